/*
 * Checks a scene camera as a holder of plain settings: the values a new one starts with, the table
 * of kind names, and which members are copied and which are only pointed to. The matrix and the
 * position go in by copy but come out as pointers into the camera, so callers can write through
 * them. The moving line is a bare pointer, and its ID is stored separately by the caller.
 */
#include "WJEngine2/Curves/CSceneCamera.h"

#include <gtest/gtest.h>

#include <cstring>

#include "WJEngine2/Curves/CLine.h"
#include "tests/Curves/CurvesTestSupport.h"

TEST(CSceneCamera, NewCameraDefaults) {
    CSceneCamera* camera = new CSceneCamera;
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(CClassHeap<CSceneCamera>::LiveBlocks(), 1);
    EXPECT_EQ(camera->GetSceneCameraNum(), 0);
    EXPECT_EQ(camera->GetCachedFirst(), nullptr);
    EXPECT_TRUE(Same(*camera->GetPosition(), V(0, 0, 0)));
    // Elements 0, 5, 10 and 15 lie on the diagonal, so this is the identity matrix.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(camera->GetMatrix()->m[i], (i % 5 == 0) ? 1.0 : 0.0) << i;
    EXPECT_EQ(camera->GetPrevNode(), nullptr);
    EXPECT_EQ(camera->GetNextNode(), nullptr);
    EXPECT_EQ(camera->m_sceneCameraID, 0u);
    EXPECT_EQ(camera->m_monopolistic, 0);
    EXPECT_EQ(camera->m_selected, 0);
    EXPECT_EQ(camera->m_actionRadius, 100.0f);
    EXPECT_EQ(camera->m_cameraKind, 16);
    // The default kind is an index into the name table, so a reordered table fails here even when
    // the number is unchanged.
    EXPECT_STREQ(CSceneCamera::kKindNames[camera->m_cameraKind], "REPLAY_CAMERA_WITHOUT_ORIENTATION");
    EXPECT_EQ(camera->m_startFov, 0.0f);
    EXPECT_EQ(camera->m_endFov, 0.0f);
    EXPECT_EQ(camera->m_fovDuration, 0);
    EXPECT_EQ(camera->m_timeLimit, 5000);
    EXPECT_EQ(camera->m_slowMotion, 0);
    EXPECT_EQ(camera->m_slowMotionDuration, 0);
    EXPECT_EQ(camera->m_slowMotionDelay, 0);
    EXPECT_EQ(camera->m_timeAcceleration, 1.0f);
    EXPECT_EQ(camera->m_storedValue, 0);
    EXPECT_EQ(camera->GetMovingLine(), nullptr);
    EXPECT_EQ(camera->m_movingLineID, 0u);
    EXPECT_EQ(camera->m_movementSpeed, 0.0f);
    EXPECT_EQ(camera->m_movementWithCar + camera->m_movementByLine + camera->m_movementNoise, 0);
    EXPECT_EQ(camera->m_noiseAmplitude, 0.0f);
    EXPECT_EQ(camera->m_noisePeriod, 0);
    delete camera;
    EXPECT_EQ(CClassHeap<CSceneCamera>::LiveBlocks(), 0);
}

TEST(CSceneCamera, KindNamesAsTheWindowListsThem) {
    EXPECT_STREQ(CSceneCamera::kKindNames[0], "REPLAY_CAMERA_FRONT_BUMPER_LOOKING_FRONT");
    EXPECT_STREQ(CSceneCamera::kKindNames[15], "REPLAY_CAMERA_GAMEPLAY5");
    EXPECT_STREQ(CSceneCamera::kKindNames[CSceneCamera::kKindCount - 1], "REPLAY_CAMERA_ROTATING_AROUND_MAIN_CAR");
    for (int i = 0; i < CSceneCamera::kKindCount; ++i) {
        ASSERT_NE(CSceneCamera::kKindNames[i], nullptr);
        // The prefix is 14 characters long, its closing underscore included.
        EXPECT_EQ(std::strncmp(CSceneCamera::kKindNames[i], "REPLAY_CAMERA_", 14), 0) << i;
    }
}

TEST(CSceneCamera, MatrixAndPositionAreCopiedInAndReadInPlace) {
    CSceneCamera camera;
    CMatrix4 matrix;
    // Runs from -3.25 to 4.25 in steps of 0.5, exact in binary and different in each slot, so a
    // misplaced element shows up.
    for (int i = 0; i < 16; ++i) matrix.m[i] = 0.5 * i - 3.25;
    camera.SetMatrix(matrix);
    matrix.m[0] = 99.0;  // the camera holds its own copy
    for (int i = 0; i < 16; ++i) EXPECT_EQ(camera.GetMatrix()->m[i], 0.5 * i - 3.25) << i;
    camera.GetMatrix()->m[12] = 4.0;  // callers write through the field
    EXPECT_EQ(camera.GetMatrix()->m[12], 4.0);

    camera.SetPosition(V(1, 2, 3));
    camera.GetPosition()->y = -2;
    EXPECT_TRUE(Same(*camera.GetPosition(), V(1, -2, 3)));
}

TEST(CSceneCamera, MovingLineIsAPointerOnlyAndNullKeepsTheID) {
    CLine line;
    line.lineID = 42;
    CSceneCamera camera;
    camera.SetMovingLine(&line);
    EXPECT_EQ(camera.GetMovingLine(), &line);
    EXPECT_EQ(camera.m_movingLineID, 0u);  // the caller sets the ID
    // A nonzero ID is stored first, so that clearing the pointer has something to leave alone.
    camera.m_movingLineID = line.lineID;
    camera.SetMovingLine(nullptr);
    EXPECT_EQ(camera.GetMovingLine(), nullptr);
    EXPECT_EQ(camera.m_movingLineID, 42u);
    EXPECT_EQ(line.GetPointNum(), 0);  // the camera never touches the line
}
