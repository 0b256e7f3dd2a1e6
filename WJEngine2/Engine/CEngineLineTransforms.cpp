// The selection-wide moves, turns and scalings of the world's lines, lights,
// markers and scene cameras: each walks the world's list by index and runs
// the one-element worker on its members.
#include <cstdint>

#include "WJEngine2/Curves/CLight.h"
#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Curves/CMarker.h"
#include "WJEngine2/Curves/CSceneCamera.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/CMatrix4.h"
#include "WJEngine2/World/CWorld.h"

namespace {

// Runs visit(line) on every world line by index.
template <class Visit>
void ForEachWorldLine(CWorld* world, Visit&& visit) {
    // With no world or no line list there is nothing to visit, so the line methods below check
    // only their own arguments.
    if (world == nullptr || world->GetLineList() == nullptr) return;
    CLine* head = world->GetLineList();
    // The count is read once before the loop, so the visitor must not add or remove lines while it
    // runs.
    const int count = head->CalcLineNum();
    for (int i = 0; i < count; ++i) {
        CLine* line = head->GetLine(i);
        // Every line is visited, selected or not. The worker decides from its mode which points of
        // the line take part.
        if (line != nullptr) visit(line);
    }
}

// Runs visit(item) on every selected item of a list read by index.
template <class Item, class ItemAt, class Visit>
void ForEachSelected(int count, ItemAt&& itemAt, Visit&& visit) {
    // The count is passed by value and stays fixed during the walk, so a visitor may change an
    // item but not the length of the list.
    for (int i = 0; i < count; ++i) {
        Item* item = itemAt(i);
        // Selection is tested here, once per item, because the workers for lights, markers and
        // scene cameras do not look at it.
        if (item != nullptr && item->m_selected != 0) visit(item);
    }
}

// A rotation turns something only about a non-zero axis by a non-zero angle.
bool TurnsAnything(const CVector3* axis, float angle) {
    // The tests run left to right, so a null axis is never dereferenced. Both comparisons with
    // zero are exact, which lets even a very small angle through.
    return axis != nullptr && angle != 0.0f && axis->Length() != 0.0f;
}

// Returns a new vertex and leaves p as it was: (1, 2, 3) shifted by (0, 0, 5) gives (1, 2, 8).
CSpaceVertex Shifted(const CSpaceVertex& p, const CVector3& v) {
    CSpaceVertex moved;
    moved.Set(p.x + v.x, p.y + v.y, p.z + v.z);
    return moved;
}

}  // namespace

// The mode goes on to IsPointChosen for each point: 1 moves all points of selected lines, 2 and 3
// move only selected points, and 255 moves every point of every line.
void CEngine::MoveSelectedWorldLines(CCamera* camera, CVector3* vector, int mode) {
    if (camera == nullptr || vector == nullptr) return;
    ForEachWorldLine(world, [&](CLine* line) { MoveLinePoints(line, camera, vector, mode); });
}

// Lines turn about one shared point, the gizmo's selection centre that RotateLine passes on, so
// several selected lines keep their places relative to each other.
void CEngine::RotateSelectedWorldLines(CCamera* camera, CVector3* axis, float angle, int mode) {
    if (camera == nullptr || !TurnsAnything(axis, angle)) return;
    // This changes the caller's axis in place. It comes after TurnsAnything, so a zero-length axis
    // never gets here.
    axis->Normalize();
    ForEachWorldLine(world, [&](CLine* line) { RotateLine(line, camera, axis, angle, mode); });
}

void CEngine::ScaleSelectedWorldLinePoints(CCamera* camera, float xSwitch, float ySwitch, float zSwitch, float factor,
                                           int mode) {
    // Written as a negated comparison so that a NaN factor is refused along with zero and negative
    // ones; a test for factor <= 0 would let NaN pass.
    if (camera == nullptr || !(factor > 0.0f)) return;
    // Each line finds its own pivot in ScaleLinePoints: the shared main cursor when pivotMode is
    // 1, otherwise the centre of that line's box, so that several lines then scale in place.
    ForEachWorldLine(world,
                     [&](CLine* line) { ScaleLinePoints(line, camera, xSwitch, ySwitch, zSwitch, factor, mode); });
}

