// The "Patches" page: a pick marks one main grid, deleting asks first and
// leaves no page with a grid or polygon of the deleted patch, "One Patch"
// merges, and a name is taken as its field is left.
#include "WJEdit2/Dialogs/CDlgObjectPatchesPage.h"

#include "WJEdit2/Dialogs/CDlgObjectPolygonsGridPage.h"
#include "WJEdit2/Dialogs/CDlgObjectPolygonsPage.h"
#include "WJEdit2/Dialogs/CDlgObjectProperties.h"
#include "platform/win32/MessageBox.h"
#include "tests/Dialogs/ObjectPropertiesFixture.h"

namespace {

using PatchesPageTest = ObjectPropertiesFixture;

// The patches whose main grid is marked selected, and the number of selected
// polygons over all main grids.
std::vector<int> SelectedGrids(const CWJObject& object, int* selectedPolygons) {
    std::vector<int> grids;
    *selectedPolygons = 0;
    // Adding up IsSelected counts polygons only as long as it gives 0 or 1. Each patch must have a
    // main grid, as it is used without a check.
    for (int p = 0; p < object.GetPatchNum(); ++p) {
        const CPolygonsGrid* grid = object.GetPatch(p)->GetPolygonsGrid();
        if (grid->IsSelected() != 0) grids.push_back(p);
        for (int i = 0; i < grid->GetPolygonNum(); ++i) *selectedPolygons += grid->GetPolygon(i)->IsSelected();
    }
    return grids;
}

}  // namespace

// The start is deliberately mixed: the grid and a polygon of patch 0 are selected, and in patch 2
// a polygon but not its grid. Picking patch 2 must move the mark to its grid and clear the
// polygons in both, those of the picked patch included.
TEST_F(PatchesPageTest, PickingAPatchMarksExactlyItsMainGrid) {
    MainGrid(m_object)->SetSelected(1);
    MainGrid(m_object)->GetPolygon(0)->SetSelected(1);
    m_object->GetPatch(2)->GetPolygonsGrid()->GetPolygon(1)->SetSelected(1);
    // Above 32 bits, 2^40 + 5, so an ID cut short would read 5.
    m_object->GetPatch(2)->m_patchID = (std::uint64_t{1} << 40) + 5;
    Run([&](CDlgObjectProperties& dialog) {
        SwitchTab(dialog, 2);
        EXPECT_EQ(Lines(dialog.m_pPatchesPage->GetDlgItem(1297)), (std::vector<std::string>{"first", "second", "third"}));
        EXPECT_FALSE(dialog.m_pPatchesPage->GetDlgItem(1296)->IsEnabled()) << "no patch picked";
        SelectLine(dialog.m_pPatchesPage->GetDlgItem(1297), 2);
        // A value no count can have; it shows at once if the helper did not fill it in.
        int polygons = -1;
        EXPECT_EQ(SelectedGrids(*m_object, &polygons), std::vector<int>{2});
        EXPECT_EQ(polygons, 0);
        EXPECT_EQ(Text(dialog.m_pPatchesPage->GetDlgItem(1296)), "third");
        EXPECT_EQ(Text(dialog.m_pPatchesPage->GetDlgItem(1010)), "1099511627781");
        EXPECT_EQ(Text(dialog.m_pPatchesPage->GetDlgItem(1013)), "2") << "main grid and one level-of-detail grid";
        EXPECT_EQ(Text(dialog.m_pPatchesPage->GetDlgItem(1012)), "0");
        EXPECT_EQ(Text(dialog.m_pPatchesPage->GetDlgItem(1011)), "Ordered");
        EXPECT_TRUE(dialog.m_pPatchesPage->GetDlgItem(1296)->IsEnabled());

        // Renamed as the field is left.
        Type(dialog.m_pPatchesPage->GetDlgItem(1296), "bridge");
        // Typing alone changes nothing. Moving the focus to the list stores the name, and the page
        // then has to renew the list line as well.
        EXPECT_EQ(m_object->GetPatch(2)->GetName(), std::string("third"));
        FocusOn(dialog.m_pPatchesPage->GetDlgItem(1297));
        EXPECT_EQ(m_object->GetPatch(2)->GetName(), std::string("bridge"));
        EXPECT_EQ(Lines(dialog.m_pPatchesPage->GetDlgItem(1297))[2], "bridge");
        dialog.EndDialog(win32::IDCANCEL);
    });
    EXPECT_TRUE(m_doc->IsModified());
}

