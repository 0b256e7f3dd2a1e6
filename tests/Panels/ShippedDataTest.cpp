// The data the editor ships, as the build lays it beside the editor (data/
// and the default pack), used out of the box by the panels that use it: every
// shipped texture material paints with a Texture Brush stroke; every quick-
// tool texture set textures every polygon of a plateau the Plateau panel
// builds with it; every road texture set is listed by the Road panel and
// gives every road polygon a texture of the default pack.
#include "WJEdit2/Panels/CDlgAdditionalEditTextureBrush.h"
#include "WJEdit2/Panels/CDlgPlateau.h"
#include "WJEdit2/Panels/CDlgRoad.h"
#include "WJEngine2/Curves/CRoad.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Textures/CRoadTextureSet.h"
#include "WJEngine2/Textures/CTexture.h"
#include "WJEngine2/Textures/CTextureMaterial.h"
#include "WJEngine2/World/CWorldProject.h"
#include "tests/support/BuildPaths.h"
#include "tests/Dialogs/ControlEvents.h"
#include "tests/Panels/ToolPanelFixture.h"
#include "tests/support/ui/ModalDriver.h"
#include "platform/win32/MessageBox.h"

#include <wx/listbox.h>

#include <unistd.h>

#include <algorithm>
#include <iterator>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The panel test with the built data folders linked into its start folder
// before the document is made, so that the document's engine loads the
// default pack, the materials and the texture sets as the editor does.
template <class Panel, int Tool>
class ShippedDataTest : public ToolPanelTest<Panel, Tool> {
protected:
    void SetUp() override {
        for (const char* folder : {"Textures", "Materials", "QuickTools", "RoadTools"}) {
            const std::string target = std::string(WJ_BIN_DIR) + "/" + folder;
            ASSERT_EQ(symlink(target.c_str(), this->m_start.File(folder).c_str()), 0) << folder;
        }
        ToolPanelTest<Panel, Tool>::SetUp();
    }
    // The names of the shipped files of a data folder with the extension.
    static std::vector<std::string> Shipped(const char* folder, const char* extension) {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(std::string(WJ_BIN_DIR) + "/" + folder))
            if (entry.path().extension() == extension) names.push_back(entry.path().filename().string());
        return names;
    }
    // The line chosen in a list box, as the user's click sends it.
    void ChooseLine(int listId, int line) {
        auto* list = this->template Control<wxListBox>(listId);
        ASSERT_NE(list, nullptr);
        ASSERT_LT(line, static_cast<int>(list->GetCount()));
        SelectRows(list, {line});
    }
    std::vector<std::string> Lines(int listId) {
        std::vector<std::string> lines;
        auto* list = this->template Control<wxListBox>(listId);
        for (unsigned i = 0; list != nullptr && i < list->GetCount(); ++i)
            lines.push_back(list->GetString(i).utf8_string());
        return lines;
    }
    // Whether the default pack (or another main pack) holds the texture.
    bool InPack(const char* name) const { return name != nullptr && this->m_engine->world->GetTextureByName(name); }
};

// ---- Texture Brush ----

using ShippedTextureBrushTest = ShippedDataTest<CDlgAdditionalEditTextureBrush, 40>;

