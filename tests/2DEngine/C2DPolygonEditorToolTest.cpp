/*
 * Runs the polygon editor tool through division, extrusion and texturing and checks the results in
 * both the 2D modeller world and the 3D world. The ToolWorld fixture imports one ground quad or
 * spline cell from 3D, so the imported 2D polygon and its 3D original stay linked by ID. A typical
 * test adds an outline, hands sources and clips to the tool through the selection flags, runs an
 * operation, and applies or cancels it. Text dumps of the 3D world before and after show any
 * change. The two texturing tests use a bare modeller without a 3D world.
 */
#include "WJEngine2/2DEngine/C2DPolygonEditorTool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "WJEngine2/2DEngine/C2DMEngine.h"
#include "WJEngine2/2DEngine/C2DPolygon.h"
#include "WJEngine2/2DEngine/C2DPolygonsGrid.h"
#include "WJEngine2/2DEngine/C2DShapeObject.h"
#include "WJEngine2/2DEngine/C2DWorld.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/CVoidPointerArray.h"
#include "WJEngine2/Textures/CTexture.h"
#include "tests/support/FakeShell.h"
#include "tests/support/LogCapture.h"
#include "tests/support/WorldFixtures.h"

namespace {

C2DVertex ToolV(float x, float y) {
    C2DVertex v;
    v.x = x;
    v.y = y;
    return v;
}

// Every polygon of every object's main grid: ID, hidden byte, clip mark and
// corners; what a cancel must give back.
std::string DumpPolygons(const CWorld& world) {
    // Coordinates go through the stream's default format of six significant digits, so two dumps
    // match when they agree to that precision. 2D polygons are not part of the text, which is why
    // the tests compare the 2D polygon count separately.
    std::ostringstream out;
    for (CWJObject* object = world.GetWJObjectList(); object != nullptr; object = object->GetNextNode()) {
        for (int p = 0; p < object->GetPatchNum(); ++p) {
            const CPolygonsGrid* grid = object->GetPatch(p)->GetPolygonsGrid();
            out << "grid " << grid->m_gridID << ":";
            for (int i = 0; i < grid->GetPolygonNum(); ++i) {
                const CPolygon* polygon = grid->GetPolygon(i);
                out << " [" << polygon->m_polygonID << " h" << int(polygon->m_hidden) << " c"
                    << int(polygon->m_clipMark);
                for (int k = 0; k < polygon->GetVertexNum(); ++k) {
                    const CSpaceVertex* v = polygon->GetSpaceVertex(k);
                    out << " (" << v->x << "," << v->y << "," << v->z << ")";
                }
                out << "]";
            }
            out << "\n";
        }
    }
    return out.str();
}

float Area(const C2DPolygon* polygon) {
    float twice = 0.0f;
    // The index list repeats the first corner at its end, so there is one corner less than there
    // are indices, and GetVertex(k + 1) reads the closing corner on the last step. The shoelace
    // sum is twice the area with a sign for the winding: a 4 by 4 square sums to plus or minus 32,
    // which gives 16.
    const int n = polygon->m_indexCount - 1;
    for (int k = 0; k < n; ++k) {
        const C2DVertex* a = polygon->GetVertex(k);
        const C2DVertex* b = polygon->GetVertex(k + 1);
        twice += a->x * b->y - b->x * a->y;
    }
    return std::fabs(twice) / 2.0f;
}

// A scene world with the object "default" whose grid "default" (ID 7) holds
// the ground quad (0..4, 0, 0..4) (ID 1001), imported into a 2D modeller
// engine: its 2D polygon is the source. Ground points (x, z) become 2D
// points through the import rotation (G).
struct ToolWorld {
    FakeShell shell;
    CEngine engine;
    C2DMEngine modeller;
    CWorld* world = nullptr;
    CWJObject* object = nullptr;
    C2DPolygonEditorTool* tool = nullptr;
    C2DPolygonsGrid* grid = nullptr;
    C2DPolygon* source = nullptr;

