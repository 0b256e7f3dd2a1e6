// Page 4 "Standart Object" on the main frame: the object tool buttons, and
// each document keeping its own pressed buttons.
#include "WJEdit2/Panels/CDlgStandardObjectToolBar.h"

#include "tests/Shell/ToolsPagesFixture.h"

namespace {

using StandardObjectPageTest = ToolsPagesTest;

// Clicks the eight buttons of page 4 and checks which stay pressed and which panels they show,
// with a document, without one and across two documents. Each entry pairs a button's control id
// with its panel number, in the order of the strip, so an index into this table is also an index
// into the page's buttons and the vectors from Pressed(4).
const std::vector<PageButton> kButtons = {{1046, 32}, {1047, 33}, {1048, 34}, {1049, 35},
                                          {1050, 36}, {1051, 37}, {1052, 38}, {1053, 39}};

TEST_F(StandardObjectPageTest, ButtonsWithTheirPicturesAndTooltips) {
    const char* tooltips[] = {"create and modify box",    "create and modify sphere", "create and modify cylinder",
                              "create and modify cone",   "create and modify plane",  "create body of rotating",
                              "create shift body",        "select vertex set"};
    // Asserted before the loop, which indexes the page, the table and the tooltips up to 7.
    ASSERT_EQ(Page(4)->GetButtonCount(), 8);
    for (int i = 0; i < 8; ++i) {
        ui::BitmapButton* button = Page(4)->GetButton(i);
        EXPECT_EQ(button->GetId(), kButtons[static_cast<std::size_t>(i)].control);
        EXPECT_EQ(button->GetToolTipText(), tooltips[i]);
        EXPECT_TRUE(button->HasPicture()) << tooltips[i];
    }
}

TEST_F(StandardObjectPageTest, ButtonsShowTheirPanelsPressedThenReleased) { ExpectLatchingRow(4, kButtons); }

TEST_F(StandardObjectPageTest, WithoutADocumentNothingActs) {
    WithoutDocument();
    for (const PageButton& b : kButtons) {
        // Emptied for each button so that panels logged earlier can't be taken for the result of
        // this click.
        m_log.clear();
        Click(4, b.control);
        EXPECT_EQ(Pressed(4), std::vector<int>(8, 0)) << b.control;
        EXPECT_TRUE(Shown().empty()) << b.control;
    }
}

TEST_F(StandardObjectPageTest, TwoDocumentsKeepTheirOwnPressedButtons) {
    CWJEditDoc* first = m_doc.get();
    Click(4, 1047);
    first->StoreToolsPanelStates();
    auto second = std::make_unique<CWJEditDoc>();
    // A document handed over for the first time takes the button of the
    // panel shown, so that the strip and the panel agree.
    m_main->SetActiveDocument(second.get());
    EXPECT_EQ(Pressed(4), (std::vector<int>{0, 1, 0, 0, 0, 0, 0, 0}));
    // Pressing a button on page 1 also releases the one on page 4, so the two documents now differ
    // on both pages: the first holds 1047, the second 1044.
    Click(1, 1044);
    second->StoreToolsPanelStates();

    m_main->SetActiveDocument(first);
    EXPECT_EQ(Pressed(4), (std::vector<int>{0, 1, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Pressed(1), (std::vector<int>{0, 0, 0, 0, 0}));
    first->StoreToolsPanelStates();
    m_main->SetActiveDocument(second.get());
    EXPECT_EQ(Pressed(4), std::vector<int>(8, 0));
    EXPECT_EQ(Pressed(1), (std::vector<int>{0, 1, 0, 0, 0}));
    // The second document is destroyed when the test returns, so the frame is handed back the
    // fixture's own document first.
    m_main->SetActiveDocument(first);
}

}  // namespace