TEST_F(ShippedTextureBrushTest, AStrokeWithEveryShippedMaterialPaintsTheGround) {
    CWorld& world = *m_engine->world;
    CTextureMaterial* materials = world.GetTextureMaterialList();
    ASSERT_NE(materials, nullptr);
    ASSERT_EQ(materials->GetTextureMaterialNum(), static_cast<int>(Shipped("Materials", ".mat").size()));
    // Ground as New Big World makes it: its paint layer named, with no paint
    // texture yet, in a block of the project.
    CWorldProject* project = world.project != nullptr ? world.project : world.CreateNewWorldProject();
    ASSERT_EQ(project->AddWJO("b3.wjo", 3), 1);
    CWJObject* ground = AddGridObject(world, {GroundQuad(0, 0, 10), GroundQuad(10, 0, 10), GroundQuad(0, 10, 10),
                                              GroundQuad(10, 10, 10)});
    ASSERT_NE(ground, nullptr);
    ground->m_blockNumber = 3;
    AddPaintLayer(ground, 1, nullptr, "obj_paint3");
    Shown(WithGeometry(world, ground));
    CPolygon* first = MainGrid(ground)->GetPolygon(0);

    m_container->ShowPanel(40, 1);
    for (int line = 0; line < materials->GetTextureMaterialNum(); ++line) {
        const CTextureMaterial* material = materials->GetTextureMaterial(line);
        SCOPED_TRACE(material->GetName() != nullptr ? material->GetName() : "(no name)");
        ChooseLine(CDlgAdditionalEditTextureBrush::kMaterialList, line);
        EXPECT_NE(m_panel->GetPreviewImage(), nullptr) << "the preview shows the material's texture";
        Press(CDlgAdditionalEditTextureBrush::kStart);
        Drag(Pixel(5.0f, 5.0f), Pixel(8.0f, 6.0f));
        const CTexture* paint = first->GetTexture(1);
        ASSERT_NE(paint, nullptr) << "the stroke made the polygon's paint texture";
        ASSERT_NE(paint->m_pixels, nullptr);
        const std::size_t bytes = static_cast<std::size_t>(paint->m_width) * paint->m_height * paint->m_bitsPerPixel / 8;
        EXPECT_TRUE(std::any_of(paint->m_pixels, paint->m_pixels + bytes, [](std::uint8_t b) { return b != 0; }))
            << "the stroke painted the layer";
        Press(CToolPanel::kCancel);
        EXPECT_EQ(first->GetTexture(1), nullptr) << "cancel takes the made texture back";
    }
}

// ---- Plateau ----

// The Plateau panel, made by the test in the panel area (tool 16's place) as
// its own test does, over flat ground.
class ShippedPlateauTest : public ShippedDataTest<CDlgPlateau, 0> {
protected:
    void SetUp() override {
        ShippedDataTest::SetUp();
        if (HasFatalFailure()) return;
        m_terrain = Shown(AddFlatGridObject(*m_engine->world, 8, 0.0f, 0.0f, 0.0f));
        ASSERT_NE(m_terrain, nullptr);
        m_plateau = MakeInPlaceOf(16);
    }
    CWJObject* m_terrain = nullptr;
    CDlgPlateau* m_plateau = nullptr;
};

TEST_F(ShippedPlateauTest, EveryShippedSetTexturesEveryPolygonOfAPlateauWithThePacksTextures) {
    const std::vector<std::string> sets = Lines(1113);
    ASSERT_EQ(sets.size(), Shipped("QuickTools", ".mtr").size()) << "every shipped set is one of the plateau's";
    for (int line = 0; line < static_cast<int>(sets.size()); ++line) {
        SCOPED_TRACE(sets[static_cast<std::size_t>(line)]);
        ChooseLine(1113, line);
        Press(CDlgPlateau::kStart);
        const wxPoint at = Pixel(3.5f, 3.5f);
        m_plateau->OnViewLButtonDown(win32::MK_LBUTTON, at.x, at.y);
        int polygons = 0;
        std::vector<std::string> bare;
        for (int o = 0; o < m_engine->world->GetWJObjectNum(); ++o) {
            CWJObject* object = m_engine->world->GetWJObject(o);
            if (object == m_terrain) continue;
            for (int p = 0; p < object->GetPatchNum(); ++p) {
                const CPolygonsGrid* grid = object->GetPatch(p)->GetPolygonsGrid();
                for (int i = 0; grid != nullptr && i < grid->GetPolygonNum(); ++i) {
                    ++polygons;
                    const char* name = grid->GetPolygon(i)->GetTextureName(0);
                    if (!InPack(name))
                        bare.push_back("patch " + std::to_string(p) + " polygon " + std::to_string(i) + ": " +
                                       (name != nullptr ? name : "(none)"));
                }
            }
        }
        EXPECT_GT(polygons, 0) << "a plateau was built";
        EXPECT_EQ(bare, std::vector<std::string>{}) << "polygons without a texture of the default pack";
        Press(CToolPanel::kCancel);
    }
}

