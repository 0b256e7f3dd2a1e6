// Perspective frames of a world of about one million lit, textured triangles
// (kind 0x1001; a terrain tile of 64 x 64 quads from the benchmarks' world
// builder, its grid's render set within 16-bit indices, placed 128 times: the
// tile and 127 instances of it, since the builder slows down with every tile
// it adds) through the engine
// and the built driver at 1024 x 768, against a bare OpenGL program drawing
// the same vertex arrays of the same render sets with one texture and one
// light in a minimal shader and reading its frame back as Present does. Both
// times per frame (each the best of five rounds of ten frames) and their
// ratio are printed (target: within 1.3), with the pixels each program's
// first frame drew; a frame that shows nothing of the world fails the run.
// Built with the tests, run by hand (scripts/bench.sh): build/bench/bench_Engine.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/Objects/CWJObjectRef.h"
#include "WJEngine2/Objects/SRenderSet.h"
#include "WJEngine2/Textures/CTexture.h"
#include "WJEngine2/World/CWorld.h"
#include "WJEngine2/World/SWorldMaterial.h"
#include "platform/win32/WindowHandle.h"
#include "render-driver/DriverBinding.h"
#include "tests/bench/BareGl.h"
#include "tests/bench/BoundDriver.h"
#include "tests/bench/BenchWorldBuilder.h"
// After BareGl.h, which brings GL itself.
#include <GL/glext.h>

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kPlacements = 128;  // 16 x 8, 110 units apart
constexpr int kQuads = 64;        // 128 x 4,096 quads: 1,048,576 triangles
constexpr int kFrames = 10;
constexpr int kRounds = 5;

// Takes the frames; asked to, it counts the pixels of one frame that differ
// from its first pixel (the untimed first frame: a frame of nothing but the
// clear colour means the scene drew nothing).
class NoWindow : public win32::IWindowHandle {
public:
    win32::RECT GetWindowRect() const override { return {0, 0, kWidth, kHeight}; }
    void TakeFrame(const std::uint8_t* pixels, int width, int height, int pitch) override {
        if (!countNext) return;
        countNext = false;
        drawnPixels = CountDrawnPixels(pixels, width, height, pitch);
    }
    static long CountDrawnPixels(const std::uint8_t* pixels, int width, int height, int pitch) {
        long drawn = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                drawn += std::memcmp(pixels + static_cast<std::size_t>(y) * pitch + 4 * x, pixels, 4) != 0 ? 1 : 0;
        return drawn;
    }

    bool countNext = false;
    long drawnPixels = 0;
};

