// The control-point curve of the world: the path of a road, dam road or
// tunnel, the outline of a hill, mountain or pre-world spline, an AI path, the
// track of a moving scene camera or a plain info line. A line is an ordered
// list of control points and a curve type that turns them into a curve:
// 1 polyline, 2 Bezier, 3 NURBS (any other type makes every evaluation a
// no-op). Lines are nodes of a list of lines; the world gives each its ID.
//
// Derived data (the curve control array, the knot vector and the sample
// counts) is rebuilt only by PrepeareSplineData, which the owner calls after
// every change of the points, the curve type, the order or the samples per
// segment, and before evaluating. Evaluation never rebuilds it; a Bezier
// sample rewrites the curve control array with its segment.
//
// The control points and the AI-path records live on their class heaps; the
// per-point selection bytes and the knot vector on the ordinary allocator.
#pragma once

#include <cstdint>

#include "WJEngine2/Curves/CAIPathPoint.h"
#include "WJEngine2/Foundation/CColorRGBA.h"
#include "WJEngine2/Foundation/CMatrix4.h"
#include "WJEngine2/Foundation/CSpaceVertex.h"
#include "WJEngine2/Foundation/CVector3.h"
#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Foundation/NodeList.h"

class CLine : public CListNode<CLine> {
public:
    WJ_CLASS_HEAP(CLine)

    // Curve types.
    static constexpr std::int32_t kPolyline = 1;
    static constexpr std::int32_t kBezier = 2;
    static constexpr std::int32_t kNURBS = 3;

    // Bits of aiLineFlags.
    static constexpr std::uint32_t kLeftAIPath = 1u << 0;   // "Left AI Path"
    static constexpr std::uint32_t kRightAIPath = 1u << 1;  // "Right AI Path"
    static constexpr std::uint32_t kRoadBorder = 1u << 2;   // "Road Border"
    static constexpr std::uint32_t kStart = 1u << 3;        // "Start"
    static constexpr std::uint32_t kFinish = 1u << 4;       // "Finish"
    static constexpr std::uint32_t kRingBorder = 1u << 5;   // "RingBorder"

    // ---- Life cycle and list (CLine.cpp) -----------------------------------

    // An empty polyline in mode 1: 8 samples per segment, order 4, steepness
    // 1.5, white, AI line flags 1, ID 0, no AI-path records.
    CLine();
    // Frees every array (a backup still held included). Does not unlink the
    // line: the list operation that deletes it does that first.
    ~CLine();

    CLine* GetFirst() const { return FindFirstNode(); }
    CLine* GetLast() const { return FindLastNode(); }
    CLine* GetPrev() const { return GetPrevNode(); }
    CLine* GetNext() const { return GetNextNode(); }
    // Number of lines of the list, counted from the first.
    int CalcLineNum() const { return CountNodes(); }
    // The line at the 0-based position; null outside 0 .. count - 1.
    CLine* GetLine(int index) const { return GetNodeAt(index); }
    // Unlinks, destroys and frees a line of this list; false for null or a
    // line of another list. The caller must not touch a deleted line again.
    bool DeleteLine(CLine* line) { return DeleteNode(line); }
    // Appends a new line after the last one; null, list unchanged, when it
    // cannot be allocated.
    CLine* AddNew() { return AppendNewNode(); }

    // ---- Points and selection (CLine.cpp) ----------------------------------

    int GetPointNum() const { return m_pointNum; }
    // Control point i mod count (truncating remainder): GetPoint(count) is
    // point 0, GetPoint(-1) null, GetPoint(-count) point 0. Null without
    // points. Valid until the next change of the point count.
    CSpaceVertex* GetPoint(int index) const;
    // Copies what GetPoint designates into out; false (out unchanged) when
    // there is no such point or out is null.
    bool CopyPoint(int index, CSpaceVertex* out) const;
    // The selection byte; 0 outside 0 .. count - 1.
    std::uint8_t IsPointSelected(int index) const;
    // Nothing outside 0 .. count - 1.
    void SetPointSelected(int index, std::uint8_t value);
    // The whole line or any point selected.
    bool HasSelection() const;
    // Member (1) for mode 2, or for mode 1 when the line has a selection;
    // otherwise not a member (0).
    void SetMonopolisticMode(std::uint8_t requestedMode);

