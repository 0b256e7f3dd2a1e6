// The "Selection Set" page: sets stored, removed and applied again.
#include "WJEdit2/Dialogs/CDlgObjectSelectionSetPage.h"

#include "WJEdit2/Dialogs/CDlgObjectProperties.h"
#include "WJEngine2/Objects/CWJObjectVertexSelectionSet.h"
#include "platform/win32/MessageBox.h"
#include "tests/Dialogs/ObjectPropertiesFixture.h"

namespace {

using SelectionSetPageTest = ObjectPropertiesFixture;

// The selected vertices of each patch's main grid.
std::vector<std::vector<int>> SelectedVertices(const CWJObject& object) {
    // One inner list per patch, kept even when empty, so the position in the result is the patch
    // number: {{1}, {}, {}} reads as vertex 1 of patch 0 and nothing in patches 1 and 2.
    std::vector<std::vector<int>> patches;
    for (int p = 0; p < object.GetPatchNum(); ++p) {
        const CPolygonsGrid* grid = object.GetPatch(p)->GetPolygonsGrid();
        std::vector<int> selected;
        for (int v = 0; v < grid->GetVertexNum(); ++v) {
            if (grid->IsVertexSelected(v) != 0) selected.push_back(v);
        }
        patches.push_back(selected);
    }
    return patches;
}

// Read from the object in stored order, not from the list box, so a test can tell a change in the
// object from a change on the page alone.
std::vector<std::string> SetNames(const CWJObject& object) {
    std::vector<std::string> names;
    for (int i = 0; i < object.GetSelectionSetNum(); ++i) names.push_back(object.GetSelectionSet(i)->GetNameText());
    return names;
}

}  // namespace

// The steps build on each other and can't be reordered: the object starts with two sets, has three
// after "Add", two after "Remove" and none at the end.
TEST_F(SelectionSetPageTest, AddRemoveAndClear) {
    Run([&](CDlgObjectProperties& dialog) {
        SwitchTab(dialog, 1);
        wxWindow* list = dialog.m_pSelectionSetPage->GetDlgItem(1295);
        EXPECT_EQ(Lines(list), (std::vector<std::string>{"left", "right"}));
        EXPECT_TRUE(list->IsEnabled());

        // "Add" with an empty name stores the selection now.
        MainGrid(m_object)->SetVertexSelected(1, 1);
        Click(dialog.m_pSelectionSetPage->GetDlgItem(1001));
        EXPECT_EQ(Lines(list), (std::vector<std::string>{"left", "right", ""}));
        EXPECT_EQ(SetNames(*m_object), (std::vector<std::string>{"left", "right", ""}));
        // The stored set must not follow the live selection: vertex 1 is cleared here and still
        // expected back when the set is applied further down.
        MainGrid(m_object)->SetVertexSelected(1, 0);

        // "Remove" without a line changes nothing.
        list->SetFocus();
        // Takes away any line left selected, so the press below has no set to remove.
        static_cast<wxListBox*>(list)->SetSelection(wxNOT_FOUND);
        Click(dialog.m_pSelectionSetPage->GetDlgItem(1002));
        EXPECT_EQ(m_object->GetSelectionSetNum(), 3);

        // Removing the middle one keeps the others, in order, with their vertices.
        SelectLine(list, 1);
        Click(dialog.m_pSelectionSetPage->GetDlgItem(1002));
        EXPECT_EQ(Lines(list), (std::vector<std::string>{"left", ""}));
        // Index 1 was index 2 before the removal: the unnamed set, stored while vertex 1 was
        // selected.
        m_object->ApplySelectionSet(1);
        EXPECT_EQ(SelectedVertices(*m_object), (std::vector<std::vector<int>>{{1}, {}, {}}));
        // Applying replaces the selection and doesn't add to it: vertex 1 from the step before has
        // to be gone.
        m_object->ApplySelectionSet(0);
        EXPECT_EQ(SelectedVertices(*m_object), (std::vector<std::vector<int>>{{0}, {}, {}}));

        Click(dialog.m_pSelectionSetPage->GetDlgItem(1003));
        EXPECT_EQ(m_object->GetSelectionSetNum(), 0);
        EXPECT_TRUE(Lines(list).empty());
        // Cancel takes nothing back. The buttons worked on the object directly, which is why the
        // document counts as modified afterwards.
        dialog.EndDialog(win32::IDCANCEL);
    });
    EXPECT_TRUE(m_doc->IsModified());
}

TEST_F(SelectionSetPageTest, ChoosingALineAppliesItsVerticesAndName) {
    // Vertex 3 belongs to neither set. It is selected first so that applying "right" has something
    // to clear: the result must be {1}, not {1, 3}.
    MainGrid(m_object)->SetVertexSelected(3, 1);
    Run([&](CDlgObjectProperties& dialog) {
        SwitchTab(dialog, 1);
        SelectLine(dialog.m_pSelectionSetPage->GetDlgItem(1295), 1);
        EXPECT_EQ(SelectedVertices(*m_object), (std::vector<std::vector<int>>{{}, {1}, {}}));
        EXPECT_EQ(Text(dialog.m_pSelectionSetPage->GetDlgItem(1294)), "right");
        SelectLine(dialog.m_pSelectionSetPage->GetDlgItem(1295), 0);
        EXPECT_EQ(SelectedVertices(*m_object), (std::vector<std::vector<int>>{{0}, {}, {}}));
        EXPECT_EQ(Text(dialog.m_pSelectionSetPage->GetDlgItem(1294)), "left");
        dialog.EndDialog(win32::IDCANCEL);
    });
    // Choosing lines only applies sets; the object still has the two it started with.
    EXPECT_EQ(m_object->GetSelectionSetNum(), 2);
}
