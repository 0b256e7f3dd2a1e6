// File > Export with "Calculate Shadow Maps" of a world whose objects cast and
// receive shadows, on the built driver: the shadow maps are the world's, the
// same bytes whatever View > Shaders forces on the views and whether or not
// a 3D frame was drawn with that choice before the export.
#include "WJEdit2/Dialogs/CDlgExportSceneOptions.h"
#include "WJEdit2/Shell/CWJEditView.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/World/CWorld.h"
#include "platform/ui/FileDialog.h"
#include "tests/Shell/NewWorldViewFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/WorldFixtures.h"

#include <wx/checkbox.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <string>

namespace {

const char* const kShadowExportFiles[] = {"Export.trk", "Export.hdr", "Export.pnt", "Export.shd", "Export.trc"};

class ShadowMapsExportTest : public NewWorldViewTest {
protected:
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
    // File > Export into a new folder with only "Calculate Shadow Maps"
    // ticked, the shadow options taken as they are; the folder.
    std::string Export() {
        const std::string folder = m_location.Path() + "/Export" + std::to_string(++m_exports);
        EXPECT_TRUE(std::filesystem::create_directory(folder));
        const std::string path = folder + "/Export.trk";
        m_modal.RunInNextModal([&](wxDialog& shown) {
            static_cast<wxTextCtrl*>(shown.FindWindow(ui::FileDialog::IDC_FILE_NAME))->ChangeValue(path);
            Press(shown, wxID_OK);
        });
        m_modal.RunInNextModal([](wxDialog& shown) {
            for (int id : {CDlgExportSceneOptions::IDC_CALC_NORMALS, CDlgExportSceneOptions::IDC_CALC_SHADOW_MAPS,
                           CDlgExportSceneOptions::IDC_CALC_ENV_CUBE_MAPS, CDlgExportSceneOptions::IDC_CALC_IMPOSTERS})
                static_cast<wxCheckBox*>(shown.FindWindow(id))
                    ->SetValue(id == CDlgExportSceneOptions::IDC_CALC_SHADOW_MAPS);
            Press(shown, wxID_OK);
        });
        m_modal.RunInNextModal([](wxDialog& shown) { Press(shown, wxID_OK); });
        Command(ID_FILE_EXPORT);
        EXPECT_EQ(m_modal.Pending(), 0u);
        EXPECT_EQ(NewErrors(), "") << "File > Export";
        return folder;
    }
    static void ExpectSameFiles(const std::string& first, const std::string& again) {
        for (const char* name : kShadowExportFiles) {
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

}  // namespace

// The world opened from its file; each choice of View > Shaders, an export
// at once and another after a frame of the 3D view drawn with the choice:
// every export is the first one's bytes.
TEST_F(ShadowMapsExportTest, TheShadowMapsAreTheSameUnderEveryShaderChoice) {
    const std::string path = WriteCasterOverPlaneProject(m_location.Path() + "/Shadows");
    ASSERT_FALSE(path.empty());
    Command(ID_FILE_CLOSE);
    ASSERT_TRUE(PumpUntil([&] { return m_manager->GetDocumentsVector().empty(); }));
    m_doc = static_cast<CWJEditDoc*>(m_manager->CreateDocument(path, wxDOC_SILENT));
    ASSERT_NE(m_doc, nullptr);
    m_view = static_cast<CWJEditSingleView*>(m_doc->GetFirstView());
    ASSERT_NE(m_view, nullptr);
    ASSERT_TRUE(NextFrame());
    ASSERT_EQ(NewErrors(), "");
    const std::string first = Export();
    ASSERT_FALSE(TempDir::Read(first + "/Export.shd").empty());

    const struct {
        const char* name;
        int id;
    } kChoices[] = {{"PS0_0", ID_VIEW_SHADERS_PS0_0},
                    {"PS1_1", ID_VIEW_SHADERS_PS1_1},
                    {"PS2_0", ID_VIEW_SHADERS_PS2_0},
                    {"No Forced", ID_VIEW_SHADERS_NO_FORCED}};
    for (const auto& choice : kChoices) {
        SCOPED_TRACE(choice.name);
        Command(choice.id);
        {
            SCOPED_TRACE("before a 3D frame");
            ExpectSameFiles(first, Export());
        }
        ASSERT_TRUE(NextFrame());
        {
            SCOPED_TRACE("after a 3D frame");
            ExpectSameFiles(first, Export());
        }
    }
}
