// CWJObject: data model, lifecycle, the object list, names, summaries,
// patches, references, adjacency and look-ups.
#include "WJEngine2/Objects/CWJObject.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "WJEngine2/Foundation/AddressSet.h"
#include "WJEngine2/Foundation/ElementId.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Foundation/strutil.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObjectJoinVertexSet.h"
#include "WJEngine2/Objects/CWJObjectRef.h"
#include "WJEngine2/Objects/CWJObjectVertexSelectionSet.h"
#include "WJEngine2/Textures/CTexturePack.h"

namespace {

// Replaces *text by an engine-heap copy of source; null leaves it.
void ReplaceText(char** text, const char* source) {
    // The copy is made before the old text is freed, so source may be the text already held, and a
    // copy that comes back null leaves the old text in place.
    char* copy = CopyTextToEngineHeap(source);
    if (copy == nullptr) return;
    EngineFree(*text);
    *text = copy;
}

}  // namespace

SPhysicGeometry::SPhysicGeometry()
    : kind(0),
      sphereRadius(0.0f),
      boxWidth(0.0f),
      boxHeight(0.0f),
      boxLength(0.0f),
      cylinderRadius(0.0f),
      cylinderLength(0.0f),
      reserved(0),
      rotation{0.0f, 0.0f, 0.0f},
      offset{0.0f, 0.0f, 0.0f} {
    matrix.SetZero();
}

