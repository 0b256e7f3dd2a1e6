// Per-frame cost of drawing a world's mesh through the render driver against
// a bare OpenGL program drawing the same bytes at the same resolution on the
// same EGL context and renderer:
// - about one million triangles in render sets of the 32-byte layout (a
//   regular grid split into sets within 16-bit indices), one 256 x 256
//   texture, kind 0x1001, one light and a material; the driver's frame is
//   the engine's sequence through the binding functions on one 1024 x 768
//   view whose window drops its frames;
// - the bare frame: clear, the same draws with one small program computing
//   texture x (ambient + diffuse x max(N.L, 0)) per vertex, and the frame
//   read back as BGRA as Present does.
// The ratio of the driver to bare GL is printed (bound 1.3). A second case
// reports the time to assemble and create every shipped shader.
// Built with the tests, run by scripts/bench.sh or by hand: build/bench/bench_Driver.
#include <dirent.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "WJEngine2/Engine/CShader.h"
#include "WJEngine2/Foundation/CMatrix4.h"
#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Objects/SRenderSet.h"
#include "WJEngine2/Textures/CTexture.h"
#include "WJEngine2/World/CWorld.h"
#include "WJEngine2/World/SWorldLight.h"
#include "WJEngine2/World/SWorldMaterial.h"
#include "platform/win32/WindowHandle.h"
#include "render-driver/DriverBinding.h"
#include "tests/bench/BareGl.h"
#include "tests/bench/BoundDriver.h"
// After BareGl.h, which brings GL itself.
#include <GL/glext.h>
#include "tests/bench/BenchRatios.h"

