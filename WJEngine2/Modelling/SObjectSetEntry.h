// One entry of the object insertion tool's object set: the object file it
// came from and the parameters with which its loaded object is placed.
// Fixed-size records kept in one flat array.
#pragma once

#include <cstdint>

class CWJObject;

struct SObjectSetEntry {
    static constexpr int kTextSize = 260;

    // File name of the object file (after the last separator).
    char name[kTextSize];
    // Path of the object file, the working directory removed from its front
    // (then it begins with a backslash).
    char path[kTextSize];
    // Ties the entry to its loaded object, which carries the same number in
    // its block-number field; unique within the set.
    std::int32_t key;
    std::uint8_t enabled;
    // Copies per stroke: 1 places one copy at the cursor, more scatter.
    std::int32_t intensity;
    float randomScaling;
    float globalScaling;
    float xRandomRotation;
    float yRandomRotation;
    float zRandomRotation;
    std::uint8_t planeAlignment;
    std::uint8_t landscapeVertexAlignment;
    // Vertex selection set snapped onto the surface; -1 none.
    std::int32_t alignmentSelectionSet;
    std::uint8_t autoJoin;
    std::uint8_t autoJoinBodies;
    // Joint vertex sets of the new copy and of the previous copy; -1 none.
    std::int32_t sourceJointSet;
    std::int32_t destinationJointSet;
    std::uint8_t referenceClone;
    std::uint8_t alignToLandscape;
    std::uint8_t alignToRoad;
    std::uint8_t alignToInserted;
    // During a stroke series: the real object reference clones refer to.
    // Held by object ID so that a deletion elsewhere leaves nothing dangling;
    // 0 none. Never stored in files.
    std::uint64_t masterID;

    // Every field to the value of a new entry.
    void SetDefaults();
};
