// The HeightMap tool panel (tool 18): sets terrain heights from a TGA image.
// The user selects the image, opens the 2D modeller with the selected
// landscape over it, types the r, g, b expression and its options; apply
// sets the heights and closes the modeller, cancel restores them. While the
// modeller is open the idle beat hands the expression and options to the
// tool at most once every 2000 ms and, with "Realtime Calculation", applies.
// Apply and cancel hide the modeller only when the panel's own run showed
// it and it is still that showing: one the user closed and opened again, or
// opened from the Tools menu, stays open. The run's height-map mode of the
// modeller ends with the run (back to the default mode), and a run the
// document dropped (its world gone, another document) lets go of both.
// Laying the ground out replaces the modeller's drawing: a change there the
// 3D world has not got is given up only when the user says so.
// Show modeller needs selected landscape (it says so otherwise) and is live
// whenever the document's tool holds a height image: one image chosen
// serves every later run in that document.
#pragma once

#include "WJEdit2/Panels/CToolPanel.h"

#include <cstdint>
#include <string>

class CDlgHeightMap : public CToolPanel {
public:
    static constexpr int kSelect = 1276;
    static constexpr int kShowModeller = 1277;
    static constexpr const char* kNoLandscapeMessage =
        "Select the landscape the height map is to shape first: polygons or vertices of a polygons grid, or "
        "control points of a spline surface.";

    // What the modeller's question before the import says replaces its drawing.
    static constexpr const char* kImportReplacement = "the landscape selected for the height map";

    // Made hidden inside the container's panel area.
    explicit CDlgHeightMap(wxWindow* pParent);

    void SetToolState(int state) override;
    void SetDocument(CWJEditDoc* pDoc) override;
    // The periodic update (the idle beat while the panel is shown in tool mode 2).
    void OnViewCmdMsg(unsigned nID, int nCode, wxEvent* pEvent, void* pHandlerInfo) override;
    void DoDataExchange(ui::DataExchange& dx) override;
    void RefreshButtons() override;

    // The box of a height image the panel could not take: the file and why.
    static std::string RefusedImageMessage(const std::string& path, const std::string& reason);

    void OnSelect();
    void OnShowModeller();
    void OnApply();
    void OnCancel();

    std::string m_strExpression = "-10*r+50*g+00*b";
    int m_nBilinearFiltering = 0;
    int m_nAbsoluteHeight = 0;
    int m_nRealtime = 0;

    // The time of the last parameter update (timeGetTime), one for the process.
    static std::uint32_t s_nLastUpdate;

protected:
    void OnButton(int control) override;
    void OnDocumentLeaving() override { OnApply(); }
    void OnHeldItemsGone() override { EndModellerRun(false); }

private:
    void Give2DWorld();
    // The document, its engines and height-map tool, and the main frame's
    // modeller are there.
    bool ModellerRunPossible() const;
    // 0 (enabled) while the document's tool holds a height image, else 2.
    std::int32_t ShowModellerState() const;
    // The run is over: the modeller leaves the height-map mode and, with
    // hide, is hidden when it is still the showing the run made.
    void EndModellerRun(bool hide);

    // The modeller's showing this panel's run made (CDlg2DModeller::GetShowing), 0 for none.
    unsigned m_nModellerShowing = 0;
};
