// The path manager edits the world's texture folders in place; every button
// as the user presses it, the folder picker scripted.
#include "WJEdit2/Dialogs/CDlgTexturePathManager.h"

#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/World/CEnvironmentTexturePathList.h"
#include "WJEngine2/World/CWorld.h"
#include "platform/win32/MessageBox.h"
#include "tests/Dialogs/DialogScripts.h"
#include "tests/Shell/FakeDriverViews.h"
#include "tests/support/ui/PickerScripts.h"

#include <wx/listbox.h>

#include <string>
#include <vector>

namespace {

using Dlg = CDlgTexturePathManager;

// Drives the texture path dialog modally over the list held by the document's world and checks
// that the list box and that list change together. Run opens the dialog on the fixture's document,
// hands the shown window to the test's script and then sends wxID_OK, so that DoModal can return.
// Scripts act through Choose and SendCommand and read the result back with Lines, Selected and
// Stored. Picker answers are queued in a BrowseForFolderScript before Run, because Add asks for a
// folder while the script is running.
class DlgTexturePathManagerTest : public FakeDriverFrameTest {
protected:
    CEnvironmentTexturePathList& Paths() { return m_doc->m_pEngine->world->environmentTexturePaths; }
    std::vector<std::string> Stored() {
        std::vector<std::string> paths;
        for (int i = 0; i < Paths().GetCount(); ++i) paths.push_back(Paths().GetPath(i));
        return paths;
    }
    // Runs the dialog; the script gets it shown; ends it with "Close".
    void Run(const std::function<void(wxDialog&)>& script) {
        // The script is queued before DoModal because DoModal blocks until the dialog ends. The
        // lambda runs inside that call, so what it captures by reference is still alive.
        Dlg dialog;
        dialog.SetDocument(m_doc);
        ModalDriver driver;
        driver.RunInNextModal([&](wxDialog& shown) {
            script(shown);
            SendCommand(shown, wxID_OK);
        });
        EXPECT_EQ(dialog.DoModal(), win32::IDOK);
    }
    static std::vector<std::string> Lines(wxDialog& shown) {
        std::vector<std::string> lines;
        auto* list = ControlOf<wxListBox>(shown, Dlg::IDC_PATH);
        for (unsigned i = 0; i < list->GetCount(); ++i) lines.push_back(list->GetString(i).utf8_string());
        return lines;
    }
    static int Selected(wxDialog& shown) { return ControlOf<wxListBox>(shown, Dlg::IDC_PATH)->GetSelection(); }
    // wxListBox::SetSelection raises no event, so the listbox event is sent by hand for the dialog
    // to learn of the new line.
    static void Choose(wxDialog& shown, int line) {
        ControlOf<wxListBox>(shown, Dlg::IDC_PATH)->SetSelection(line);
        SendCommand(shown, Dlg::IDC_PATH, wxEVT_LISTBOX);
    }
};

TEST_F(DlgTexturePathManagerTest, AnEmptyListIsInertAndAddAppendsPickedFolders) {
    BrowseForFolderScript folders;
    folders.Answer("/data/Textures");
    folders.Answer("");  // cancelled
    folders.Answer("/data/More");
    Run([&](wxDialog& shown) {
        EXPECT_EQ(shown.GetTitle(), "Path Manger");
        auto* types = ControlOf<wxListBox>(shown, Dlg::IDC_TYPE);
        ASSERT_EQ(types->GetCount(), 1u);
        EXPECT_EQ(types->GetString(0), "Texture Path");
        EXPECT_EQ(types->GetSelection(), 0);
        EXPECT_TRUE(Lines(shown).empty());
        for (int id : {Dlg::IDC_DELETE, Dlg::IDC_UP, Dlg::IDC_DOWN}) SendCommand(shown, id);
        EXPECT_TRUE(Lines(shown).empty());
        // Three presses use up the three queued answers in order. The empty second answer adds no
        // line, so two lines come from three presses.
        for (int i = 0; i < 3; ++i) SendCommand(shown, Dlg::IDC_ADD);
        EXPECT_EQ(Lines(shown), (std::vector<std::string>{"/data/Textures", "/data/More"}));
        EXPECT_EQ(Selected(shown), 0);
    });
    EXPECT_EQ(Stored(), (std::vector<std::string>{"/data/Textures", "/data/More"}));
}

TEST_F(DlgTexturePathManagerTest, UpDownAndDeleteMoveTheSelectionWithThePath) {
    for (const char* path : {"/a", "/b", "/c"}) Paths().AddPath(path);
    Run([&](wxDialog& shown) {
        const struct {
            const char* what;
            int choose;
            int button;
            std::vector<std::string> lines;
            int selected;
        } steps[] = {
            {"up on the first", 0, Dlg::IDC_UP, {"/a", "/b", "/c"}, 0},
            {"down on the last", 2, Dlg::IDC_DOWN, {"/a", "/b", "/c"}, 2},
            {"up on the middle", 1, Dlg::IDC_UP, {"/b", "/a", "/c"}, 0},
            {"down on the first", 0, Dlg::IDC_DOWN, {"/a", "/b", "/c"}, 1},
            {"delete the middle", 1, Dlg::IDC_DELETE, {"/a", "/c"}, 0},
        };
        for (const auto& s : steps) {
            SCOPED_TRACE(s.what);
            Choose(shown, s.choose);
            SendCommand(shown, s.button);
            EXPECT_EQ(Lines(shown), s.lines);
            EXPECT_EQ(Selected(shown), s.selected);
            // Compared while the dialog is still open, so a change held back in the list box until
            // "Close" would fail here.
            EXPECT_EQ(Stored(), s.lines);
        }
    });
}

TEST_F(DlgTexturePathManagerTest, AddIsDisabledWhileSixteenFoldersAreListed) {
    // Fifteen folders are one short of the sixteen at which Add is disabled, so a single press
    // crosses the limit.
    for (int i = 0; i < 15; ++i) Paths().AddPath(("/p" + std::to_string(i)).c_str());
    BrowseForFolderScript folders;
    folders.Answer("/last");
    Run([&](wxDialog& shown) {
        EXPECT_TRUE(shown.FindWindow(Dlg::IDC_ADD)->IsEnabled());
        SendCommand(shown, Dlg::IDC_ADD);
        EXPECT_EQ(Lines(shown).size(), 16u);
        EXPECT_FALSE(shown.FindWindow(Dlg::IDC_ADD)->IsEnabled());
        Choose(shown, 3);
        SendCommand(shown, Dlg::IDC_DELETE);
        EXPECT_TRUE(shown.FindWindow(Dlg::IDC_ADD)->IsEnabled());
    });
    EXPECT_EQ(Paths().GetCount(), 15);
    EXPECT_EQ(Stored().back(), "/last");
}

}  // namespace
