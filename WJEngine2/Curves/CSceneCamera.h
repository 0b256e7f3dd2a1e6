// A replay camera of the track: bound to the car or standing in the world,
// optionally travelling along a world line, with its action radius, field of
// view animation, slow motion and movement noise. Scene cameras are nodes of
// the world's scene camera list; every node keeps the list's first node and
// count. The moving line belongs to the world.
#pragma once

#include <cstdint>

#include "WJEngine2/Foundation/CMatrix4.h"
#include "WJEngine2/Foundation/CSpaceVertex.h"
#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Foundation/NodeList.h"

class CLine;

class CSceneCamera : public CCachedListNode<CSceneCamera> {
public:
    WJ_CLASS_HEAP(CSceneCamera)

    CSceneCamera() = default;
    ~CSceneCamera() = default;
    CSceneCamera(const CSceneCamera&) = delete;
    CSceneCamera& operator=(const CSceneCamera&) = delete;

    // List (any node answers for the whole list).
    CSceneCamera* GetFirst() const { return FindFirstNode(); }
    CSceneCamera* FindFirst() const { return FindFirstNode(); }
    CSceneCamera* FindLast() const { return FindLastNode(); }
    int CalcSceneCameraNum() const { return CountNodes(); }
    int GetSceneCameraNum() const { return GetCachedCount(); }
    CSceneCamera* GetSceneCamera(int index) const { return GetCachedNodeAt(index); }
    // The remaining nodes are not refreshed.
    bool DeleteSceneCamera(CSceneCamera* camera) { return DeleteNode(camera); }
    CSceneCamera* AddNew();
    void RefreshListCache() { RefreshNodes(); }

    CSpaceVertex* GetPosition() { return &m_position; }
    void SetPosition(const CSpaceVertex& point) { m_position = point; }
    CMatrix4* GetMatrix() { return &m_matrix; }
    void SetMatrix(const CMatrix4& matrix) { m_matrix = matrix; }
    CLine* GetMovingLine() const { return m_movingLine; }
    // Stores the pointer only; whoever sets the line also sets its ID.
    void SetMovingLine(CLine* line) { m_movingLine = line; }
    void SetMonopolisticMode(std::int32_t mode);

    // Fields.
    CSpaceVertex m_position;
    CMatrix4 m_matrix;
    std::uint64_t m_sceneCameraID = 0;
    std::uint8_t m_monopolistic = 0;
    std::uint8_t m_selected = 0;
    float m_actionRadius = 100.0f;
    std::int32_t m_cameraKind = 16;
    float m_startFov = 0.0f;
    float m_endFov = 0.0f;
    std::int32_t m_fovDuration = 0;
    std::int32_t m_timeLimit = 5000;
    std::int32_t m_slowMotion = 0;
    std::int32_t m_slowMotionDuration = 0;
    std::int32_t m_slowMotionDelay = 0;
    float m_timeAcceleration = 1.0f;
    std::int32_t m_storedValue = 0;
    CLine* m_movingLine = nullptr;
    std::uint64_t m_movingLineID = 0;
    float m_movementSpeed = 0.0f;
    std::int32_t m_movementWithCar = 0;
    std::int32_t m_movementByLine = 0;
    std::int32_t m_movementNoise = 0;
    float m_noiseAmplitude = 0.0f;
    std::int32_t m_noisePeriod = 0;
};
