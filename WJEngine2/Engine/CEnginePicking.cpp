#include "WJEngine2/Engine/CEngine.h"

#include "WJEngine2/Objects/CPolygonsGrid.h"

int CEngine::PickAtCursor(CCamera* camera, int, int, int) {
    if (pickLock != 0) return lastPickKind;
    if (camera == nullptr || world == nullptr) return 0;
    return 0;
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
    if (screen != nullptr) pickScreen[pickCount] = *screen;
    if (worldPoint != nullptr) pickWorld[pickCount] = *worldPoint;
    ++pickCount;
}

bool CEngine::HasPickCandidateOfKind(int kind) const {
    for (int i = 0; i < pickCount; ++i)
        if (pickKinds[i] == kind) return true;
    return false;
}

bool CEngine::FindLinePointAtCursor(CCamera*, int, int, CSpaceVertex*) { return false; }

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