// The third grid is made known in as many places as possible: the dialog's grid and polygon, the
// grid page's pick and the patch page's pick. All of them would point to freed objects if the
// deletion left them alone.
TEST_F(PatchesPageTest, DeleteAsksAndNoPageKeepsTheDeletedGrid) {
    CPolygonsGrid* third = m_object->GetPatch(2)->GetPolygonsGrid();
    third->GetPolygon(0)->SetSelected(1);
    // Built here and not by the helper, because the grid and polygon must be set before the dialog
    // is shown.
    CDlgObjectProperties dialog;
    dialog.SetPolygonsGrid(third);
    dialog.SetPolygon(third->GetPolygon(0));
    MessageBoxScript boxes;
    // Answers are used in order: the first question gets No, the second Yes.
    boxes.Answer(win32::IDNO);
    boxes.Answer(win32::IDYES);
    Run(dialog, [&](CDlgObjectProperties& shown) {
        // Picked on the grid page too.
        SwitchTab(shown, 3);
        SelectLine(shown.m_pPolygonsGridPage->GetDlgItem(1298), 2);
        EXPECT_EQ(shown.m_pPolygonsGridPage->m_pSelectedGrid, third);
        SwitchTab(shown, 2);
        SelectLine(shown.m_pPatchesPage->GetDlgItem(1297), 2);
        // Renamed past the page, which makes a refresh visible: the list shows "renamed" only if
        // it is filled again after No.
        m_object->GetPatch(0)->SetName("renamed");

        Click(shown.m_pPatchesPage->GetDlgItem(1005));
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].text, "Delete selected patch?");
        EXPECT_EQ(boxes.Boxes()[0].type, win32::MB_YESNO | win32::MB_ICONQUESTION);
        EXPECT_EQ(m_object->GetPatchNum(), 3) << "No keeps it";
        EXPECT_EQ(Lines(shown.m_pPatchesPage->GetDlgItem(1297)), (std::vector<std::string>{"renamed", "second", "third"}))
            << "and still refreshes";

        // Picked again after that refresh, so the second click has a patch to delete.
        SelectLine(shown.m_pPatchesPage->GetDlgItem(1297), 2);
        Click(shown.m_pPatchesPage->GetDlgItem(1005));
        ASSERT_EQ(boxes.Boxes().size(), 2u);
        EXPECT_EQ(m_object->GetPatchNum(), 2);
        EXPECT_EQ(Lines(shown.m_pPatchesPage->GetDlgItem(1297)), (std::vector<std::string>{"renamed", "second"}));
        // From here on the deleted grid must not be touched; the pointers are compared with null
        // and never followed.
        EXPECT_EQ(shown.GetPolygonsGrid(), nullptr);
        EXPECT_EQ(shown.GetPolygon(), nullptr);
        EXPECT_EQ(shown.m_pPolygonsGridPage->m_pSelectedGrid, nullptr);
        EXPECT_EQ(shown.m_pPolygonsPage->m_pPolygonsGrid, nullptr);
        EXPECT_EQ(shown.m_pPolygonsPage->m_pPolygon, nullptr);
        EXPECT_EQ(shown.m_pPatchesPage->m_pSelectedPatch, nullptr);

        // Opening the other pages makes each refresh from what it has kept, so a pointer left
        // behind would be used here. The grid page still lists the two remaining main grids.
        SwitchTab(shown, 3);
        EXPECT_EQ(Lines(shown.m_pPolygonsGridPage->GetDlgItem(1298)), (std::vector<std::string>{"ground", "ground"}));
        EXPECT_EQ(Text(shown.m_pPolygonsGridPage->GetDlgItem(1011)), "");
        SwitchTab(shown, 4);
        EXPECT_TRUE(Lines(shown.m_pPolygonsPage->GetDlgItem(1299)).empty());
        EXPECT_TRUE(Lines(shown.m_pPolygonsPage->GetDlgItem(1108)).empty());
        EXPECT_EQ(Text(shown.m_pPolygonsPage->GetDlgItem(1010)), "");
        SwitchTab(shown, 5);
        // Buttons of a page without a grid do nothing.
        SwitchTab(shown, 4);
        // The polygon page has no grid now, and its button must return without using one.
        Click(shown.m_pPolygonsPage->GetDlgItem(1001));
        shown.EndDialog(win32::IDCANCEL);
    });
    EXPECT_TRUE(m_doc->IsModified());
}

