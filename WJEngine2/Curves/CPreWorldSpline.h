// A pre-world spline: the sketch of a strip of terrain along a curve. Its
// line list holds the curve (the Pre-world panel gives it one line, a Bezier
// line before blocks can be laid out); the engine lays a list of blocks along
// it and builds the strip's two edges as side lines. Splines are nodes of the
// pre-world's spline list.
//
// The spline owns its lines, its blocks and its side lines. None of them is a
// line of the world: they are in no world list and in no file.
#pragma once

#include <cstdint>

#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Foundation/NodeList.h"

class CLine;
class CPreWorldSplineBlock;

class CPreWorldSpline : public CListNode<CPreWorldSpline> {
public:
    WJ_CLASS_HEAP(CPreWorldSpline)

    // Mode 1, no lines, no blocks, no side lines.
    CPreWorldSpline();
    // Destroys both side lines, then every line and every block, each list
    // from its last node to its first.
    ~CPreWorldSpline();
    CPreWorldSpline(const CPreWorldSpline&) = delete;
    CPreWorldSpline& operator=(const CPreWorldSpline&) = delete;

    // ---- List (any spline answers for its whole list) ----

    CPreWorldSpline* GetFirst() const { return FindFirstNode(); }
    CPreWorldSpline* GetLast() const { return FindLastNode(); }
    CPreWorldSpline* GetPrev() const { return GetPrevNode(); }
    CPreWorldSpline* GetNext() const { return GetNextNode(); }
    int CalcSplineNum() const { return CountNodes(); }
    // Null outside 0 .. count - 1.
    CPreWorldSpline* GetSpline(int index) const { return GetNodeAt(index); }
    // Unlinks, destroys and frees a spline of this list; false for null or a
    // spline of another list.
    bool DeleteSpline(CPreWorldSpline* spline) { return DeleteNode(spline); }
    // Appends a new spline after the last one; null when out of memory.
    CPreWorldSpline* AddNew() { return AppendNewNode(); }

    // ---- Lines ----

    // The head of the line list, null without lines.
    CLine* GetLine() const { return lines; }
    // A new line at the end of the list (the head when there is none); null,
    // list unchanged, when it cannot be allocated.
    CLine* CreateNewLine();
    // Deletes a line of the list; the head moves on when the head goes.
    // False, nothing changed, for a null line or one not in the list.
    bool DeleteLine(CLine* line);
    CLine* GetSideLine1() const { return sideLine1; }
    CLine* GetSideLine2() const { return sideLine2; }

    // ---- Blocks ----

    CPreWorldSplineBlock* GetSplBlocks() const { return blocks; }
    // A new block at the end of the list (the head when there is none); null
    // when out of memory.
    CPreWorldSplineBlock* CreateNewSplBlock();
    // As DeleteLine, for blocks.
    bool DeleteSplBlock(CPreWorldSplineBlock* block);

    // ---- Selection and edit mode ----

    // The head line, side line 1 or side line 2 is selected as a whole or
    // has a selected point.
    bool HasSelection() const;
    // Mode 1 or 2 other than the current one: the spline and every line, side
    // line and block switch with (mode, keep). When a line cannot take its
    // backup on the way to mode 2, everything returns to mode 1 unchanged, so
    // no partial backup stays behind. Any other request does nothing.
    void SwitchToMode(std::int32_t requestedMode, std::uint8_t keep);
    std::int32_t GetMode() const { return mode; }

    // ---- Fields, in this order ----

    CLine* lines = nullptr;
    CPreWorldSplineBlock* blocks = nullptr;
    // The strip's edges, on the minus and the plus side of the curve; built
    // with the blocks and owned by the spline.
    CLine* sideLine1 = nullptr;
    CLine* sideLine2 = nullptr;
    std::int32_t mode = 1;

private:
    // Every line, side line and block to the mode.
    void SwitchPartsToMode(std::int32_t requestedMode, std::uint8_t keep);
    // True when every line and side line is in the mode.
    bool LinesAreInMode(std::int32_t requestedMode) const;
};
