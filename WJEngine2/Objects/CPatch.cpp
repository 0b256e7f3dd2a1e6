// CPatch: data model, lifecycle, the patch list, name, flags, selection,
// edit mode and adjacency.
#include "WJEngine2/Objects/CPatch.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "WJEngine2/Curves/CSplineSurface.h"
#include "WJEngine2/Foundation/AddressSet.h"
#include "WJEngine2/Foundation/ElementId.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Foundation/strutil.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"

// Holds a patch's owned parts, passes state changes down to them and keeps the list of adjacent
// patches. Selection and mask setters change single flags, while the two Update methods pull fresh
// summaries up from the spline surface and the main grid, so a summary is current only after its
// Update call. Adjacency lives in two parallel arrays, pointers and IDs, that share one count and
// one capacity; adding and removing must keep both in step. Adjacent patches are borrowed pointers
// and must be removed from the lists before the patch they name is destroyed.
CPatch::CPatch() { SetName("noname"); }

CPatch::~CPatch() {
    EngineFree(m_name);
    m_name = nullptr;
    // The child is a full patch, so this runs the same destructor on it and on any child it has in
    // turn.
    DeleteChildPatch();
    delete m_splineSurface;
    m_splineSurface = nullptr;
    delete m_mainGrid;
    m_mainGrid = nullptr;
    EngineFree(m_adjacentPatches);
    EngineFree(m_adjacentPatchIDs);
    m_adjacentPatches = nullptr;
    m_adjacentPatchIDs = nullptr;
    m_adjacentCount = m_adjacentCapacity = 0;
    for (CPolygonsGrid*& grid : m_lodGrids) {
        delete grid;
        grid = nullptr;
    }
}

// ---------------------------------------------------------------- list

CPatch* CPatch::AddNewPatch() {
    CPatch* patch = AppendNewNode();
    if (patch == nullptr) return nullptr;
    // The cached first patch and count are stored in every node, so they are stale until this
    // refresh.
    RefreshNodes();
    return patch;
}

bool CPatch::DeletePatch(CPatch* patch) {
    if (!HasNode(patch)) return false;
    // A surviving neighbour is picked while the links are still intact, since the list can only be
    // refreshed through a node that remains. It is null when the last patch goes. The call may be
    // made on the patch being deleted, because nothing after the delete uses this object.
    CPatch* remaining = patch->GetNextNode() != nullptr ? patch->GetNextNode() : patch->GetPrevNode();
    UnlinkNode(patch);
    delete patch;
    if (remaining != nullptr) remaining->RefreshNodes();
    return true;
}

// ---------------------------------------------------------------- name, flags, selection

void CPatch::SetName(const char* name) {
    // The copy is made before the old name is freed, so a failed copy keeps the old name and the
    // patch's own name may be passed in.
    char* copy = CopyTextToEngineHeap(name);
    if (copy == nullptr) return;
    EngineFree(m_name);
    m_name = copy;
}

void CPatch::SetTemporary(std::int32_t value) {
    m_temporary = value;
    if (m_mainGrid != nullptr) m_mainGrid->m_temporary = value;
}

void CPatch::DeleteChildPatch() {
    delete m_child;
    m_child = nullptr;
}

// The level-of-detail grids and the child patch take no part in the summary.
void CPatch::UpdateHasSelection() {
    m_hasSelection = m_selected != 0 ? 1 : 0;
    if (m_splineSurface != nullptr) {
        m_splineSurface->UpdateSelectionFlag();
        if (m_splineSurface->HasSelection() != 0) m_hasSelection = 1;
    }
    if (m_mainGrid != nullptr) {
        m_mainGrid->UpdateHasSelection();
        if (m_mainGrid->HasSelection() != 0) m_hasSelection = 1;
    }
}

