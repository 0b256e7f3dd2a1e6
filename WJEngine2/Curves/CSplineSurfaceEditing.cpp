// Editing of a spline surface: rigid transformations of the control points,
// masking, edit mode with its backup surface, and copies of a surface.
#include <cstring>
#include <utility>

#include "WJEngine2/Curves/CSplineSurface.h"
#include "WJEngine2/Curves/SurfaceArrays.h"
#include "WJEngine2/Foundation/ErrorLog.h"

// Shifts the points only; the stored box and the modified flag stay as they were, so the caller
// refreshes them. The same holds for Rotate and Scale.
void CSplineSurface::Move(const CVector3* offset) {
    if (offset == nullptr || m_points == nullptr) return;
    for (int i = 0; i < m_pointNum; ++i) {
        m_points[i].x += offset->x;
        m_points[i].y += offset->y;
        m_points[i].z += offset->z;
    }
}

// Turns the offset from the centre rather than the point, which keeps a point at the centre in
// place. Half a turn about (0, 0, 1) with centre (10, 0, 0) takes (12, 0, 0) through the offset
// (2, 0, 0) to (-2, 0, 0), and so to about (8, 0, 0). Each call works on the points as the last
// one left them, so rounding adds up over many small turns.
void CSplineSurface::Rotate(const CVector3* axis, float degrees, const CSpaceVertex* rotationCentre) {
    if (axis == nullptr || rotationCentre == nullptr || m_points == nullptr) return;
    for (int i = 0; i < m_pointNum; ++i) {
        CSpaceVertex d = m_points[i] - *rotationCentre;
        axis->RotateVector(&d, degrees);
        m_points[i] = *rotationCentre + d;
    }
}

// A factor of 0 shuts its axis out of the common factor s as well. The offset (2, 4, 6) with sx 2,
// sy 0, sz 1 and s 3 becomes (12, 4, 18).
void CSplineSurface::Scale(float sx, float sy, float sz, float s, const CSpaceVertex* scaleCentre) {
    if (scaleCentre == nullptr || m_points == nullptr) return;
    for (int i = 0; i < m_pointNum; ++i) {
        CSpaceVertex d = m_points[i] - *scaleCentre;
        if (sx != 0.0f) d.x = s * (sx * d.x);
        if (sy != 0.0f) d.y = s * (sy * d.y);
        if (sz != 0.0f) d.z = s * (sz * d.z);
        m_points[i] = *scaleCentre + d;
    }
}

// Replaces the old mask rather than adding to it, so points outside the selection become unmasked.
// The cached has-mask byte does not follow until UpdateMaskFlag is called.
void CSplineSurface::MaskSelection() {
    if (m_selection == nullptr || m_mask == nullptr) return;
    wholeMasked = wholeSelected;
    if (m_pointNum > 0) std::memcpy(m_mask, m_selection, static_cast<std::size_t>(m_pointNum));
}

namespace {

// Replaces field by a fresh copy of its count entries; false (field
// unchanged) when the copy cannot be had. An absent array stays absent.
template <class T>
bool CopyOnEngineHeap(T*& field, int count) {
    if (field == nullptr) return true;
    T* copy = CopyEngineArray(field, count);
    if (copy == nullptr) return false;
    // The old array is not freed: the backup holds the same pointer and owns the array from here
    // on.
    field = copy;
    return true;
}

// The points need their own version because they come from new[] and are released with delete[],
// unlike the arrays on the engine heap. As there, the old array stays with the backup.
bool CopyPoints(CSpaceVertex*& field, int count) {
    if (field == nullptr) return true;
    CSpaceVertex* copy = new CSpaceVertex[count > 0 ? count : 0];
    if (copy == nullptr) return false;
    for (int i = 0; i < count; ++i) copy[i] = field[i];
    field = copy;
    return true;
}

// Frees a copy made for editing and puts the original back.
template <class T>
void UndoEngineCopy(T*& field, T* original) {
    // A field still equal to the original was never copied, and freeing it would destroy the array
    // that is about to be put back.
    if (field != original) EngineFree(field);
    field = original;
}

}  // namespace

