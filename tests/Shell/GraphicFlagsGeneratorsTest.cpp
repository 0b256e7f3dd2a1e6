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
#include "WJEdit2/Dialogs/CDlgObjectCommonPage.h"
#include "WJEdit2/Dialogs/CDlgObjectProperties.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/Textures/CTexture.h"
#include "WJEngine2/Textures/CTexturePack.h"
#include "WJEngine2/World/CWorld.h"
#include "WJEngine2/World/CWorldProject.h"
#include "platform/d3d9/D3DXTextureMath.h"
#include "platform/d3d9/DdsFile.h"
#include "platform/ui/FileDialog.h"
#include "tests/Shell/ExportingWorldFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/WorldFixtures.h"

#include <wx/checkbox.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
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

class GraphicFlagsFixture : public ExportingWorldTest {
protected:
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
        OpenObjectFile("crate",
                       {{WorldPoint(0, 0, 0), WorldPoint(0, 2, 0), WorldPoint(4, 2, 0), WorldPoint(4, 0, 0)},
                        {WorldPoint(0, 2, 0), WorldPoint(0, 2, 6), WorldPoint(4, 2, 6), WorldPoint(4, 2, 0)},
                        {WorldPoint(4, 0, 0), WorldPoint(4, 2, 0), WorldPoint(4, 2, 6), WorldPoint(4, 0, 6)}});
    }
    // An object file of one inserted object of the polygons, named, opened
    // with File > Open.
    void OpenObjectFile(const char* name, const std::vector<PolygonCorners>& polygons) {
        CWorld written;
        CWJObject* object = AddGridObject(written, polygons, CWJObject::kInserted);
        ASSERT_NE(WithGeometry(written, object), nullptr);
        object->SetName(name);
        const std::string path = m_files.File(std::string(name) + ".wjo");
        ASSERT_EQ(written.SaveWJOFile(path.c_str()), 1);
        Open(path);
    }
    // File > Open of the file.
    void Open(const std::string& path) {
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
    // File > Export to the path with the calculations of the options dialog
    // given ticked and the others off (by default all off, so that the file
    // holds what the world holds).
    void Export(const std::string& path, const std::vector<int>& ticked = {}) { ExportTo(path, &ticked); }
    // A real click near the corner of split pane n (1 Top, 2 Front, 3 Left,
    // 4 the 3D pane; an empty spot of the orthographic panes), then the pane
    // repainted alone (as when the window system uncovers it): true once the
    // last frame drawn is its own.
    bool ClickPaneToDrawLast(int n) {
        if (!ClickPane(n) || !NextFrame()) return false;
        return DrawsLast(*m_doc->m_pSplitViews[n - 1]->GetCanvas(), n);
    }
    // The canvas repainted: true once the engine's last frame is camera n's.
    bool DrawsLast(ui::RenderCanvas& canvas, int n) {
        m_doc->GetCamera(n)->lastFrameTime = 0;
        canvas.Refresh();
        return PumpUntil([&] { return m_doc->m_pEngine->currentCamera == m_doc->GetCamera(n); });
    }

    TempDir m_files;
};

class GraphicFlagsGeneratorsTest : public GraphicFlagsFixture, public ::testing::WithParamInterface<int> {};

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

