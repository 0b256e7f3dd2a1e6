// Small worlds for the tools and editing tests: objects with one patch whose
// main grid is a free grid of given polygons, each with four texture layers,
// or a flat grid built through the world's and the object's own operations.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Curves/CPreWorld.h"
#include "WJEngine2/Curves/CPreWorldClosedContour.h"
#include "WJEngine2/Curves/CPreWorldQuadStamp.h"
#include "WJEngine2/Curves/CPreWorldSpline.h"
#include "WJEngine2/Curves/CPreWorldSplineBlock.h"
#include "WJEngine2/Curves/CRoad.h"
#include "WJEngine2/Modelling/CRoadTool.h"
#include "WJEngine2/Curves/CSplineSurface.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"

using PolygonCorners = std::vector<CSpaceVertex>;

inline CSpaceVertex WorldPoint(float x, float y, float z) {
    CSpaceVertex p;
    p.Set(x, y, z);
    return p;
}

// The quad (x, y, z), (x + size, y, z), (x + size, y, z + size),
// (x, y, z + size): its plane normal points down (0, -1, 0).
inline PolygonCorners GroundQuad(float x, float z, float size = 1.0f, float y = 0.0f) {
    return {WorldPoint(x, y, z), WorldPoint(x + size, y, z), WorldPoint(x + size, y, z + size),
            WorldPoint(x, y, z + size)};
}

// Fills the grid with the polygons (free grid, geometry computed), each with
// four texture layers.
inline void FillFreeGrid(CPolygonsGrid& grid, const std::vector<PolygonCorners>& polygons) {
    grid.m_kind = CPolygonsGrid::kUnordered;
    std::uint32_t id = 1000;
    for (const PolygonCorners& corners : polygons) {
        CPolygon* polygon = grid.AddPolygon(corners.data(), static_cast<int>(corners.size()), id++, 0);
        ASSERT_NE(polygon, nullptr);
        ASSERT_TRUE(polygon->AllocateMemForTextureVertex(4));
    }
    grid.CalcGeometry();
}

// A new object of the world with one patch whose main grid holds the
// polygons.
inline CWJObject* AddGridObject(CWorld& world, const std::vector<PolygonCorners>& polygons,
                                std::uint8_t type = CWJObject::kLandscape) {
    CWJObject* object = world.CreateNewWJObject();
    EXPECT_NE(object, nullptr);
    if (object == nullptr) return nullptr;
    object->m_objectType = type;
    CPatch* patch = object->AddNewPatch();
    EXPECT_NE(patch, nullptr);
    if (patch == nullptr) return object;
    CPolygonsGrid* grid = patch->CreateCleanPolygonsGrid();
    EXPECT_NE(grid, nullptr);
    if (grid != nullptr) FillFreeGrid(*grid, polygons);
    return object;
}

// The object's patch count, bounds and the world's object index brought up
// to date, as loading leaves them (the views' picking reads the bounds).
inline CWJObject* WithGeometry(CWorld& world, CWJObject* object) {
    if (object == nullptr) return nullptr;
    object->CalcPatchNum();
    object->CalcGeometry();
    world.CalcWJObjectNum();
    return object;
}

// A flat grid of columns x rows unit quads in the ground plane from (x, z).
inline std::vector<PolygonCorners> FlatQuads(int columns, int rows, float x = 0.0f, float z = 0.0f) {
    std::vector<PolygonCorners> quads;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) quads.push_back(GroundQuad(x + static_cast<float>(c), z + static_cast<float>(r)));
    }
    return quads;
}

// A new line of the world through the points (a polyline, prepared).
inline CLine* AddWorldLine(CWorld& world, const std::vector<CSpaceVertex>& points) {
    CLine* line = world.CreateNewLine();
    EXPECT_NE(line, nullptr);
    if (line == nullptr) return nullptr;
    for (const CSpaceVertex& p : points) EXPECT_NE(line->AddNewPointFromVector(p), nullptr);
    line->PrepeareSplineData();
    return line;
}

