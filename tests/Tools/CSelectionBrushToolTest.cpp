/*
 * Checks which vertices, polygons, grids, objects and knot points CSelectionBrushTool marks for a
 * given level, cover rule and mode. Aim points a tool at a world, ApplySelection does the work,
 * and State turns the flags of an object's first patch into a string, so one comparison catches
 * both missing and unwanted changes. For deselecting, SetAll first marks everything and Flipped
 * derives the expected string from the select case. Further tests cover excluded and frozen
 * objects, several patches, a zero radius and level-of-detail grids.
 */
#include "WJEngine2/Tools/CSelectionBrushTool.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/WorldFixtures.h"

namespace {

// What the brush can change on an object with one patch: "v" + the vertex
// flags of the main grid, "p" + the polygon flags, "g" + the grid flag,
// "o" + the object's own byte, "k" + the knot points.
std::string State(const CWJObject* object) {
    // Patch 0 and its main grid must exist, as they are used without a null check. The k group
    // appears only if the patch has a spline surface. For four quads in a row, "v0000000000 p1000
    // g0 o0" means that the first polygon alone is selected.
    const CPatch* patch = object->GetPatch(0);
    const CPolygonsGrid* grid = patch->GetPolygonsGrid();
    std::string s = "v";
    for (int i = 0; i < grid->GetVertexNum(); ++i) s += grid->IsVertexSelected(i) ? '1' : '0';
    s += " p";
    for (int k = 0; k < grid->GetPolygonNum(); ++k) s += grid->GetPolygon(k)->IsSelected() ? '1' : '0';
    s += std::string(" g") + (grid->IsSelected() ? '1' : '0');
    s += std::string(" o") + (object->m_selectedOwn ? '1' : '0');
    const CSplineSurface* surface = patch->GetSplineSurface();
    if (surface != nullptr) {
        s += " k";
        for (int i = 0; i < surface->GetPointNum(); ++i) s += surface->IsPointSelected(i) ? '1' : '0';
    }
    return s;
}

void SetAll(CWJObject* object, std::uint8_t value) {
    // Writes the flags of patch 0 and the object's own byte directly, without the brush.
    // UpdateSelectionFlag goes last so that it sees the values written before it.
    CPatch* patch = object->GetPatch(0);
    CPolygonsGrid* grid = patch->GetPolygonsGrid();
    for (int i = 0; i < grid->GetVertexNum(); ++i) grid->SetVertexSelected(i, value);
    for (int k = 0; k < grid->GetPolygonNum(); ++k) grid->GetPolygon(k)->SetSelected(value);
    grid->SetSelected(value);
    object->m_selectedOwn = value;
    if (CSplineSurface* surface = patch->GetSplineSurface()) {
        for (int i = 0; i < surface->GetPointNum(); ++i) surface->SetPointSelected(i, value);
    }
    object->UpdateSelectionFlag();
}

// The flipped state of the selectable flags, for the deselect rows.
std::string Flipped(std::string s) {
    // Deselecting clears exactly what selecting would have set, so from a fully marked object the
    // result is the opposite digit by digit: "p1100 g0" becomes "p0011 g1". The first character of
    // a group is its letter and stays.
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (i > 0 && s[i - 1] != ' ' && (s[i] == '0' || s[i] == '1')) s[i] = s[i] == '0' ? '1' : '0';
    }
    return s;
}

// Four unit quads along x from (0, 0, 0); the brush at (0.5, 0, 0.5) with
// radius 0.8 holds the first quad's corners (every vertex with x <= 1) and
// touches the second quad; the third and fourth lie beyond its reach.
void Aim(CSelectionBrushTool& tool, CWorld& world, int level, int cover, int mode) {
    // The first quad's corners are sqrt(0.5) = 0.707 from the centre, within 0.8, while the
    // nearest vertices at x = 2 are 1.58 away. The frozen and level-of-detail options keep their
    // initial values. A test that wants another centre or radius must set it after this call. The
    // tool gets a plain pointer, so the world must outlive its use.
    tool.m_world = &world;
    tool.centre = WorldPoint(0.5f, 0.0f, 0.5f);
    tool.radius = 0.8f;
    tool.level = level;
    tool.cover = cover;
    tool.mode = mode;
}

}  // namespace

