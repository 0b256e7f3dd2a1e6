// The common first part of the terrain element records (dam roads,
// mountains, plateaus, tunnels, water): the object the element generated and
// the IDs of the landscape patches and polygons it hid, so that the element
// can be undone. The object is not owned; the ID arrays are (engine heap).
#pragma once

#include <cstdint>

#include "WJEngine2/Foundation/EngineHeap.h"

class CWJObject;

class CPaintTool {
public:
    CPaintTool() = default;
    ~CPaintTool();
    CPaintTool(const CPaintTool&) = delete;
    CPaintTool& operator=(const CPaintTool&) = delete;

    CWJObject* m_object = nullptr;
    std::uint64_t* m_patchIDs = nullptr;
    std::uint64_t* m_patchObjectIDs = nullptr;
    std::int32_t m_patchCapacity = 0;
    std::int32_t m_patchFill = 0;
    std::uint64_t* m_polygonIDs = nullptr;
    std::int32_t m_polygonCapacity = 0;
    std::int32_t m_polygonFill = 0;
};
