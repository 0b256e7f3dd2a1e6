// The edges of a polygon as a camera sees them, for the wire-frame previews
// drawn with plain window drawing (the object file preview, the level-of-
// detail preview, the insertion preview).
#pragma once

#include <vector>

class CCamera;
class CPolygon;

// One edge on the screen, coordinates truncated to whole pixels.
struct SScreenSegment {
    int x1, y1, x2, y2;
    bool operator==(const SScreenSegment&) const = default;
};

// Appends edge k from vertex k to vertex k + 1 (the last to the first), for
// k from 0 to the vertex count - 1, of the polygon's drawn positions (its
// position copy) when both ends project (CCamera::WorldToScreen gives 1).
// A closed (hidden) polygon, one without vertex indices or position copy, or
// a null camera or polygon appends none. Returns the number appended.
int AppendPolygonEdges(const CCamera* camera, const CPolygon* polygon, std::vector<SScreenSegment>& segments);
