// What a fragmentation surface hid: the polygons of its neighbours that it
// covers (the patches with their objects' IDs, the polygons' IDs, as the
// other builders record them) and the ID of the object that holds the
// surface. The world keeps it in memory only; that object's going (the next
// preview, the panel's cancel, the user's delete) shows the polygons again
// and drops the record.
#pragma once

#include <cstdint>

#include "WJEngine2/Curves/CPaintTool.h"

class CSurfaceCover : public CPaintTool {
public:
    std::uint64_t m_surfaceObjectID = 0;
};
