// The open dialog with its recent-folders list, run modally: files chosen in
// folders, the history kept in the options store, a folder chosen from the list.
#include "WJEdit2/Shell/CXFileDialog.h"

#include "WJEdit2/Shell/CFolderHistoryCombo.h"
#include "platform/ui/OptionsStore.h"
#include "platform/win32/FileDialogFlags.h"
#include "platform/win32/MessageBox.h"
#include "tests/support/TempDir.h"
#include "tests/support/ui/GuiTest.h"
#include "tests/support/ui/ModalDriver.h"

#include <wx/textctrl.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

namespace {

// The folder history is checked by running one dialog after another. Each run builds a new dialog,
// so whatever its list shows has come through the options store. Choose ends a run with OK, which
// stores the folder, while Listed ends it with Cancel and only looks; Stored reads the keys
// directly. The store lives in a temporary configuration folder, so the tests neither see nor
// change the user's own settings.
const char* const kXFilter = "World Files (*.wld)|*.wld|All Files (*.*)|*.*||";

class XFileDialogTest : public GuiTest {
protected:
    void SetUp() override {
        const char* saved = std::getenv("XDG_CONFIG_HOME");
        // Copied to a string at once, because the pointer from getenv may no longer hold after
        // setenv; the null of an unset variable must not reach the string.
        m_saved = saved != nullptr ? saved : "";
        setenv("XDG_CONFIG_HOME", m_config.Path().c_str(), 1);
        // Opened only after the variable is set, so that the store is looked for in the temporary
        // folder.
        ui::OptionsStore::Open();
    }
    void TearDown() override {
        // Closed while the variable still names the temporary folder, and only then is the old
        // value put back.
        ui::OptionsStore::Close();
        setenv("XDG_CONFIG_HOME", m_saved.c_str(), 1);
    }

    // A folder under the temporary one with a world file in it.
    std::string Folder(const std::string& name) {
        // The world file makes the folder exist and gives Choose something to open. The path
        // returned is the folder's, not the file's.
        EXPECT_TRUE(m_files.Write(name + "/track.wld", "x"));
        return m_files.File(name);
    }

    static wxTextCtrl* NameField(wxDialog& shown) {
        return dynamic_cast<wxTextCtrl*>(shown.FindWindow(ui::FileDialog::IDC_FILE_NAME));
    }
    static void Press(wxDialog& shown, int id) {
        wxCommandEvent press(wxEVT_BUTTON, id);
        press.SetEventObject(shown.FindWindow(id));
        shown.FindWindow(id)->ProcessWindowEvent(press);
    }

    // Runs a dialog; the script sees it open, then OK or Cancel is pressed.
    int Run(const std::function<void(CXFileDialog&, wxDialog&)>& script, int button = wxID_CANCEL) {
        CXFileDialog dialog(true, "wld", "", win32::OFN_HIDEREADONLY | win32::OFN_FILEMUSTEXIST, kXFilter, nullptr);
        ModalDriver driver;
        driver.RunInNextModal([&](wxDialog& shown) {
            script(dialog, shown);
            // The script may have ended the dialog itself, so the button is pressed only while the
            // dialog is still modal.
            if (shown.IsModal()) Press(shown, button);
            // An OK that the dialog refuses leaves it open. Cancel then ends it, so the caller
            // gets IDCANCEL as a failed check and the test does not hang.
            if (shown.IsModal()) Press(shown, wxID_CANCEL);
        });
        return dialog.DoModal();
    }

    // Opens track.wld from the folder through the dialog; the list as it was shown.
    std::vector<std::string> Choose(const std::string& folder, const std::string& typed = "track.wld") {
        std::vector<std::string> shown;
        EXPECT_EQ(Run(
                      [&](CXFileDialog& dialog, wxDialog& window) {
                          // Read before the folder is changed, so the result is the history left
                          // by earlier runs and never contains the effect of this choice.
                          shown = dialog.m_wndFolders->Entries();
                          dialog.SetFolder(folder);
                          NameField(window)->SetValue(typed);
                      },
                      wxID_OK),
                  win32::IDOK);
        return shown;
    }

