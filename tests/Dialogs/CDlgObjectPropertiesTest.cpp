// The object properties dialog: the preset polygon search and presets, what
// OK and Cancel leave in the object, the preset polygon it opens on, and one
// refresh of the page that comes to the front.
#include "WJEdit2/Dialogs/CDlgObjectProperties.h"

#include "WJEdit2/Dialogs/CDlgObjectCommonPage.h"
#include "WJEdit2/Dialogs/CDlgObjectPatchesPage.h"
#include "WJEdit2/Dialogs/CDlgObjectPolygonsPage.h"
#include "WJEdit2/Dialogs/CDlgTabPage.h"
#include "platform/win32/MessageBox.h"
#include "tests/Dialogs/ObjectPropertiesFixture.h"
#include "tests/Objects/ObjectFixtures.h"
#include "tests/support/ui/GuiTest.h"
#include "tests/support/ui/ModalDriver.h"

#include <array>
#include <utility>
#include <vector>

namespace {

// Tests on this class make their own objects and have no document, unlike those on
// ObjectPropertiesFixture further down. They cover what works without one: the preset search, the
// setters and the end codes.
class ObjectPropertiesTest : public GuiTest {};

// An object of `patches` patches of three unit quads each.
ObjectPtr QuadRows(int patches) {
    // The caller has to keep the returned pointer, since the grids and polygons the tests compare
    // belong to this object.
    ObjectPtr object = NewObject();
    for (int p = 0; p < patches; ++p) AddQuadRowPatch(*object, 3, static_cast<float>(4 * p));
    return object;
}

// Reaches a polygon through the patch's main grid without any check, so the patch must exist and
// have such a grid.
CPolygon* PolygonOf(const CWJObject& object, int patch, int polygon) {
    return object.GetPatch(patch)->GetPolygonsGrid()->GetPolygon(polygon);
}

// Two rules meet here: among patches the last one with a selection wins, but inside that patch the
// first selected polygon does. The result is returned through two pointers, which are null when
// nothing is found.
TEST_F(ObjectPropertiesTest, PresetPolygonIsTheFirstSelectedOfTheLastPatchWithOne) {
    struct Row {
        const char* name;
        std::vector<std::pair<int, int>> selected;  // (patch, polygon)
        int patch;                                   // -1: none found
        int polygon;
    };
    // In the first row patch 1 has polygons 0 and 2 selected and patch 3 has 1 and 2. Patch 3 is
    // the later one and 1 its first, so the answer is (3, 1).
    const Row rows[] = {
        {"patches 1 and 3", {{1, 0}, {1, 2}, {3, 1}, {3, 2}}, 3, 1},
        {"only patch 0", {{0, 2}}, 0, 2},
        {"patch 2 before a patch without selection", {{2, 1}}, 2, 1},
        {"none", {}, -1, -1},
    };
    for (const Row& row : rows) {
        // A new object for each row, so that no selection carries over from the one before.
        ObjectPtr object = QuadRows(4);
        for (const auto& [patch, polygon] : row.selected) PolygonOf(*object, patch, polygon)->SetSelected(1);
        int sentinel = 0;  // overwritten either way
        // The address serves as a marker that is not null and is compared but not followed. In the
        // "none" row it shows that the search clears both pointers instead of leaving them as they
        // were.
        auto* grid = reinterpret_cast<CPolygonsGrid*>(&sentinel);
        auto* polygon = reinterpret_cast<CPolygon*>(&sentinel);
        const bool found = CDlgObjectProperties::FindPresetPolygon(object.get(), &grid, &polygon);
        EXPECT_EQ(found, row.patch >= 0) << row.name;
        if (row.patch >= 0) {
            EXPECT_EQ(grid, object->GetPatch(row.patch)->GetPolygonsGrid()) << row.name;
            EXPECT_EQ(polygon, PolygonOf(*object, row.patch, row.polygon)) << row.name;
        } else {
            EXPECT_EQ(grid, nullptr) << row.name;
            EXPECT_EQ(polygon, nullptr) << row.name;
        }
    }

    // A patch without a main grid is passed over; no object finds nothing.
    ObjectPtr object = QuadRows(2);
    PolygonOf(*object, 0, 1)->SetSelected(1);
    object->AddNewPatch();
    CPolygonsGrid* grid = nullptr;
    CPolygon* polygon = nullptr;
    EXPECT_TRUE(CDlgObjectProperties::FindPresetPolygon(object.get(), &grid, &polygon));
    EXPECT_EQ(polygon, PolygonOf(*object, 0, 1));
    // Both pointers still hold the result of the search above, so the null checks prove that they
    // are cleared for a missing object too.
    EXPECT_FALSE(CDlgObjectProperties::FindPresetPolygon(nullptr, &grid, &polygon));
    EXPECT_EQ(grid, nullptr);
    EXPECT_EQ(polygon, nullptr);
}

TEST_F(ObjectPropertiesTest, PresetsIgnoreNullAndTheDialogEndsWithItsButtons) {
    ObjectPtr object = QuadRows(1);
    CPolygonsGrid* grid = object->GetPatch(0)->GetPolygonsGrid();
    CPolygon* polygon = PolygonOf(*object, 0, 1);
    // Each button gets a new dialog, whose getters must start out null.
    for (int button : {wxID_OK, wxID_CANCEL}) {
        CDlgObjectProperties dialog;
        EXPECT_EQ(dialog.m_pDoc, nullptr);
        EXPECT_EQ(dialog.m_pObject, nullptr);
        EXPECT_EQ(dialog.GetPolygonsGrid(), nullptr);
        EXPECT_EQ(dialog.GetPolygon(), nullptr);
        // The object is set but the document stays null; the dialog must open and close that way
        // too.
        dialog.m_pObject = object.get();
        dialog.SetPolygonsGrid(grid);
        dialog.SetPolygon(polygon);
        // Null after a real value is ignored, so a caller can pass on an empty search result
        // without losing what was set.
        dialog.SetPolygonsGrid(nullptr);
        dialog.SetPolygon(nullptr);
        EXPECT_EQ(dialog.GetPolygonsGrid(), grid);
        EXPECT_EQ(dialog.GetPolygon(), polygon);

        ModalDriver driver;
        // DoModal does not return until the dialog ends, so the script is registered first and
        // runs inside the modal loop.
        driver.RunInNextModal([&](wxDialog& shown) {
            EXPECT_EQ(shown.GetTitle(), "Object Properties");
            EXPECT_EQ(shown.GetId(), 176);
            wxWindow* pressed = shown.FindWindow(button);
            ASSERT_NE(pressed, nullptr);
            wxCommandEvent click(wxEVT_BUTTON, button);
            click.SetEventObject(pressed);
            pressed->ProcessWindowEvent(click);
        });
        // The wx button ids are turned into the win32 result codes that callers of DoModal compare
        // with.
        EXPECT_EQ(dialog.DoModal(), button == wxID_OK ? win32::IDOK : win32::IDCANCEL);
    }
}

}  // namespace

