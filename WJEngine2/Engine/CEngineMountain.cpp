// The mountain generator: the selected terrain quads, subdivided into a finer
// mesh, become a new object that is raised and scattered at random or handed
// to the 2D world to be shaped there. The engine keeps the element being
// edited, its mesh builder, the base line and the ID of the 2D shape between
// calls; each call rebuilds the mountain from scratch.
#include <cstdint>
#include <vector>

#include "WJEngine2/2DEngine/C2DPolygon.h"
#include "WJEngine2/2DEngine/C2DPolygonsGrid.h"
#include "WJEngine2/2DEngine/C2DShapeObject.h"
#include "WJEngine2/2DEngine/C2DWorld.h"
#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Curves/CMountain.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/C2DVertex.h"
#include "WJEngine2/Foundation/CGeomPlane.h"
#include "WJEngine2/Foundation/ElementId.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Foundation/WJMath3D.h"
#include "WJEngine2/Objects/CMeshBuilder.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"
#include "WJEngine2/World/CWorldScene.h"

namespace {

// Moves a counter forward only: with the counter at 120, an ID of 136 raises it to 136, while an
// ID of 90 leaves it alone. A plain assignment could set it back to IDs already given out.
void RaiseTo(std::uint64_t* counter, std::uint64_t id) {
    if (id > *counter) *counter = id;
}

// The patches whose grids the subdivision reads: clip-flagged, with a
// clip-flagged main grid.
bool IsClipSource(const CPatch* patch) {
    const CPolygonsGrid* grid = patch->GetPolygonsGrid();
    return grid != nullptr && patch->m_clipMark != 0 && grid->m_clipMark != 0;
}

// Triangles and other polygons are passed over even when flagged, because the subdivision needs
// exactly four corners. Counting, subdividing and recording share this test and must keep
// agreeing.
bool IsClipQuad(const CPolygon* polygon) {
    return polygon != nullptr && polygon->m_clipMark != 0 && polygon->GetVertexNum() == 4;
}

// A + s(B - A) + t(D - A) + s t((C - D) - (B - A)).
CSpaceVertex Bilinear(const CSpaceVertex q[4], float s, float t) {
    const CSpaceVertex ab = q[1] - q[0];
    const CSpaceVertex ad = q[3] - q[0];
    const CSpaceVertex twist = (q[2] - q[3]) - ab;
    return q[0] + s * ab + t * ad + (s * t) * twist;
}

// The unit normal of the base quadrilateral P0..P3: the normalised sum of
// the plane normals of (P0, P1, P2) and (P0, P2, P3). False for a line of
// fewer than four points.
bool BaseNormal(const CLine* line, CVector3* normal) {
    if (line == nullptr || line->GetPointNum() < 4) return false;
    CSpaceVertex p[4];
    for (int k = 0; k < 4; ++k) line->CopyPoint(k, &p[k]);
    CGeomPlane first;
    CGeomPlane second;
    // Both triangles follow the outline in the same order, so for a convex base their normals face
    // the same side and add up instead of cancelling. For a base bent along P0-P2 the sum lies
    // between the two.
    const CSpaceVertex firstTriangle[3] = {p[0], p[1], p[2]};
    const CSpaceVertex secondTriangle[3] = {p[0], p[2], p[3]};
    first.SetFromTriangle(firstTriangle);
    second.SetFromTriangle(secondTriangle);
    CVector3 a;
    CVector3 b;
    first.GetNormal(&a);
    second.GetNormal(&b);
    *normal = a + b;
    normal->Normalize();
    return true;
}

}  // namespace