    // onSplineSurface: the object is a flat spline-surface patch over the
    // same ground (its main grid ordered, cells of 0.5) and the source is
    // its first cell (ID 1001).
    explicit ToolWorld(bool onSplineSurface = false) {
        // The engine's previous world is deleted before its pointer is replaced; afterwards world
        // and engine.world name the same object.
        delete engine.world;
        engine.world = world = new CWorld;
        EXPECT_TRUE(modeller.Init());
        tool = modeller.GetEditorTool();
        object = onSplineSurface ? AddSplinePatchObject(*world, 0, 0, 4.0f, 0.0f, 0.0f)
                                 : AddGridObject(*world, {GroundQuad(0, 0, 4.0f)});
        object->SetName("default");
        MainGrid(object)->SetName("default");
        // The IDs have to be final before the import, because Find3D later looks up the original
        // by the ID held in the 2D polygon. The two counters are set at or above the IDs given by
        // hand, 7 and 1001.
        MainGrid(object)->m_gridID = 7;
        MainGrid(object)->GetPolygon(0)->m_polygonID = 1001;
        world->lastPolygonsGridID = 7;
        world->lastPolygonID = 2000;
        // The import works from the selection, so the polygon flag and then the object's own flag
        // are brought up to date before the call.
        MainGrid(object)->GetPolygon(0)->SetSelected(1);
        object->UpdateSelectionFlag();
        EXPECT_EQ(modeller.ImportSelectedPolygonsFrom3D(&engine), 1);
        grid = modeller.m_2DWorld->m_currentPolygonsGrid;
        EXPECT_NE(grid, nullptr);
        source = grid->Get2DPolygon(0);
    }

    // Turns the ground point (x, 0, z) with the modeller's own import rotation and drops the third
    // coordinate. Outlines built from such points line up with the imported source whichever way
    // the rotation turns the axes.
    C2DVertex G(float x, float z) const {
        CSpaceVertex p = WorldPoint(x, 0.0f, z);
        modeller.GetImportRotation().TransformVector(&p);
        return ToolV(p.x, p.y);
    }

    C2DPolygon* AddOutline(const std::vector<C2DVertex>& points) {
        return grid->AddPolygon(points.data(), static_cast<int>(points.size()));
    }

    // The polygons become the source (then clip) set: each set is taken
    // from the selection alone.
    void DefineSets(const std::vector<C2DPolygon*>& sources, const std::vector<C2DPolygon*>& clips) {
        // The source flags are cleared before the clips are flagged; otherwise the sources would
        // be taken into the clip set as well. An empty vector still calls the matching define
        // method, with nothing selected by this helper.
        for (C2DPolygon* p : sources) p->m_selected = 1;
        tool->DefineSrcPolygons();
        for (C2DPolygon* p : sources) p->m_selected = 0;
        for (C2DPolygon* p : clips) p->m_selected = 1;
        tool->DefineClipPolygons();
        for (C2DPolygon* p : clips) p->m_selected = 0;
    }

    CPolygon* Find3D(const C2DPolygon* polygon) const {
        return world->FindPolygonByID(polygon->m_3DPolygonID[0], polygon->m_3DPolygonID[1]);
    }