void CPatch::UpdateHasMask() {
    m_hasMask = m_masked != 0 ? 1 : 0;
    if (m_splineSurface != nullptr) {
        m_splineSurface->UpdateMaskFlag();
        if (m_splineSurface->HasMask() != 0) m_hasMask = 1;
    }
    if (m_mainGrid != nullptr) {
        m_mainGrid->UpdateHasMask();
        if (m_mainGrid->HasMask() != 0) m_hasMask = 1;
    }
}

void CPatch::MaskSelected() {
    // An unselected patch loses its mask here. The summary m_hasMask is not touched, so
    // UpdateHasMask must follow before it is read.
    m_masked = m_selected;
    if (m_splineSurface != nullptr) m_splineSurface->MaskSelection();
    if (m_mainGrid != nullptr) m_mainGrid->MaskSelected();
}

void CPatch::SetSplineSurfaceSelected(std::uint8_t value) {
    if (m_splineSurface != nullptr) m_splineSurface->wholeSelected = value;
}

void CPatch::SetPolygonsGridSelected(std::uint8_t value) {
    if (m_mainGrid != nullptr) m_mainGrid->SetSelected(value);
}

void CPatch::SelectAllPolygons(std::uint8_t value) {
    if (m_mainGrid != nullptr) m_mainGrid->SelectAllPolygons(value);
}

void CPatch::ClearSourceFlags() {
    m_sourceMark = 0;
    if (m_mainGrid != nullptr) m_mainGrid->ClearSourceFlags();
}

void CPatch::SetMonopolisticMode(std::int32_t mode) {
    if (mode == 1) {
        // Reads the cached summary without recomputing it, so UpdateHasSelection has to run first.
        m_monopolistic = m_hasSelection != 0 ? 1 : 0;
    } else {
        m_monopolistic = mode == 2 ? 1 : 0;
    }
}

void CPatch::SwitchToMode(std::int32_t mode, std::uint8_t keep) {
    if (m_splineSurface != nullptr) m_splineSurface->SwitchToMode(mode, keep);
    if (m_mainGrid != nullptr) m_mainGrid->SwitchToMode(mode, keep);
    for (CPolygonsGrid* grid : m_lodGrids) {
        if (grid != nullptr) grid->SwitchToMode(mode, keep);
    }
    // Any other mode still reaches the surface and the grids, but the patch keeps its previous
    // m_mode.
    if (mode == 1 || mode == 2) m_mode = mode;
}

// ---------------------------------------------------------------- adjacency

CPatch* CPatch::GetAdjacentPatch(int i) const {
    if (m_adjacentPatches == nullptr || i < 0 || i >= m_adjacentCount) return nullptr;
    return m_adjacentPatches[i];
}

void CPatch::AddAdjacentPatch(CPatch* patch) {
    if (patch == nullptr) return;
    for (int i = 0; i < m_adjacentCount; ++i) {
        // Compares with the ID stored when the entry was added, not the one the listed patch has
        // now.
        if (m_adjacentPatchIDs[i] == patch->m_patchID) return;
    }
    if (m_adjacentCount >= m_adjacentCapacity) {
        const int capacity = m_adjacentCapacity + kAdjacentGrowth;
        auto** patches = static_cast<CPatch**>(EngineAlloc(sizeof(CPatch*) * static_cast<std::size_t>(capacity)));
        auto* ids =
            static_cast<std::uint64_t*>(EngineAlloc(sizeof(std::uint64_t) * static_cast<std::size_t>(capacity)));
        // Both arrays are obtained before either old one is released, so a failure leaves the list
        // as it was. With a growth of 16, the 17th patch raises the capacity from 16 to 32 and
        // copies 16 entries.
        if (patches == nullptr || ids == nullptr) {
            EngineFree(patches);
            EngineFree(ids);
            return;
        }
        for (int i = 0; i < m_adjacentCount; ++i) {
            patches[i] = m_adjacentPatches[i];
            ids[i] = m_adjacentPatchIDs[i];
        }
        EngineFree(m_adjacentPatches);
        EngineFree(m_adjacentPatchIDs);
        m_adjacentPatches = patches;
        m_adjacentPatchIDs = ids;
        m_adjacentCapacity = capacity;
    }
    m_adjacentPatches[m_adjacentCount] = patch;
    m_adjacentPatchIDs[m_adjacentCount] = patch->m_patchID;
    ++m_adjacentCount;
}

