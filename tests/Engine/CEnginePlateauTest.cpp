/*
 * Builds plateaus on a small flat terrain through CEngine::CreatePlateau and checks the mesh,
 * heights, texture names, bookkeeping and clean-up after failure. A PlateauEngine prepares the
 * world, the marked terrain polygons and the matching contour, and Build then passes these to the
 * engine with mostly fixed arguments. Slope and Top reach the two patches of the result through
 * the world's plateau list, so they need a successful build first. The expected counts follow from
 * a contour of 13 points and 12 segments.
 */
#include <gtest/gtest.h>

#include <vector>

#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Curves/CPlateau.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/Textures/CQuickToolTexturePart.h"
#include "WJEngine2/Textures/CQuickToolTextureSet.h"
#include "WJEngine2/Textures/CTextureNameItem.h"
#include "WJEngine2/World/CWorld.h"
#include "platform/win32/Rand.h"
#include "tests/support/LogCapture.h"
#include "tests/support/WorldFixtures.h"

namespace {

// A flat 5 x 5 grid of unit quads; the 3 x 3 block from (1, 1) to (4, 4) is
// clip-flagged and its border (12 unit segments, counter-clockwise seen from
// above, closed) is the contour.
struct PlateauEngine {
    CEngine engine;
    CWJObject* terrain = nullptr;
    CLine* contour = nullptr;