namespace {

// Counts the refreshes of each tab and passes the call on, so the dialog behaves as usual. The
// count goes to the page that is current at the time of the call, so a refresh made before the
// dialog has moved to its new page would show up under the old tab.
class CountingDialog : public CDlgObjectProperties {
public:
    std::array<int, kTabCount> refreshes{};
    void RefreshCurrentPage() override {
        ++refreshes[static_cast<std::size_t>(GetCurrentPage())];
        CDlgObjectProperties::RefreshCurrentPage();
    }
};

using DialogTest = ObjectPropertiesFixture;

}  // namespace

TEST_F(DialogTest, OkTakesTheTextsCancelKeepsWhatThePagesWrote) {
    struct Row {
        int button;
        int result;
        const char* name;
        const char* className;
        int block;
    };
    // Name, class and block wait for OK, so after Cancel the old values are expected. The flag is
    // no part of the table because both ways of closing leave it set.
    const Row rows[] = {
        {wxID_OK, win32::IDOK, "bridge", "house", 12},
        {wxID_CANCEL, win32::IDCANCEL, "obj1", "default", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.result);
        // The fixture is rebuilt by hand for each row. On the same object the second row would
        // start with the name "bridge", and its toggle would clear the flag that the first had
        // set.
        TearDown();
        SetUp();
        ASSERT_EQ(m_object->GetName(), std::string("obj1"));
        const int result = Run([&](CDlgObjectProperties& dialog) {
            Type(dialog.m_pCommonPage->GetDlgItem(1296), "bridge");
            Type(dialog.m_pCommonPage->GetDlgItem(1009), "house");
            Type(dialog.m_pCommonPage->GetDlgItem(1008), "12");
            Toggle(dialog.m_pCommonPage->GetDlgItem(1439));  // "Imposters", written at once
            EXPECT_EQ(m_object->m_graphicFlags, 0x1u);
            EXPECT_EQ(m_object->GetName(), std::string("obj1")) << "the name waits for OK";
            Click(dialog.FindWindow(row.button));
        });
        EXPECT_EQ(result, row.result);
        EXPECT_EQ(m_object->GetName(), std::string(row.name));
        EXPECT_EQ(m_object->GetClassName(), std::string(row.className));
        EXPECT_EQ(m_object->m_blockNumber, row.block);
        EXPECT_EQ(m_object->m_graphicFlags, 0x1u) << "the flag stays toggled";
        // This holds after Cancel too, because the flag was written into the object while the
        // dialog was open.
        EXPECT_TRUE(m_doc->IsModified());
    }
}

