// One cut point of the polygon divider: where an edge of one polygon meets a
// triangle of another. Nodes form a doubly linked list; every list operation
// may be called on any node of the list. Nodes live on the class's own heap.
#pragma once

#include <cstdint>

#include "WJEngine2/Foundation/CSpaceVertex.h"
#include "WJEngine2/Foundation/EngineHeap.h"

class CPolygon;

class CDividerEdgeList {
public:
    WJ_CLASS_HEAP(CDividerEdgeList)

    CDividerEdgeList() = default;
    CDividerEdgeList(const CDividerEdgeList&) = delete;
    CDividerEdgeList& operator=(const CDividerEdgeList&) = delete;

    CDividerEdgeList* GetFirstNode();
    CDividerEdgeList* GetLastNode();
    int GetNodeNum();
    // Null outside 0 .. count - 1.
    CDividerEdgeList* GetNode(int n);
    // A new node linked after the last; null when memory runs out.
    CDividerEdgeList* AddNewNode();
    // Unlinks and frees a node of this list; false for null or a node of
    // another list.
    bool DeleteNode(CDividerEdgeList* node);

    CDividerEdgeList* previous = nullptr;
    CDividerEdgeList* next = nullptr;
    // The polygon whose edge produced the point, and the edge.
    CPolygon* polygon = nullptr;
    CSpaceVertex edgeStart;
    CSpaceVertex edgeEnd;
    std::int32_t edgeIndex = -1;
    // The polygon whose triangle the edge hit.
    CPolygon* other = nullptr;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    // Working mark of the re-triangulation.
    std::uint8_t used = 0;
};