// Returns true once the new object has its grid, whichever way it is then shaped. The early
// refusals return before the element, the builder or the base line is touched, though the clip
// flags have been set anew by then.
bool CEngine::CreateMountain(CLine* baseLine, C2DWorld* world2D, int columns, int rows, bool fractal,
                             float verticalHeight, float verticalIntensity, float horizonHeight,
                             float horizonIntensity, float width2D, float height2D, int number) {
    if (world == nullptr || world->GetWJObjectList() == nullptr || world2D == nullptr) return false;

    // A mountain needs a base: without a selected quad, or without a cell to
    // cut one into, it would be an object without polygons. Refused before
    // anything is made or hidden; a mountain being edited stays as it is.
    MarkSelectedForClip();
    // The count reads the clip flags, so the marking above has to come first.
    if (columns < 1 || rows < 1 || CountMountainBaseQuads() == 0) return false;

    CMountain* element = mountainElement;
    // Remembered so that the failure path removes only an element made by this call, not one that
    // was already being edited.
    const bool newElement = element == nullptr;
    if (newElement) element = world->CreateNewMountain();

    delete mountainMeshBuilder;
    mountainMeshBuilder = new CMeshBuilder;
    CMeshBuilder* builder = mountainMeshBuilder;
    CWJObject* object = world->CreateNewWJObject();
    mountainBaseLine = baseLine;

    if (builder == nullptr || element == nullptr || object == nullptr) {
        WJ_LOG_FAILURE("Error: CreateMountain() = NULL");
        delete mountainMeshBuilder;
        mountainMeshBuilder = nullptr;
        if (object != nullptr) world->DeleteWJObject(object);
        if (newElement && element != nullptr) world->DeleteMountain(element);
        return false;
    }
    element->m_mountainNum = number;
    mountainElement = element;
    // The previous mountain stays until the new one stands.
    CWJObject* previous = element->m_object;
    // CreateMountainPolygons adds its patch to the element's object, so the new object must be in
    // place before the call.
    element->m_object = object;

    CreateMountainPolygons(element, builder, columns, rows);
    // CreateMountainPolygons returns nothing; its failure shows here as a missing patch or grid.
    // The object is new, so its patch 0 can only be the one just built.
    CPatch* patch = object->GetPatch(0);
    if (patch == nullptr || patch->GetPolygonsGrid() == nullptr) {
        // The rebuild failed: back to the last good mountain, or to no
        // element at all when there was none.
        element->m_object = previous;
        world->DeleteWJObject(object);
        if (previous == nullptr) {
            // The covered ground is looked up through the element's records, so this comes before
            // the element is deleted.
            world->ShowRecordedGround(element);
            world->DeleteMountain(element);
            mountainElement = nullptr;
        }
        return false;
    }
    // Deleted only after the new grid is known to exist, since the branch above still needs it to
    // fall back on.
    if (previous != nullptr) world->DeleteWJObject(previous);

    if (fractal) {
        MakeMountainFractal(object, baseLine, verticalHeight, verticalIntensity, horizonHeight, horizonIntensity);
    } else {
        Make2DVertexFor2DWorld(object, baseLine, world2D, builder, width2D, height2D);
    }
    // Both shaping paths are finished here. The fractal one moves vertices, so geometry worked out
    // any earlier would describe the mesh before it was raised.
    object->CalcGeometry();
    LinkAdjacentPatches();
    MarkAdjacentVertices();
    world->RefreshRecordedGround(element);
    return true;
}

// Uses the same two tests as the subdivision, so a result of 0 means that CreateMountainPolygons
// would find nothing to cut.
int CEngine::CountMountainBaseQuads() const {
    if (world == nullptr) return 0;
    int count = 0;
    world_scene::ForEachPatch(*world, [&count](CWJObject*, CPatch* patch) {
        if (!IsClipSource(patch)) return false;
        const CPolygonsGrid* grid = patch->GetPolygonsGrid();
        for (int i = 0; i < grid->GetPolygonNum(); ++i)
            if (IsClipQuad(grid->GetPolygon(i))) ++count;
        return false;
    });
    return count;
}

