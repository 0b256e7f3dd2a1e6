// The plateau command: a click picks a terrain polygon, grows the area by a
// radius counted in polygons, dissolves the plateaus it touches into it,
// traces the area's border into a closed contour and builds the plateau.
// Also the removal of plateaus by number and the polygon pick under the
// cursor that several tool panels share.
#include <cstdint>

#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Curves/CPlateau.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Engine/GroundPick.h"
#include "WJEngine2/Foundation/ElementId.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"
#include "WJEngine2/World/CWorldScene.h"
#include "WJEngine2/World/RecordedGround.h"

namespace {

// Compared with squared distances, so positions up to 0.001 apart count as one vertex.
constexpr float kPlateauEpsilon = 1e-6f;
// Also a squared distance, hence about 0.032 in length. Only the search for the contour's start
// vertex uses this looser value.
constexpr float kStartEpsilon = 0.001f;
// Capacity of the polygon array that OnCreatePlateau keeps on its stack; Append drops whatever
// would come after the 512th entry.
constexpr int kCollectionSize = 512;

bool Coincide(const CSpaceVertex& a, const CSpaceVertex& b) { return SquaredDistance(a, b) <= kPlateauEpsilon; }

// Compares pointers, not IDs or positions. Append relies on this linear scan to keep the
// collection free of duplicates.
bool Contains(CPolygon* const* collection, std::uint16_t count, const CPolygon* polygon) {
    for (std::uint16_t i = 0; i < count; ++i) {
        if (collection[i] == polygon) return true;
    }
    return false;
}

// A duplicate or a full collection leaves the count unchanged, and the caller gets no sign of it.
// The callers set the clip marks themselves, so the collection and the marks are two separate
// records of the area.
void Append(CPolygon** collection, std::uint16_t* count, int capacity, CPolygon* polygon) {
    if (*count < capacity && !Contains(collection, *count, polygon)) collection[(*count)++] = polygon;
}

// Drops every polygon of the grid from the collection, keeping the order.
void RemoveGridPolygons(CPolygon** collection, std::uint16_t* count, const CPolygonsGrid* grid) {
    if (grid == nullptr) return;
    // Compacts in place: kept never runs ahead of i, so no entry is overwritten before it has been
    // read. With four entries of which the second belongs to the grid, kept ends at 3.
    std::uint16_t kept = 0;
    for (std::uint16_t i = 0; i < *count; ++i) {
        if (grid->ContainsPolygon(collection[i]) == 0) collection[kept++] = collection[i];
    }
    *count = kept;
}

// A null polygon or one with ID 0 never counts as recorded, whatever the element's own list holds.
bool IsRecordedPolygon(const CPaintTool* element, const CPolygon* polygon) {
    return polygon != nullptr && polygon->m_polygonID != 0 && element->ContainsPolygonID(polygon->m_polygonID);
}

// Counts clip marks in the main grids instead of using the collection, because the contour walk
// follows the marks and takes its step limit from this number.
int CountClipPolygons(const CWorld& world) {
    int count = 0;
    world_scene::ForEachMainGrid(world, [&](CPolygonsGrid* grid) {
        for (int i = 0; i < grid->GetPolygonNum(); ++i) {
            const CPolygon* polygon = grid->GetPolygon(i);
            if (polygon != nullptr && polygon->m_clipMark != 0) ++count;
        }
        return false;
    });
    return count;
}

}  // namespace

