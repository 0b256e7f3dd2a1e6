// CWJObject: derived geometry (direction, bounds, oriented box), transforms
// of the whole object, and the render set handed to the render driver.
#include <cmath>
#include <initializer_list>

#include "WJEngine2/Foundation/CGeomPlane.h"
#include "WJEngine2/Foundation/WJMath3D.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/Textures/CTexturePack.h"
#include "render-driver/DriverTable.h"

namespace {

// The largest finite float. It starts a box inside out, so that the first real corner replaces it
// on each side.
constexpr float kLargest = 3.4028235e38f;

// fn(grid) for the main grid and each level-of-detail grid of every patch
// that has a main grid.
template <class Fn>
void ForEachGrid(const CWJObject& object, Fn&& fn) {
    for (int i = 0; i < object.GetPatchNum(); ++i) {
        CPatch* patch = object.GetPatch(i);
        // Level-of-detail grids are reached only through a patch with a main grid, so those of a
        // patch without one are passed over by each method built on this helper.
        if (patch == nullptr || patch->GetPolygonsGrid() == nullptr) continue;
        fn(patch->GetPolygonsGrid());
        for (int level = 0; level < CPatch::kLODLevels; ++level) {
            if (CPolygonsGrid* grid = patch->GetLODPolygonsGrid(level)) fn(grid);
        }
    }
}

}  // namespace

void CWJObject::CalcGeometry() { CalcGeometryOf(false); }

void CWJObject::CalcGeometryAfterRead() { CalcGeometryOf(true); }

// The order matters. The patches go first because the object's box is joined from their grids'
// boxes, the centre comes from that box, and the radius and the oriented box are measured from the
// centre. The render set is refreshed last, from finished geometry. The flag only chooses which
// calculation the patches run.
void CWJObject::CalcGeometryOf(bool afterRead) {
    for (int i = 0; i < GetPatchNum(); ++i) {
        CPatch* patch = GetPatch(i);
        if (patch == nullptr) continue;
        if (afterRead) {
            patch->CalcGeometryAfterRead();
        } else {
            patch->CalcGeometry();
        }
    }
    if (m_patchList != nullptr) {
        m_direction.Normalize();
        for (int i = 0; i < GetPatchNum(); ++i) {
            const CPatch* patch = GetPatch(i);
            if (patch != nullptr && patch->GetPolygonsGrid() != nullptr) {
                m_direction += patch->GetPolygonsGrid()->m_gridNormal;
            }
        }
        m_boxMin.Set(kLargest, kLargest, kLargest);
        m_boxMax.Set(-kLargest, -kLargest, -kLargest);
        for (int i = 0; i < GetPatchNum(); ++i) {
            const CPatch* patch = GetPatch(i);
            const CPolygonsGrid* grid = patch != nullptr ? patch->GetPolygonsGrid() : nullptr;
            if (grid == nullptr) continue;
            // Both corners are tried against both ends. Grids that reach from 0 to 4 and from 3 to
            // 9 in x give a box from 0 to 9 and a centre at 4.5. A NaN coordinate is passed over,
            // since fmin and fmax return the other operand.
            for (const CSpaceVertex* corner : {&grid->m_boxMin, &grid->m_boxMax}) {
                m_boxMin.x = std::fmin(m_boxMin.x, corner->x);
                m_boxMin.y = std::fmin(m_boxMin.y, corner->y);
                m_boxMin.z = std::fmin(m_boxMin.z, corner->z);
                m_boxMax.x = std::fmax(m_boxMax.x, corner->x);
                m_boxMax.y = std::fmax(m_boxMax.y, corner->y);
                m_boxMax.z = std::fmax(m_boxMax.z, corner->z);
            }
        }
        m_centre = 0.5f * (m_boxMin + m_boxMax);
        // The centre is the midpoint, so the two distances differ by rounding at most, and the
        // larger one keeps both corners inside. A box from (0, 0, 0) to (6, 8, 0) has centre (3,
        // 4, 0) and radius 5.
        m_boundingRadius = std::fmax(m_centre.Distance(m_boxMin), m_centre.Distance(m_boxMax));
    }
    CalcOrientedBox();
    RefreshRenderSet();
    if (m_texturePack != nullptr) PrepeareImpostersRenderSet();
    // Slots 0 and 1 survive a recalculation; the others go back to -1. DuplicateWJObject copies
    // just those first two.
    for (int slot = 2; slot < kCacheSlots; ++slot) m_cacheSlots[slot] = -1;
}