void CEngine::MarkSelectedForClip() {
    if (world == nullptr) return;
    // Flags left from an earlier selection would otherwise add their quads to this mountain.
    world->ClearClipFlags();
    world_scene::ForEachPatch(*world, [](CWJObject*, CPatch* patch) {
        CPolygonsGrid* grid = patch->GetPolygonsGrid();
        if (grid == nullptr) return false;
        for (int i = 0; i < grid->GetPolygonNum(); ++i) {
            CPolygon* polygon = grid->GetPolygon(i);
            if (polygon == nullptr) continue;
            // A selection at any of the three levels reaches down to the polygon: a selected patch
            // flags each of its polygons, while a single selected polygon flags itself alone. Grid
            // and patch are flagged along with it because IsClipSource skips a patch lacking
            // either flag.
            if (polygon->IsSelected() != 0 || grid->IsSelected() != 0 || patch->IsSelected() != 0) {
                polygon->m_clipMark = 1;
                grid->m_clipMark = 1;
                patch->m_clipMark = 1;
            }
        }
        return false;
    });
}

// Works in two walks over the flagged patches, the first to cut quads and count, the second to
// record IDs in arrays of the counted size. The builder must come in empty, as CreateMountain
// supplies it, because the final grid takes over its whole content.
void CEngine::CreateMountainPolygons(CMountain* mountain, CMeshBuilder* builder, int columns, int rows) {
    if (world == nullptr || mountain == nullptr || builder == nullptr || mountain->m_object == nullptr) return;

    // Subdivide every clip-flagged quad; count the quads and patches.
    std::int32_t quadCount = 0;
    std::int32_t patchCount = 0;
    world_scene::ForEachPatch(*world, [&](CWJObject*, CPatch* patch) {
        if (!IsClipSource(patch)) return false;
        ++patchCount;
        CPolygonsGrid* grid = patch->GetPolygonsGrid();
        for (int i = 0; i < grid->GetPolygonNum(); ++i) {
            CPolygon* polygon = grid->GetPolygon(i);
            if (!IsClipQuad(polygon)) continue;
            CSpaceVertex q[4];
            for (int k = 0; k < 4; ++k) polygon->CopySpaceVertexTo(k, &q[k]);
            for (int l = 0; l < rows; ++l) {
                for (int m = 0; m < columns; ++m) {
                    // Rows divide s and columns divide t. With 2 rows and 2 columns, cell l = 0, m
                    // = 1 covers s from 0 to 0.5 and t from 0.5 to 1. The end of one cell is
                    // computed by the same division as the start of the next, so their shared
                    // corners coincide.
                    const float s0 = static_cast<float>(l) / static_cast<float>(rows);
                    const float s1 = static_cast<float>(l + 1) / static_cast<float>(rows);
                    const float t0 = static_cast<float>(m) / static_cast<float>(columns);
                    const float t1 = static_cast<float>(m + 1) / static_cast<float>(columns);
                    // The corners go round the cell in the order of the source quad, which keeps
                    // its facing.
                    const CSpaceVertex corners[4] = {Bilinear(q, s0, t0), Bilinear(q, s1, t0), Bilinear(q, s1, t1),
                                                     Bilinear(q, s0, t1)};
                    int index[4];
                    bool found = true;
                    for (int k = 0; k < 4; ++k) {
                        builder->AddVertex(&corners[k]);
                        // The index is found by position, not assumed to be the last one, so a
                        // corner that neighbouring cells share can resolve to one vertex.
                        index[k] = builder->FindVertex(&corners[k]);
                        if (index[k] < 0) found = false;
                    }
                    // The check waits for all four corners before one is added. A cell is entered
                    // whole or not at all, so the corner count stays a multiple of four for the
                    // division that sizes the grid.
                    if (!found) {
                        WJ_LOG_FAILURE("Error: CEngine :: CreateMountainPolygons() - inner error");
                        continue;
                    }
                    for (int k = 0; k < 4; ++k) builder->AddQuadCorner(index[k], 0.0f, 0.0f, 0, 0);
                }
            }
            // Set after the corners are copied. The later walk does not test this mark, so it
            // meets the same quads that are counted here.
            polygon->m_closed = 1;
            ++quadCount;
        }
        return false;
    });

    // Record the covered patches and quads in walk order.
    mountain->AllocateMemForPatchID(patchCount);
    mountain->AllocateMemForPolygonID(quadCount);
    world_scene::ForEachPatch(*world, [&](CWJObject* owner, CPatch* patch) {
        if (!IsClipSource(patch)) return false;
        // Patch ID and object ID go into the same slot, which ties a patch to its owner. The
        // capacity tests here and below keep the writes inside the arrays.
        if (mountain->m_patchFill < mountain->m_patchCapacity) {
            mountain->SetPatchID(mountain->m_patchFill, patch->m_patchID);
            mountain->SetPatchObjectID(mountain->m_patchFill, owner->m_objectID);
            ++mountain->m_patchFill;
        }
        CPolygonsGrid* grid = patch->GetPolygonsGrid();
        for (int i = 0; i < grid->GetPolygonNum(); ++i) {
            CPolygon* polygon = grid->GetPolygon(i);
            if (!IsClipQuad(polygon) || mountain->m_polygonFill >= mountain->m_polygonCapacity) continue;
            mountain->SetPolygonID(mountain->m_polygonFill, polygon->m_polygonID);
            ++mountain->m_polygonFill;
        }
        return false;
    });

    // The mountain's patch: a free grid of the builder's quads.
    CPatch* patch = mountain->m_object->AddNewPatch();
    if (patch == nullptr) {
        WJ_LOG_FAILURE("Error: CreateMountainPolygons() = NULL");
        return;
    }
    const std::uint64_t lastGrid = world->GetLastPolygonsGridID();
    const std::uint64_t lastPolygon = world->GetLastPolygonID();
    if (!patch->CreateNewPolygonsGrid(builder->GetVertexNum(), 0, builder->GetQuadCornerNum() / 4, IdLow(lastGrid),
                                      IdHigh(lastGrid), IdLow(lastPolygon), IdHigh(lastPolygon))) {
        WJ_LOG_FAILURE("Error: CreateMountainPolygons() = NULL");
        // Removing the patch leaves the object without patch 0, which is how CreateMountain learns
        // of the failure.
        mountain->m_object->DeletePatch(patch);
        return;
    }
    // The world's counters catch up with the IDs the new patch, grid and polygons have taken, so
    // that objects made later do not receive them again.
    RaiseTo(&world->lastPolygonID, patch->GetMaxPolygonId());
    RaiseTo(&world->lastPolygonsGridID, patch->GetPolygonsGridId());
    RaiseTo(&world->lastPatchID, patch->m_patchID);
    // Builder and grid number their vertices alike; Make2DVertexFor2DWorld relies on this when it
    // uses one index for both.
    builder->FillPolygonsGrid(patch->GetPolygonsGrid());
}

