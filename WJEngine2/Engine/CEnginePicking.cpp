// The pick list and PickAtCursor: which items take part (the operation
// filters, the object type filters, the monopolistic members), the order in
// which the kinds are tested, the depth sort and the choice of the reported
// entry. The per-kind tests are the items' own under-cursor tests.
#include <utility>

#include "WJEngine2/Curves/CLight.h"
#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Curves/CMarker.h"
#include "WJEngine2/Curves/CPreWorld.h"
#include "WJEngine2/Curves/CPreWorldClosedContour.h"
#include "WJEngine2/Curves/CPreWorldQuadStamp.h"
#include "WJEngine2/Curves/CPreWorldSpline.h"
#include "WJEngine2/Curves/CSceneCamera.h"
#include "WJEngine2/Editing/ItemsUnderCursor.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/Objects/CWJObjectRef.h"
#include "WJEngine2/World/CWorld.h"

namespace {

// The item tests of lines write CVector3 records; the pick keeps its shared
// records as positions. A test that does not write a record leaves the
// value it was given, so copying back is exact.
int LineUnderCursor(CLine* line, CCamera* camera, int x, int y, CSpaceVertex* screen, CSpaceVertex* world,
                    int type) {
    CVector3 s(screen->x, screen->y, screen->z);
    CVector3 w(world->x, world->y, world->z);
    const int hit = IsLineUnderCursor(line, camera, x, y, &s, &w, type);
    screen->Set(s.x, s.y, s.z);
    world->Set(w.x, w.y, w.z);
    return hit;
}

// In object and polygon mode a spline surface is hit by its control net, 4
// pixels either side of each grey line drawn over the ground; where a
// polygon lies under the pointer too, the click asks for that polygon (or
// its object), not for the line beside it, whose surface may even be a
// neighbour's. A surface is reported only where nothing else lies under the
// pointer; the others keep their order.
void PutSurfacesLast(CEngine& engine) {
    int placed = 0;
    for (int i = 0; i < engine.pickCount; ++i) {
        if (engine.pickKinds[i] == 5) continue;
        for (int j = i; j > placed; --j) {
            std::swap(engine.pickItems[j], engine.pickItems[j - 1]);
            std::swap(engine.pickKinds[j], engine.pickKinds[j - 1]);
            std::swap(engine.pickScreen[j], engine.pickScreen[j - 1]);
            std::swap(engine.pickWorld[j], engine.pickWorld[j - 1]);
        }
        ++placed;
    }
}

}  // namespace

