/*
 * Owns the lines of a contour and moves them between mode 1 and mode 2 together with the contour.
 * Its own two counts are backed up or restored first, then the lines follow. A check at the end
 * takes everything back to mode 1 when a line did not reach mode 2.
 */
#include "WJEngine2/Curves/CPreWorldClosedContour.h"

#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Foundation/NodeList.h"

CPreWorldClosedContour::CPreWorldClosedContour() = default;

CPreWorldClosedContour::~CPreWorldClosedContour() { DeleteAllAtHead(lines); }

CLine* CPreWorldClosedContour::CreateNewLine() { return CreateAtHead(lines); }

bool CPreWorldClosedContour::DeleteLine(CLine* line) { return DeleteAtHead(lines, line); }

bool CPreWorldClosedContour::HasSelection() const { return lines != nullptr && lines->HasSelection(); }

void CPreWorldClosedContour::SwitchToMode(std::int32_t requestedMode, std::uint8_t keep) {
    // A repeated request for mode 2 has to stop here, or it would overwrite the backups with
    // counts already edited.
    if (requestedMode == mode || (requestedMode != 1 && requestedMode != 2)) return;
    mode = requestedMode;
    if (requestedMode == 2) {
        polygonsWidthBackup = polygonsWidth;
        polygonsHeightBackup = polygonsHeight;
    } else if (keep == 0) {
        polygonsWidth = polygonsWidthBackup;
        polygonsHeight = polygonsHeightBackup;
    }
    SwitchLinesToMode(requestedMode, keep);
    if (requestedMode == 2 && !LinesAreInMode(2)) {
        // Nothing has been edited yet: going back with keep drops the
        // backups that were taken.
        SwitchLinesToMode(1, 1);
        mode = 1;
    }
}

void CPreWorldClosedContour::SwitchLinesToMode(std::int32_t requestedMode, std::uint8_t keep) {
    if (lines == nullptr) return;
    lines->ForEachNode([&](CLine* line) { line->SwitchToMode(requestedMode, keep); });
}

bool CPreWorldClosedContour::LinesAreInMode(std::int32_t requestedMode) const {
    // No lines counts as success, so a contour without an outline can still enter mode 2.
    bool all = true;
    if (lines != nullptr) {
        lines->ForEachNode([&](CLine* line) { all = all && line->GetMode() == requestedMode; });
    }
    return all;
}
