// One placement computed by the object insertion tool for the next stroke;
// the insertion preview draws the same records.
#pragma once

#include <cstdint>

#include "WJEngine2/Foundation/CSpaceVertex.h"

class CWJObject;
struct SObjectSetEntry;

struct SInsertionPlacement {
    // The entry's loaded object (library world); null: an empty slot.
    CWJObject* object;
    // The surface point with the Y offset added to y.
    CSpaceVertex position;
    float scale;
    // Degrees; the rotation about y is yRotation + wheelRotation.
    float xRotation;
    float yRotation;
    float wheelRotation;
    float zRotation;
    std::uint8_t planeAlignment;
    std::uint8_t landscapeVertexAlignment;
    std::int32_t alignmentSelectionSet;
    // Block number for the new object.
    std::int32_t block;
    std::uint8_t autoJoin;
    std::uint8_t autoJoinBodies;
    std::int32_t sourceJointSet;
    std::int32_t destinationJointSet;
    std::uint8_t referenceClone;
    SObjectSetEntry* entry;
};
