// What a road's cut hid: the landscape polygons it closed inside the road
// (the patches with their objects' IDs, the polygons' IDs, as the other
// builders record them) and the IDs of the road objects the cut built. The
// world keeps it in memory only; the first of those objects to go (the road
// tool's cancel, the user's delete) shows the landscape again and drops it.
// The landscape stays divided and snapped along the road.
#pragma once

#include <cstdint>
#include <vector>

#include "WJEngine2/Curves/CPaintTool.h"

class CRoadCut : public CPaintTool {
public:
    std::vector<std::uint64_t> m_roadObjectIDs;
};