    // The clip marks and the contour describe the same region, once as polygons and once as its
    // border, so a change to one needs the same change to the other. The terrain must exist before
    // FlagBlock can walk its polygons.
    PlateauEngine() {
        engine.world = new CWorld;
        terrain = AddFlatGridObject(*engine.world, 5, 0.0f, 0.0f, 0.0f);
        FlagBlock(terrain, 1.0f, 4.0f);
        contour = NewContour();
    }
    ~PlateauEngine() {
        // This body runs before the engine member is destroyed, so the pointer is cleared to keep
        // the engine's own destructor from meeting a deleted world.
        delete engine.world;
        engine.world = nullptr;
    }
    CLine* NewContour() {
        CLine* line = engine.world->CreateNewLine();
        std::vector<CSpaceVertex> ring;
        // Every loop stops short of the corner where the next one starts, so no corner is doubled.
        // In x and z they give (1, 1) to (3, 1), (4, 1) to (4, 3), (4, 4) to (2, 4) and (1, 4) to
        // (1, 2): 12 points, and the repeated first one makes 13.
        for (int i = 1; i < 4; ++i) ring.push_back(WorldPoint(static_cast<float>(i), 0, 1));
        for (int i = 1; i < 4; ++i) ring.push_back(WorldPoint(4, 0, static_cast<float>(i)));
        for (int i = 4; i > 1; --i) ring.push_back(WorldPoint(static_cast<float>(i), 0, 4));
        for (int i = 4; i > 1; --i) ring.push_back(WorldPoint(1, 0, static_cast<float>(i)));
        ring.push_back(ring.front());
        for (const CSpaceVertex& p : ring) line->AddNewPointFromPtr(&p);
        return line;
    }
    // Clip flags on the polygons of the object whose centres lie in the
    // square [low, high] of x and z, on their grid and patch.
    static void FlagBlock(CWJObject* object, float low, float high, int patchIndex = 0) {
        CPatch* patch = object->GetPatch(patchIndex);
        CPolygonsGrid* grid = patch->GetPolygonsGrid();
        for (int i = 0; i < grid->GetPolygonNum(); ++i) {
            CPolygon* polygon = grid->GetPolygon(i);
            CSpaceVertex c;
            polygon->GetCentrePosition(&c);
            // Centres are compared strictly, so the limits 1 and 4 select 1.5, 2.5 and 3.5 on both
            // axes, which is nine quads. Marks are only set here, so a second call adds to an
            // earlier selection.
            if (c.x > low && c.x < high && c.z > low && c.z < high) polygon->m_clipMark = 1;
        }
        grid->m_clipMark = patch->m_clipMark = 1;
    }
    bool Build(int along, int rows = 3, float noise = 0.0f, float slope = 0.0f, float height = 0.0f,
               float lifting = 0.0f, const char* set = "plain") {
        // The null second argument means the new plateau has to be fetched from the world's list.
        // The depth is 6, so with the default three rows a row is worth 2, and the 7 comes back as
        // m_plateauNum.
        return engine.CreatePlateau(contour, nullptr, 6.0f, rows, along, noise, slope, height, lifting, 0.1f, 3.5f, 7,
                                    set, false);
    }
    CPlateau* Plateau() const { return engine.world->GetPlateauList(); }
    // Patch 0 of the plateau's object holds the skirt and slope, patch 1 the top. Both accessors
    // dereference the list head unchecked, which is why the tests assert the build before using
    // them.
    CPolygonsGrid* Slope() const { return Plateau()->m_object->GetPatch(0)->GetPolygonsGrid(); }
    CPolygonsGrid* Top() const { return Plateau()->m_object->GetPatch(1)->GetPolygonsGrid(); }
    int HiddenCount() const {
        int n = 0;
        CPolygonsGrid* grid = MainGrid(terrain);
        for (int i = 0; i < grid->GetPolygonNum(); ++i) n += grid->GetPolygon(i)->m_closed;
        return n;
    }
};

int Triangles(const CPolygonsGrid* grid) {
    int n = 0;
    for (int i = 0; i < grid->GetPolygonNum(); ++i) n += grid->GetPolygon(i)->GetVertexNum() == 3 ? 1 : 0;
    return n;
}

TEST(CEnginePlateau, AlongGivesTheSkirtAndTheCountsOfTheSlope) {
    struct Case {
        int along, skirtTriangles;
    };
    constexpr int kPoints = 13;
    constexpr int kSegments = 12;
    constexpr int kRows = 3;
    for (const Case c : {Case{1, 0}, Case{2, 4}, Case{3, 5}, Case{4, 6}}) {
        PlateauEngine p;
        ASSERT_TRUE(p.Build(c.along, kRows)) << c.along;
        const int step = c.along > 1 ? 2 : 1;
        // Above 1, along adds one base vertex per segment. For along 2 the base is 13 + 12 = 25
        // and four rings of 24 follow, 121 in total; for along 1 it is 13 + 4 × 12 = 61. Three
        // rows need four rings because the skirt ends on the first of them.
        const int base = kPoints + kSegments * (step - 1);
        const int perRow = c.along * kSegments;
        EXPECT_EQ(p.Slope()->GetVertexNum(), base + perRow * (kRows + 1)) << c.along;
        // With along 1 the skirt is a strip of quads too, hence the extra row: 4 × 12 = 48 quads.
        // From 2 upwards it joins two base steps to along upper steps per segment, which takes 2 +
        // along triangles; along 2 gives 48 triangles beside 72 quads.
        const int quads = c.along == 1 ? (kRows + 1) * kSegments : kRows * c.along * kSegments;
        EXPECT_EQ(Triangles(p.Slope()), c.skirtTriangles * kSegments) << c.along;
        EXPECT_EQ(p.Slope()->GetPolygonNum() - Triangles(p.Slope()), quads) << c.along;
        for (int i = 0; i < base; ++i) EXPECT_EQ(p.Slope()->IsVertexMasked(i), 1);
        // The covered block is hidden and recorded once; the element is new.
        EXPECT_EQ(p.HiddenCount(), 9);
        EXPECT_EQ(p.Plateau()->m_polygonFill, 9);
        EXPECT_EQ(p.Plateau()->m_patchFill, 1);
        EXPECT_EQ(p.Plateau()->m_plateauNum, 7);
        EXPECT_EQ(p.Plateau()->m_counter, 0);
        EXPECT_EQ(p.Plateau()->m_sidePatchID, p.Plateau()->m_object->GetPatch(0)->m_patchID);
        EXPECT_EQ(p.Plateau()->m_patchID, p.Plateau()->m_object->GetPatch(1)->m_patchID);
        EXPECT_GT(p.Top()->GetPolygonNum(), 0);
    }
}

TEST(CEnginePlateau, BadParametersBuildNothing) {
    LogCapture log;
    // These values lie just outside the range 1 to 4 that the test above builds with.
    for (const int along : {0, 5}) {
        PlateauEngine p;
        const int objects = p.engine.world->GetWJObjectNum();
        EXPECT_FALSE(p.Build(along));
        EXPECT_EQ(p.engine.world->GetWJObjectNum(), objects);
        EXPECT_EQ(p.Plateau(), nullptr);
        EXPECT_EQ(p.HiddenCount(), 0);
    }
    PlateauEngine p;
    const int objects = p.engine.world->GetWJObjectNum();
    EXPECT_FALSE(p.Build(2, 0));
    EXPECT_EQ(p.engine.world->GetWJObjectNum(), objects);
    EXPECT_EQ(p.Plateau(), nullptr);
    // Three rejected builds have run since the capture began, and together they must log this text
    // once. The null contour is tried only after the count, so whatever it logs has no effect
    // here.
    EXPECT_EQ(log.Count("Error: CEngine :: CreatePlateau() = NULL "), 1);
    EXPECT_FALSE(p.engine.CreatePlateau(nullptr, nullptr, 6, 3, 2, 0, 0, 0, 0, 0, 0, 1, "", false));
}

TEST(CEnginePlateau, WithoutShapingRowsRiseEvenlyAndTheTopLiesAtTheDepth) {
    PlateauEngine p;
    const float lifting = 0.5f;
    ASSERT_TRUE(p.Build(2, 3, 0.0f, 0.0f, 0.0f, lifting));
    // The lift is a share of one row's height: 0.5 × 6 / 3 = 1. The four rings above the base
    // therefore lie at 1, 3, 5 and 7, and the top at 7, while the base stays at 0.
    const float lift = lifting * 6.0f / 3.0f;
    const int base = 13 + 12;
    const int perRow = 2 * 12;
    for (int i = 0; i < base; ++i) EXPECT_EQ(p.Slope()->GetVertex(i)->y, 0.0f) << i;
    for (int i = base; i < p.Slope()->GetVertexNum(); ++i) {
        // Integer division turns the vertex index into its ring: 25 to 48 give 0, 49 to 72 give 1.
        const int row = (i - base) / perRow;
        EXPECT_NEAR(p.Slope()->GetVertex(i)->y, 2.0f * static_cast<float>(row) + lift, 1e-4f) << i;
    }
    for (int i = 0; i < p.Top()->GetVertexNum(); ++i) EXPECT_NEAR(p.Top()->GetVertex(i)->y, 6.0f + lift, 1e-4f);
}

TEST(CEnginePlateau, ShapingKeepsTheBaseRingAndRepeatsWithTheSeed) {
    auto positions = [](PlateauEngine& p) {
        std::vector<float> out;
        for (CPolygonsGrid* grid : {p.Slope(), p.Top()}) {
            for (int i = 0; i < grid->GetVertexNum(); ++i) {
                out.push_back(grid->GetVertex(i)->x);
                out.push_back(grid->GetVertex(i)->y);
                out.push_back(grid->GetVertex(i)->z);
            }
        }
        return out;
    };
    PlateauEngine first;
    win32::srand(5);
    ASSERT_TRUE(first.Build(3, 4, 0.5f, 1.5f, 0.3f, 0.15f));
    for (int i = 0; i < 13 + 12; ++i) EXPECT_EQ(first.Slope()->GetVertex(i)->y, 0.0f);
    PlateauEngine second;
    // The first build has moved the shared generator on, so the seed is set again right before the
    // second one. The positions are compared as exact floats, so both builds must draw the same
    // numbers in the same order.
    win32::srand(5);
    ASSERT_TRUE(second.Build(3, 4, 0.5f, 1.5f, 0.3f, 0.15f));
    EXPECT_EQ(positions(first), positions(second));
}

TEST(CEnginePlateau, TexturePartsOfTheSetNameTheSkirtBandsAndTop) {
    PlateauEngine p;
    CQuickToolTextureSet* set = p.engine.world->CreateNewQuickToolTextureSet();
    ASSERT_NE(set, nullptr);
    set->SetName("rock");
    set->SetToolName("plateau");
    auto part = [&](const char* name, std::initializer_list<const char*> textures) {
        CQuickToolTexturePart* made = set->AddNewPart();
        made->SetName(name);
        for (const char* t : textures) made->AddNewItem()->SetName(t);
    };
    // With one row, part0x0 serves the skirt, part1x0 the single band and part2x0 the top. Build
    // finds the set by the name "rock".
    part("part0x0", {"skirta.tga", "skirtb.tga"});
    part("part1x0", {"band0.tga"});
    part("part2x0", {"top.tga"});
    ASSERT_TRUE(p.Build(1, 1, 0, 0, 0, 0, "rock"));
    CPolygonsGrid* slope = p.Slope();
    // The skirt part is advanced before each segment: segments alternate,
    // starting with the second texture.
    ASSERT_NE(slope->GetPolygon(0)->m_textureNames[0], nullptr);
    EXPECT_STREQ(slope->GetPolygon(0)->m_textureNames[0], "skirtb.tga");
    EXPECT_STREQ(slope->GetPolygon(1)->m_textureNames[0], "skirta.tga");
    // Polygons 0 to 11 are the skirt's quads, one per segment, so 12 is the first quad of the
    // band.
    EXPECT_STREQ(slope->GetPolygon(12)->m_textureNames[0], "band0.tga");
    const CTextureVertex* uv = slope->GetPolygon(12)->GetTextureVertex(0, 1);
    ASSERT_NE(uv, nullptr);
    EXPECT_EQ(uv->u, 0.0f);
    EXPECT_EQ(uv->v, 1.0f);
    EXPECT_STREQ(p.Top()->GetPolygon(0)->m_textureNames[0], "top.tga");

    // A set without parts: no names, the slope still has its one layer.
    PlateauEngine bare;
    ASSERT_TRUE(bare.Build(1, 1, 0, 0, 0, 0, "none"));
    EXPECT_EQ(bare.Slope()->GetPolygon(0)->m_textureNames[0], nullptr);
    EXPECT_NE(bare.Slope()->GetPolygon(0)->GetTextureVertex(0, 0), nullptr);
}

TEST(CEnginePlateau, APlateauOnATopIsOneLevelHigherAndCoversTheOneBelow) {
    PlateauEngine p;
    ASSERT_TRUE(p.Build(1, 1));
    CPlateau* below = p.Plateau();
    p.engine.world->ClearClipFlags();
    // The top's quads over the middle cell.
    CWJObject* plateauObject = below->m_object;
    // Only the top's quads with centres between 2 and 3 are marked. The inner contour runs round
    // the same cell at y = 6, where a top of depth 6 without lifting lies.
    PlateauEngine::FlagBlock(plateauObject, 2.0f, 3.0f, 1);
    CLine* inner = p.engine.world->CreateNewLine();
    for (const CSpaceVertex& q : {WorldPoint(2, 6, 2), WorldPoint(3, 6, 2), WorldPoint(3, 6, 3), WorldPoint(2, 6, 3),
                                  WorldPoint(2, 6, 2)}) {
        inner->AddNewPointFromPtr(&q);
    }
    CPlateau* upper = nullptr;
    ASSERT_TRUE(p.engine.CreatePlateau(inner, &upper, 3.0f, 1, 1, 0, 0, 0, 0, 0.1f, 1.0f, 8, "", false));
    ASSERT_NE(upper, nullptr);
    // The counter is the level: 0 on the terrain, 1 on top of that plateau. Only the covered
    // plateau has m_flag1 set.
    EXPECT_EQ(upper->m_counter, below->m_counter + 1);
    EXPECT_EQ(below->m_flag1, 1);
    EXPECT_EQ(upper->m_flag1, 0);
}

TEST(CEnginePlateau, AFailedBuildLeavesNoElementObjectOrHiddenTerrain) {
    int failed = 0;
    // Moving the injected failure along with the pass makes the build break at a different point
    // each time, so the roll-back is tried from many half-finished states.
    for (int pass = 0; pass < 150; ++pass) {
        PlateauEngine p;
        const int objects = p.engine.world->GetWJObjectList()->CountNodes();
        InjectAllocationFailure(pass);
        const bool built = p.Build(2, 2);
        // Injection is switched off before the checks, so that they and the clean-up of the
        // fixture run undisturbed.
        InjectAllocationFailure(-1);
        if (built) continue;
        ++failed;
        EXPECT_EQ(p.engine.world->GetWJObjectList()->CountNodes(), objects) << pass;
        EXPECT_EQ(p.Plateau(), nullptr) << pass;
        EXPECT_EQ(p.HiddenCount(), 0) << pass;
    }
    // Passes that still build are skipped, so without this the test could succeed having checked
    // nothing.
    EXPECT_GT(failed, 0);
}

}  // namespace