// Merging replaces the patches, so the grid and polygon handed to the dialog no longer exist. The
// dialog and the polygon page must both drop them, just as after a deletion.
TEST_F(PatchesPageTest, OnePatchLeavesOnePatchAndEmptyFields) {
    Run([&](CDlgObjectProperties& dialog) {
        CPolygonsGrid* first = MainGrid(m_object);
        dialog.SetPolygonsGrid(first);
        dialog.SetPolygon(first->GetPolygon(0));
        SwitchTab(dialog, 2);
        SelectLine(dialog.m_pPatchesPage->GetDlgItem(1297), 1);
        Click(dialog.m_pPatchesPage->GetDlgItem(1001));
        EXPECT_EQ(m_object->GetPatchNum(), 1);
        EXPECT_EQ(dialog.GetPolygonsGrid(), nullptr);
        EXPECT_EQ(dialog.GetPolygon(), nullptr);
        EXPECT_EQ(dialog.m_pPolygonsPage->m_pPolygonsGrid, nullptr);
        EXPECT_EQ(dialog.m_pPolygonsPage->m_pPolygon, nullptr);
        // The merged patch goes by the name of the object, "obj1".
        EXPECT_EQ(Lines(dialog.m_pPatchesPage->GetDlgItem(1297)), std::vector<std::string>{"obj1"});
        // The picked patch is gone too, so the fields are emptied and the name is locked, though
        // the list has a line.
        EXPECT_EQ(Text(dialog.m_pPatchesPage->GetDlgItem(1296)), "");
        EXPECT_EQ(Text(dialog.m_pPatchesPage->GetDlgItem(1011)), "");
        EXPECT_EQ(Text(dialog.m_pPatchesPage->GetDlgItem(1013)), "0");
        EXPECT_FALSE(dialog.m_pPatchesPage->GetDlgItem(1296)->IsEnabled());
        // Picking the new line fills the fields again, so the page is still usable after the
        // merge.
        SelectLine(dialog.m_pPatchesPage->GetDlgItem(1297), 0);
        EXPECT_EQ(Text(dialog.m_pPatchesPage->GetDlgItem(1296)), "obj1");
        dialog.EndDialog(win32::IDCANCEL);
    });
}

TEST_F(PatchesPageTest, AnObjectWithoutPatchesGivesEmptyListsAndInertButtons) {
    MessageBoxScript boxes;
    // Three answers for three patches. The fourth click further down has none prepared, as it must
    // not ask.
    for (int i = 0; i < 3; ++i) boxes.Answer(win32::IDYES);
    Run([&](CDlgObjectProperties& dialog) {
        SwitchTab(dialog, 2);
        SelectLine(dialog.m_pPatchesPage->GetDlgItem(1297), 0);
        Click(dialog.m_pPatchesPage->GetDlgItem(1005));
        SelectLine(dialog.m_pPatchesPage->GetDlgItem(1297), 0);
        Click(dialog.m_pPatchesPage->GetDlgItem(1005));
        SelectLine(dialog.m_pPatchesPage->GetDlgItem(1297), 0);
        Click(dialog.m_pPatchesPage->GetDlgItem(1005));
        EXPECT_EQ(m_object->GetPatchNum(), 0);
        EXPECT_TRUE(Lines(dialog.m_pPatchesPage->GetDlgItem(1297)).empty());
        Click(dialog.m_pPatchesPage->GetDlgItem(1005));  // nothing picked: no question
        // Each page is opened with no patch in the object, so code that takes patch 0 for granted
        // would fail here.
        for (int tab : {3, 4, 1, 0}) SwitchTab(dialog, tab);
        SwitchTab(dialog, 3);
        EXPECT_TRUE(Lines(dialog.m_pPolygonsGridPage->GetDlgItem(1298)).empty());
        dialog.EndDialog(win32::IDCANCEL);
    });
}
