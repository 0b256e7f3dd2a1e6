// The object properties dialog: what OK and Cancel leave in the object, the
// preset polygon it opens on, and one refresh of the page that comes to the
// front.
#include "WJEdit2/Dialogs/CDlgObjectProperties.h"

#include "WJEdit2/Dialogs/CDlgObjectCommonPage.h"
#include "WJEdit2/Dialogs/CDlgObjectPatchesPage.h"
#include "WJEdit2/Dialogs/CDlgObjectPolygonsPage.h"
#include "WJEdit2/Dialogs/CDlgTabPage.h"
#include "platform/win32/MessageBox.h"
#include "tests/Dialogs/ObjectPropertiesFixture.h"

#include <array>

namespace {

class CountingDialog : public CDlgObjectProperties {
public:
    std::array<int, kTabCount> refreshes{};
    void RefreshCurrentPage() override {
        ++refreshes[static_cast<std::size_t>(GetCurrentPage())];
        CDlgObjectProperties::RefreshCurrentPage();
    }
};

using DialogTest = ObjectPropertiesTest;

}  // namespace

TEST_F(DialogTest, OkTakesTheTextsCancelKeepsWhatThePagesWrote) {
    struct Row {
        int button;
        int result;
        const char* name;
        const char* className;
        int block;
    };
    const Row rows[] = {
        {wxID_OK, win32::IDOK, "bridge", "house", 12},
        {wxID_CANCEL, win32::IDCANCEL, "obj1", "default", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.result);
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
        EXPECT_TRUE(m_doc->IsModified());
    }
}

TEST_F(DialogTest, OkWithABlockThatIsNoNumberStaysOpen) {
    MessageBoxScript boxes;
    boxes.Answer(win32::IDOK);
    const int result = Run([&](CDlgObjectProperties& dialog) {
        Type(dialog.m_pCommonPage->GetDlgItem(1296), "bridge");
        Type(dialog.m_pCommonPage->GetDlgItem(1008), "12x");
        Click(dialog.FindWindow(wxID_OK));
        EXPECT_TRUE(PumpUntil([&] { return !boxes.Boxes().empty(); }));
        EXPECT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == dialog.m_pCommonPage->GetDlgItem(1008); }));
        EXPECT_TRUE(dialog.IsModal());
        EXPECT_EQ(m_object->GetName(), std::string("obj1")) << "nothing taken";
        Type(dialog.m_pCommonPage->GetDlgItem(1008), "7");
        Click(dialog.FindWindow(wxID_OK));
    });
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "Enter an integer.");
    EXPECT_EQ(result, win32::IDOK);
    EXPECT_EQ(m_object->GetName(), std::string("bridge"));
    EXPECT_EQ(m_object->m_blockNumber, 7);
}

TEST_F(DialogTest, FindPresetPolygonTakesTheLaterPatchsFirstSelectedPolygon) {
    CPolygonsGrid* grid = nullptr;
    CPolygon* polygon = nullptr;
    EXPECT_FALSE(CDlgObjectProperties::FindPresetPolygon(m_object, &grid, &polygon));
    EXPECT_EQ(grid, nullptr);
    EXPECT_EQ(polygon, nullptr);
    EXPECT_FALSE(CDlgObjectProperties::FindPresetPolygon(nullptr, &grid, &polygon));

    CPolygonsGrid* third = m_object->GetPatch(2)->GetPolygonsGrid();
    m_object->GetPatch(0)->GetPolygonsGrid()->GetPolygon(1)->SetSelected(1);
    third->GetPolygon(1)->SetSelected(1);
    third->GetPolygon(2)->SetSelected(1);
    ASSERT_TRUE(CDlgObjectProperties::FindPresetPolygon(m_object, &grid, &polygon));
    EXPECT_EQ(grid, third);
    EXPECT_EQ(polygon, third->GetPolygon(1));
}

TEST_F(DialogTest, WithAPresetPolygonItOpensOnPolygons) {
    CPolygonsGrid* third = m_object->GetPatch(2)->GetPolygonsGrid();
    third->GetPolygon(2)->SetSelected(1);
    m_object->GetPatch(0)->GetPolygonsGrid()->GetPolygon(0)->SetSelected(1);
    CountingDialog dialog;
    CPolygonsGrid* grid = nullptr;
    CPolygon* polygon = nullptr;
    ASSERT_TRUE(CDlgObjectProperties::FindPresetPolygon(m_object, &grid, &polygon));
    dialog.SetPolygonsGrid(grid);
    dialog.SetPolygon(polygon);
    dialog.SetPolygonsGrid(nullptr);
    dialog.SetPolygon(nullptr);
    EXPECT_EQ(dialog.m_pPolygon, polygon) << "null is ignored";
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
    EXPECT_EQ(dialog.refreshes[CDlgObjectProperties::kPolygonsTab], 1);
}

TEST_F(DialogTest, EachTabSwitchRefreshesTheNewPageOnce) {
    CountingDialog dialog;
    Run(dialog, [&](CDlgObjectProperties& shown) {
        EXPECT_EQ(shown.GetCurrentPage(), 0);
        EXPECT_TRUE(shown.m_pCommonPage->IsShown());
        // Pages 5 to 7 are not there yet: their tabs show an empty host.
        for (int tab = 0; tab < CDlgObjectProperties::kTabCount; ++tab)
            EXPECT_EQ(shown.GetPageOfTab(tab) == nullptr, tab >= 5) << tab;

        m_object->GetPatch(0)->SetName("renamed");
        for (int tab : {1, 2, 3, 4, 5, 6, 7, 0, 2}) {
            SwitchTab(shown, tab);
            EXPECT_EQ(shown.GetCurrentPage(), tab);
            for (int other = 0; other < CDlgObjectProperties::kTabCount; ++other) {
                if (CDlgTabPage* page = shown.GetPageOfTab(other)) EXPECT_EQ(page->IsShown(), other == tab) << other;
            }
        }
        EXPECT_EQ(Lines(shown.m_pPatchesPage->GetDlgItem(1297)),
                  (std::vector<std::string>{"renamed", "second", "third"}))
            << "the refresh reloaded the page";
        shown.SelectPage(4);
        EXPECT_EQ(shown.GetTabControl()->GetSelection(), 4);
        shown.EndDialog(win32::IDCANCEL);
    });
    EXPECT_EQ(dialog.refreshes, (std::array<int, 8>{1, 1, 2, 1, 2, 1, 1, 1}));
}