    // Ends with Cancel, the default of Run, which leaves the stored history as it was.
    std::vector<std::string> Listed() {
        std::vector<std::string> listed;
        Run([&](CXFileDialog& dialog, wxDialog&) { listed = dialog.m_wndFolders->Entries(); });
        return listed;
    }

    static std::string Stored(const std::string& key) {
        std::string value;
        // A missing key gives a text that no folder path equals, which keeps it apart from a key
        // stored with an empty value.
        return ui::OptionsStore::Read("FolderHistory", key, value) ? value : "<none>";
    }

    // Kept apart from m_files, so that the store's own files do not appear among the test folders.
    TempDir m_config;
    TempDir m_files;
    std::string m_saved;
};

using Entries = std::vector<std::string>;

}  // namespace

// The name field has the focus in every dialog, the first of the process
// too; the history's folder is shown without a selection.
TEST_F(XFileDialogTest, EveryDialogFocusesTheName) {
    const std::string a = Folder("A");
    Choose(a);
    for (int i = 0; i < 2; ++i) {
        Run([&](CXFileDialog& dialog, wxDialog& shown) {
            EXPECT_EQ(wxWindow::FindFocus(), NameField(shown)) << "dialog " << i;
            EXPECT_EQ(dialog.m_wndFolders->GetValue(), a);
            long from = 0, to = 0;
            // The cast picks the GetSelection of the text part, which gives a range; the combo box
            // also has one that gives the index in the list. Equal ends mean that no text is
            // selected.
            static_cast<wxTextEntry*>(dialog.m_wndFolders)->GetSelection(&from, &to);
            EXPECT_EQ(from, to) << "dialog " << i;
        });
    }
}

TEST_F(XFileDialogTest, ChosenFoldersComeFirstWithoutDuplicates) {
    const std::string a = Folder("A"), b = Folder("B");
    EXPECT_EQ(Choose(a), Entries{});
    EXPECT_EQ(Choose(b), Entries{a});
    // Choose returns the list from before its own choice: nothing, then A, then B and A. Choosing
    // A again moves it to the front, so Listed gives A and B, with A only once.
    EXPECT_EQ(Choose(a), (Entries{b, a}));
    EXPECT_EQ(Listed(), (Entries{a, b}));
    EXPECT_EQ(Stored("Folder0"), a);
    EXPECT_EQ(Stored("Folder1"), b);
    EXPECT_EQ(Stored("Folder2"), "<none>");
    // The key without a number holds the folder chosen last.
    EXPECT_EQ(Stored("Folder"), a);
}

TEST_F(XFileDialogTest, FoldersDifferingInCaseStayTwoEntries) {
    const std::string upper = Folder("x/Track"), lower = Folder("x/track");
    Choose(upper);
    Choose(lower);
    // Paths are compared with their case, as the two are different folders on a file system that
    // tells case apart.
    EXPECT_EQ(Listed(), (Entries{lower, upper}));
}

TEST_F(XFileDialogTest, KeepsTheHundredNewestFolders) {
    std::vector<std::string> folders;
    // All 101 folders are made on disk, because a folder that does not exist is left out of the
    // list.
    for (int i = 0; i < 101; ++i) {
        folders.push_back(Folder("f" + std::to_string(i)));
        ui::OptionsStore::CreateGroup("FolderHistory");
    }
    // The first hundred as stored before, newest first.
    for (int i = 0; i < 100; ++i) ui::OptionsStore::Write("FolderHistory", "Folder" + std::to_string(i), folders[99 - i]);
    // Folder0 holds f99 and Folder99 holds f0 at this point. Adding f100 at the front moves each
    // one down a place and pushes f0 out, so f1 becomes the last.
    Choose(folders[100]);
    const Entries listed = Listed();
    ASSERT_EQ(listed.size(), 100u);
    EXPECT_EQ(listed.front(), folders[100]);
    EXPECT_EQ(listed.back(), folders[1]);
    EXPECT_EQ(Stored("Folder99"), folders[1]);
    EXPECT_EQ(Stored("Folder100"), "<none>");
}