// Finds the object's full width along each of the three axes with six planes that start at the
// centre and are pushed outwards by the vertices. It needs m_centre up to date and axes already
// set, for it changes the extents only. Level-of-detail grids do not count.
void CWJObject::CalcOrientedBox() {
    const CVector3& a = m_orientedBox.axes[0];
    const CVector3& b = m_orientedBox.axes[1];
    const CVector3& c = m_orientedBox.axes[2];
    // +C, -C, -A, +A, +B, -B through the centre.
    const CVector3 normals[6] = {c, -c, -a, a, b, -b};
    CGeomPlane planes[6];
    for (int k = 0; k < 6; ++k) planes[k].SetFromNormalAndPoint(normals[k], &m_centre);
    for (int i = 0; i < GetPatchNum(); ++i) {
        const CPatch* patch = GetPatch(i);
        const CPolygonsGrid* grid = patch != nullptr ? patch->GetPolygonsGrid() : nullptr;
        if (grid == nullptr || grid->m_vertices == nullptr) continue;
        for (int v = 0; v < grid->m_vertexCount; ++v) {
            const CSpaceVertex& vertex = grid->m_vertices[v];
            for (CGeomPlane& plane : planes) {
                // A vertex in front of a plane drags the plane to itself, with the same normal.
                // After the last vertex none lies in front of any plane, apart from rounding.
                if (plane.GetSignedDistance(vertex) > 0.0f) plane.SetFromNormalAndPoint(plane.normal, &vertex);
            }
        }
    }
    // The centre ends up behind or on each plane, so its signed distances are zero or negative and
    // are made positive before adding. With vertices from -2 to 3 along A, measured from the
    // centre, the planes stop at 3 and -2 and the extent is 5, a full width and not a half.
    auto span = [this, &planes](int first, int second) {
        return std::fabs(planes[first].GetSignedDistance(m_centre)) +
               std::fabs(planes[second].GetSignedDistance(m_centre));
    };
    m_orientedBox.extents[0] = span(3, 2);  // along A
    m_orientedBox.extents[1] = span(0, 1);  // along C
    m_orientedBox.extents[2] = span(4, 5);  // along B
}

// Shifts the patches, the physics matrix and the centre of mass together, then derives the bounds
// again from the moved grids. The object matrix stays as it is. Without a patch list nothing
// moves, not even the physics data.
void CWJObject::Move(const CVector3& offset) {
    if (m_patchList == nullptr) return;
    for (int i = 0; i < GetPatchNum(); ++i) {
        if (CPatch* patch = GetPatch(i)) patch->Move(offset);
    }
    CSpaceVertex shift;
    shift.Set(offset.x, offset.y, offset.z);
    m_physicsMatrix.Translate(shift);
    m_centreOfMass += offset;
    CalcGeometry();
}

void CWJObject::Rotate(const CVector3& axis, float degrees, const CSpaceVertex& pivot) {
    if (m_patchList == nullptr) return;
    for (int i = 0; i < GetPatchNum(); ++i) {
        if (CPatch* patch = GetPatch(i)) patch->Rotate(axis, degrees, pivot);
    }
    CVector3 matrixAxis = axis;  // normalised in place by the matrix
    m_physicsMatrix.RotateAboutAxisAtPoint(&matrixAxis, degrees, pivot);

    // Turns the centre of mass about the pivot with the axis-angle rotation matrix written out.
    // The terms hold for an axis of length 1. For 90 degrees about (0, 0, 1), c is 0 and s is 1,
    // so an offset of (1, 0, 0) from the pivot becomes (0, 1, 0).
    const float theta = DegToRad(degrees);
    const float c = std::cos(theta);
    const float s = std::sin(theta);
    const float t = 1.0f - c;
    const float x = axis.x;
    const float y = axis.y;
    const float z = axis.z;
    const float dx = m_centreOfMass.x - pivot.x;
    const float dy = m_centreOfMass.y - pivot.y;
    const float dz = m_centreOfMass.z - pivot.z;
    m_centreOfMass.x = pivot.x + (c + x * x * t) * dx + (x * y * t - z * s) * dy + (x * z * t + y * s) * dz;
    m_centreOfMass.y = pivot.y + (x * y * t + z * s) * dx + (c + y * y * t) * dy + (y * z * t - x * s) * dz;
    m_centreOfMass.z = pivot.z + (x * z * t - y * s) * dx + (y * z * t + x * s) * dy + (c + z * z * t) * dz;
}

void CWJObject::Scale(const CVector3& axisFactors, float factor, const CSpaceVertex& pivot) {
    if (m_patchList == nullptr) return;
    for (int i = 0; i < GetPatchNum(); ++i) {
        if (CPatch* patch = GetPatch(i)) patch->Scale(axisFactors.x, axisFactors.y, axisFactors.z, factor, pivot);
    }
    m_physicsMatrix.ScaleAxes(factor, factor, factor);
    // Only the distance from the pivot is scaled, so a centre of mass on the pivot stays there.
    // With pivot 10, centre of mass 14 and factor 0.5 the result is 12.
    m_centreOfMass.x = pivot.x + factor * (m_centreOfMass.x - pivot.x);
    m_centreOfMass.y = pivot.y + factor * (m_centreOfMass.y - pivot.y);
    m_centreOfMass.z = pivot.z + factor * (m_centreOfMass.z - pivot.z);
    CalcGeometry();
}