// The clip marks carry the area from step to step: collecting and merging set them, tracing reads
// them to find the border, and CreatePlateau gets the finished contour. The collection only serves
// to find the plateaus the area touches.
void CEngine::OnCreatePlateau(CCamera* camera, int x, int y, float depth, int rows, int along, float noise,
                              float slope, float height, float baseLifting, float baseBias, float cornerBias,
                              int radius, bool alwaysExtend, bool combineAdjacent, bool alwaysSingle, int number,
                              const char* textureSet, bool relativeNormal) {
    if (camera == nullptr || world == nullptr) return;
    // Marks left from an earlier command would be skipped while collecting and yet be traced as
    // part of the new area, so they must go first.
    world->ClearClipFlags();
    CLine* line = world->CreateNewLine();
    if (line == nullptr) {
        WJ_LOG_FAILURE("Error: CEngine :: OnCreatePlateau() = NULL ");
        return;
    }

    // From here to RestorePickFilters only the ground grid class can be picked; the user's own
    // filters come back before any result is judged.
    SavePickFilters();
    SetPickFilters(0);
    displayClasses[kSplSurfPolygonsGrid].operation = 1;
    PickGroundAtCursor(*this, camera, x, y, 2);
    CPatch* patch = PickPolygon(camera, x, y, 1);
    // PickPolygon hands back the patch only. The polygon itself is read from the selection state
    // of the patch's grid.
    CPolygon* picked = patch != nullptr && patch->GetPolygonsGrid() != nullptr
                           ? patch->GetPolygonsGrid()->FindFirstSelectedPolygon()
                           : nullptr;
    RestorePickFilters();

    bool onLevel = picked != nullptr;
    if (onLevel) {
        const CPlateau* top = world->FindPlateauByPatchID(IdLow(patch->m_patchID), IdHigh(patch->m_patchID));
        // A level of -1 means that none is fixed yet, so this pick sets it: 0 where no plateau is
        // found at the patch, otherwise one above the plateau's counter. With the level at 1, a
        // later pick on a plateau whose counter is 1 would give 2 and is refused.
        if (plateauLevel == -1) {
            plateauLevel = top != nullptr ? top->m_counter + 1 : 0;
        } else if (top != nullptr && top->m_counter + 1 != plateauLevel) {
            onLevel = false;  // a drag stays on one level
        }
    }
    if (onLevel) {
        // MergeTouchedPlateaus dissolves whatever carries a rebuild mark, so marks from an earlier
        // run are cleared before the new touches are recorded.
        if (world->GetPlateauList() != nullptr) {
            for (CPlateau* p = world->GetPlateauList()->GetFirst(); p != nullptr; p = p->GetNext()) p->m_rebuildMark = 0;
        }
        CPolygon* collection[kCollectionSize];
        std::uint16_t count = 0;
        // The picked polygon goes in first but stays unmarked for now; its clip mark is settled
        // after the merge.
        collection[count++] = picked;
        CollectPlateauPolygons(patch, picked, radius, 0, collection, &count, kCollectionSize);
        MergeTouchedPlateaus(collection, &count, kCollectionSize, alwaysExtend, combineAdjacent, alwaysSingle);
        // A merge may have dissolved the object the pick lay on.
        if (world->FindWJObjectByPolygon(picked) != nullptr) picked->m_clipMark = 1;
        if (TracePlateauContour(line)) {
            CreatePlateau(line, nullptr, depth, rows, along, noise, slope, height, baseLifting, baseBias, cornerBias,
                          number, textureSet, relativeNormal);
        } else {
            WJ_LOG_FAILURE("Warning: CEngine :: OnCreatePlateau(), Error of function");
        }
    }
    // The line is only a working contour. Each path that got past its creation ends here, whether
    // the plateau was built or not.
    world->DeleteLine(line);
}

// Grows the area depth first: each newly marked neighbour becomes the centre of the next call, one
// level deeper. Radius 0 adds nothing; radius 1 on a regular net of free quads takes the eight
// around the picked one, giving a 3 by 3 block. The return value is 1 in every case and tells
// nothing about the outcome.
int CEngine::CollectPlateauPolygons(CPatch* patch, CPolygon* polygon, int radius, int depth, CPolygon** collection,
                                    std::uint16_t* count, int capacity) {
    if (depth >= radius || patch == nullptr || polygon == nullptr || collection == nullptr || count == nullptr) {
        return 1;
    }
    auto visit = [&](CPatch* owner) {
        CPolygonsGrid* grid = owner != nullptr ? owner->GetPolygonsGrid() : nullptr;
        if (grid == nullptr) return;
        for (int i = 0; i < grid->GetPolygonNum(); ++i) {
            CPolygon* candidate = grid->GetPolygon(i);
            // Skipping marked polygons keeps the recursion from going back over ground it has
            // already taken. Closed polygons stay out of the area; merging reopens those recorded
            // under a plateau it dissolves.
            if (candidate == nullptr || candidate->m_clipMark != 0 || candidate->m_closed != 0) continue;
            // One common vertex is enough, so diagonal neighbours join as well.
            if (!candidate->HasCommonVertices(polygon, 1)) continue;
            // The mark has to be set before the recursive call, otherwise two neighbours would
            // keep calling each other until the radius runs out.
            candidate->m_clipMark = 1;
            owner->m_clipMark = 1;
            Append(collection, count, capacity, candidate);
            CollectPlateauPolygons(owner, candidate, radius, depth + 1, collection, count, capacity);
        }
    };
    visit(patch);
    // Neighbouring patches are searched too, and the recursion goes on from the patch that owns
    // the candidate, so the area can spread over patch borders.
    for (int a = 0; a < patch->GetAdjacentPatchNum(); ++a) visit(patch->GetAdjacentPatch(a));
    return 1;
}

