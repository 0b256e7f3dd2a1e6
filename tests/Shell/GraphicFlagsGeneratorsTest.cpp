// The Object Properties' Graphic flags reach the generators and the track
// export, on the built driver: an object file opened with File > Open, its
// object selected with Edit > Select All and shown in Object Properties
// (the views' Properties item), one flag box ticked with the pointer and the
// dialog closed with a click on OK, the generator run from the Tools menu,
// the world exported with File > Export with the export's own calculations
// off. The pictures are looked for in the object and in its record in the
// track file; the imposter pictures of the views facing the object's faces
// show them (the object has no main texture: it is drawn as the perspective
// view draws it, with the placeholder).
// "Imposters" and "CubeMap Env" make them; the game flags' boxes holding the
// same bits ("Out Of Area ", "Valid on Race 0") make none.
#include "WJEdit2/Dialogs/CDlgExportSceneOptions.h"
#include "WJEdit2/Dialogs/CDlgObjectCommonPage.h"
#include "WJEdit2/Dialogs/CDlgObjectProperties.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/Textures/CTexture.h"
#include "WJEngine2/Textures/CTexturePack.h"
#include "WJEngine2/World/CWorld.h"
#include "platform/ui/FileDialog.h"
#include "tests/Shell/NewWorldViewFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/WorldFixtures.h"

#include <wx/checkbox.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const char* const kImposterNames[6] = {"imposter_front.tga", "imposter_right.tga", "imposter_back.tga",
                                       "imposter_left.tga",  "imposter_top.tga",   "imposter_bottom.tga"};

struct FlagCase {
    const char* box;      // the check box's text
    int id;               // its control id on the Common page
    int generator;        // the Tools menu command run
    std::uint32_t game;   // the words the tick leaves in the object
    std::uint32_t graphic;
    bool pictures;        // the generator makes the object's pictures
};

const FlagCase kCases[] = {
    {"Imposters", 1439, ID_TOOLS_IMPOSTER_GENERATOR, 0, CWJObject::kGraphicImposters, true},
    {"Out Of Area ", 1405, ID_TOOLS_IMPOSTER_GENERATOR, 0x1, 0, false},
    {"CubeMap Env", 1440, ID_TOOLS_CUBEMAP_GENERATOR, 0, CWJObject::kGraphicCubeMapEnv, true},
    {"Valid on Race 0", 1408, ID_TOOLS_CUBEMAP_GENERATOR, 0x2, 0, false},
};

std::vector<std::string> Names(const CTexturePack* pack) {
    std::vector<std::string> names;
    if (pack == nullptr) return names;
    for (int i = 0; i < pack->GetTextureNum(); ++i) {
        const CTexture* texture = pack->GetTexture(i);
        names.push_back(texture != nullptr && texture->GetName() != nullptr ? texture->GetName() : "?");
    }
    return names;
}

// How often the text occurs in the bytes.
int Occurrences(const std::string& bytes, const std::string& text) {
    int count = 0;
    for (std::size_t at = bytes.find(text); at != std::string::npos; at = bytes.find(text, at + 1)) ++count;
    return count;
}

