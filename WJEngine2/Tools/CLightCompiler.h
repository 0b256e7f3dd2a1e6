// The light-map and shadow-map compiler.
// The engine creates one per document and hands it the world; the tool's
// panel fills in its parameters.
#pragma once

#include <cstdint>

#include "WJEngine2/Foundation/EngineHeap.h"

class CWorld;
struct DriverTable;

class CLightCompiler {
public:
    WJ_CLASS_HEAP(CLightCompiler)

    CLightCompiler() = default;
    ~CLightCompiler();
    CLightCompiler(const CLightCompiler&) = delete;
    CLightCompiler& operator=(const CLightCompiler&) = delete;

    // The edited world, set by the engine after construction; not owned.
    CWorld* m_world = nullptr;
    // The render driver the compiler draws its maps with; not owned.
    DriverTable* m_driverTable = nullptr;
};
