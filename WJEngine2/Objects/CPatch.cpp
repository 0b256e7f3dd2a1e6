#include "WJEngine2/Objects/CPatch.h"

#include <cstring>

#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"

CPatch::CPatch() { SetName("noname"); }

CPatch::~CPatch() {
    EngineFree(m_name);
    m_name = nullptr;
    DeleteChildPatch();
    delete m_mainGrid;
    m_mainGrid = nullptr;
    for (CPolygonsGrid*& grid : m_lodGrids) {
        delete grid;
        grid = nullptr;
    }
}

CPatch* CPatch::AddNewPatch() {
    CPatch* patch = AppendNewNode();
    if (patch == nullptr) return nullptr;
    RefreshNodes();
    return patch;
}

bool CPatch::DeletePatch(CPatch* patch) {
    if (!HasNode(patch)) return false;
    CPatch* remaining = patch->GetNextNode() != nullptr ? patch->GetNextNode() : patch->GetPrevNode();
    UnlinkNode(patch);
    delete patch;
    if (remaining != nullptr) remaining->RefreshNodes();
    return true;
}

void CPatch::SetName(const char* name) {
    if (name == nullptr) return;
    const std::size_t length = std::strlen(name);
    char* copy = static_cast<char*>(EngineAlloc(length + 1));
    if (copy == nullptr) return;
    std::memcpy(copy, name, length + 1);
    EngineFree(m_name);
    m_name = copy;
}

void CPatch::SetMonopolisticMode(std::int32_t mode) {
    if (mode == 1) {
        m_monopolistic = m_hasSelection != 0 ? 1 : 0;
    } else {
        m_monopolistic = mode == 2 ? 1 : 0;
    }
}

void CPatch::DeleteChildPatch() {
    delete m_child;
    m_child = nullptr;
}

CPolygonsGrid* CPatch::GetLODPolygonsGrid(int level) const {
    if (level < 0 || level >= kLODLevels) return nullptr;
    return m_lodGrids[level];
}

CPolygonsGrid* CPatch::CreateCleanPolygonsGrid() {
    delete m_mainGrid;
    m_mainGrid = new CPolygonsGrid;
    if (m_mainGrid == nullptr) {
        LogLine("Error: CPatch :: CreateCleanPolygonsGrid() = NULL ");
        LogPlace(__FILE__, __LINE__);
    }
    return m_mainGrid;
}

CPolygonsGrid* CPatch::AllocatePolygonsGridLOD(int level) {
    if (level < 0 || level >= kLODLevels) return nullptr;
    delete m_lodGrids[level];
    m_lodGrids[level] = new CPolygonsGrid;
    if (m_lodGrids[level] == nullptr) {
        LogLine("Error: CPatch :: AllocatePolygonsGridLOD() = NULL ");
        LogPlace(__FILE__, __LINE__);
    }
    return m_lodGrids[level];
}

bool CPatch::DeletePolygon(CPolygon* polygon) {
    if (m_mainGrid == nullptr || polygon == nullptr) return false;
    return m_mainGrid->DeletePolygon(polygon);
}

bool CPatch::DeletePolygonById(std::uint32_t low, std::uint32_t high) {
    if (m_mainGrid == nullptr) return false;
    return m_mainGrid->DeletePolygonById(low, high);
}
