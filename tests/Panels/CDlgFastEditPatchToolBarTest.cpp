// Page 2 "Fast Edit Patch" on the main frame: the terrain tool buttons, the
// erase-region latch and the road button.
#include "WJEdit2/Panels/CDlgFastEditPatchToolBar.h"

#include "tests/Shell/ToolsPagesFixture.h"

namespace {

using FastEditPatchPageTest = ToolsPagesTest;

// Pairs of a button's control ID and the number of the panel it shows. Button 1054 is left out
// because it latches without showing a panel, so the table has ten entries for the page's eleven
// buttons.
const std::vector<PageButton> kToolButtons = {{1044, 8},  {1045, 18}, {1046, 10}, {1047, 11}, {1048, 12},
                                              {1049, 13}, {1050, 14}, {1051, 15}, {1052, 19}, {1055, 17}};

TEST_F(FastEditPatchPageTest, ButtonsWithTheirPicturesAndTooltips) {
    // The position in this table is the button's position on the page, so the order of the entries
    // matters.
    const std::pair<int, const char*> buttons[] = {
        {1044, "fast create and edit hills"},     {1045, "fast apply height map"},
        {1046, "noise"},                          {1047, "fast create and edit height"},
        {1048, "fast create and edit water"},     {1049, "fast create and edit mountains"},
        {1050, "fast create and edit tunnel"},    {1051, "fast leveling of height"},
        {1052, "creating panel"},                 {1054, "fast erase region from the all objects"},
        {1055, "fast road creating"},
    };
    ASSERT_EQ(Page(2)->GetButtonCount(), 11);
    for (int i = 0; i < 11; ++i) {
        ui::BitmapButton* button = Page(2)->GetButton(i);
        EXPECT_EQ(button->GetId(), buttons[i].first);
        EXPECT_EQ(button->GetToolTipText(), buttons[i].second);
        EXPECT_TRUE(button->HasPicture()) << buttons[i].first;
        EXPECT_FALSE(button->IsPlain()) << buttons[i].first;
    }
}

TEST_F(FastEditPatchPageTest, ToolButtonsShowTheirPanelsPressedThenReleased) { ExpectLatchingRow(2, kToolButtons); }

TEST_F(FastEditPatchPageTest, WithoutADocumentOnlyTheEraseRegionLatchActs) {
    WithoutDocument();
    for (const PageButton& b : kToolButtons) {
        // Releasing all pages and clearing the log gives each button the same start, so a press
        // left by one can't be taken for the next one's.
        ReleaseEveryPage();
        m_log.clear();
        Click(2, b.control);
        EXPECT_EQ(Pressed(2), std::vector<int>(11, 0)) << b.control;
        EXPECT_TRUE(Shown().empty()) << b.control;
    }
    // The 0 stands where the other entries have a panel number, as this button shows none.
    ExpectLatchingRow(2, {{1054, 0}});
}

TEST_F(FastEditPatchPageTest, EraseRegionReleasesTheRoadAndShowsNothing) {
    Click(2, 1055);
    ASSERT_EQ(Word(2, 1055), 1);
    // Drops what the road button logged, so that the empty log below speaks for the erase click
    // alone.
    m_log.clear();
    Click(2, 1054);
    EXPECT_EQ(Word(2, 1055), 0);
    EXPECT_EQ(Word(2, 1054), 1);
    EXPECT_TRUE(m_log.empty()) << "no panel is touched";
}

TEST_F(FastEditPatchPageTest, OnButtonRoadIsTheRoadButtonsClick) {
    auto* page = dynamic_cast<CDlgFastEditPatchToolBar*>(Page(2));
    ASSERT_NE(page, nullptr);
    // A latch on another page is pressed first, so the test can see that the road click releases
    // it as a real click would.
    Page(6)->SetState(0, 1);
    page->OnButtonRoad();
    EXPECT_EQ(page->GetState(CDlgFastEditPatchToolBar::kFastRoadCreating), 1);
    EXPECT_EQ(Shown(), (Log{"17:state1"}));
    EXPECT_EQ(Page(6)->GetState(0), 0);
    EXPECT_TRUE(DrawnFromWords(2));
}

}  // namespace