// The result counts pairs of collected polygon and plateau, not plateaus: three collected polygons
// along one plateau give 3. Callers can rely on it only as zero or not zero.
int CEngine::MarkTouchedPlateaus(CPolygon** collection, std::uint16_t count) {
    if (world == nullptr || collection == nullptr || world->GetPlateauList() == nullptr) return 0;
    int touches = 0;
    for (std::uint16_t c = 0; c < count; ++c) {
        const CPolygon* collected = collection[c];
        for (CPlateau* element = world->GetPlateauList()->GetFirst(); element != nullptr;
             element = element->GetNext()) {
            if (element->m_object == nullptr) continue;
            bool touched = false;
            ForEachRecordedPatch(*world, *element, [&](CWJObject*, CPatch*, CPolygonsGrid* grid) {
                for (int i = 0; i < grid->GetPolygonNum() && !touched; ++i) {
                    const CPolygon* recorded = grid->GetPolygon(i);
                    // The test runs against the ground polygons the plateau has recorded, not
                    // against its own mesh. It asks for two common vertices, so meeting at a
                    // single corner is not a touch.
                    if (IsRecordedPolygon(element, recorded) && recorded->HasCommonVertices(collected, 2)) {
                        touched = true;
                    }
                }
            });
            if (touched) {
                element->m_rebuildMark = 1;
                ++touches;
            }
        }
    }
    return touches;
}

// Works in passes: mark the touched plateaus, withdraw the marks the options forbid, dissolve the
// rest and hand their ground to the area. It then calls itself, because the larger area may touch
// further plateaus. The recursion ends when a pass finds no touch or dissolves nothing; each
// further pass has at least one plateau fewer.
int CEngine::MergeTouchedPlateaus(CPolygon** collection, std::uint16_t* count, int capacity, bool alwaysExtend,
                                  bool /*combineAdjacent*/, bool alwaysSingle) {
    if (world == nullptr || collection == nullptr || count == nullptr) return 0;
    const int touches = MarkTouchedPlateaus(collection, *count);
    if (touches == 0) return 0;
    for (CPlateau* element = world->GetPlateauList()->GetFirst(); element != nullptr; element = element->GetNext()) {
        // With alwaysSingle no plateau is merged. Otherwise one with m_flag1 set is merged only if
        // alwaysExtend is on, and one without it is merged in either case.
        if (alwaysSingle || (element->m_flag1 != 0 && !alwaysExtend)) element->m_rebuildMark = 0;
    }

    bool merged = false;
    int position = 0;
    // The list is fetched anew on each round because deleting an element may leave no list at all.
    // The position moves on only past elements that stay: after the second of three is deleted,
    // position 1 already holds the former third.
    while (CPlateau* list = world->GetPlateauList()) {
        CPlateau* element = list->GetPlateau(position);
        if (element == nullptr) break;
        if (element->m_rebuildMark == 0 || element->m_object == nullptr) {
            ++position;
            continue;
        }
        // The collection may hold polygons of the patches about to go.
        CWJObject* object = element->m_object;
        // Runs from the last patch to the first, so that a deletion does not shift the patches
        // still to be visited.
        for (int p = object->GetPatchNum() - 1; p >= 0; --p) {
            CPatch* own = object->GetPatch(p);
            if (own == nullptr) continue;
            if (own->m_patchID != element->m_sidePatchID && own->m_patchID != element->m_patchID) continue;
            // The collection holds bare pointers, so they are taken out while the grid still
            // exists to be compared with.
            RemoveGridPolygons(collection, count, own->GetPolygonsGrid());
            object->DeletePatch(own);
        }
        // Deleting the object takes its remaining patches along, so their polygons must leave the
        // collection too.
        for (int p = 0; p < object->GetPatchNum(); ++p) {
            if (object->GetPatch(p) != nullptr) RemoveGridPolygons(collection, count, object->GetPatch(p)->GetPolygonsGrid());
        }
        // Detached first, so that the element does not keep a pointer to an object that is gone.
        element->m_object = nullptr;
        world->DeleteWJObject(object);

        // Puts the recorded ground back into play: reopened, marked and collected, it becomes part
        // of the new area. This has to happen before DeletePlateau, as the element holds the list
        // of recorded IDs.
        ForEachRecordedPatch(*world, *element, [&](CWJObject*, CPatch* patch, CPolygonsGrid* grid) {
            for (int i = 0; i < grid->GetPolygonNum(); ++i) {
                CPolygon* polygon = grid->GetPolygon(i);
                if (!IsRecordedPolygon(element, polygon)) continue;
                polygon->m_clipMark = 1;
                polygon->m_closed = 0;
                patch->m_clipMark = 1;
                Append(collection, count, capacity, polygon);
            }
        });
        world->DeletePlateau(element);
        merged = true;
        if (world->GetPlateauList() == nullptr) {
            WJ_LOG_FAILURE("Error: CEngine :: OnCreatePlateau(), NULL");
            break;
        }
    }
    if (!merged) return touches;
    return touches + MergeTouchedPlateaus(collection, count, capacity, alwaysExtend, false, alwaysSingle);
}