    CColorRGBA* GetColor() { return &color; }
    // Red, green and blue; the fourth byte is left alone.
    void SetColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue);
    // The AI-path record of a point; null without records or outside them.
    CAIPathPoint* GetAIPathPoint(int index) const;
    int GetAIPathNum() const { return m_aiPathPointNum; }

    // ---- Curve evaluation (CLineEvaluation.cpp) ----------------------------

    // Prepares the derived data of the curve type (NURBS or Bezier; nothing
    // for other types). Callers may ignore the result.
    bool PrepeareSplineData();
    // The curve control array (the points, the last repeated up to order + 1
    // for a short line), its clamped knot vector and (points - 1) x samples
    // per segment NURBS samples; no data for fewer than 2 points. False, with
    // no data and a logged line, when it cannot be allocated.
    bool PrepeareSplineData_NURBS();
    // Room for one Bezier segment, its knot vector and (points - 1) x samples
    // per segment Bezier samples. False as above.
    bool PrepeareSplineData_Bezier();
    int GetNURBSPointNum() const { return m_nurbsSampleNum; }
    int GetBezierPointNum() const { return m_bezierSampleNum; }
    // The B-spline point at t over the curve control array, divided by the sum
    // of the basis values; the last control point for t above 1.
    void CalcNURBSPointByParam(float t, CSpaceVertex* out);
    // NURBS sample i at t = i / sample count; the last control point from the
    // sample count on.
    void GetNURBSPoint(int index, CSpaceVertex* out);
    // Loads one Bezier segment into the curve control array (count must be 4).
    void SetBezierSegment(const CSpaceVertex* points, int count);
    // The inner Bezier control points of segment (P0, P1) with the line's
    // steepness; previous is (point before P0, P0), next (P1, point after P1),
    // either null at an end. 1, or 0 (nothing written) for a null segment/out.
    int CalcBezierControlPoints(const CSpaceVertex* segment, const CSpaceVertex* previous, const CSpaceVertex* next,
                                CSpaceVertex* out) const;
    // Bezier sample i: segment i / S at r / S (S samples per segment); the
    // last control point from the sample count on.
    void GetBezierPoint(int index, CSpaceVertex* out);
    // The control segment a sample belongs to.
    int GetSegmentBySample(int index) const;
    // Points of the evaluated curve: the control points of a polyline, the
    // samples and the last control point of a Bezier or NURBS curve.
    int GetSplinePointNum() const;
    void GetSplinePoint(int index, CSpaceVertex* out);
    // The curve point at t in 0..1 (uniform over the control points for a
    // polyline, over the samples otherwise).
    void GetPointAtParam(float t, CSpaceVertex* out);

    int GetCurveControlNum() const { return m_curveControlNum; }
    const CSpaceVertex* GetCurveControlPoints() const { return m_curveControl; }
    const float* GetKnots() const { return m_knots; }

    // ---- Editing (CLineEditing.cpp) -----------------------------------------

    // Append a point (unselected) and return its address, valid until the next
    // change of the point count; null, line unchanged, when an allocation
    // fails. A line with AI-path records gets a default record for the point.
    CSpaceVertex* AddNewEmptyPoint();
    CSpaceVertex* AddNewPoint(float x, float y, float z);
    // Null for a null p. p may be a point of this line.
    CSpaceVertex* AddNewPointFromPtr(const CSpaceVertex* p);
    CSpaceVertex* AddNewPointFromVector(const CSpaceVertex& p);
    // Overwrites point index; false outside 0 .. count - 1 or for a null p.
    bool SetPoint(int index, const CSpaceVertex* p);
    // Removes the point, its selection byte and its AI-path record; false
    // outside 0 .. count - 1 or when an allocation fails (line unchanged).
    bool DeletePoint(int index);
    // Adds the offset to every point and prepares the curve again.
    void Move(const CVector3* offset);
    void SelectAllPoints(std::uint8_t value);

    // Mode 2 takes a backup of the points, their selection and AI-path
    // records, the curve type and the steepness (a failed backup leaves mode
    // 1 and no copy); mode 1 with keep nonzero drops the backup, with keep 0
    // restores it exactly. A request for the current mode does nothing.
    void SwitchToMode(std::int32_t requestedMode, std::uint8_t keep);
    std::int32_t GetMode() const { return m_mode; }
    int GetBackupNum() const { return m_backupNum; }

    // One default record per point, replacing the old ones; nothing for a
    // line of no points. Without memory the line has no records afterwards.
    void AllocateMemForAIPath();

    // Component-wise minimum / maximum of the points; out untouched without.
    void GetMinPoint(CSpaceVertex* out) const;
    void GetMaxPoint(CSpaceVertex* out) const;
    // (minimum + maximum) / 2; (0, 0, 0) without points.
    void GetBoundingBoxCenter(CSpaceVertex* out) const;
    // Adds every point to out and divides by the count (callers pass zero);
    // out untouched without points.
    void GetAveragePoint(CSpaceVertex* out) const;
    // Some point within distance 0.001 of p; false for null.
    bool ContainsPoint(const CSpaceVertex* p) const;
    // First and last point within distance 0.001; false without points.
    bool IsClosed() const;

    // ---- Measures along the curve (CLineMeasures.cpp) -----------------------

    // Length of the evaluated curve; 0 for fewer than 2 points.
    float CalcLength();
    // The sample whose share of the length is nearest to t, and one more than
    // its number in *index (a polyline interpolates over its control points).
    void GetPointAtLengthParam(float t, CSpaceVertex* out, int* index);
    // The sample before the one whose accumulated length is nearest to the
    // distance.
    void GetPointAtDistance(CSpaceVertex* out, float distance);
    // Length along the curve up to the sample nearest to the point.
    float CalcDistanceToPointAlong(const CSpaceVertex* point);
    float CalcDistanceToPointAlong(CSpaceVertex point);
    // Unit direction across the curve at t, perpendicular to the axis: the
    // tangent's part across the axis turned by +90 degrees about it.
    void CalcSideDirectionAtParam(float t, const CVector3* axis, CVector3* out);
    // Unit normal of the plane through the first, the last and the average
    // point; nothing without points.
    void CalcPlaneNormal(CVector3* out) const;
    // Local matrix = the rotation that turns the plane normal onto (0, 0, -1).
    void AlignMatrixToPlane();
    // Two segments of the evaluated curve cross in the line's plane (as the
    // local matrix turns it), shared segment ends excepted.
    bool IsSelfIntersecting();

    // ---- Settings and flags, read and written by the owners ----------------

    CMatrix4 localMatrix;
    std::uint8_t infoLine = 0;     // "Info Line"
    std::uint8_t coloredLine = 0;  // "Colored Line": drawn in its own colour
    CColorRGBA color{255, 255, 255, 1};
    std::uint8_t aiPath = 0;  // "AI Path": carries one AI-path record per point
    std::uint8_t aiPathNumber = 0;
    std::uint32_t aiLineFlags = kLeftAIPath;
    std::int32_t currentPoint = 0;
    // Set by the pre-world panel once the outline is closed (last point equal
    // to the first); also the spare word of the world's line record.
    std::int32_t closed = 0;
    std::int32_t selected = 0;  // selected as a whole, not point by point
    std::int32_t modified = 0;  // points moved by the engine's editing
    std::int32_t curveType = kPolyline;
    std::uint8_t monopolisticMember = 0;
    std::int32_t samplesPerSegment = 8;
    std::int32_t nurbsOrder = 4;
    float bezierSteepness = 1.5f;  // "Bezier steepness:"
    std::uint64_t lineID = 0;
    // 1 while a tool panel holds the line, set back to 0 when it lets it go;
    // never written to a file, and the line drawing does not read it.
    std::int32_t toolMark = 0;

