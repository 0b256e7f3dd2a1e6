// The new base world dialog on the main frame, with a temporary start folder:
// the world size, the refusals that keep the dialog open, the project folder
// made or reused, the folder picker, and the working directory left alone.
#include "WJEdit2/Dialogs/CDlgNewBaseWorld.h"

#include "platform/win32/MessageBox.h"
#include "tests/Dialogs/ControlEvents.h"
#include "tests/Shell/FakeDriverViews.h"
#include "tests/support/ui/PickerScripts.h"

#include <wx/uiaction.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

// Runs the dialog modally with a script inside it and then checks three things: the result of
// DoModal, the dialog's members and the folders found on disk. The fixture points the frame's
// start folder at a temporary directory, so projects are created there, and compares the process's
// working directory before and after every test that uses it. Message boxes and the folder picker
// are answered by scripts set up before the dialog runs, in the order in which they will be asked.
// The last test needs no frame and only checks how the project path is put together.
bool IsFolder(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Gives an empty string when getcwd fails, for example when the path does not fit the buffer.
std::string WorkingFolder() {
    char buffer[4096];
    return getcwd(buffer, sizeof buffer) != nullptr ? buffer : "";
}

class NewBaseWorldTest : public FakeDriverFrameTest {
protected:
    void SetUp() override {
        FakeDriverFrameTest::SetUp();
        if (HasFatalFailure()) return;
        // Has to be set before a dialog is shown, because the location field is filled from it.
        // snprintf cuts a path that is too long for the array and still terminates it.
        std::snprintf(m_frame->m_szStartFolder, sizeof m_frame->m_szStartFolder, "%s", m_start.Path().c_str());
        m_workingFolder = WorkingFolder();
    }
    void TearDown() override {
        EXPECT_EQ(WorkingFolder(), m_workingFolder);
        FakeDriverFrameTest::TearDown();
    }
    // Runs the dialog with the script inside; returns its result.
    int Run(CDlgNewBaseWorld& dialog, const std::function<void(CDlgNewBaseWorld&)>& script) {
        ModalDriver modal;
        modal.RunInNextModal([&](wxDialog&) { script(dialog); });
        return dialog.DoModal();
    }
    TempDir m_start;
    std::string m_workingFolder;
};

TEST_F(NewBaseWorldTest, WorldSizeFollowsTheCountsAndTheLocationIsTheStartFolder) {
    CDlgNewBaseWorld dialog;
    MessageBoxScript boxes;  // none expected
    EXPECT_EQ(Run(dialog, [&](CDlgNewBaseWorld& d) {
                  EXPECT_EQ(TextOf(d.GetDlgItem(CDlgNewBaseWorld::IDC_PROJECT_LOCATION)), m_start.Path());
                  EXPECT_EQ(TextOf(d.GetDlgItem(CDlgNewBaseWorld::IDC_WORLD_WIDTH)), "96");
                  EXPECT_EQ(TextOf(d.GetDlgItem(CDlgNewBaseWorld::IDC_WIDTH_POLYGON_NUM)), "16");
                  // One object is 96 wide at the default counts, so three make 3 * 96 = 288.
                  Type(d.GetDlgItem(CDlgNewBaseWorld::IDC_WIDTH_OBJECT_NUM), "3");
                  EXPECT_EQ(TextOf(d.GetDlgItem(CDlgNewBaseWorld::IDC_WORLD_WIDTH)), "288");
                  // Typing recomputes from the fields that parse, without a box.
                  auto* height = dynamic_cast<wxTextCtrl*>(d.GetDlgItem(CDlgNewBaseWorld::IDC_HEIGHT_OBJECT_NUM));
                  // The simulator sends its keys to the focused window, and the selected text is
                  // replaced by the first one. The keys arrive through the event queue, hence the
                  // wait for "12" before the height of 12 * 96 = 1152 is checked.
                  height->SetFocus();
                  height->SelectAll();
                  wxUIActionSimulator typing;
                  typing.Text("12");
                  PumpUntil([&] { return height->GetValue() == "12"; });
                  EXPECT_EQ(TextOf(d.GetDlgItem(CDlgNewBaseWorld::IDC_WORLD_HEIGHT)), "1152");
                  // Emptied silently, so only the "x" raises a text event. The height falls back
                  // to 96, the size of one object, and not to the 1152 shown for "12": typing
                  // alone had not made 12 the last value.
                  height->ChangeValue("");
                  height->WriteText("x");  // not a number: the last value counts
                  EXPECT_EQ(TextOf(d.GetDlgItem(CDlgNewBaseWorld::IDC_WORLD_HEIGHT)), "96");
                  // Puts a readable number back without an event, so that cancelling finds nothing
                  // to refuse.
                  height->ChangeValue("12");
                  Click(d.FindWindow(wxID_CANCEL));
              }),
              win32::IDCANCEL);
    EXPECT_TRUE(boxes.Boxes().empty());
    // The typed width stays in the member even though the dialog was cancelled.
    EXPECT_EQ(dialog.m_nWidthObjectNum, 3);
}

TEST_F(NewBaseWorldTest, RefusalsKeepTheDialogOpenAndMakeNoFolder) {
    struct Row {
        const char* name;
        int countField;  // 0: none changed
        const char* count;
        const char* text;
        const char* caption;
    };
    // A name that is empty, contains either slash, or is "." or ".." is refused, since it would
    // not name a single new folder inside the location. Counts and sizes start at 1, so 0 and -96
    // fail the range, while "two" already fails as a number. A null caption means that the caption
    // is not compared.
    const Row rows[] = {
        {"", 0, "", "Please enter the name of the project", "Error"},
        {"a/b", 0, "", "Please enter the name of the project", "Error"},
        {"a\\b", 0, "", "Please enter the name of the project", "Error"},
        {"..", 0, "", "Please enter the name of the project", "Error"},
        {".", 0, "", "Please enter the name of the project", "Error"},
        {"track", CDlgNewBaseWorld::IDC_WIDTH_BLOCK_NUM, "0", "Enter an integer between 1 and 2147483647.", nullptr},
        {"track", CDlgNewBaseWorld::IDC_OBJECT_HEIGHT, "-96", "Enter an integer between 1 and 2147483647.", nullptr},
        {"track", CDlgNewBaseWorld::IDC_WIDTH_OBJECT_NUM, "two", "Enter an integer.", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.name) + " " + row.count);
        CDlgNewBaseWorld dialog;
        MessageBoxScript boxes;
        boxes.Answer(win32::IDOK);
        EXPECT_EQ(Run(dialog, [&](CDlgNewBaseWorld& d) {
                      dynamic_cast<wxTextCtrl*>(d.GetDlgItem(CDlgNewBaseWorld::IDC_PROJECT_NAME))->ChangeValue(row.name);
                      if (row.countField != 0)
                          dynamic_cast<wxTextCtrl*>(d.GetDlgItem(row.countField))->ChangeValue(row.count);
                      Click(d.GetDlgItem(CDlgNewBaseWorld::IDC_CREATE));
                      PumpUntil([&] { return !boxes.Boxes().empty(); });
                      EXPECT_TRUE(d.IsModal());  // still open
                      // Makes the field valid again before Cancel, so that closing cannot bring up
                      // a second box. The check after Run expects exactly one.
                      if (row.countField != 0)
                          dynamic_cast<wxTextCtrl*>(d.GetDlgItem(row.countField))->ChangeValue("1");
                      Click(d.FindWindow(wxID_CANCEL));
                  }),
                  win32::IDCANCEL);
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].text, row.text);
        if (row.caption != nullptr) {
            EXPECT_EQ(boxes.Boxes()[0].caption, row.caption);
        }
        EXPECT_FALSE(IsFolder(m_start.File("track")));
        // Looks for "a" because a name of "a/b" taken as a path would have made that folder first.
        EXPECT_FALSE(IsFolder(m_start.File("a")));
    }
}

