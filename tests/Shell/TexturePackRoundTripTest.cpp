// A texture put into a new texture pack comes back with the world, as a
// track builder works: the main frame on the built driver (NewWorldViewTest)
// with the program's File commands and idle beat, menu commands sent as the
// menu sends them, the texture manager's and the material manager's buttons
// clicked with the pointer, the file dialogs scripted. What is looked at
// after the world is opened again: the ground's polygons bound to the
// texture, the driver handed the ground with it, the picture red where the
// red texture lies, no box and no error in the log.
#include "WJEdit2/Dialogs/CDlgMaterialManager.h"
#include "WJEdit2/Dialogs/CDlgTextureManager.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/MaterialKindCodes.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/Textures/CTexture.h"
#include "WJEngine2/World/CWorld.h"
#include "platform/ui/FileDialog.h"
#include "tests/Shell/AppIdleFrame.h"
#include "tests/Shell/NewWorldViewFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/TextureFixtures.h"
#include "tests/support/WorldFixtures.h"

#include <wx/choice.h>
#include <wx/image.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace {

class TexturePackRoundTripTest : public AppIdleFrame<NewWorldViewTest> {
protected:
    CWJEditDoc* Doc() const { return m_frame->GetActiveDocument(); }
    CWorld* World() const { return Doc() != nullptr ? Doc()->m_pEngine->world : nullptr; }
    const CPolygonsGrid* Ground() const { return MainGrid(World()->GetWJObject(0)); }

    void Command(int id) {
        wxQueueEvent(m_frame, new wxCommandEvent(wxEVT_MENU, id));
        PumpPending();
    }
    // The file dialog that shows next: the path typed, OK pressed.
    void TypeInNextFileDialog(const std::string& path) {
        m_modal.RunInNextModal([path](wxDialog& shown) {
            static_cast<wxTextCtrl*>(shown.FindWindow(ui::FileDialog::IDC_FILE_NAME))->ChangeValue(path);
            wxCommandEvent press(wxEVT_BUTTON, wxID_OK);
            press.SetEventObject(shown.FindWindow(wxID_OK));
            shown.FindWindow(wxID_OK)->ProcessWindowEvent(press);
        });
    }
    void Open(const std::string& path) {
        TypeInNextFileDialog(path);
        Command(ID_FILE_OPEN);
        ASSERT_EQ(m_modal.Pending(), 0u);
        ASSERT_NE(World(), nullptr);
    }
    void CloseDocument() {
        Command(ID_FILE_CLOSE);
        ASSERT_TRUE(PumpUntil([&] { return m_manager->GetDocumentsVector().empty(); }));
    }
    // A click of the pointer in the middle of a shown button, the pointer
    // coming onto it from outside (a button takes a press only after the
    // pointer entered it).
    static void ClickOn(wxWindow* button) {
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(PumpUntil([&] { return button->IsShownOnScreen(); }));
        // The floating windows stay above the main frame, as the window
        // manager keeps them; the tests' display has none.
        wxGetTopLevelParent(button)->Raise();
        PumpPending();
        wxUIActionSimulator mouse;
        const wxRect rect = button->GetScreenRect();
        const wxPoint outside = rect.GetPosition() - wxPoint(4, 4);
        const wxPoint middle = rect.GetPosition() + rect.GetSize() / 2;
        for (const wxPoint& at : {outside, middle}) {
            mouse.MouseMove(at);
            ASSERT_TRUE(PumpUntil([&] { return wxGetMousePosition() == at; }));
        }
        mouse.MouseClick();
        PumpPending();
    }
    // A choice of a list's line, as its selection event tells it.
    template <class List>
    static void Choose(List* list, const char* line, wxEventType type) {
        ASSERT_NE(list, nullptr);
        const int at = list->FindString(line);
        ASSERT_NE(at, wxNOT_FOUND) << line;
        list->SetSelection(at);
        wxCommandEvent chosen(type, list->GetId());
        chosen.SetEventObject(list);
        chosen.SetInt(at);
        list->ProcessWindowEvent(chosen);
    }

    // The polygons of the ground the driver drew with a main texture and
    // with this one, in the frames since Look began.
    void OnDrawSet(DriverWindowKey, const SRenderSet* set, const CTexture* texture, int polygons) override {
        if (set == nullptr || World() == nullptr || World()->GetWJObjectNum() == 0) return;
        const CPatch* patch = World()->GetWJObject(0)->GetPatch(0);
        for (int level = -1; level < CPatch::kLODLevels; ++level) {
            const CPolygonsGrid* grid = level < 0 ? patch->GetPolygonsGrid() : patch->GetLODPolygonsGrid(level);
            for (int slot = 0; grid != nullptr && slot < kShaderCodeCount; ++slot)
                if (grid->GetRenderSet(slot) == set) {
                    m_groundDrawn += polygons;
                    if (texture != nullptr && texture == m_watched && texture->m_driverResource != nullptr)
                        m_groundDrawnWithWatched += polygons;
                }
        }
    }
    // The active document's single view draws a frame anew.
    bool Look(const CTexture* watched) {
        m_watched = watched;
        m_groundDrawn = m_groundDrawnWithWatched = 0;
        const int before = m_frames;
        for (int n = 1; n <= 6; ++n) Doc()->GetCamera(n)->lastFrameTime = 0;
        Doc()->InvalidateAllViews();
        const bool drawn = PumpUntil([&] { return m_frames > before + 1; });
        PumpPending();
        return drawn;
    }
    // The share of the single view's last frame in the texture's red.
    double RedShare() const {
        const auto* view = static_cast<const CWJEditSingleView*>(Doc()->GetFirstView());
        const wxImage frame = view->GetCanvas()->LastFrame().ConvertToImage();
        const unsigned char* rgb = frame.GetData();
        const long pixels = static_cast<long>(frame.GetWidth()) * frame.GetHeight();
        long red = 0;
        for (long i = 0; i < pixels; ++i)
            if (rgb[3 * i] > rgb[3 * i + 1] + 48 && rgb[3 * i] > rgb[3 * i + 2] + 48) ++red;
        return pixels > 0 ? static_cast<double>(red) / static_cast<double>(pixels) : 0.0;
    }

