// The camera of one viewport: a perspective view (type 1) with a position,
// an orientation, lens angles and near and far distances, or one of three
// orthographic views that map two world axes to the screen with a scale, a
// screen offset and an in-plane rotation:
//
//   type 2 front: screen (x, y) = world (x, y), view normal z
//   type 3 left:  screen (x, y) = world (z, y), view normal x
//   type 4 top:   screen (x, y) = world (x, z), view normal y
//
// The matrices follow the render driver's conventions: row vectors
// multiplied from the left (p' = p M), camera space looking along +z, clip
// depth 0 (near) to 1 (far). Screen coordinates are pixels of the viewport,
// x to the right, y downwards, (0, 0) at the top-left corner.
//
// The view and projection matrices, the orthographic mappings, the frustum
// corners and the frustum planes are caches: changing the position, the
// orientation or a setting does not rebuild them. Owners call
// UpdateViewMatrix and UpdateProjectionMatrix before drawing the perspective
// view and UpdateFrustumCorners or UpdateFrustumPlanes before culling; new
// scales and a new rotation take effect at the next call that rebuilds the
// orthographic mappings (SetScreenOffset, Pan, ZoomIn, ZoomOut, CentreOn,
// the Update...Matrices calls).
//
// A camera holds no heap memory. It is a member of its owner (document,
// world, tool) and is copied field by field between owners, so its fields
// are public.
#pragma once

#include <cfloat>
#include <cstdint>

#include "WJEngine2/Foundation/CGeomPlane.h"
#include "WJEngine2/Foundation/CMatrix4.h"
#include "WJEngine2/Foundation/CSpaceVertex.h"
#include "WJEngine2/Foundation/CVector3.h"
#include "WJEngine2/Foundation/WJMath3DIntersect.h"

class CCamera {
public:
    enum { kPerspective = 1, kFront = 2, kLeft = 3, kTop = 4 };
    // The four matrices of one orthographic view's mapping.
    enum { kScaleOffset = 0, kRotation = 1, kInverseScaleOffset = 2, kInverseRotation = 3 };

    // The defaults of a new camera; the three orthographic mappings stay
    // identity matrices until the first call that rebuilds them.
    CCamera();

    // ---- Settings (plain accessors; none rebuilds a matrix) ----

    void SetViewType(int type) { viewType = type; }
    int GetViewType() const { return viewType; }
    void SetViewportWidth(int pixels) { viewportWidth = pixels; }
    void SetViewportHeight(int pixels) { viewportHeight = pixels; }
    int GetViewportWidth() const { return viewportWidth; }
    int GetViewportHeight() const { return viewportHeight; }
    float GetScaleX() const { return scaleX; }
    float GetScaleY() const { return scaleY; }
    void SetScaleX(float scale) { scaleX = scale; }
    void SetScaleY(float scale) { scaleY = scale; }
    float GetRotationAngle() const { return rotationAngle; }
    // Stores the angle in degrees and caches its cosine and sine.
    void SetRotationAngle(float degrees);
    // Mode 1: 70 degrees, 2: 80, 3: 130; any other mode is stored and keeps
    // the angle.
    void SetHorizontalLens(int mode);
    void SetVerticalLens(int mode);
    // The horizontal lens mode.
    int GetLensMode() const { return horizontalLensMode; }
    // The far distance as the depth range mode scales it: x 0.001 in mode 1
    // (micro), x 2.5 in mode 3 (far).
    float GetFarDistance() const;
    // The aspect factors of the perspective projection. Format 0: x = the
    // viewport's height / width; formats 1 to 5: x = 1.0, 0.75, 0.8,
    // 0.5625, 0.625; y is always 1. Any other format, and format 0 with an
    // empty viewport, leaves both at 1.
    void SetAspect(int width, int height, int format);
    // The mouse wheel in an orthographic view: both scales times 1.1 per
    // step of 15 (a notch of the wheel as the Tools Panel hands it on),
    // about the screen point (x, y), whose world point stays under it. The
    // scales stay between kMinScale and kMaxScale (a scale already outside
    // them moves no further out). The perspective view is left unchanged.
    void OnWheel(float step, float x, float y);
    static constexpr float kWheelNotchStep = 15.0f;
    static constexpr float kWheelNotchFactor = 1.1f;
    static constexpr float kMinScale = 0.001f;
    static constexpr float kMaxScale = 1000.0f;

