// The folder picker through its test handler and script.
#include "platform/ui/BrowseForFolder.h"

#include "tests/support/ui/GuiTest.h"
#include "tests/support/ui/PickerScripts.h"

#include <gtest/gtest-spi.h>

namespace {

// Checks that the folder picker returns scripted answers in the order they were queued, with an
// empty string for cancel, and that a call without an answer or an answer left over fails the
// test.
class BrowseForFolderTest : public GuiTest {};

}  // namespace

TEST_F(BrowseForFolderTest, AnswersInOrderAndCancelGivesNoFolder) {
    BrowseForFolderScript script;
    script.Answer("/tmp/textures");
    script.Answer("");
    EXPECT_EQ(ui::BrowseForFolder(nullptr), "/tmp/textures");
    EXPECT_EQ(ui::BrowseForFolder(nullptr), "");
    EXPECT_EQ(script.Calls(), 2);
}

TEST_F(BrowseForFolderTest, AnUnscriptedPickerFailsTheTest) {
    // The macro wants exactly one failure, so the inner comparison must pass: the unscripted
    // picker still returns an empty folder.
    EXPECT_NONFATAL_FAILURE(
        {
            BrowseForFolderScript script;
            EXPECT_EQ(ui::BrowseForFolder(nullptr), "");
        },
        "unscripted folder picker");
    EXPECT_NONFATAL_FAILURE(ui::BrowseForFolder(nullptr), "unscripted folder picker");
    EXPECT_NONFATAL_FAILURE(
        {
            BrowseForFolderScript script;
            script.Answer("/tmp");
        },
        "unused");
}
