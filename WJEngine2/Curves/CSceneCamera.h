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

    // Camera kinds (m_cameraKind), named as the scene-camera window lists
    // them. Kinds below kFirstStandingKind are bound to the car; the others
    // stand in the world at the camera's position.
    static constexpr int kKindCount = 20;
    static constexpr int kFirstStandingKind = 16;
    static constexpr const char* kKindNames[kKindCount] = {
        "REPLAY_CAMERA_FRONT_BUMPER_LOOKING_FRONT",
        "REPLAY_CAMERA_REAR_BUMPER_LOOKING_BACK",
        "REPLAY_CAMERA_RIGHT_REAR_OF_CAR_LOOKING_FORWARDS",
        "REPLAY_CAMERA_LEFT_REAR_OF_CAR_LOOKING_FORWARDS",
        "REPLAY_CAMERA_RIGHT_FRONT_OF_CAR_LOOKING_BACKWARDS",
        "REPLAY_CAMERA_LEFT_FRONT_OF_CAR_LOOKING_BACKWARDS",
        "REPLAY_CAMERA_RIGHT_CENTER_OF_CAR_LOOKING_CENTER",
        "REPLAY_CAMERA_LEFT_CENTER_OF_CAR_LOOKING_CENTER",
        "REPLAY_CAMERA_CENTER_REAR_OF_CAR_LOOKING_FORWARDS",
        "REPLAY_CAMERA_CENTER_FRONT_OF_CAR_LOOKING_BACKWARDS",
        "REPLAY_CAMERA_TOP_OF_CAR_LOOKING_DOWN",
        "REPLAY_CAMERA_GAMEPLAY1",
        "REPLAY_CAMERA_GAMEPLAY2",
        "REPLAY_CAMERA_GAMEPLAY3",
        "REPLAY_CAMERA_GAMEPLAY4",
        "REPLAY_CAMERA_GAMEPLAY5",
        "REPLAY_CAMERA_WITHOUT_ORIENTATION",
        "REPLAY_CAMERA_MAIN_CAR_ORIENTED",
        "REPLAY_CAMERA_ALL_CAR_ORIENTED",
        "REPLAY_CAMERA_ROTATING_AROUND_MAIN_CAR",
    };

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
    // Stores the pointer only (null removes the line); whoever sets the line
    // also sets m_movingLineID, which a null line leaves as it was.
    void SetMovingLine(CLine* line) { m_movingLine = line; }
    // Mode 1: member when selected; mode 2: member; else not.
    void SetMonopolisticMode(std::int32_t mode);

    // Fields.
    CSpaceVertex m_position;
    CMatrix4 m_matrix;  // the orientation; identity when new
    std::uint64_t m_sceneCameraID = 0;
    std::uint8_t m_monopolistic = 0;
    std::uint8_t m_selected = 0;
    float m_actionRadius = 100.0f;  // metres
    std::int32_t m_cameraKind = kFirstStandingKind;
    float m_startFov = 0.0f;
    float m_endFov = 0.0f;
    std::int32_t m_fovDuration = 0;
    std::int32_t m_timeLimit = 5000;  // ms; 0 for no limit
    std::int32_t m_slowMotion = 0;    // 0 or 1
    std::int32_t m_slowMotionDuration = 0;  // ms
    std::int32_t m_slowMotionDelay = 0;     // ms after the camera starts
    float m_timeAcceleration = 1.0f;        // 0 to 4
    // Carried through the environment file; no editor operation changes it.
    std::int32_t m_storedValue = 0;
    CLine* m_movingLine = nullptr;  // a line of the world, not owned
    std::uint64_t m_movingLineID = 0;
    float m_movementSpeed = 0.0f;
    std::int32_t m_movementWithCar = 0;  // 0 or 1
    std::int32_t m_movementByLine = 0;   // 0 or 1
    std::int32_t m_movementNoise = 0;    // 0 or 1
    float m_noiseAmplitude = 0.0f;
    std::int32_t m_noisePeriod = 0;
};