    // ---- Matrices ----

    // view = world to camera space: a point q gets ((q - p) . side,
    // (q - p) . up, (q - p) . forward).
    CCamera* UpdateViewMatrix();
    // The perspective projection from the lens angles, the near and far
    // distances (scaled by the depth range mode) and the aspect factors.
    void UpdateProjectionMatrix();
    // Stores both distances and builds a projection with the aspect factors
    // as the lens factors (a square 90-degree view for factors 1); the lens
    // angles and the depth range mode play no part.
    void SetNearFar(float nearDistance, float farDistance);
    // projection = diag(1 / a, 1 / b, 1 / c, 1).
    void SetOrthographicProjection(float a, float b, float c);
    // Orientation columns from a forward direction and a side direction
    // (both made unit length unless shorter than 1e-8): side, up =
    // direction x side, forward. The orientation's other elements stay.
    void SetOrientation(const CVector3* direction, const CVector3* side);
    // out = the forward axis (orientation column 2); null does nothing.
    void GetForwardDirection(CVector3* out) const;
    // Rebuild the mapping and its inverse of one orthographic view.
    void UpdateFrontMatrices();
    void UpdateTopMatrices();
    void UpdateLeftMatrices();

    // ---- Orthographic navigation (each rebuilds the three mappings) ----

    void SetScreenOffset(float x, float y);
    // Moves the picture by (dx, dy) pixels; the position follows the world
    // point under a fixed screen point.
    void Pan(float dx, float dy);
    // Halves both scales (only while both exceed 0.001), keeping the world
    // point at the viewport's middle in place (the perspective view only
    // changes the scales).
    void ZoomIn();
    // Doubles both scales (refused once either reaches 1000), about the
    // viewport's middle.
    void ZoomOut();
    // Sets both scales and rebuilds the mappings; the screen offset stays.
    void SetScaleAtCentre(float x, float y);
    // Pans the point to the viewport's middle; nothing for the perspective
    // view or a null point.
    void CentreOn(const CSpaceVertex* point);

    // ---- Perspective movement (the caller rebuilds the view matrix) ----

    // Along the horizontal part of the forward axis, amount x move step.
    void MoveForward(float amount);
    // Along the horizontal part of the side axis, amount x move step.
    void MoveSideways(float amount);
    void MoveUp(float amount);
    // Turns about the world vertical by -amount x rotation step degrees.
    void Yaw(float amount);
    // Turns about the camera's side axis by -amount x rotation step degrees.
    void Pitch(float amount);
    // In movement mode 2, puts the camera at eye height above the nearest
    // ground found within 200 units below or above it: the triangles of the
    // main grids of every object's patches (grids whose bounds miss the probe
    // are skipped). No ground found, another mode, or a world that is null
    // or has no objects: nothing. The world type provides GetWJObjectList,
    // GetWJObjectNum and GetWJObject; its objects GetPatchList, GetPatchNum and
    // GetPatch; patches GetPolygonsGrid; grids IsNearSegment(a, b) and
    // GetPolygon(i) (null past the last); polygons GetTriangleNum and
    // GetTriangle.
    template <class TWorld>
    void FollowGround(TWorld* world);
    // Copies the view settings (snap flag, lens angles, far distance,
    // centre-origin flag, screen offset, rotation with its cosine and sine,
    // grid steps, view type, scales, orientation, view and projection
    // matrices, position) into another camera; null does nothing.
    void CopyTo(CCamera* other) const;

    // ---- Frustum ----

    // The eight corners of the lens frustum, near (0 to 3) then far (4 to
    // 7), in world space (through the inverse of the view matrix, which must
    // be built).
    void UpdateFrustumCorners();
    int GetFrustumPlaneCount() const { return 6; }
    // Face index of the frustum as a plane through three corners, its normal
    // pointing out of the frustum: 0 near, 1 and 3 the sides, 2 and 4 the top
    // and bottom, 5 far. An index outside 0 to 5 gives the zero plane; a null
    // out does nothing.
    void GetFrustumPlane(int index, CGeomPlane* out) const;
    // The six planes (a, b, c, d) of view x projection, normalised, in the
    // order right, left, bottom, top, far, near.
    void UpdateFrustumPlanes();
    // 1 when the sphere lies wholly outside one of the six planes.
    int IsSphereOutside(const CSpaceVertex* centre, float radius) const;

