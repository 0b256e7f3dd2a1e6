/*
 * Ties a spline's line list, block list and two separate side lines together for deletion,
 * selection and mode switching. A mode switch is sent to all of these parts, and each handles its
 * own backup. Afterwards the lines are asked for their mode, because a line can fail to enter mode
 * 2; one failure sends every part back to mode 1.
 */
#include "WJEngine2/Curves/CPreWorldSpline.h"

#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Curves/CPreWorldSplineBlock.h"
#include "WJEngine2/Foundation/NodeList.h"

CPreWorldSpline::CPreWorldSpline() = default;

CPreWorldSpline::~CPreWorldSpline() {
    // The side lines are held by their own pointers and are not reached through the line list, so
    // they need their own deletes.
    delete sideLine1;
    sideLine1 = nullptr;
    delete sideLine2;
    sideLine2 = nullptr;
    DeleteAllAtHead(lines);
    DeleteAllAtHead(blocks);
}

CLine* CPreWorldSpline::CreateNewLine() { return CreateAtHead(lines); }

bool CPreWorldSpline::DeleteLine(CLine* line) { return DeleteAtHead(lines, line); }

CPreWorldSplineBlock* CPreWorldSpline::CreateNewSplBlock() { return CreateAtHead(blocks); }

bool CPreWorldSpline::DeleteSplBlock(CPreWorldSplineBlock* block) { return DeleteAtHead(blocks, block); }

bool CPreWorldSpline::HasSelection() const {
    return (lines != nullptr && lines->HasSelection()) || (sideLine1 != nullptr && sideLine1->HasSelection()) ||
           (sideLine2 != nullptr && sideLine2->HasSelection());
}

void CPreWorldSpline::SwitchToMode(std::int32_t requestedMode, std::uint8_t keep) {
    // Mode 1 gets past this test only when the spline is in mode 2, so a restore always follows an
    // earlier switch to mode 2.
    if (requestedMode == mode || (requestedMode != 1 && requestedMode != 2)) return;
    mode = requestedMode;
    SwitchPartsToMode(requestedMode, keep);
    if (requestedMode == 2 && !LinesAreInMode(2)) {
        // A line without memory for its backup: nothing has been edited yet,
        // so going back with keep drops the backups that were taken.
        SwitchPartsToMode(1, 1);
        mode = 1;
    }
}

void CPreWorldSpline::SwitchPartsToMode(std::int32_t requestedMode, std::uint8_t keep) {
    if (lines != nullptr) {
        lines->ForEachNode([&](CLine* line) { line->SwitchToMode(requestedMode, keep); });
    }
    if (sideLine1 != nullptr) sideLine1->SwitchToMode(requestedMode, keep);
    if (sideLine2 != nullptr) sideLine2->SwitchToMode(requestedMode, keep);
    if (blocks != nullptr) {
        blocks->ForEachNode([&](CPreWorldSplineBlock* block) { block->SwitchToMode(requestedMode, keep); });
    }
}

// Blocks are left out because their switch only copies fields and cannot fail. Without any lines
// the result is true, so a spline that has none stays in mode 2.
bool CPreWorldSpline::LinesAreInMode(std::int32_t requestedMode) const {
    bool all = true;
    if (lines != nullptr) {
        lines->ForEachNode([&](CLine* line) { all = all && line->GetMode() == requestedMode; });
    }
    if (sideLine1 != nullptr && sideLine1->GetMode() != requestedMode) all = false;
    if (sideLine2 != nullptr && sideLine2->GetMode() != requestedMode) all = false;
    return all;
}
