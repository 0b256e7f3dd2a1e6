// The smooth terrain surface of a patch: a grid of nu x nv control points
// that the patch samples into the polygon grid it draws. Point (u, v) lies at
// linear index u x nv + v (v varies fastest). The surface is a polyline
// (bilinear, 1), Bezier (2) or NURBS (3) surface; other types make evaluation
// a no-op.
//
// A surface point takes two parameters in 0..1: a along v (the second index,
// the grid's columns) and b along u (the first index, the grid's rows).
//
// Derived data (knot vectors and sampled basis tables) is rebuilt only by
// PrepeareSplineSurfaceData_NURBS, which the owner calls after a change of nu,
// nv, the surface type, the order or the samples per cell; moving control
// points needs no new preparation.
//
// The record lives on its class heap, the control points on theirs, every
// other array on the engine heap.
#pragma once

#include <cstdint>

#include "WJEngine2/Foundation/CSpaceVertex.h"
#include "WJEngine2/Foundation/CVector3.h"
#include "WJEngine2/Foundation/EngineHeap.h"

class CBinaryReader;
class CBinaryWriter;

class CSplineSurface {
public:
    WJ_CLASS_HEAP(CSplineSurface)

    // Surface types.
    static constexpr std::uint8_t kPolyline = 1;
    static constexpr std::uint8_t kBezier = 2;
    static constexpr std::uint8_t kNURBS = 3;

    // ---- Data model (CSplineSurface.cpp) ------------------------------------

    // A 4 x 4 Bezier surface without points, in mode 1.
    CSplineSurface();
    // Restores a backup still held (SwitchToMode (1, 0)), then frees every array.
    ~CSplineSurface();

    // Replaces the control points, selection, mask, weights, marks and 2D
    // links by n zeroed entries each (a temporary buffer, when present, is
    // renewed with n zeros too). 1 on success; 0, with the count 0, when an
    // allocation fails. Nothing is logged: the caller reports.
    int AllocateMemForControlPoints(int n);

    int GetPointIndex(int u, int v) const { return u * nv + v; }
    int GetPointNum() const { return m_pointNum; }
    // Null without points or outside 0 .. count - 1 (only the linear index is
    // checked: a v past nv addresses the next row).
    CSpaceVertex* GetControlPoint(int u, int v) const { return GetControlPointByIndex(GetPointIndex(u, v)); }
    CSpaceVertex* GetControlPointByIndex(int index) const;
    void CopyControlPoint(int u, int v, CSpaceVertex* out) const;
    void SetControlPoint(int u, int v, const CSpaceVertex* p);

    // Per-point values: getters give 0 and setters do nothing without the
    // array or outside 0 .. count - 1.
    std::uint8_t IsPointSelected(int index) const;
    std::uint8_t IsPointSelectedAt(int u, int v) const { return IsPointSelected(GetPointIndex(u, v)); }
    void SetPointSelected(int index, std::uint8_t value);
    void SetPointSelectedAt(int u, int v, std::uint8_t value) { SetPointSelected(GetPointIndex(u, v), value); }
    // Writes the byte at every (u, v) with u below nu and v below nv.
    void SelectAllPoints(std::uint8_t value);
    std::uint8_t IsPointMasked(int index) const;
    std::uint8_t IsPointMaskedAt(int u, int v) const { return IsPointMasked(GetPointIndex(u, v)); }
    float GetPointWeight(int index) const;
    void SetPointWeight(int index, float weight);
    void ClearPointWeights();
    std::uint8_t GetPointMark(int index) const;
    void SetPointMark(int index, std::uint8_t mark);
    void ClearPointMarks();
    std::int32_t GetPoint2DLink(int index) const;
    void SetPoint2DLink(std::int32_t value, int index);
    void ClearPoint2DLinks();

    // One float per point for the brush tools. 1 when made (all 0); 0 when it
    // exists already (kept as it is) or cannot be allocated (logged).
    int CreateTempBuffer_f32();
    void DeleteTempBuffer_f32();
    bool HasTempBuffer() const { return m_tempValues != nullptr; }
    float GetTempValue_f32(int index) const;
    void SetTempValue_f32(int index, float value);
    void ClearTempBuffer_f32();

    // Recompute the cached has-selection (has-mask) byte from the whole
    // surface flag and the per-point bytes.
    void UpdateSelectionFlag();
    std::uint8_t HasSelection() const { return m_hasSelection; }
    void UpdateMaskFlag();
    std::uint8_t HasMask() const { return m_hasMask; }