    const CTexture* m_watched = nullptr;
    int m_groundDrawn = 0;
    int m_groundDrawnWithWatched = 0;
};

// A world made by World > New Big World (a ground of 256 grass polygons) and
// saved; then, as the track builder does it: File > Open of it, Edit >
// Select All Polygon; Tools > Texture Manager, "Create new texture pack"
// named pk.trc, the pack chosen in the list, "Insert texture" of a red TGA
// and the texture chosen; Materials > Add; File > Save, File > Close, File >
// Open: the ground is drawn with the texture, with the pack made beside the
// world or in its Textures folder.
TEST_F(TexturePackRoundTripTest, ATextureInANewPackIsDrawnAfterSaveCloseAndOpen) {
    STgaFixture tga;
    tga.width = 2;
    tga.height = 2;
    tga.pixels.clear();
    for (int i = 0; i < 4; ++i) tga.pixels += std::string("\x10\x10\xe0", 3);  // blue, green, red
    TempDir images;
    ASSERT_TRUE(images.Write("wall.tga", tga.Bytes()));
    const struct {
        const char* world;
        const char* pack;
    } rows[] = {{"Beside", "pk.trc"}, {"Inside", "Textures/pk.trc"}};
    // The two worlds, each made and saved; one with a Textures folder to
    // make the pack in.
    for (const auto& row : rows) {
        NewBigWorld(row.world);
        Command(ID_FILE_SAVE);
        ASSERT_FALSE(Doc()->IsModified());
    }
    std::filesystem::create_directories(m_location.File("Inside/Textures"));
    CloseDocument();
    EXPECT_EQ(NewErrors(), "") << "the log";

    for (const auto& row : rows) {
        SCOPED_TRACE(std::string("the pack made at ") + row.pack);
        const std::string folder = m_location.File(row.world);
        const std::string project = folder + "/" + row.world + ".wld";
        MessageBoxScript boxes;
        Open(project);
        ASSERT_EQ(Ground()->GetPolygonNum(), 256);
        Command(ID_EDIT_SELECT_ALL_POLYGONS);
        Command(ID_TOOLS_TEXTURE_MANAGER);
        CDlgTextureManager* manager = m_frame->m_pTextureManager.IfMade();
        ASSERT_NE(manager, nullptr);
        TypeInNextFileDialog(folder + "/" + row.pack);
        ClickOn(manager->FindWindow(CDlgTextureManager::IDC_BUTTON_NEW));
        ASSERT_EQ(m_modal.Pending(), 0u);
        Choose(dynamic_cast<wxChoice*>(manager->FindWindow(CDlgTextureManager::IDC_PACK)), "pk.trc", wxEVT_CHOICE);
        TypeInNextFileDialog(images.File("wall.tga"));
        ClickOn(manager->FindWindow(CDlgTextureManager::IDC_BUTTON_INSERT));
        ASSERT_EQ(m_modal.Pending(), 0u);
        Choose(dynamic_cast<wxListBox*>(manager->FindWindow(CDlgTextureManager::IDC_TEXTURE)), "wall.tga",
               wxEVT_LISTBOX);
        ASSERT_NE(manager->GetSelTexxture(), nullptr) << "no current texture";
        Command(ID_MATERIALS_MANAGER);
        CDlgMaterialManager* materials = m_frame->m_pMaterialManager.IfMade();
        ASSERT_NE(materials, nullptr);
        ClickOn(materials->FindWindow(CDlgMaterialManager::IDC_ADD));
        const CTexture* put = Ground()->GetPolygon(0)->GetTexture(0);
        ASSERT_NE(put, nullptr);
        ASSERT_STREQ(put->GetName(), "wall.tga") << "Add put the texture on the ground";
        ASSERT_TRUE(Look(put));
        ASSERT_GT(m_groundDrawnWithWatched, 0) << "the ground shows the texture before the save";
        Command(ID_FILE_SAVE);
        EXPECT_FALSE(Doc()->IsModified());
        CloseDocument();

        Open(project);
        const CTexture* wall = Ground()->GetPolygon(0)->GetTexture(0);
        ASSERT_NE(wall, nullptr) << "the ground lost its texture";
        EXPECT_STREQ(wall->GetName(), "wall.tga");
        int bound = 0;
        for (int i = 0; i < Ground()->GetPolygonNum(); ++i) bound += Ground()->GetPolygon(i)->GetTexture(0) == wall;
        EXPECT_EQ(bound, 256);
        ASSERT_TRUE(Look(wall));
        EXPECT_GT(m_groundDrawn, 0) << "the ground is drawn";
        EXPECT_EQ(m_groundDrawnWithWatched, m_groundDrawn) << "the ground is drawn with the texture";
        EXPECT_GT(RedShare(), 0.1) << "the picture shows the red ground";
        EXPECT_TRUE(boxes.Boxes().empty());
        EXPECT_EQ(NewErrors(), "") << "the log";
        CloseDocument();
    }
}

}  // namespace
