// Editing of a line's control points: appending, replacing, deleting and
// moving points, edit mode with its backup, the AI-path records and the
// simple measures of the control polygon.
//
// Every change of the point count replaces the points, their selection bytes
// and (when the line has them) the AI-path records together by arrays of the
// new length, so a record always stays with its point.
#include <cstdlib>
#include <cstring>

#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Foundation/MathConstants.h"

namespace {

// count selection bytes, zeroed; null for none.
std::uint8_t* NewSelection(int count) {
    if (count <= 0) return nullptr;
    // The zeroed bytes mean unselected. They come from calloc, so every owner must release them
    // with std::free and not delete[].
    return static_cast<std::uint8_t*>(std::calloc(static_cast<std::size_t>(count), 1));
}

// count points; null for none.
CSpaceVertex* NewPoints(int count) {
    if (count <= 0) return nullptr;
    return new CSpaceVertex[count];
}

// count AI-path records: old's records in order with the one at `skip` left
// out (-1: none), then defaults. Never null on success, also for 0 records, so that a line
// keeps having records while its points come and go.
CAIPathPoint* NewAIPath(int count, const CAIPathPoint* old, int oldCount, int skip) {
    CAIPathPoint* records = new CAIPathPoint[count > 0 ? count : 0];
    if (records == nullptr) return nullptr;
    int from = 0;
    for (int to = 0; to < count; ++to, ++from) {
        // Steps over the dropped record once: with three old records and skip 1, targets 0 and 1
        // receive records 0 and 2. A skip of -1 never matches, as from starts at 0.
        if (from == skip) ++from;
        // Targets beyond the old records keep their defaults, which is how an appended point gets
        // a default record.
        if (old != nullptr && from < oldCount) records[to] = old[from];
    }
    return records;
}

}  // namespace

// Builds all replacement arrays before touching the current ones, so a failed allocation leaves
// the line as it was. The derived curve data is not rebuilt here.
CSpaceVertex* CLine::AppendPoint(const CSpaceVertex& p) {
    // p may be one of this line's points: read it before anything is freed.
    const CSpaceVertex value = p;
    const int n = m_pointNum;
    CSpaceVertex* points = NewPoints(n + 1);
    std::uint8_t* selection = NewSelection(n + 1);
    CAIPathPoint* aiPath = nullptr;
    const bool hasAIPath = m_aiPathPoints != nullptr;
    if (hasAIPath) aiPath = NewAIPath(n + 1, m_aiPathPoints, m_aiPathPointNum, -1);
    // Records count as a failure only when the line already had some; otherwise a null aiPath is
    // the normal case. The cleanup may meet null pointers, which delete[] and free accept.
    if (points == nullptr || selection == nullptr || (hasAIPath && aiPath == nullptr)) {
        delete[] points;
        std::free(selection);
        delete[] aiPath;
        return nullptr;
    }
    for (int i = 0; i < n; ++i) points[i] = m_points[i];
    // An empty line may have no selection array, so memcpy is skipped for zero points. The new
    // last byte stays 0 from NewSelection.
    if (n > 0) std::memcpy(selection, m_selection, static_cast<std::size_t>(n));
    points[n] = value;
    TakePointArrays(points, selection, aiPath, n + 1);
    return &m_points[n];
}

// Takes ownership of the passed arrays, so callers must not free them afterwards. Pointers
// obtained earlier from GetPoint become invalid.
void CLine::TakePointArrays(CSpaceVertex* points, std::uint8_t* selection, CAIPathPoint* aiPath, int count) {
    delete[] m_points;
    std::free(m_selection);
    m_points = points;
    m_selection = selection;
    // Null means the line has no records to replace, so the record pointer and its count stay as
    // they are.
    if (aiPath != nullptr) {
        delete[] m_aiPathPoints;
        m_aiPathPoints = aiPath;
        m_aiPathPointNum = count;
    }
    m_pointNum = count;
}

CSpaceVertex* CLine::AddNewEmptyPoint() { return AppendPoint(CSpaceVertex()); }

CSpaceVertex* CLine::AddNewPoint(float x, float y, float z) {
    CSpaceVertex p;
    p.Set(x, y, z);
    return AppendPoint(p);
}

CSpaceVertex* CLine::AddNewPointFromPtr(const CSpaceVertex* p) {
    if (p == nullptr) return nullptr;
    return AppendPoint(*p);
}

CSpaceVertex* CLine::AddNewPointFromVector(const CSpaceVertex& p) { return AppendPoint(p); }