std::vector<std::uint32_t> Texels() {
    std::vector<std::uint32_t> texels(256 * 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            texels[static_cast<std::size_t>(y) * 256 + x] =
                0xFF000000u | static_cast<std::uint32_t>(x) << 16 | static_cast<std::uint32_t>(y) << 8 | 0x80u;
    return texels;
}

// The world, its render sets and texture in the driver, and a camera above
// it that sees every tile; every tile draws its full grid.
struct EngineScene {
    explicit EngineScene(DriverTable* table) : table(table) {
        engine.driverTable = table;
        engine.world = new CWorld;
        engine.world->driver = table;
        ok = BuildTerrainWorld(engine, 1, kQuads);
        texture.m_width = texture.m_height = 256;
        texture.m_bitsPerPixel = 32;
        const std::vector<std::uint32_t> texels = Texels();
        std::uint8_t* pixels = texture.AllocatePixels(texels.size() * 4);
        for (std::size_t i = 0; i < texels.size(); ++i)
            for (int k = 0; k < 4; ++k) pixels[4 * i + k] = static_cast<std::uint8_t>(texels[i] >> (8 * k));
        ok = ok && table->CreateTexture(&texture, 1) == 1;
        CWorld& world = *engine.world;
        for (int i = 0; ok && i < world.GetWJObjectNum(); ++i) {
            CWJObject* object = world.GetWJObject(i);
            object->m_driver = table;
            // The builder leaves the grids' drawn copies of their vertices
            // and the vertex normals to the world's geometry pass; without
            // it every render-set vertex lies at the origin with a zero
            // normal, and both programs would draw a million empty
            // triangles.
            for (int k = 0; k < object->GetPatchNum(); ++k)
                if (CPolygonsGrid* grid = object->GetPatch(k)->GetPolygonsGrid()) grid->CalcGeometry();
            object->UpdateVertexNormals();
            object->PrepeareRenderSet();
            object->m_levelOfDetail = -1;
            object->m_frameVisible = 1;
            placements.push_back(object->m_objectMatrix);
            for (int k = 1; k < kPlacements; ++k) {
                CWJObjectRef* ref = object->AddNewRefWJObject();
                if (ref == nullptr) {
                    ok = false;
                    break;
                }
                ref->m_matrix = object->m_objectMatrix;
                ref->m_matrix.m[12] += static_cast<double>(k % 16) * 110.0;
                ref->m_matrix.m[14] += static_cast<double>(k / 16) * 110.0;
                ref->m_levelOfDetail = -1;
                ref->m_frameVisible = 1;
                placements.push_back(ref->m_matrix);
            }
            for (int k = 0; k < object->GetPatchNum(); ++k) {
                CPolygonsGrid* grid = object->GetPatch(k)->GetPolygonsGrid();
                if (grid == nullptr) continue;
                grid->m_mainTexture = &texture;
                if (SRenderSet* set = grid->m_renderSets[0]) sets.push_back(set);
            }
        }
        world.materials[0] = SWorldMaterial{};
        SetRGBA(world.materials[0].Diffuse, 0.8f, 0.8f, 0.8f, 1.0f);
        SetRGBA(world.materials[0].Ambient, 0.2f, 0.2f, 0.2f, 1.0f);
        camera.SetViewType(CCamera::kPerspective);
        camera.SetViewportWidth(kWidth);
        camera.SetViewportHeight(kHeight);
        camera.position.Set(880.0f, 2200.0f, 440.0f);
        camera.farDistance = 5000.0f;
        CVector3 down(0.0f, -1.0f, 0.0001f);
        CVector3 side(1.0f, 0.0f, 0.0f);
        camera.SetOrientation(&down, &side);
        engine.currentCamera = &camera;
    }
    ~EngineScene() {
        for (int i = 0; i < engine.world->GetWJObjectNum(); ++i) engine.world->GetWJObject(i)->ReleaseRenderSet();
        table->ReleaseTexture(&texture);
        delete engine.world;
    }
    void Frame(DriverWindowKey key) {
        table->BeginScene(0, key, 0);
        table->ClearDefault();
        engine.SetupPerspectiveView();
        engine.RenderPerspectiveScene();
        table->EndScene();
        table->Present();
    }

    DriverTable* table;
    CEngine engine;
    CCamera camera;
    CTexture texture;
    std::vector<SRenderSet*> sets;
    std::vector<CMatrix4> placements;  // of the tile and its instances
    bool ok = false;
};

const char* const kVertexShader = R"(#version 450 core
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec2 a_Tex;
layout(location = 0) uniform mat4 u_Transform;
layout(location = 1) uniform vec3 u_Light;
layout(location = 2) uniform vec4 u_Ambient;
layout(location = 3) uniform vec4 u_Diffuse;
out vec4 v_Colour;
out vec2 v_Tex;
void main() {
    gl_Position = u_Transform * vec4(a_Position, 1.0);
    vec3 l = normalize(u_Light - a_Position);
    v_Colour = u_Ambient + u_Diffuse * max(dot(normalize(a_Normal), l), 0.0);
    v_Tex = a_Tex;
}
)";

const char* const kFragmentShader = R"(#version 450 core
in vec4 v_Colour;
in vec2 v_Tex;
layout(binding = 0) uniform sampler2D u_Texture;
layout(location = 0) out vec4 o_Colour;
void main() { o_Colour = texture(u_Texture, v_Tex) * v_Colour; }
)";