std::uint32_t FlagsU32At(const std::string& bytes, std::size_t offset) {
    std::uint32_t value = 0;
    if (offset + sizeof value <= bytes.size()) std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

// Where a record's length-prefixed text ends.
std::size_t AfterText(const std::string& bytes, std::size_t at) {
    if (at + 2 > bytes.size()) return bytes.size();
    return at + 2 + (static_cast<std::uint8_t>(bytes[at]) | static_cast<std::uint8_t>(bytes[at + 1]) << 8);
}

class GraphicFlagsGeneratorsTest : public NewWorldViewTest, public ::testing::WithParamInterface<int> {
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
    // Whether some texel of the read-back picture was drawn (opaque).
    static bool Drawn(const CTexture* picture) {
        if (picture == nullptr || picture->m_pixels == nullptr || picture->m_bitsPerPixel != 32) return false;
        const std::size_t texels = std::size_t{picture->m_width} * picture->m_height;
        for (std::size_t i = 0; i < texels; ++i)
            if (picture->m_pixels[4 * i + 3] != 0) return true;
        return false;
    }
    // A click of the simulated mouse in the middle of the control.
    void ClickOn(wxWindow* control) {
        m_input.MouseMove(control->GetScreenRect().GetPosition() + control->GetSize() / 2);
        PumpPending();
        m_input.MouseClick();
        PumpPending();
    }
    // An object file of one inserted object with a front, a top and a side
    // face (a box of 4 x 2 x 6 to picture), opened with File > Open.
    void OpenObjectFile() {
        CWorld written;
        CWJObject* object = AddGridObject(
            written,
            {{WorldPoint(0, 0, 0), WorldPoint(0, 2, 0), WorldPoint(4, 2, 0), WorldPoint(4, 0, 0)},
             {WorldPoint(0, 2, 0), WorldPoint(0, 2, 6), WorldPoint(4, 2, 6), WorldPoint(4, 2, 0)},
             {WorldPoint(4, 0, 0), WorldPoint(4, 2, 0), WorldPoint(4, 2, 6), WorldPoint(4, 0, 6)}},
            CWJObject::kInserted);
        ASSERT_NE(WithGeometry(written, object), nullptr);
        object->SetName("crate");
        const std::string path = m_files.File("crate.wjo");
        ASSERT_EQ(written.SaveWJOFile(path.c_str()), 1);
        m_modal.RunInNextModal([path](wxDialog& shown) {
            static_cast<wxTextCtrl*>(shown.FindWindow(ui::FileDialog::IDC_FILE_NAME))->ChangeValue(path);
            Press(shown, wxID_OK);
        });
        Command(ID_FILE_OPEN);
        ASSERT_EQ(m_modal.Pending(), 0u);
    }
    // The box on Object Properties' Common page ticked with the pointer; OK
    // clicked, in reach on the frame's 1280 x 800 screen.
    void TickInObjectProperties(int id) {
        m_modal.RunInNextModal([&](wxDialog& shown) {
            auto& dialog = dynamic_cast<CDlgObjectProperties&>(shown);
            m_input.MouseMove(dialog.GetScreenRect().GetPosition() + wxPoint(8, 8));
            dialog.Raise();
            EXPECT_TRUE(PumpUntil([&] { return dialog.IsActive(); }));
            ASSERT_EQ(dialog.GetCurrentPage(), CDlgObjectProperties::kCommonTab);
            auto* box = dynamic_cast<wxCheckBox*>(dialog.m_pCommonPage->GetDlgItem(id));
            ASSERT_NE(box, nullptr);
            ASSERT_FALSE(box->GetValue());
            ClickOn(box);
            EXPECT_TRUE(PumpUntil([&] { return box->GetValue(); })) << "the click did not tick the box";
            wxWindow* ok = dialog.FindWindow(wxID_OK);
            EXPECT_TRUE(wxRect(m_frame->GetScreenRect().GetPosition(), wxSize(1280, 800))
                            .Contains(ok->GetScreenRect()))
                << "OK lies at " << ok->GetScreenRect().x << ", " << ok->GetScreenRect().y;
            ClickOn(ok);
            const bool closed = PumpUntil([&] { return !dialog.IsModal(); });
            EXPECT_TRUE(closed) << "the click on OK did not close the dialog";
            if (!closed) Press(dialog, wxID_OK);
        });
        Command(ID_CONTEXT_PROPERTIES);
        ASSERT_EQ(m_modal.Pending(), 0u);
    }
    // File > Export to the path with every calculation of the options
    // dialog off, so that the file holds what the world holds.
    void Export(const std::string& path) {
        m_modal.RunInNextModal([&](wxDialog& shown) {
            static_cast<wxTextCtrl*>(shown.FindWindow(ui::FileDialog::IDC_FILE_NAME))->ChangeValue(path);
            Press(shown, wxID_OK);
        });
        m_modal.RunInNextModal([](wxDialog& shown) {
            for (int id : {CDlgExportSceneOptions::IDC_CALC_NORMALS, CDlgExportSceneOptions::IDC_CALC_SHADOW_MAPS,
                           CDlgExportSceneOptions::IDC_CALC_ENV_CUBE_MAPS, CDlgExportSceneOptions::IDC_CALC_IMPOSTERS})
                static_cast<wxCheckBox*>(shown.FindWindow(id))->SetValue(false);
            Press(shown, wxID_OK);
        });
        Command(ID_FILE_EXPORT);
        EXPECT_EQ(m_modal.Pending(), 0u);
    }

    TempDir m_files;
    wxUIActionSimulator m_input;
};

TEST_P(GraphicFlagsGeneratorsTest, TheTickedGraphicFlagMakesThePicturesAndTheGameFlagNone) {
    const FlagCase& c = kCases[GetParam()];
    SCOPED_TRACE(c.box);
    OpenObjectFile();
    if (HasFatalFailure()) return;
    CWorld* world = m_doc->m_pEngine->world;
    ASSERT_EQ(world->GetWJObjectNum(), 1);
    CWJObject* object = world->GetWJObject(0);
    ASSERT_STREQ(object->GetName(), "crate");
    ASSERT_EQ(object->m_objectFlags, 0u);
    ASSERT_EQ(object->m_graphicFlags, 0u);
    ASSERT_TRUE(NextFrame());

    Command(ID_EDIT_SELECT_ALL_WJOBJECTS);
    ASSERT_EQ(world->GetSelectedWJObjectNum(), 1);
    TickInObjectProperties(c.id);
    if (HasFatalFailure()) return;
    EXPECT_EQ(object->m_objectFlags, c.game);
    EXPECT_EQ(object->m_graphicFlags, c.graphic);

    Command(c.generator);
    ASSERT_TRUE(NextFrame());
    EXPECT_EQ(NewErrors(), "") << "the generator";

    // The pictures in the object.
    const bool imposters = c.generator == ID_TOOLS_IMPOSTER_GENERATOR;
    const std::vector<std::string> sixPictures(kImposterNames, kImposterNames + 6);
    if (imposters) {
        EXPECT_EQ(Names(object->GetTexturePack()), c.pictures ? sixPictures : std::vector<std::string>{});
        // The front, right and top views face the object's three faces.
        if (c.pictures && object->GetTexturePack() != nullptr) {
            for (int view : {0, 1, 4})
                EXPECT_TRUE(Drawn(object->GetTexturePack()->GetTexture(view))) << kImposterNames[view] << " is blank";
        }
    } else {
        EXPECT_EQ(Names(object->GetCubMapEnvTextures()),
                  c.pictures ? std::vector<std::string>{"cubmapenv.tga"} : std::vector<std::string>{});
        if (c.pictures && object->GetCubMapEnvTextures() != nullptr)
            EXPECT_TRUE(Drawn(object->GetCubMapEnvTextures()->GetTexture(0))) << "the cube map is blank";
    }

    // The pictures in the object's record of the track file, after its
    // flag words as ticked.
    const std::string folder = m_files.Path() + "/Export";
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    Export(folder + "/Export.trk");
    EXPECT_EQ(NewErrors(), "") << "File > Export";
    const std::string track = TempDir::Read(folder + "/Export.trk");
    ASSERT_GT(object->m_trackRecordSize, 0u);
    ASSERT_LE(std::size_t{object->m_trackRecordOffset} + object->m_trackRecordSize, track.size());
    const std::string record = track.substr(object->m_trackRecordOffset, object->m_trackRecordSize);
    // Name, class name, ID, block, type, then the game and graphic flags.
    const std::size_t flags = AfterText(record, AfterText(record, 0)) + 8 + 4 + 1;
    EXPECT_EQ(FlagsU32At(record, flags), c.game);
    EXPECT_EQ(FlagsU32At(record, flags + 4), c.graphic);
    if (imposters) {
        for (const char* name : kImposterNames) EXPECT_EQ(Occurrences(record, name), c.pictures ? 1 : 0) << name;
        EXPECT_EQ(Occurrences(track, "imposter_front.tga"), c.pictures ? 1 : 0) << "only the object has pictures";
    } else {
        EXPECT_EQ(Occurrences(record, "cubmapenv.tga"), c.pictures ? 1 : 0);
    }
    EXPECT_EQ(Occurrences(record, "TexturePackDDS2"), c.pictures ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Boxes, GraphicFlagsGeneratorsTest,
                         ::testing::Range(0, static_cast<int>(sizeof kCases / sizeof kCases[0])));

}  // namespace
