// A grid's vertex selection as a saved selection set, and back.
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CVertexSelectionSet.h"

// Counts first so the array is allocated once at its exact size; flags 0, 1, 1 give count 2 and
// the indices 1, 2.
void CPolygonsGrid::FillSelectionSet(CVertexSelectionSet* set) const {
    if (set == nullptr) return;
    int count = 0;
    if (m_vertexSelected != nullptr) {
        for (int i = 0; i < m_vertexCount; ++i) {
            if (m_vertexSelected[i] != 0) ++count;
        }
    }
    if (!set->AllocateMem(count)) return;
    int written = 0;
    // With no flag array count is 0, so this loop ends before reading it.
    for (int i = 0; i < m_vertexCount && written < count; ++i) {
        if (m_vertexSelected[i] != 0) set->SetVertexIndex(i, written++);
    }
}

void CPolygonsGrid::ApplySelectionSet(const CVertexSelectionSet* set) {
    if (set == nullptr) return;
    // Nothing is cleared first, so the set adds to the current selection.
    for (int k = 0; k < set->GetVertexNum(); ++k) SetVertexSelected(set->GetVertexIndex(k), 1);
}
