// An engine with an empty world on a view of the fixture's 96 x 64 window,
// and objects of textured quads made ready to draw through the driver: the
// fixture of the GL tests that draw or picture small worlds.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/Textures/CTexture.h"
#include "WJEngine2/World/CWorld.h"
#include "WJEngine2/World/CWorldProject.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/DriverFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"
#include "tests/support/WorldFixtures.h"

class TexturedObjectsGLTest : public wjtest::DriverTest {
protected:
    void SetUp() override {
        wjtest::DriverTest::SetUp();
        ASSERT_EQ(MakeView(&window, 1), 0);
        // Resources are made on the view of the last scene.
        ASSERT_EQ(Begin(&window), 1);
        table->EndScene();
        engine.driverTable = table;
        engine.world = new CWorld;
        engine.world->driver = table;
    }
    void TearDown() override {
        if (engine.world != nullptr) {
            for (int i = 0; i < engine.world->GetWJObjectNum(); ++i) engine.world->GetWJObject(i)->ReleaseRenderSet();
            if (m_driverShaders) {
                engine.world->ReleaseDriverVertexShaders();
                engine.world->ReleaseDriverPixelShaders();
            }
            ReleaseWorldTextures();
        }
        delete engine.world;
        engine.world = nullptr;
        for (auto& texture : textures) table->ReleaseTexture(texture.get());
        wjtest::DriverTest::TearDown();
    }
    // Runs as the world goes, after its objects' render sets.
    virtual void ReleaseWorldTextures() {}

    // A texture of the test (kept in `textures` and released at the end).
    CTexture* NewTexture() {
        textures.push_back(std::make_unique<CTexture>());
        return textures.back().get();
    }

    // The texture coordinates of a polygon's corner: uv(polygon, corner).
    using CornerUV = std::function<std::pair<float, float>(int polygon, int corner)>;

    // An object of the quads and type in the world, every polygon with the
    // texture on layer 0, Lambert shading and the corners' coordinates from
    // `uv`; its box, centre and radius as the visibility test reads them, its
    // render sets in the driver, visible at full detail.
    CWJObject* TexturedQuads(const std::vector<PolygonCorners>& quads, std::uint8_t type, CTexture* texture,
                             const CornerUV& uv) {
        CWJObject* object = AddGridObject(*engine.world, quads, type);
        CPolygonsGrid* grid = MainGrid(object);
        for (int i = 0; i < grid->GetPolygonNum(); ++i) {
            CPolygon* polygon = grid->GetPolygon(i);
            polygon->SetTexture(0, texture);
            polygon->m_impositionModes[0] = 1;
            polygon->m_shading = CPolygon::kShadingLambert;
            for (int c = 0; c < 4; ++c) {
                const auto [u, v] = uv(i, c);
                polygon->SetTextureVertexUV(u, v, 0, static_cast<std::uint8_t>(c));
            }
        }
        grid->DefineGridTextures();
        object->m_objectMatrix.SetIdentity();
        object->m_boxMin.Set(1e9f, 1e9f, 1e9f);
        object->m_boxMax.Set(-1e9f, -1e9f, -1e9f);
        for (const PolygonCorners& quad : quads) {
            for (const CSpaceVertex& p : quad) {
                object->m_boxMin.Set(std::min(object->m_boxMin.x, p.x), std::min(object->m_boxMin.y, p.y),
                                     std::min(object->m_boxMin.z, p.z));
                object->m_boxMax.Set(std::max(object->m_boxMax.x, p.x), std::max(object->m_boxMax.y, p.y),
                                     std::max(object->m_boxMax.z, p.z));
            }
        }
        object->m_centre.Set(0.5f * (object->m_boxMin.x + object->m_boxMax.x),
                             0.5f * (object->m_boxMin.y + object->m_boxMax.y),
                             0.5f * (object->m_boxMin.z + object->m_boxMax.z));
        object->m_boundingRadius = object->m_centre.Distance(object->m_boxMax);
        object->m_driver = table;
        object->PrepeareRenderSet();
        object->m_frameVisible = 1;
        object->m_levelOfDetail = -1;
        engine.world->CalcWJObjectNum();
        return object;
    }

    // The engine started as the editor starts it, on the log's folder as its
    // start folder holding the default pack and the shipped shader files.
    void StartAsTheEditor(LogCapture& log) {
        namespace fs = std::filesystem;
        std::error_code error;
        fs::create_directories(log.Dir().File("Textures"));
        ASSERT_TRUE(fs::copy_file(WJ_DEFPACK_PATH, log.Dir().File("Textures/DefPack.trc"), error)) << error.message();
        fs::copy(WJ_SHADER_FOLDER, log.Dir().File("Shaders"), fs::copy_options::recursive, error);
        ASSERT_FALSE(error) << error.message();
        engine.Init();
        ASSERT_NE(engine.world, nullptr);
        // The device copies of the shaders, as a view's device reset makes them.
        ASSERT_EQ(Begin(&window), 1);
        engine.world->CreateDriverVertexShaders();
        engine.world->CreateDriverPixelShaders();
        table->EndScene();
        m_driverShaders = true;
    }
    // A new world as File > New Big World makes it (one block of 96 x 96
    // with 16 x 16 quads, its ground of the default pack's grass, loaded),
    // the sea on at the level and built with its cube map.
    void NewWorldWithSea(const TempDir& folder, float seaLevel) {
        ASSERT_TRUE(engine.CreateBaseWorld(1, 1, 1, 1, 96, 96, 16, 16, "Ground", folder.Path().c_str()));
        CWorld& world = *engine.world;
        world.project->SetWJOLoadFlag(0, 1);
        ASSERT_EQ(world.ManageLoadedBlocks(), 1);
        ASSERT_EQ(world.GetWJObjectNum(), 1);
        world.GetWJObject(0)->PrepeareRenderSet();
        world.seaEnabled = 1;
        world.seaLevel = seaLevel;
        engine.UpdateSeaWater();
        ASSERT_NE(world.seaWaterObjects[1], nullptr);
        ASSERT_NE(world.seaWaterObjects[1]->GetCubMapEnvTextures(), nullptr);
    }

    CEngine engine;
    std::vector<std::unique_ptr<CTexture>> textures;

private:
    bool m_driverShaders = false;
};
