// The picks of the world's lines, lights, markers and scene cameras: each
// walks the world's list by index and runs the one-line workers or the
// under-cursor tests on its elements.
#include <cstdint>

#include "WJEngine2/Curves/CLight.h"
#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Curves/CMarker.h"
#include "WJEngine2/Curves/CSceneCamera.h"
#include "WJEngine2/Editing/ItemsUnderCursor.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Engine/EngineLineSupport.h"
#include "WJEngine2/World/CWorld.h"

namespace {

// The level at which the picks test scene items: the point test.
constexpr int kItemPickLevel = 3;

// Runs visit(line) on every world line by index; the first line for which
// it reports a hit is returned, later lines are still visited.
template <class Visit>
CLine* WalkWorldLines(CWorld* world, Visit&& visit) {
    if (world == nullptr || world->GetLineList() == nullptr) return nullptr;
    CLine* head = world->GetLineList();
    const int count = head->CalcLineNum();
    CLine* result = nullptr;
    for (int i = 0; i < count; ++i) {
        CLine* line = head->GetLine(i);
        if (line == nullptr) continue;
        if (visit(line) && result == nullptr) result = line;
    }
    return result;
}

// The point pick of one kind of scene item: items other than the picked one
// are unselected in mode 1; the others get the under-cursor test and the
// mode.
template <class Item, class IsUnder>
void PickItems(const void* picked, int count, Item* (*itemAt)(CWorld*, int), CWorld* world, CCamera* camera, int x,
               int y, int mode, IsUnder isUnder) {
    for (int i = 0; i < count; ++i) {
        Item* item = itemAt(world, i);
        if (item == nullptr) continue;
        if (picked != nullptr && picked != item) {
            if (mode == 1) item->m_selected = 0;
            continue;
        }
        CVector3 screen;
        CSpaceVertex position;
        const bool hit = isUnder(item, camera, x, y, &screen, &position, kItemPickLevel) != 0;
        engine_lines::ApplyMode(mode, hit, &item->m_selected);
    }
}

}  // namespace

CLine* CEngine::PickWorldLinePoint(CCamera* camera, int x, int y, int mode, int makeCurrent) {
    if (camera == nullptr) return nullptr;
    return WalkWorldLines(world, [&](CLine* line) {
        if (pickedItem != nullptr && pickedItem != line) {
            if (mode == 1) line->SelectAllPoints(0);
            return false;
        }
        return PickPointOfLine(line, camera, x, y, mode, makeCurrent) != 0;
    });
}

CLine* CEngine::SelectWorldLinePointsInRect(CCamera* camera, int mode) {
    if (camera == nullptr) return nullptr;
    return WalkWorldLines(world, [&](CLine* line) { return SelectPointsOfLineInRect(line, camera, mode) != 0; });
}

CLine* CEngine::PickWorldLineSegment(CCamera* camera, int x, int y, int mode) {
    if (camera == nullptr) return nullptr;
    return WalkWorldLines(world, [&](CLine* line) {
        line->selected = 0;
        if (mode == 1) line->SelectAllPoints(0);
        if (pickedItem != nullptr && pickedItem != line) return false;
        return PickSegmentOfLine(line, camera, x, y, mode) != 0;
    });
}

CLine* CEngine::PickWorldLine(CCamera* camera, int x, int y, int mode) {
    if (camera == nullptr) return nullptr;
    return WalkWorldLines(world, [&](CLine* line) {
        line->SelectAllPoints(0);
        if (pickedItem != nullptr && pickedItem != line) {
            if (mode == 1) line->selected = 0;
            return false;
        }
        return PickLine(line, camera, x, y, mode) != 0;
    });
}

CLine* CEngine::PickWorldLineForTool(CCamera* camera, int x, int y, int mode) {
    if (camera == nullptr) return nullptr;
    std::int32_t saved[kDisplayClassCount];
    for (int c = 0; c < kDisplayClassCount; ++c) {
        saved[c] = displayClasses[c].operation;
        displayClasses[c].operation = c == kWorldLines ? 1 : 0;
    }
    PickAtCursor(camera, x, y, 1);
    for (int c = 0; c < kDisplayClassCount; ++c) displayClasses[c].operation = saved[c];
    return PickWorldLine(camera, x, y, mode);
}

int CEngine::PickLight(CCamera* camera, int x, int y, int mode) {
    if (camera == nullptr || world == nullptr || world->GetLightList() == nullptr) return 0;
    PickItems<CLight>(pickedItem, world->GetLightNum(), [](CWorld* w, int i) { return w->GetLight(i); }, world,
                      camera, x, y, mode, IsLightUnderCursor);
    return 0;
}

int CEngine::PickMarker(CCamera* camera, int x, int y, int mode) {
    if (camera == nullptr || world == nullptr || world->GetMarkerList() == nullptr) return 0;
    PickItems<CMarker>(pickedItem, world->GetMarkerList()->GetMarkerNum(),
                       [](CWorld* w, int i) { return w->GetMarkerList()->GetMarker(i); }, world, camera, x, y, mode,
                       IsMarkerUnderCursor);
    return 0;
}

int CEngine::PickSceneCamera(CCamera* camera, int x, int y, int mode) {
    if (camera == nullptr || world == nullptr || world->GetSceneCameraList() == nullptr) return 0;
    PickItems<CSceneCamera>(pickedItem, world->GetSceneCameraNum(),
                            [](CWorld* w, int i) { return w->GetSceneCamera(i); }, world, camera, x, y, mode,
                            IsSceneCameraUnderCursor);
    return 0;
}