inline CPolygonsGrid* MainGrid(const CWJObject* object) { return object->GetPatch(0)->GetPolygonsGrid(); }

// The area seen from above that the grid's shown (not hidden) polygons
// cover: a road's cut divides polygons, changing their count but not the
// area they cover. 0 for no grid.
inline double ShownAreaFromAbove(const CPolygonsGrid* grid) {
    double area = 0.0;
    for (int i = 0; grid != nullptr && i < grid->GetPolygonNum(); ++i) {
        const CPolygon* polygon = grid->GetPolygon(i);
        if (polygon->m_closed != 0) continue;
        double twice = 0.0;
        for (int k = 0, n = polygon->GetVertexNum(); k < n; ++k) {
            const CSpaceVertex* a = polygon->GetSpaceVertex(k);
            const CSpaceVertex* b = polygon->GetSpaceVertex((k + 1) % n);
            twice += static_cast<double>(a->x) * b->z - static_cast<double>(b->x) * a->z;
        }
        area += std::fabs(twice) * 0.5;
    }
    return area;
}

// How many of the shown polygons hold the point (x, z) seen from above,
// by the even-odd rule on each polygon's outline.
inline int ShownPolygonsAt(const std::vector<const CPolygon*>& shown, double x, double z) {
    int holding = 0;
    for (const CPolygon* polygon : shown) {
        bool inside = false;
        for (int k = 0, n = polygon->GetVertexNum(), j = n - 1; k < n; j = k++) {
            const CSpaceVertex* a = polygon->GetSpaceVertex(k);
            const CSpaceVertex* b = polygon->GetSpaceVertex(j);
            if ((a->z > z) != (b->z > z) && x < (b->x - a->x) * (z - a->z) / (b->z - a->z) + a->x) inside = !inside;
        }
        holding += inside ? 1 : 0;
    }
    return holding;
}

// The shown polygons of the grids.
inline std::vector<const CPolygon*> ShownPolygons(const std::vector<const CPolygonsGrid*>& grids) {
    std::vector<const CPolygon*> shown;
    for (const CPolygonsGrid* grid : grids)
        for (int i = 0; grid != nullptr && i < grid->GetPolygonNum(); ++i)
            if (grid->GetPolygon(i)->m_closed == 0) shown.push_back(grid->GetPolygon(i));
    return shown;
}