    // The stored box: minimum and maximum from +-3.4028235e38 widened by every
    // point, centre their midpoint.
    void CalcBoundingBox();
    // The larger distance from the centre to the stored minimum or maximum.
    float GetBoundingRadius() const;
    // p within the bounding radius + margin of the centre; false for null.
    bool IsPointNearBoundingSphere(const CSpaceVertex* p, float margin) const;
    // Component-wise minimum / maximum computed afresh; out untouched when
    // nu x nv is 0 or there are no points.
    void GetMinPoint(CSpaceVertex* out) const;
    void GetMaxPoint(CSpaceVertex* out) const;
    // Their midpoint; (0, 0, 0) when nu x nv is 0.
    void GetBoundingBoxCenter(CSpaceVertex* out) const;

    // ---- Evaluation (CSplineSurfaceEvaluation.cpp) --------------------------

    // Builds the knot vectors and basis tables of a Bezier or NURBS surface
    // (nothing for other types). A NURBS surface is one tensor-product Bezier
    // patch of degree (nu - 1) x (nv - 1) and needs nu and nv of at least 2.
    // False, logged, when an allocation fails; a direction already prepared
    // stays prepared.
    bool PrepeareSplineSurfaceData_NURBS();
    // The point at (a, b) for the surface type; nothing for other types.
    void GetSurfacePoint(float a, float b, CSpaceVertex* out) const;
    // Bilinear between the four corner points.
    void CalcPolylinePoint(float a, float b, CSpaceVertex* out) const;
    // The bicubic Bezier cell that contains (a, b), its cell parameters taken
    // at the lower basis-table sample. Nothing without tables.
    void CalcBezierPoint(float a, float b, CSpaceVertex* out) const;
    // The tensor-product point over all control points at the lower
    // basis-table samples, the two rows of basis values filled on first use.
    // Nothing without tables.
    void CalcNURBSPoint(float a, float b, CSpaceVertex* out) const;
    // The inner Bezier control points of one edge with the surface's steepness.
    int CalcBezierControlPoints(const CSpaceVertex* segment, const CSpaceVertex* previous, const CSpaceVertex* next,
                                CSpaceVertex* out) const;

    const float* GetKnotsV() const { return m_knotsV; }
    const float* GetKnotsU() const { return m_knotsU; }
    std::int32_t GetKnotCountV() const { return m_knotCountV; }
    std::int32_t GetKnotCountU() const { return m_knotCountU; }
    // The whole basis table (a NURBS table's rows are filled as they are
    // first read; these fill every row).
    const float* GetBasisTableV() const;
    const float* GetBasisTableU() const;
    std::int32_t GetTableSizeV() const { return m_tableSizeV; }
    std::int32_t GetTableSizeU() const { return m_tableSizeU; }
    std::int32_t GetTableStrideV() const { return m_tableStrideV; }
    std::int32_t GetTableStrideU() const { return m_tableStrideU; }
    std::int32_t GetTableSamplesV() const { return m_tableSamplesV; }
    std::int32_t GetTableSamplesU() const { return m_tableSamplesU; }
    std::int32_t GetSurfaceSamplesV() const { return m_surfaceSamplesV; }
    std::int32_t GetSurfaceSamplesU() const { return m_surfaceSamplesU; }
    float GetKnotEndV() const { return m_knotEndV; }
    float GetKnotEndU() const { return m_knotEndU; }

    // ---- Editing and copying (CSplineSurfaceEditing.cpp) --------------------

    void Move(const CVector3* offset);
    // Each point p becomes centre + R (p - centre), R the rotation about the
    // axis (not normalised) by the angle.
    void Rotate(const CVector3* axis, float degrees, const CSpaceVertex* centre);
    // Each offset from the centre: a component whose factor is not 0 becomes
    // s x factor x component; a factor of 0 leaves its component as it is.
    void Scale(float sx, float sy, float sz, float s, const CSpaceVertex* centre);
    // Mask = selection, for the whole surface and every point.
    void MaskSelection();

    // Mode 2 keeps a backup surface with the state at entry and works on
    // fresh copies of every array; a failed switch (logged) leaves mode 1 and
    // nothing behind. Mode 1 with keep nonzero drops the backup, with keep 0
    // restores every field and array exactly; a surface put in mode 2 by
    // CopyModeTo, without a backup, just returns to mode 1. Other requests do
    // nothing.
    void SwitchToMode(std::int32_t requestedMode, std::uint8_t keep);
    std::int32_t GetMode() const { return m_mode; }
    const CSplineSurface* GetBackup() const { return m_backup; }
    // other's mode = this mode; returns other.
    CSplineSurface* CopyModeTo(CSplineSurface* other) const;
    // Copies every field but the backup pointer, the array pointers included
    // (other then shares the arrays); returns other, null for null.
    CSplineSurface* CopyParamsTo(CSplineSurface* other) const;
    // Copies the settings and the control points into other and prepares it;
    // other's selection, mask, weights, marks, links and temporary values
    // start at zero. CloneTo also copies the stored value and the whole
    // surface selected and modified flags. Logged when other cannot get its
    // points.
    void CloneTo(CSplineSurface* other) const;
    void DuplicateSplineSurface(CSplineSurface* other) const;
    // Swaps the whole shape with other: nu and nv, the control points with
    // their selection, mask, weights, marks, links and temporary values, and
    // the evaluation data. Settings, flags and the backup stay with each
    // surface. A caller builds a new shape in a scratch surface, takes it
    // over in one step that cannot fail, and deleting the scratch surface
    // frees the old arrays.
    void TakeOverArrays(CSplineSurface* other);