bool CPatch::IsAdjacentPatch(const CPatch* patch) const {
    if (patch == nullptr) return false;
    for (int i = 0; i < m_adjacentCount; ++i) {
        if (m_adjacentPatches[i] == patch) return true;
    }
    return false;
}

bool CPatch::IsAdjacentPatchId(std::uint32_t low, std::uint32_t high) const {
    const std::uint64_t id = MakeId(low, high);
    for (int i = 0; i < m_adjacentCount; ++i) {
        // Reads the ID through the pointer, so a patch renumbered after it was added is found by
        // its new ID; each listed pointer must therefore still be alive.
        if (m_adjacentPatches[i] != nullptr && m_adjacentPatches[i]->m_patchID == id) return true;
    }
    return false;
}

void CPatch::DeletePointerToAdjacentPatch(const CPatch* patch) {
    if (patch == nullptr || m_adjacentCount == 0) return;
    int kept = 0;
    for (int i = 0; i < m_adjacentCount; ++i) {
        // Compacts in place: removing A from A, B, C moves B to 0 and C to 1 and leaves a count of
        // 2. kept never passes i, so no unread entry is overwritten, and the capacity stays for
        // later additions.
        if (m_adjacentPatches[i] == patch) continue;
        m_adjacentPatches[kept] = m_adjacentPatches[i];
        m_adjacentPatchIDs[kept] = m_adjacentPatchIDs[i];
        ++kept;
    }
    m_adjacentCount = kept;
}

// The array is not sorted here, so the caller must pass it in address order. One pass removes the
// whole set.
void CPatch::DeletePointersToAdjacentPatches(CPatch* const* sorted, int count) {
    if (sorted == nullptr || count <= 0 || m_adjacentCount == 0) return;
    int kept = 0;
    for (int i = 0; i < m_adjacentCount; ++i) {
        if (address_set::Contains(sorted, static_cast<std::size_t>(count), m_adjacentPatches[i])) continue;
        m_adjacentPatches[kept] = m_adjacentPatches[i];
        m_adjacentPatchIDs[kept] = m_adjacentPatchIDs[i];
        ++kept;
    }
    m_adjacentCount = kept;
}

namespace {

// Adds the plane normals of the grid's work-marked polygons that contain the
// position.
void AddMarkedNormals(const CPolygonsGrid* grid, const CSpaceVertex* position, CVector3* sum) {
    if (grid == nullptr) return;
    for (int k = 0; k < grid->GetPolygonNum(); ++k) {
        const CPolygon* polygon = grid->GetPolygon(k);
        if (polygon == nullptr || polygon->m_clipMark == 0) continue;
        if (polygon->ContainsSpaceVertex(position)) *sum += polygon->m_plane.normal;
    }
}

}  // namespace

// The polygons' m_clipMark must be set beforehand in this patch and its neighbours, as unmarked
// polygons add nothing. Normals of (1, 0, 0) and (0, 1, 0) sum to (1, 1, 0), which normalises to
// about (0.707, 0.707, 0).
void CPatch::CalcAdjacentPointNormal(const CSpaceVertex* position, CVector3* out) const {
    if (m_mainGrid == nullptr || position == nullptr || out == nullptr) return;
    CVector3 sum;
    AddMarkedNormals(m_mainGrid, position, &sum);
    for (int i = 0; i < m_adjacentCount; ++i) {
        if (m_adjacentPatches[i] != nullptr) AddMarkedNormals(m_adjacentPatches[i]->m_mainGrid, position, &sum);
    }
    sum.Normalize();
    *out = sum;
}