    // ---- Projection to the screen ----

    // Replaces the position by its pixel x, pixel y and depth in a viewport
    // of width x height: device x and y scale by half the size plus one
    // pixel. 1 when the pixel lies inside the viewport (coordinates truncated
    // towards 0) and 0 <= depth <= 1, else 0.
    int ProjectToViewport(CSpaceVertex* position, int width, int height) const;
    int ProjectToScreen(CSpaceVertex* position) const;
    // Perspective: ProjectToViewport on a copy with the viewport size, its
    // result returned; orthographic: ProjectOrtho, result 1. A null position
    // gives 0 and writes nothing.
    int WorldToScreen(const CSpaceVertex* position, float* x, float* y) const;
    int WorldToScreen(const CVector3* vector, float* x, float* y) const;
    // The same with the depth (0 in orthographic views).
    int ProjectWithDepth(const CSpaceVertex* position, float* x, float* y, float* depth) const;
    int ProjectWithDepth(const CVector3* vector, float* x, float* y, float* depth) const;
    int ProjectWithDepthCopy(CSpaceVertex position, float* x, float* y, float* depth) const;
    // The orthographic mapping; nothing written for the perspective view.
    void ProjectOrtho(CSpaceVertex position, float* x, float* y) const;
    // The same by pointer; a null position writes nothing. Always 0.
    int ProjectOrthoPtr(const CSpaceVertex* position, float* x, float* y) const;
    void ProjectOrthoToPair(const CSpaceVertex* position, float pair[2]) const;
    // With depth = the mapped coordinate along the view normal / far
    // distance, which the mapping makes 0.
    void ProjectOrthoWithDepth(const CSpaceVertex* position, float* x, float* y, float* depth) const;

    // ---- From the screen to the world ----

    // The world point of a screen point of an orthographic view, 0 along the
    // view normal; (0, 0, 0) for the perspective view. Returns out (null
    // does nothing).
    CSpaceVertex* ScreenToWorld(float x, float y, CSpaceVertex* out) const;
    // The same with the coordinate along the view normal taken from the
    // reference; snaps to the grid first when the snap flag is set.
    void ScreenToWorldAtDepth(float x, float y, CSpaceVertex* out, CSpaceVertex reference) const;
    // 1 and out = the first grid node (subgrid first, then grid) whose pixel
    // lies within the tolerance of the screen point, with the coordinate
    // along the view normal from the reference; else 0 and out untouched. A
    // grid finer than 8 pixels is not searched; the perspective view gives 0.
    int SnapToGrid(float x, float y, CSpaceVertex* out, CSpaceVertex reference, float tolerance) const;
    int SnapToGridDefault(float x, float y, CSpaceVertex* out, CSpaceVertex reference) const;
    // The world point of a pixel and depth of the perspective view. The
    // screen point's y is turned upwards in place (H - y).
    void Unproject(CSpaceVertex* screen, CSpaceVertex* out) const;

    // ---- Picking and the view plane ----

    // The pick ray through a screen point: perspective, from depth 0.9995 to
    // the near plane; orthographic, from -far to +far along the view normal
    // (snapped when the snap flag is set).
    void BuildPickRay(float x, float y);
    // The ray's first point, then its second.
    void GetPickRay(float out[6]) const;
    // 1 when no part of the screen segment lies in the viewport.
    int IsSegmentOutside(const float* x1, const float* y1, const float* x2, const float* y2) const;
    // Distance from the camera's position below margin + far distance.
    bool IsWithinRange(const CSpaceVertex* position, float margin) const;
    // (1, 1, 1) perspective, (1, 1, 0) front, (0, 1, 1) left, (1, 0, 1) top,
    // else (0, 0, 0).
    CVector3* GetViewPlaneAxes(CVector3* out) const;
    // (0, 0, 1) front, (1, 0, 0) left, (0, 1, 0) top, else (0, 0, 0).
    CVector3* GetViewNormal(CVector3* out) const;
    // Sets the two in-plane coordinates to 0; the perspective view leaves the
    // position unchanged.
    void KeepDepthComponent(CSpaceVertex* position) const;

