/*
 * Keeps three arrays of 64-bit IDs on the engine heap: patches, the objects of those patches, and
 * polygons. An array has to be allocated before entries can be stored, and allocating again
 * discards its old contents. The two patch arrays are allocated together and share one capacity,
 * while the polygon array has its own. Reads, writes and searches go through the same few helpers,
 * which tolerate a missing array; reads and writes also tolerate a bad index.
 */
#include "WJEngine2/Curves/CPaintTool.h"

#include <cstddef>
#include <cstring>

#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Foundation/ElementId.h"
#include "WJEngine2/Foundation/ErrorLog.h"

namespace {

bool InRange(std::int32_t i, std::int32_t capacity, const std::uint64_t* ids) {
    // The unsigned cast rejects negative indices with the same comparison: -1 becomes 4294967295,
    // which is past any capacity.
    return ids != nullptr && static_cast<std::uint32_t>(i) < static_cast<std::uint32_t>(capacity);
}

std::uint64_t GetEntry(const std::uint64_t* ids, std::int32_t capacity, std::int32_t i) {
    // A result of 0 can mean an entry not yet set, a bad index or no array; the caller cannot tell
    // them apart.
    return InRange(i, capacity, ids) ? ids[i] : 0;
}

void SetEntry(std::uint64_t* ids, std::int32_t capacity, std::int32_t i, std::uint64_t id) {
    // An ID for a bad index is dropped without a log line.
    if (InRange(i, capacity, ids)) ids[i] = id;
}

bool ContainsEntry(const std::uint64_t* ids, std::int32_t capacity, std::uint64_t id) {
    if (ids == nullptr) return false;
    // Searches the whole capacity, not just the filled part. Unset entries are 0, so a search for
    // ID 0 succeeds while any entry is still unset.
    for (std::int32_t i = 0; i < capacity; ++i) {
        if (ids[i] == id) return true;
    }
    return false;
}

}  // namespace

CPaintTool::~CPaintTool() {
    // The object is only referred to, not owned, so it is not deleted here, unlike the three
    // arrays.
    m_object = nullptr;
    EngineFree(m_patchIDs);
    EngineFree(m_patchObjectIDs);
    EngineFree(m_polygonIDs);
    m_patchIDs = m_patchObjectIDs = m_polygonIDs = nullptr;
}

// Returns 1 on success and 0 on failure. The old arrays are freed before the new ones are
// requested, so a failed call does not preserve the previous IDs.
std::int32_t CPaintTool::AllocateMemForPatchID(std::int32_t n) {
    EngineFree(m_patchIDs);
    EngineFree(m_patchObjectIDs);
    m_patchIDs = EngineAllocZeroed<std::uint64_t>(n);
    m_patchObjectIDs = EngineAllocZeroed<std::uint64_t>(n);
    m_patchFill = 0;
    // If only one of the two allocations succeeds, it is given up as well, because m_patchCapacity
    // has to hold for both arrays.
    if (m_patchIDs == nullptr || m_patchObjectIDs == nullptr) {
        EngineFree(m_patchIDs);
        EngineFree(m_patchObjectIDs);
        m_patchIDs = m_patchObjectIDs = nullptr;
        m_patchCapacity = 0;
        LogLine("Warning: CPaintTool :: AllocateMemForPatchID(), NULL");
        LogPlace(__FILE__, __LINE__);
        return 0;
    }
    m_patchCapacity = n;
    return 1;
}

std::int32_t CPaintTool::AllocateMemForPolygonID(std::int32_t n) {
    EngineFree(m_polygonIDs);
    m_polygonIDs = EngineAllocZeroed<std::uint64_t>(n);
    m_polygonFill = 0;
    if (m_polygonIDs == nullptr) {
        // With the capacity back at 0, later reads give 0, writes do nothing and searches find
        // nothing.
        m_polygonCapacity = 0;
        LogLine("Warning: CPaintTool :: AllocateMemForPolygonID(), NULL");
        LogPlace(__FILE__, __LINE__);
        return 0;
    }
    m_polygonCapacity = n;
    return 1;
}

std::uint64_t CPaintTool::GetPatchID(std::int32_t i) const { return GetEntry(m_patchIDs, m_patchCapacity, i); }

std::uint64_t CPaintTool::GetPatchObjectID(std::int32_t i) const {
    return GetEntry(m_patchObjectIDs, m_patchCapacity, i);
}

std::uint64_t CPaintTool::GetPolygonID(std::int32_t i) const { return GetEntry(m_polygonIDs, m_polygonCapacity, i); }

void CPaintTool::SetPatchID(std::int32_t i, std::uint64_t id) { SetEntry(m_patchIDs, m_patchCapacity, i, id); }

// The overloads with two 32-bit halves join them with MakeId and pass the result to the 64-bit
// version, so the range check stays in one place.
void CPaintTool::SetPatchID(std::int32_t i, std::uint32_t low, std::uint32_t high) { SetPatchID(i, MakeId(low, high)); }

void CPaintTool::SetPatchObjectID(std::int32_t i, std::uint64_t id) {
    SetEntry(m_patchObjectIDs, m_patchCapacity, i, id);
}

void CPaintTool::SetPatchObjectID(std::int32_t i, std::uint32_t low, std::uint32_t high) {
    SetPatchObjectID(i, MakeId(low, high));
}

void CPaintTool::SetPolygonID(std::int32_t i, std::uint64_t id) { SetEntry(m_polygonIDs, m_polygonCapacity, i, id); }

void CPaintTool::SetPolygonID(std::int32_t i, std::uint32_t low, std::uint32_t high) {
    SetPolygonID(i, MakeId(low, high));
}

bool CPaintTool::ContainsPatchID(std::uint64_t id) const { return ContainsEntry(m_patchIDs, m_patchCapacity, id); }

bool CPaintTool::ContainsPatchID(std::uint32_t low, std::uint32_t high) const {
    return ContainsPatchID(MakeId(low, high));
}

bool CPaintTool::ContainsPolygonID(std::uint64_t id) const {
    return ContainsEntry(m_polygonIDs, m_polygonCapacity, id);
}

bool CPaintTool::ContainsPolygonID(std::uint32_t low, std::uint32_t high) const {
    return ContainsPolygonID(MakeId(low, high));
}