namespace {

const int kImposters = CDlgExportSceneOptions::IDC_CALC_IMPOSTERS;
const int kCubeMaps = CDlgExportSceneOptions::IDC_CALC_ENV_CUBE_MAPS;
const int kNormals = CDlgExportSceneOptions::IDC_CALC_NORMALS;
const int kShadowMaps = CDlgExportSceneOptions::IDC_CALC_SHADOW_MAPS;

// A hill of 4 x 4 units, 2 high at its centre, in triangles facing up: its
// side faces the front imposter's view.
std::vector<PolygonCorners> HillTriangles() {
    const auto point = [](int x, int z) {
        const int fromCentre = std::max(std::abs(x - 2), std::abs(z - 2));
        return WorldPoint(static_cast<float>(x), static_cast<float>(std::max(0, 2 - fromCentre)), static_cast<float>(z));
    };
    std::vector<PolygonCorners> triangles;
    for (int x = 0; x < 4; ++x)
        for (int z = 0; z < 4; ++z) {
            triangles.push_back({point(x, z), point(x, z + 1), point(x + 1, z + 1)});
            triangles.push_back({point(x, z), point(x + 1, z + 1), point(x + 1, z)});
        }
    return triangles;
}

// The DDS bytes of the named picture of the first texture pack in the bytes
// (an object's record); empty when there is none.
std::string PackedPicture(const std::string& record, const char* name) {
    const std::size_t pack = record.find(std::string("TexturePackDDS2", 16));
    if (pack == std::string::npos) return "";
    const std::size_t entry = record.find(std::string(name) + '\0', pack + 28);
    if (entry == std::string::npos) return "";
    // After the name: kind, group, frames, format, depth, amplitude, width
    // and height (12 bytes), then the offset from the pack and the length.
    const std::size_t fields = entry + std::strlen(name) + 1;
    const std::size_t offset = pack + FlagsU32At(record, fields + 12);
    const std::size_t length = FlagsU32At(record, fields + 16);
    if (offset > record.size() || length > record.size() - offset) return "";
    return record.substr(offset, length);
}

// How many texels of the DDS picture's top level are not transparent; -1
// when it does not decode.
long OpaqueTexels(const std::string& picture) {
    dds::Image image;
    std::string error;
    if (!dds::Decode(reinterpret_cast<const std::uint8_t*>(picture.data()), picture.size(), image, error) ||
        image.surfaces.empty())
        return -1;
    texmath::Pixels rgba;
    const std::vector<std::uint8_t>& top = image.surfaces[0];
    if (!texmath::Decode(image.format, image.width, image.height, top.data(), top.size(), rgba)) return -1;
    long opaque = 0;
    for (std::size_t i = 3; i < rgba.size(); i += 4)
        if (rgba[i] > 0.5f) ++opaque;
    return opaque;
}

// Which calculations an export makes: the options dialog's boxes ticked,
// after Tools > Imposter Generator or not.
struct ExportOptions {
    const char* what;
    std::vector<int> ticked;
    bool generatorFirst;
};

const ExportOptions kExportOptions[] = {
    {"\"Calculate Imposters\" alone", {kImposters}, false},
    {"Tools > Imposter Generator, then no box", {}, true},
    {"\"Calculate Imposters\" and \"EnvCubeMaps\"", {kCubeMaps, kImposters}, false},
    {"every box", {kNormals, kShadowMaps, kCubeMaps, kImposters}, false},
};

class ImposterWhicheverPaneDrewLastTest : public GraphicFlagsFixture, public ::testing::WithParamInterface<int> {
protected:
    // The object's six pictures in its record of the track file exported
    // into a new folder.
    std::vector<std::string> ExportPictures(const CWJObject& object, const std::vector<int>& ticked) {
        const std::string folder = ExportToNewFolder(&ticked, true);
        const std::string track = TempDir::Read(folder + "/Export.trk");
        std::vector<std::string> pictures;
        if (object.m_trackRecordSize == 0 ||
            std::size_t{object.m_trackRecordOffset} + object.m_trackRecordSize > track.size()) {
            ADD_FAILURE() << "the object has no record in the track file";
            return pictures;
        }
        const std::string record = track.substr(object.m_trackRecordOffset, object.m_trackRecordSize);
        for (const char* name : kImposterNames) pictures.push_back(PackedPicture(record, name));
        return pictures;
    }
    static void ExpectSamePictures(const std::vector<std::string>& expected, const std::vector<std::string>& pictures) {
        ASSERT_EQ(pictures.size(), expected.size());
        for (std::size_t n = 0; n < pictures.size(); ++n) {
            EXPECT_FALSE(pictures[n].empty()) << kImposterNames[n] << " is not in the record";
            EXPECT_TRUE(pictures[n] == expected[n]) << kImposterNames[n] << " differs";
        }
        if (!pictures.empty()) {
            EXPECT_GT(OpaqueTexels(pictures[0]), 0) << "the front picture is empty";
        }
    }
};

// A hill with "Imposters" ticked in Object Properties, exported with each
// set of the export's calculations after each view drew last: the split
// view's Top, Front, Left and 3D panes, and the single view showing Top.
// The object's six pictures are those of an export from the single 3D view
// with "Calculate Imposters" alone, and its front picture shows the hill.
TEST_P(ImposterWhicheverPaneDrewLastTest, ThePicturesAreTheObjectsAlone) {
    const ExportOptions& options = kExportOptions[GetParam()];
    SCOPED_TRACE(options.what);
    OpenObjectFile("hill", HillTriangles());
    if (HasFatalFailure()) return;
    CWorld* world = m_doc->m_pEngine->world;
    ASSERT_EQ(world->GetWJObjectNum(), 1);
    const CWJObject& object = *world->GetWJObject(0);
    ASSERT_TRUE(NextFrame());
    Command(ID_EDIT_SELECT_ALL_WJOBJECTS);
    TickInObjectProperties(1439);
    if (HasFatalFailure()) return;
    ASSERT_EQ(object.m_graphicFlags, CWJObject::kGraphicImposters);
    ASSERT_TRUE(NextFrame());
    ASSERT_EQ(NewErrors(), "");

    const std::vector<std::string> expected = ExportPictures(object, {kImposters});
    ASSERT_EQ(expected.size(), 6u);
    for (std::size_t n = 0; n < expected.size(); ++n) ASSERT_FALSE(expected[n].empty()) << kImposterNames[n];
    ASSERT_GT(OpaqueTexels(expected[0]), 0) << "the front picture from the 3D view is empty";

    const struct Pane {
        const char* what;
        int number;  // split pane, or 0: the single view showing Top
    } panes[] = {{"the Top pane drew last", 1},
                 {"the Front pane drew last", 2},
                 {"the Left pane drew last", 3},
                 {"the 3D pane drew last", 4},
                 {"the single view showing Top drew last", 0}};
    Command(ID_SPLIT_VIEW);
    for (const Pane& pane : panes) {
        SCOPED_TRACE(pane.what);
        if (pane.number != 0) {
            ASSERT_TRUE(ClickPaneToDrawLast(pane.number));
        } else {
            ASSERT_TRUE(ClickPaneToDrawLast(1));
            Command(ID_SINGLE_VIEW);
            ASSERT_EQ(m_doc->GetCamera(5)->GetViewType(), CCamera::kTop);
            ASSERT_TRUE(PumpUntil([&] { return m_view->GetCanvas()->IsShownOnScreen(); }));
            ASSERT_TRUE(DrawsLast(*m_view->GetCanvas(), 5));
        }
        if (options.generatorFirst) Command(ID_TOOLS_IMPOSTER_GENERATOR);
        ExpectSamePictures(expected, ExportPictures(object, options.ticked));
    }
}

INSTANTIATE_TEST_SUITE_P(Options, ImposterWhicheverPaneDrewLastTest,
                         ::testing::Range(0, static_cast<int>(sizeof kExportOptions / sizeof kExportOptions[0])));

// A project whose split view's camera 4 and single view's camera 5 are both
// orthographic (the world file allows it): it has no 3D view to take its
// cube map from. File > Export with "EnvCubeMaps" alone after the Front,
// the Top and the Left pane drew last writes the same files.
TEST_F(GraphicFlagsFixture, AWorldWithoutA3DViewTakesItsCubeMapFromOneCamera) {
    const std::string folder = m_files.Path() + "/Project";
    ASSERT_TRUE(std::filesystem::create_directories(folder + "/Blocks"));
    {
        CWorld source;
        CWJObject* ground = AddFlatGridObject(source, 4, 0.0f, 0.0f, 0.0f);
        ASSERT_NE(ground, nullptr);
        ground->SetName("ground");
        ground->m_blockNumber = 0;
        const struct {
            int slot;
            int kind;
            float x, y, z;
        } cameras[] = {{3, CCamera::kLeft, -40.0f, 6.0f, 2.0f}, {4, CCamera::kFront, 2.0f, 8.0f, -60.0f}};
        for (const auto& c : cameras) {
            CCamera camera;
            source.GetCamera(c.slot, &camera);
            camera.SetViewType(c.kind);
            camera.position.Set(c.x, c.y, c.z);
            source.SetCamera(c.slot, &camera);
        }
        source.RaiseIDCountersToIDsInUse();
        CWorldProject project;
        ASSERT_EQ(source.SaveTo((folder + "/Blocks/a.wjo").c_str(), 0), 1);
        ASSERT_EQ(source.SaveWorldEnvironment((folder + "/track.we").c_str()), 1);
        ASSERT_TRUE(project.SetProjectName("track"));
        ASSERT_EQ(project.AddWJO("Blocks/a.wjo", 0), 1);
        project.SetWJOLoadFlag(0, 1);
        ASSERT_TRUE(project.SaveTo((folder + "/track.wld").c_str()));
    }
    Open(folder + "/track.wld");
    if (HasFatalFailure()) return;
    ASSERT_EQ(m_doc->GetCamera(4)->GetViewType(), CCamera::kLeft);
    ASSERT_EQ(m_doc->GetCamera(5)->GetViewType(), CCamera::kFront);
    Command(ID_SPLIT_VIEW);
    ASSERT_TRUE(NextFrame());
    ASSERT_EQ(NewErrors(), "");

    std::string first;
    for (const auto& [what, pane] : {std::pair{"the Front pane drew last", 2}, std::pair{"the Top pane drew last", 1},
                                     std::pair{"the Left pane drew last", 3}}) {
        SCOPED_TRACE(what);
        ASSERT_TRUE(ClickPaneToDrawLast(pane));
        const std::string to = m_files.Path() + "/Export" + std::to_string(pane);
        ASSERT_TRUE(std::filesystem::create_directory(to));
        Export(to + "/Export.trk", {kCubeMaps});
        EXPECT_EQ(NewErrors(), "") << "File > Export";
        if (first.empty()) {
            first = to;
            continue;
        }
        for (const char* name : kExportFiles) {
            const std::string a = TempDir::Read(first + "/" + name);
            const std::string b = TempDir::Read(to + "/" + name);
            EXPECT_FALSE(a.empty()) << name;
            std::size_t differing = a.size() > b.size() ? a.size() - b.size() : b.size() - a.size();
            for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
                if (a[i] != b[i]) ++differing;
            EXPECT_EQ(differing, 0u) << name << " differs in " << differing << " bytes";
        }
    }
}

}  // namespace
