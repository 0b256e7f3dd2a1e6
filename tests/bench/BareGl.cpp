/*
 * Draws with plain OpenGL into an off-screen framebuffer and owns the GL objects it hands out. The
 * constructor makes the context current and builds the framebuffer, but keeps its name only once
 * it is complete; Ready() reads that name, so callers check it before the other calls. Program,
 * Buffer and Texture record the names they return, and the destructor deletes from those lists.
 * BeginFrame sets the state a frame starts from, because the context is shared with other users.
 */
#include "tests/bench/BareGl.h"

#include "platform/d3d9/GlContext.h"

#include <GL/glext.h>

namespace wjbench {

BareGl::BareGl(int width, int height) : m_width(width), m_height(height) {
    if (!glcontext::MakeCurrent()) {
        m_error = glcontext::LastError();
        return;
    }
    glCreateTextures(GL_TEXTURE_2D, 1, &m_colour);
    glTextureStorage2D(m_colour, 1, GL_RGBA8, width, height);
    glCreateTextures(GL_TEXTURE_2D, 1, &m_depth);
    glTextureStorage2D(m_depth, 1, GL_DEPTH24_STENCIL8, width, height);
    GLuint framebuffer = 0;
    glCreateFramebuffers(1, &framebuffer);
    glNamedFramebufferTexture(framebuffer, GL_COLOR_ATTACHMENT0, m_colour, 0);
    glNamedFramebufferTexture(framebuffer, GL_DEPTH_STENCIL_ATTACHMENT, m_depth, 0);
    if (glCheckNamedFramebufferStatus(framebuffer, GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        m_error = "the framebuffer is not complete";
        // Only the local name is deleted. The two textures are already in members, and the
        // destructor still runs after this return and frees them.
        glDeleteFramebuffers(1, &framebuffer);
        return;
    }
    m_framebuffer = framebuffer;
}

BareGl::~BareGl() {
    // GL names belong to a context, so it must be current before anything is deleted.
    if (!glcontext::MakeCurrent()) return;
    for (GLuint program : m_programs) glDeleteProgram(program);
    if (!m_buffers.empty()) glDeleteBuffers(static_cast<GLsizei>(m_buffers.size()), m_buffers.data());
    if (!m_textures.empty()) glDeleteTextures(static_cast<GLsizei>(m_textures.size()), m_textures.data());
    if (m_framebuffer != 0) glDeleteFramebuffers(1, &m_framebuffer);
    glDeleteTextures(1, &m_colour);
    glDeleteTextures(1, &m_depth);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // glDeleteProgram only flags a program that is in use; unbinding it lets the deletion take
    // place.
    glUseProgram(0);
    glBindVertexArray(0);
}

void BareGl::BeginFrame(std::uint32_t clearArgb) {
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glViewport(0, 0, m_width, m_height);
    // glClear obeys the scissor test and the write masks, so these are reset before it.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    // For 0xFF804000 this gives red 128/255, green 64/255, blue 0 and alpha 1.
    glClearColor(static_cast<float>(clearArgb >> 16 & 0xFF) / 255.0f, static_cast<float>(clearArgb >> 8 & 0xFF) / 255.0f,
                 static_cast<float>(clearArgb & 0xFF) / 255.0f, static_cast<float>(clearArgb >> 24) / 255.0f);
    glClearDepth(1.0);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Nothing left over from other users of the context.
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_STENCIL_TEST);
    // A sampler object bound to a unit overrides the texture's own filtering, which Texture sets
    // to nearest.
    for (GLuint unit = 0; unit < 8; ++unit) glBindSampler(unit, 0);
}

void BareGl::Finish() { glFinish(); }

GLuint BareGl::Program(const char* vertexSource, const char* fragmentSource) {
    auto compile = [this](GLenum type, const char* source) -> GLuint {
        GLuint shader = glCreateShader(type);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        GLint ok = 0;
        glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            char log[2048];
            glGetShaderInfoLog(shader, sizeof log, nullptr, log);
            m_error = log;
            glDeleteShader(shader);
            return 0;
        }
        return shader;
    };
    const GLuint vertex = compile(GL_VERTEX_SHADER, vertexSource);
    // The fragment stage is compiled only after the vertex stage succeeds, so m_error keeps the
    // first log, and zero here covers either failure.
    const GLuint fragment = vertex != 0 ? compile(GL_FRAGMENT_SHADER, fragmentSource) : 0;
    if (fragment == 0) {
        if (vertex != 0) glDeleteShader(vertex);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // Attached shaders are only flagged here; they go when the program is deleted.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        m_error = log;
        glDeleteProgram(program);
        return 0;
    }
    m_programs.push_back(program);
    return program;
}

GLuint BareGl::Buffer(const void* data, std::size_t bytes) {
    GLuint buffer = 0;
    glCreateBuffers(1, &buffer);
    // The data is copied during the call, so the caller may free it afterwards. With flags 0 the
    // buffer can be neither mapped nor updated from the CPU. The size must be above zero.
    glNamedBufferStorage(buffer, static_cast<GLsizeiptr>(bytes), data, 0);
    m_buffers.push_back(buffer);
    return buffer;
}

GLuint BareGl::Texture(int width, int height, const std::vector<std::uint32_t>& texels) {
    GLuint texture = 0;
    glCreateTextures(GL_TEXTURE_2D, 1, &texture);
    glTextureStorage2D(texture, 1, GL_RGBA8, width, height);
    // On a little-endian machine 0xAARRGGBB lies in memory as B, G, R, A, hence GL_BGRA. The call
    // reads width * height texels, so the vector must hold that many.
    glTextureSubImage2D(texture, 0, 0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, texels.data());
    glTextureParameteri(texture, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTextureParameteri(texture, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    m_textures.push_back(texture);
    return texture;
}

}  // namespace wjbench