TEST_F(NewBaseWorldTest, AnExistingFolderIsReusedOnlyAfterYes) {
    // The file marks the folder as already in use. It is read again at the end to prove that
    // "Overwrite" reuses the folder and does not empty it.
    ASSERT_TRUE(m_start.Write("old/keep.txt", "x"));
    CDlgNewBaseWorld dialog;
    MessageBoxScript boxes;
    // The answers are used in order: the first Create gets No and the second gets Yes, without the
    // name being entered again.
    boxes.Answer(win32::IDNO);
    boxes.Answer(win32::IDYES);
    EXPECT_EQ(Run(dialog, [&](CDlgNewBaseWorld& d) {
                  dynamic_cast<wxTextCtrl*>(d.GetDlgItem(CDlgNewBaseWorld::IDC_PROJECT_NAME))->ChangeValue("old");
                  Type(d.GetDlgItem(CDlgNewBaseWorld::IDC_WIDTH_OBJECT_NUM), "4");
                  Click(d.GetDlgItem(CDlgNewBaseWorld::IDC_CREATE));
                  // No: the dialog stays with its values.
                  EXPECT_TRUE(d.IsModal());
                  EXPECT_EQ(TextOf(d.GetDlgItem(CDlgNewBaseWorld::IDC_PROJECT_NAME)), "old");
                  EXPECT_EQ(TextOf(d.GetDlgItem(CDlgNewBaseWorld::IDC_WIDTH_OBJECT_NUM)), "4");
                  Click(d.GetDlgItem(CDlgNewBaseWorld::IDC_CREATE));
              }),
              CDlgNewBaseWorld::kCreated);
    ASSERT_EQ(boxes.Boxes().size(), 2u);
    EXPECT_EQ(boxes.Boxes()[0].text, "This directory is already exist. Overwrite it?");
    EXPECT_EQ(boxes.Boxes()[0].caption, "Question");
    // The low four bits of a message box type hold the set of buttons; the mask leaves out the
    // icon and other flags.
    EXPECT_EQ(boxes.Boxes()[0].type & 0xF, win32::MB_YESNO);
    EXPECT_EQ(dialog.GetProjectFolder(), m_start.File("old"));
    EXPECT_EQ(dialog.m_nWidthObjectNum, 4);
    // Four objects of 96 each give 384.
    EXPECT_EQ(dialog.m_fWorldWidth, 384.f);
    EXPECT_EQ(TempDir::Read(m_start.File("old/keep.txt")), "x");
}