    // Searches the main grid of the fixture's object alone, so marks on polygons of other objects
    // do not enter the result.
    std::vector<CPolygon*> Polygons3DWithMark(std::uint8_t mark) const {
        std::vector<CPolygon*> found;
        const CPolygonsGrid* g = MainGrid(object);
        for (int i = 0; i < g->GetPolygonNum(); ++i) {
            if (g->GetPolygon(i)->m_clipMark == mark) found.push_back(g->GetPolygon(i));
        }
        return found;
    }
};

// The division's clip outline: the triangle from the quad's centre (2, 2)
// to (7, 2) and (2, 7), which cuts off the quarter x, z >= 2; it is placed
// in 3D too.
C2DPolygon* AddClipTriangle(ToolWorld& t) {
    // The long side from (7, 2) to (2, 7) follows x + z = 9, and the quad's far corner (4, 4) sums
    // to 8, so that corner lies inside the triangle. The overlap with the quad is therefore
    // exactly the square from 2 to 4 on both axes, with area 4.
    C2DPolygon* clip = t.AddOutline({t.G(2, 2), t.G(7, 2), t.G(2, 7)});
    t.modeller.Create3DPolygonBy2D(clip, t.grid);
    EXPECT_NE(t.Find3D(clip), nullptr);
    return clip;
}

// Stops at the pending state, before any apply or cancel. In both worlds the new pieces carry mark
// 2 while the replaced source carries mark 1 and is hidden, not deleted, so that a cancel can
// bring it back.
TEST(C2DPolygonEditorTool, DivisionMakesPiecesInBothWorldsAndHidesTheSource) {
    ToolWorld t;
    C2DPolygon* clip = AddClipTriangle(t);
    t.DefineSets({t.source}, {clip});
    t.tool->DividePolygons();
    ASSERT_TRUE(t.tool->IsDivisionPending());

    const CVoidPointerArray* pieces = t.tool->m_resultPolygons;
    ASSERT_GE(pieces->GetCount(), 2u);
    float area = 0.0f;
    float quarter = 0.0f;
    for (std::uint32_t i = 0; i < pieces->GetCount(); ++i) {
        auto* piece = static_cast<C2DPolygon*>(pieces->GetAt(static_cast<int>(i)));
        EXPECT_NE(t.grid->Contains2DPolygon(piece), nullptr);
        EXPECT_EQ(piece->m_mark, 2);
        area += Area(piece);
        // Pieces of the quarter have corners on the outline itself, for example at (2, 2), so the
        // sum reaches 4 only if the containment test accepts corners on the boundary.
        if (clip->IsPolygonInside(piece)) quarter += Area(piece);
        CPolygon* placed = t.Find3D(piece);
        ASSERT_NE(placed, nullptr);
        EXPECT_EQ(placed->m_clipMark, 2);
        // The ground lies at y = 0, so a piece taken from 2D back to 3D has to land in the same
        // plane.
        for (int k = 0; k < placed->GetVertexNum(); ++k) EXPECT_NEAR(placed->GetSpaceVertex(k)->y, 0.0f, 1e-4f);
    }
    // The pieces tile the source; those inside the outline its quarter.
    EXPECT_NEAR(area, 16.0f, 1e-3f);
    // The quad measures 4 by 4, hence 16 in total, and the overlap with the triangle is 2 by 2,
    // hence 4.
    EXPECT_NEAR(quarter, 4.0f, 1e-3f);
    EXPECT_EQ(t.source->m_hidden, 1);
    EXPECT_EQ(t.source->m_mark, 1);
    CPolygon* source3D = t.Find3D(t.source);
    EXPECT_EQ(source3D->m_hidden, 1);
    EXPECT_EQ(source3D->m_clipMark, 1);
}

// Applying makes the pieces permanent by clearing their marks and removes the clip outline from
// both worlds. The source stays in place, hidden and unmarked, unlike after ApplyExtrusion, which
// deletes it.
TEST(C2DPolygonEditorTool, ApplyingADivisionRemovesTheOutlinesAndKeepsThePieces) {
    ToolWorld t;
    C2DPolygon* clip = AddClipTriangle(t);
    // The ID is read now because the apply removes clip, and its fields must not be read after
    // that.
    const std::uint32_t clipId = clip->m_3DPolygonID[0];
    t.DefineSets({t.source}, {clip});
    t.tool->DividePolygons();
    std::vector<std::uint64_t> pieceIds;
    // The pieces are remembered by ID so that the check after the apply looks them up afresh in
    // the 3D world.
    for (std::uint32_t i = 0; i < t.tool->m_resultPolygons->GetCount(); ++i) {
        pieceIds.push_back(static_cast<C2DPolygon*>(t.tool->m_resultPolygons->GetAt(static_cast<int>(i)))
                               ->m_3DPolygonID[0]);
    }
    t.tool->ApplyDivision();
    EXPECT_FALSE(t.tool->IsDivisionPending());
    EXPECT_EQ(t.grid->Contains2DPolygon(clip), nullptr);
    EXPECT_EQ(t.world->FindPolygonByID(clipId, 0), nullptr);
    for (std::uint64_t id : pieceIds) {
        CPolygon* piece = t.world->FindPolygonByID(static_cast<std::uint32_t>(id), 0);
        ASSERT_NE(piece, nullptr);
        EXPECT_EQ(piece->m_clipMark, 0);
    }
    // What remains is the hidden source plus the pieces; the outline no longer counts.
    EXPECT_EQ(t.modeller.m_2DWorld->Count2DPolygons(), 1 + static_cast<int>(pieceIds.size()));
    EXPECT_EQ(t.source->m_hidden, 1);
    EXPECT_EQ(t.source->m_mark, 0);
    EXPECT_EQ(t.tool->m_sourcePolygons, nullptr);

    // Nothing pending: applying again changes nothing.
    const std::string before = DumpPolygons(*t.world);
    const int polygons2D = t.modeller.m_2DWorld->Count2DPolygons();
    t.tool->ApplyDivision();
    EXPECT_EQ(DumpPolygons(*t.world), before);
    EXPECT_EQ(t.modeller.m_2DWorld->Count2DPolygons(), polygons2D);
}

TEST(C2DPolygonEditorTool, CancellingADivisionRestoresBothWorlds) {
    ToolWorld t;
    C2DPolygon* clip = AddClipTriangle(t);
    // The snapshot is taken after the outline was placed in 3D, so a cancel has to keep the
    // outline and remove just the pieces.
    const std::string before = DumpPolygons(*t.world);
    t.DefineSets({t.source}, {clip});
    t.tool->DividePolygons();
    // A clip-flag clear by another operation does not change what cancel
    // gives back.
    t.world->ClearClipFlags();
    // With the marks wiped, neither the pieces nor the hidden source can be recognised by their
    // clip mark, so the cancel has to work from what the tool recorded during the division.
    t.tool->CancelDivision();
    EXPECT_EQ(DumpPolygons(*t.world), before);
    EXPECT_FALSE(t.tool->IsDivisionPending());
    // The two polygons are the source and the clip outline.
    EXPECT_EQ(t.modeller.m_2DWorld->Count2DPolygons(), 2);
    EXPECT_EQ(t.source->m_hidden, 0);
    EXPECT_EQ(t.source->m_mark, 0);
}

TEST(C2DPolygonEditorTool, DivisionLeavesWhatItCannotDivide) {
    // Each case switches on one obstacle, and the shared checks at the end of the loop demand that
    // the division left the 3D polygons and the 2D count alone.
    const struct {
        const char* name;
        bool pentagonSource;
        bool withoutCurrentGrid;
        bool deleteSourceFirst;
    } cases[] = {
        {"a pentagon source stays visible and unmarked", true, false, false},
        {"no current grid changes nothing", false, true, false},
        {"a source deleted after it was taken is never read", false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        ToolWorld t;
        C2DPolygon* clip = AddClipTriangle(t);
        C2DPolygon* pentagon = t.AddOutline({t.G(10, 10), t.G(12, 10), t.G(13, 11), t.G(12, 12), t.G(10, 12)});
        t.DefineSets(c.pentagonSource ? std::vector<C2DPolygon*>{pentagon} : std::vector<C2DPolygon*>{t.source},
                     {clip});
        if (c.withoutCurrentGrid) t.modeller.m_2DWorld->m_currentPolygonsGrid = nullptr;
        // From the deletion on, t.source points to a dead polygon. The checks that read it run
        // only in the case without a current grid, so they must not be moved out of that branch.
        if (c.deleteSourceFirst) {
            ASSERT_TRUE(t.modeller.m_2DWorld->Delete2DPolygon(t.source));
        }
        // Both reference values are taken after the case's own setup, so the comparison shows the
        // effect of DividePolygons and not that of the deletion.
        const std::string before = DumpPolygons(*t.world);
        const int polygons2D = t.modeller.m_2DWorld->Count2DPolygons();
        t.tool->DividePolygons();
        if (c.withoutCurrentGrid) {
            EXPECT_EQ(log.Count("Error: C2DPolygonEditorTool :: DividePolygons()"), 1);
            EXPECT_FALSE(t.tool->IsDivisionPending());
            EXPECT_EQ(t.source->m_hidden, 0);
            EXPECT_EQ(t.source->m_mark, 0);
        }
        if (c.pentagonSource) {
            EXPECT_EQ(pentagon->m_hidden, 0);
            EXPECT_EQ(pentagon->m_mark, 0);
        }
        EXPECT_EQ(DumpPolygons(*t.world), before);
        EXPECT_EQ(t.modeller.m_2DWorld->Count2DPolygons(), polygons2D);
        t.tool->CancelDivision();
    }
}

TEST(C2DPolygonEditorTool, PiecesAGridRefusesStayTwoDimensionalAndLogged) {
    LogCapture log;
    ToolWorld t;
    // The outline must be placed in 3D before the grid's kind changes, because the changed grid
    // would refuse it too.
    C2DPolygon* clip = AddClipTriangle(t);
    // A laid-out grid takes no added polygons.
    MainGrid(t.object)->m_kind = CPolygonsGrid::kOrdered;
    const int polygons3D = MainGrid(t.object)->GetPolygonNum();
    t.DefineSets({t.source}, {clip});
    t.tool->DividePolygons();
    ASSERT_TRUE(t.tool->IsDivisionPending());
    const CVoidPointerArray* pieces = t.tool->m_resultPolygons;
    ASSERT_GE(pieces->GetCount(), 2u);
    // A mark of 0 together with a 3D ID of 0 shows a piece that exists in 2D without a
    // counterpart. The division still counts as pending, so such pieces can be applied or
    // cancelled like others.
    for (std::uint32_t i = 0; i < pieces->GetCount(); ++i) {
        auto* piece = static_cast<C2DPolygon*>(pieces->GetAt(static_cast<int>(i)));
        EXPECT_EQ(piece->m_mark, 0);
        EXPECT_EQ(piece->m_3DPolygonID[0], 0u);
    }
    // One log entry is expected per refused piece, not one for the whole run.
    EXPECT_EQ(log.Count("Error: C2DPolygonEditorTool :: Add3DPolygonBy2DPolygon()"),
              static_cast<int>(pieces->GetCount()));
    EXPECT_EQ(MainGrid(t.object)->GetPolygonNum(), polygons3D);
}

// A new import must not leave an older division half done. The test never calls ApplyDivision
// itself, yet afterwards the outline is gone and the piece has lost its mark, just as after an
// explicit apply.
TEST(C2DPolygonEditorTool, AnImportAppliesAPendingDivisionFirst) {
    ToolWorld t;
    C2DPolygon* clip = AddClipTriangle(t);
    const std::uint32_t clipId = clip->m_3DPolygonID[0];
    t.DefineSets({t.source}, {clip});
    t.tool->DividePolygons();
    // The ID is copied before the import, which ends the pending division that the result list
    // belongs to.
    const std::uint32_t pieceId =
        static_cast<C2DPolygon*>(t.tool->m_resultPolygons->GetAt(0))->m_3DPolygonID[0];
    t.modeller.ImportSelectedPolygonsFrom3D(&t.engine);
    EXPECT_FALSE(t.tool->IsDivisionPending());
    EXPECT_EQ(t.world->FindPolygonByID(clipId, 0), nullptr);
    ASSERT_NE(t.world->FindPolygonByID(pieceId, 0), nullptr);
    EXPECT_EQ(t.world->FindPolygonByID(pieceId, 0)->m_clipMark, 0);
}

// Signed distances of a 3D polygon's corners from the import plane.
std::set<float> Distances(const ToolWorld& t, const CPolygon* polygon) {
    // Rounding to thousandths merges corners that differ only by float error: -1.9999998 becomes
    // -2. The size of the set then tells the shape's position, one value for a polygon parallel to
    // the import plane and two for a wall between two depths. It also allows the exact comparison
    // with the depth in the extrusion test.
    std::set<float> d;
    for (int k = 0; k < polygon->GetVertexNum(); ++k) {
        d.insert(std::round(t.modeller.GetImportPlane().GetSignedDistance(*polygon->GetSpaceVertex(k)) * 1000.0f) /
                 1000.0f);
    }
    return d;
}

TEST(C2DPolygonEditorTool, ExtrusionMakesCapsAndSegmentedWallsOnTheDepthSide) {
    const struct {
        const char* name;
        bool duplicateCorner;  // a contour edge shorter than 0.001
    } cases[] = {{"square contour", false}, {"square contour with a doubled corner", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ToolWorld t;
        std::vector<C2DVertex> contourPoints = {t.G(1, 1), t.G(3, 1), t.G(3, 3), t.G(1, 3)};
        if (c.duplicateCorner) {
            // The twin sits 0.0005 from corner 1 and is inserted right after it, so the contour
            // gains a fifth edge of that length. This edge must produce no wall, and both cases
            // therefore expect the same wall count.
            C2DVertex twin = contourPoints[1];
            twin.x += 0.0005f;
            contourPoints.insert(contourPoints.begin() + 2, twin);
        }
        C2DPolygon* contour = t.AddOutline(contourPoints);
        t.DefineSets({t.source}, {contour});
        // A depth of -2 in 4 segments gives steps of 0.5, so the walls cover -0.5 to 0, -1 to
        // -0.5, -1.5 to -1 and -2 to -1.5.
        t.tool->m_depth = -2.0f;
        t.tool->m_sideSegments = 4;
        t.tool->ExtrudePolygons();
        ASSERT_TRUE(t.tool->IsExtrusionPending());

        int walls = 0;
        int caps = 0;
        int bases = 0;
        for (CPolygon* made : t.Polygons3DWithMark(2)) {
            const std::set<float> d = Distances(t, made);
            if (d.size() == 2) {
                // Each wall spans one segment of 0.5 on the negative side.
                ++walls;
                // The set is sorted, so rbegin is the corner distance nearest to the import plane
                // and begin the deepest one.
                EXPECT_LE(*d.rbegin(), 0.0f);
                EXPECT_NEAR(*d.rbegin() - *d.begin(), 0.5f, 1e-3f);
                EXPECT_GE(*d.begin(), -2.0f);
            } else {
                ASSERT_EQ(d.size(), 1u);
                ++(*d.begin() == -2.0f ? caps : bases);
            }
        }
        // Four contour edges with four segments each make 16 walls.
        EXPECT_EQ(walls, 4 * 4);
        EXPECT_GT(caps, 0);   // pieces inside the contour lie on the cap plane
        EXPECT_GT(bases, 0);  // the rest stays in the import plane
        EXPECT_EQ(caps + bases + walls, static_cast<int>(t.Polygons3DWithMark(2).size()));
        EXPECT_EQ(t.source->m_hidden, 1);
        EXPECT_EQ(t.Find3D(t.source)->m_clipMark, 1);
    }
}

// Takes one setup through run, second run, cancel, third run and apply. The sets are defined once,
// so they have to survive each cancel, and the foreign polygon with mark 1 shows that the tool
// goes by its own records and not by marks found in the world.
TEST(C2DPolygonEditorTool, ExtrusionRunsAgainAppliesAndCancelsByItsOwnRecords) {
    ToolWorld t;
    // A polygon another tool left clip-marked 1.
    CWJObject* other = AddGridObject(*t.world, {GroundQuad(10, 10)});
    MainGrid(other)->GetPolygon(0)->m_polygonID = 3000;
    MainGrid(other)->GetPolygon(0)->m_clipMark = 1;
    C2DPolygon* contour = t.AddOutline({t.G(1, 1), t.G(3, 1), t.G(3, 3), t.G(1, 3)});
    const std::string before = DumpPolygons(*t.world);
    t.DefineSets({t.source}, {contour});
    t.tool->m_depth = 1.0f;
    t.tool->m_sideSegments = 2;
    t.tool->ExtrudePolygons();
    const size_t made = t.Polygons3DWithMark(2).size();
    // Four edges in two segments give 8 walls, and the pieces of the divided source come on top.
    ASSERT_GT(made, 8u);
    const int polygons2D = t.modeller.m_2DWorld->Count2DPolygons();

    // A second run cancels the first.
    t.tool->ExtrudePolygons();
    EXPECT_EQ(t.Polygons3DWithMark(2).size(), made);
    EXPECT_EQ(t.modeller.m_2DWorld->Count2DPolygons(), polygons2D);

    // Cancel after a clip-flag clear still gives the world back exactly.
    t.world->ClearClipFlags();
    t.tool->CancelExtrusion();
    EXPECT_FALSE(t.tool->IsExtrusionPending());
    // ClearClipFlags also wiped the mark of the foreign polygon, which the snapshot recorded as 1.
    // It is put back by hand so that the comparison judges the cancel alone.
    MainGrid(other)->GetPolygon(0)->m_clipMark = 1;
    EXPECT_EQ(DumpPolygons(*t.world), before);
    EXPECT_EQ(t.source->m_hidden, 0);

    // Apply deletes the replaced source in both worlds, never the foreign
    // polygon.
    t.tool->ExtrudePolygons();
    // The apply deletes the source, so its ID has to be read first; afterwards the pointer serves
    // only as an address to look for in the grid.
    const std::uint32_t sourceId = t.source->m_3DPolygonID[0];
    t.tool->ApplyExtrusion();
    EXPECT_EQ(t.world->FindPolygonByID(sourceId, 0), nullptr);
    ASSERT_NE(t.world->FindPolygonByID(3000, 0), nullptr);
    EXPECT_EQ(t.world->FindPolygonByID(3000, 0)->m_clipMark, 1);
    EXPECT_EQ(t.Polygons3DWithMark(2).size(), 0u);
    EXPECT_EQ(t.grid->Contains2DPolygon(t.source), nullptr);
}

// A polygon of a laid-out grid cannot be cut out of it, so the extrusion refuses before it touches
// anything. Division behaves differently on such a grid: it goes ahead and leaves its pieces in
// 2D.
TEST(C2DPolygonEditorTool, ExtrusionRefusesPolygonsOfASplineSurfaceAndChangesNothing) {
    ToolWorld t(true);
    ASSERT_NE(MainGrid(t.object)->m_kind, CPolygonsGrid::kUnordered);
    ASSERT_NE(t.source, nullptr);
    ASSERT_EQ(t.Find3D(t.source), MainGrid(t.object)->GetPolygon(0));
    // A contour inside the first cell (0..0.5 x 0..0.5).
    C2DPolygon* contour = t.AddOutline({t.G(0.1f, 0.1f), t.G(0.4f, 0.1f), t.G(0.4f, 0.4f), t.G(0.1f, 0.4f)});
    t.DefineSets({t.source}, {contour});
    const std::string before = DumpPolygons(*t.world);
    const int polygons2D = t.modeller.m_2DWorld->Count2DPolygons();
    // Earlier shell entries are dropped so that the single message box counted below comes from
    // the extrusion.
    t.shell.Clear();

    EXPECT_FALSE(t.tool->ExtrudePolygons());
    EXPECT_FALSE(t.tool->IsExtrusionPending());
    EXPECT_EQ(t.shell.Entries("box:").size(), 1u);
    EXPECT_EQ(DumpPolygons(*t.world), before);
    EXPECT_EQ(t.modeller.m_2DWorld->Count2DPolygons(), polygons2D);
    EXPECT_EQ(t.source->m_hidden, 0);
    EXPECT_EQ(t.source->m_mark, 0);

    // Nothing was recorded for an apply to delete: no hole.
    t.tool->ApplyExtrusion();
    EXPECT_EQ(DumpPolygons(*t.world), before);
    EXPECT_NE(t.grid->Contains2DPolygon(t.source), nullptr);
}

// A division or an extrusion without what it needs says what is missing
// and changes nothing: no pending run for an Apply to act on.
TEST(C2DPolygonEditorTool, ADivisionOrExtrusionMissingItsSetsOrAGridSaysWhatIsMissing) {
    // When sources and outlines are both missing, just one box appears and it names the missing
    // sources, so the sources are reported ahead of the outlines. The grid is reported when both
    // sets are there.
    const struct {
        const char* what;
        bool sources;
        bool outlines;
        bool emptyOutlines;  // the outlines defined with nothing selected
        bool grid;
        const char* divide;   // what the division says
        const char* extrude;  // what the extrusion says
    } cases[] = {
        {"nothing defined", false, false, false, true, "Nothing to divide", "Nothing to extrude"},
        {"only the sources", true, false, false, true, "No clip outline", "No contour"},
        {"outlines defined from no selection", true, false, true, true, "No clip outline", "No contour"},
        {"no current grid", true, true, false, false, "The divided pieces need a current 2DPolygonsGrid",
         "The extruded pieces need a current 2DPolygonsGrid"},
    };
    for (const auto& c : cases) {
        // Each combination gets a new ToolWorld, so sets defined for one run cannot leak into the
        // next.
        for (const bool extrude : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (extrude ? ", extrude" : ", divide"));
            ToolWorld t;
            C2DPolygon* outline = t.AddOutline({t.G(1, 1), t.G(3, 1), t.G(3, 3), t.G(1, 3)});
            // The empty clip list still runs DefineClipPolygons, so a clip set defined from no
            // selection is already exercised in the case with only the sources.
            if (c.sources) t.DefineSets({t.source}, {});
            if (c.outlines || c.emptyOutlines) {
                if (c.outlines) outline->m_selected = 1;
                t.tool->DefineClipPolygons();
                outline->m_selected = 0;
            }
            if (!c.grid) t.modeller.m_2DWorld->m_currentPolygonsGrid = nullptr;
            const std::string before = DumpPolygons(*t.world);
            const int polygons2D = t.modeller.m_2DWorld->Count2DPolygons();
            t.shell.Clear();
            EXPECT_FALSE(extrude ? t.tool->ExtrudePolygons() : t.tool->DividePolygons());
            EXPECT_FALSE(t.tool->IsExtrusionPending());
            EXPECT_FALSE(t.tool->IsDivisionPending());
            const std::vector<std::string> boxes = t.shell.Entries("box:");
            ASSERT_EQ(boxes.size(), 1u);
            // Searching backwards from position 0 can match only at the start, which makes this a
            // prefix test; the rest of the message may vary.
            EXPECT_EQ(boxes[0].rfind(std::string("box:") + (extrude ? c.extrude : c.divide), 0), 0u) << boxes[0];
            EXPECT_EQ(DumpPolygons(*t.world), before);
            EXPECT_EQ(t.modeller.m_2DWorld->Count2DPolygons(), polygons2D);
            EXPECT_EQ(t.source->m_hidden, 0);
        }
    }
}

// Pieces without a 3D polygon cannot be found through a 3D ID, so the cancel has to remove them
// through the tool's 2D records. The count must return to 2, the source and the contour.
TEST(C2DPolygonEditorTool, CancellingAnExtrusionRemovesAlsoThePiecesLeftWithout3DPolygons) {
    ToolWorld t;
    C2DPolygon* contour = t.AddOutline({t.G(1, 1), t.G(3, 1), t.G(3, 3), t.G(1, 3)});
    t.DefineSets({t.source}, {contour});
    t.tool->m_createContourPolygons = 0;  // pieces inside the contour stay 2D only
    t.tool->ExtrudePolygons();
    ASSERT_GT(t.modeller.m_2DWorld->Count2DPolygons(), 2);
    t.tool->CancelExtrusion();
    EXPECT_EQ(t.modeller.m_2DWorld->Count2DPolygons(), 2);
    EXPECT_NE(t.grid->Contains2DPolygon(t.source), nullptr);
    EXPECT_NE(t.grid->Contains2DPolygon(contour), nullptr);
    EXPECT_EQ(t.source->m_hidden, 0);
}

TEST(C2DPolygonEditorTool, TexturingWritesLayerZeroFromTheTemplateForLayersZeroToThree) {
    // The refused layers are 5 and -1. An accepted layer such as 2 does not choose where the pairs
    // go: they land in layer 0 in either accepted case.
    const struct {
        int layer;
        bool written;
    } cases[] = {{5, false}, {-1, false}, {2, true}, {0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layer);
        C2DMEngine modeller;
        ASSERT_TRUE(modeller.Init());
        C2DPolygonsGrid* grid = modeller.m_2DWorld->CreateNew2DShapeObject()->CreateNew2DPolyognsGrid();
        const C2DVertex outline[] = {ToolV(0, 0), ToolV(10, 0), ToolV(10, 10), ToolV(0, 10)};
        C2DPolygon* templ = grid->AddPolygon(outline, 4);
        ASSERT_TRUE(templ->AllocateMemForTextureVertex(4));
        // The template is a square of side 10 with the unit square as its texture coordinates, so
        // a point's pair is its position divided by 10.
        const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int k = 0; k < 4; ++k) {
            CTextureVertex pair;
            pair.u = uv[k][0];
            pair.v = uv[k][1];
            templ->SetTextureVertex(pair, 0, k);
        }
        templ->m_layerFlags[0] = 5;
        const C2DVertex inner[] = {ToolV(2, 2), ToolV(4, 2), ToolV(4, 6), ToolV(2, 6)};
        C2DPolygon* target = grid->AddPolygon(inner, 4);
        target->m_selected = 1;
        C2DPolygonEditorTool* tool = modeller.GetEditorTool();
        // The target acts as the source and the template as the clip polygon. The flag is moved
        // between the two calls so that each set holds one polygon.
        tool->DefineSrcPolygons();
        target->m_selected = 0;
        templ->m_selected = 1;
        tool->DefineClipPolygons();
        tool->TexturingPolygons(c.layer, 7);
        if (!c.written) {
            // A refused layer leaves the target without allocated pairs, so even the first one
            // reads as null.
            EXPECT_EQ(target->GetTextureVertex(0, 0), nullptr);
            continue;
        }
        EXPECT_EQ(target->m_layerFlags[0], 5);
        // The target corner (4, 6) must receive (0.4, 0.6), and the others follow the same rule.
        const float expected[4][2] = {{0.2f, 0.2f}, {0.4f, 0.2f}, {0.4f, 0.6f}, {0.2f, 0.6f}};
        for (int k = 0; k < 4; ++k) {
            ASSERT_NE(target->GetTextureVertex(0, k), nullptr);
            EXPECT_NEAR(target->GetTextureVertex(0, k)->u, expected[k][0], 1e-5f);
            EXPECT_NEAR(target->GetTextureVertex(0, k)->v, expected[k][1], 1e-5f);
            // Layer 2 exists but keeps its zeros, even in the run that asked for layer 2.
            EXPECT_EQ(target->GetTextureVertex(2, k)->u, 0.0f);
        }
    }
}

// Works straight from the selection flags, without defined source or clip sets. The polygon that
// is not selected must come out with neither texture nor pairs.
TEST(C2DPolygonEditorTool, ApplyTextureToSelectedGivesTheUnitSquareToTheFirstFourCorners) {
    C2DMEngine modeller;
    ASSERT_TRUE(modeller.Init());
    C2DPolygonsGrid* grid = modeller.m_2DWorld->CreateNew2DShapeObject()->CreateNew2DPolyognsGrid();
    const C2DVertex triangle[] = {ToolV(0, 0), ToolV(1, 0), ToolV(0, 1)};
    const C2DVertex pentagon[] = {ToolV(5, 0), ToolV(6, 0), ToolV(7, 1), ToolV(6, 2), ToolV(5, 1)};
    const C2DVertex other[] = {ToolV(9, 0), ToolV(10, 0), ToolV(9, 1)};
    C2DPolygon* t = grid->AddPolygon(triangle, 3);
    C2DPolygon* p = grid->AddPolygon(pentagon, 5);
    C2DPolygon* unselected = grid->AddPolygon(other, 3);
    t->m_selected = 1;
    p->m_selected = 1;
    CTexture texture;
    modeller.GetEditorTool()->ApplyTextureToSelected(&texture);
    const float square[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (C2DPolygon* polygon : {t, p}) {
        EXPECT_EQ(polygon->GetTexture(0), &texture);
        EXPECT_EQ(polygon->m_layerFlags[0], 1);
        // Pairs are allocated for 4 layers with one per index, the closing one included: 16 for
        // the triangle with 4 indices and 24 for the pentagon with 6.
        EXPECT_EQ(polygon->m_textureVertexCount, 4 * polygon->m_indexCount);
        const int corners = polygon->m_indexCount - 1;
        for (int k = 0; k < corners; ++k) {
            const CTextureVertex* pair = polygon->GetTextureVertex(0, k);
            // The pentagon's fifth corner, k = 4, has no corner of the unit square left and stays
            // at (0, 0).
            EXPECT_EQ(pair->u, k < 4 ? square[k][0] : 0.0f) << k;
            EXPECT_EQ(pair->v, k < 4 ? square[k][1] : 0.0f) << k;
        }
    }
    EXPECT_EQ(unselected->GetTexture(0), nullptr);
    EXPECT_EQ(unselected->GetTextureVertex(0, 0), nullptr);
}

}  // namespace