void CEngine::Make2DVertexFor2DWorld(CWJObject* object, CLine* baseLine, C2DWorld* world2D, CMeshBuilder* builder,
                                     float width2D, float height2D) {
    if (object == nullptr || baseLine == nullptr || world2D == nullptr || builder == nullptr) return;
    CPatch* patch = object->GetPatch(0);
    CPolygonsGrid* grid = patch != nullptr ? patch->GetPolygonsGrid() : nullptr;
    if (grid == nullptr || baseLine->GetPointNum() < 4) return;

    // The shape is kept by ID and looked up afresh, so one that the 2D world has already dropped
    // is simply not found.
    if (C2DShapeObject* old = world2D->Find2DShapeObjectById(IdLow(mountainShapeObjectID),
                                                             IdHigh(mountainShapeObjectID))) {
        world2D->Delete2DShapeObject(old);
    }
    mountainShapeObjectID = 0;
    // Hiding comes before the new shape is created, so the new one is not hidden with the rest.
    world2D->ShowAll2DShapeObjects(false);
    C2DShapeObject* shape = world2D->CreateNew2DShapeObject();
    if (shape == nullptr) {
        WJ_LOG_FAILURE("Error: CEngine :: Make2DVertexFor2DWorld() = NULL");
        return;
    }
    // Stored before the grid is made: if that fails, the next call or ResetMountainEdit can still
    // find the shape and delete it.
    mountainShapeObjectID = shape->GetId();
    C2DPolygonsGrid* grid2D = shape->CreateNew2DPolyognsGrid();
    if (grid2D == nullptr) {
        WJ_LOG_FAILURE("Error: CEngine :: Make2DVertexFor2DWorld() = NULL");
        return;
    }

    // The base plane is not turned: a point's 2D position is its (x, z).
    C2DVertex quad[4];
    for (int k = 0; k < 4; ++k) {
        CSpaceVertex p;
        baseLine->CopyPoint(k, &p);
        quad[k].x = p.x;
        quad[k].y = p.z;
    }
    // Builder vertex j -> the 2D vertex that stands for it (a refused near
    // duplicate stands for the vertex that refused it).
    const int count = builder->GetVertexNum();
    std::vector<int> to2D(static_cast<std::size_t>(count), -1);
    for (int j = 0; j < count; ++j) {
        const CSpaceVertex* v = builder->GetVertex(j);
        C2DVertex at;
        at.x = v->x;
        at.y = v->z;
        float u = 0.0f;
        float w = 0.0f;
        // The position within the base quad becomes a fraction along each side, then is scaled to
        // the 2D area. With u = 0.25, w = 0.5 and an area of 800 by 600, the point lands at (200,
        // 300).
        FindQuadUV(quad[0], quad[1], quad[2], quad[3], at, &u, &w);
        C2DVertex point;
        point.x = u * width2D;
        point.y = w * height2D;
        if (grid2D->AddVertex(&point, true) != 0) {
            to2D[static_cast<std::size_t>(j)] = grid2D->GetVertexNum() - 1;
        } else {
            to2D[static_cast<std::size_t>(j)] = grid2D->FindVertex(&point);
        }
    }

    grid->ClearVertex2DLinks();
    grid2D->ClearVertex3DLinks();
    for (int j = 0; j < count && j < grid->GetVertexNum(); ++j) {
        // Only inner vertices are linked. One quad cut 2 by 2 has nine vertices: corners belong to
        // one cell, edge midpoints to two, and the centre to four, so the centre alone passes.
        if (grid->CountPolygonsUsingVertex(j) <= 2) continue;
        // Both grids get the same link number, j + 1, which is how the pair is matched. Counting
        // from 1 keeps 0 out of the numbers in use.
        grid->SetVertex2DLink(j, j + 1);
        grid2D->SetVertex3DLink(j + 1, to2D[static_cast<std::size_t>(j)]);
    }

    const int quads = builder->GetQuadNum();
    for (int i = 0; i < quads; ++i) {
        C2DPolygon* polygon = grid2D->CreateNew2DPolygon();
        const CPolygon* quad3D = grid->GetPolygon(i);
        if (polygon == nullptr || quad3D == nullptr) {
            WJ_LOG_FAILURE("Error: CEngine :: Make2DVertexFor2DWorld() - inner error");
            continue;
        }
        // Five indices close the outline: k % 4 gives corners 0, 1, 2, 3 and then 0 again.
        for (int k = 0; k <= 4; ++k) {
            const int corner = quad3D->GetVertexIndex(k % 4);
            polygon->AddIndex(corner >= 0 && corner < count ? to2D[static_cast<std::size_t>(corner)] : 0);
        }
    }
}

