// A pre-world closed contour: the outline of an area of terrain, drawn as a
// ladder whose rungs join the points of its two long sides. Its line list
// holds the outline; the Pre-world panel closes it (last point on the first)
// and the patch builder turns every pair of neighbouring rungs into a patch
// of polygons width x polygons height. Contours are nodes of the
// pre-world's closed-contour list and own their lines.
#pragma once

#include <cstdint>

#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Foundation/NodeList.h"

class CLine;

class CPreWorldClosedContour : public CListNode<CPreWorldClosedContour> {
public:
    WJ_CLASS_HEAP(CPreWorldClosedContour)

    // Mode 1, no lines, 8 x 8 polygons (backups the same).
    CPreWorldClosedContour();
    // Deletes every line, from the last to the first.
    ~CPreWorldClosedContour();
    CPreWorldClosedContour(const CPreWorldClosedContour&) = delete;
    CPreWorldClosedContour& operator=(const CPreWorldClosedContour&) = delete;

    // ---- List (any contour answers for its whole list) ----

    CPreWorldClosedContour* GetFirst() const { return FindFirstNode(); }
    CPreWorldClosedContour* GetLast() const { return FindLastNode(); }
    CPreWorldClosedContour* GetPrev() const { return GetPrevNode(); }
    CPreWorldClosedContour* GetNext() const { return GetNextNode(); }
    int CalcClosedContourNum() const { return CountNodes(); }
    // Null outside 0 .. count - 1.
    CPreWorldClosedContour* GetClosedContour(int index) const { return GetNodeAt(index); }
    // Unlinks, destroys and frees a contour of this list; false for null or a
    // contour of another list.
    bool DeleteClosedContour(CPreWorldClosedContour* contour) { return DeleteNode(contour); }
    // Appends a new contour after the last one; null when out of memory.
    CPreWorldClosedContour* AddNew() { return AppendNewNode(); }

    // ---- Lines ----

    // The head of the line list (the outline), null without lines.
    CLine* GetLine() const { return lines; }
    // A new line at the end of the list (the head when there is none); null,
    // list unchanged, when it cannot be allocated.
    CLine* CreateNewLine();
    // Deletes a line of the list; the head moves on when the head goes.
    // False, nothing changed, for a null line or one not in the list.
    bool DeleteLine(CLine* line);

    // ---- Selection and edit mode ----

    // The head line is selected as a whole or has a selected point.
    bool HasSelection() const;
    // Mode 1 or 2 other than the current one: the two counts are backed up
    // (mode 2) or restored unless keep is set (mode 1), then every line
    // switches with (mode, keep). When a line cannot take its backup on the
    // way to mode 2, everything returns to mode 1 unchanged. Any other
    // request does nothing.
    void SwitchToMode(std::int32_t requestedMode, std::uint8_t keep);
    std::int32_t GetMode() const { return mode; }

    // ---- Fields, in this order ----

    std::int32_t mode = 1;
    CLine* lines = nullptr;
    std::int32_t polygonsWidth = 8;   // "Polygons width" of "Closed Contour Regions"
    std::int32_t polygonsHeight = 8;  // "Polygons height"
    std::int32_t polygonsWidthBackup = 8;
    std::int32_t polygonsHeightBackup = 8;

private:
    void SwitchLinesToMode(std::int32_t requestedMode, std::uint8_t keep);
    bool LinesAreInMode(std::int32_t requestedMode) const;
};
