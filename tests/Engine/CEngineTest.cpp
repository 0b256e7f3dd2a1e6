#include "WJEngine2/Engine/CEngine.h"

#include <gtest/gtest.h>

#include "WJEngine2/Curves/CPreWorld.h"
#include "WJEngine2/Curves/CPreWorldSpline.h"
#include "WJEngine2/Curves/CLine.h"

TEST(CEngine, ConstructionSetsTheInitialValuesAndCreatesNothing) {
    CEngine* engine = new CEngine;
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(CClassHeap<CEngine>::LiveBlocks(), 1);
    EXPECT_EQ(engine->driverTable, nullptr);
    EXPECT_EQ(engine->world, nullptr);
    EXPECT_EQ(engine->preWorld, nullptr);
    EXPECT_EQ(engine->currentCamera, nullptr);
    EXPECT_EQ(engine->pivotMode, 1);
    EXPECT_EQ(engine->aiPathLevelFilter, -2);
    for (const CEngine::SDisplayClass& c : engine->displayClasses) {
        EXPECT_EQ(c.visible, 1);
        EXPECT_EQ(c.operation, 1);
        EXPECT_EQ(c.savedOperation, 1);
    }
    EXPECT_EQ(engine->preWorldPreview, 0);
    EXPECT_EQ(engine->linePreview, 0);
    EXPECT_EQ(engine->rectangleActive, 0);
    EXPECT_EQ(engine->snapToGrid, 0);
    EXPECT_EQ(engine->currentPreWorldElement, nullptr);
    delete engine;
    EXPECT_EQ(CClassHeap<CEngine>::LiveBlocks(), 0);
}

TEST(CEngine, DestroyingTheEngineDestroysItsPreWorld) {
    {
        CEngine engine;
        CPreWorld* preWorld = engine.GetPreWorld();
        ASSERT_NE(preWorld, nullptr);
        preWorld->CreateNewSpline()->CreateNewLine()->AddNewPoint(1, 2, 3);
    }
    EXPECT_EQ(CClassHeap<CPreWorld>::LiveBlocks(), 0);
    EXPECT_EQ(CClassHeap<CPreWorldSpline>::LiveBlocks(), 0);
    EXPECT_EQ(CClassHeap<CLine>::LiveBlocks(), 0);
}