namespace {

// Builds one grid mesh and one texture in memory and times drawing them twice, once through the
// driver table and once through plain GL calls, so both sides work on identical bytes. Each mesh
// benchmark does its setup, runs one untimed frame, then repeats the same frame lambda in the
// timing loop. The constants here fix the window size, the read-back size and the triangle count
// for both sides, so a change to one moves both measurements together. A third benchmark collects
// shader files first and times only their creation and release. The main function pairs the two
// mesh results by benchmark name.
constexpr int kWidth = 1024;
constexpr int kHeight = 768;
// This is the largest square tile 16-bit indices can address: the last vertex is 255 x 256 + 255 =
// 65,535. A larger side would wrap the casts in MeshSets.
constexpr int kSetSide = 256;  // vertices per side of one set: 65,536 vertices
constexpr int kSetsX = 4;
constexpr int kSetsY = 2;  // 8 sets x 2 x 255 x 255 = 1,040,400 triangles
constexpr std::uint32_t kKind = 0x1001;

// One render set's bytes: a 256 x 256 vertex tile of the grid over the view.
struct SetData {
    std::vector<SRenderVertex32> vertices;
    std::vector<std::uint16_t> indices;
};

// Lays the sets side by side so that together they fill the clip square from -1 to 1. The vertices
// on a shared edge are repeated in both sets, because each set indexes only its own vertices.
std::vector<SetData> MeshSets() {
    std::vector<SetData> sets;
    for (int sy = 0; sy < kSetsY; ++sy) {
        for (int sx = 0; sx < kSetsX; ++sx) {
            SetData set;
            set.vertices.resize(static_cast<std::size_t>(kSetSide) * kSetSide);
            for (int j = 0; j < kSetSide; ++j) {
                for (int i = 0; i < kSetSide; ++i) {
                    SRenderVertex32& v = set.vertices[static_cast<std::size_t>(j) * kSetSide + i];
                    // Dividing by kSetSide - 1 puts the last column exactly on the next set's
                    // first: sx = 0, i = 255 and sx = 1, i = 0 both give x = 0.25, which becomes
                    // -0.5 in clip space.
                    const float x = (static_cast<float>(sx) + static_cast<float>(i) / (kSetSide - 1)) / kSetsX;
                    const float y = (static_cast<float>(sy) + static_cast<float>(j) / (kSetSide - 1)) / kSetsY;
                    v.position[0] = 2.0f * x - 1.0f;
                    v.position[1] = 2.0f * y - 1.0f;
                    v.position[2] = 0.5f;
                    // The x component runs from -0.15 (i % 7 = 0) to about 0.107 (i % 7 = 6), so
                    // lighting varies between columns. These normals are not unit length; the bare
                    // vertex shader normalises them.
                    v.normal[0] = 0.3f * (static_cast<float>(i % 7) / 7.0f - 0.5f);
                    v.normal[1] = 0.0f;
                    v.normal[2] = -1.0f;
                    // Coordinates reach 255 / 16 = 15.94, far past 1, so the texture has to repeat
                    // across a set.
                    v.uv[0][0] = static_cast<float>(i) / 16.0f;
                    v.uv[0][1] = static_cast<float>(j) / 16.0f;
                }
            }
            for (int j = 0; j + 1 < kSetSide; ++j) {
                for (int i = 0; i + 1 < kSetSide; ++i) {
                    // The corners of one quad: b is one column on, c one row on and d diagonal to
                    // a. For the last quad (i = j = 254) a is 65,278, c is 65,534 and d is 65,535,
                    // still within 16 bits.
                    const auto a = static_cast<std::uint16_t>(j * kSetSide + i);
                    const auto b = static_cast<std::uint16_t>(a + 1);
                    const auto c = static_cast<std::uint16_t>(a + kSetSide);
                    const auto d = static_cast<std::uint16_t>(c + 1);
                    // Clockwise on the screen: Direct3D's front faces.
                    for (std::uint16_t index : {a, c, b, c, d, b}) set.indices.push_back(index);
                }
            }
            sets.push_back(std::move(set));
        }
    }
    return sets;
}

// Packs opaque texels with x in bits 16 to 23, y in bits 8 to 15 and a constant low byte; x = 1, y
// = 2 gives 0xFF010280. Both mesh benchmarks upload this same result.
std::vector<std::uint32_t> Texels() {
    std::vector<std::uint32_t> texels(256 * 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            texels[static_cast<std::size_t>(y) * 256 + x] =
                0xFF000000u | static_cast<std::uint32_t>(x) << 16 | static_cast<std::uint32_t>(y) << 8 | 0x80u;
    return texels;
}

// Reports a window of the benchmark's resolution and discards the frame handed to it, so the
// window itself adds no copying to the measured time.
class NoWindow : public win32::IWindowHandle {
public:
    win32::RECT GetWindowRect() const override { return {0, 0, kWidth, kHeight}; }
    void TakeFrame(const std::uint8_t*, int, int, int) override {}
};

void BM_Driver_MillionTriangles(benchmark::State& state) {
    BoundDriver<NoWindow> driver;
    DriverTable* t = driver.table;
    if (t == nullptr) {
        state.SkipWithError("the driver could not be bound or made no view");
        return;
    }
    // The render sets keep raw pointers into these vectors, so data and records must neither be
    // resized nor destroyed while the sets are in use.
    std::vector<SetData> data = MeshSets();
    std::vector<SRenderSet> sets(data.size());
    std::vector<std::vector<unsigned char>> records(data.size());
    for (std::size_t k = 0; k < data.size(); ++k) {
        SRenderSet& set = sets[k];
        set = SRenderSet{};
        set.m_vertices32 = data[k].vertices.data();
        set.m_vertexCount = static_cast<std::int32_t>(data[k].vertices.size());
        set.m_indices = data[k].indices.data();
        set.m_indexCount = static_cast<std::int32_t>(data[k].indices.size());
        set.m_materialKindCode = kKind;
        // The record's size is known only to the driver, so it is asked for at run time. The bytes
        // are zeroed before CreateMeshVIB sees them.
        records[k].assign(static_cast<std::size_t>(t->GetMeshVIBRecordSize()), 0);
        set.m_driverRecord = reinterpret_cast<DriverVIB*>(records[k].data());
        t->BeginScene(0, driver.Key(), 0);
        t->CreateMeshVIB(&set);
        t->EndScene();
        set.m_indices = nullptr;  // the driver holds them now
    }
    CTexture texture;
    texture.m_width = texture.m_height = 256;
    texture.m_bitsPerPixel = 32;
    const std::vector<std::uint32_t> texels = Texels();
    std::memcpy(texture.AllocatePixels(texels.size() * 4), texels.data(), texels.size() * 4);
    t->CreateTexture(&texture, 1);
    CMatrix4 identity;
    SWorldLight light;
    light.Type = SWorldLight::kDirectional;
    // This is the direction in which the light travels. The bare program takes the opposite
    // vector, towards the light: (-0.2, 0.3, -1).
    light.Direction[0] = 0.2f;
    light.Direction[1] = -0.3f;
    light.Direction[2] = 1.0f;
    SWorldMaterial material;
    // The same 0.8 and 0.2 are passed to the bare program as u_Diffuse and u_Ambient; change them
    // in both places.
    for (int i = 0; i < 4; ++i) {
        material.Diffuse[i] = 0.8f;
        material.Ambient[i] = 0.2f;
    }
    // Sets all the state again on every call, so the timed cost covers the state calls as well as
    // the draws and Present.
    auto frame = [&] {
        t->BeginScene(0, driver.Key(), 0);
        t->Clear(0, 0, 0, 255, 1, 1, 0);
        t->SetViewMatrix(&identity);
        t->SetProjectionMatrix(&identity);
        t->EnableLighting(1);
        t->SetLight(0, &light);
        t->EnableLight(0, 1);
        t->SetMaterial(&material);
        t->SetMaterialKindStages(kKind);
        t->SetMaterialKindFVF(kKind);
        t->SetWorldMatrix(&identity);
        for (SRenderSet& set : sets) t->DrawVIBByMaterialKind(&set, kKind, &texture, nullptr, nullptr, nullptr, 0, 1, 2, 3);
        t->EndScene();
        t->Present();
    };
    frame();  // programs compiled, buffers in place: not part of the frame's cost
    // An extra untimed pass adds up what the draw calls return and compares it with 4 x 2 x 2 x
    // 255 x 255 = 1,040,400. Without it, a driver that drew nothing would be reported as very
    // fast.
    t->BeginScene(0, driver.Key(), 0);
    int drawn = 0;
    for (SRenderSet& set : sets) drawn += t->DrawVIBByMaterialKind(&set, kKind, &texture, nullptr, nullptr, nullptr, 0, 1, 2, 3);
    t->EndScene();
    if (drawn != kSetsX * kSetsY * 2 * (kSetSide - 1) * (kSetSide - 1)) {
        state.SkipWithError("the driver did not draw the mesh");
        return;
    }
    for (auto _ : state) frame();
    // The releases come while the sets, their records and the driver are still alive; all of them
    // are destroyed when the function returns.
    for (SRenderSet& set : sets) t->ReleaseMeshVIB(&set);
    t->ReleaseTexture(&texture);
}

// The attribute and uniform locations are fixed in the source, and the C++ code uses the same
// numbers directly instead of looking them up by name. Renumbering one here means changing the
// matching GL call too.
const char* const kVertexShader = R"(#version 450 core
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec2 a_Tex;
layout(location = 0) uniform vec3 u_ToLight;
layout(location = 1) uniform vec4 u_Ambient;
layout(location = 2) uniform vec4 u_Diffuse;
out vec4 v_Colour;
out vec2 v_Tex;
void main() {
    gl_Position = vec4(a_Position, 1.0);
    v_Colour = u_Ambient + u_Diffuse * max(dot(normalize(a_Normal), u_ToLight), 0.0);
    v_Tex = a_Tex;
}
)";

// Multiplies the texel by the interpolated vertex colour. Binding 0 is the texture unit that the
// frame passes to glBindTextureUnit.
const char* const kFragmentShader = R"(#version 450 core
in vec4 v_Colour;
in vec2 v_Tex;
layout(binding = 0) uniform sampler2D u_Texture;
layout(location = 0) out vec4 o_Colour;
void main() { o_Colour = texture(u_Texture, v_Tex) * v_Colour; }
)";