private:
    CLine(const CLine&) = delete;
    CLine& operator=(const CLine&) = delete;

    // Replaces the points, selection and (when present) AI-path records by
    // arrays one longer, the new point at the end; null when out of memory.
    CSpaceVertex* AppendPoint(const CSpaceVertex& p);
    // Frees the point arrays and takes these of `count` points in their
    // place; the AI-path records only when aiPath is not null.
    void TakePointArrays(CSpaceVertex* points, std::uint8_t* selection, CAIPathPoint* aiPath, int count);
    void FreeBackup();
    void FreeDerived();
    // Bezier and NURBS curves are walked as samples, polylines as points.
    bool IsSampledType() const { return curveType == kBezier || curveType == kNURBS; }

    CAIPathPoint* m_aiPathPoints = nullptr;
    std::int32_t m_aiPathPointNum = 0;
    std::int32_t m_savedCurveType = 0;
    std::int32_t m_mode = 1;
    CSpaceVertex* m_points = nullptr;
    CSpaceVertex* m_backupPoints = nullptr;
    CSpaceVertex* m_curveControl = nullptr;
    float* m_knots = nullptr;
    std::int32_t m_pointNum = 0;
    std::int32_t m_backupNum = 0;
    std::uint8_t* m_selection = nullptr;
    std::uint8_t* m_backupSelection = nullptr;
    // AI-path records at the moment the line entered mode 2, when it had any.
    CAIPathPoint* m_backupAIPathPoints = nullptr;
    std::int32_t m_backupAIPathPointNum = 0;
    bool m_hasBackupAIPathPoints = false;
    std::int32_t m_curveControlNum = 0;
    // The order the derived data was prepared with; the evaluation keeps to
    // it, so an order changed without a new preparation cannot read past the
    // knot vector.
    std::int32_t m_preparedOrder = 0;
    std::int32_t m_nurbsSampleNum = 0;
    float m_savedSteepness = 0.0f;
    std::int32_t m_bezierSampleNum = 0;
};