// The mode plays no part for lights; m_selected alone decides which ones move.
void CEngine::MoveSelectedLights(CCamera* camera, CVector3* vector, int /*mode*/) {
    if (camera == nullptr || vector == nullptr || world == nullptr || world->GetLightList() == nullptr) return;
    ForEachSelected<CLight>(
        world->GetLightNum(), [&](int i) { return world->GetLight(i); },
        [&](CLight* light) { MoveLight(light, camera, vector); });
}

void CEngine::MoveSelectedMarkers(CCamera* camera, CVector3* vector, int /*mode*/) {
    // The list pointer must be checked before use, since the count and the lookup below are both
    // asked of the head marker.
    if (camera == nullptr || vector == nullptr || world == nullptr || world->GetMarkerList() == nullptr) return;
    CMarker* head = world->GetMarkerList();
    ForEachSelected<CMarker>(
        head->GetMarkerNum(), [&](int i) { return head->GetMarker(i); },
        [&](CMarker* marker) { MoveMarker(marker, camera, vector); });
}

void CEngine::MoveSelectedSceneCameras(CCamera* camera, CVector3* vector, int /*mode*/) {
    if (camera == nullptr || vector == nullptr || world == nullptr || world->GetSceneCameraList() == nullptr) return;
    ForEachSelected<CSceneCamera>(
        world->GetSceneCameraNum(), [&](int i) { return world->GetSceneCamera(i); },
        [&](CSceneCamera* sceneCamera) { MoveSceneCamera(sceneCamera, camera, vector); });
}

// Changes only the direction of each selected light and leaves its position alone. A null or zero
// axis, or a zero angle, ends the call before anything is written.
void CEngine::RotateSelectedLights(CCamera* camera, CVector3* axis, float angle, int /*mode*/) {
    if (camera == nullptr || !TurnsAnything(axis, angle)) return;
    if (world == nullptr || world->GetLightList() == nullptr) return;
    axis->Normalize();
    ForEachSelected<CLight>(
        world->GetLightNum(), [&](int i) { return world->GetLight(i); },
        [&](CLight* light) { RotateLightDirection(light, camera, axis, angle); });
}

void CEngine::RotateSelectedSceneCameras(CCamera* camera, CVector3* axis, float angle, int /*mode*/) {
    if (camera == nullptr || axis == nullptr || world == nullptr || world->GetSceneCameraList() == nullptr) return;
    ForEachSelected<CSceneCamera>(
        world->GetSceneCameraNum(), [&](int i) { return world->GetSceneCamera(i); },
        [&](CSceneCamera* sceneCamera) { RotateSceneCamera(sceneCamera, camera, axis, angle); });
}

// The vector is added to the position as it stands. The camera must not be null but is not used to
// convert the vector, so callers pass it in the same space as the position.
void CEngine::MoveLight(CLight* light, CCamera* camera, CVector3* vector) {
    if (light == nullptr || camera == nullptr || vector == nullptr) return;
    light->SetPosition(Shifted(*light->GetPosition(), *vector));
}

void CEngine::MoveMarker(CMarker* marker, CCamera* camera, CVector3* vector) {
    if (marker == nullptr || camera == nullptr || vector == nullptr) return;
    marker->SetPosition(Shifted(*marker->GetPosition(), *vector));
}

void CEngine::MoveSceneCamera(CSceneCamera* sceneCamera, CCamera* camera, CVector3* vector) {
    if (sceneCamera == nullptr || camera == nullptr || vector == nullptr) return;
    sceneCamera->SetPosition(Shifted(*sceneCamera->GetPosition(), *vector));
}

void CEngine::RotateLightDirection(CLight* light, CCamera* camera, CVector3* axis, float angle) {
    if (light == nullptr || camera == nullptr || axis == nullptr) return;
    // The direction is turned in place through its address; no setter of the light is called.
    axis->RotateVector(&light->m_direction, angle);
}

void CEngine::RotateSceneCamera(CSceneCamera* sceneCamera, CCamera* camera, CVector3* axis, float angle) {
    if (sceneCamera == nullptr || camera == nullptr || axis == nullptr) return;
    CMatrix4 matrix = *sceneCamera->GetMatrix();
    // The pivot is a default-built vertex, the same for every scene camera, and not the camera's
    // own position.
    matrix.RotateAboutAxisAtPoint(axis, angle, CSpaceVertex());
    // The turn is made on a copy and handed back through SetMatrix, so the camera sees only the
    // finished matrix.
    sceneCamera->SetMatrix(matrix);
}