    // ---- Data (in this order) ----

    std::uint32_t lastFrameTime;   // millisecond clock at the last drawn frame
    std::uint8_t redrawAlways;     // set: draw every frame, clear: throttle
    std::int32_t movementMode;     // 1 free flight, 2 ground following
    float eyeHeight;               // above the ground in ground following
    float moveStep;                // distance of one movement step
    float rotationStep;            // degrees of one turning step
    std::int32_t depthRangeMode;   // 1 micro, 2 normal, 3 far
    std::int32_t horizontalLensMode;
    std::int32_t verticalLensMode;
    CSpaceVertex pickRay[2];
    float frustumPlanes[6][4];     // (a, b, c, d): right, left, bottom, top, far, near
    CSpaceVertex frustumCorners[8];
    std::int32_t snapToGrid;       // nonzero: orthographic screen-to-world snaps
    CSpaceVertex position;
    float farDistance;
    float nearDistance;
    float verticalLensAngle;       // full opening angle, radians
    float horizontalLensAngle;     // full opening angle, radians
    CMatrix4 orientation;          // columns: side, up, forward
    CMatrix4 view;
    CMatrix4 projection;
    CMatrix4 frontMapping[4];      // indexed by kScaleOffset ... kInverseRotation
    CMatrix4 topMapping[4];
    CMatrix4 leftMapping[4];
    std::int32_t viewType;
    float scaleX;                  // pixels per world unit, orthographic views
    float scaleY;
    float screenOffsetX;           // pixel position of the world origin
    float screenOffsetY;           // before the rotation
    std::uint8_t centreOrigin;     // set: the view centres the offset once
    float gridStep;
    float subgridStep;
    float rotationAngle;           // degrees
    float rotationCos;
    float rotationSin;
    std::int32_t viewportWidth;
    std::int32_t viewportHeight;
    float aspectX;
    float aspectY;

private:
    // The mapping of the current orthographic view; null for other types.
    const CMatrix4* CurrentMapping() const;
    void UpdateOrthoMatrices();
    // Pans so that the world point lands on the screen point (x, y).
    void KeepOnScreen(const CSpaceVertex& point, float x, float y);
};

template <class TWorld>
void CCamera::FollowGround(TWorld* world) {
    if (movementMode != 2 || world == nullptr || world->GetWJObjectList() == nullptr) {
        return;
    }
    CSpaceVertex probe[2];
    probe[0].Set(position.x, position.y - 200.0f, position.z);
    probe[1].Set(position.x, position.y + 200.0f, position.z);
    float best = FLT_MAX;
    bool found = false;
    CSpaceVertex ground;
    const int objectCount = world->GetWJObjectNum();
    for (int o = 0; o < objectCount; ++o) {
        auto* object = world->GetWJObject(o);
        if (object == nullptr || object->GetPatchList() == nullptr) {
            continue;
        }
        const int patchCount = object->GetPatchNum();
        for (int k = 0; k < patchCount; ++k) {
            auto* patch = object->GetPatch(k);
            if (patch == nullptr) {
                continue;
            }
            auto* grid = patch->GetPolygonsGrid();
            if (grid == nullptr || !grid->IsNearSegment(probe[0], probe[1])) {
                continue;
            }
            for (int i = 0;; ++i) {
                auto* polygon = grid->GetPolygon(i);
                if (polygon == nullptr) {
                    break;
                }
                const int triangleCount = polygon->GetTriangleNum();
                for (int t = 0; t < triangleCount; ++t) {
                    CSpaceVertex triangle[3];
                    polygon->GetTriangle(t, triangle);
                    CSpaceVertex hit;
                    if (IntersectSegmentTriangle(probe, triangle, &hit) == 0) {
                        continue;
                    }
                    const float d = hit.Distance(position);
                    if (d <= best) {
                        best = d;
                        ground = hit;
                        found = true;
                    }
                }
            }
        }
    }
    if (found) {
        position.Set(ground.x, ground.y + eyeHeight, ground.z);
    }
}
