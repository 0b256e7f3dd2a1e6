// World > New Big World and File > Export with the default options, on the
// built driver, in every layout the user reaches through the View menu and
// the views: the single view showing 3D, Top, Front or Left, the split views,
// after switches between them, and a world reopened in the layout it was
// saved in. The cube maps, render targets and texture packs made between
// frames are made whatever views are shown: every file of the export is
// written, no box tells of an error and the log gets no error line, and the
// world's cube map in the header file is drawn on every pixel of every face
// though each face is larger than the views.
#include "WJEdit2/Dialogs/CDlgTextureManager.h"
#include "WJEdit2/Dialogs/CDlgTexturing.h"
#include "WJEdit2/Shell/CWJEditView.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Engine/CShader.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Textures/CTexture.h"
#include "WJEngine2/Textures/CTexturePack.h"
#include "WJEngine2/World/CWorld.h"
#include "platform/d3d9/D3DXTextureMath.h"
#include "platform/d3d9/DdsFile.h"
#include "tests/support/TempDir.h"
#include "tests/Shell/ExportingWorldFixture.h"

#include <wx/checkbox.h>
#include <wx/uiaction.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace {

std::uint32_t U32At(const std::string& bytes, std::size_t offset) {
    std::uint32_t value = 0;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

// The world's cube map, the last DDS texture pack of a track header file
// (its first entry, "cubmapenv.tga"), decoded; false with a failure when the
// file does not hold it.
::testing::AssertionResult ReadHeaderCubeMap(const std::string& header, dds::Image& image) {
    const std::string magic("TexturePackDDS2", 16);
    const std::size_t pack = header.rfind(magic);
    if (pack == std::string::npos || pack + 28 > header.size())
        return ::testing::AssertionFailure() << "no texture pack in the header file";
    if (U32At(header, pack + 24) < 1) return ::testing::AssertionFailure() << "an empty texture pack";
    std::size_t at = pack + 28;
    const std::size_t nameLength = static_cast<std::uint8_t>(header[at]) | static_cast<std::uint8_t>(header[at + 1]) << 8;
    if (at + 2 + nameLength + 20 > header.size()) return ::testing::AssertionFailure() << "a cut pack entry";
    const std::string name = header.substr(at + 2, nameLength - 1);
    at += 2 + nameLength;
    // kind, group, frames, format, depth, amplitude, width, height, then offset and length.
    const std::size_t offset = pack + U32At(header, at + 12);
    const std::size_t length = U32At(header, at + 16);
    if (name != "cubmapenv.tga") return ::testing::AssertionFailure() << "the pack's first entry is " << name;
    if (offset > header.size() || length > header.size() - offset)
        return ::testing::AssertionFailure() << "the entry's bytes lie outside the file";
    std::string error;
    if (!dds::Decode(reinterpret_cast<const std::uint8_t*>(header.data()) + offset, length, image, error))
        return ::testing::AssertionFailure() << "the cube map does not decode: " << error;
    return ::testing::AssertionSuccess();
}

// What the user does to reach a layout from the single 3D view a new
// document shows: a View menu command, a click into a split pane (1 Top,
// 2 Front, 3 Left, 4 perspective), or the world saved, closed and opened
// again; or Tools > CubeMap Generator.
enum class Step { Split, Single, PaneTop, PaneFront, PaneLeft, PanePerspective, Reopen, CubeMapGenerator };

struct Layout {
    const char* name;
    std::vector<Step> steps;
    // The view type the window shows at the end (0: the split views).
    int shown;
};

const Layout kLayouts[] = {
    {"single 3D", {}, CCamera::kPerspective},
    {"split", {Step::Split}, 0},
    {"single Top", {Step::Split, Step::PaneTop, Step::Single}, CCamera::kTop},
    {"single Front", {Step::Split, Step::PaneFront, Step::Single}, CCamera::kFront},
    {"single Left", {Step::Split, Step::PaneLeft, Step::Single}, CCamera::kLeft},
    {"single Top after single 3D after single Top",
     {Step::Split, Step::PaneTop, Step::Single, Step::Split, Step::PanePerspective, Step::Single, Step::Split,
      Step::PaneTop, Step::Single},
     CCamera::kTop},
    {"split after single Top", {Step::Split, Step::PaneTop, Step::Single, Step::Split}, 0},
    {"reopened in single Top", {Step::Split, Step::PaneTop, Step::Single, Step::Reopen}, CCamera::kTop},
};

class ExportFromEveryLayoutTest : public ExportingWorldTest, public ::testing::WithParamInterface<int> {
protected:
    void Take(Step step) {
        switch (step) {
            case Step::Split: Command(ID_SPLIT_VIEW); break;
            case Step::Single: Command(ID_SINGLE_VIEW); break;
            case Step::PaneTop: ASSERT_TRUE(ClickPane(1)); break;
            case Step::PaneFront: ASSERT_TRUE(ClickPane(2)); break;
            case Step::PaneLeft: ASSERT_TRUE(ClickPane(3)); break;
            case Step::PanePerspective: ASSERT_TRUE(ClickPane(4)); break;
            case Step::Reopen: Reopen("First"); break;
            case Step::CubeMapGenerator: Command(ID_TOOLS_CUBEMAP_GENERATOR); break;
        }
    }
    // File > Export to the path, the options dialog's defaults taken; with
    // `cubeMaps` false its "calculate cube maps" box is cleared, and the
    // export writes the cube maps the world holds.
    void Export(const std::string& path, bool cubeMaps = true) {
        ExportTo(
            path,
            [cubeMaps](wxDialog& shown) {
                if (cubeMaps) return;
                auto* box = static_cast<wxCheckBox*>(shown.FindWindow(CDlgExportSceneOptions::IDC_CALC_ENV_CUBE_MAPS));
                ASSERT_NE(box, nullptr);
                box->SetValue(false);
            },
            false);
    }
};

TEST_P(ExportFromEveryLayoutTest, NewBigWorldAndExportMakeEverythingInTheLayout) {
    const Layout& layout = kLayouts[GetParam()];
    SCOPED_TRACE(layout.name);
    NewBigWorld("First");
    ASSERT_TRUE(NextFrame());
    ASSERT_EQ(NewErrors(), "");

    for (Step step : layout.steps) {
        Take(step);
        if (HasFatalFailure()) return;
    }
    ASSERT_NE(m_doc, nullptr);
    const bool split = m_doc->m_pSplitViews[0] != nullptr && m_doc->m_pSplitViews[0]->GetCanvas()->IsShownOnScreen();
    ASSERT_EQ(split, layout.shown == 0);
    if (!split) {
        ASSERT_EQ(m_doc->GetCamera(5)->GetViewType(), layout.shown);
        ASSERT_TRUE(PumpUntil([&] { return m_view->GetCanvas()->HasFrame(); }));
    }
    ASSERT_TRUE(NextFrame());
    EXPECT_EQ(NewErrors(), "") << "the layout's frames";

    // A new world made in the layout: its sea's cube map among the rest.
    NewBigWorld("Second");
    ASSERT_TRUE(NextFrame());
    EXPECT_EQ(NewErrors(), "") << "World > New Big World";

    const std::string folder = m_location.Path() + "/Export";
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    Export(folder + "/Export.trk");
    for (const char* name : kExportFiles) {
        SCOPED_TRACE(name);
        const std::string path = folder + "/" + name;
        ASSERT_TRUE(std::filesystem::is_regular_file(path)) << "not written";
        EXPECT_GT(std::filesystem::file_size(path), 0u);
    }
    // A box telling of an error would have failed the test where it showed.
    EXPECT_EQ(NewErrors(), "") << "File > Export";

    // Every face, larger than the view it was drawn from, is drawn whole:
    // the face loop clears it opaque, so no texel is left transparent black.
    dds::Image cube;
    ASSERT_TRUE(ReadHeaderCubeMap(TempDir::Read(folder + "/Export.hdr"), cube));
    ASSERT_TRUE(cube.cube);
    ASSERT_EQ(cube.width, 512u);
    ASSERT_EQ(cube.height, 512u);
    for (std::uint32_t face = 0; face < 6; ++face) {
        const std::vector<std::uint8_t>& surface = cube.surfaces[face * cube.levels];
        texmath::Pixels rgba;
        ASSERT_TRUE(texmath::Decode(cube.format, cube.width, cube.height, surface.data(), surface.size(), rgba));
        long undrawn = 0;
        long firstRow = -1;
        for (std::size_t i = 0; i < rgba.size(); i += 4) {
            if (rgba[i] == 0.0f && rgba[i + 1] == 0.0f && rgba[i + 2] == 0.0f && rgba[i + 3] == 0.0f) {
                if (undrawn++ == 0) firstRow = static_cast<long>(i / 4 / cube.width);
            }
        }
        EXPECT_EQ(undrawn, 0) << "face " << face << " has undrawn texels from row " << firstRow;
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, ExportFromEveryLayoutTest,
                         ::testing::Range(0, static_cast<int>(sizeof kLayouts / sizeof kLayouts[0])));

// The world's textures and the sea's cube map are made anew on the device of
// every layout the user switches to, partly from what earlier devices made
// of them; a generator makes for its pictures what the world lacks on the
// device it draws with (a world opened straight into a single orthographic
// view has none of it) and lets it go after. An export after the steps
// writes the bytes an export before them wrote.
struct SwitchSteps {
    const char* name;
    std::vector<Step> steps;
    // The export after the steps computes the cube maps; without, it writes
    // those the steps made.
    bool cubeMapsInExport;
};

const SwitchSteps kSwitchSteps[] = {
    {"switches back and forth",
     {Step::Split, Step::PaneTop, Step::Single, Step::Split, Step::PanePerspective, Step::Single},
     true},
    {"reopened into single Top", {Step::Split, Step::PaneTop, Step::Single, Step::Reopen}, true},
    {"reopened into single Top, Tools > CubeMap Generator",
     {Step::Split, Step::PaneTop, Step::Single, Step::Reopen, Step::CubeMapGenerator},
     false},
    {"reopened into single Top, then single 3D",
     {Step::Split, Step::PaneTop, Step::Single, Step::Reopen, Step::Split, Step::PanePerspective, Step::Single},
     true},
};

class ExportAfterLayoutSwitchesTest : public ExportFromEveryLayoutTest {};

TEST_P(ExportAfterLayoutSwitchesTest, WritesTheSameBytesAsBeforeThem) {
    const SwitchSteps& steps = kSwitchSteps[GetParam()];
    SCOPED_TRACE(steps.name);
    NewBigWorld("First");
    ASSERT_TRUE(NextFrame());
    const std::string before = m_location.Path() + "/Before";
    const std::string after = m_location.Path() + "/After";
    ASSERT_TRUE(std::filesystem::create_directory(before));
    ASSERT_TRUE(std::filesystem::create_directory(after));
    Export(before + "/Export.trk");
    for (Step step : steps.steps) {
        Take(step);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(NextFrame());
    }
    Export(after + "/Export.trk", steps.cubeMapsInExport);
    for (const char* name : kExportFiles) {
        SCOPED_TRACE(name);
        const std::string bytes = TempDir::Read(before + "/" + name);
        ASSERT_FALSE(bytes.empty());
        EXPECT_TRUE(bytes == TempDir::Read(after + "/" + name)) << "the bytes differ";
    }
    EXPECT_EQ(NewErrors(), "");
}

INSTANTIATE_TEST_SUITE_P(Steps, ExportAfterLayoutSwitchesTest,
                         ::testing::Range(0, static_cast<int>(sizeof kSwitchSteps / sizeof kSwitchSteps[0])));

// The objects' meshes are built once and only uploaded to the device of each
// layout: a change made to them before a switch shows in the views of the
// layout switched to, one made after it shows at once, and the export
// writes each: after the switches the same bytes as before them.
class EditAcrossLayoutSwitchesTest : public ExportFromEveryLayoutTest {
protected:
    // The share of a view's last frame in a colour: the ground's grass
    // (green above red and blue) or sand (red above green above blue).
    static double Share(const ui::RenderCanvas& canvas, bool grass) {
        const wxImage frame = canvas.LastFrame().ConvertToImage();
        const unsigned char* rgb = frame.GetData();
        const long pixels = static_cast<long>(frame.GetWidth()) * frame.GetHeight();
        long in = 0;
        for (long i = 0; i < pixels; ++i) {
            const int r = rgb[3 * i], g = rgb[3 * i + 1], b = rgb[3 * i + 2];
            if (grass ? g > r + 16 && g > b + 16 : r > g + 8 && g > b + 16) ++in;
        }
        return pixels > 0 ? static_cast<double>(in) / static_cast<double>(pixels) : 0.0;
    }
    // The texture of the default pack chosen in the Texture manager, then
    // World > Landscape Texturing with the dialog's defaults.
    void TextureTheLandscape(const char* name) {
        CWorld* world = m_doc->m_pEngine->world;
        CTexture* texture = world->GetTexturePackList()->FindTextureInAllPacks(name);
        ASSERT_NE(texture, nullptr) << name;
        CDlgTextureManager* manager = m_frame->m_pTextureManager;
        manager->SetDocument(m_doc);
        manager->RefreshPackList();
        manager->SelectTexture(texture);
        ASSERT_EQ(manager->GetSelTexxture(), texture);
        m_modal.RunInNextModal([](wxDialog& shown) { Press(shown, CDlgTexturing::IDC_OK); });
        Command(ID_WORLD_LANDSCAPE_TEXTURING);
        ASSERT_EQ(m_modal.Pending(), 0u);
    }
    // The share of the perspective view shown (the single view, or the
    // split's fourth pane) in the colour, at the next frame.
    double ShownShare(bool grass) {
        EXPECT_TRUE(NextFrame());
        const bool split = m_doc->m_pSplitViews[3] != nullptr && m_doc->m_pSplitViews[3]->GetCanvas()->IsShownOnScreen();
        return Share(split ? *m_doc->m_pSplitViews[3]->GetCanvas() : *m_view->GetCanvas(), grass);
    }
    // The world's shaders with a device object and its main, paint and
    // shadow-map textures with a device copy.
    struct OnDevice {
        int shaders = 0;
        int textures = 0;
        bool operator==(const OnDevice&) const = default;
    };
    friend std::ostream& operator<<(std::ostream& out, const OnDevice& on) {
        return out << on.shaders << " shaders, " << on.textures << " textures";
    }
    OnDevice WorldOnDevice() const {
        const CWorld& world = *m_doc->m_pEngine->world;
        OnDevice on;
        for (int i = 0; i < world.GetVertexShaderNum(); ++i) on.shaders += world.GetVertexShader(i)->m_driverShader != nullptr;
        for (int i = 0; i < world.GetPixelShaderNum(); ++i) on.shaders += world.GetPixelShader(i)->m_driverShader != nullptr;
        for (const CTexturePack* list :
             {world.GetTexturePackList(), world.GetTexturePackPaintList(), world.GetTexturePackShadowMapList()}) {
            for (int i = 0; list != nullptr && i < list->GetTexturePackNum(); ++i) {
                const CTexturePack* pack = list->GetTexturePack(i);
                for (int t = 0; pack != nullptr && t < pack->GetTextureNum(); ++t)
                    on.textures += pack->GetTexture(t) != nullptr && pack->GetTexture(t)->m_driverResource != nullptr;
            }
        }
        return on;
    }
    // The exported files' bytes, one after the other.
    std::string ExportedBytes(const std::string& folder) {
        EXPECT_TRUE(std::filesystem::create_directory(folder));
        Export(folder + "/Export.trk");
        std::string bytes;
        for (const char* name : kExportFiles) bytes += TempDir::Read(folder + "/" + name);
        return bytes;
    }
};

TEST_P(EditAcrossLayoutSwitchesTest, AChangeBeforeASwitchAndOneAfterItBothShowAndAreExported) {
    NewBigWorld("First");
    ASSERT_TRUE(NextFrame());
    // The landscape takes a large part of the perspective view; the rest of
    // the world (its sea, its shore) keeps its colours whatever the
    // landscape's texture.
    constexpr double kLargePart = 0.2;
    const double grass = ShownShare(true);
    ASSERT_GT(grass, kLargePart) << "the new world's grass";
    const std::string grassExport = ExportedBytes(m_location.Path() + "/Grass");

    // Before the switches: sand on the landscape, shown in the single view
    // and exported.
    TextureTheLandscape("sand.tga");
    if (HasFatalFailure()) return;
    const double sand = ShownShare(false);
    EXPECT_GT(sand, kLargePart);
    EXPECT_LT(ShownShare(true), grass - kLargePart);
    const std::string sandExport = ExportedBytes(m_location.Path() + "/Sand");
    EXPECT_NE(sandExport, grassExport);

    // Every device after it shows the sand: the split's perspective pane, and
    // the single view again.
    for (Step step : {Step::Split, Step::Single}) {
        Take(step);
        if (HasFatalFailure()) return;
        SCOPED_TRACE(step == Step::Split ? "split" : "single");
        EXPECT_GT(ShownShare(false), kLargePart);
        EXPECT_LT(ShownShare(true), grass - kLargePart);
    }
    EXPECT_TRUE(ExportedBytes(m_location.Path() + "/SandAfter") == sandExport) << "the switches changed the export";

    // After the switches: meadow on the landscape shows at once, and after
    // another switch; the export writes it in place of the sand.
    TextureTheLandscape("meadow.tga");
    if (HasFatalFailure()) return;
    EXPECT_GT(ShownShare(true), kLargePart);
    EXPECT_LT(ShownShare(false), sand - kLargePart);
    Take(Step::Split);
    if (HasFatalFailure()) return;
    EXPECT_GT(ShownShare(true), kLargePart);
    EXPECT_LT(ShownShare(false), sand - kLargePart);
    const std::string meadowExport = ExportedBytes(m_location.Path() + "/Meadow");
    EXPECT_NE(meadowExport, sandExport);
    EXPECT_NE(meadowExport, grassExport);
    EXPECT_EQ(NewErrors(), "");
}

// A switch draws each view it shows once, and that frame shows the world
// whole: the perspective view's ground is in it (its meshes were on the new
// device before the frame began), not in a second frame drawn after it.
TEST_P(EditAcrossLayoutSwitchesTest, EachViewASwitchShowsIsDrawnOnceWithTheWorldInIt) {
    NewBigWorld("First");
    ASSERT_TRUE(NextFrame());
    constexpr double kLargePart = 0.2;
    ASSERT_GT(ShownShare(true), kLargePart);
    std::map<DriverWindowKey, int> presented;
    m_onPresent = [&](DriverWindowKey key) { ++presented[key]; };
    for (Step step : {Step::Split, Step::Single, Step::Split, Step::Single}) {
        presented.clear();
        Take(step);
        if (HasFatalFailure()) return;
        const bool split = step == Step::Split;
        SCOPED_TRACE(split ? "split" : "single");
        int shown = 0;
        for (wxView* view : m_doc->GetViewsVector()) {
            auto* single = dynamic_cast<CWJEditSingleView*>(view);
            if (single == nullptr || single->GetCanvas() == nullptr || !single->GetCanvas()->IsShownOnScreen()) continue;
            ++shown;
            EXPECT_EQ(presented[single->Key()], 1) << "view " << single->m_nViewNumber;
        }
        EXPECT_EQ(shown, split ? 4 : 1);
        const ui::RenderCanvas& perspective =
            split ? *m_doc->m_pSplitViews[3]->GetCanvas() : *m_view->GetCanvas();
        EXPECT_GT(Share(perspective, true), kLargePart);
    }
}

// A world opened straight into the single Top view, exported there and its
// cube maps generated: the generators let go what they made for their
// pictures, and the views the user switches to after them draw the world
// textured.
TEST_P(EditAcrossLayoutSwitchesTest, GeneratorsInAReopenedTopViewLetGoWhatTheyMadeAndThe3DViewsDrawTheWorldTextured) {
    NewBigWorld("First");
    ASSERT_TRUE(NextFrame());
    constexpr double kLargePart = 0.2;
    ASSERT_GT(ShownShare(true), kLargePart);
    for (Step step : {Step::Split, Step::PaneTop, Step::Single, Step::Reopen}) {
        Take(step);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(NextFrame());
    }
    ASSERT_EQ(m_doc->GetCamera(5)->GetViewType(), CCamera::kTop);
    // What the world holds on the device before the generators run, and
    // after each run: they let go of what they made for their pictures.
    const OnDevice before = WorldOnDevice();
    EXPECT_EQ(before.shaders, 0) << "a Top view makes no shaders";
    ExportedBytes(m_location.Path() + "/Top");
    EXPECT_EQ(WorldOnDevice(), before) << "after File > Export";
    Command(ID_TOOLS_CUBEMAP_GENERATOR);
    EXPECT_EQ(WorldOnDevice(), before) << "after Tools > CubeMap Generator";
    for (Step step : {Step::Split, Step::PanePerspective, Step::Single}) {
        Take(step);
        if (HasFatalFailure()) return;
        SCOPED_TRACE(step == Step::Split ? "split" : step == Step::Single ? "single 3D" : "the 3D pane clicked");
        EXPECT_GT(ShownShare(true), kLargePart);
    }
    EXPECT_EQ(NewErrors(), "");
}

INSTANTIATE_TEST_SUITE_P(Once, EditAcrossLayoutSwitchesTest, ::testing::Values(0));

}  // namespace
