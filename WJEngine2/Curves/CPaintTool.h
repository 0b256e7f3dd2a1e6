// The common first part of the terrain element records (dam roads,
// mountains, plateaus, tunnels, water): the object the element generated and
// the IDs of the landscape patches and polygons it hid, so that the element
// can be undone. The object is not owned; the ID arrays are (engine heap).
//
// Each patch entry i names one hidden-from patch by its own ID and the ID of
// the object that owns it; the polygon entries are searched in every
// recorded patch. The fills count the entries used so far: the allocation
// resets them and the code that records advances them. Unfilled entries hold
// 0, so an ID of 0 is contained in any array that is not full.
//
// IDs are 64-bit; the forms that take two 32-bit words take the low word
// first.
#pragma once

#include <cstdint>

class CWJObject;

class CPaintTool {
public:
    CPaintTool() = default;
    // Clears the object pointer and frees the three arrays.
    ~CPaintTool();
    CPaintTool(const CPaintTool&) = delete;
    CPaintTool& operator=(const CPaintTool&) = delete;

    // Replaces both patch arrays by n zeroed entries each and sets the patch
    // fill to 0; 1. When either cannot be allocated (or n is negative): logs
    // a warning, keeps no patch array, leaves the capacity 0 and returns 0.
    std::int32_t AllocateMemForPatchID(std::int32_t n);
    // The same for the polygon array.
    std::int32_t AllocateMemForPolygonID(std::int32_t n);

    // Entry i; 0 when i (taken unsigned) is not below the capacity or the
    // array is missing.
    std::uint64_t GetPatchID(std::int32_t i) const;
    std::uint64_t GetPatchObjectID(std::int32_t i) const;
    std::uint64_t GetPolygonID(std::int32_t i) const;

    // Store entry i; ignored when i (taken unsigned) is not below the
    // capacity or the array is missing.
    void SetPatchID(std::int32_t i, std::uint64_t id);
    void SetPatchID(std::int32_t i, std::uint32_t low, std::uint32_t high);
    void SetPatchObjectID(std::int32_t i, std::uint64_t id);
    void SetPatchObjectID(std::int32_t i, std::uint32_t low, std::uint32_t high);
    void SetPolygonID(std::int32_t i, std::uint64_t id);
    void SetPolygonID(std::int32_t i, std::uint32_t low, std::uint32_t high);

    // True when one of the capacity entries equals the ID; false when the
    // capacity is 0.
    bool ContainsPatchID(std::uint64_t id) const;
    bool ContainsPatchID(std::uint32_t low, std::uint32_t high) const;
    bool ContainsPolygonID(std::uint64_t id) const;
    bool ContainsPolygonID(std::uint32_t low, std::uint32_t high) const;

    // Fields.
    CWJObject* m_object = nullptr;  // the generated object, not owned
    std::uint64_t* m_patchIDs = nullptr;
    std::uint64_t* m_patchObjectIDs = nullptr;
    std::int32_t m_patchCapacity = 0;
    std::int32_t m_patchFill = 0;
    std::uint64_t* m_polygonIDs = nullptr;
    std::int32_t m_polygonCapacity = 0;
    std::int32_t m_polygonFill = 0;
};