// A failed context and a failed program both end up as program 0, so a single check reports either
// error.
void BM_BareGl_MillionTriangles(benchmark::State& state) {
    wjbench::BareGl gl(kWidth, kHeight);
    const GLuint program = gl.Ready() ? gl.Program(kVertexShader, kFragmentShader) : 0;
    if (program == 0) {
        state.SkipWithError(gl.Error().c_str());
        return;
    }
    std::vector<SetData> data = MeshSets();
    std::vector<GLuint> arrays(data.size());
    glGenVertexArrays(static_cast<GLsizei>(arrays.size()), arrays.data());
    for (std::size_t k = 0; k < data.size(); ++k) {
        // Each set gets its own vertex array, which remembers the index buffer and the attribute
        // layout; a frame then needs only one bind per set. The array must be bound before the
        // index buffer, and the vertex buffer before the attribute pointers, since those calls
        // record what is bound at that moment.
        glBindVertexArray(arrays[k]);
        glBindBuffer(GL_ARRAY_BUFFER, gl.Buffer(data[k].vertices.data(), data[k].vertices.size() * 32));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gl.Buffer(data[k].indices.data(), data[k].indices.size() * 2));
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 32, nullptr);
        // Byte offsets into the 32-byte vertex: position takes 0 to 11, the normal 12 to 23 and
        // the texture coordinates 24 to 31.
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(12));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(24));
    }
    // Unbinding keeps later index-buffer binds from altering the last set's vertex array.
    glBindVertexArray(0);
    const GLuint texture = gl.Texture(256, 256, Texels());
    // Allocated once, 1024 x 768 x 4 = 3,145,728 bytes, so that no frame pays for the allocation.
    std::vector<std::uint8_t> frameBytes(static_cast<std::size_t>(kWidth) * kHeight * 4);
    auto frame = [&] {
        gl.BeginFrame();
        glUseProgram(program);
        glUniform3f(0, -0.2f, 0.3f, -1.0f);
        glUniform4f(1, 0.2f, 0.2f, 0.2f, 0.2f);
        glUniform4f(2, 0.8f, 0.8f, 0.8f, 0.8f);
        glBindTextureUnit(0, texture);
        for (std::size_t k = 0; k < data.size(); ++k) {
            glBindVertexArray(arrays[k]);
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(data[k].indices.size()), GL_UNSIGNED_SHORT, nullptr);
        }
        // Reading into client memory returns only once the pixels are there, so the drawing is
        // finished inside the timed frame rather than merely queued.
        glReadPixels(0, 0, kWidth, kHeight, GL_BGRA, GL_UNSIGNED_BYTE, frameBytes.data());
    };
    frame();
    for (auto _ : state) frame();
    glBindVertexArray(0);
    glDeleteVertexArrays(static_cast<GLsizei>(arrays.size()), arrays.data());
}