// Seen from above on a lattice of points a step apart over the ground's
// bounds (set off the lattice of round numbers the grids are made on): the
// points where the ground's shown polygons lie over each other, and the
// points under the others' shown polygons where ground is shown too, and the
// points under neither (holes in the ground). With a margin, the points
// within it of a shown polygon's outline are passed by (the caller says
// why its polygons may miss each other by that much). `first`
// tells where the first fault lies and every polygon there, hidden ones
// too.
struct ShownCover {
    int overlapping = 0;
    int groundUnderOthers = 0;
    int underOthers = 0;
    int bare = 0;
    std::string first;
    bool Whole() const { return overlapping == 0 && groundUnderOthers == 0 && bare == 0; }
};
inline std::ostream& operator<<(std::ostream& out, const ShownCover& cover) {
    return out << cover.bare << " bare, " << cover.overlapping << " ground over ground, " << cover.groundUnderOthers
               << " ground under the others; first: " << cover.first;
}
inline ShownCover ShownCoverFromAbove(const CPolygonsGrid* ground, const std::vector<const CPolygonsGrid*>& others,
                                      double step, double margin = 0.0) {
    ShownCover cover;
    if (ground == nullptr || ground->GetVertexNum() == 0) return cover;
    double minX = ground->GetVertex(0)->x, maxX = minX, minZ = ground->GetVertex(0)->z, maxZ = minZ;
    for (int i = 0; i < ground->GetVertexNum(); ++i) {
        minX = std::fmin(minX, ground->GetVertex(i)->x), maxX = std::fmax(maxX, ground->GetVertex(i)->x);
        minZ = std::fmin(minZ, ground->GetVertex(i)->z), maxZ = std::fmax(maxZ, ground->GetVertex(i)->z);
    }
    // Every polygon of the grids in buckets of about a metre.
    struct Flat {
        const CPolygon* polygon;
        bool ground;
        double minX, maxX, minZ, maxZ;
    };
    std::vector<Flat> flats;
    std::vector<const CPolygonsGrid*> grids = {ground};
    grids.insert(grids.end(), others.begin(), others.end());
    for (std::size_t g = 0; g < grids.size(); ++g) {
        for (int i = 0; grids[g] != nullptr && i < grids[g]->GetPolygonNum(); ++i) {
            const CPolygon* polygon = grids[g]->GetPolygon(i);
            if (polygon->GetVertexNum() < 3) continue;
            Flat flat = {polygon, g == 0, 1e30, -1e30, 1e30, -1e30};
            for (int k = 0; k < polygon->GetVertexNum(); ++k) {
                const CSpaceVertex* v = polygon->GetSpaceVertex(k);
                flat.minX = std::fmin(flat.minX, v->x), flat.maxX = std::fmax(flat.maxX, v->x);
                flat.minZ = std::fmin(flat.minZ, v->z), flat.maxZ = std::fmax(flat.maxZ, v->z);
            }
            flats.push_back(flat);
        }
    }
    const double bucket = std::fmax(1.0, std::fmax(maxX - minX, maxZ - minZ) / 256.0);
    const int across = static_cast<int>((maxX - minX) / bucket) + 1, along = static_cast<int>((maxZ - minZ) / bucket) + 1;
    const auto cell = [&](double v, double low, int n) {
        return std::clamp(static_cast<int>((v - low) / bucket), 0, n - 1);
    };
    std::vector<std::vector<const Flat*>> buckets(static_cast<std::size_t>(across * along));
    for (const Flat& flat : flats)
        for (int x = cell(flat.minX - margin, minX, across); x <= cell(flat.maxX + margin, minX, across); ++x)
            for (int z = cell(flat.minZ - margin, minZ, along); z <= cell(flat.maxZ + margin, minZ, along); ++z)
                buckets[static_cast<std::size_t>(x * along + z)].push_back(&flat);
    const auto holds = [](const CPolygon* polygon, double x, double z) {
        bool inside = false;
        for (int k = 0, n = polygon->GetVertexNum(), j = n - 1; k < n; j = k++) {
            const CSpaceVertex* a = polygon->GetSpaceVertex(k);
            const CSpaceVertex* b = polygon->GetSpaceVertex(j);
            if ((a->z > z) != (b->z > z) && x < (b->x - a->x) * (z - a->z) / (b->z - a->z) + a->x) inside = !inside;
        }
        return inside;
    };
    const auto nearOutline = [&](const CPolygon* polygon, double x, double z) {
        for (int k = 0, n = polygon->GetVertexNum(); k < n; ++k) {
            const CSpaceVertex* a = polygon->GetSpaceVertex(k);
            const CSpaceVertex* b = polygon->GetSpaceVertex((k + 1) % n);
            const double dx = b->x - a->x, dz = b->z - a->z, length2 = dx * dx + dz * dz;
            const double t = length2 > 0.0 ? std::clamp(((x - a->x) * dx + (z - a->z) * dz) / length2, 0.0, 1.0) : 0.0;
            if (std::hypot(a->x + dx * t - x, a->z + dz * t - z) < margin) return true;
        }
        return false;
    };
    for (double x = minX + 0.371 * step; x < maxX; x += step) {
        for (double z = minZ + 0.613 * step; z < maxZ; z += step) {
            const auto& near = buckets[static_cast<std::size_t>(cell(x, minX, across) * along + cell(z, minZ, along))];
            int grounds = 0, roads = 0;
            bool onOutline = false;
            for (const Flat* flat : near) {
                if (flat->polygon->m_closed != 0 || x < flat->minX - margin || x > flat->maxX + margin ||
                    z < flat->minZ - margin || z > flat->maxZ + margin)
                    continue;
                onOutline = onOutline || (margin > 0.0 && nearOutline(flat->polygon, x, z));
                if (holds(flat->polygon, x, z)) ++(flat->ground ? grounds : roads);
            }
            if (onOutline) continue;
            const char* fault = nullptr;
            if (grounds > 1) ++cover.overlapping, fault = "ground over ground";
            if (roads > 0) {
                ++cover.underOthers;
                if (grounds > 0) ++cover.groundUnderOthers, fault = "ground under another";
            } else if (grounds == 0) {
                ++cover.bare, fault = "bare";
            }
            if (fault == nullptr || !cover.first.empty()) continue;
            char text[160];
            std::snprintf(text, sizeof text, "%s at (%.2f, %.2f); the polygons there:", fault, x, z);
            cover.first = text;
            for (const Flat* flat : near) {
                if (!holds(flat->polygon, x, z)) continue;
                std::snprintf(text, sizeof text, "\n  %llu %s %s", static_cast<unsigned long long>(flat->polygon->m_polygonID),
                              flat->ground ? "ground" : "other", flat->polygon->m_closed != 0 ? "hidden" : "shown");
                cover.first += text;
                for (int k = 0; k < flat->polygon->GetVertexNum(); ++k) {
                    const CSpaceVertex* v = flat->polygon->GetSpaceVertex(k);
                    std::snprintf(text, sizeof text, " (%.3f, %.3f)", v->x, v->z);
                    cover.first += text;
                }
            }
        }
    }
    return cover;
}

