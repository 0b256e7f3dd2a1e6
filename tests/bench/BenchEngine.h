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
#include <system_error>

#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Foundation/ErrorLog.h"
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