// Needs m_backup filled by CopyParamsTo first, as its pointers are the record of the originals.
// The && chains stop at the first failed copy, so later fields still hold their original pointers,
// and the undo below can tell copied fields from untouched ones by comparing the two.
bool CSplineSurface::CopyArraysForEditing() {
    const CSplineSurface& entry = *m_backup;
    bool copied = CopyOnEngineHeap(m_tempValues, m_pointNum) && CopyOnEngineHeap(m_mask, m_pointNum);
    if (copied && m_points != nullptr) {
        copied = CopyPoints(m_points, m_pointNum) && CopyOnEngineHeap(m_selection, m_pointNum) &&
                 CopyOnEngineHeap(m_links2D, m_pointNum) && CopyOnEngineHeap(m_weights, m_pointNum) &&
                 CopyOnEngineHeap(m_marks, m_pointNum);
    }
    copied = copied && CopyOnEngineHeap(m_knotsV, m_knotCountV) && CopyOnEngineHeap(m_knotsU, m_knotCountU) &&
             CopyOnEngineHeap(m_basisV, m_tableSizeV) && CopyOnEngineHeap(m_basisU, m_tableSizeU);
    if (copied) return true;

    UndoEngineCopy(m_tempValues, entry.m_tempValues);
    UndoEngineCopy(m_mask, entry.m_mask);
    if (m_points != entry.m_points) delete[] m_points;
    m_points = entry.m_points;
    UndoEngineCopy(m_selection, entry.m_selection);
    UndoEngineCopy(m_links2D, entry.m_links2D);
    UndoEngineCopy(m_weights, entry.m_weights);
    UndoEngineCopy(m_marks, entry.m_marks);
    UndoEngineCopy(m_knotsV, entry.m_knotsV);
    UndoEngineCopy(m_knotsU, entry.m_knotsU);
    UndoEngineCopy(m_basisV, entry.m_basisV);
    UndoEngineCopy(m_basisU, entry.m_basisU);
    return false;
}

// Entry at mode 2 hands the original arrays to the backup and leaves the surface with copies.
// Leaving then drops one of the two sets: the originals when the edit is kept, the copies when it
// is cancelled. A request for the current mode returns at once, so entering twice does not replace
// the state to cancel to.
void CSplineSurface::SwitchToMode(std::int32_t requestedMode, std::uint8_t keep) {
    if (requestedMode == 2) {
        if (m_mode == 2) return;
        // Usually null here, but CopyModeTo can put a surface back in mode 1 while it holds a
        // backup; that one goes with its arrays before the pointer is overwritten.
        delete m_backup;
        m_backup = new CSplineSurface;
        if (m_backup == nullptr) {
            LogLine("Error: CSplineSurface :: SwitchToMode() = NULL");
            LogPlace(__FILE__, __LINE__);
            return;
        }
        // Runs while m_mode is still 1, so the backup records mode 1. Until the copies below are
        // made, both surfaces point to the same arrays and only one may free them.
        CopyParamsTo(m_backup);
        if (!CopyArraysForEditing()) {
            // The surface keeps its own arrays; the backup only shared them.
            m_backup->ForgetArrays();
            delete m_backup;
            m_backup = nullptr;
            LogLine("Error: CSplineSurface :: SwitchToMode() = NULL");
            LogPlace(__FILE__, __LINE__);
            return;
        }
        m_mode = 2;
        return;
    }
    if (requestedMode != 1 || m_mode == 1) return;
    if (m_backup == nullptr) {
        // In mode 2 by CopyModeTo, with nothing to keep or restore: leaving
        // must still leave, or the next edit would find the surface already
        // in mode 2 and take no backup to cancel to.
        m_mode = 1;
        return;
    }

    if (keep != 0) {
        // The backup takes the arrays of the state at entry with it.
        delete m_backup;
    } else {
        // The edited copies have to be freed before CopyParamsTo overwrites their pointers, or
        // they would be lost. After it both surfaces hold the original arrays, so the backup
        // forgets them before it is deleted.
        FreeAllArrays();
        m_backup->CopyParamsTo(this);
        m_backup->ForgetArrays();
        delete m_backup;
    }
    m_backup = nullptr;
    m_mode = 1;
}

