// CWJObject: the named vertex selection sets and joint vertex sets. Each set
// holds one entry per patch, in patch-index order. The set arrays are
// replaced whole: a new array of the new size, the sets moved into it, the
// old array destroyed; an allocation failure leaves the old array in place.
#include <cstring>

#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Objects/CJoinVertexSet.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CVertexSelectionSet.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/Objects/CWJObjectJoinVertexSet.h"
#include "WJEngine2/Objects/CWJObjectVertexSelectionSet.h"

namespace {

// Counts characters without the terminator, so a name of exactly kMaxNameLength passes. The one
// limit serves both kinds of set. The name must not be null; both callers check that first.
bool NameFits(const char* name) {
    return std::strlen(name) <= static_cast<std::size_t>(CWJObjectJoinVertexSet::kMaxNameLength);
}

}  // namespace

void CWJObject::FreeSelectionSets() {
    // Pointer and count are reset together, so the getters see an empty list and a second call
    // deletes null, which does nothing.
    delete[] m_selectionSets;
    m_selectionSets = nullptr;
    m_selectionSetCount = 0;
}

void CWJObject::FreeJoinVertexSets() {
    delete[] m_joinVertexSets;
    m_joinVertexSets = nullptr;
    m_joinVertexSetCount = 0;
}

// ---------------------------------------------------------------- vertex selection sets

void CWJObject::AddNewSelectionSet(const char* name) {
    if (name == nullptr) return;
    if (!NameFits(name)) {
        WJ_LOG_FAILURE("Error: CWJObject :: AddNewSelectionSet()");
        return;
    }
    // The set is built in a local first, so a failed allocation leaves the object's own sets as
    // they were.
    CWJObjectVertexSelectionSet fresh;
    fresh.SetName(name);
    if (!fresh.AllocateMem(GetPatchNum())) {
        WJ_LOG_FAILURE("Error: CWJObject :: AddNewSelectionSet()");
        return;
    }
    for (int i = 0; i < GetPatchNum(); ++i) {
        const CPatch* patch = GetPatch(i);
        // A patch without a main grid keeps its entry unfilled instead of being skipped in the
        // numbering, so entry i still belongs to patch i.
        if (patch != nullptr && patch->GetPolygonsGrid() != nullptr) {
            patch->GetPolygonsGrid()->FillSelectionSet(fresh.GetEntry(i));
        }
    }
    if (!CWJObjectVertexSelectionSet::AppendToArray(m_selectionSets, m_selectionSetCount, &fresh, 1)) {
        WJ_LOG_FAILURE("Error: CWJObject :: AddNewSelectionSet()");
    }
}

void CWJObject::DeleteSelectionSet(int n) {
    if (!CWJObjectVertexSelectionSet::RemoveFromArray(m_selectionSets, m_selectionSetCount, n)) {
        WJ_LOG_FAILURE("Error: CWJObject :: DeleteSelectionSet()");
    }
}

void CWJObject::ApplySelectionSet(int n) {
    const CWJObjectVertexSelectionSet* set = GetSelectionSet(n);
    if (set == nullptr) return;
    for (int i = 0; i < GetPatchNum(); ++i) {
        const CPatch* patch = GetPatch(i);
        CPolygonsGrid* grid = patch != nullptr ? patch->GetPolygonsGrid() : nullptr;
        if (grid == nullptr) continue;
        // The reset runs before the entry is looked up, so a grid for which the set has no entry
        // is reset too and keeps nothing of its earlier selection.
        grid->SelectAll(0);
        if (const CVertexSelectionSet* entry = set->GetEntry(i)) grid->ApplySelectionSet(entry);
    }
}

CWJObjectVertexSelectionSet* CWJObject::GetSelectionSet(int n) const {
    if (m_selectionSets == nullptr || n < 0 || n >= m_selectionSetCount) return nullptr;
    // Points into the array itself. Adding or deleting a set replaces that array, so the pointer
    // must not be kept across such a call.
    return &m_selectionSets[n];
}

// ---------------------------------------------------------------- joint vertex sets

bool CWJObject::AppendJoinVertexSets(CWJObjectJoinVertexSet* added, int addedCount, const char* message) {
    if (!CWJObjectJoinVertexSet::AppendToArray(m_joinVertexSets, m_joinVertexSetCount, added, addedCount)) {
        WJ_LOG_FAILURE(message);
        return false;
    }
    return true;
}

CWJObjectJoinVertexSet* CWJObject::AddNewJoinVertexSet(const char* name) {
    if (name == nullptr) return nullptr;
    if (!NameFits(name)) {
        WJ_LOG_FAILURE("Error: CWJObject :: AddNewJoinVertexSet()");
        return nullptr;
    }
    CWJObjectJoinVertexSet fresh;
    fresh.SetName(name);
    bool ok = fresh.AllocateMem(GetPatchNum());
    // Each entry gets one slot per vertex of the patch's main grid, so a slot number is a vertex
    // number. The first failed allocation ends the loop, and the unfinished set is dropped.
    for (int i = 0; ok && i < GetPatchNum(); ++i) {
        const CPatch* patch = GetPatch(i);
        const CPolygonsGrid* grid = patch != nullptr ? patch->GetPolygonsGrid() : nullptr;
        if (grid != nullptr) ok = fresh.GetEntry(i)->AllocateMem(grid->m_vertexCount);
    }
    if (!ok) {
        WJ_LOG_FAILURE("Error: CWJObject :: AddNewJoinVertexSet()");
        return nullptr;
    }
    if (!AppendJoinVertexSets(&fresh, 1, "Error: CWJObject :: AddNewJoinVertexSet()")) return nullptr;
    // The append puts the new set last. The pointer holds only until the next add or delete
    // replaces the array.
    return &m_joinVertexSets[m_joinVertexSetCount - 1];
}