// Takes the raising direction from the base line. Without a grid or a base line of four points it
// returns with the mesh unmoved.
void CEngine::MakeMountainFractal(CWJObject* object, CLine* baseLine, float verticalHeight, float verticalIntensity,
                                  float horizonHeight, float horizonIntensity) {
    if (object == nullptr) return;
    CPatch* patch = object->GetPatch(0);
    CPolygonsGrid* grid = patch != nullptr ? patch->GetPolygonsGrid() : nullptr;
    CVector3 normal;
    if (grid == nullptr || !BaseNormal(baseLine, &normal)) return;

    for (int i = 0; i < grid->GetVertexNum(); ++i) {
        if (grid->CountPolygonsUsingVertex(i) <= 2) continue;  // the border stays
        CSpaceVertex* v = grid->GetVertex(i);
        if (v == nullptr) continue;
        // The sign is drawn in its own statement because C++ does not fix which operand of a
        // product is evaluated first; this keeps the sequence of random numbers the same
        // everywhere.
        const float sign = RandomSign();
        const float k = sign * Random01();
        CVector3 lift = normal * verticalHeight;
        // Each inner vertex rises by verticalHeight, and some by more. With height 10 and
        // intensity 0.8, k = 0.5 adds 0.8 * 0.5 * 10 * 0.5 = 2, for 12 in total; a negative k or
        // one of 0.9 leaves it at 10.
        if (k >= 0.0f && k <= verticalIntensity) lift += normal * (verticalIntensity * k * verticalHeight * 0.5f);
        v->x += lift.x;
        v->y += lift.y;
        v->z += lift.z;

        float d[3];
        for (float& c : d) {
            const float s = RandomSign();
            c = s * Random01();
        }
        CVector3 direction(d[0], d[1], d[2]);
        direction.Normalize();
        CVector3 across;
        CVector3 rest;
        DecomposeVector(&direction, &normal, &across, &rest);
        across.Normalize();
        const float r2 = Random01();
        // The same number decides whether the vertex shifts and how far. With intensity 0.8 and
        // horizonHeight 4, r2 = 0.5 shifts it by 0.5 * 4 * 0.8 = 1.6, while r2 = 0.9 leaves it
        // where the lift put it.
        if (r2 > horizonIntensity) continue;
        const CVector3 move = across * (r2 * horizonHeight * horizonIntensity);
        v->x += move.x;
        v->y += move.y;
        v->z += move.z;
    }
}