// Every shipped shader file assembled and created, then released.
void BM_Driver_CreateShippedShaders(benchmark::State& state) {
    BoundDriver<NoWindow> driver;
    DriverTable* t = driver.table;
    if (t == nullptr) {
        state.SkipWithError("the driver could not be bound or made no view");
        return;
    }
    t->BeginScene(0, driver.Key(), 0);
    t->EndScene();
    std::vector<std::unique_ptr<CShader>> shaders;
    for (const char* sub : {"vs", "ps"}) {
        const std::string folder = std::string(WJ_SHADER_FOLDER) + "/" + sub;
        DIR* dir = opendir(folder.c_str());
        // A folder that cannot be opened is skipped without an error; the "files" counter then
        // shows how many shaders were really timed.
        if (dir == nullptr) continue;
        while (const dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            // The length test keeps size() - 4 from wrapping on short names and also rejects a
            // bare ".vsh". For "a.vsh" the comparison starts at position 1.
            const bool vertex = name.size() > 4 && name.compare(name.size() - 4, 4, ".vsh") == 0;
            const bool pixel = name.size() > 4 && name.compare(name.size() - 4, 4, ".psh") == 0;
            if (!vertex && !pixel) continue;
            // Held by pointer so that a shader's address stays the same while the vector grows.
            shaders.push_back(std::make_unique<CShader>());
            CShader& shader = *shaders.back();
            shader.m_kind = vertex ? CShader::kVertexShader : CShader::kPixelShader;
            shader.m_vertexLayout = vertex ? CWorld::VertexLayoutCodeOf(name.c_str()) : 0;
            shader.SetFileName((folder + "/" + name).c_str());
            // As with the mesh records, the driver states the size and the record starts zeroed.
            // It is allocated once per shader and used again in each iteration.
            const auto bytes = static_cast<std::size_t>(t->GetShaderRecordSize());
            shader.m_driverShader = static_cast<DriverShader*>(EngineAlloc(bytes));
            std::memset(shader.m_driverShader, 0, bytes);
        }
        closedir(dir);
    }
    for (auto _ : state) {
        // All shaders are created before the first is released, so the whole collection exists at
        // once in every iteration.
        for (auto& shader : shaders) t->CreateShader(shader.get());
        for (auto& shader : shaders) t->ReleaseShader(shader.get());
    }
    state.counters["files"] = static_cast<double>(shaders.size());
}

// Wall-clock time is used because CPU time of the calling thread would miss work done, or waited
// for, elsewhere.
BENCHMARK(BM_Driver_MillionTriangles)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(4);
BENCHMARK(BM_BareGl_MillionTriangles)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(4);
BENCHMARK(BM_Driver_CreateShippedShaders)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // The two names must match the registered benchmark functions; renaming a function means
    // updating its string here.
    return wjbench::RunWithRatios(
        argc, argv, {{"mesh frame", "BM_Driver_MillionTriangles", "BM_BareGl_MillionTriangles", 1.3}});
}