TEST_F(DialogTest, OkWithABlockThatIsNoNumberStaysOpen) {
    MessageBoxScript boxes;
    // Registered before the dialog opens, so that the box raised by the first OK is answered.
    boxes.Answer(win32::IDOK);
    const int result = Run([&](CDlgObjectProperties& dialog) {
        Type(dialog.m_pCommonPage->GetDlgItem(1296), "bridge");
        // The text starts with a number but has a letter after it, so the whole text must be an
        // integer, not just its beginning.
        Type(dialog.m_pCommonPage->GetDlgItem(1008), "12x");
        Click(dialog.FindWindow(wxID_OK));
        EXPECT_TRUE(PumpUntil([&] { return !boxes.Boxes().empty(); }));
        EXPECT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == dialog.m_pCommonPage->GetDlgItem(1008); }));
        EXPECT_TRUE(dialog.IsModal());
        // The name typed above is valid, yet it is not taken: the block has to pass before any
        // field is written, or a refused OK would leave the object half changed.
        EXPECT_EQ(m_object->GetName(), std::string("obj1")) << "nothing taken";
        Type(dialog.m_pCommonPage->GetDlgItem(1008), "7");
        // This second OK is what ends the dialog; the script has no EndDialog of its own.
        Click(dialog.FindWindow(wxID_OK));
    });
    // Exactly one box: the corrected text raised no other.
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "Enter an integer.");
    EXPECT_EQ(result, win32::IDOK);
    EXPECT_EQ(m_object->GetName(), std::string("bridge"));
    EXPECT_EQ(m_object->m_blockNumber, 7);
}

TEST_F(DialogTest, WithAPresetPolygonItOpensOnPolygons) {
    CPolygonsGrid* third = m_object->GetPatch(2)->GetPolygonsGrid();
    third->GetPolygon(2)->SetSelected(1);
    // A polygon of patch 0 is selected too, after the other one. The search still settles on patch
    // 2, so the order of selecting plays no part.
    m_object->GetPatch(0)->GetPolygonsGrid()->GetPolygon(0)->SetSelected(1);
    CountingDialog dialog;
    CPolygonsGrid* grid = nullptr;
    CPolygon* polygon = nullptr;
    ASSERT_TRUE(CDlgObjectProperties::FindPresetPolygon(m_object, &grid, &polygon));
    // Both are set before the dialog opens, since they decide which tab it opens on.
    dialog.SetPolygonsGrid(grid);
    dialog.SetPolygon(polygon);
    dialog.SetPolygonsGrid(nullptr);
    dialog.SetPolygon(nullptr);
    EXPECT_EQ(dialog.GetPolygon(), polygon) << "null is ignored";
    Run(dialog, [&](CDlgObjectProperties& shown) {
        EXPECT_EQ(shown.GetCurrentPage(), CDlgObjectProperties::kPolygonsTab);
        EXPECT_EQ(shown.GetTabControl()->GetSelection(), CDlgObjectProperties::kPolygonsTab);
        EXPECT_EQ(shown.m_pPolygonsPage->m_pPolygonsGrid, third);
        EXPECT_EQ(shown.m_pPolygonsPage->m_pPolygon, third->GetPolygon(2));
        EXPECT_EQ(Selection(shown.m_pPolygonsPage->GetDlgItem(1299)), 2);
        EXPECT_TRUE(shown.m_pPolygonsPage->IsShown());
        EXPECT_FALSE(shown.m_pCommonPage->IsShown());
        shown.EndDialog(win32::IDCANCEL);
    });
    // Opening on a tab other than the first must not refresh that page twice, once for the switch
    // and once for being shown.
    EXPECT_EQ(dialog.refreshes[CDlgObjectProperties::kPolygonsTab], 1);
}

