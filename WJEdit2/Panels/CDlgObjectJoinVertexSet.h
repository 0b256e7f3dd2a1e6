// The Join Vertex Set tool panel (tool 39): the joint vertex sets of one
// object. Named sets give chosen vertices of the object's grids a joint
// number and are marked source ("src") or destination ("dst"). The user picks
// the object in a view, creates, renames and deletes sets, adds and removes
// vertices by picking them, edits single joint numbers, and imports and
// exports the object's sets as ".jvs" files.
//
// The object is dropped when the world deletes it or the document changes.
// The current set is kept by its position in the object's set array (the
// object replaces the array whenever a set is added or removed).
#pragma once

#include "WJEdit2/Panels/CToolPanel.h"

#include <string>

class CWJObject;
class CWJObjectJoinVertexSet;
class wxListBox;

class CDlgObjectJoinVertexSet : public CToolPanel {
public:
    static constexpr int kSelectObject = 1228;
    static constexpr int kCreateSet = 1001;
    static constexpr int kDeleteSet = 1002;
    static constexpr int kAddVertices = 1003;
    static constexpr int kRemoveVertices = 1004;
    static constexpr int kImport = 1230;
    static constexpr int kExport = 1229;
    static constexpr int kSetName = 1396;
    static constexpr int kAuto = 1059;
    static constexpr int kSetList = 1397;
    static constexpr int kSource = 1053;
    static constexpr int kDestination = 1054;
    static constexpr int kJointList = 1398;
    static constexpr int kJointNumber = 1399;

    // Made hidden inside the container's panel area.
    explicit CDlgObjectJoinVertexSet(wxWindow* pParent);

    void SetToolState(int state) override;
    void SetDocument(CWJEditDoc* pDoc) override;
    void OnViewLButtonDown(unsigned flags, int x, int y) override;
    void DoDataExchange(ui::DataExchange& dx) override;
    // The words, then the set controls for the mode.
    void RefreshButtons() override;

    // 1 no object, 2 object chosen, 3 waiting for an object pick, 4 adding
    // vertices, 5 removing vertices.
    int GetMode() const { return m_nMode; }
    CWJObject* GetObject() const { return m_pObject; }
    // The current set, or null.
    CWJObjectJoinVertexSet* GetCurrentSet() const;

    std::string m_strName;
    int m_nAuto = 1;
    int m_nKind = -1;
    int m_nJoint = 0;

    static DragOffset s_dragOffset;

protected:
    void OnButton(int control) override;
    void OnHeldItemsGone() override;
    void OnElementDeleted(const void* element, CWorld::EElementKind kind) override;

private:
    void OnSelectObject();
    void OnCreateSet();
    void OnDeleteSet();
    void OnAddVertices();
    void OnRemoveVertices();
    void OnImport();
    void OnExport();
    void OnSetSelected();
    void OnNameCommit();
    void OnJointSelected();
    void OnJointCommit();
    void OnKind(int role);
    // Object and set forgotten, mode 1, only "select new object" usable.
    void Reset();
    void RefreshSetList();
    void RefreshVertexList();
    void RefreshKindRadio();
    void RefreshAll();
    // The set entry and vertex of the joint list's line, false when none.
    bool ListedJoint(int line, int* entry, int* vertex) const;
    void SetWords(std::initializer_list<std::int32_t> words) { SetButtonStates(words); }

    int m_nMode = 1;
    CWJObject* m_pObject = nullptr;
    int m_nCurrentSet = -1;
    wxListBox* m_pSetList = nullptr;
    wxListBox* m_pJointList = nullptr;
};