// Ends the edit but not the mountain: element and base line are forgotten, not deleted, so the
// next CreateMountain starts a new element.
void CEngine::ResetMountainEdit(C2DWorld* world2D) {
    delete mountainMeshBuilder;
    mountainMeshBuilder = nullptr;
    mountainElement = nullptr;
    mountainBaseLine = nullptr;
    // Without a 2D world the shape cannot be deleted, so its ID is kept for a later call that has
    // one.
    if (world2D != nullptr) {
        if (C2DShapeObject* shape = world2D->Find2DShapeObjectById(IdLow(mountainShapeObjectID),
                                                                   IdHigh(mountainShapeObjectID))) {
            world2D->Delete2DShapeObject(shape);
        }
        mountainShapeObjectID = 0;
    }
    if (world != nullptr) world->UnselectAll();
    distanceMeasureShown = 0;
}

// Deletes each mountain with this number that has an object, and returns whether there was one.
bool CEngine::DeleteMountain(int number) {
    if (world == nullptr) return false;
    bool deleted = false;
    int position = 0;
    // The list is fetched again on each round because the previous round may have removed an
    // element from it.
    while (CMountain* list = world->GetMountainList()) {
        CMountain* element = list->GetMountain(position);
        if (element == nullptr) break;
        if (element->m_object == nullptr || element->m_mountainNum != number) {
            // The position advances only past elements that stay, since after a deletion the next
            // one moves into the same place. With numbers 5, 5, 7 and a call for 5, position 0 is
            // deleted twice, then 7 is passed and the loop ends.
            ++position;
            continue;
        }
        world->ShowRecordedGround(element);
        world->DeleteWJObject(element->m_object);
        // Cleared so that the element does not go into its own deletion pointing at a freed
        // object.
        element->m_object = nullptr;
        world->DeleteMountain(element);
        deleted = true;
    }
    return deleted;
}