    // ---- Object record (CSplineSurfaceRecord.cpp) ----------------------------

    // The surface in its patch's record: stored value (uint32), type, whole
    // selected and whole masked (bytes), steepness (float), order (int32), nu
    // and nv (bytes), then nu x nv control points (3 floats each, linear
    // index order), their selection bytes and their mask bytes. False, with
    // nothing written, when the surface holds fewer than nu x nv points.
    bool WriteRecord(CBinaryWriter& out) const;
    // Reads the record into this (fresh) surface, then prepares its
    // evaluation data and its bounding box. False, with the reader failed,
    // for a short record or when the points cannot be allocated.
    bool ReadRecord(CBinaryReader& in);

    // ---- Settings and flags, read and written by the owners ----------------

    // Kept with the surface and written to the object record; nothing here reads it.
    std::uint32_t storedValue = 0;
    std::uint8_t surfaceType = kBezier;
    std::int32_t samplesPerCellV = 25;
    std::int32_t samplesPerCellU = 25;
    float steepness = 1.0f;  // "Stepness:"
    std::int32_t order = 4;  // B-spline order of the Bezier evaluation
    std::uint8_t nu = 4;
    std::uint8_t nv = 4;
    std::int32_t wholeSelected = 0;
    std::int32_t wholeMasked = 0;
    std::int32_t modified = 0;  // control points moved by the engine's editing
    // As fresh as the last CalcBoundingBox.
    CSpaceVertex boundingMin;
    CSpaceVertex boundingMax;
    CSpaceVertex centre;

private:
    CSplineSurface(const CSplineSurface&) = delete;
    CSplineSurface& operator=(const CSplineSurface&) = delete;

    void FreePointArrays();
    void FreeDerivedV();
    void FreeDerivedU();
    void FreeAllArrays();
    // Clears every array pointer without freeing (the arrays belong to
    // another surface now).
    void ForgetArrays();
    // Gives this surface fresh copies of every array it has; false, with
    // the copies made so far freed and the original arrays back, when one
    // cannot be allocated.
    bool CopyArraysForEditing();
    // Prepares one direction; false when an allocation fails.
    bool PrepareBezierDirection(int samplesPerCell, int points, float** knots, std::int32_t* knotCount,
                                float* knotEnd, std::int32_t* stride, std::int32_t* tableSamples,
                                std::int32_t* surfaceSamples, float** table, std::int32_t* tableSize);
    bool PrepareNURBSDirection(int samplesPerCell, int points, float** knots, std::int32_t* knotCount,
                               float* knotEnd, std::int32_t* stride, std::int32_t* tableSamples, float** table,
                               std::int32_t* tableSize);
    // Both tables present and of the NURBS strides of nu and nv.
    bool HasNURBSTables() const;
    void CopySettingsTo(CSplineSurface* other) const;
    // Gives other a copy of the control points and prepares it; false when
    // other cannot get its points (the caller logs).
    bool CopyControlPointsTo(CSplineSurface* other) const;

    CSplineSurface* m_backup = nullptr;
    std::uint8_t m_hasSelection = 0;
    std::uint8_t m_hasMask = 0;
    float* m_tempValues = nullptr;
    float* m_weights = nullptr;
    std::uint8_t* m_marks = nullptr;
    std::int32_t m_mode = 1;
    std::int32_t m_tableStrideV = 0;
    std::int32_t m_tableStrideU = 0;
    std::int32_t m_tableSamplesV = 0;
    std::int32_t m_tableSamplesU = 0;
    std::int32_t m_surfaceSamplesV = 0;
    std::int32_t m_surfaceSamplesU = 0;
    float m_knotEndV = 1.0f;
    float m_knotEndU = 1.0f;
    CSpaceVertex* m_points = nullptr;
    std::int32_t m_pointNum = 0;
    float* m_knotsV = nullptr;
    float* m_knotsU = nullptr;
    std::int32_t m_knotCountV = 0;
    std::int32_t m_knotCountU = 0;
    float* m_basisV = nullptr;
    float* m_basisU = nullptr;
    std::int32_t m_tableSizeV = 0;
    std::int32_t m_tableSizeU = 0;
    std::uint8_t* m_selection = nullptr;
    std::uint8_t* m_mask = nullptr;
    std::int32_t* m_links2D = nullptr;
};
