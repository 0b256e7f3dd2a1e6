// The world's project record: its state, its blocks (object files) with
// their IDs, load flags and bounds, and the names of its texture packs. The
// world owns it and deletes it when it is emptied.
#pragma once

#include <cstdint>

#include "WJEngine2/Foundation/EngineHeap.h"

class CWorldProject {
public:
    WJ_CLASS_HEAP(CWorldProject)

    CWorldProject() = default;
    ~CWorldProject() = default;
    CWorldProject(const CWorldProject&) = delete;
    CWorldProject& operator=(const CWorldProject&) = delete;

    // The project's state; the world takes it when the project is opened and
    // gives it back before the project is saved.
    std::uint8_t m_state = 1;
};