// Gives the object's first patch a spline surface with the knot points.
inline CSplineSurface* AddKnotPoints(CWJObject* object, const std::vector<CSpaceVertex>& points) {
    CSplineSurface* surface = object->GetPatch(0)->CreateNewSplineSurface();
    EXPECT_NE(surface, nullptr);
    if (surface == nullptr) return nullptr;
    EXPECT_EQ(surface->AllocateMemForControlPoints(static_cast<int>(points.size())), 1);
    for (int i = 0; i < surface->GetPointNum(); ++i) *surface->GetControlPointByIndex(i) = points[static_cast<std::size_t>(i)];
    return surface;
}

// A landscape object with one patch whose main grid is n x n unit quads,
// flat at the height, from the corner (x, z) towards +x and +z; identity
// matrix; bounds computed. The world's object index is rebuilt. Null when it cannot be made.
CWJObject* AddFlatGridObject(CWorld& world, int n, float x, float z, float height);

// Every polygon of the grid textured whole with the named texture of the
// default pack (layer 0, corners (0,0) (1,0) (1,1) (0,1)) and Lambert-shaded.
// False when a polygon's texture corners cannot be allocated.
bool TextureWhole(CPolygonsGrid* grid, const char* name);

// A landscape object of two flat patches from the corner (0, 0) at height 0:
// patch 0 of originQuads x originQuads quads, and patch 1, temporary, of
// temporaryQuads x temporaryQuads quads, whose origin link names patch 0.
CWJObject* AddTemporaryPatchObject(CWorld& world, int originQuads, int temporaryQuads);

// A landscape object with one patch whose surface is a 4 x 4 Bezier patch
// over the square of the size from the corner (x, z) towards +x and +z: its
// control points lie on the square's 4 x 4 lattice at the height, the four
// inner ones raised by `bump`. The main grid samples it 8 x 8; identity
// matrix; bounds computed. Null when it cannot be made.
CWJObject* AddSplinePatchObject(CWorld& world, float x, float z, float size, float height, float bump);

// A landscape object with two such patches side by side along +x, the second
// starting where the first ends: their surfaces share the edge at x + size
// (the same four control points) and their grids the vertices along it.
CWJObject* AddAdjacentPatchesObject(CWorld& world, float x, float z, float size, float height);

// AddFlatGridObject with one placed instance whose reference matrix moves it
// by (dx, dy, dz). The instance is the object's reference 0.
CWJObject* AddPlacedInstanceObject(CWorld& world, int n, float dx, float dy, float dz);