int CEngine::PickAtCursor(CCamera* camera, int x, int y, int type) {
    if (pickLock != 0) return lastPickKind;
    if (camera == nullptr || world == nullptr) return 0;

    // Every pick starts from an empty list, so no entry can name an item
    // deleted since an earlier pick; the cycle index survives.
    ClearPickList();
    camera->BuildPickRay(static_cast<float>(x), static_cast<float>(y));
    // The objects tested after it (the pick's own, and the selections that
    // follow it) are those this camera's view shows. The marks the last
    // frame left are that frame's view's, which may be another pane: a press
    // that makes a pane active comes before that pane's next frame, while
    // the pane that was active has drawn since its last one.
    MarkObjectsInViewOf(camera);
    lastCursorX = x;
    lastCursorY = y;

    CSpaceVertex screen;
    CSpaceVertex hitPoint;
    const bool monopolistic = monopolisticMode != 0;
    const bool additions = displayClasses[kAdditionObjects].operation != 0;

    if (world->GetLineList() != nullptr && displayClasses[kWorldLines].operation != 0) {
        CLine* head = world->GetLineList();
        const int count = head->CalcLineNum();
        for (int i = 0; i < count; ++i) {
            CLine* line = head->GetLine(i);
            if (line == nullptr || (monopolistic && line->monopolisticMember == 0)) continue;
            if (LineUnderCursor(line, camera, x, y, &screen, &hitPoint, type) != 0)
                AddPickCandidate(line, 1, &screen, &hitPoint);
        }
    }
    if (world->GetLightList() != nullptr && additions && world->GetLightNum() > 0) {
        const int count = world->GetLightNum();
        for (int i = 0; i < count; ++i) {
            CLight* light = world->GetLight(i);
            if (light == nullptr || (monopolistic && light->m_monopolistic == 0)) continue;
            CVector3 unused;
            if (IsLightUnderCursor(light, camera, x, y, &unused, &hitPoint, type) != 0) {
                // The light's own screen position and depth, which order it
                // among the lights; the shared record is left to the tests
                // after it.
                CSpaceVertex lightScreen;
                camera->ProjectWithDepth(&hitPoint, &lightScreen.x, &lightScreen.y, &lightScreen.z);
                AddPickCandidate(light, 7, &lightScreen, &hitPoint);
            }
        }
    }
    if (world->GetMarkerList() != nullptr && additions) {
        CMarker* head = world->GetMarkerList();
        const int count = head->GetMarkerNum();
        for (int i = 0; i < count; ++i) {
            CMarker* marker = head->GetMarker(i);
            if (marker == nullptr || (monopolistic && marker->m_monopolistic == 0)) continue;
            CVector3 unused;
            if (IsMarkerUnderCursor(marker, camera, x, y, &unused, &hitPoint, type) != 0) {
                // Its own screen position and depth, as a polygon's hit has
                // them: the shared record holds what an earlier hit left
                // (nothing before it: depth 0, ahead of everything), which
                // would put a marker hidden under the ground before the
                // ground.
                CSpaceVertex markerScreen = hitPoint;
                camera->ProjectToScreen(&markerScreen);
                AddPickCandidate(marker, 8, &markerScreen, &hitPoint);
            }
        }
    }
    if (world->GetSceneCameraList() != nullptr && additions) {
        const int count = world->GetSceneCameraNum();
        for (int i = 0; i < count; ++i) {
            CSceneCamera* sceneCamera = world->GetSceneCamera(i);
            if (sceneCamera == nullptr || (monopolistic && sceneCamera->m_monopolistic == 0)) continue;
            CVector3 unused;
            if (IsSceneCameraUnderCursor(sceneCamera, camera, x, y, &unused, &hitPoint, type) != 0) {
                // Its own screen position and depth, as a light's.
                CSpaceVertex cameraScreen;
                camera->ProjectWithDepth(&hitPoint, &cameraScreen.x, &cameraScreen.y, &cameraScreen.z);
                AddPickCandidate(sceneCamera, 9, &cameraScreen, &hitPoint);
            }
        }
    }

    if (preWorld != nullptr && displayClasses[kPreWorldObjects].operation != 0) {
        for (CPreWorldSpline* spline = preWorld->GetSplineList(); spline != nullptr; spline = spline->GetNext()) {
            if (LineUnderCursor(spline->GetLine(), camera, x, y, &screen, &hitPoint, type) != 0)
                AddPickCandidate(spline, 2, &screen, &hitPoint);
            if (PickPreWorldSplineBlockPoint(spline->GetSplBlocks(), camera, x, y, &hitPoint, &screen) != 0)
                AddPickCandidate(spline, 2, &screen, &hitPoint);
        }
        if (type == 1 || type == 3) {
            for (CPreWorldClosedContour* contour = preWorld->GetClosedContourList(); contour != nullptr;
                 contour = contour->GetNext()) {
                if (LineUnderCursor(contour->GetLine(), camera, x, y, &screen, &hitPoint, type) != 0)
                    AddPickCandidate(contour, 3, &screen, &hitPoint);
            }
        }
        for (CPreWorldQuadStamp* stamp = preWorld->GetQuadStampList(); stamp != nullptr; stamp = stamp->GetNext()) {
            if (LineUnderCursor(stamp->GetLine(), camera, x, y, &screen, &hitPoint, type) != 0)
                AddPickCandidate(stamp, 4, &screen, &hitPoint);
        }
    }

    if (world->GetWJObjectList() != nullptr) PickObjects(camera, x, y, type, &screen, &hitPoint);

    SortPickList();
    if (type == 1 || type == 2) PutSurfacesLast(*this);
    return ChoosePickResult();
}