// Changes the control point in place, so addresses of points stay valid. The derived curve data
// still holds the old position until PrepeareSplineData runs.
bool CLine::SetPoint(int index, const CSpaceVertex* p) {
    if (p == nullptr || index < 0 || index >= m_pointNum) return false;
    m_points[index] = *p;
    return true;
}

bool CLine::DeletePoint(int index) {
    const int n = m_pointNum;
    if (index < 0 || index >= n) return false;
    CSpaceVertex* points = NewPoints(n - 1);
    // Deleting the last remaining point legitimately yields null arrays, so null is an error only
    // when points should remain.
    if (n - 1 > 0 && points == nullptr) {
        LogLine("Error: CLine :: DeletePoint(), new1 = NULL");
        LogPlace(__FILE__, __LINE__);
        return false;
    }
    std::uint8_t* selection = NewSelection(n - 1);
    if (n - 1 > 0 && selection == nullptr) {
        delete[] points;
        LogLine("Error: CLine :: DeletePoint(), new2 = NULL");
        LogPlace(__FILE__, __LINE__);
        return false;
    }
    CAIPathPoint* aiPath = nullptr;
    const bool hasAIPath = m_aiPathPoints != nullptr;
    if (hasAIPath) {
        // Passing the index as the record to skip makes the records close up exactly as the points
        // do below.
        aiPath = NewAIPath(n - 1, m_aiPathPoints, m_aiPathPointNum, index);
        if (aiPath == nullptr) {
            delete[] points;
            std::free(selection);
            LogLine("Error: CLine :: DeletePoint(), new3 = NULL");
            LogPlace(__FILE__, __LINE__);
            return false;
        }
    }

    // Closes the gap while keeping the order: deleting index 1 of 4 copies points 0, 2 and 3 to
    // places 0, 1 and 2. With a single point nothing is copied, so the null arrays are never
    // written.
    for (int from = 0, to = 0; from < n; ++from) {
        if (from == index) continue;
        points[to] = m_points[from];
        selection[to] = m_selection[from];
        ++to;
    }
    TakePointArrays(points, selection, aiPath, n - 1);
    return true;
}

void CLine::Move(const CVector3* offset) {
    if (offset == nullptr) return;
    for (int i = 0; i < m_pointNum; ++i) {
        m_points[i].x += offset->x;
        m_points[i].y += offset->y;
        m_points[i].z += offset->z;
    }
    // The curve data is computed from the points, so it has to follow the shift before the next
    // evaluation.
    PrepeareSplineData();
}

void CLine::SelectAllPoints(std::uint8_t value) {
    if (m_selection == nullptr) return;
    for (int i = 0; i < m_pointNum; ++i) m_selection[i] = value;
}

// Entering mode 2 copies the editable state, and leaving it either drops that copy or makes it the
// live state again. The mode changes only after the copy is complete, so mode 2 always has a
// backup to return to.
void CLine::SwitchToMode(std::int32_t requestedMode, std::uint8_t keep) {
    if (requestedMode == 2) {
        if (m_mode == 2) return;
        FreeBackup();
        const int n = m_pointNum;
        CSpaceVertex* points = NewPoints(n);
        std::uint8_t* selection = NewSelection(n);
        CAIPathPoint* aiPath = nullptr;
        const bool hasAIPath = m_aiPathPoints != nullptr;
        if (hasAIPath) aiPath = NewAIPath(m_aiPathPointNum, m_aiPathPoints, m_aiPathPointNum, -1);
        // A line without points has null copies by design, so those count as failures only when n
        // is above 0.
        if ((n > 0 && (points == nullptr || selection == nullptr)) || (hasAIPath && aiPath == nullptr)) {
            // No partial copy stays behind; the line stays in mode 1.
            delete[] points;
            std::free(selection);
            delete[] aiPath;
            m_backupNum = 0;
            return;
        }
        for (int i = 0; i < n; ++i) points[i] = m_points[i];
        if (n > 0) std::memcpy(selection, m_selection, static_cast<std::size_t>(n));
        m_backupPoints = points;
        m_backupSelection = selection;
        m_backupNum = n;
        m_backupAIPathPoints = aiPath;
        m_backupAIPathPointNum = hasAIPath ? m_aiPathPointNum : 0;
        m_hasBackupAIPathPoints = hasAIPath;
        m_savedCurveType = curveType;
        m_savedSteepness = bezierSteepness;
        m_mode = 2;
        PrepeareSplineData();
        return;
    }
    // Requests for unknown modes end here too, before the backup is touched.
    if (requestedMode != 1 || m_mode == 1) return;

    if (keep != 0) {
        FreeBackup();
        m_backupNum = 0;
        m_mode = 1;
        return;
    }

    delete[] m_points;
    std::free(m_selection);
    // Hands the backup arrays over instead of copying them, so restoring points needs no
    // allocation. The backup pointers must then be nulled, or FreeBackup below would free the live
    // arrays.
    m_points = m_backupPoints;
    m_selection = m_backupSelection;
    m_pointNum = m_backupNum;
    m_backupPoints = nullptr;
    m_backupSelection = nullptr;
    m_backupNum = 0;
    curveType = m_savedCurveType;
    bezierSteepness = m_savedSteepness;
    // The flag, not the pointer, tells whether the line had records when editing began. If it had,
    // those replace the current ones, together with their own count.
    if (m_hasBackupAIPathPoints) {
        delete[] m_aiPathPoints;
        m_aiPathPoints = m_backupAIPathPoints;
        m_aiPathPointNum = m_backupAIPathPointNum;
        m_backupAIPathPoints = nullptr;
    } else if (m_aiPathPoints != nullptr && m_aiPathPointNum != m_pointNum) {
        // Records made while editing follow the restored points.
        CAIPathPoint* aiPath = NewAIPath(m_pointNum, m_aiPathPoints, m_aiPathPointNum, -1);
        // Records are matched by position: going back from 5 points to 3 keeps the first three,
        // and going from 3 to 5 adds two defaults.
        if (aiPath != nullptr) {
            delete[] m_aiPathPoints;
            m_aiPathPoints = aiPath;
            m_aiPathPointNum = m_pointNum;
        }
    }
    FreeBackup();
    m_mode = 1;
    // The restored points, curve type and steepness all feed the derived data, so it is rebuilt
    // last.
    PrepeareSplineData();
}