TEST(CSelectionBrushToolTest, LevelsCoversAndModes) {
    using T = CSelectionBrushTool;
    struct Case {
        int level, cover;
        bool knots;  // the patch has a spline surface
        const char* selected;
    };
    // With kTouch the second quad counts, because its edge at x = 1 is 0.5 from the centre. With
    // kWholeInside all corners must be within the radius, which the first quad alone achieves. The
    // grid and the object extend to x = 4, so they can be touched but never held whole. A nullptr
    // means that the vertex digits are worked out from the positions in the loop.
    const Case cases[] = {
        {T::kVertices, T::kTouch, false, nullptr},
        {T::kVertices, T::kWholeInside, false, nullptr},
        {T::kPolygons, T::kTouch, false, "v0000000000 p1100 g0 o0"},
        {T::kPolygons, T::kWholeInside, false, "v0000000000 p1000 g0 o0"},
        {T::kPolygonsGrids, T::kTouch, false, "v0000000000 p0000 g1 o0"},
        {T::kPolygonsGrids, T::kWholeInside, false, "v0000000000 p0000 g0 o0"},
        {T::kObjects, T::kTouch, false, "v0000000000 p0000 g0 o1"},
        {T::kObjects, T::kWholeInside, false, "v0000000000 p0000 g0 o0"},
        // Without a spline surface the patch is examined but nothing changes.
        {T::kKnotPoints, T::kTouch, false, "v0000000000 p0000 g0 o0"},
        {T::kKnotPoints, T::kTouch, true, "v0000000000 p0000 g0 o0 k1001"},
        {T::kKnotPoints, T::kWholeInside, true, "v0000000000 p0000 g0 o0 k1001"},
        // Other levels never touch knot points.
        {T::kObjects, T::kTouch, true, "v0000000000 p0000 g0 o1 k0000"},
    };
    for (const Case& c : cases) {
        for (int mode : {T::kSelect, T::kDeselect}) {
            SCOPED_TRACE(testing::Message() << "level " << c.level << ", cover " << c.cover << ", mode " << mode
                                            << (c.knots ? ", knots" : ""));
            CWorld world;
            CWJObject* object = AddGridObject(world, FlatQuads(4, 1));
            if (c.knots) {
                // Points 0 and 3 are 0.42 and 0.7 from the centre, the other two about 2.55. Point
                // 3 is straight above the centre, so height counts in the distance. A point has no
                // extent, which is why both covers give 1001.
                AddKnotPoints(object, {WorldPoint(0.2f, 0, 0.2f), WorldPoint(3, 0, 0), WorldPoint(0, 0, 3),
                                       WorldPoint(0.5f, 0.7f, 0.5f)});
            }
            const CPolygonsGrid* grid = MainGrid(object);
            std::string expected;
            if (c.selected != nullptr) {
                expected = c.selected;
            } else {
                // Vertex level: exactly the vertices within the radius.
                expected = "v";
                // Going by position keeps the expectation independent of the order in which the
                // grid numbers its vertices.
                for (int i = 0; i < grid->GetVertexNum(); ++i) {
                    const CSpaceVertex* p = grid->GetVertex(i);
                    expected += p->x <= 1.0f ? '1' : '0';
                }
                expected += " p0000 g0 o0";
            }
            if (mode == T::kDeselect) {
                // The object must be fully marked before the stroke; on an unmarked one a deselect
                // would have nothing to clear.
                SetAll(object, 1);
                expected = Flipped(expected);
            }
            CSelectionBrushTool tool;
            Aim(tool, world, c.level, c.cover, mode);
            tool.ApplySelection();
            EXPECT_EQ(State(object), expected);
        }
    }
}

