// The construction tools' costs against their bounds, each measured on a
// smaller and a larger world; the ratio of the two times is printed with its
// bound. The two compilers take the best of five alternating rounds of each
// side (a busy spell of the machine then falls on both sides alike, and the
// best round of each is the one least disturbed); the brush step the median
// of three runs of each. Built with the tests, run by hand
// (scripts/bench.sh).
//
// - CompileShadowMaps through a driver table whose slots do nothing, on flat
//   terrains of 65,536 and 262,144 receiver polygons (16 and 64 tiles of
//   64 x 64 quads) under 16 inserted caster quads: linear in the polygons,
//   the larger within 4.4 times the smaller.
// - CompileLightMaps on 2,500 and 10,000 lit polygons (1 and 4 tiles of
//   50 x 50 quads) under one point light that reaches them all, so that
//   nearly every polygon has a map of its own: linear in the polygons (the
//   reuse search must not compare every map), within 4.4.
// - One texture-brush step of radius 100 (PaintAt) on the benchmarks' large
//   terrain world (128 tiles of 64 x 64 quads) and on a quarter of it:
//   linear in the objects, within 4.4.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "WJEngine2/Curves/CLight.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/Textures/CTexture.h"
#include "WJEngine2/Textures/CTextureMaterial.h"
#include "WJEngine2/Textures/CTexturePack.h"
#include "WJEngine2/Tools/CLightCompiler.h"
#include "WJEngine2/Tools/CTextureMaterialTool.h"
#include "WJEngine2/World/CWorld.h"
#include "WJEngine2/World/CWorldProject.h"
#include "WJEngine2/Foundation/EngineHeap.h"
#include "render-driver/DriverTable.h"
#include "tests/bench/BenchRatios.h"
#include "tests/bench/BenchWorldBuilder.h"

