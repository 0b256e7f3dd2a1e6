// Page 6 "Additional Edit": seven latching buttons, three showing the brush
// panels (only with a document), and the eighth word without a button.
#include "WJEdit2/Shell/CDlgAdditionalEditToolBar.h"

#include "tests/Shell/ToolsPagesFixture.h"

namespace {

using AdditionalEditPageTest = ToolsPagesTest;

// Each pair is a control id and the tool panel its button shows, with 0 for none. The order is
// that of the buttons on the page, so the same index serves the ids, the tooltips and the state
// words 0 to 6.
const std::vector<PageButton> kButtons = {{1048, 0}, {1049, 0}, {1050, 0}, {1051, 0},
                                          {1052, 40}, {1053, 41}, {1054, 42}};

TEST_F(AdditionalEditPageTest, ButtonsWithTheirPicturesAndTooltips) {
    const char* tooltips[] = {"split the polygon",
                              "convert the polygon to the patch",
                              "subtraction part of the polygon by selected contour",
                              "addition new polygons set on the polygon by selected contour",
                              "texture brush for polygons",
                              "selection brush for fast selection vertices and polygons",
                              "editing normals for shadowing effect on polygons"};
    ASSERT_EQ(Page(6)->GetButtonCount(), 7);
    // One state word more than there are buttons: the word at index 7 has no button behind it.
    ASSERT_EQ(Page(6)->GetStateCount(), 8);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(Page(6)->GetButton(i)->GetId(), kButtons[static_cast<std::size_t>(i)].control);
        EXPECT_EQ(Page(6)->GetButton(i)->GetToolTipText(), tooltips[i]);
        EXPECT_TRUE(Page(6)->GetButton(i)->HasPicture()) << tooltips[i];
    }
}

TEST_F(AdditionalEditPageTest, ButtonsLatchAndTheBrushesShowTheirPanels) { ExpectLatchingRow(6, kButtons); }

TEST_F(AdditionalEditPageTest, WithoutADocumentTheBrushesDoNothingWhileTheOthersLatch) {
    WithoutDocument();
    for (const PageButton& b : kButtons) {
        // Every page is released before each click, so the word read afterwards comes from this
        // click and not from the one before.
        ReleaseEveryPage();
        m_log.clear();
        Click(6, b.control);
        // The four buttons without a panel go to 1; 1052 to 1054 stay at 0, because without a
        // document they refuse the press altogether instead of latching without their panel.
        EXPECT_EQ(Word(6, b.control), b.tool == 0 ? 1 : 0) << b.control;
        EXPECT_TRUE(Shown().empty()) << b.control;
    }
}

TEST_F(AdditionalEditPageTest, TheEighthWordIsReleasedAndStoredButNeverLoaded) {
    Page(6)->SetState(7, 1);
    // 1048 is the button of word 0, so its press has to reach past the seven buttons to clear word
    // 7.
    Click(6, 1048);
    EXPECT_EQ(Page(6)->GetState(7), 0) << "a press releases it";
    Page(6)->SetState(7, 1);
    Page(6)->ReleaseAllButtons();
    EXPECT_EQ(Page(6)->GetState(7), 0) << "releasing the page releases it";

    // The value 3 differs from the plain pressed value 1, which shows that storing copies the word
    // unchanged.
    Page(6)->SetState(7, 3);
    m_doc->StoreToolsPanelStates();
    EXPECT_EQ(m_doc->m_nToolsPanelStates[6][7], 3);
    // Words 0 and 7 are both set in the document and word 7 of the page is cleared first. After
    // SetDocument word 0 has arrived as 1, while word 7 still holds the page's own 0.
    m_doc->m_nToolsPanelStates[6][0] = 1;
    m_doc->m_nToolsPanelStates[6][7] = 1;
    Page(6)->SetState(7, 0);
    m_tabs->SetDocument(m_doc.get());
    EXPECT_EQ(Page(6)->GetState(0), 1);
    EXPECT_EQ(Page(6)->GetState(7), 0);
}

}  // namespace