// Seconds a frame of the bare program takes, drawing the sets' vertices
// (two triangles per quad, as many as the engine draws) at every placement;
// 0 when it cannot draw. *drawnPixels: pixels of its untimed first frame
// other than the clear colour.
double BareFrameSeconds(const std::vector<SRenderSet*>& sets, const std::vector<CMatrix4>& placements,
                        const CCamera& camera, long* drawnPixels) {
    wjbench::BareGl gl(kWidth, kHeight);
    const GLuint program = gl.Ready() ? gl.Program(kVertexShader, kFragmentShader) : 0;
    if (program == 0) return 0.0;
    std::vector<GLuint> arrays(sets.size());
    std::vector<GLsizei> counts(sets.size());
    glGenVertexArrays(static_cast<GLsizei>(arrays.size()), arrays.data());
    for (std::size_t k = 0; k < sets.size(); ++k) {
        const SRenderSet& set = *sets[k];
        std::vector<std::uint16_t> indices;
        for (int q = 0; q + 3 < set.m_vertexCount; q += 4)
            for (int i : {0, 1, 2, 0, 2, 3}) indices.push_back(static_cast<std::uint16_t>(q + i));
        counts[k] = static_cast<GLsizei>(indices.size());
        glBindVertexArray(arrays[k]);
        glBindBuffer(GL_ARRAY_BUFFER,
                     gl.Buffer(set.m_vertices32, static_cast<std::size_t>(set.m_vertexCount) * sizeof(SRenderVertex32)));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gl.Buffer(indices.data(), indices.size() * 2));
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 32, nullptr);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(12));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(24));
    }
    glBindVertexArray(0);
    const GLuint texture = gl.Texture(256, 256, Texels());
    // Each placement x the camera's view x projection, row vectors, as a
    // column-major GL matrix (its transpose), with depth taken from 0..1 to
    // -1..1.
    std::vector<std::array<float, 16>> transforms;
    for (const CMatrix4& placement : placements) {
        CMatrix4 view;
        CMatrix4 transform;
        placement.Multiply(camera.view, &view);
        view.Multiply(camera.projection, &transform);
        std::array<float, 16> m;
        for (int i = 0; i < 16; ++i) m[i] = static_cast<float>(transform.m[i]);
        for (int r = 0; r < 4; ++r) m[4 * r + 2] = 2.0f * m[4 * r + 2] - m[4 * r + 3];
        transforms.push_back(m);
    }
    std::vector<std::uint8_t> frameBytes(static_cast<std::size_t>(kWidth) * kHeight * 4);
    auto frame = [&] {
        gl.BeginFrame();
        glUseProgram(program);
        glUniform3f(1, 100000.0f, 100000.0f, 100000.0f);
        glUniform4f(2, 0.2f, 0.2f, 0.2f, 1.0f);
        glUniform4f(3, 0.8f, 0.8f, 0.8f, 1.0f);
        glBindTextureUnit(0, texture);
        for (const std::array<float, 16>& m : transforms) {
            glUniformMatrix4fv(0, 1, GL_FALSE, m.data());
            for (std::size_t k = 0; k < arrays.size(); ++k) {
                glBindVertexArray(arrays[k]);
                glDrawElements(GL_TRIANGLES, counts[k], GL_UNSIGNED_SHORT, nullptr);
            }
        }
        glReadPixels(0, 0, kWidth, kHeight, GL_BGRA, GL_UNSIGNED_BYTE, frameBytes.data());
    };
    frame();
    *drawnPixels = NoWindow::CountDrawnPixels(frameBytes.data(), kWidth, kHeight, 4 * kWidth);
    const double seconds = SecondsOf([&] {
        for (int i = 0; i < kFrames; ++i) frame();
        wjbench::BareGl::Finish();
    });
    glBindVertexArray(0);
    glDeleteVertexArrays(static_cast<GLsizei>(arrays.size()), arrays.data());
    return seconds / kFrames;
}

void BM_EngineFrameAgainstBareGl(benchmark::State& state) {
    BoundDriver<NoWindow> driver;
    DriverTable* table = driver.table;
    NoWindow& window = driver.window;
    const DriverWindowKey key = driver.Key();
    if (table == nullptr) {
        state.SkipWithError("the driver could not be bound or made no view");
        return;
    }
    table->BeginScene(0, key, 0);
    table->EndScene();
    {
        EngineScene scene(table);
        if (!scene.ok) {
            state.SkipWithError("the world could not be built");
        } else {
            for (auto _ : state) {
                window.countNext = true;
                scene.Frame(key);
                // The best of a few alternating rounds of each: a frame takes
                // tens of milliseconds, so one round is at the mercy of the
                // scheduler and of the renderer's threads.
                double engineSeconds = 0.0;
                double bareSeconds = 0.0;
                long bareDrawn = 0;
                for (int round = 0; round < kRounds; ++round) {
                    const double engine = SecondsOf([&] {
                        for (int i = 0; i < kFrames; ++i) scene.Frame(key);
                    }) / kFrames;
                    const double bare = BareFrameSeconds(scene.sets, scene.placements, scene.camera, &bareDrawn);
                    if (round == 0 || engine < engineSeconds) engineSeconds = engine;
                    if (round == 0 || bare < bareSeconds) bareSeconds = bare;
                }
                state.SetIterationTime(engineSeconds);
                state.counters["engine_ms"] = engineSeconds * 1000.0;
                state.counters["bare_ms"] = bareSeconds * 1000.0;
                state.counters["ratio"] = bareSeconds > 0.0 ? engineSeconds / bareSeconds : 0.0;
                state.counters["triangles"] = static_cast<double>(scene.engine.polygonsDrawn);
                state.counters["engine_pixels"] = static_cast<double>(window.drawnPixels);
                state.counters["bare_pixels"] = static_cast<double>(bareDrawn);
                if (window.drawnPixels == 0 || bareDrawn == 0) state.SkipWithError("a frame shows nothing of the world");
            }
        }
    }
}
BENCHMARK(BM_EngineFrameAgainstBareGl)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