// ---- Road ----

using ShippedRoadTest = ShippedDataTest<CDlgRoad, 17>;

TEST_F(ShippedRoadTest, EverySetIsListedAndTexturesEveryRoadPolygonWithThePacksTextures) {
    m_container->ShowPanel(17, 1);
    CRoadTextureSet* sets = m_engine->world->GetRoadTextureSetList();
    ASSERT_NE(sets, nullptr);
    const int count = sets->GetRoadTextureSetNum();
    ASSERT_EQ(count, static_cast<int>(Shipped("RoadTools", ".rd").size()));
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) names.push_back(sets->GetRoadTextureSet(i)->GetName());
    EXPECT_EQ(Lines(1269), names);
    // The panel's polygons across with and without roadside bands: its
    // defaults (2 polygons, 2 roadside polygons) and a wider road.
    const struct {
        int middle;
        int edge;
        float edgeFraction;
    } layouts[] = {{2, 0, 0.0f}, {2, 2, 0.1f}, {4, 0, 0.0f}, {5, 1, 0.25f}};
    for (int i = 0; i < count; ++i) {
        const CRoadTextureSet* set = sets->GetRoadTextureSet(i);
        for (const auto& layout : layouts) {
            const int across = layout.middle + 2 * layout.edge;
            for (int row = 0; row < 4; ++row) {
                for (int column = 0; column < across; ++column) {
                    char name[260] = {};
                    float u[4] = {};
                    float v[4] = {};
                    set->GetRoadPolygonTexture(row, column, across, layout.middle, layout.edge, layout.edgeFraction,
                                               name, sizeof name, u, v);
                    EXPECT_TRUE(InPack(name)) << set->GetName() << " row " << row << " column " << column << " of "
                                              << across << ": \"" << name << "\"";
                }
            }
        }
    }
}

