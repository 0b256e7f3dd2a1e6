// The new-document fixture of the built driver with what a test of File >
// Export does in the window: menu commands sent as the menu sends them,
// dialog buttons pressed, the world saved, closed and opened again, exports
// through the file dialog and the options dialog, and the exported files
// compared byte for byte. Usable under AppIdleFrame<> as well.
#pragma once

#include "WJEdit2/Dialogs/CDlgExportSceneOptions.h"
#include "platform/ui/FileDialog.h"
#include "tests/Shell/NewWorldViewFixture.h"
#include "tests/support/TempDir.h"

#include <wx/checkbox.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class ExportingWorldTest : public NewWorldViewTest {
protected:
    // The files an export to "Export.trk" writes beside it.
    static constexpr const char* kExportFiles[] = {"Export.trk", "Export.hdr", "Export.pnt", "Export.shd",
                                                   "Export.trc"};

    // A menu command as the menu sends it (at once, to the frame), and what
    // it leads to handled.
    void Command(int id) {
        wxCommandEvent command(wxEVT_MENU, id);
        command.SetEventObject(m_frame);
        m_frame->ProcessWindowEvent(command);
        PumpPending();
    }
    static void Press(wxDialog& shown, int id) {
        wxCommandEvent press(wxEVT_BUTTON, id);
        press.SetEventObject(shown.FindWindow(id));
        shown.FindWindow(id)->ProcessWindowEvent(press);
    }
    // File > Close, and the world's file opened as File > Open opens it (the
    // program's document manager); the opened document is the test's from
    // then on.
    void CloseAndOpen(const std::string& path) {
        Command(ID_FILE_CLOSE);
        ASSERT_TRUE(PumpUntil([&] { return m_manager->GetDocumentsVector().empty(); }));
        m_doc = static_cast<CWJEditDoc*>(m_manager->CreateDocument(path, wxDOC_SILENT));
        ASSERT_NE(m_doc, nullptr);
        m_view = static_cast<CWJEditSingleView*>(m_doc->GetFirstView());
        ASSERT_NE(m_view, nullptr);
    }
    // File > Save, then the same of the world World > New Big World made
    // under the name.
    void Reopen(const std::string& world) {
        Command(ID_FILE_SAVE);
        ASSERT_FALSE(m_doc->IsModified());
        CloseAndOpen(m_location.Path() + "/" + world + "/" + world + ".wld");
    }

    // File > Export to the path: the file dialog given it, then the options
    // dialog handed to `options` and its OK pressed, then, with
    // `shadowOptions`, the shadow maps' options taken as they are.
    void ExportTo(const std::string& path, const std::function<void(wxDialog&)>& options, bool shadowOptions) {
        m_modal.RunInNextModal([path](wxDialog& shown) {
            static_cast<wxTextCtrl*>(shown.FindWindow(ui::FileDialog::IDC_FILE_NAME))->ChangeValue(path);
            Press(shown, wxID_OK);
        });
        m_modal.RunInNextModal([options](wxDialog& shown) {
            options(shown);
            Press(shown, wxID_OK);
        });
        if (shadowOptions) m_modal.RunInNextModal([](wxDialog& shown) { Press(shown, wxID_OK); });
        Command(ID_FILE_EXPORT);
        EXPECT_EQ(m_modal.Pending(), 0u);
    }
    // The same with the options dialog's calculations given ticked and the
    // others off (nullptr: the dialog's defaults taken); the shadow maps'
    // options follow where "Calculate Shadow Maps" is ticked.
    void ExportTo(const std::string& path, const std::vector<int>* ticked) {
        const auto isTicked = [](const std::vector<int>& boxes, int id) {
            return std::find(boxes.begin(), boxes.end(), id) != boxes.end();
        };
        const bool shadowOptions =
            ticked != nullptr && isTicked(*ticked, CDlgExportSceneOptions::IDC_CALC_SHADOW_MAPS);
        const std::vector<int> boxes = ticked != nullptr ? *ticked : std::vector<int>{};
        const bool defaults = ticked == nullptr;
        ExportTo(
            path,
            [boxes, defaults, isTicked](wxDialog& shown) {
                if (defaults) return;
                for (int id : {CDlgExportSceneOptions::IDC_CALC_NORMALS, CDlgExportSceneOptions::IDC_CALC_SHADOW_MAPS,
                               CDlgExportSceneOptions::IDC_CALC_ENV_CUBE_MAPS,
                               CDlgExportSceneOptions::IDC_CALC_IMPOSTERS})
                    static_cast<wxCheckBox*>(shown.FindWindow(id))->SetValue(isTicked(boxes, id));
            },
            shadowOptions);
    }
    // File > Export as above into a new numbered folder of the test's
    // location; the folder. With `checkErrors`, the log got no error line.
    std::string ExportToNewFolder(const std::vector<int>* ticked, bool checkErrors) {
        const std::string folder = m_location.Path() + "/Export" + std::to_string(++m_exports);
        EXPECT_TRUE(std::filesystem::create_directory(folder));
        ExportTo(folder + "/Export.trk", ticked);
        if (checkErrors) {
            EXPECT_EQ(NewErrors(), "") << "File > Export";
        }
        return folder;
    }

    // Every exported file of the second folder is the first's, byte for
    // byte; where not, how many bytes differ and from where.
    static void ExpectSameFiles(const std::string& first, const std::string& again) {
        for (const char* name : kExportFiles) {
            const std::string a = TempDir::Read(first + "/" + name);
            const std::string b = TempDir::Read(again + "/" + name);
            ASSERT_FALSE(a.empty()) << name;
            ASSERT_EQ(b.size(), a.size()) << name;
            std::size_t differing = 0;
            std::size_t firstAt = a.size();
            for (std::size_t i = 0; i < a.size(); ++i) {
                if (a[i] == b[i]) continue;
                if (differing++ == 0) firstAt = i;
            }
            EXPECT_EQ(differing, 0u) << name << " differs in " << differing << " bytes from offset " << firstAt;
        }
    }

    int m_exports = 0;
};
