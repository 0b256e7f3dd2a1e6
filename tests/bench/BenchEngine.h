// An engine on the built driver for the benchmarks that take pictures
// between frames: the start folder at the build's bin folder (the shaders
// and the default pack the engine starts on), the driver bound with one
// view on a Window of the benchmark's (its device made by a first scene), an
// empty scratch folder of the given name under the temporary folder (gone
// with the object), and an engine on the driver's table with a camera of its
// own. `failure` says what could not be made, null when all was.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/World/CWorld.h"
#include "WJEngine2/World/CWorldProject.h"
#include "tests/bench/BoundDriver.h"

template <class Window>
struct BenchEngine {
    explicit BenchEngine(const char* folderName) : folder(std::filesystem::temp_directory_path() / folderName) {
        if (!SetStartDirectory(WJ_BIN_DIR)) {
            failure = "no start folder";
            return;
        }
        if (driver.table == nullptr) {
            failure = "the driver could not be bound or made no view";
            return;
        }
        driver.table->BeginScene(0, driver.Key(), 0);
        driver.table->EndScene();
        std::error_code error;
        std::filesystem::remove_all(folder, error);
        std::filesystem::create_directories(folder, error);
        engine = std::make_unique<CEngine>();
        engine->driverTable = driver.table;
        engine->Init();
        if (engine->world == nullptr) failure = "the engine made no world";
    }
    ~BenchEngine() {
        if (engine != nullptr) engine->currentCamera = nullptr;
        engine.reset();
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }
    BenchEngine(const BenchEngine&) = delete;
    BenchEngine& operator=(const BenchEngine&) = delete;

    BoundDriver<Window> driver;
    std::filesystem::path folder;
    CCamera camera;
    std::unique_ptr<CEngine> engine;
    const char* failure = nullptr;
};

// The world as New Big World leaves it (objects x objects ground objects of
// `size` m and polygons x polygons polygons in blocks x blocks blocks, in a
// project of the name in the folder), every block loaded and the sea on,
// and the camera, current, a perspective view of the given size above its
// near corner looking over it. False when the world could not be made.
inline bool LoadedNewBigWorld(CEngine& engine, CCamera& camera, int objects, int blocks, int size, int polygons,
                              const char* name, const std::string& folder, int width, int height) {
    if (!engine.CreateBaseWorld(objects, objects, blocks, blocks, size, size, polygons, polygons, name,
                                folder.c_str()))
        return false;
    CWorld* world = engine.world;
    if (world == nullptr || world->project == nullptr) return false;
    for (int i = 0; i < world->project->GetWJONum(); ++i) world->project->SetWJOLoadFlag(i, 1);
    world->ManageLoadedBlocks();
    world->seaEnabled = 1;
    engine.UpdateSeaWater();
    camera.SetViewType(CCamera::kPerspective);
    camera.SetViewportWidth(width);
    camera.SetViewportHeight(height);
    camera.position.Set(-100.0f, 300.0f, -100.0f);
    CVector3 direction(1.0f, -0.6f, 1.0f);
    CVector3 side(1.0f, 0.0f, -1.0f);
    camera.SetOrientation(&direction, &side);
    engine.currentCamera = &camera;
    return true;
}
