// A road's geometry: its three lines made from a line, its side lines kept on
// the centre line, and its surface polygons, their records and the clip
// quads of its rows.
#include <cmath>
#include <cstdint>

#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Curves/CRoad.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Foundation/ShellServices.h"
#include "WJEngine2/Foundation/WJMath3D.h"
#include "WJEngine2/Foundation/WJMath3DIntersect.h"
#include "WJEngine2/Objects/CMeshBuilder.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Textures/CRoadTextureSet.h"
#include "WJEngine2/Textures/CTexture.h"
#include "WJEngine2/World/CWorld.h"

namespace {

const CVector3 kVertical(0.0f, 1.0f, 0.0f);

// Samples per segment while a road is built from a line, while its polygons
// are cut, and afterwards.
constexpr std::int32_t kSetLineSamples = 1024;
constexpr std::int32_t kCentreCutSamples = 256;
constexpr std::int32_t kSideCutSamples = 32;
constexpr std::int32_t kRestingSamples = 8;

CSpaceVertex Plus(const CSpaceVertex& p, const CVector3& v) {
    CSpaceVertex q;
    q.Set(p.x + v.x, p.y + v.y, p.z + v.z);
    return q;
}

CSpaceVertex Minus(const CSpaceVertex& p, const CVector3& v) {
    CSpaceVertex q;
    q.Set(p.x - v.x, p.y - v.y, p.z - v.z);
    return q;
}

float HorizontalDistance(const CSpaceVertex& a, const CSpaceVertex& b) {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

// Points of a side line for a line of n control points: 4 per segment and
// the last control point's.
int SidePointCount(int n) { return n > 0 ? 4 * (n - 1) + 1 : 0; }

// The unit direction across the curve at the share t, t of the form
// (sample index + 1) / evaluated points.
CVector3 SideDirection(CLine* line, int sampleIndex) {
    CVector3 side;
    const int points = line->GetSplinePointNum();
    if (points <= 0) return side;
    line->CalcSideDirectionAtParam(static_cast<float>(sampleIndex + 1) / static_cast<float>(points), &kVertical,
                                   &side);
    return side;
}

// Places the side points of a line of n control points at half the width on
// either side: point 4i beside control point i along the normalised sum of
// the perpendiculars of its two segments, points 4i + 1 to 4i + 3 beside the
// curve at a quarter, half and three quarters of segment i's length along
// the curve. With `progress` the position goes to the progress window and one
// message is pumped per control point.
void PlaceSidePoints(CLine* line, float width, CSpaceVertex* side1, CSpaceVertex* side2, bool progress) {
    const int n = line->GetPointNum();
    const float half = width * 0.5f;
    const float total = line->CalcLength();
    const bool closed = line->IsClosed();
    CVector3 previousAcross;
    for (int i = 0; i < n; ++i) {
        if (progress) {
            SetProgressPos(static_cast<float>(i) / static_cast<float>(n));
            PumpWaitingMessage();
        }
        const CSpaceVertex point = *line->GetPoint(i);
        CVector3 direction;
        if (i < n - 1) {
            direction = Difference(*line->GetPoint(i + 1), point);
        } else if (i > 0) {
            direction = Difference(point, *line->GetPoint(i - 1));
        }
        CVector3 horizontal;
        CVector3 vertical;
        DecomposeVector(&direction, &kVertical, &horizontal, &vertical);
        horizontal.Normalize();
        const CVector3 across(horizontal.z, horizontal.y, -horizontal.x);
        CVector3 sum = across;
        if (i < n - 1) {
            sum = across + previousAcross;
            previousAcross = across;
        }
        sum.Normalize();
        const CVector3 offset = sum * half;
        const int b = 4 * i;
        side1[b] = Minus(point, offset);
        side2[b] = Plus(point, offset);
        if (i == n - 1) continue;

        // A line of no length has no shares along it: every inner point
        // then sits beside the curve's start.
        float tA = 0.0f;
        float tB = 0.0f;
        if (total > 0.0f) {
            tA = line->CalcDistanceToPointAlong(point) / total;
            tB = line->CalcDistanceToPointAlong(line->GetPoint(i + 1)) / total;
        }
        if (i == n - 2 && closed) tB = 1.0f;
        static const float kShares[3] = {0.25f, 0.5f, 0.75f};
        for (int k = 1; k <= 3; ++k) {
            CSpaceVertex q;
            int j = 0;
            line->GetPointAtLengthParam(tA + (tB - tA) * kShares[k - 1], &q, &j);
            const CVector3 v = SideDirection(line, j) * half;
            side1[b + k] = Minus(q, v);
            side2[b + k] = Plus(q, v);
        }
    }
}

// Gives the line exactly `count` points, adding (0, 0, 0) points at its end
// or removing its last points; false when a point cannot be added or
// removed.
bool ResizeLine(CLine* line, int count) {
    while (line->GetPointNum() < count) {
        if (line->AddNewEmptyPoint() == nullptr) return false;
    }
    while (line->GetPointNum() > count) {
        if (!line->DeletePoint(line->GetPointNum() - 1)) return false;
    }
    return true;
}

// The points of a line, kept to put it back after a failed refit.
class CSavedPoints {
public:
    explicit CSavedPoints(CLine* line) : m_line(line) {
        if (line == nullptr || line->GetPointNum() == 0) return;
        m_points = new CSpaceVertex[line->GetPointNum()];
        if (m_points == nullptr) return;
        m_count = line->GetPointNum();
        for (int i = 0; i < m_count; ++i) line->CopyPoint(i, &m_points[i]);
    }
    ~CSavedPoints() { delete[] m_points; }
    CSavedPoints(const CSavedPoints&) = delete;
    CSavedPoints& operator=(const CSavedPoints&) = delete;

    bool Saved() const { return m_line == nullptr || m_line->GetPointNum() == 0 || m_points != nullptr; }
    void Restore() const {
        if (m_line == nullptr || !ResizeLine(m_line, m_count)) return;
        for (int i = 0; i < m_count; ++i) m_line->SetPoint(i, &m_points[i]);
    }

private:
    CLine* m_line;
    CSpaceVertex* m_points = nullptr;
    int m_count = 0;
};

// The road edge on a side line across the cross-section at the centre
// point: where the segment from centre - 2.7 side to centre + 2.7 side meets
// the line seen from above (the crossing nearest to the share u along the
// line); else the default edge. Either way at height 0.
void FindRoadEdge(CLine* sideLine, const CSpaceVertex& centre, const CVector3& side, float u, CSpaceVertex* edge) {
    const CVector3 reach = side * 2.7f;
    const CSpaceVertex segment[2] = {Minus(centre, reach), Plus(centre, reach)};
    CSpaceVertex crossing;
    if (IntersectSegmentWithLine(segment, sideLine, &kVertical, &crossing, u) != 0) {
        *edge = crossing;
        edge->y = 0.0f;
    } else {
        edge->y = 0.0f;
    }
}

// Allocates `count` fresh polygons and records; false (logged, nothing
// allocated) when either array cannot be had. No arrays for a count of 0.
bool AllocatePolygonArrays(int count, CPolygon** polygons, CRoadPolygonInfo** infos) {
    *polygons = nullptr;
    *infos = nullptr;
    if (count <= 0) return true;
    *polygons = new CPolygon[count];
    *infos = new CRoadPolygonInfo[count];
    if (*polygons == nullptr || *infos == nullptr) {
        delete[] *polygons;
        delete[] *infos;
        *polygons = nullptr;
        *infos = nullptr;
        WJ_LOG_FAILURE("Error: CRoad :: CreateRoadPolygons() = NULL ");
        return false;
    }
    return true;
}

// The cutting of a road into rows of polygons: the new arrays and clip
// builder, the parameters and the running state of the row being made.
struct SRoadCut {
    CWorld* world = nullptr;
    CRoadTextureSet* textureSet = nullptr;
    CPolygon* polygons = nullptr;
    CRoadPolygonInfo* infos = nullptr;
    int across = 0;
    int polygonsNum = 0;
    int roadsidePolygonsNum = 0;
    float roadsideWidthPercent = 0.0f;
    int next = 0;  // next polygon index
    int row = 0;   // 1-based row being made
    int column = 0;
    CSpaceVertex s0;
    CSpaceVertex s1;

    enum EEdge { kNoEdge, kStartEdge, kFarEdge };

    // Makes the next polygon between the current start corners and the
    // corners one step further; false when its vertices or coordinates
    // cannot be had.
    bool MakePolygon(const CVector3& ta, const CVector3& tb, EEdge edge) {
        CPolygon& polygon = polygons[next];
        CRoadPolygonInfo& info = infos[next];
        if (!polygon.AllocateMemForSpaceVertex(4)) return false;
        polygon.m_ownPositions[0] = s0;
        polygon.m_ownPositions[1] = s1;
        polygon.m_ownPositions[2] = Plus(s1, tb);
        polygon.m_ownPositions[3] = Plus(s0, ta);

        if (edge == kStartEdge) {
            info.m_onEdge = 1;
            info.m_cornerOnEdge[0] = 1;
            info.m_cornerOnEdge[1] = 1;
        } else if (edge == kFarEdge) {
            info.m_onEdge = 1;
            info.m_cornerOnEdge[2] = 1;
            info.m_cornerOnEdge[3] = 1;
        }
        const std::int32_t rows[4] = {row - 1, row, row, row - 1};
        const int columns[4] = {column, column, column + 1, column + 1};
        for (int k = 0; k < 4; ++k) {
            info.m_cornerRow[k] = rows[k];
            info.m_cornerColumn[k] = static_cast<std::uint8_t>(columns[k]);
        }

        if (textureSet != nullptr && world != nullptr) {
            char name[CWorld::kTextureNameSize] = "";
            float u[4] = {};
            float v[4] = {};
            textureSet->GetRoadPolygonTexture(row - 1, column, across, polygonsNum, roadsidePolygonsNum,
                                              roadsideWidthPercent * 0.01f, name, sizeof name, u, v);
            if (!polygon.AllocateMemForTextureVertex(1)) return false;
            polygon.SetTexture(0, world->GetTextureByName(name));
            polygon.m_impositionModes[0] = CPolygon::kImposeNormal;
            for (int k = 0; k < 4; ++k) {
                polygon.SetTextureVertexUV(u[k], v[k], 0, static_cast<std::uint8_t>(k));
            }
        }

        s0 = Plus(s0, ta);
        s1 = Plus(s1, tb);
        ++column;
        ++next;
        return true;
    }

    // Makes `count` polygons a step apart; the first may be marked as the
    // start edge, the last as the far edge.
    bool MakeBand(int count, const CVector3& ta, const CVector3& tb, bool startEdge, bool farEdge) {
        for (int i = 0; i < count; ++i) {
            EEdge edge = kNoEdge;
            if (startEdge && i == 0) {
                edge = kStartEdge;
            } else if (farEdge && i == count - 1) {
                edge = kFarEdge;
            }
            if (!MakePolygon(ta, tb, edge)) return false;
        }
        return true;
    }
};

}  // namespace

void CRoad::CreateRoadClipPolygons() {
    FreeClipPolygons();
    m_clipPolygons = new CMeshBuilder;
    if (m_clipPolygons == nullptr) WJ_LOG_FAILURE("Error: CRoad :: CreateRoadClipPolygons() = NULL ");
}

void CRoad::CreateRoadPolygons() {
    FreePolygons();
    if (!AllocatePolygonArrays(m_polygonCount, &m_polygons, &m_polygonInfos)) m_polygonCount = 0;
}

void CRoad::SetLine(CLine* line, float width, CWorld* world) {
    if (line == nullptr || world == nullptr) return;
    const int n = line->GetPointNum();
    const int sideCount = SidePointCount(n);

    // The side points first, from the line sampled finely.
    CSpaceVertex* side1 = nullptr;
    CSpaceVertex* side2 = nullptr;
    if (sideCount > 0) {
        side1 = new CSpaceVertex[sideCount];
        side2 = new CSpaceVertex[sideCount];
        if (side1 == nullptr || side2 == nullptr) {
            delete[] side1;
            delete[] side2;
            WJ_LOG_FAILURE("Error: CRoad :: SetLine()");
            return;
        }
    }
    const std::int32_t samples = line->samplesPerSegment;
    line->samplesPerSegment = kSetLineSamples;
    line->PrepeareSplineData();
    ShowProgress(1);
    SetProgressPos(0.0f);
    PlaceSidePoints(line, width, side1, side2, true);
    ShowProgress(0);
    line->samplesPerSegment = samples;
    line->PrepeareSplineData();

    // Then the three new lines of the world.
    CLine* created[3] = {world->CreateNewLine(), world->CreateNewLine(), world->CreateNewLine()};
    bool made = created[0] != nullptr && created[1] != nullptr && created[2] != nullptr;
    for (int i = 0; made && i < n; ++i) {
        const CSpaceVertex* point = line->GetPoint(i);
        made = created[0]->AddNewPointFromPtr(point) != nullptr;
        for (int k = 0; made && k < 4 && 4 * i + k < sideCount; ++k) {
            made = created[1]->AddNewPointFromVector(side1[4 * i + k]) != nullptr &&
                   created[2]->AddNewPointFromVector(side2[4 * i + k]) != nullptr;
        }
    }
    delete[] side1;
    delete[] side2;
    if (!made) {
        for (CLine* fresh : created) {
            if (fresh != nullptr) world->DeleteLine(fresh);
        }
        WJ_LOG_FAILURE("Error: CRoad :: SetLine()");
        return;
    }
    for (CLine* fresh : created) {
        fresh->curveType = line->curveType;
        fresh->bezierSteepness = line->bezierSteepness;
        fresh->PrepeareSplineData();
    }

    // The old lines go only now that the new ones stand.
    if (m_sideLine1 != nullptr) world->DeleteLine(m_sideLine1);
    if (m_sideLine2 != nullptr) world->DeleteLine(m_sideLine2);
    if (m_centreLine != nullptr) world->DeleteLine(m_centreLine);
    m_world = world;
    m_centreLine = created[0];
    m_sideLine1 = created[1];
    m_sideLine2 = created[2];
    m_centreLineID = m_centreLine->lineID;
    m_sideLine1ID = m_sideLine1->lineID;
    m_sideLine2ID = m_sideLine2->lineID;
    m_width = width;
}

void CRoad::UpdateSideLines() {
    if (m_centreLine == nullptr) return;
    const int sideCount = SidePointCount(m_centreLine->GetPointNum());
    CSpaceVertex* side1 = nullptr;
    CSpaceVertex* side2 = nullptr;
    if (sideCount > 0) {
        side1 = new CSpaceVertex[sideCount];
        side2 = new CSpaceVertex[sideCount];
    }
    CSavedPoints saved1(m_sideLine1);
    CSavedPoints saved2(m_sideLine2);
    bool ok = sideCount == 0 || (side1 != nullptr && side2 != nullptr);
    ok = ok && saved1.Saved() && saved2.Saved();
    if (ok) {
        PlaceSidePoints(m_centreLine, m_width, side1, side2, false);
        ok = (m_sideLine1 == nullptr || ResizeLine(m_sideLine1, sideCount)) &&
             (m_sideLine2 == nullptr || ResizeLine(m_sideLine2, sideCount));
        if (!ok) {
            saved1.Restore();
            saved2.Restore();
        }
    }
    if (!ok) {
        delete[] side1;
        delete[] side2;
        WJ_LOG_FAILURE("Error: CRoad :: UpdateSideLines()");
        return;
    }
    CLine* const lines[2] = {m_sideLine1, m_sideLine2};
    const CSpaceVertex* const points[2] = {side1, side2};
    for (int s = 0; s < 2; ++s) {
        if (lines[s] == nullptr) continue;
        for (int i = 0; i < sideCount; ++i) lines[s]->SetPoint(i, &points[s][i]);
        lines[s]->curveType = m_centreLine->curveType;
        lines[s]->PrepeareSplineData();
    }
    delete[] side1;
    delete[] side2;
}

void CRoad::SetRoadPolygons(float width, float heightStep, int polygonsNum, float roadsideWidthPercent,
                            int roadsidePolygonsNum, CRoadTextureSet* textureSet) {
    CLine* const centre = m_centreLine;
    CLine* const sideA = m_sideLine1;
    CLine* const sideB = m_sideLine2;
    const bool roadsides = roadsideWidthPercent > 0.0f;
    // Nothing to cut without the lines, without a height step, or without
    // polygons across the road and its roadsides.
    if (centre == nullptr || sideA == nullptr || sideB == nullptr || centre->GetPointNum() == 0 ||
        !(heightStep > 0.0f) || polygonsNum < 1 || (roadsides && roadsidePolygonsNum < 1)) {
        WJ_LOG_FAILURE("Error: CRoad :: SetRoadPolygons() = NULL ");
        return;
    }
    const double rowsValue = std::floor(static_cast<double>(centre->CalcLength()) / heightStep + 1.0);
    const int across = roadsides ? polygonsNum + 2 * roadsidePolygonsNum : polygonsNum;
    if (!(rowsValue >= 1.0) || rowsValue * across > static_cast<double>(INT32_MAX)) {
        WJ_LOG_FAILURE("Error: CRoad :: SetRoadPolygons() = NULL ");
        return;
    }
    const int rows = static_cast<int>(rowsValue);

    CLine* const lines[3] = {centre, sideA, sideB};
    auto resample = [&lines](std::int32_t centreSamples, std::int32_t sideSamples) {
        for (CLine* line : lines) {
            line->samplesPerSegment = line == lines[0] ? centreSamples : sideSamples;
            line->PrepeareSplineData();
        }
    };
    resample(kCentreCutSamples, kSideCutSamples);

    // Everything new is made aside and put in place only when all of it was.
    SRoadCut cut;
    cut.world = m_world;
    cut.textureSet = textureSet;
    cut.across = across;
    cut.polygonsNum = polygonsNum;
    cut.roadsidePolygonsNum = roadsidePolygonsNum;
    cut.roadsideWidthPercent = roadsideWidthPercent;
    CMeshBuilder* clip = new CMeshBuilder;
    if (clip == nullptr) WJ_LOG_FAILURE("Error: CRoad :: CreateRoadClipPolygons() = NULL ");
    bool ok = clip != nullptr && AllocatePolygonArrays(rows * across, &cut.polygons, &cut.infos);

    if (ok) {
        ShowProgress(1);
        SetProgressPos(0.0f);
        CSpaceVertex c0;
        int j0 = 0;
        centre->GetPointAtLengthParam(0.0f, &c0, &j0);
        for (int r = 1; ok && r <= rows; ++r) {
            SetProgressPos(static_cast<float>(r - 1) / static_cast<float>(rows));
            PumpWaitingMessage();
            const float share = static_cast<float>(r) / static_cast<float>(rows);
            CSpaceVertex c1;
            int j1 = 0;
            centre->GetPointAtLengthParam(share, &c1, &j1);
            CVector3 sa = SideDirection(centre, j0);
            CVector3 sb = SideDirection(centre, j1);
            sa.Normalize();
            sb.Normalize();
            sa *= width;
            sb *= width;

            CSpaceVertex e1 = Minus(c0, sa * 0.5f);
            CSpaceVertex e3 = Plus(c0, sa * 0.5f);
            CSpaceVertex e2 = Minus(c1, sb * 0.5f);
            CSpaceVertex e4 = Plus(c1, sb * 0.5f);
            FindRoadEdge(sideA, c0, sa, share, &e1);
            FindRoadEdge(sideB, c0, sa, share, &e3);
            FindRoadEdge(sideA, c1, sb, share, &e2);
            FindRoadEdge(sideB, c1, sb, share, &e4);

            // The cross-sections run from edge to edge; a cross-section of
            // no width starts on the centre line.
            const float wa = e1.Distance(e3);
            const float wb = e2.Distance(e4);
            sa.Normalize();
            sb.Normalize();
            sa *= wa;
            sb *= wb;
            const float da = HorizontalDistance(c0, e1);
            const float db = HorizontalDistance(c1, e2);
            cut.s0 = Minus(c0, sa * (wa > 0.0f ? da / wa : 0.0f));
            cut.s1 = Minus(c1, sb * (wb > 0.0f ? db / wb : 0.0f));
            const CSpaceVertex rowStart0 = cut.s0;
            const CSpaceVertex rowStart1 = cut.s1;
            c0 = c1;
            j0 = j1;
            cut.row = r;
            cut.column = 0;

            const float p = roadsideWidthPercent;
            CVector3 roadsideA;
            CVector3 roadsideB;
            if (roadsides) {
                roadsideA = sa * 0.01f * p / static_cast<float>(roadsidePolygonsNum);
                roadsideB = sb * 0.01f * p / static_cast<float>(roadsidePolygonsNum);
                ok = cut.MakeBand(roadsidePolygonsNum, roadsideA, roadsideB, true, false);
            }
            const float ratio = 1.0f - p * 0.02f;
            const CVector3 roadA = sa * ratio / static_cast<float>(polygonsNum);
            const CVector3 roadB = sb * ratio / static_cast<float>(polygonsNum);
            ok = ok && cut.MakeBand(polygonsNum, roadA, roadB, !roadsides, !roadsides);
            if (roadsides) ok = ok && cut.MakeBand(roadsidePolygonsNum, roadsideA, roadsideB, false, true);

            const CSpaceVertex outline[4] = {rowStart0, rowStart1, cut.s1, cut.s0};
            ok = ok && clip->AddTexturedQuad(outline, nullptr) != 0;
        }
        ShowProgress(0);
    }
    resample(kRestingSamples, kRestingSamples);

    if (!ok) {
        delete clip;
        delete[] cut.polygons;
        delete[] cut.infos;
        WJ_LOG_FAILURE("Error: CRoad :: SetRoadPolygons() = NULL ");
        return;
    }
    FreeClipPolygons();
    FreePolygons();
    m_clipPolygons = clip;
    m_polygons = cut.polygons;
    m_polygonInfos = cut.infos;
    m_polygonCount = rows * across;
    m_width = width;
    m_heightStep = heightStep;
    m_polygonsNum = polygonsNum;
    m_roadsideWidthPercent = roadsideWidthPercent;
    m_roadsidePolygonsNum = roadsidePolygonsNum;
    m_polygonsAcross = across;
}
