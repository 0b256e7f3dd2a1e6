// The cameras of a new world show it: the perspective views look down on
// its ground from its near side with the whole ground in view, the
// orthographic views frame it in their middle.
#pragma once

#include "WJEngine2/Foundation/CCamera.h"

class CWJEditDoc;

// The flat ground of a new world, at height 0.
struct GroundExtent {
    float minX;
    float maxX;
    float minZ;
    float maxZ;
    CSpaceVertex Centre() const {
        CSpaceVertex centre;
        centre.Set(0.5f * (minX + maxX), 0.0f, 0.5f * (minZ + maxZ));
        return centre;
    }
};

// The document's cameras `first` to `last` (1 to 5: the split panes and the
// single view; the 2D modeller's camera 6 shows its own drawing) frame the
// ground, each at the size its view draws at (a view not sized yet: about a
// quarter of the single view, or a small window).
void FrameCamerasOn(CWJEditDoc& doc, const GroundExtent& ground, int first, int last);