class TempDir;

// The caster-over-a-plane world for the shadow maps: a landscape plane of
// 4 x 4 unit receiver quads from the origin (grid "plane", ID 1234, layer-2
// coordinates (x / 4, z / 4) at each corner) and an inserted object with one
// caster quad over (1.5 .. 2.5, 1.5 .. 2.5) two units above it (grid
// "caster", ID 77). Both lie in block 1 of a project whose paint and
// shadow-map packs exist; the world light stands at (12, 22, 2), above and
// to the side. The variants change only what their names say.
enum class CasterOverPlane {
    Plain,
    // The caster object is frozen.
    FrozenCaster,
    // The caster quad also receives, and its object has "Dont Shadow Itself".
    DontShadowItself,
    // The plane has "Dont Shadow Inverse Polygons".
    DontShadowInverse,
    // The caster has a reference moved by (0.25, 0, 0), the plane one moved
    // by (100, 0, 0).
    References,
};
struct SCasterOverPlane {
    CWJObject* plane = nullptr;
    CWJObject* caster = nullptr;
    CPolygonsGrid* PlaneGrid() const { return MainGrid(plane); }
    CPolygonsGrid* CasterGrid() const { return MainGrid(caster); }
};
SCasterOverPlane AddCasterOverPlane(CWorld& world, CasterOverPlane variant = CasterOverPlane::Plain);
// The plain caster-over-plane world, its polygons showing the default pack's
// "grass.tga", written as a project into the folder: "shadows.wld", its environment "shadows.we" (the world
// light) and its block file "Blocks/b1.wjo" read at opening. The project's
// path, or empty when a file could not be written.
std::string WriteCasterOverPlaneProject(const std::string& folder);

// A small world project as a track builder keeps one, written into the
// folder (which must exist): "track.wld", its environment file "track.we"
// and one block file "Blocks/a.wjo" read at opening, holding a flat ground
// of n x n unit quads from the corner (x, z) at height 0. With `line` the
// environment also holds a world line of two points across the ground's
// middle, stored selected. Nothing else is selected. The project file's path;
// "" when a file could not be written.
std::string WriteSmallProject(const std::string& folder, int n, float x, float z, bool line = false);
// The same project with these world lines in its environment, in order,
// each stored selected or not. With `framed`, the stored top view shows the
// ground whole in its middle (at 40 pixels a unit), as a builder leaves it
// who has worked on that ground there. With `surface`, the block also holds
// a spline-surface object of 2 x 2 units from (x + 1, z + 1), a quarter unit
// above the ground.
struct SmallProjectLine {
    std::vector<CSpaceVertex> points;
    bool selected = false;
};
std::string WriteSmallProject(const std::string& folder, int n, float x, float z,
                              const std::vector<SmallProjectLine>& lines, bool framed = false, bool surface = false);

// The sixteen shader file names of the shadow maps.
extern const char* const kShadowShaderFiles[16];
// Writes an empty file of each of the sixteen names into dir/vs or dir/ps and
// fills the world's shader lists from those folders.
void LoadShadowShaderNames(CWorld& world, const TempDir& dir);

// An object with patches of every kind a properties page shows, all free
// grids from the corner (0, 0):
//   patch 0 "first":  main grid "ground" of 2 quads, level-of-detail grids
//                     0 "lod-a" and 1 "lod-b" (one quad each);
//   patch 1 "second": main grid "ground" (the same name) of 2 triangles;
//   patch 2 "third":  main grid "mixed" of 1 quad and 2 triangles, whose
//                     polygon 0 has layer 1's function byte 9 (outside the
//                     table of imposition modes), level-of-detail grid 0
//                     "lod-c" (one quad).
// Two vertex selection sets, "left" (vertex 0 of patch 0) and "right"
// (vertex 1 of patch 1), and two references, the second selected. Nothing
// is selected afterwards.
CWJObject* AddThreePatchObject(CWorld& world);

