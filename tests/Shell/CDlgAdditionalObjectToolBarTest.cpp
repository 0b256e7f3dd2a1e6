// Page 5 "Additional Object": four buttons that latch and show no panel,
// leaving the visible tool panel as it is, and the page's text.
#include "WJEdit2/Shell/CDlgAdditionalObjectToolBar.h"

#include <wx/stattext.h>

#include "tests/Shell/ToolsPagesFixture.h"

namespace {

using AdditionalObjectPageTest = ToolsPagesTest;

TEST_F(AdditionalObjectPageTest, ButtonsWithTheirPicturesAndTooltipsThenTheText) {
    const std::pair<int, const char*> buttons[] = {
        {1047, "adding stones on the scene"},
        {1048, "adding trees on the scene"},
        {1049, "adding grass on the scene"},
        {1050, "adding bordurs and fence on the scene"},
    };
    ASSERT_EQ(Page(5)->GetButtonCount(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Page(5)->GetButton(i)->GetId(), buttons[i].first);
        EXPECT_EQ(Page(5)->GetButton(i)->GetToolTipText(), buttons[i].second);
        EXPECT_TRUE(Page(5)->GetButton(i)->HasPicture()) << buttons[i].first;
    }
    const wxWindowList& children = Page(5)->GetChildren();
    // Four buttons and the text. wxWidgets lists children in the order they were added, so the
    // last one has to be the text, made after the buttons.
    ASSERT_EQ(children.size(), 5u);
    auto* text = dynamic_cast<wxStaticText*>(children.back());
    // The cast gives null if the last child is of another type; the test then stops before it
    // reads the label.
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetLabel(), "Additional Object");
}

TEST_F(AdditionalObjectPageTest, ButtonsLatchWithAndWithoutADocument) {
    const std::vector<PageButton> buttons = {{1047, 0}, {1048, 0}, {1049, 0}, {1050, 0}};
    ExpectLatchingRow(5, buttons);
    WithoutDocument();
    ReleaseEveryPage();
    ExpectLatchingRow(5, buttons);
}

TEST_F(AdditionalObjectPageTest, TreesReleaseStonesAndOtherPagesButLeaveTheVisiblePanel) {
    m_main->Show();
    CToolPanelContainer* container = m_main->GetToolPanelContainer();
    // Control ids repeat between pages: 1047 is the sphere button on page 4 and the stones button
    // on page 5, so a click needs the page as well as the id.
    Click(4, 1047);  // the sphere panel
    ASSERT_TRUE(container->GetPanelWindow(33)->IsShown());
    Click(5, 1047);
    // Cleared only after the stones press, so the log holds what the trees press does and nothing
    // earlier.
    m_log.clear();
    Click(5, 1048);
    EXPECT_EQ(Pressed(5), (std::vector<int>{0, 1, 0, 0}));
    // The press clears the sphere button's word on page 4 but does not hide panel 33. Button words
    // and panel visibility are therefore separate, and a panel can stay visible with its button
    // up.
    EXPECT_EQ(Pressed(4), std::vector<int>(8, 0));
    EXPECT_TRUE(m_log.empty()) << "no panel is touched";
    EXPECT_TRUE(container->GetPanelWindow(33)->IsShown());
}

}  // namespace