TEST_F(DialogTest, EachTabSwitchRefreshesTheNewPageOnce) {
    CountingDialog dialog;
    Run(dialog, [&](CDlgObjectProperties& shown) {
        EXPECT_EQ(shown.GetCurrentPage(), 0);
        EXPECT_TRUE(shown.m_pCommonPage->IsShown());
        // Every tab holds its page.
        for (int tab = 0; tab < CDlgObjectProperties::kTabCount; ++tab)
            EXPECT_NE(shown.GetPageOfTab(tab), nullptr) << tab;

        // Changed in the object while the patches page is not in front, so the new name can reach
        // its list only if the switch makes the page read the object again.
        m_object->GetPatch(0)->SetName("renamed");
        for (int tab : {1, 2, 3, 4, 5, 6, 7, 0, 2}) {
            SwitchTab(shown, tab);
            EXPECT_EQ(shown.GetCurrentPage(), tab);
            for (int other = 0; other < CDlgObjectProperties::kTabCount; ++other) {
                if (CDlgTabPage* page = shown.GetPageOfTab(other)) {
                    // Checked for every tab after each switch: the new page is shown and the old
                    // one hidden, so no two pages lie on top of each other.
                    EXPECT_EQ(page->IsShown(), other == tab) << other;
                }
            }
        }
        EXPECT_EQ(Lines(shown.m_pPatchesPage->GetDlgItem(1297)),
                  (std::vector<std::string>{"renamed", "second", "third"}))
            << "the refresh reloaded the page";
        // Changing the page from code has to move the tab control along with it, and it counts as
        // one more refresh.
        shown.SelectPage(4);
        EXPECT_EQ(shown.GetTabControl()->GetSelection(), 4);
        shown.EndDialog(win32::IDCANCEL);
    });
    // Nine switches and one SelectPage make ten refreshes. Tab 2 is visited twice, and tab 4 once
    // by the switches and once by SelectPage. Tab 0 has 1, from the switch back to it, so opening
    // on the first tab adds none.
    EXPECT_EQ(dialog.refreshes, (std::array<int, 8>{1, 1, 2, 1, 2, 1, 1, 1}));
}

// An object selected as a whole stays so while the dialog is open; a pick of
// a patch, a grid or a polygon on a page shows that pick alone; every way of
// closing gives the object back its selection as a whole.
TEST_F(DialogTest, TheObjectSelectedAsAWholeIsSoAgainHoweverTheDialogCloses) {
    struct Row {
        const char* name;
        int tab;
        int list;  // the page's list picked, 0 for none
        int close;  // the button clicked; 0: Escape
    };
    const Row rows[] = {
        {"nothing picked, Cancel", CDlgObjectProperties::kCommonTab, 0, wxID_CANCEL},
        {"a patch picked, Cancel", CDlgObjectProperties::kPatchesTab, 1297, wxID_CANCEL},
        {"a grid picked, OK", CDlgObjectProperties::kPolygonsGridTab, 1298, wxID_OK},
        {"a grid picked, Escape", CDlgObjectProperties::kPolygonsGridTab, 1298, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Set anew for each row, so that a row does not lean on the one before having restored it.
        // UpdateSelectionFlag follows because the field is written directly.
        m_object->m_selectedOwn = 1;
        m_object->UpdateSelectionFlag();
        Run([&](CDlgObjectProperties& dialog) {
            EXPECT_EQ(m_object->m_selectedOwn, 1) << "opened";
            if (row.list != 0) {
                EXPECT_TRUE(ClickTab(dialog, row.tab));
                SelectLine(dialog.GetPageOfTab(row.tab)->GetDlgItem(row.list), 1);
                EXPECT_EQ(m_object->m_selectedOwn, 0) << "the pick shows alone";
                EXPECT_EQ(m_object->GetPatch(1)->GetPolygonsGrid()->IsSelected(), 1);
            }
            if (row.close != 0) {
                Click(dialog.FindWindow(row.close));
            } else {
                // Escape goes in as a simulated key press, so it takes the path of a real key and
                // not that of a button.
                wxUIActionSimulator().Char(WXK_ESCAPE);
            }
            // The key arrives through the event queue, so the dialog may still be open when Char
            // returns; the script waits until it has closed.
            EXPECT_TRUE(PumpUntil([&] { return !dialog.IsModal(); }));
        });
        // Restored after OK as well as after Cancel and Escape, so the selection is put back on
        // closing and is not an edit that OK would keep.
        EXPECT_EQ(m_object->m_selectedOwn, 1) << "closed";
        EXPECT_EQ(m_object->IsSelected(), 1);
    }
}
