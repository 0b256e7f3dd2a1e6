// A bare OpenGL 4.5 program for the benchmarks to measure the layers against:
// the same EGL context and renderer the Direct3D stand-in draws with
// (glcontext), an off-screen framebuffer of the given size with a colour and
// a depth-stencil attachment, and the few helpers a bare program needs to
// draw (programs from GLSL text, buffers, textures). Nothing here goes
// through the stand-in's devices; one harness for every benchmark that
// compares with bare GL.
#pragma once

#include <GL/gl.h>

#include <cstdint>
#include <string>
#include <vector>

namespace wjbench {

class BareGl {
public:
    // Makes the context current and the framebuffer; Ready() tells whether
    // both could be had (Error() says why not).
    BareGl(int width, int height);
    ~BareGl();
    BareGl(const BareGl&) = delete;
    BareGl& operator=(const BareGl&) = delete;

    bool Ready() const { return m_framebuffer != 0; }
    const std::string& Error() const { return m_error; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }

    // Binds the framebuffer and the full viewport, clears colour, depth and
    // stencil, enables the depth test (GL_LESS) and turns off blending,
    // culling, stencil and sampler objects another user may have left.
    void BeginFrame(std::uint32_t clearArgb = 0xFF000000u);
    // Waits for the GPU to finish every command sent (glFinish).
    static void Finish();

    // A linked program from "#version 450 core" vertex and fragment sources;
    // 0, with Error() set, when either does not compile or the link fails.
    GLuint Program(const char* vertexSource, const char* fragmentSource);
    // An immutable buffer holding the bytes.
    GLuint Buffer(const void* data, std::size_t bytes);
    // An RGBA8 texture of 0xAARRGGBB texels, one level, nearest filtering.
    GLuint Texture(int width, int height, const std::vector<std::uint32_t>& texels);

private:
    int m_width;
    int m_height;
    GLuint m_framebuffer = 0;
    GLuint m_colour = 0;
    GLuint m_depth = 0;
    std::vector<GLuint> m_programs;
    std::vector<GLuint> m_buffers;
    std::vector<GLuint> m_textures;
    std::string m_error;
};

}  // namespace wjbench
