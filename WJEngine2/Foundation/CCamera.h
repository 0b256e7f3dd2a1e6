// The view camera of one viewport: a perspective camera with a position, an
// orientation, lens angles and near and far distances, or one of the three
// orthographic views (front, left, top) that map two world axes to the screen
// with a scale, a screen offset and an in-plane rotation.
//
// A camera holds no heap memory. It is a member of its owner (document,
// world, tool) and is copied whole between owners. Its matrices are caches:
// changing a setting rebuilds nothing until the owner asks for it.
#pragma once

#include <cstdint>

#include "WJEngine2/Foundation/CMatrix4.h"
#include "WJEngine2/Foundation/CSpaceVertex.h"

class CCamera {
public:
    // View types.
    static constexpr std::int32_t kPerspective = 1;
    static constexpr std::int32_t kFront = 2;
    static constexpr std::int32_t kLeft = 3;
    static constexpr std::int32_t kTop = 4;

    CCamera();

    // Settings: plain accessors, none rebuilds a matrix.
    std::int32_t GetViewType() const { return m_viewType; }
    void SetViewType(std::int32_t type) { m_viewType = type; }
    std::int32_t GetViewportWidth() const { return m_viewportWidth; }
    std::int32_t GetViewportHeight() const { return m_viewportHeight; }
    void SetViewportWidth(std::int32_t pixels) { m_viewportWidth = pixels; }
    void SetViewportHeight(std::int32_t pixels) { m_viewportHeight = pixels; }
    float GetScaleX() const { return m_scaleX; }
    float GetScaleY() const { return m_scaleY; }
    void SetScaleX(float scale) { m_scaleX = scale; }
    void SetScaleY(float scale) { m_scaleY = scale; }
    float GetRotationAngle() const { return m_rotationAngle; }
    // Stores the angle (degrees) and caches its cosine and sine.
    void SetRotationAngle(float degrees);
    // Mode 1 sets the lens angle to 70 degrees, 2 to 80, 3 to 130; any other
    // mode is stored and keeps the angle.
    void SetHorizontalLens(std::int32_t mode);
    void SetVerticalLens(std::int32_t mode);

    // Matrices.
    // View matrix from the orientation and the position; returns the camera.
    CCamera* UpdateViewMatrix();
    // The mapping and inverse pair of one orthographic view, from the scales,
    // the screen offset and the rotation.
    void UpdateFrontMatrices();
    void UpdateTopMatrices();
    void UpdateLeftMatrices();

    // Fields, public: the world's files and the views read and write them.
    std::uint32_t m_lastFrameTime = 0;
    std::uint8_t m_redrawAlways = 0;
    std::int32_t m_movementMode = 1;
    float m_eyeHeight = 2.0f;
    float m_moveStep = 8.0f;
    float m_rotationStep = 4.0f;
    std::int32_t m_depthRangeMode = 2;
    std::int32_t m_horizontalLensMode = 2;
    std::int32_t m_verticalLensMode = 2;
    CSpaceVertex m_pickRay[2];
    float m_frustumPlanes[6][4] = {};
    CSpaceVertex m_frustumCorners[8];
    std::int32_t m_snap = 0;
    CSpaceVertex m_position;
    float m_farDistance = 3000.0f;
    float m_nearDistance = 2.0f;
    float m_verticalLensAngle = 0.0f;
    float m_horizontalLensAngle = 0.0f;
    CMatrix4 m_orientation;
    CMatrix4 m_view;
    CMatrix4 m_projection;
    // Per orthographic view: scale-and-offset, rotation, and their inverses.
    CMatrix4 m_frontScale, m_frontRotation, m_frontScaleInverse, m_frontRotationInverse;
    CMatrix4 m_topScale, m_topRotation, m_topScaleInverse, m_topRotationInverse;
    CMatrix4 m_leftScale, m_leftRotation, m_leftScaleInverse, m_leftRotationInverse;
    std::int32_t m_viewType = kPerspective;
    float m_scaleX = 10.0f;
    float m_scaleY = 10.0f;
    float m_screenOffsetX = 0.0f;
    float m_screenOffsetY = 0.0f;
    std::uint8_t m_centreOrigin = 1;
    float m_gridStep = 10.0f;
    float m_subgridStep = 2.0f;
    float m_rotationAngle = 0.0f;
    float m_rotationCos = 1.0f;
    float m_rotationSin = 0.0f;
    std::int32_t m_viewportWidth = 0;
    std::int32_t m_viewportHeight = 0;
    float m_aspectX = 1.0f;
    float m_aspectY = 1.0f;
};