// ---- Grid layouts that claim more than their grids hold ----

// The claim of the hostile object file: rows x columns of 65535 x 64767
// vertices stored over grids of a few vertices (walked cell by cell, some
// four thousand million cells a grid).
inline constexpr std::uint16_t kClaimedRows = 65535;
inline constexpr std::uint16_t kClaimedColumns = 64767;
// The claims the walks are tried with: one long row pair, and the file's.
struct SGridClaim {
    const char* name;
    std::uint16_t rows, columns;
};
inline constexpr SGridClaim kGridClaims[] = {{"2 x 65535", 2, 65535}, {"65535 x 64767", kClaimedRows, kClaimedColumns}};

// A landscape object of one patch (a polygons-grid patch, transformed
// landscape as given, the patch ID given) whose main grid "claiming" is a
// free grid of 2 x 2 unit quads from the corner (x, z) at height 0 (9
// vertices) and whose three level-of-detail grids are free grids of one
// quad of 2 units over the same square; every polygon has four texture
// layers, and every grid's stored rows and columns claim rows x columns
// vertices. Bounds computed, the world's object index rebuilt.
CWJObject* AddClaimingGridObject(CWorld& world, float x, float z, std::uint16_t rows, std::uint16_t columns,
                                 std::uint8_t transformedLandscape, std::uint64_t patchID);

// The world written to the object file at `path` as File > Save writes an
// object file, then read into `into` as File > Open reads one; false when
// either fails.
bool ReopenThroughObjectFile(CWorld& from, const std::string& path, CWorld& into);

class CTexture;
class CTextureMaterial;
class CTexturePack;

// Gives every polygon of the object's main grid a paint layer: the texture
// (or, for null, only the name) with the paint function on the layer and the
// corners of the texture as coordinates.
void AddPaintLayer(CWJObject* object, int layer, CTexture* texture, const char* name);

// The texture-brush world: a landscape object of 2 x 2 quads of 10 units
// from the origin in block 3, each showing the 8 x 8 paint texture "p1" of
// the block's paint pack on layer 1; a brush material (type 4) whose entry
// (0, 0) is the 4 x 4 main texture "brush", every texel kTextureBrushColour.
inline constexpr std::uint8_t kTextureBrushColour[4] = {10, 20, 30, 40};
struct STextureBrushScene {
    CTexturePack* paintPack = nullptr;
    CTexture* paint = nullptr;
    CTexture* brush = nullptr;
    CTextureMaterial* material = nullptr;
    CWJObject* object = nullptr;
};
STextureBrushScene AddTextureBrushScene(CWorld& world);

// Gives every vertex of the grid base and shading normal (0, 1, 0) and a
// zero offset, so that bent normals have hand values.
void SetUprightNormals(CPolygonsGrid& grid);
// The index of the grid's vertex at (x, z) (a failure and 0 when none).
int GridVertexAt(const CPolygonsGrid& grid, float x, float z);

// The shadowing-brush world: an object of two unit quads along x from the
// origin with upright normals, the world light at (3, 4, 0), so that from
// the vertex at the origin the light lies along (0.6, 0.8, 0).
CWJObject* AddShadowingBrushScene(CWorld& world, std::uint8_t type = CWJObject::kLandscape);

class CQuickToolTextureSet;

// A quick-tool texture set of the world with the name and tool name.
CQuickToolTextureSet* AddQuickToolTextureSet(CWorld& world, const char* name, const char* tool);
// ---- Pre-world items ----