// Only the number is copied: no backup is made and no array is duplicated for other.
CSplineSurface* CSplineSurface::CopyModeTo(CSplineSurface* other) const {
    if (other == nullptr) return nullptr;
    other->m_mode = m_mode;
    return other;
}

// Overwrites other's array pointers without freeing them, so other must have none of its own left.
// Afterwards one side has to copy or forget the arrays before either is destroyed, or they would
// be freed twice. m_backup is left out so that a cancel does not overwrite the pointer through
// which it still has to delete the backup. A field added to the class belongs here too, or a
// cancelled edit would not restore it.
CSplineSurface* CSplineSurface::CopyParamsTo(CSplineSurface* other) const {
    if (other == nullptr) return nullptr;
    if (other == this) return other;
    other->storedValue = storedValue;
    other->surfaceType = surfaceType;
    other->samplesPerCellV = samplesPerCellV;
    other->samplesPerCellU = samplesPerCellU;
    other->steepness = steepness;
    other->order = order;
    other->nu = nu;
    other->nv = nv;
    other->wholeSelected = wholeSelected;
    other->wholeMasked = wholeMasked;
    other->modified = modified;
    other->boundingMin = boundingMin;
    other->boundingMax = boundingMax;
    other->centre = centre;
    other->m_hasSelection = m_hasSelection;
    other->m_hasMask = m_hasMask;
    other->m_tempValues = m_tempValues;
    other->m_weights = m_weights;
    other->m_marks = m_marks;
    other->m_mode = m_mode;
    other->m_tableStrideV = m_tableStrideV;
    other->m_tableStrideU = m_tableStrideU;
    other->m_tableSamplesV = m_tableSamplesV;
    other->m_tableSamplesU = m_tableSamplesU;
    other->m_surfaceSamplesV = m_surfaceSamplesV;
    other->m_surfaceSamplesU = m_surfaceSamplesU;
    other->m_knotEndV = m_knotEndV;
    other->m_knotEndU = m_knotEndU;
    other->m_points = m_points;
    other->m_pointNum = m_pointNum;
    other->m_knotsV = m_knotsV;
    other->m_knotsU = m_knotsU;
    other->m_knotCountV = m_knotCountV;
    other->m_knotCountU = m_knotCountU;
    other->m_basisV = m_basisV;
    other->m_basisU = m_basisU;
    other->m_tableSizeV = m_tableSizeV;
    other->m_tableSizeU = m_tableSizeU;
    other->m_selection = m_selection;
    other->m_mask = m_mask;
    other->m_links2D = m_links2D;
    return other;
}

// other must not be null; CloneTo and DuplicateSplineSurface check that. It has to run before
// CopyControlPointsTo, because other computes its linear indices with its own nv.
void CSplineSurface::CopySettingsTo(CSplineSurface* other) const {
    other->surfaceType = surfaceType;
    other->samplesPerCellV = samplesPerCellV;
    other->samplesPerCellU = samplesPerCellU;
    other->steepness = steepness;
    other->order = order;
    // The derived arrays of other belong to its old shape: drop them, so
    // that no count copied below can describe an array it does not have.
    // The preparation at the end builds them anew.
    other->FreeDerivedV();
    other->FreeDerivedU();
    other->m_tableStrideV = m_tableStrideV;
    other->m_tableStrideU = m_tableStrideU;
    other->m_tableSamplesV = m_tableSamplesV;
    other->m_tableSamplesU = m_tableSamplesU;
    other->m_surfaceSamplesV = m_surfaceSamplesV;
    other->m_surfaceSamplesU = m_surfaceSamplesU;
    other->m_knotCountV = m_knotCountV;
    other->m_knotCountU = m_knotCountU;
    other->m_knotEndV = m_knotEndV;
    other->m_knotEndU = m_knotEndU;
    other->nu = nu;
    other->nv = nv;
}