// An edge is on the border when exactly one clip-flagged polygon has it. For two marked quads side
// by side, the shared edge counts 2 and lies inside, while the other six count 1. A count of 0
// means that the edge belongs to no marked polygon nearby.
bool CEngine::IsPlateauBorderEdge(const CSpaceVertex* a, const CSpaceVertex* b, CPatch* patch) {
    if (a == nullptr || b == nullptr || patch == nullptr) return false;
    int edges = 0;
    auto count = [&](const CPatch* owner) {
        const CPolygonsGrid* grid = owner != nullptr ? owner->GetPolygonsGrid() : nullptr;
        if (grid == nullptr) return;
        for (int i = 0; i < grid->GetPolygonNum(); ++i) {
            const CPolygon* polygon = grid->GetPolygon(i);
            if (polygon == nullptr || polygon->m_clipMark == 0) continue;
            const int n = polygon->GetVertexNum();
            for (int k = 0; k < n; ++k) {
                CSpaceVertex p;
                CSpaceVertex q;
                polygon->CopySpaceVertexTo(k, &p);
                polygon->CopySpaceVertexTo((k + 1) % n, &q);
                // Both directions are compared, because neighbours wound the same way run along
                // their common edge in opposite directions.
                if ((Coincide(p, *a) && Coincide(q, *b)) || (Coincide(p, *b) && Coincide(q, *a))) ++edges;
            }
        }
    };
    count(patch);
    // Without the adjacent patches, an edge on a patch border would count 1 even where the area
    // continues on the other side.
    for (int i = 0; i < patch->GetAdjacentPatchNum(); ++i) count(patch->GetAdjacentPatch(i));
    return edges == 1;
}