void CWJObject::SetTemporary(std::int32_t value) {
    if (m_patchList == nullptr) return;
    for (CPatch* patch = m_patchList->FindFirstPatch(); patch != nullptr; patch = patch->GetNextPatch()) {
        patch->SetTemporary(value);
    }
}

// Builds what the driver needs for the grids, the imposters and the cube maps, and returns the
// number of different shader codes in use. CalcUsedShaders looks at the grids' render sets, so it
// has to run after they are built.
int CWJObject::PrepeareRenderSet() {
    ForEachGrid(*this, [this](CPolygonsGrid* grid) { grid->PrepeareAllRenderSets(m_driver); });
    PrepeareImpostersRenderSet();
    if (m_cubeMapPack != nullptr) m_cubeMapPack->CreateCubeDriverTextures(m_driver);
    const int result = CalcUsedShaders();
    // From here on UploadRenderSet and RefreshRenderSet do their work; while this is 0 they return
    // at once.
    m_renderSetPrepared = 1;
    return result;
}

void CWJObject::ReleaseRenderSet() {
    ForEachGrid(*this, [this](CPolygonsGrid* grid) { grid->ReleaseRenderSet(m_driver); });
    ReleaseImpostersRenderSet();
    if (m_cubeMapPack != nullptr) m_cubeMapPack->ReleaseDriverTextures();
    m_renderSetPrepared = 0;
}

// Unlike ReleaseRenderSet this leaves m_renderSetPrepared alone, so a later UploadRenderSet can
// bring the data back without a new PrepeareRenderSet.
void CWJObject::ReleaseRenderSetBuffers() {
    ForEachGrid(*this, [this](CPolygonsGrid* grid) { grid->ReleaseRenderSetBuffers(m_driver); });
    ReleaseImpostersRenderSet();
    if (m_cubeMapPack != nullptr) m_cubeMapPack->ReleaseDriverTextures();
}

void CWJObject::UploadRenderSet() {
    if (m_renderSetPrepared == 0) return;
    ForEachGrid(*this, [this](CPolygonsGrid* grid) { grid->UploadRenderSets(m_driver); });
    PrepeareImpostersRenderSet();
    if (m_cubeMapPack != nullptr) m_cubeMapPack->CreateCubeDriverTextures(m_driver);
}

void CWJObject::RefreshRenderSet() {
    // CalcGeometryOf calls this after each recalculation, also for objects that were never
    // prepared for drawing.
    if (m_renderSetPrepared == 0) return;
    ForEachGrid(*this, [](CPolygonsGrid* grid) { grid->RefreshRenderSet(); });
}

// Handles the paint textures of main grids only, and does nothing without a driver.
// ReleaseGridDriverTextures walks the same grids with the same tests, so the two match.
void CWJObject::CreateGridDriverTextures() {
    if (m_driver == nullptr) return;
    for (int i = 0; i < GetPatchNum(); ++i) {
        const CPatch* patch = GetPatch(i);
        const CPolygonsGrid* grid = patch != nullptr ? patch->GetPolygonsGrid() : nullptr;
        if (grid != nullptr && grid->m_paintTexture != nullptr) m_driver->CreateTexture(grid->m_paintTexture, 1);
    }
}

void CWJObject::ReleaseGridDriverTextures() {
    if (m_driver == nullptr) return;
    for (int i = 0; i < GetPatchNum(); ++i) {
        const CPatch* patch = GetPatch(i);
        const CPolygonsGrid* grid = patch != nullptr ? patch->GetPolygonsGrid() : nullptr;
        if (grid != nullptr && grid->m_paintTexture != nullptr) m_driver->ReleaseTexture(grid->m_paintTexture);
    }
}

int CWJObject::CalcUsedShaders() {
    // Cleared first, or a shader code that no grid uses any more would stay marked.
    for (std::uint8_t& used : m_shaderUsed) used = 0;
    ForEachGrid(*this, [this](CPolygonsGrid* grid) {
        for (int j = 0; j < kShaderCodeCount; ++j) {
            if (grid->GetRenderSet(j) != nullptr) m_shaderUsed[j] = 1;
        }
    });
    int count = 0;
    // Each entry is 0 or 1, so the sum counts codes, not grids. One grid with codes 0 and 3 and
    // another with 3 and 5 give 3.
    for (std::uint8_t used : m_shaderUsed) count += used;
    return count;
}
