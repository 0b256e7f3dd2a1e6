// A pre-world quad stamp: a rectangle on the ground that becomes one square
// terrain tile of polygons width x polygons height. Its line list holds the
// outline, five points: the four corners in order and the first again. The
// corner field remembers the stamp's first corner, which follows the stamp
// when it is dragged and is the pivot of its rotation by the Pre-world panel.
// Stamps are nodes of the pre-world's quad-stamp list.
//
// The stamp owns its outline: deleting a stamp deletes its lines, so whoever
// keeps a pointer to the outline drops it together with the stamp.
#pragma once

#include <cstdint>

#include "WJEngine2/Foundation/CSpaceVertex.h"
#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Foundation/NodeList.h"

class CLine;

class CPreWorldQuadStamp : public CListNode<CPreWorldQuadStamp> {
public:
    WJ_CLASS_HEAP(CPreWorldQuadStamp)

    // Mode 1, corner zero, 4 x 4 in size, 8 x 8 polygons (backups the same),
    // no outline.
    CPreWorldQuadStamp();
    // Deletes every line, from the last to the first.
    ~CPreWorldQuadStamp();
    CPreWorldQuadStamp(const CPreWorldQuadStamp&) = delete;
    CPreWorldQuadStamp& operator=(const CPreWorldQuadStamp&) = delete;

    // ---- List (any stamp answers for its whole list) ----

    CPreWorldQuadStamp* GetFirst() const { return FindFirstNode(); }
    CPreWorldQuadStamp* GetLast() const { return FindLastNode(); }
    CPreWorldQuadStamp* GetPrev() const { return GetPrevNode(); }
    CPreWorldQuadStamp* GetNext() const { return GetNextNode(); }
    int CalcQuadStampNum() const { return CountNodes(); }
    // Null outside 0 .. count - 1.
    CPreWorldQuadStamp* GetQuadStamp(int index) const { return GetNodeAt(index); }
    // Unlinks, destroys and frees a stamp of this list; false for null or a
    // stamp of another list.
    bool DeleteQuadStamp(CPreWorldQuadStamp* stamp) { return DeleteNode(stamp); }
    // Appends a new stamp after the last one; null when out of memory.
    CPreWorldQuadStamp* AddNew() { return AppendNewNode(); }

    // ---- Lines ----

    // The head of the line list (the outline), null without lines.
    CLine* GetLine() const { return outline; }
    // A new line at the end of the list (the head when there is none); null,
    // list unchanged, when it cannot be allocated.
    CLine* CreateNewLine();
    // Deletes a line of the list; the head moves on when the head goes.
    // False, nothing changed, for a null line or one not in the list.
    bool DeleteLine(CLine* line);

    // ---- Outline ----

    // Appends the five outline points: the corner, corner + (0, 0, depth),
    // corner + (width, 0, depth), corner + (width, 0, 0) and the corner
    // again. So the first edge runs along z over the depth, the last along x
    // over the width. False for a null line or when a point cannot be
    // allocated (the points appended so far stay).
    bool AddOutlinePoints(CLine* line);
    // Gives a five-point outline the new size about its point 0, keeping its
    // directions: the first edge (point 0 to 1) becomes width long, the last
    // (point 0 to 3) depth long; stores width and depth and prepares the line
    // again. Nothing for a null line or one of another point count.
    void ResizeOutline(CLine* line, float newWidth, float newDepth);

    // ---- Selection and edit mode ----

    // The outline is selected as a whole or has a selected point.
    bool HasSelection() const;
    // Mode 1 or 2 other than the current one: corner, width, depth and the
    // two counts are backed up (mode 2) or restored unless keep is set
    // (mode 1), then the outline switches with (mode, keep). When the
    // outline cannot take its backup on the way to mode 2, the stamp stays in
    // mode 1. Any other request does nothing.
    void SwitchToMode(std::int32_t requestedMode, std::uint8_t keep);
    std::int32_t GetMode() const { return mode; }

    // ---- Fields, in this order ----

    CSpaceVertex corner;
    CSpaceVertex cornerBackup;
    std::int32_t mode = 1;
    float width = 4.0f;  // "Stamp width"
    float depth = 4.0f;  // "Stamp height"
    float widthBackup = 4.0f;
    float depthBackup = 4.0f;
    std::int32_t polygonsWidth = 8;   // "Polygons width" of "Stamp Regions"
    std::int32_t polygonsHeight = 8;  // "Polygons height"
    std::int32_t polygonsWidthBackup = 8;
    std::int32_t polygonsHeightBackup = 8;
    CLine* outline = nullptr;
};
