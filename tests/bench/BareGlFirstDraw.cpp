// The bare OpenGL side of the world-to-first-frame bound (ShellFirstFrameBench):
// a program that creates its context and an off-screen frame (BareGl), makes
// buffers of a world's triangles and one texture, draws them once and waits
// for the end (glFinish). Arguments: the triangles' file the benchmark wrote,
// the frame's width and height. Prints the figures' line (FreshProcess.h)
// with the seconds from its start, less the reading of the file.
#include "tests/bench/BareGl.h"
#include "tests/bench/FreshProcess.h"

#include <GL/glext.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

const char* const kVertexShader = R"(#version 450 core
layout(location = 0) in vec3 a_Position;
layout(location = 2) in vec2 a_Tex;
layout(location = 0) uniform vec4 u_Bounds;
out vec2 v_Tex;
void main() {
    vec2 p = (a_Position.xz - u_Bounds.xy) / (u_Bounds.zw - u_Bounds.xy);
    gl_Position = vec4(2.0 * p - 1.0, 0.5, 1.0);
    v_Tex = a_Tex;
}
)";

const char* const kFragmentShader = R"(#version 450 core
in vec2 v_Tex;
layout(binding = 0) uniform sampler2D u_Texture;
layout(location = 0) out vec4 o_Colour;
void main() { o_Colour = texture(u_Texture, v_Tex); }
)";

struct SVertex {
    float position[3];
    float normal[3];
    float uv[2];
};
static_assert(sizeof(SVertex) == 32);

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) return 2;
    // A program that never ends its draw does not hold the benchmark forever.
    ::alarm(600);
    // Untimed: the data as the editor has it after reading the world file.
    const double readStart = wjbench::MonotonicSeconds();
    std::FILE* file = std::fopen(argv[1], "rb");
    if (file == nullptr) return 1;
    std::uint32_t counts[2] = {};
    float bounds[4] = {};
    if (std::fread(counts, sizeof counts, 1, file) != 1 || std::fread(bounds, sizeof bounds, 1, file) != 1) return 1;
    // The counts must account for the file's bytes exactly.
    const long header = std::ftell(file);
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    std::fseek(file, header, SEEK_SET);
    if (static_cast<std::uint64_t>(size - header) !=
        std::uint64_t{counts[0]} * sizeof(SVertex) + std::uint64_t{counts[1]} * sizeof(std::uint32_t))
        return 1;
    std::vector<SVertex> vertices(counts[0]);
    std::vector<std::uint32_t> indices(counts[1]);
    if (std::fread(vertices.data(), sizeof(SVertex), vertices.size(), file) != vertices.size() ||
        std::fread(indices.data(), sizeof(std::uint32_t), indices.size(), file) != indices.size()) {
        return 1;
    }
    std::fclose(file);
    std::vector<std::uint32_t> texels(256 * 256);
    for (std::size_t i = 0; i < texels.size(); ++i) texels[i] = (i / 256 / 32 + i % 256 / 32) % 2 != 0 ? 0xFF808080u : 0xFFC0C0C0u;
    const double untimed = wjbench::MonotonicSeconds() - readStart;

    wjbench::BareGl gl(std::atoi(argv[2]), std::atoi(argv[3]));
    const GLuint program = gl.Ready() ? gl.Program(kVertexShader, kFragmentShader) : 0;
    if (program == 0) return 1;
    GLuint array = 0;
    glCreateVertexArrays(1, &array);
    glVertexArrayVertexBuffer(array, 0, gl.Buffer(vertices.data(), vertices.size() * sizeof(SVertex)), 0,
                              sizeof(SVertex));
    glVertexArrayElementBuffer(array, gl.Buffer(indices.data(), indices.size() * sizeof(std::uint32_t)));
    for (GLuint attribute : {0u, 2u}) {
        glEnableVertexArrayAttrib(array, attribute);
        glVertexArrayAttribBinding(array, attribute, 0);
    }
    glVertexArrayAttribFormat(array, 0, 3, GL_FLOAT, GL_FALSE, 0);
    glVertexArrayAttribFormat(array, 2, 2, GL_FLOAT, GL_FALSE, 24);
    const GLuint texture = gl.Texture(256, 256, texels);
    gl.BeginFrame();
    glUseProgram(program);
    glUniform4f(0, bounds[0], bounds[1], bounds[2], bounds[3]);
    glBindTextureUnit(0, texture);
    glBindVertexArray(array);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, nullptr);
    wjbench::BareGl::Finish();
    const double seconds = wjbench::SecondsSinceSpawn() - untimed;
    wjbench::PrintChildFigures(seconds, static_cast<double>(indices.size() / 3), 0.0);
    std::fflush(stdout);
    std::_Exit(glGetError() == GL_NO_ERROR ? 0 : 1);
}