// The preparation comes last because it works from the type, order, nu, nv and samples that
// CopySettingsTo has already stored in other. A point that this surface lacks is skipped and stays
// as allocated.
bool CSplineSurface::CopyControlPointsTo(CSplineSurface* other) const {
    if (other->AllocateMemForControlPoints(nu * nv) == 0) return false;
    for (int u = 0; u < nu; ++u) {
        for (int v = 0; v < nv; ++v) other->SetControlPoint(u, v, GetControlPoint(u, v));
    }
    other->PrepeareSplineSurfaceData_NURBS();
    return true;
}

// The settings are written before the points are requested, so after a logged failure other has
// the new nu and nv but no points, and GetControlPoint gives null.
void CSplineSurface::CloneTo(CSplineSurface* other) const {
    if (other == nullptr || other == this) return;
    CopySettingsTo(other);
    other->storedValue = storedValue;
    other->wholeSelected = wholeSelected;
    other->modified = modified;
    if (!CopyControlPointsTo(other)) {
        LogLine("Error: CSplineSurface :: CloneTo() = NULL ");
        LogPlace(__FILE__, __LINE__);
    }
}

// Unlike CloneTo, it leaves other's stored value, whole surface selected flag and modified flag as
// they were.
void CSplineSurface::DuplicateSplineSurface(CSplineSurface* other) const {
    if (other == nullptr || other == this) return;
    CopySettingsTo(other);
    if (!CopyControlPointsTo(other)) {
        LogLine("Error: CSplineSurface :: DuplicateSplineSurface() = NULL ");
        LogPlace(__FILE__, __LINE__);
    }
}

// Each array is swapped together with the counts that describe it. If a 4 x 4 surface takes over a
// 7 x 4 scratch surface, it ends with 28 points and the scratch surface with the old 16. The
// cached has-selection and has-mask bytes and the stored box still describe the old points, so the
// caller recomputes them. An array added to the class has to be swapped here with its count.
void CSplineSurface::TakeOverArrays(CSplineSurface* other) {
    if (other == nullptr || other == this) return;
    std::swap(nu, other->nu);
    std::swap(nv, other->nv);
    std::swap(m_points, other->m_points);
    std::swap(m_pointNum, other->m_pointNum);
    std::swap(m_selection, other->m_selection);
    std::swap(m_mask, other->m_mask);
    std::swap(m_weights, other->m_weights);
    std::swap(m_marks, other->m_marks);
    std::swap(m_links2D, other->m_links2D);
    std::swap(m_tempValues, other->m_tempValues);
    std::swap(m_knotsV, other->m_knotsV);
    std::swap(m_knotsU, other->m_knotsU);
    std::swap(m_knotCountV, other->m_knotCountV);
    std::swap(m_knotCountU, other->m_knotCountU);
    std::swap(m_knotEndV, other->m_knotEndV);
    std::swap(m_knotEndU, other->m_knotEndU);
    std::swap(m_basisV, other->m_basisV);
    std::swap(m_basisU, other->m_basisU);
    std::swap(m_tableSizeV, other->m_tableSizeV);
    std::swap(m_tableSizeU, other->m_tableSizeU);
    std::swap(m_tableStrideV, other->m_tableStrideV);
    std::swap(m_tableStrideU, other->m_tableStrideU);
    std::swap(m_tableSamplesV, other->m_tableSamplesV);
    std::swap(m_tableSamplesU, other->m_tableSamplesU);
    std::swap(m_surfaceSamplesV, other->m_surfaceSamplesV);
    std::swap(m_surfaceSamplesU, other->m_surfaceSamplesU);
}
