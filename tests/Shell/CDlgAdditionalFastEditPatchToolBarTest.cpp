// Page 3 "Additional Fast Edit Patch": four buttons that latch, with or
// without a document, and show no panel.
#include "WJEdit2/Shell/CDlgAdditionalFastEditPatchToolBar.h"

#include "tests/Shell/ToolsPagesFixture.h"

namespace {

using AdditionalFastEditPatchPageTest = ToolsPagesTest;

TEST_F(AdditionalFastEditPatchPageTest, ButtonsWithTheirPicturesAndTooltips) {
    const std::pair<int, const char*> buttons[] = {
        {1045, "create and edit puddles"},
        {1046, "create and edit pits"},
        {1047, "create and edit hummock"},
        {1048, "create and edit split on the patch"},
    };
    ASSERT_EQ(Page(3)->GetButtonCount(), 4);
    // The table follows the order of the buttons on the page, so a button that changes place fails
    // here even if its id and tooltip still match.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Page(3)->GetButton(i)->GetId(), buttons[i].first);
        EXPECT_EQ(Page(3)->GetButton(i)->GetToolTipText(), buttons[i].second);
        EXPECT_TRUE(Page(3)->GetButton(i)->HasPicture()) << buttons[i].first;
    }
}

TEST_F(AdditionalFastEditPatchPageTest, ButtonsLatchWithAndWithoutADocument) {
    // A tool of 0 says that the button shows no panel.
    const std::vector<PageButton> buttons = {{1045, 0}, {1046, 0}, {1047, 0}, {1048, 0}};
    ExpectLatchingRow(3, buttons);
    WithoutDocument();
    // The second run starts with the buttons up, whatever the first one left pressed, so its
    // latching is its own and not a leftover.
    ReleaseEveryPage();
    ExpectLatchingRow(3, buttons);
}

}  // namespace
