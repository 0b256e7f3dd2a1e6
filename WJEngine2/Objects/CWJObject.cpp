#include "WJEngine2/Objects/CWJObject.h"

#include <cstring>

#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"

namespace {

std::uint64_t MakeId(std::uint32_t low, std::uint32_t high) {
    return (static_cast<std::uint64_t>(high) << 32) | low;
}

// Replaces *text by an engine-heap copy of source; null leaves it.
void ReplaceText(char** text, const char* source) {
    if (source == nullptr) return;
    const std::size_t length = std::strlen(source);
    char* copy = static_cast<char*>(EngineAlloc(length + 1));
    if (copy == nullptr) return;
    std::memcpy(copy, source, length + 1);
    EngineFree(*text);
    *text = copy;
}

void ClearGridSelection(CPolygonsGrid* grid) {
    if (grid == nullptr) return;
    grid->m_selected = 0;
    if (grid->m_vertexSelected != nullptr) std::memset(grid->m_vertexSelected, 0, grid->m_vertexCount);
    for (int i = 0; i < grid->GetPolygonNum(); ++i) {
        if (CPolygon* polygon = grid->GetPolygon(i)) polygon->SetSelected(0);
    }
}

}  // namespace

CWJObject::CWJObject() { SetName("noname"); }

CWJObject::~CWJObject() {
    EngineFree(m_name);
    EngineFree(m_className);
    m_name = m_className = nullptr;
    for (int i = GetPatchNum() - 1; i >= 0; --i) DeletePatch(GetPatch(i));
    if (m_patchList != nullptr) {
        // Patches the index did not reach (an index that could not be built).
        CPatch* node = m_patchList->FindFirstPatch();
        while (node != nullptr) {
            CPatch* next = node->GetNextPatch();
            delete node;
            node = next;
        }
        m_patchList = nullptr;
    }
    EngineFree(m_adjacentObjects);
    EngineFree(m_adjacentObjectIDs);
    m_adjacentObjects = nullptr;
    m_adjacentObjectIDs = nullptr;
    m_adjacentCount = m_adjacentCapacity = 0;
    if (m_noRefresh == 0) {
        // This node is already unlinked but still points at its neighbours.
        CWJObject* neighbour = m_prevNode != nullptr ? m_prevNode : m_nextNode;
        if (neighbour != nullptr) neighbour->RefreshNodes();
    }
    m_patchIndex.Free();
}

CWJObject* CWJObject::AddNewWJObject() {
    CWJObject* object = AppendNewNode();
    if (object == nullptr) return nullptr;
    RefreshNodes();
    return object;
}

CWJObject* CWJObject::AddNewWJObjects(int n) {
    if (n <= 0) return nullptr;
    CWJObject* first = nullptr;
    for (int i = 0; i < n; ++i) {
        CWJObject* object = AppendNewNode();
        if (object == nullptr) break;
        if (first == nullptr) first = object;
    }
    RefreshNodes();
    return first;
}

bool CWJObject::DeleteWJObject(CWJObject* object) {
    if (!HasNode(object)) return false;
    UnlinkNode(object);
    delete object;  // its destructor refreshes the remaining nodes
    return true;
}

int CWJObject::RecountWJObjects() {
    RefreshNodes();
    return 0;
}

void CWJObject::SetName(const char* name) { ReplaceText(&m_name, name); }

void CWJObject::SetClassName(const char* name) { ReplaceText(&m_className, name); }

void CWJObject::SetMonopolisticMode(std::int32_t mode) {
    if (mode == 1) {
        m_monopolistic = m_selectionFlag != 0 ? 1 : 0;
    } else {
        m_monopolistic = mode == 2 ? 1 : 0;
    }
    for (int i = 0; i < GetPatchNum(); ++i) {
        if (CPatch* patch = GetPatch(i)) patch->m_monopolistic = m_monopolistic;
    }
}