TEST(CSelectionBrushToolTest, ObjectsThatDoNotTakePartNeverChange) {
    struct Case {
        const char* name;
        std::uint8_t type;
        std::uint8_t hidden;
        std::int32_t frozen;
    };
    // The last two rows set no filter on the tool: as created, it leaves out roads and inserted
    // objects.
    const Case cases[] = {
        {"hidden", CWJObject::kLandscape, 1, 0},
        {"frozen", CWJObject::kLandscape, 0, 1},
        {"road filtered out", CWJObject::kRoad, 0, 0},
        {"inserted filtered out", CWJObject::kInserted, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CWorld world;
        CWJObject* object = AddGridObject(world, FlatQuads(4, 1), c.type);
        object->m_hidden = c.hidden;
        object->m_frozen = c.frozen;
        // The same object goes through the four levels, so a mark left by one of them would still
        // show in the comparison afterwards.
        for (int level = 1; level <= 4; ++level) {
            CSelectionBrushTool tool;
            Aim(tool, world, level, CSelectionBrushTool::kTouch, CSelectionBrushTool::kSelect);
            tool.ApplySelection();
        }
        EXPECT_EQ(State(object), "v0000000000 p0000 g0 o0");
        EXPECT_EQ(object->m_frozen, c.frozen);
    }
}

TEST(CSelectionBrushToolTest, UnfrozenOptionSelectsAndUnfreezesButOnlyDeselects) {
    CWorld world;
    CWJObject* object = AddGridObject(world, FlatQuads(4, 1));
    object->m_frozen = 1;
    CSelectionBrushTool tool;
            Aim(tool, world, CSelectionBrushTool::kObjects, CSelectionBrushTool::kTouch,
                                     CSelectionBrushTool::kSelect);
    // Lets the brush act on frozen objects. A select stroke then also clears the frozen state.
    tool.unfrozenFlag = 1;
    tool.ApplySelection();
    EXPECT_EQ(object->m_selectedOwn, 1);
    EXPECT_EQ(object->m_frozen, 0);
    EXPECT_TRUE(object->IsSelected());

    // The select stroke has unfrozen the object, so it is frozen again here. The deselect stroke
    // removes the mark but leaves m_frozen at 1.
    object->m_frozen = 1;
    tool.mode = CSelectionBrushTool::kDeselect;
    tool.ApplySelection();
    EXPECT_EQ(object->m_selectedOwn, 0);
    EXPECT_EQ(object->m_frozen, 1);
}

TEST(CSelectionBrushToolTest, WholeInsideCountsOnlyExaminedGrids) {
    CWorld world;
    // Patch 0: a small quad round the centre; patch 1: far away.
    CWJObject* object = AddGridObject(world, {GroundQuad(0.4f, 0.4f, 0.2f)});
    // Patch 0 spans 0.4 to 0.6, with its corners 0.14 from the centre. The second patch starts
    // about 70 units away and is out of the brush's reach, so it does not stop the object from
    // counting as wholly inside.
    CPatch* far = object->AddNewPatch();
    ASSERT_NE(far, nullptr);
    FillFreeGrid(*far->CreateCleanPolygonsGrid(), FlatQuads(2, 2, 50, 50));
    CSelectionBrushTool tool;
            Aim(tool, world, CSelectionBrushTool::kObjects, CSelectionBrushTool::kWholeInside,
                                     CSelectionBrushTool::kSelect);
    tool.ApplySelection();
    EXPECT_EQ(object->m_selectedOwn, 1);
}

TEST(CSelectionBrushToolTest, ZeroRadiusSelectsOnlyPointsAtTheCentre) {
    CWorld world;
    CWJObject* object = AddGridObject(world, FlatQuads(4, 1));
    CSelectionBrushTool tool;
            Aim(tool, world, CSelectionBrushTool::kVertices, CSelectionBrushTool::kTouch,
                                     CSelectionBrushTool::kSelect);
    // These values must follow Aim, which sets both fields itself. The radius is inclusive:
    // distance 0 against radius 0 still selects the vertex at (1, 0, 0), while its nearest
    // neighbours are 1 away.
    tool.radius = 0.0f;
    tool.centre = WorldPoint(1, 0, 0);
    tool.ApplySelection();
    const CPolygonsGrid* grid = MainGrid(object);
    int selected = 0;
    for (int i = 0; i < grid->GetVertexNum(); ++i) {
        if (grid->IsVertexSelected(i) == 0) continue;
        ++selected;
        EXPECT_EQ(grid->GetVertex(i)->x, 1.0f);
        EXPECT_EQ(grid->GetVertex(i)->z, 0.0f);
    }
    EXPECT_EQ(selected, 1);
}

TEST(CSelectionBrushToolTest, LevelOfDetailGridsFeedOnlyTheObjectMarks) {
    for (std::uint8_t lods : {0, 1}) {
        // Without the cast the byte would be printed as a character, not as a number.
        SCOPED_TRACE(static_cast<int>(lods));
        CWorld world;
        // The main grid lies far from the centre; the LOD grid covers it.
        CWJObject* object = AddGridObject(world, FlatQuads(1, 1, 50, 50));
        CPolygonsGrid* lod = object->GetPatch(0)->AllocatePolygonsGridLOD(0);
        ASSERT_NE(lod, nullptr);
        FillFreeGrid(*lod, {GroundQuad(0, 0, 1)});
        // At grid level neither grid is marked: the main grid is out of reach, and the
        // level-of-detail grid gets no mark of its own even with the flag. At object level that
        // grid counts if the flag is set, so m_selectedOwn ends up equal to lods.
        for (int level : {CSelectionBrushTool::kPolygonsGrids, CSelectionBrushTool::kObjects}) {
            CSelectionBrushTool tool;
            Aim(tool, world, level, CSelectionBrushTool::kTouch, CSelectionBrushTool::kSelect);
            tool.LODFlag = lods;
            tool.ApplySelection();
        }
        EXPECT_EQ(lod->IsSelected(), 0);
        EXPECT_EQ(MainGrid(object)->IsSelected(), 0);
        EXPECT_EQ(object->m_selectedOwn, lods);
        // Vertex level reaches the LOD grid's vertices only with the flag.
        CSelectionBrushTool vertices;
            Aim(vertices, world, CSelectionBrushTool::kVertices, CSelectionBrushTool::kTouch,
                                             CSelectionBrushTool::kSelect);
        vertices.LODFlag = lods;
        vertices.ApplySelection();
        // All four corners of the unit quad are 0.707 from the centre, so vertex 0 is within reach
        // whichever corner it is, and the flag alone decides.
        EXPECT_EQ(lod->IsVertexSelected(0), lods);
    }
}

TEST(CSelectionBrushToolTest, TheDirectionIsTheBrushNormal) {
    CSelectionBrushTool tool;
    // The length is deliberately not 1: the vector comes back as it was set, without being
    // normalised.
    tool.brushNormal = CVector3(0.0f, 1.0f, 0.5f);
    const CVector3 d = tool.GetDirection();
    EXPECT_EQ(d.y, 1.0f);
    EXPECT_EQ(d.z, 0.5f);
    tool.ApplySelection();  // no world: nothing
}
