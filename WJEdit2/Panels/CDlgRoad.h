// The Road tool panel (tool 17): cuts a road into the landscape along a
// world line with the engine's road tool. The user picks a line, starts the
// road on it and runs three stages and a finishing step, one button each;
// between the stages the road lives in the world as a road record with its
// stage, and picking one of its lines later resumes it (EditRoad).
//
// Modes: 1 idle, 2 selecting a line, 3 creating or editing a road. The
// panel holds the picked line (marked with CLine::toolMark while held); the
// tool holds the current road by its number. A line deleted elsewhere and a
// change of document drop the line.
#pragma once

#include "WJEdit2/Panels/CToolPanel.h"

#include <cstdint>
#include <vector>

class CLine;
class CRoad;
class CRoadTextureSet;
class CRoadTool;
class CWJObject;
class wxListBox;
namespace ui {
class NumberField;
class Trackbar;
}  // namespace ui

class CDlgRoad : public CToolPanel {
public:
    static constexpr int kSelectLine = 1261;
    static constexpr int kCreateRoad = 1262;
    static constexpr int kDeleteRoad = 1018;
    static constexpr int kFirstStage = 1014;
    static constexpr int kSecondStage = 1015;
    static constexpr int kThirdStage = 1016;
    static constexpr int kFinishing = 1017;

    // Made hidden inside the container's panel area.
    explicit CDlgRoad(wxWindow* pParent);
    ~CDlgRoad() override;

    // Loads the road into the panel for editing: mode 3, every stage button
    // enabled, the road's parameters in the tool and the road the tool's
    // current one (a road read from a file, which keeps no road number,
    // numbered first). Nothing for a null road or without a document's
    // engine.
    virtual void EditRoad(class CRoad* pRoad);

    void SetToolState(int state) override;
    void SetDocument(CWJEditDoc* pDoc) override;
    void OnViewLButtonDown(unsigned flags, int x, int y) override;
    void DoDataExchange(ui::DataExchange& dx) override;
    void RefreshButtons() override;

    // The seven trackbars from their members.
    void UpdateSliders();
    // The panel's parameters, texture set and line into the road tool.
    void StoreToolParameters();
    // The names of the world's road texture sets, the first one selected.
    void FillTextureSetList();

    void OnButtonSelectLine();
    void OnButtonCreateRoad();
    void OnButtonFirstStage();
    void OnButtonSecondStage();
    void OnButtonThirdStage();
    void OnButtonFinishing();
    void OnButtonApply();
    void OnButtonCancel();
    void OnButtonDeleteRoad();

    CLine* GetLine() const { return m_pLine; }

    float m_fWidth = 12.0f;
    float m_fDepth = 32.0f;
    float m_fHeightStep = 4.0f;
    int m_nPolygonsNum = 2;
    int m_nRoadsidePolyNum = 2;
    float m_fRoadsideWidth = 0.0f;
    int m_nDontDivide = 0;
    int m_nDontAlignLand = 0;
    int m_nDontAlignRoad = 0;
    float m_fRoadsideSlopeFun = 3.0f;
    int m_nDivideRoad = 0;

    static DragOffset s_dragOffset;

protected:
    void OnButton(int control) override;
    void OnDocumentLeaving() override { OnButtonApply(); }
    void OnHeldItemsGone() override;
    void OnElementDeleted(const void* element, CWorld::EElementKind kind) override;

private:
    // The road tool of a document with an engine and a world, or null.
    CRoadTool* Tool() const;
    // Holds the line (or none): the old one loses its mark, the new one gets it.
    void Hold(CLine* pLine);
    // The set at the list's selected line; null without sets.
    CRoadTextureSet* SelectedTextureSet() const;
    // A whole-number field of style B with its trackbar.
    void AddWhole(int id, const char* label, int barId, const trackbar::Rule& rule, int* member);
    // What follows a committed field or a moved trackbar.
    void AfterFieldChange(bool fromTrackbar);
    // The words after apply and cancel: select line up, the next eight
    // disabled, the last two enabled.
    void IdleWords();
    void EndRun(CRoadTool& tool);
    // The panel is left for another tool while the road started on it is
    // unfinished: a road not yet cut into the ground goes with its three
    // lines; a cut road is finished (its record and lines go, its objects
    // stay). A road resumed by picking its line is left as it is.
    void LeaveStartedRoad();
    // Delete of a road finished earlier, its objects (those of the road
    // built along the held line, CRoadTool::FindRoadBuiltOn): the panel goes
    // idle (an open run kept as Apply keeps it) and the objects are deleted
    // as the document deletes a selection.
    void DeleteRoad(const std::vector<CWJObject*>& built);
    // The objects of these IDs still in the world, alone selected, deleted
    // as the document deletes a selection (the ground they hid given back,
    // asked first where no record tells of it).
    void DeleteAsTheViewDoes(const std::vector<std::uint64_t>& objects);
    static int Info(const char* text, unsigned buttons);

    struct Whole {
        ui::Trackbar* trackbar;
        trackbar::Rule rule;
        int* member;
    };
    std::vector<Whole> m_whole;
    CLine* m_pLine = nullptr;
    wxListBox* m_pTextureSets = nullptr;
    // The number of the road the first stage made since the last start (0:
    // none): the road the panel's run owns until it is applied or ended.
    std::int32_t m_nStartedRoad = 0;
};
