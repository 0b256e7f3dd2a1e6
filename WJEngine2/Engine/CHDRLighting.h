// The resources of the HDR post-processing chain: the render targets the
// chain draws through and its tables. The engine owns one, made anew after
// every device reset, and hands it the driver before Init.
#pragma once

#include <cstdint>

#include "WJEngine2/Foundation/EngineHeap.h"

struct DriverTable;

class CHDRLighting {
public:
    WJ_CLASS_HEAP(CHDRLighting)

    CHDRLighting() = default;
    ~CHDRLighting();
    CHDRLighting(const CHDRLighting&) = delete;
    CHDRLighting& operator=(const CHDRLighting&) = delete;

    // Creates the chain's targets; nothing without a driver. The initialised
    // byte tells whether the chain may run.
    void Init();

    // Set when Init created every target.
    std::uint8_t initialised = 0;
    // Set by the engine before Init; not owned.
    DriverTable* driver = nullptr;
};
