// The object insertion tool: scatters copies of an object set over surfaces.
// The engine creates one per document and hands it the world; the tool's
// panel fills in its parameters.
#pragma once

#include <cstdint>

#include "WJEngine2/Foundation/CSpaceVertex.h"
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
    // Where the insertion point is: the brush centre on the surface, the
    // unit surface normal there and the object under the cursor (not owned).
    CSpaceVertex m_centre;
    CVector3 m_normal;
    CWJObject* m_pickedObject = nullptr;
    // The placements of the next stroke (engine heap, owned) and their count.
    SInsertionPlacement* m_placements = nullptr;
    std::int32_t m_placementCount = 0;
    // Valid targets by object kind ("Landscape", "Road", "Inserted"), and
    // "Ref Objects", which admits placed instances to the insertion pick.
    std::uint8_t m_placeOnLandscape = 1;
    std::uint8_t m_placeOnRoad = 0;
    std::uint8_t m_placeOnInserted = 0;
    std::uint8_t m_pickReferences = 0;
    // "Manual Dst": the join destination set is the typed number.
    std::uint8_t m_manualDestination = 0;
    std::int8_t m_manualDestinationSet = 0;

    // Copies the surface normal into out and returns out.
    CVector3* GetSurfaceNormal(CVector3* out) const;
    // The brush direction: the surface normal.
    CVector3 GetDirection() const { return m_normal; }
    // Turns the placement matrix so that its up axis follows the direction.
    void SetRotationByDirection(const CVector3* direction);
};