// Finds a vertex on the border, picks a border edge leaving it and lets FollowPlateauContour walk
// the rest. For a single marked quad the line ends up with five points, the first and the last
// being the same.
bool CEngine::TracePlateauContour(CLine* line) {
    if (world == nullptr || line == nullptr) return false;
    CPatch* startPatch = nullptr;
    CPolygon* startPolygon = nullptr;
    CSpaceVertex start;
    world_scene::ForEachObject(*world, [&](CWJObject* object) {
        for (int j = 0; j < object->GetPatchNum() && startPolygon == nullptr; ++j) {
            CPatch* patch = object->GetPatch(j);
            CPolygonsGrid* grid = patch != nullptr ? patch->GetPolygonsGrid() : nullptr;
            if (grid == nullptr) continue;
            for (int i = 0; i < grid->GetPolygonNum() && startPolygon == nullptr; ++i) {
                CPolygon* polygon = grid->GetPolygon(i);
                if (polygon == nullptr || polygon->m_clipMark == 0) continue;
                for (int k = 0; k < polygon->GetVertexNum() && startPolygon == nullptr; ++k) {
                    CSpaceVertex v;
                    polygon->CopySpaceVertexTo(k, &v);
                    // How many vertices of the object's other clip-flagged
                    // polygons lie on it.
                    int shared = 0;
                    for (int jj = 0; jj < object->GetPatchNum(); ++jj) {
                        CPatch* other = object->GetPatch(jj);
                        CPolygonsGrid* otherGrid = other != nullptr ? other->GetPolygonsGrid() : nullptr;
                        if (otherGrid == nullptr) continue;
                        for (int ii = 0; ii < otherGrid->GetPolygonNum(); ++ii) {
                            const CPolygon* q = otherGrid->GetPolygon(ii);
                            if (q == nullptr || q == polygon || q->m_clipMark == 0) continue;
                            for (int kk = 0; kk < q->GetVertexNum(); ++kk) {
                                CSpaceVertex w;
                                q->CopySpaceVertexTo(kk, &w);
                                if (SquaredDistance(v, w) <= kStartEpsilon) ++shared;
                            }
                        }
                    }
                    // Inside a net of quads a vertex is shared with three other polygons; at most
                    // one means the rim. In a 2 by 2 block the centre has 3, the middle of a side
                    // 1 and an outer corner 0. The first match ends all the loops.
                    if (shared <= 1) {
                        startPatch = patch;
                        startPolygon = polygon;
                        start = v;
                    }
                }
            }
        }
        return startPolygon != nullptr;
    });
    if (startPolygon == nullptr) return false;
    startPatch->m_clipMark = 1;

    const int at = startPolygon->FindSpaceVertex(&start);
    CSpaceVertex direction;
    startPolygon->CopySpaceVertexTo(startPolygon->GetNextVertexIndex(at), &direction);
    // Where two marked quads share the start vertex, one of the two edges leaving it may be the
    // inner one with a count of 2, so the other direction is tried before giving up.
    if (!IsPlateauBorderEdge(&start, &direction, startPatch)) {
        startPolygon->CopySpaceVertexTo(startPolygon->GetPrevVertexIndex(at), &direction);
        if (!IsPlateauBorderEdge(&start, &direction, startPatch)) return false;
    }
    // The start must be on the line before the walk begins, since the walk recognises closure by
    // meeting a point the line already contains.
    line->AddNewPointFromPtr(&start);
    const bool closed = FollowPlateauContour(&start, &direction, line, startPatch, startPolygon);
    line->AddNewPointFromPtr(&start);
    return closed;
}