void CEngine::PickObjects(CCamera* camera, int x, int y, int type, CSpaceVertex* screen, CSpaceVertex* hitPoint) {
    const bool surfaces = displayClasses[kSplSurfKnotPoints].operation != 0;
    const bool polygons = displayClasses[kSplSurfPolygonsGrid].operation != 0;
    const bool monopolistic = monopolisticMode != 0;
    const int count = world->GetWJObjectNum();
    for (int i = 0; i < count; ++i) {
        CWJObject* object = world->GetWJObject(i);
        if (object == nullptr) continue;
        object->m_picked = 0;
        if (object->m_secondView == 0 || object->GetPatchList() == nullptr || object->m_hidden != 0 ||
            object->m_frozen != 0 || (monopolistic && object->m_monopolistic == 0))
            continue;
        if (!IsObjectInView(camera, object)) continue;
        const int objectType = object->m_objectType;
        if (objectType >= 1 && objectType <= 3 && objectTypeOperation[objectType - 1] == 0) continue;
        if (type < 1 || type > 3) continue;
        if (type == 3 && !polygons) continue;
        if (type != 3 && !polygons && !surfaces) continue;

        const int patchCount = object->GetPatchNum();
        for (int p = 0; p < patchCount; ++p) {
            CPatch* patch = object->GetPatch(p);
            if (patch == nullptr || (monopolistic && patch->m_monopolistic == 0)) continue;
            CSplineSurface* surface = patch->GetSplineSurface();
            CSpaceVertex netPoint = *hitPoint;
            if (surfaces && surface != nullptr &&
                IsSplineSurfaceUnderCursor(surface, camera, x, y, hitPoint, &netPoint, type) != 0) {
                // The surface is listed where the pointer found it: at the
                // control point, or on the piece of its net, under the
                // pointer, with that place's screen position and depth as a
                // polygon's hit has them. The records an earlier hit left
                // would order it by another item's depth (nothing before it:
                // depth 0, ahead of everything) and put the small cursor
                // there.
                CSpaceVertex netScreen = netPoint;
                camera->ProjectToScreen(&netScreen);
                AddPickCandidate(surface, 5, &netScreen, &netPoint);
                object->m_picked = 1;
            }
            CPolygonsGrid* grid = patch->GetPolygonsGrid();
            if (!polygons || !IsGridPickable(grid)) continue;
            if (type == 3) {
                if (!IsGridBoxUnderCursor(&object->m_objectMatrix, grid, camera)) continue;
                for (CPolygon* polygon = grid->m_polygonList; polygon != nullptr; polygon = polygon->GetNextPolygon()) {
                    if (IsPolygonVertexUnderCursor(camera, polygon, x, y, screen, hitPoint)) {
                        AddPickCandidate(polygon, 6, screen, hitPoint);
                        object->m_picked = 1;
                    }
                }
                continue;
            }
            auto testGrid = [&](CMatrix4* matrix) {
                if (!IsGridBoxUnderCursor(matrix, grid, camera)) return;
                for (CPolygon* polygon = grid->m_polygonList; polygon != nullptr; polygon = polygon->GetNextPolygon()) {
                    if (IsPolygonUnderCursor(matrix, camera, polygon, x, y, screen, hitPoint)) {
                        AddPickCandidate(polygon, 6, screen, hitPoint);
                        object->m_picked = 1;
                    }
                }
            };
            testGrid(&object->m_objectMatrix);
            if (referenceInstancesPickable != 0) {
                for (CWJObjectRef* ref = object->GetRefWJObjectList(); ref != nullptr; ref = ref->GetNextRefWJObject())
                    testGrid(&ref->m_matrix);
            }
        }
    }
}

// Whether entry a comes before entry b in the sorted list. The light
// markers and the scene cameras' symbols are drawn over the scene, so a
// light, then a scene camera, under the cursor comes ahead of whatever lies
// under it (terrain, water, a marker at the same place); among the lights,
// the scene cameras and the other entries, the nearer first.
bool CEngine::IsPickedBefore(int a, int b) const {
    const auto overScene = [this](int entry) { return pickKinds[entry] == 7 ? 2 : pickKinds[entry] == 9 ? 1 : 0; };
    if (overScene(a) != overScene(b)) return overScene(a) > overScene(b);
    return pickScreen[a].z < pickScreen[b].z;
}