TEST_F(XFileDialogTest, DeletedFolderIsNotListedButStaysStoredUntilTheNextStore) {
    const std::string a = Folder("A"), b = Folder("B"), gone = Folder("Gone");
    Choose(a);
    Choose(gone);
    Choose(b);
    std::filesystem::remove_all(gone);
    // The stored order is B, Gone, A. The deleted folder is skipped when the list is filled, but
    // Cancel writes nothing, so Folder1 still names it.
    EXPECT_EQ(Listed(), (Entries{b, a}));
    EXPECT_EQ(Stored("Folder1"), gone);
    Choose(a);
    EXPECT_EQ(Stored("Folder0"), a);
    EXPECT_EQ(Stored("Folder1"), b);
    // The OK wrote only the two folders that were listed, and the third key from the longer
    // history is removed as well.
    EXPECT_EQ(Stored("Folder2"), "<none>");
}

TEST_F(XFileDialogTest, ChoosingARecentFolderShowsItsFilesAndKeepsTheTypedName) {
    const std::string a = Folder("A"), b = Folder("B"), gone = Folder("Gone");
    // A name found in B alone, so seeing it in the list proves that the files of B are shown.
    ASSERT_TRUE(m_files.Write("B/only-in-b.wld", "x"));
    Choose(b);
    Choose(gone);
    Choose(a);
    Run([&](CXFileDialog& dialog, wxDialog& shown) {
        // Deleted only once the dialog is open, so that the folder is still in its list and can be
        // chosen.
        std::filesystem::remove_all(gone);
        NameField(shown)->SetValue("typed.wld");
        // SetSelection sends no event, so the choice is reported to the dialog by hand, as a pick
        // from the open list would be.
        auto select = [&](const std::string& folder) {
            const int index = dialog.m_wndFolders->FindString(folder, true);
            ASSERT_NE(index, wxNOT_FOUND);
            dialog.m_wndFolders->SetSelection(index);
            wxCommandEvent chosen(wxEVT_COMBOBOX, CXFileDialog::IDC_FOLDERS);
            chosen.SetEventObject(dialog.m_wndFolders);
            chosen.SetInt(index);
            dialog.m_wndFolders->ProcessWindowEvent(chosen);
        };
        select(b);
        EXPECT_EQ(dialog.GetCurrentFolder(), b);
        const Entries listed = dialog.ListedEntries();
        EXPECT_NE(std::find(listed.begin(), listed.end(), "only-in-b.wld"), listed.end());
        EXPECT_EQ(NameField(shown)->GetValue(), "typed.wld");
        select(gone);
        // Choosing a folder that has gone leaves the dialog in B, with the typed name untouched.
        EXPECT_EQ(dialog.GetCurrentFolder(), b);
        EXPECT_EQ(NameField(shown)->GetValue(), "typed.wld");
    });
}

TEST_F(XFileDialogTest, TitleBecomesTheCaption) {
    CXFileDialog dialog(true, "wld", "", win32::OFN_HIDEREADONLY, kXFilter, nullptr);
    // Set before DoModal, where the window gets its caption; Run builds its dialog itself and
    // leaves no place for this, so the test runs its own.
    dialog.m_strTitle = "Open in current";
    ModalDriver driver;
    driver.RunInNextModal([&](wxDialog& shown) {
        EXPECT_EQ(shown.GetTitle(), "Open in current");
        Press(shown, wxID_CANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), win32::IDCANCEL);
}