// Walks the border vertex by vertex. It stays on one polygon while that polygon's next edge is a
// border edge, and otherwise changes to another marked polygon at the same vertex. Returns true
// once it meets a point already on the line, false when the border breaks off or the step limit is
// reached.
bool CEngine::FollowPlateauContour(const CSpaceVertex* current, const CSpaceVertex* next, CLine* line, CPatch* patch,
                                   CPolygon* polygon) {
    if (current == nullptr || next == nullptr || line == nullptr || patch == nullptr || polygon == nullptr) {
        return false;
    }
    CSpaceVertex from = *current;
    CSpaceVertex to = *next;
    // Each clip-flagged polygon has at most four border edges: a walk
    // longer than that cannot close.
    const int bound = 4 * CountClipPolygons(*world) + 4;
    for (int step = 0; step < bound; ++step) {
        const int at = polygon->FindSpaceVertex(&to);
        if (at < 0) return false;
        CSpaceVertex p;
        polygon->CopySpaceVertexTo(polygon->GetNextVertexIndex(at), &p);
        // The walk may run with or against the vertex order. If the next vertex is the one just
        // left, the way on is the previous vertex; if that is the same position too, the polygon
        // offers no way forward.
        if (Coincide(p, from)) {
            polygon->CopySpaceVertexTo(polygon->GetPrevVertexIndex(at), &p);
            if (Coincide(p, from)) return false;
        }
        if (IsPlateauBorderEdge(&to, &p, patch)) {
            // Tested before adding, so the closing point is not stored twice by the walk.
            if (line->ContainsPoint(&to)) return true;
            line->AddNewPointFromPtr(&to);
            from = to;
            to = p;
            continue;
        }

        // Over to the clip-flagged polygon that continues the border at `to`.
        CPatch* foundPatch = nullptr;
        CPolygon* found = nullptr;
        CSpaceVertex foundNext;
        auto search = [&](CPatch* owner) {
            CPolygonsGrid* grid = owner != nullptr ? owner->GetPolygonsGrid() : nullptr;
            if (grid == nullptr || found != nullptr) return;
            for (int i = 0; i < grid->GetPolygonNum() && found == nullptr; ++i) {
                CPolygon* candidate = grid->GetPolygon(i);
                if (candidate == nullptr || candidate == polygon || candidate->m_clipMark == 0) continue;
                const int k = candidate->FindSpaceVertex(&to);
                if (k < 0) continue;
                CSpaceVertex after;
                CSpaceVertex before;
                candidate->CopySpaceVertexTo(candidate->GetNextVertexIndex(k), &after);
                candidate->CopySpaceVertexTo(candidate->GetPrevVertexIndex(k), &before);
                // Either edge of the candidate at this vertex will do, so the direction of travel
                // may differ from one polygon to the next.
                if (IsPlateauBorderEdge(&to, &after, patch)) {
                    foundNext = after;
                } else if (IsPlateauBorderEdge(&to, &before, patch)) {
                    foundNext = before;
                } else {
                    continue;
                }
                found = candidate;
                foundPatch = owner;
            }
        };
        search(patch);
        for (int a = 0; a < patch->GetAdjacentPatchNum() && found == nullptr; ++a) search(patch->GetAdjacentPatch(a));
        if (found == nullptr) return false;
        foundPatch->m_clipMark = 1;
        // Closure is not decided on a change of polygon. If the walk gets back to the start this
        // way, the point is not repeated and a later step along a border edge ends the walk.
        if (!line->ContainsPoint(&to)) line->AddNewPointFromPtr(&to);
        from = to;
        to = foundNext;
        polygon = found;
        // The patch must change together with the polygon, because edge counts and the next search
        // cover only this patch and its neighbours.
        patch = foundPatch;
    }
    return false;
}

// Removes every plateau that has an object and carries the number, and returns true if there was
// at least one. As in merging, the position stays put after a deletion because the next element
// moves into it.
bool CEngine::DeletePlateau(int number) {
    if (world == nullptr) return false;
    bool deleted = false;
    int position = 0;
    while (CPlateau* list = world->GetPlateauList()) {
        CPlateau* element = list->GetPlateau(position);
        if (element == nullptr) break;
        if (element->m_object == nullptr || element->m_plateauNum != number) {
            ++position;
            continue;
        }
        // Must run while the element still exists, as it is the element that knows which ground it
        // covers.
        world->ShowRecordedGround(element);
        CWJObject* object = element->m_object;
        element->m_object = nullptr;
        world->DeleteWJObject(object);
        world->DeletePlateau(element);
        deleted = true;
    }
    return deleted;
}

// On a miss the result keeps its default values; the fields are filled in together only when a
// selected polygon is found.
SPolygonAtCursor CEngine::GetPolygonAtCursor(CCamera* camera, int x, int y) {
    SPolygonAtCursor result;
    if (camera == nullptr || world == nullptr) return result;
    SavePickFilters();
    SetPickFilters(0);
    displayClasses[kSplSurfPolygonsGrid].operation = 1;
    // Besides the filters, the pick mode is forced for this one query. Both are put back before
    // the check for a miss, so the calling tool's state is the same on either outcome.
    const std::int32_t savedPickMode = pickMode;
    pickMode = 1;
    PickGroundAtCursor(*this, camera, x, y, 2);
    CPatch* patch = PickPolygon(camera, x, y, 2);
    CPolygonsGrid* grid = patch != nullptr ? patch->GetPolygonsGrid() : nullptr;
    CPolygon* polygon = grid != nullptr ? grid->FindFirstSelectedPolygon() : nullptr;
    pickMode = savedPickMode;
    RestorePickFilters();
    if (polygon == nullptr) return result;
    result.object = world->FindWJObjectByPatch(patch);
    result.patch = patch;
    result.grid = grid;
    result.polygon = polygon;
    return result;
}