// The second default axis is Z and the third is Y, so code that reads the axes by position must
// not assume X, Y, Z order.
SOrientedBox::SOrientedBox() : axes{{1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, extents{0.0f, 0.0f, 0.0f} {}

// ---------------------------------------------------------------- lifecycle

CWJObject::CWJObject() { SetName("noname"); }

// The order matters here. Pointers to the patches are cleared from the adjacency lists while the
// patches still exist, then the patches and references go, and the remaining objects are recounted
// after that. The object must already be out of the object list, as DeleteWJObject arranges.
CWJObject::~CWJObject() {
    ReleaseRenderSet();
    FreeSelectionSets();
    FreeJoinVertexSets();
    EngineFree(m_filePath);
    EngineFree(m_name);
    EngineFree(m_className);
    m_filePath = m_name = m_className = nullptr;

    if (m_patchList != nullptr) {
        // No adjacency list of the world may keep pointing at these patches.
        const int count = m_patchList->CountPatches();
        // Gathering the patches in one array lets ForgetAdjacentPatches walk the world once for
        // all of them instead of once per patch.
        auto** patches = static_cast<CPatch**>(EngineAlloc(sizeof(CPatch*) * static_cast<std::size_t>(count)));
        int filled = 0;
        for (CPatch* patch = m_patchList->FindFirstPatch(); patch != nullptr; patch = patch->GetNextPatch()) {
            if (patches != nullptr && filled < count) {
                patches[filled++] = patch;
            } else {
                // Without the array, or with more patches than were counted, each patch is handled
                // on its own. This is slower but has the same effect, and a list of one needs no
                // sorting.
                ForgetAdjacentPatches(&patch, 1);
            }
        }
        if (patches != nullptr) {
            // ForgetAdjacentPatches takes its list in address order, while the patches were
            // gathered in list order.
            address_set::Sort(patches, static_cast<std::size_t>(filled));
            ForgetAdjacentPatches(patches, filled);
            EngineFree(patches);
        }
    }
    // Each RemovePatch rebuilds the index, so the loop runs from the end: with 3 patches it takes
    // 2, 1, 0, and the positions still to come do not shift.
    for (int i = GetPatchNum() - 1; i >= 0; --i) RemovePatch(GetPatch(i));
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
    // The index is not rebuilt for each reference. A deleted one only leaves a null slot, so the
    // positions below it stay valid during the loop.
    for (int i = GetRefWJObjectNum() - 1; i >= 0; --i) DeleteRefWJObjectNoIndex(GetRefWJObject(i));
    if (m_refList != nullptr) {
        CWJObjectRef* node = m_refList->FindFirstRefWJObject();
        while (node != nullptr) {
            CWJObjectRef* next = node->GetNextRefWJObject();
            node->m_noRefresh = 1;
            delete node;
            node = next;
        }
        m_refList = nullptr;
    }
    // The reference list is null by now, so this only frees the index.
    CalcRefWJObjectNum();

    EngineFree(m_adjacentObjects);
    EngineFree(m_adjacentObjectIDs);
    m_adjacentObjects = nullptr;
    m_adjacentObjectIDs = nullptr;
    m_adjacentCount = m_adjacentCapacity = 0;
    // Code that sets m_noRefresh before deleting a node skips this recount and has to bring the
    // remaining list up to date itself.
    if (m_noRefresh == 0) {
        // This node is already unlinked but still points at its neighbours.
        CWJObject* neighbour = m_prevNode != nullptr ? m_prevNode : m_nextNode;
        if (neighbour != nullptr) neighbour->RecountWJObjects();
    }
    ReleaseImpostersRenderSet();
    for (int view = 0; view < kImposterViews; ++view) FreeImposterRenderSet(view);
    m_patchIndex.Free();
    DeleteTexturePack();
    DeleteCubMapEnvTextures();
}

// ---------------------------------------------------------------- object list

CWJObject* CWJObject::AddNewWJObject() {
    CWJObject* object = AppendNewNode();
    if (object == nullptr) return nullptr;
    RecountWJObjects();
    return object;
}

// The list is recounted once at the end, not per object. If an allocation fails, the objects made
// so far stay in the list and the first of them is returned, so a non-null result does not prove
// that n were added.
CWJObject* CWJObject::AddNewWJObjects(int n) {
    if (n <= 0) return nullptr;
    CWJObject* first = nullptr;
    for (int i = 0; i < n; ++i) {
        CWJObject* object = AppendNewNode();
        if (object == nullptr) break;
        if (first == nullptr) first = object;
    }
    RecountWJObjects();
    return first;
}

// An object that is not in this list is refused. The object may be this one, since no member is
// touched after the delete, but the caller must not use it afterwards.
bool CWJObject::DeleteWJObject(CWJObject* object) {
    if (!HasNode(object)) return false;
    UnlinkNode(object);
    delete object;  // its destructor recounts the remaining nodes
    return true;
}

// The result is 0 whatever the list holds; the node count is what RefreshNodes returns, as
// RefreshWJObjectList uses it.
int CWJObject::RecountWJObjects() {
    RefreshNodes();
    return 0;
}

// Every node gets its own copy of the count and of the first node, so the copies are out of date
// after any list change until this runs again.
void CWJObject::RefreshWJObjectList() {
    const int count = RefreshNodes();
    for (CWJObject* node = FindFirstNode(); node != nullptr; node = node->GetNextNode()) {
        node->m_listCountCopy = count;
        node->m_listFirstCopy = node->GetCachedFirst();
    }
}

void CWJObject::RecountAndRefreshWJObjectList() {
    RecountWJObjects();
    RefreshWJObjectList();
}

// ---------------------------------------------------------------- names and summaries

void CWJObject::SetName(const char* name) { ReplaceText(&m_name, name); }

void CWJObject::SetFilePath(const char* path) { ReplaceText(&m_filePath, path); }

void CWJObject::SetClassName(const char* name) { ReplaceText(&m_className, name); }

// Mode 2 switches the flag on, mode 1 makes it follow the selection, and any other value switches
// it off. Mode 1 reads m_selectionFlag as it stands, so call UpdateSelectionFlag first if the
// selection has changed. The patches get the resulting 0 or 1, not the mode.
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
    // Starts from the object's own flag; the loops below can raise it to 1 but do not lower it.
    m_selectionFlag = m_selectedOwn != 0 ? 1 : 0;
    if (m_patchList == nullptr) return;
    // Every patch's summary, also once the flag is known: tools read the
    // summaries of the patches and grids (which of them hold the selection),
    // and one left out here would stay as it was before the change.
    for (int i = 0; i < GetPatchNum(); ++i) {
        CPatch* patch = GetPatch(i);
        if (patch == nullptr) continue;
        patch->UpdateHasSelection();
        if (patch->HasSelection() != 0) m_selectionFlag = 1;
    }
    for (int i = 0; i < GetRefWJObjectNum(); ++i) {
        const CWJObjectRef* reference = GetRefWJObject(i);
        if (reference != nullptr && reference->m_selected != 0) m_selectionFlag = 1;
    }
}

void CWJObject::UpdateMaskFlag() {
    m_maskFlag = m_maskedOwn != 0 ? 1 : 0;
    if (m_patchList == nullptr) return;
    // The loop ends once the flag is 1, so patches after the first masked one are not asked to
    // update. If the object itself is masked, no patch is.
    for (int i = 0; i < GetPatchNum() && m_maskFlag == 0; ++i) {
        CPatch* patch = GetPatch(i);
        if (patch == nullptr) continue;
        patch->UpdateHasMask();
        if (patch->HasMask() != 0) m_maskFlag = 1;
    }
}

// ---------------------------------------------------------------- patches

int CWJObject::CalcPatchNum() {
    // GetPatch and the loops over GetPatchNum read this index, not the list, so it must be rebuilt
    // after every change to the patch list. The old index is freed first, so a failed rebuild
    // cannot leave pointers to deleted patches behind. A result of 0 can mean no patches or a
    // failure, and only the failure is logged.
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

// The first patch becomes the list itself, and later ones are added through it. The caller must
// set the id, as AddNewPatch does.
CPatch* CWJObject::AddNewPatchNoId() {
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
    // A patch added to a monopolistic object has to match the patches that SetMonopolisticMode has
    // already marked.
    if (m_monopolistic != 0) patch->SetMonopolisticMode(2);
    CalcPatchNum();
    return patch;
}

CPatch* CWJObject::AddNewPatch() {
    // The id is worked out before the patch exists, so the new patch cannot influence it. The
    // maximum covers the patches of all listed objects: if the highest is 41 the new patch gets
    // 42, and the very first gets 1.
    const std::uint64_t id = GetMaxPatchId() + 1;
    CPatch* patch = AddNewPatchNoId();
    if (patch != nullptr) patch->m_patchID = id;
    return patch;
}

// Any patch in the world may list one of these as a neighbour, so every patch of every object is
// visited. The pointers must be in address order and the patches still alive.
void CWJObject::ForgetAdjacentPatches(CPatch* const* sorted, int count) {
    auto forget = [sorted, count](const CWJObject* object) {
        if (object->m_patchList == nullptr) return;
        for (CPatch* patch = object->m_patchList->FindFirstPatch(); patch != nullptr; patch = patch->GetNextPatch()) {
            patch->DeletePointersToAdjacentPatches(sorted, count);
        }
    };
    bool visitedThis = false;
    for (const CWJObject* object = FindFirstWJObject(); object != nullptr; object = object->GetNextWJObject()) {
        visitedThis = visitedThis || object == this;
        forget(object);
    }
    // An object being destroyed is already out of the list.
    if (!visitedThis) forget(this);
}

// The hook runs first, while the patch is still linked and complete. The adjacency lists are
// cleared next, because after RemovePatch their pointers would lead to freed memory. A patch of
// another object is refused before any of this happens.
bool CWJObject::DeletePatch(CPatch* patch) {
    if (patch == nullptr || m_patchList == nullptr || !m_patchList->HasNode(patch)) return false;
    if (m_patchDeletedHook != nullptr) m_patchDeletedHook(m_patchDeletedContext, patch);
    ForgetAdjacentPatches(&patch, 1);
    RemovePatch(patch);
    return true;
}

// Neither calls the hook nor clears adjacency lists; DeletePatch and the destructor do what they
// need of that beforehand.
void CWJObject::RemovePatch(CPatch* patch) {
    if (patch == nullptr || m_patchList == nullptr) return;
    // m_patchList may be any node of the list, so it has to move to a neighbour before its own
    // node is deleted. The next node is preferred, then the previous one; if both are null, this
    // was the last patch.
    if (patch == m_patchList) {
        m_patchList = patch->GetNextPatch() != nullptr ? patch->GetNextPatch() : patch->GetPrevNode();
    }
    if (m_patchList == nullptr) {
        // With no node left to call DeletePatch on, the last patch is deleted directly.
        delete patch;
    } else {
        m_patchList->DeletePatch(patch);
    }
    CalcPatchNum();
}

// Walks the lists rather than the indexes, so a patch counts even when its object's index could
// not be built. The result is 0 when there are no patches.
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

// ---------------------------------------------------------------- references

int CWJObject::CalcRefWJObjectNum() {
    // Works as CalcPatchNum does: GetRefWJObject sees only what was in the list at the last
    // rebuild.
    m_refIndex.Free();
    if (m_refList == nullptr) return 0;
    if (!m_refIndex.RebuildFromList(m_refList)) {
        LogLine("Error: CWJObject :: CalcRefWJObjectNum() = NULL ");
        LogPlace(__FILE__, __LINE__);
        return 0;
    }
    return m_refIndex.GetCount();
}

CWJObjectRef* CWJObject::GetRefWJObject(int index) const {
    if (m_refList == nullptr) return nullptr;
    return m_refIndex.GetAt(index);
}

// Instance 0 is the object itself and instance n is reference n - 1, so n = 3 copies the matrix of
// the reference at index 2. If there is no such reference, out keeps its old contents, so callers
// should fill it beforehand.
void CWJObject::GetInstanceMatrix(int n, double out[16]) const {
    if (out == nullptr) return;
    const CMatrix4* matrix = nullptr;
    if (n == 0) {
        matrix = &m_objectMatrix;
    } else if (const CWJObjectRef* reference = GetRefWJObject(n - 1)) {
        matrix = &reference->m_matrix;
    }
    if (matrix != nullptr) std::memcpy(out, matrix->m, sizeof matrix->m);
}

// Without a rebuild the new reference is in the list, but GetRefWJObject cannot reach it until
// CalcRefWJObjectNum runs. The caller then owes that call.
CWJObjectRef* CWJObject::AppendRef(bool rebuildIndex) {
    CWJObjectRef* reference = nullptr;
    if (m_refList == nullptr) {
        reference = new CWJObjectRef;
        if (reference == nullptr) return nullptr;
        m_refList = reference;
        // The first reference builds the index whatever the caller asked for.
        rebuildIndex = true;
    } else {
        reference = m_refList->AddNewRefWJObject();
        if (reference == nullptr) return nullptr;
    }
    m_refList->RefreshRefWJObjectList();
    if (rebuildIndex) CalcRefWJObjectNum();
    return reference;
}

CWJObjectRef* CWJObject::AddNewRefWJObject() { return AppendRef(true); }

CWJObjectRef* CWJObject::AddNewRefWJObjectNoIndex() { return AppendRef(false); }

// Adds without indexing and rebuilds once at the end, which saves a rebuild per reference. After a
// failed allocation the references already made stay and are indexed; for n of 0 or less the
// result is null.
CWJObjectRef* CWJObject::AddNewRefWJObjects(int n) {
    CWJObjectRef* first = nullptr;
    for (int i = 0; i < n; ++i) {
        CWJObjectRef* reference = AppendRef(false);
        if (reference == nullptr) break;
        if (first == nullptr) first = reference;
    }
    CalcRefWJObjectNum();
    return first;
}

bool CWJObject::DeleteRef(CWJObjectRef* reference, bool rebuildIndex) {
    if (reference == nullptr || m_refList == nullptr || !m_refList->HasNode(reference)) return false;
    // As in RemovePatch, the list pointer must leave the node before it is freed.
    if (reference == m_refList) {
        m_refList = reference->GetNextRefWJObject() != nullptr ? reference->GetNextRefWJObject()
                                                               : reference->GetPrevNode();
    }
    if (m_refList == nullptr) {
        delete reference;
    } else {
        m_refList->DeleteRefWJObject(reference);
        m_refList->RefreshRefWJObjectList();
    }
    if (rebuildIndex) {
        CalcRefWJObjectNum();
    } else {
        // The stale index must not hand out the freed node.
        for (int i = 0; i < m_refIndex.GetCount(); ++i) {
            // The slot is nulled, not closed up, so other positions hold: deleting B from A, B, C
            // leaves A, null, C. Loops over the references must therefore allow for null until the
            // next rebuild.
            if (m_refIndex.GetNodes()[i] == reference) m_refIndex.GetNodes()[i] = nullptr;
        }
    }
    return true;
}

bool CWJObject::DeleteRefWJObject(CWJObjectRef* reference) { return DeleteRef(reference, true); }

bool CWJObject::DeleteRefWJObjectNoIndex(CWJObjectRef* reference) { return DeleteRef(reference, false); }

// ---------------------------------------------------------------- adjacency

CWJObject* CWJObject::GetAdjacentWJObject(int index) const {
    if (m_adjacentObjects == nullptr || index < 0 || index >= m_adjacentCount) return nullptr;
    return m_adjacentObjects[index];
}

// The pointers and the ids are parallel arrays: entry i of both belongs to the same neighbour, so
// every change must be made to both.
void CWJObject::AddPointerToAdjacentWJObject(CWJObject* object) {
    if (object == nullptr) return;
    for (int i = 0; i < m_adjacentCount; ++i) {
        // Duplicates are recognised by id, not by address, so a second object with an id already
        // listed is not added.
        if (m_adjacentObjectIDs[i] == object->m_objectID) return;
    }
    if (m_adjacentCount >= m_adjacentCapacity) {
        const int capacity = m_adjacentCapacity + kAdjacentGrowth;
        auto** objects = static_cast<CWJObject**>(EngineAlloc(sizeof(CWJObject*) * capacity));
        auto* ids = static_cast<std::uint64_t*>(EngineAlloc(sizeof(std::uint64_t) * capacity));
        // Both arrays must grow together. If either allocation fails, the new ones are released,
        // the old arrays and count stay as they were, and the object is not added.
        if (objects == nullptr || ids == nullptr) {
            LogLine("Error: CWJObject :: AddPointerToAdjacentWJObject() = NULL ");
            LogPlace(__FILE__, __LINE__);
            EngineFree(objects);
            EngineFree(ids);
            return;
        }
        // The entries are copied across before the old arrays are freed, and the members change
        // only once both new arrays are complete.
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

// Reads the id through each pointer, not from the stored ids, so every listed neighbour must still
// exist. Remove an object with DeletePointerToAdjacentWJObject before it is destroyed.
bool CWJObject::IsAdjacentWJObjectId(std::uint32_t low, std::uint32_t high) const {
    const std::uint64_t id = MakeId(low, high);
    for (int i = 0; i < m_adjacentCount; ++i) {
        if (m_adjacentObjects[i] != nullptr && m_adjacentObjects[i]->m_objectID == id) return true;
    }
    return false;
}

// Closes the gap in place and keeps the order: removing B from A, B, C moves C to position 1 and
// sets the count to 2. The match is by address, and the capacity is kept for later additions.
void CWJObject::DeletePointerToAdjacentWJObject(const CWJObject* object) {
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

// ---------------------------------------------------------------- look-ups

CPatch* CWJObject::FindPatchById(std::uint32_t low, std::uint32_t high) const {
    const std::uint64_t id = MakeId(low, high);
    for (int i = 0; i < GetPatchNum(); ++i) {
        CPatch* patch = GetPatch(i);
        if (patch != nullptr && patch->m_patchID == id) return patch;
    }
    return nullptr;
}

// A membership test: the result is the caller's own pointer, now writable, if one of the grids
// holds the polygon, and null otherwise.
CPolygon* CWJObject::FindPolygon(const CPolygon* polygon) const {
    if (polygon == nullptr) return nullptr;
    for (int i = 0; i < GetPatchNum(); ++i) {
        CPatch* patch = GetPatch(i);
        CPolygonsGrid* grid = patch != nullptr ? patch->GetPolygonsGrid() : nullptr;
        if (grid != nullptr && grid->GetPolygonIndex(polygon) >= 0) return const_cast<CPolygon*>(polygon);
    }
    return nullptr;
}

// Asks every grid in turn and does not depend on the id bounds that FindPolygonByIdFast needs.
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
        // Both bounds are inclusive: a grid holding ids 100 to 199 is searched for 199 but skipped
        // for 200. The bounds must be current, since a polygon outside outdated ones would not be
        // found.
        if (grid == nullptr || id < grid->m_lowestPolygonID || id > grid->m_highestPolygonID) continue;
        // An id within the bounds may still be missing from this grid, so a failed search goes on
        // to the next patch.
        if (CPolygon* polygon = grid->FindPolygonById(low, high)) return polygon;
    }
    return nullptr;
}

// Each patch is offered the polygon until one reports that it deleted it; false means that none
// did.
bool CWJObject::DeletePolygon(CPolygon* polygon) {
    for (int i = 0; i < GetPatchNum(); ++i) {
        CPatch* patch = GetPatch(i);
        if (patch != nullptr && patch->DeletePolygon(polygon)) return true;
    }
    return false;
}

// Stops at the first patch that deletes a match, so a polygon with the same id in a later patch
// would remain.
bool CWJObject::DeletePolygonById(std::uint32_t low, std::uint32_t high) {
    for (int i = 0; i < GetPatchNum(); ++i) {
        CPatch* patch = GetPatch(i);
        if (patch != nullptr && patch->DeletePolygonById(low, high)) return true;
    }
    return false;
}
