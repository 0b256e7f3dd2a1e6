// The editor's file dialog: filters, case-insensitive patterns, the
// extension rule, and the overwrite question, driven inside its modal loop.
#include "platform/ui/FileDialog.h"

#include "platform/win32/FileDialogFlags.h"
#include "platform/win32/MessageBox.h"
#include "tests/support/TempDir.h"
#include "tests/support/ui/GuiTest.h"
#include "tests/support/ui/ModalDriver.h"

#include <wx/textctrl.h>

#include <string>
#include <vector>

using ui::FileDialog;

namespace {

// Texts and patterns alternate, separated by bars, and a double bar ends the list. The blank
// before the second and third text is deliberate: parsing keeps it.
const char* const kWorldFilter = "World Projects (*.wld)|*.wld| WJ Objects(*.wjo)|*.wjo| All Files (*.*)|*.*||";

// The id must belong to a child of the dialog, as the lookup isn't checked. The event is only
// queued, so callers pump until its effect can be seen.
void ClickId(wxWindow& dialog, int id) {
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(dialog.FindWindow(id));
    wxPostEvent(dialog.FindWindow(id), event);
}

class FileDialogTest : public GuiTest {};

}  // namespace

TEST(FileDialogFilter, ParsesTextsAndPatterns) {
    const auto filters = FileDialog::ParseFilter(kWorldFilter);
    ASSERT_EQ(filters.size(), 3u);
    EXPECT_EQ(filters[0].text, "World Projects (*.wld)");
    EXPECT_EQ(filters[0].patterns, std::vector<std::string>{"*.wld"});
    EXPECT_EQ(filters[1].text, " WJ Objects(*.wjo)");
    EXPECT_EQ(filters[2].patterns, std::vector<std::string>{"*.*"});
    // A semicolon separates the patterns of one filter, and their case is kept as written;
    // ignoring case is left to the matching.
    const auto several = FileDialog::ParseFilter("Images|*.tga;*.BMP||");
    ASSERT_EQ(several.size(), 1u);
    EXPECT_EQ(several[0].patterns, (std::vector<std::string>{"*.tga", "*.BMP"}));
}