void CLine::AllocateMemForAIPath() {
    if (m_pointNum < 1) return;
    delete[] m_aiPathPoints;
    m_aiPathPoints = new CAIPathPoint[m_pointNum];
    // A count of 0 goes with a null array, so GetAIPathPoint returns null for every index.
    m_aiPathPointNum = (m_aiPathPoints != nullptr) ? m_pointNum : 0;
}

void CLine::GetMinPoint(CSpaceVertex* out) const {
    if (out == nullptr || m_pointNum <= 0) return;
    // Starts from a real point, because starting from zero would give a wrong minimum for a line
    // whose coordinates are all positive.
    CSpaceVertex result = m_points[0];
    for (int i = 1; i < m_pointNum; ++i) {
        if (m_points[i].x < result.x) result.x = m_points[i].x;
        if (m_points[i].y < result.y) result.y = m_points[i].y;
        if (m_points[i].z < result.z) result.z = m_points[i].z;
    }
    *out = result;
}

void CLine::GetMaxPoint(CSpaceVertex* out) const {
    if (out == nullptr || m_pointNum <= 0) return;
    CSpaceVertex result = m_points[0];
    for (int i = 1; i < m_pointNum; ++i) {
        if (m_points[i].x > result.x) result.x = m_points[i].x;
        if (m_points[i].y > result.y) result.y = m_points[i].y;
        if (m_points[i].z > result.z) result.z = m_points[i].z;
    }
    *out = result;
}

// Works on the box corners and not on the spread of points: x values 0, 1 and 10 give 5, where the
// average would be about 3.67.
void CLine::GetBoundingBoxCenter(CSpaceVertex* out) const {
    if (out == nullptr) return;
    CSpaceVertex minimum;
    CSpaceVertex maximum;
    GetMinPoint(&minimum);
    GetMaxPoint(&maximum);
    *out = (minimum + maximum) * 0.5f;
}

void CLine::GetAveragePoint(CSpaceVertex* out) const {
    if (out == nullptr || m_pointNum <= 0) return;
    // Sums directly into out, so its starting value enters the result: from 0, x values 1, 2 and 6
    // give 3, but from 3 they give 4.
    for (int i = 0; i < m_pointNum; ++i) *out += m_points[i];
    *out /= static_cast<float>(m_pointNum);
}

bool CLine::ContainsPoint(const CSpaceVertex* p) const {
    if (p == nullptr) return false;
    for (int i = 0; i < m_pointNum; ++i) {
        // Compares squared distances, which avoids a square root; the limit therefore applies to
        // the square of the distance.
        if (SquaredDistance(m_points[i], *p) <= MathEpsilon) return true;
    }
    return false;
}

bool CLine::IsClosed() const {
    if (m_pointNum <= 0) return false;
    // A line of one point counts as closed, since its first and last point are the same.
    return SquaredDistance(m_points[0], m_points[m_pointNum - 1]) <= MathEpsilon;
}
