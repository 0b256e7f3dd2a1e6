// The colour dialog through its test handler and script.
#include "platform/ui/ChooseColor.h"

#include "platform/win32/MessageBox.h"
#include "tests/support/ui/GuiTest.h"
#include "tests/support/ui/PickerScripts.h"

#include <gtest/gtest-spi.h>

namespace {

// Checks that the colour dialog replays scripted answers in order, writes the chosen colour only
// on OK, and records the initial colour of each call. A call without an answer and an answer left
// over must both fail the test.
class ChooseColorTest : public GuiTest {};

}  // namespace

TEST_F(ChooseColorTest, AnswersInOrderAndCancelLeavesTheColour) {
    ChooseColorScript script;
    script.Answer({12, 200, 255});
    script.Cancel();
    ui::Rgb chosen{1, 2, 3};
    EXPECT_EQ(ui::ChooseColor(nullptr, ui::Rgb{}, chosen), win32::IDOK);
    EXPECT_EQ(chosen, (ui::Rgb{12, 200, 255}));
    EXPECT_EQ(ui::ChooseColor(nullptr, ui::Rgb{9, 8, 7}, chosen), win32::IDCANCEL);
    // Still the first answer: cancel must not copy the initial colour {9, 8, 7} into `chosen`.
    EXPECT_EQ(chosen, (ui::Rgb{12, 200, 255}));
    ASSERT_EQ(script.Calls().size(), 2u);
    EXPECT_EQ(script.Calls()[0], ui::Rgb{});
    EXPECT_EQ(script.Calls()[1], (ui::Rgb{9, 8, 7}));
}

TEST_F(ChooseColorTest, AnUnscriptedDialogFailsTheTest) {
    ui::Rgb chosen{5, 5, 5};
    // Exactly one failure is expected, so the inner check must hold: the unscripted dialog also
    // returns IDCANCEL, and `chosen` keeps its value.
    EXPECT_NONFATAL_FAILURE(
        {
            ChooseColorScript script;
            EXPECT_EQ(ui::ChooseColor(nullptr, ui::Rgb{}, chosen), win32::IDCANCEL);
        },
        "unscripted colour dialog");
    EXPECT_EQ(chosen, (ui::Rgb{5, 5, 5}));
    // Without a script the program's guard fails it as well.
    EXPECT_NONFATAL_FAILURE(ui::ChooseColor(nullptr, ui::Rgb{}, chosen), "unscripted colour dialog");
    // An answer never used fails too.
    EXPECT_NONFATAL_FAILURE(
        {
            ChooseColorScript script;
            script.Answer({1, 1, 1});
        },
        "unused");
}