namespace {

// ---- A driver table whose slots do nothing --------------------------------

// The texture record the no-op driver hands out: only its address is used.
DriverResource* NoRecord() {
    static int record = 0;
    return reinterpret_cast<DriverResource*>(&record);
}
int NoCreate(CTexture* texture) {
    if (texture != nullptr) texture->m_driverResource = NoRecord();
    return 1;
}
int NoCreateTexture(CTexture* texture, int) { return NoCreate(texture); }
int NoRelease(CTexture* texture) {
    if (texture != nullptr) texture->m_driverResource = nullptr;
    return 1;
}
int NoMove(CTexture*) { return 1; }
int NoFrustum(CTexture*, CPolygonsGrid*, const CMatrix4*, const CMatrix4*, const CMatrix4*, CShader*, CShader*,
              CShader*, const float*, float, std::uint8_t, std::uint8_t, std::uint8_t) {
    return 1;
}
int NoFrustumZ(CTexture*, CPolygonsGrid*, const CMatrix4*, const CMatrix4*, const CMatrix4*, CShader*, CShader*,
               CShader*, float) {
    return 1;
}
int NoProjection(CTexture*, CPolygonsGrid*, const CMatrix4*, const CMatrix4*, const CMatrix4*, CShader*, CShader*,
                 float, float, float, int) {
    return 1;
}
int NoProjectionZ(CTexture*, CPolygonsGrid*, const CMatrix4*, const CMatrix4*, const CMatrix4*, CShader*, CShader*,
                  const float*, float, float, float, int) {
    return 1;
}
int NoModel() { return 5; }
int NoMesh(SRenderSet*) { return 1; }

DriverTable NoOpDriver() {
    DriverTable table{};
    table.CreateTexture = NoCreateTexture;
    table.CreateRenderTargetTexture = NoCreate;
    table.ReleaseTexture = NoRelease;
    table.RenderShadowFrustum = NoFrustum;
    table.RenderShadowFrustumZ = NoFrustumZ;
    table.RenderShadowProjection = NoProjection;
    table.RenderShadowProjectionZ = NoProjectionZ;
    table.RenderShadowProjectionBright = NoProjection;
    table.ReadBackTexture = NoMove;
    table.MoveToRenderTarget = NoMove;
    table.MoveToSystemMemory = NoMove;
    table.GetPixelShaderModel = NoModel;
    table.ReleaseMeshVIB = NoMesh;
    return table;
}

// Runs the call with the processor's caches emptied of the world first (a
// pass over a buffer larger than the last-level cache): a compile command
// runs once, on a world the caches do not hold, and a warm small world
// against a cold large one would measure the cache's size, not the cost.
template <class Fn>
double ColdSecondsOf(Fn&& fn) {
    static std::vector<unsigned char> buffer(std::size_t{768} << 20);
    for (std::size_t i = 0; i < buffer.size(); i += 64) buffer[i] = static_cast<unsigned char>(buffer[i] + 1);
    benchmark::ClobberMemory();
    return SecondsOf(fn);
}

// Block 0 of a project, where every object of the builders lies.
bool AddBlock(CWorld& world) {
    CWorldProject* project = world.CreateNewWorldProject();
    return project != nullptr && project->AddWJO("b0.wjo", 0) == 1;
}

template <class Fn>
void ForEachMainPolygon(CWorld& world, Fn&& fn) {
    for (int o = 0; o < world.GetWJObjectNum(); ++o) {
        CWJObject* object = world.GetWJObject(o);
        for (int p = 0; object != nullptr && p < object->GetPatchNum(); ++p) {
            CPolygonsGrid* grid = object->GetPatch(p)->GetPolygonsGrid();
            for (int i = 0; grid != nullptr && i < grid->GetPolygonNum(); ++i) fn(*object, *grid, *grid->GetPolygon(i));
        }
    }
}

// ---- Shadow maps -------------------------------------------------------------

double ShadowMapSeconds(int tiles) {
    CEngine engine;
    engine.world = new CWorld;
    CWorld& world = *engine.world;
    if (!BuildFlatTileWorld(engine, tiles, 64) || !AddBlock(world)) return 0.0;
    DriverTable table = NoOpDriver();
    world.driver = &table;
    // Every terrain polygon receives; its grid is named after its tile.
    int tile = 0;
    for (int o = 0; o < world.GetWJObjectNum(); ++o) {
        CPolygonsGrid* grid = world.GetWJObject(o)->GetPatch(0)->GetPolygonsGrid();
        grid->SetName(("tile" + std::to_string(tile++)).c_str());
        grid->m_gridID = static_cast<std::uint64_t>(1000 + o);
    }
    ForEachMainPolygon(world, [](CWJObject&, CPolygonsGrid&, CPolygon& polygon) {
        polygon.m_lightingFlags = CPolygon::kLightingShadowReceiver;
    });
    // 16 caster quads 5 units above the first tile's row, spread along it.
    for (int c = 0; c < 16; ++c) {
        CWJObject* caster = world.CreateNewWJObject();
        caster->m_objectType = CWJObject::kInserted;
        CPolygonsGrid* grid = caster->AddNewPatch()->CreateCleanPolygonsGrid();
        grid->m_kind = CPolygonsGrid::kUnordered;
        const float x = 20.0f + 100.0f * static_cast<float>(c % 16), z = 50.0f;
        CSpaceVertex corners[4];
        corners[0].Set(x, 5.0f, z);
        corners[1].Set(x, 5.0f, z + 4.0f);
        corners[2].Set(x + 4.0f, 5.0f, z + 4.0f);
        corners[3].Set(x + 4.0f, 5.0f, z);
        CPolygon* quad = grid->AddPolygon(corners, 4, static_cast<std::uint32_t>(900 + c), 0);
        quad->AllocateMemForTextureVertex(4);
        quad->m_lightingFlags = CPolygon::kLightingShadowCaster;
        grid->CalcGeometry();
        caster->CalcPatchNum();
    }
    world.CalcWJObjectNum();
    world.worldLight.Position[0] = 800.0f;
    world.worldLight.Position[1] = 400.0f;
    world.worldLight.Position[2] = 300.0f;
    CLightCompiler compiler;
    compiler.m_world = &world;
    compiler.m_driverTable = &table;
    compiler.shadowMapWidth = compiler.shadowMapHeight = 64;
    // A first run gives every polygon its layer-2 name, as a stored world
    // has it; the second run is measured.
    compiler.CompileShadowMaps();
    const double seconds = ColdSecondsOf([&] { compiler.CompileShadowMaps(); });
    world.DeleteAll();
    return seconds;
}

constexpr int kRounds = 5;

// Alternating rounds of the smaller and the larger case: the best of each,
// as counters, and the ratio line with its bound.
template <class Fn>
void AlternatingRounds(benchmark::State& state, const char* label, double bound, Fn&& seconds) {
    double small = 0.0, large = 0.0;
    for (int round = 0; round < kRounds; ++round) {
        const double s = seconds(false);
        const double l = seconds(true);
        if (s <= 0.0 || l <= 0.0) {
            state.SkipWithError("the world could not be built");
            return;
        }
        if (round == 0 || s < small) small = s;
        if (round == 0 || l < large) large = l;
    }
    state.SetIterationTime(large);
    state.counters["small_ms"] = small * 1000.0;
    state.counters["large_ms"] = large * 1000.0;
    const double ratio = large / small;
    std::printf("ratio %s: best of %d alternating rounds = %.2f (bound %.2f) %s\n", label, kRounds, ratio, bound,
                ratio <= bound ? "ok" : "OVER");
    std::fflush(stdout);
}

void BM_ShadowMapsRounds(benchmark::State& state) {
    for (auto _ : state) {
        AlternatingRounds(state, "shadow maps, 262,144 / 65,536 receiver polygons", 4.4,
                          [](bool large) { return ShadowMapSeconds(large ? 64 : 16); });
    }
}
BENCHMARK(BM_ShadowMapsRounds)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// ---- Light maps -----------------------------------------------------------------

double LightMapSeconds(int tiles) {
    CEngine engine;
    engine.world = new CWorld;
    CWorld& world = *engine.world;
    if (!BuildFlatTileWorld(engine, tiles, 50)) return 0.0;
    ForEachMainPolygon(world, [](CWJObject&, CPolygonsGrid&, CPolygon& polygon) {
        polygon.m_lightingFlags = CPolygon::kLightingEnabled;
        polygon.m_shading = CPolygon::kShadingLambert;
    });
    CLight* light = world.CreateNewLight();
    CSpaceVertex position;
    position.Set(200.0f, 30.0f, 50.0f);
    light->SetPosition(position);
    light->m_ambient = CColorRGBA{10, 10, 10, 1};
    light->m_diffuse = CColorRGBA{255, 255, 255, 1};
    light->m_radius = 1000.0f;
    CLightCompiler compiler;
    compiler.m_world = &world;
    const double seconds = ColdSecondsOf([&] { compiler.CompileLightMaps(); });
    world.DeleteAll();
    return seconds;
}

void BM_LightMapsRounds(benchmark::State& state) {
    for (auto _ : state) {
        AlternatingRounds(state, "light maps, 10,000 / 2,500 lit polygons", 4.4,
                          [](bool large) { return LightMapSeconds(large ? 4 : 1); });
    }
}
BENCHMARK(BM_LightMapsRounds)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// ---- One texture-brush step -------------------------------------------------------

// A step of radius 100 at the middle of the first tile of the terrain world
// (tiles of 64 x 64 quads): every tile in view, each polygon's layer 1 named
// for a paint texture of its tile; the brush material shows a 4 x 4 texture.
double PaintStepSeconds(int tiles) {
    CEngine engine;
    engine.world = new CWorld;
    CWorld& world = *engine.world;
    if (!BuildTerrainWorld(engine, tiles, 64, 16, false) || !AddBlock(world)) return 0.0;
    CTexturePack* main = world.CreateNewTexturePack();
    CTexture* brush = main != nullptr ? main->AddNewTexture() : nullptr;
    if (brush == nullptr || !brush->SetName("brush") || brush->AllocatePixels(64) == nullptr) return 0.0;
    brush->m_width = brush->m_height = 4;
    brush->m_bitsPerPixel = 32;
    brush->m_format = CTexture::kRaw;
    std::memset(brush->m_pixels, 0x80, 64);
    CTextureMaterial* material = world.CreateNewTextureMaterial();
    if (material == nullptr) return 0.0;
    material->m_type = CTextureMaterial::kBrush;
    material->m_widthCount = material->m_heightCount = 1;
    material->m_textureEntries = EngineAllocZeroed<STextureMaterialEntry>(1);
    material->m_textureEntryCount = 1;
    std::strcpy(material->m_textureEntries[0].textureName, "brush");
    // Bounds of every grid and polygon, for the brush's reach tests.
    for (int o = 0; o < world.GetWJObjectNum(); ++o) world.GetWJObject(o)->CalcGeometry();
    ForEachMainPolygon(world, [](CWJObject& object, CPolygonsGrid&, CPolygon& polygon) {
        object.m_frameVisible = 1;
        std::string name = "paint" + std::to_string(object.m_objectID);
        polygon.m_impositionModes[1] = CPolygon::kImposePaint;
        polygon.SetTextureName(1, name.data());
    });
    CWJObject* first = world.GetWJObject(0);
    CPolygonsGrid* grid = first->GetPatch(0)->GetPolygonsGrid();
    const STextureBrushPick pick{first, first->GetPatch(0), grid, grid->GetPolygon(32 * 64 + 32)};
    CSpaceVertex at;
    at.Set(50.0f, 0.0f, 50.0f);
    double seconds = 0.0;
    {
        CTextureMaterialTool tool;
        tool.m_world = &world;
        tool.textureMaterial = material;
        tool.radius = 100.0f;
        tool.SetCursorPosition(pick, at);
        seconds = ColdSecondsOf([&] { tool.PaintAt(pick, at); });
    }
    world.DeleteAll();
    return seconds;
}

void BM_PaintStepQuarter(benchmark::State& state) {
    for (auto _ : state) state.SetIterationTime(PaintStepSeconds(32));
}
void BM_PaintStepLarge(benchmark::State& state) {
    for (auto _ : state) state.SetIterationTime(PaintStepSeconds(128));
}
BENCHMARK(BM_PaintStepQuarter)->Iterations(1)->Repetitions(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintStepLarge)->Iterations(1)->Repetitions(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return wjbench::RunWithRatios(argc, argv,
                                  {
                                      {"texture-brush step, 128 / 32 terrain objects", "BM_PaintStepLarge",
                                       "BM_PaintStepQuarter", 4.4},
                                  });
}