TEST_F(NewBaseWorldTest, PickedMissingNestedLocationIsMade) {
    BrowseForFolderScript folders;
    // An empty answer stands for a cancelled picker, which must not clear the location.
    folders.Answer("");  // cancelled: the location stays
    folders.Answer(m_start.File("deep/er"));
    CDlgNewBaseWorld dialog;
    MessageBoxScript boxes;
    EXPECT_EQ(Run(dialog, [&](CDlgNewBaseWorld& d) {
                  Click(d.GetDlgItem(CDlgNewBaseWorld::IDC_BROWSE));
                  EXPECT_EQ(TextOf(d.GetDlgItem(CDlgNewBaseWorld::IDC_PROJECT_LOCATION)), m_start.Path());
                  Click(d.GetDlgItem(CDlgNewBaseWorld::IDC_BROWSE));
                  EXPECT_EQ(TextOf(d.GetDlgItem(CDlgNewBaseWorld::IDC_PROJECT_LOCATION)), m_start.File("deep/er"));
                  dynamic_cast<wxTextCtrl*>(d.GetDlgItem(CDlgNewBaseWorld::IDC_PROJECT_NAME))->ChangeValue("hills");
                  Click(d.GetDlgItem(CDlgNewBaseWorld::IDC_CREATE));
              }),
              CDlgNewBaseWorld::kCreated);
    EXPECT_EQ(folders.Calls(), 2);
    // The project folder does not exist yet, so nothing is asked. Neither do "deep" and "deep/er",
    // so creating the project has to make all three levels.
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(dialog.m_strProjectName, "hills");
    EXPECT_EQ(dialog.GetProjectFolder(), m_start.File("deep/er/hills"));
    EXPECT_TRUE(IsFolder(m_start.File("deep/er/hills")));
}

TEST(NewBaseWorldFolder, JoinsLocationAndNameWithOneSlash) {
    struct Row {
        const char* location;
        const char* folder;
    };
    // A slash is added only where the location does not end in one. The root is the edge case: it
    // must give "/track", not "//track".
    const Row rows[] = {{"/data/worlds", "/data/worlds/track"}, {"/data/worlds/", "/data/worlds/track"}, {"/", "/track"}};
    for (const Row& row : rows) {
        CDlgNewBaseWorld dialog;
        dialog.m_strProjectLocation = row.location;
        dialog.m_strProjectName = "track";
        EXPECT_EQ(dialog.GetProjectFolder(), row.folder) << row.location;
    }
}

}  // namespace
