#pragma once

// Where the build that made a test program keeps what its tests load. The
// paths are set in a source each build folder generates (BuildPaths.cpp,
// linked through the test support library), never on the compiler's command
// line: so the tests' own objects name no build folder and no checkout, and
// the compiler cache gives an object one build folder or clone made to every
// other. A path the build does not make is "".
namespace buildpaths {
const char* BinDir();          // the programs' folder (the editor's res/, Drivers/, Textures/ ...)
const char* KestrelLibrary();  // the built render driver
const char* TestModule();      // the module the library-loading tests load
const char* SkiffPlugin();     // the built exporter plug-in
const char* SkiffHost();       // the exporter's host program
const char* DefPack();         // the default texture pack the build made
const char* DataDir();         // the shipped data in the sources
const char* ShaderFolder();    // the shipped shaders in the sources
const char* EngineFixtures();  // the engine tests' fixture files
const char* EngineGoldens();   // the engine's golden pictures
const char* ShellGoldens();    // the editor's golden pictures
}  // namespace buildpaths

#define WJ_BIN_DIR (::buildpaths::BinDir())
#define WJ_KESTREL_LIBRARY (::buildpaths::KestrelLibrary())
#define WJ_TEST_MODULE (::buildpaths::TestModule())
#define WJ_SKIFF_PLUGIN (::buildpaths::SkiffPlugin())
#define WJ_SKIFF_HOST (::buildpaths::SkiffHost())
#define WJ_DEFPACK_PATH (::buildpaths::DefPack())
#define WJ_DATA_DIR (::buildpaths::DataDir())
#define WJ_SHADER_FOLDER (::buildpaths::ShaderFolder())
#define WJ_ENGINE_FIXTURE_FOLDER (::buildpaths::EngineFixtures())
#define WJ_GOLDEN_FOLDER (::buildpaths::EngineGoldens())
#define WJ_SHELL_GOLDEN_FOLDER (::buildpaths::ShellGoldens())
