// One block of the strip of terrain laid along a pre-world spline: its length
// along the spline, how it is cut into regions and polygons, and where it
// begins (start point, the direction across the strip there and the two
// corners on the strip's edges). The engine lays the blocks out; the
// Pre-world panel edits their counts; the patch builder turns them into
// terrain. Blocks are nodes of their spline's block list.
//
// Every editable value is kept twice: the value and its backup, which mode 2
// (an edit under way) fills and a return to mode 1 without keep copies back.
#pragma once

#include <cstdint>

#include "WJEngine2/Foundation/CSpaceVertex.h"
#include "WJEngine2/Foundation/CVector3.h"
#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Foundation/NodeList.h"

class CPreWorldSplineBlock : public CListNode<CPreWorldSplineBlock> {
public:
    WJ_CLASS_HEAP(CPreWorldSplineBlock)

    // Mode 1, length 120, one region across, four along, 8 x 8 polygons,
    // width 15, start point, side direction and corners zero; the backups
    // hold the same values.
    CPreWorldSplineBlock();
    ~CPreWorldSplineBlock() = default;
    CPreWorldSplineBlock(const CPreWorldSplineBlock&) = delete;
    CPreWorldSplineBlock& operator=(const CPreWorldSplineBlock&) = delete;

    // ---- List (any block answers for its whole list) ----

    CPreWorldSplineBlock* GetFirst() const { return FindFirstNode(); }
    CPreWorldSplineBlock* GetLast() const { return FindLastNode(); }
    CPreWorldSplineBlock* GetPrev() const { return GetPrevNode(); }
    CPreWorldSplineBlock* GetNext() const { return GetNextNode(); }
    int CalcSplBlockNum() const { return CountNodes(); }
    // Null outside 0 .. count - 1.
    CPreWorldSplineBlock* GetSplBlock(int index) const { return GetNodeAt(index); }
    // Unlinks, destroys and frees a block of this list; false for null or a
    // block of another list. The owner's head pointer is the owner's affair.
    bool DeleteSplBlock(CPreWorldSplineBlock* block) { return DeleteNode(block); }
    // Appends a new block after the last one; null when out of memory.
    CPreWorldSplineBlock* AddNew() { return AppendNewNode(); }

    // ---- Edit mode ----

    // Mode 2 from mode 1 copies every value into its backup; mode 1 from
    // mode 2 copies the backups back unless keep is set. The current mode
    // and any other value change nothing.
    void SwitchToMode(std::int32_t requestedMode, std::uint8_t keep);
    std::int32_t GetMode() const { return mode; }

    // ---- Values and their backups, in this order ----

    std::int32_t mode = 1;
    float length = 120.0f;  // "Length"
    float lengthBackup = 120.0f;
    std::int32_t regionsAcross = 1;  // "Regions Across"
    std::int32_t regionsAcrossBackup = 1;
    std::int32_t regionsAlong = 4;  // "Regions Along"
    std::int32_t regionsAlongBackup = 4;
    std::int32_t polygonsWidth = 8;  // "Polygons width" of a region
    std::int32_t polygonsWidthBackup = 8;
    std::int32_t polygonsHeight = 8;  // "Polygons height" of a region
    std::int32_t polygonsHeightBackup = 8;
    float width = 15.0f;  // "Width": distance of the strip's edges from the spline
    float widthBackup = 15.0f;
    CSpaceVertex startPoint;  // where the block begins on the spline's curve
    CSpaceVertex startPointBackup;
    CVector3 sideDirection;  // unit direction across the strip at the start
    CVector3 sideDirectionBackup;
    // 0 = start + width x side direction, 1 = start - width x side direction;
    // 2 and 3 stay zero.
    CSpaceVertex corners[4];
    CSpaceVertex cornersBackup[4];
};
