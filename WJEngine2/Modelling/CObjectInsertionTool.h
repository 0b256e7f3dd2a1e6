// The object insertion tool: scatters copies of an object set over surfaces.
// The engine creates one per document and hands it the world; the tool's
// panel fills in its parameters.
#pragma once

#include <cstdint>

#include "WJEngine2/Foundation/CVector3.h"
#include "WJEngine2/Foundation/EngineHeap.h"

class CWorld;
class CWJObject;
struct SInsertionPlacement;

class CObjectInsertionTool {
public:
    WJ_CLASS_HEAP(CObjectInsertionTool)

    CObjectInsertionTool() = default;
    ~CObjectInsertionTool();
    CObjectInsertionTool(const CObjectInsertionTool&) = delete;
    CObjectInsertionTool& operator=(const CObjectInsertionTool&) = delete;

    // The edited world, set by the engine after construction; not owned.
    CWorld* m_world = nullptr;
    // Where the insertion point is: the unit surface normal there and the
    // object under the cursor (not owned).
    CVector3 m_normal;
    CWJObject* m_pickedObject = nullptr;
    // The placements of the next stroke (engine heap, owned) and their count.
    SInsertionPlacement* m_placements = nullptr;
    std::int32_t m_placementCount = 0;
    // "Manual Dst": the join destination set is the typed number.
    std::uint8_t m_manualDestination = 0;
    std::int8_t m_manualDestinationSet = 0;

    // Copies the surface normal into out and returns out.
    CVector3* GetSurfaceNormal(CVector3* out) const;
};