TEST(FileDialogFilter, TypedNamesGetTheirExtension) {
    const auto world = FileDialog::ParseFilter(kWorldFilter);
    const auto objects = FileDialog::ParseFilter("WJ Objects(*.wjo)|*.wjo||");
    struct Case {
        const char* typed;
        const char* defaultExtension;
        // This points into the vectors parsed above, which therefore have to outlive the table and
        // keep their size. Null means that no filter is chosen.
        const FileDialog::Filter* chosen;
        const char* expected;
    };
    // A name that has an extension keeps it. Only the last path part counts: the dot in "dir.v2/x"
    // belongs to the folder, so the name still gets ".wld". With "toolong" and no filter to fall
    // back on, the name stays bare.
    const Case cases[] = {
        {"x", "wld", &world[0], "x.wld"},
        {"x", "WJ Objects", &objects[0], "x.wjo"},  // not a plain extension: the filter's
        {"x.tmp", "wld", &world[0], "x.tmp"},
        {"x", "", &world[2], "x"},                  // "*.*" gives none
        {"x", "toolong", nullptr, "x"},
        {"dir.v2/x", "wld", &world[0], "dir.v2/x.wld"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileDialog::CompleteName(c.typed, c.defaultExtension, c.chosen), c.expected) << c.typed;
}

TEST(FileDialogFilter, PatternsIgnoreCase) {
    struct Case {
        const char* name;
        const char* pattern;
        bool matches;
    };
    // A pattern has to cover the whole name, so "*.wld" refuses "track.wld.bak". "*.*" is a
    // special case that also takes names without a dot, and "?" stands for one character.
    const Case cases[] = {
        {"TRACK.WLD", "*.wld", true}, {"track.wld", "*.WLD", true}, {"Track.Wld", "*.wld", true},
        {"track.wld.bak", "*.wld", false}, {"track", "*.*", true}, {"a1.tga", "a?.tga", true},
    };
    for (const Case& c : cases) EXPECT_EQ(FileDialog::MatchesPattern(c.name, c.pattern), c.matches) << c.name;
}

TEST_F(FileDialogTest, ListsFoldersAndMatchingFiles) {
    TempDir folder;
    ASSERT_TRUE(folder.Write("TRACK.WLD", "w"));
    ASSERT_TRUE(folder.Write("a.wld", "w"));
    ASSERT_TRUE(folder.Write("notes.txt", "t"));
    ASSERT_TRUE(folder.Write("sub/inner.wld", "w"));
    FileDialog dialog(true, "wld", "", win32::OFN_HIDEREADONLY, kWorldFilter, nullptr, folder.Path());
    ASSERT_TRUE(dialog.Create());
    // The parent entry comes first, then folders with a trailing slash, then files. Capitals sort
    // before small letters, which puts TRACK.WLD ahead of a.wld; notes.txt is dropped by the first
    // filter.
    EXPECT_EQ(dialog.ListedEntries(), (std::vector<std::string>{"../", "sub/", "TRACK.WLD", "a.wld"}));
    dialog.SetFolder(folder.File("sub"));
    EXPECT_EQ(dialog.GetCurrentFolder(), folder.File("sub"));
    EXPECT_EQ(dialog.ListedEntries(), (std::vector<std::string>{"../", "inner.wld"}));
    // The path is resolved before it is stored, so "sub/.." reads as the plain folder again. A
    // folder that doesn't exist leaves the current one in place.
    dialog.SetFolder(folder.File("sub/.."));
    EXPECT_EQ(dialog.GetCurrentFolder(), folder.Path());
    dialog.SetFolder(folder.File("missing"));
    EXPECT_EQ(dialog.GetCurrentFolder(), folder.Path());
}

TEST_F(FileDialogTest, SavingOverAFileAsksFirst) {
    TempDir folder;
    ASSERT_TRUE(folder.Write("track.wld", "old"));
    FileDialog dialog(false, "wld", "", win32::OFN_HIDEREADONLY | win32::OFN_OVERWRITEPROMPT, kWorldFilter, nullptr,
                      folder.Path());
    ModalDriver driver;
    MessageBoxScript boxes;
    // The answers are used in order: No for the first OK, Yes for the second.
    boxes.Answer(win32::IDNO);
    boxes.Answer(win32::IDYES);
    driver.RunInNextModal([&](wxDialog& shown) {
        // The name is typed without its extension, so the question arises only if the check for an
        // existing file uses the completed "track.wld".
        static_cast<wxTextCtrl*>(shown.FindWindow(FileDialog::IDC_FILE_NAME))->ChangeValue("track");
        ClickId(shown, wxID_OK);
        // The second click has to wait for the first box; otherwise nothing would show that No
        // keeps the dialog open.
        PumpUntil([&] { return boxes.Boxes().size() == 1; });
        EXPECT_TRUE(shown.IsModal());  // No: the dialog stays
        ClickId(shown, wxID_OK);
        PumpUntil([&] { return !shown.IsModal(); });
    });
    ASSERT_EQ(dialog.DoModal(), win32::IDOK);
    ASSERT_EQ(boxes.Boxes().size(), 2u);
    EXPECT_EQ(boxes.Boxes()[0].text, "track.wld already exists.\nDo you want to replace it?");
    // The low four bits of a message box type hold the choice of buttons; the mask leaves out the
    // icon and other flags.
    EXPECT_EQ(boxes.Boxes()[0].type & 0x0Fu, win32::MB_YESNO);
    EXPECT_EQ(dialog.GetPathName(), folder.File("track.wld"));
    EXPECT_EQ(dialog.GetFileName(), "track.wld");
    EXPECT_EQ(dialog.GetFolderPath(), folder.Path());
    // Filter numbers start at 1, so this is the first entry of the filter text.
    EXPECT_EQ(dialog.GetFilterIndex(), 1);
}

TEST_F(FileDialogTest, SeveralFilesWithMultipleSelection) {
    TempDir folder;
    ASSERT_TRUE(folder.Write("a.wjo", "1"));
    ASSERT_TRUE(folder.Write("b.wjo", "2"));
    FileDialog dialog(true, "wjo", "", win32::OFN_ALLOWMULTISELECT | win32::OFN_FILEMUSTEXIST,
                      "WJ Objects(*.wjo)|*.wjo||", nullptr, folder.Path());
    ModalDriver driver;
    driver.RunInNextModal([&](wxDialog& shown) {
        // Several names are given in quotes, separated by blanks. The second lacks its extension
        // and must become "b.wjo" before the check that the file exists.
        static_cast<wxTextCtrl*>(shown.FindWindow(FileDialog::IDC_FILE_NAME))->ChangeValue("\"a.wjo\" \"b\"");
        ClickId(shown, wxID_OK);
        PumpUntil([&] { return !shown.IsModal(); });
    });
    ASSERT_EQ(dialog.DoModal(), win32::IDOK);
    EXPECT_EQ(dialog.GetPathNames(), (std::vector<std::string>{folder.File("a.wjo"), folder.File("b.wjo")}));
}