void CWJObject::UpdateSelectionFlag() {
    m_selectionFlag = m_selectedOwn != 0 ? 1 : 0;
    for (int i = 0; i < GetPatchNum() && m_selectionFlag == 0; ++i) {
        CPatch* patch = GetPatch(i);
        if (patch != nullptr && patch->m_selected != 0) m_selectionFlag = 1;
    }
}

void CWJObject::UnselectAll() {
    m_selectedOwn = 0;
    for (int i = 0; i < GetPatchNum(); ++i) {
        CPatch* patch = GetPatch(i);
        if (patch == nullptr) continue;
        patch->SetSelected(0);
        patch->m_hasSelection = 0;
        ClearGridSelection(patch->GetPolygonsGrid());
        for (int level = 0; level < CPatch::kLODLevels; ++level) ClearGridSelection(patch->GetLODPolygonsGrid(level));
    }
    UpdateSelectionFlag();
}

void CWJObject::ClearSourceFlags() {
    m_sourceMark = 0;
    for (int i = 0; i < GetPatchNum(); ++i) {
        if (CPatch* patch = GetPatch(i)) patch->m_sourceMark = 0;
    }
}

int CWJObject::CalcPatchNum() {
    m_patchIndex.Free();
    if (m_patchList == nullptr) return 0;
    if (!m_patchIndex.RebuildFromList(m_patchList)) {
        LogLine("Error: CWJObject :: CalcPatchNum() = NULL ");
        LogPlace(__FILE__, __LINE__);
        return 0;
    }
    return m_patchIndex.GetCount();
}

CPatch* CWJObject::GetPatch(int index) const {
    if (m_patchList == nullptr) return nullptr;
    return m_patchIndex.GetAt(index);
}

CPatch* CWJObject::AddNewPatch() {
    const std::uint64_t id = GetMaxPatchId() + 1;
    CPatch* patch = nullptr;
    if (m_patchList == nullptr) {
        patch = new CPatch;
        if (patch == nullptr) return nullptr;
        m_patchList = patch;
        patch->RecountPatches();
    } else {
        patch = m_patchList->AddNewPatch();
        if (patch == nullptr) return nullptr;
    }
    patch->m_patchID = id;
    if (m_monopolistic != 0) patch->SetMonopolisticMode(2);
    CalcPatchNum();
    return patch;
}

bool CWJObject::DeletePatch(CPatch* patch) {
    if (patch == nullptr || m_patchList == nullptr) return false;
    if (patch == m_patchList) {
        m_patchList = patch->GetNextPatch() != nullptr ? patch->GetNextPatch() : patch->GetPrevNode();
    }
    if (m_patchList == nullptr) {
        delete patch;
    } else if (!m_patchList->DeletePatch(patch)) {
        return false;
    }
    CalcPatchNum();
    return true;
}

std::uint64_t CWJObject::GetMaxPatchId() const {
    std::uint64_t best = 0;
    for (const CWJObject* object = FindFirstWJObject(); object != nullptr; object = object->GetNextWJObject()) {
        if (object->m_patchList == nullptr) continue;
        for (const CPatch* patch = object->m_patchList->FindFirstPatch(); patch != nullptr;
             patch = patch->GetNextPatch()) {
            if (patch->m_patchID > best) best = patch->m_patchID;
        }
    }
    return best;
}

CPatch* CWJObject::FindPatchById(std::uint32_t low, std::uint32_t high) const {
    const std::uint64_t id = MakeId(low, high);
    for (int i = 0; i < GetPatchNum(); ++i) {
        CPatch* patch = GetPatch(i);
        if (patch != nullptr && patch->m_patchID == id) return patch;
    }
    return nullptr;
}

CPolygon* CWJObject::FindPolygon(const CPolygon* polygon) const {
    if (polygon == nullptr) return nullptr;
    for (int i = 0; i < GetPatchNum(); ++i) {
        CPatch* patch = GetPatch(i);
        CPolygonsGrid* grid = patch != nullptr ? patch->GetPolygonsGrid() : nullptr;
        if (grid != nullptr && grid->GetPolygonIndex(polygon) >= 0) return const_cast<CPolygon*>(polygon);
    }
    return nullptr;
}