// A spline of the pre-world whose Bezier line runs through the points, with
// `blocks` blocks of the given counts (regions along, regions across,
// polygons width, polygons height); prepared. Null when it cannot be made.
inline CPreWorldSpline* AddPreWorldSpline(CPreWorld& preWorld, const std::vector<CSpaceVertex>& points, int blocks = 0,
                                          int regionsAlong = 4, int regionsAcross = 1, int polygonsWidth = 8,
                                          int polygonsHeight = 8) {
    CPreWorldSpline* spline = preWorld.CreateNewSpline();
    EXPECT_NE(spline, nullptr);
    if (spline == nullptr) return nullptr;
    CLine* line = spline->CreateNewLine();
    EXPECT_NE(line, nullptr);
    if (line == nullptr) return spline;
    line->curveType = CLine::kBezier;
    for (const CSpaceVertex& p : points) EXPECT_NE(line->AddNewPointFromVector(p), nullptr);
    line->PrepeareSplineData();
    for (int i = 0; i < blocks; ++i) {
        CPreWorldSplineBlock* block = spline->CreateNewSplBlock();
        EXPECT_NE(block, nullptr);
        if (block == nullptr) break;
        block->regionsAlong = regionsAlong;
        block->regionsAcross = regionsAcross;
        block->polygonsWidth = polygonsWidth;
        block->polygonsHeight = polygonsHeight;
    }
    return spline;
}

// A closed contour of the pre-world whose polyline runs through the points
// as given (not closed by the fixture); prepared.
inline CPreWorldClosedContour* AddPreWorldContour(CPreWorld& preWorld, const std::vector<CSpaceVertex>& points) {
    CPreWorldClosedContour* contour = preWorld.CreateNewClosedContour();
    EXPECT_NE(contour, nullptr);
    if (contour == nullptr) return nullptr;
    CLine* line = contour->CreateNewLine();
    EXPECT_NE(line, nullptr);
    if (line == nullptr) return contour;
    for (const CSpaceVertex& p : points) EXPECT_NE(line->AddNewPointFromVector(p), nullptr);
    line->PrepeareSplineData();
    return contour;
}

// A quad stamp of the pre-world: corner, width along x and depth along z,
// its polygon counts (by default the stamp's own), with its five-point
// outline.
inline CPreWorldQuadStamp* AddPreWorldStamp(CPreWorld& preWorld, const CSpaceVertex& corner, float width,
                                            float depth, int polygonsWidth = 8, int polygonsHeight = 8) {
    CPreWorldQuadStamp* stamp = preWorld.CreateNewQuadStamp();
    EXPECT_NE(stamp, nullptr);
    if (stamp == nullptr) return nullptr;
    stamp->corner = corner;
    stamp->width = width;
    stamp->depth = depth;
    stamp->polygonsWidth = polygonsWidth;
    stamp->polygonsHeight = polygonsHeight;
    CLine* outline = stamp->CreateNewLine();
    EXPECT_NE(outline, nullptr);
    if (outline == nullptr) return stamp;
    EXPECT_TRUE(stamp->AddOutlinePoints(outline));
    outline->PrepeareSplineData();
    return stamp;
}

// ---- Ground compared bit for bit ----

// Ground as the user can tell it: each polygon's ID and hidden flag in list
// order, each vertex's position bit for bit.
struct SGridGround {
    std::vector<std::uint64_t> polygons;
    std::vector<int> hidden;
    std::vector<std::uint32_t> positions;
    bool operator==(const SGridGround&) const = default;
};
// Adds the grid's polygons and vertices to the ground.
void AddGridGround(const CPolygonsGrid& grid, SGridGround& ground);

// ---- Roads ----

// A road record of the tool's world along the line, brought to the stage by
// the tool's own steps with its current parameters (1 side lines, 2 road
// polygons, 3 cut into the landscape); the tool forgets it afterwards, as
// after its panel's apply. Null when the first step fails.
inline CRoad* AddRoadAtStage(CRoadTool& tool, CLine* line, int stage) {
    tool.m_line = line;
    CRoad* road = tool.OnCreateSideLines();
    EXPECT_NE(road, nullptr);
    if (road == nullptr) return nullptr;
    if (stage >= 2) tool.OnUpdateSideLines();
    if (stage >= 3) {
        EXPECT_EQ(tool.OnCreateRoad(), 1);
    }
    EXPECT_EQ(road->m_stage, stage);
    tool.m_roadNum = 0;
    return road;
}
