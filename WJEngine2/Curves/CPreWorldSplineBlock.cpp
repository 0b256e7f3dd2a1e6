/*
 * Copies a block's values to their backups on entering mode 2 and back again on a return to mode 1
 * without keep.
 */
#include "WJEngine2/Curves/CPreWorldSplineBlock.h"

CPreWorldSplineBlock::CPreWorldSplineBlock() = default;

void CPreWorldSplineBlock::SwitchToMode(std::int32_t requestedMode, std::uint8_t keep) {
    // Protects the backups: a second request for mode 2 would replace them with edited values.
    if (requestedMode == mode) return;
    if (requestedMode == 2) {
        mode = 2;
        lengthBackup = length;
        regionsAcrossBackup = regionsAcross;
        regionsAlongBackup = regionsAlong;
        polygonsWidthBackup = polygonsWidth;
        polygonsHeightBackup = polygonsHeight;
        widthBackup = width;
        startPointBackup = startPoint;
        sideDirectionBackup = sideDirection;
        for (int i = 0; i < 4; ++i) cornersBackup[i] = corners[i];
        return;
    }
    if (requestedMode != 1) return;
    mode = 1;
    // If length goes from 120 to 90 in mode 2, keep leaves it at 90, while a keep of 0 brings back
    // 120.
    if (keep != 0) return;
    length = lengthBackup;
    regionsAcross = regionsAcrossBackup;
    regionsAlong = regionsAlongBackup;
    polygonsWidth = polygonsWidthBackup;
    polygonsHeight = polygonsHeightBackup;
    width = widthBackup;
    startPoint = startPointBackup;
    sideDirection = sideDirectionBackup;
    for (int i = 0; i < 4; ++i) corners[i] = cornersBackup[i];
}