// The road each shipped set's comment describes, built through the panel
// with its defaults for the polygons across (2, no roadside bands): the
// texture each road polygon shows, read from the texels its coordinates
// cover, is the comment's ground at the road's edges and in its middle.
TEST_F(ShippedRoadTest, EverySetGivesTheRoadItsCommentDescribesAtThePanelsDefaults) {
    enum Ground { kGrass, kDirt, kSand, kAsphalt };
    static const char* const kGroundNames[] = {"grass", "dirt", "sand", "asphalt"};
    // The named grounds' colours in the default pack (red, green, blue).
    static const float kGroundColours[][3] = {{70, 120, 45}, {115, 85, 55}, {200, 180, 130}, {70, 70, 72}};
    const struct {
        const char* set;
        Ground edge;
        Ground middle;
    } roads[] = {
        {"Dirt track", kGrass, kDirt},        // "dirt in the middle, grass at the edges"
        {"Asphalt road", kSand, kAsphalt},    // "an asphalt road with sandy roadsides"
    };
    m_container->ShowPanel(17, 1);
    const std::vector<std::string> sets = Lines(1269);
    ASSERT_EQ(sets.size(), std::size(roads)) << "every shipped set has its row here";

    CWorld& world = *m_engine->world;
    Shown(AddFlatGridObject(world, 20, 0.0f, 0.0f, 0.0f));
    world.RaiseIDCountersToIDsInUse();
    AddWorldLine(world, {WorldPoint(3.5f, 0.0f, 10.5f), WorldPoint(16.5f, 0.0f, 10.5f)});
    // The ground nearest in hue to the texels of a column band of the texture
    // over the rows [v0, v1].
    const auto groundAt = [&](const CTexture* texture, float u, float v0, float v1) {
        const int w = static_cast<int>(texture->m_width);
        const int h = static_cast<int>(texture->m_height);
        const int x = std::clamp(static_cast<int>(u * static_cast<float>(w)), 1, w - 2);
        const int y0 = std::clamp(static_cast<int>(std::min(v0, v1) * static_cast<float>(h)), 0, h - 1);
        const int y1 = std::clamp(static_cast<int>(std::max(v0, v1) * static_cast<float>(h)), y0 + 1, h);
        double sum[3] = {};
        for (int y = y0; y < y1; ++y)
            for (int dx = -1; dx <= 1; ++dx) {
                std::uint8_t c[4] = {};
                EXPECT_TRUE(texture->GetTexelRGBA(static_cast<std::uint32_t>(x + dx), static_cast<std::uint32_t>(y),
                                                  &c[0], &c[1], &c[2], &c[3]));
                for (int k = 0; k < 3; ++k) sum[k] += c[k];  // red, green, blue
            }
        int best = 0;
        double bestDistance = 1e30;
        for (int g = 0; g < 4; ++g) {
            const float* ref = kGroundColours[g];
            double distance = 0.0;
            for (int k = 0; k < 3; ++k) {
                const double a = sum[k] / (sum[0] + sum[1] + sum[2]);
                const double b = ref[k] / (ref[0] + ref[1] + ref[2]);
                distance += (a - b) * (a - b);
            }
            if (distance < bestDistance) bestDistance = distance, best = g;
        }
        return kGroundNames[best];
    };

    for (int line = 0; line < static_cast<int>(sets.size()); ++line) {
        const std::string& listed = sets[static_cast<std::size_t>(line)];
        SCOPED_TRACE(listed);
        const auto* road = std::find_if(std::begin(roads), std::end(roads),
                                        [&](const auto& row) { return wxString(row.set).IsSameAs(listed, false); });
        ASSERT_NE(road, std::end(roads)) << "a shipped set without its row here";
        Press(CDlgRoad::kSelectLine);
        const wxPoint on = Pixel(10.0f, 10.5f);
        ViewPress(win32::MK_LBUTTON, on.x, on.y);
        ViewRelease(0, on.x, on.y);
        ASSERT_NE(m_panel->GetLine(), nullptr);
        Press(CDlgRoad::kCreateRoad);
        ChooseLine(1269, line);
        // Only the size, for this small ground.
        Type(1210, "2.5");
        Type(1039, "1");
        Type(1008, "2");
        Press(CDlgRoad::kFirstStage);
        Press(CDlgRoad::kSecondStage);
        const CRoad* built = world.GetRoadList();
        ASSERT_NE(built, nullptr);
        ASSERT_EQ(built->m_polygonsAcross, 2) << "the panel's default";
        ASSERT_GT(built->m_polygonCount, 0);
        for (int i = 0; i < built->m_polygonCount; ++i) {
            const CPolygon* polygon = built->GetRoadPolygon(i);
            const CTexture* texture = polygon->GetTexture(0);
            ASSERT_NE(texture, nullptr) << "polygon " << i;
            // Corners 0 and 1 lie on the polygon's side towards the road's
            // first edge, 3 and 2 on the other; column 0 has the first edge.
            const bool first = built->GetRoadPolygonInfo(i)->m_cornerColumn[0] == 0;
            CTextureVertex uv[4];
            for (std::uint8_t k = 0; k < 4; ++k) uv[k] = *polygon->GetTextureVertex(0, k);
            const float outer = first ? uv[0].u : uv[3].u;
            const float inner = first ? uv[3].u : uv[0].u;
            EXPECT_STREQ(groundAt(texture, outer + 0.03f * (inner - outer), uv[0].v, uv[1].v),
                         kGroundNames[road->edge])
                << "polygon " << i << " at the road's edge (" << texture->GetName() << ")";
            EXPECT_STREQ(groundAt(texture, outer + 0.9f * (inner - outer), uv[0].v, uv[1].v),
                         kGroundNames[road->middle])
                << "polygon " << i << " towards the road's middle (" << texture->GetName() << ")";
        }
        MessageBoxScript boxes;
        boxes.Answer(win32::IDOK);
        Press(CDlgRoad::kDeleteRoad);  // "Delete the road?": the ground back for the next set
        ASSERT_EQ(world.GetRoadList(), nullptr);
    }
}

}  // namespace