void CWJObject::DeleteJoinVertexSet(int n) {
    if (!CWJObjectJoinVertexSet::RemoveFromArray(m_joinVertexSets, m_joinVertexSetCount, n)) {
        WJ_LOG_FAILURE("Error: CWJObject :: DeleteJoinVertexSet()");
    }
}

void CWJObject::DeleteJoinVertexSetByPointer(const CWJObjectJoinVertexSet* set) {
    for (int n = 0; set != nullptr && n < m_joinVertexSetCount; ++n) {
        // Compares addresses, not names or contents, so a copy of a set or a set of another object
        // matches nothing and the call ends without a log entry.
        if (&m_joinVertexSets[n] == set) {
            DeleteJoinVertexSet(n);
            return;
        }
    }
}

CWJObjectJoinVertexSet* CWJObject::GetJoinVertexSet(int n) const {
    if (m_joinVertexSets == nullptr || n < 0 || n >= m_joinVertexSetCount) return nullptr;
    return &m_joinVertexSets[n];
}

void CWJObject::FillJoinVertexSet(CWJObjectJoinVertexSet* set) {
    if (set == nullptr) return;
    // The numbering runs on across patches. With vertices 2 and 5 selected in patch 0 and vertex 0
    // in patch 1, they get joint numbers 0, 1 and 2. Slots of unselected vertices are not written
    // and keep what they held.
    int number = 0;
    for (int i = 0; i < GetPatchNum(); ++i) {
        const CPatch* patch = GetPatch(i);
        const CPolygonsGrid* grid = patch != nullptr ? patch->GetPolygonsGrid() : nullptr;
        if (grid == nullptr) continue;
        CJoinVertexSet* entry = set->GetEntry(i);
        for (int v = 0; v < grid->m_vertexCount; ++v) {
            if (grid->IsVertexSelected(v) == 0) continue;
            if (entry != nullptr) entry->SetVertexIndex(number, v);
            ++number;
        }
    }
}

void CWJObject::AddSelectedToJoinVertexSet(CWJObjectJoinVertexSet* set) {
    if (set == nullptr) return;
    // The largest number is searched over the whole set before anything is added, so new numbers
    // cannot collide with those of a later patch. If the largest is 4, the next two vertices get 5
    // and 6; if no number is in use, -1 makes the first one 0.
    int largest = -1;
    for (int i = 0; i < set->GetEntryNum(); ++i) {
        const CJoinVertexSet* entry = set->GetEntry(i);
        for (int v = 0; v < entry->GetVertexNum(); ++v) {
            if (entry->GetVertexIndex(v) > largest) largest = entry->GetVertexIndex(v);
        }
    }
    for (int i = 0; i < GetPatchNum(); ++i) {
        const CPatch* patch = GetPatch(i);
        const CPolygonsGrid* grid = patch != nullptr ? patch->GetPolygonsGrid() : nullptr;
        CJoinVertexSet* entry = set->GetEntry(i);
        if (grid == nullptr || entry == nullptr) continue;
        for (int v = 0; v < grid->m_vertexCount && v < entry->GetVertexNum(); ++v) {
            // Only slots holding -1, the mark for no joint, are filled. A selected vertex that
            // already has a number keeps it, so repeating the call with the same selection changes
            // nothing.
            if (grid->IsVertexSelected(v) != 0 && entry->GetVertexIndex(v) == -1) entry->SetVertexIndex(++largest, v);
        }
    }
}

void CWJObject::RemoveSelectedFromJoinVertexSet(CWJObjectJoinVertexSet* set) {
    if (set == nullptr) return;
    for (int i = 0; i < GetPatchNum(); ++i) {
        const CPatch* patch = GetPatch(i);
        const CPolygonsGrid* grid = patch != nullptr ? patch->GetPolygonsGrid() : nullptr;
        CJoinVertexSet* entry = set->GetEntry(i);
        if (grid == nullptr || entry == nullptr) continue;
        for (int v = 0; v < grid->m_vertexCount; ++v) {
            // The remaining numbers are not closed up. Removing joint 1 from 0, 1, 2 leaves 0 and
            // 2, and the next vertex added by AddSelectedToJoinVertexSet gets 3.
            if (grid->IsVertexSelected(v) != 0) entry->SetVertexIndex(-1, v);
        }
    }
}

CSpaceVertex* CWJObject::GetJointVertex(int setIndex, int jointNumber) const {
    const CWJObjectJoinVertexSet* set = GetJoinVertexSet(setIndex);
    if (set == nullptr) return nullptr;
    CSpaceVertex* found = nullptr;
    for (int i = 0; i < set->GetEntryNum() && i < GetPatchNum(); ++i) {
        const CJoinVertexSet* entry = set->GetEntry(i);
        const CPatch* patch = GetPatch(i);
        const CPolygonsGrid* grid = patch != nullptr ? patch->GetPolygonsGrid() : nullptr;
        if (grid == nullptr) continue;
        for (int v = 0; v < entry->GetVertexNum(); ++v) {
            if (entry->GetVertexIndex(v) != jointNumber) continue;
            // A vertex the grid no longer has is no match.
            if (CSpaceVertex* position = grid->GetVertex(v)) found = position;
            // Leaves only the loop over this entry's vertices. Later patches are still searched,
            // so the first match within a patch counts, but among patches the last one with a
            // valid vertex wins.
            break;
        }
    }
    return found;
}
