/*
 * Owns the line's arrays and gives bounds-checked access to its points, selection bytes and
 * AI-path records. The destructor releases the live arrays, the backup and the derived curve data
 * through two helpers. Group membership is worked out from the selection state, either of the
 * whole line or of single points.
 */
#include "WJEngine2/Curves/CLine.h"

#include <cstdlib>

CLine::CLine() = default;

CLine::~CLine() {
    delete[] m_points;
    m_points = nullptr;
    FreeBackup();
    FreeDerived();
    std::free(m_selection);
    m_selection = nullptr;
    delete[] m_aiPathPoints;
    m_aiPathPoints = nullptr;
}

// Nulls each pointer so that a second call does no harm. The backup point count is not touched
// here; SwitchToMode resets it.
void CLine::FreeBackup() {
    delete[] m_backupPoints;
    m_backupPoints = nullptr;
    std::free(m_backupSelection);
    m_backupSelection = nullptr;
    delete[] m_backupAIPathPoints;
    m_backupAIPathPoints = nullptr;
    m_backupAIPathPointNum = 0;
    m_hasBackupAIPathPoints = false;
}

void CLine::FreeDerived() {
    delete[] m_curveControl;
    m_curveControl = nullptr;
    std::free(m_knots);
    m_knots = nullptr;
}

CSpaceVertex* CLine::GetPoint(int index) const {
    if (m_points == nullptr || m_pointNum <= 0) return nullptr;
    // The remainder keeps the sign of the index: with 4 points, 5 gives point 1, while -5 gives -1
    // and therefore null.
    const int wrapped = index % m_pointNum;
    if (wrapped < 0) return nullptr;
    return &m_points[wrapped];
}

bool CLine::CopyPoint(int index, CSpaceVertex* out) const {
    const CSpaceVertex* point = GetPoint(index);
    if (point == nullptr || out == nullptr) return false;
    *out = *point;
    return true;
}

std::uint8_t CLine::IsPointSelected(int index) const {
    if (m_selection == nullptr || index < 0 || index >= m_pointNum) return 0;
    return m_selection[index];
}

void CLine::SetPointSelected(int index, std::uint8_t value) {
    if (m_selection == nullptr || index < 0 || index >= m_pointNum) return;
    m_selection[index] = value;
}

bool CLine::HasSelection() const {
    // A line selected as a whole counts even when it has no selection bytes.
    if (selected != 0) return true;
    if (m_selection == nullptr) return false;
    for (int i = 0; i < m_pointNum; ++i) {
        if (m_selection[i] != 0) return true;
    }
    return false;
}

void CLine::SetMonopolisticMode(std::uint8_t requestedMode) {
    monopolisticMember = (requestedMode == 2 || (requestedMode == 1 && HasSelection())) ? 1 : 0;
}

void CLine::SetColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    color.r = red;
    color.g = green;
    color.b = blue;
}

CAIPathPoint* CLine::GetAIPathPoint(int index) const {
    if (m_aiPathPoints == nullptr || index < 0 || index >= m_aiPathPointNum) return nullptr;
    return &m_aiPathPoints[index];
}