void CEngine::SortPickList() {
    for (int i = 0; i + 1 < pickCount; ++i) {
        for (int j = i + 1; j < pickCount; ++j) {
            if (IsPickedBefore(j, i)) {
                std::swap(pickItems[i], pickItems[j]);
                std::swap(pickKinds[i], pickKinds[j]);
                std::swap(pickScreen[i], pickScreen[j]);
                std::swap(pickWorld[i], pickWorld[j]);
            }
        }
    }
}

int CEngine::ChoosePickResult() {
    int kind = 0;
    void* item = nullptr;
    if (pickCount > 0) {
        int chosen = 0;
        if (pickMode == 1) {
            // The first entry of the sorted list: the nearest one, or a
            // light ahead of everything under its marker.
            chosen = 0;
        } else if (pickMode == 2) {
            if (cycleIndex < 0 || cycleIndex >= pickCount) cycleIndex = pickCount - 1;
            if (pickKinds[cycleIndex] >= 1 && pickKinds[cycleIndex] <= 6) chosen = cycleIndex;
            cycleIndex = (cycleIndex + 1) % pickCount;
        }
        kind = pickKinds[chosen];
        item = pickItems[chosen];
        pickedWorldPoint = pickWorld[chosen];
        lastPickKind = kind;
    }
    if (kind == 6) currentPolygon = static_cast<CPolygon*>(item);
    pickedItem = item;
    return kind;
}

void CEngine::ClearPickList() {
    for (int i = 0; i < kPickListSize; ++i) {
        pickItems[i] = nullptr;
        pickKinds[i] = 0;
        pickScreen[i] = CSpaceVertex();
    }
    pickCount = 0;
}

void CEngine::AddPickCandidate(void* item, int kind, const CSpaceVertex* screen, const CSpaceVertex* worldPoint) {
    if (item == nullptr || pickCount >= kPickListSize) return;
    for (int i = 0; i < pickCount; ++i)
        if (pickItems[i] == item) return;
    pickItems[pickCount] = item;
    pickKinds[pickCount] = kind;
    pickScreen[pickCount] = screen != nullptr ? *screen : CSpaceVertex();
    pickWorld[pickCount] = worldPoint != nullptr ? *worldPoint : CSpaceVertex();
    ++pickCount;
}

bool CEngine::HasPickCandidateOfKind(int kind) const {
    for (int i = 0; i < pickCount; ++i)
        if (pickKinds[i] == kind) return true;
    return false;
}

bool CEngine::FindLinePointAtCursor(CCamera* camera, int x, int y, CSpaceVertex* out) {
    if (camera == nullptr || world == nullptr || world->GetLineList() == nullptr) return false;
    CLine* head = world->GetLineList();
    const int count = head->CalcLineNum();
    for (int i = 0; i < count; ++i) {
        CLine* line = head->GetLine(i);
        if (line == nullptr) continue;
        const int points = line->GetPointNum();
        for (int k = 0; k < points; ++k) {
            const CSpaceVertex* point = line->GetPoint(k);
            float sx = 0.0f;
            float sy = 0.0f;
            float depth = 0.0f;
            if (point == nullptr || camera->ProjectWithDepth(point, &sx, &sy, &depth) == 0) continue;
            const float dx = sx - static_cast<float>(x);
            const float dy = sy - static_cast<float>(y);
            if (dx * dx + dy * dy <= 36.0f) {
                if (out != nullptr) *out = *point;
                return true;
            }
        }
    }
    return false;
}

static constexpr int kFilteredClasses[4] = {CEngine::kSplSurfKnotPoints, CEngine::kSplSurfPolygonsGrid,
                                            CEngine::kPreWorldObjects, CEngine::kWorldLines};

void CEngine::SavePickFilters() {
    for (int c : kFilteredClasses) displayClasses[c].savedOperation = displayClasses[c].operation;
}

void CEngine::SetPickFilters(int value) {
    for (int c : kFilteredClasses) displayClasses[c].operation = value;
}

void CEngine::RestorePickFilters() {
    for (int c : kFilteredClasses) displayClasses[c].operation = displayClasses[c].savedOperation;
}

bool CEngine::IsGridPickable(const CPolygonsGrid* grid) const { return grid != nullptr && grid->m_hidden == 0; }