CPolygon* CWJObject::FindPolygonById(std::uint32_t low, std::uint32_t high) const {
    for (int i = 0; i < GetPatchNum(); ++i) {
        CPatch* patch = GetPatch(i);
        CPolygonsGrid* grid = patch != nullptr ? patch->GetPolygonsGrid() : nullptr;
        if (grid == nullptr) continue;
        if (CPolygon* polygon = grid->FindPolygonById(low, high)) return polygon;
    }
    return nullptr;
}

CPolygon* CWJObject::FindPolygonByIdFast(std::uint32_t low, std::uint32_t high) const {
    const std::uint64_t id = MakeId(low, high);
    for (int i = 0; i < GetPatchNum(); ++i) {
        CPatch* patch = GetPatch(i);
        CPolygonsGrid* grid = patch != nullptr ? patch->GetPolygonsGrid() : nullptr;
        if (grid == nullptr || id < grid->m_lowestPolygonID || id > grid->m_highestPolygonID) continue;
        if (CPolygon* polygon = grid->FindPolygonById(low, high)) return polygon;
    }
    return nullptr;
}

bool CWJObject::DeletePolygon(CPolygon* polygon) {
    for (int i = 0; i < GetPatchNum(); ++i) {
        CPatch* patch = GetPatch(i);
        if (patch != nullptr && patch->DeletePolygon(polygon)) return true;
    }
    return false;
}

bool CWJObject::DeletePolygonById(std::uint32_t low, std::uint32_t high) {
    for (int i = 0; i < GetPatchNum(); ++i) {
        CPatch* patch = GetPatch(i);
        if (patch != nullptr && patch->DeletePolygonById(low, high)) return true;
    }
    return false;
}

CWJObject* CWJObject::GetAdjacentWJObject(int index) const {
    if (m_adjacentObjects == nullptr || index < 0 || index >= m_adjacentCount) return nullptr;
    return m_adjacentObjects[index];
}

void CWJObject::AddPointerToAdjacentWJObject(CWJObject* object) {
    if (object == nullptr) return;
    for (int i = 0; i < m_adjacentCount; ++i) {
        if (m_adjacentObjectIDs[i] == object->m_objectID) return;
    }
    if (m_adjacentCount >= m_adjacentCapacity) {
        const int capacity = m_adjacentCapacity + 16;
        auto** objects = static_cast<CWJObject**>(EngineAlloc(sizeof(CWJObject*) * capacity));
        auto* ids = static_cast<std::uint64_t*>(EngineAlloc(sizeof(std::uint64_t) * capacity));
        if (objects == nullptr || ids == nullptr) {
            LogLine("Error: CWJObject :: AddPointerToAdjacentWJObject() = NULL ");
            LogPlace(__FILE__, __LINE__);
            EngineFree(objects);
            EngineFree(ids);
            return;
        }
        for (int i = 0; i < m_adjacentCount; ++i) {
            objects[i] = m_adjacentObjects[i];
            ids[i] = m_adjacentObjectIDs[i];
        }
        EngineFree(m_adjacentObjects);
        EngineFree(m_adjacentObjectIDs);
        m_adjacentObjects = objects;
        m_adjacentObjectIDs = ids;
        m_adjacentCapacity = capacity;
    }
    m_adjacentObjects[m_adjacentCount] = object;
    m_adjacentObjectIDs[m_adjacentCount] = object->m_objectID;
    ++m_adjacentCount;
}

void CWJObject::RemoveAdjacentWJObject(CWJObject* object) {
    if (object == nullptr) return;
    int kept = 0;
    for (int i = 0; i < m_adjacentCount; ++i) {
        if (m_adjacentObjects[i] == object) continue;
        m_adjacentObjects[kept] = m_adjacentObjects[i];
        m_adjacentObjectIDs[kept] = m_adjacentObjectIDs[i];
        ++kept;
    }
    m_adjacentCount = kept;
}
