// Drawing: vertex input, program choice, uniforms and the GL state that
// mirrors the Direct3D render and sampler states.
#include "platform/d3d9/D3d9Impl.h"
#include "platform/d3d9/GlContext.h"
#include "platform/d3d9/GlslProgram.h"

#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

namespace d3d9impl {
namespace {

// Many Direct3D render states carry a float in a DWORD. The bits are copied as they are, not
// converted: 0x3F800000 gives 1.0f, where a cast would give 1065353216.0f.
float AsFloat(DWORD bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void CopyColour(const D3DCOLORVALUE& c, float out[4]) {
    out[0] = c.r;
    out[1] = c.g;
    out[2] = c.b;
    out[3] = c.a;
}

// Number of vertices (or indices) a draw consumes: 5 triangles take 15 as a list and 7 as a strip
// or fan. An unknown type gives 0, and the draw entry points rely on that: they call this with one
// primitive, for which each known type gives a non-zero count, to reject bad types before anything
// else happens.
UINT VertexCount(D3DPRIMITIVETYPE type, UINT primitives) {
    switch (type) {
        case D3DPT_POINTLIST: return primitives;
        case D3DPT_LINELIST: return primitives * 2;
        case D3DPT_LINESTRIP: return primitives + 1;
        case D3DPT_TRIANGLELIST: return primitives * 3;
        case D3DPT_TRIANGLESTRIP:
        case D3DPT_TRIANGLEFAN: return primitives + 2;
        default: return 0;
    }
}

// Unlike VertexCount, this has no answer for an unknown type: whatever is not listed becomes a
// fan. The entry points must have rejected bad types through VertexCount first.
GLenum Mode(D3DPRIMITIVETYPE type) {
    switch (type) {
        case D3DPT_POINTLIST: return GL_POINTS;
        case D3DPT_LINELIST: return GL_LINES;
        case D3DPT_LINESTRIP: return GL_LINE_STRIP;
        case D3DPT_TRIANGLELIST: return GL_TRIANGLES;
        case D3DPT_TRIANGLESTRIP: return GL_TRIANGLE_STRIP;
        default: return GL_TRIANGLE_FAN;
    }
}

// D3DCMP_ALWAYS and values outside the enumeration both take the default, so an unset function
// lets all fragments through. Used for depth as well as stencil comparisons.
GLenum CompareFunc(DWORD func) {
    switch (func) {
        case D3DCMP_NEVER: return GL_NEVER;
        case D3DCMP_LESS: return GL_LESS;
        case D3DCMP_EQUAL: return GL_EQUAL;
        case D3DCMP_LESSEQUAL: return GL_LEQUAL;
        case D3DCMP_GREATER: return GL_GREATER;
        case D3DCMP_NOTEQUAL: return GL_NOTEQUAL;
        case D3DCMP_GREATEREQUAL: return GL_GEQUAL;
        default: return GL_ALWAYS;
    }
}

// The two "both" modes are not handled here and would fall to GL_ONE; BlendPair must see the
// source factor first.
GLenum BlendFactor(DWORD blend) {
    switch (blend) {
        case D3DBLEND_ZERO: return GL_ZERO;
        case D3DBLEND_ONE: return GL_ONE;
        case D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
        case D3DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
        case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
        case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
        case D3DBLEND_DESTALPHA: return GL_DST_ALPHA;
        case D3DBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
        case D3DBLEND_DESTCOLOR: return GL_DST_COLOR;
        case D3DBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
        case D3DBLEND_SRCALPHASAT: return GL_SRC_ALPHA_SATURATE;
        case D3DBLEND_BLENDFACTOR: return GL_CONSTANT_COLOR;
        case D3DBLEND_INVBLENDFACTOR: return GL_ONE_MINUS_CONSTANT_COLOR;
        default: return GL_ONE;
    }
}

// Source and destination factors, with the two "both" modes that set both.
void BlendPair(DWORD source, DWORD destination, GLenum* glSource, GLenum* glDestination) {
    // The "both" modes are recognised in the source factor alone, and the destination state is
    // then ignored: BOTHSRCALPHA with a destination of ZERO still blends with one minus source
    // alpha.
    if (source == D3DBLEND_BOTHSRCALPHA) {
        *glSource = GL_SRC_ALPHA;
        *glDestination = GL_ONE_MINUS_SRC_ALPHA;
    } else if (source == D3DBLEND_BOTHINVSRCALPHA) {
        *glSource = GL_ONE_MINUS_SRC_ALPHA;
        *glDestination = GL_SRC_ALPHA;
    } else {
        *glSource = BlendFactor(source);
        *glDestination = BlendFactor(destination);
    }
}

GLenum BlendOp(DWORD op) {
    switch (op) {
        case D3DBLENDOP_SUBTRACT: return GL_FUNC_SUBTRACT;
        case D3DBLENDOP_REVSUBTRACT: return GL_FUNC_REVERSE_SUBTRACT;
        case D3DBLENDOP_MIN: return GL_MIN;
        case D3DBLENDOP_MAX: return GL_MAX;
        default: return GL_FUNC_ADD;
    }
}

// Direct3D's INCR and DECR wrap around while GL's plain GL_INCR and GL_DECR saturate, so the names
// cross over: INCRSAT maps to GL_INCR, and INCR to GL_INCR_WRAP. KEEP and unknown values take the
// default.
GLenum StencilOp(DWORD op) {
    switch (op) {
        case D3DSTENCILOP_ZERO: return GL_ZERO;
        case D3DSTENCILOP_REPLACE: return GL_REPLACE;
        case D3DSTENCILOP_INCRSAT: return GL_INCR;
        case D3DSTENCILOP_DECRSAT: return GL_DECR;
        case D3DSTENCILOP_INVERT: return GL_INVERT;
        case D3DSTENCILOP_INCR: return GL_INCR_WRAP;
        case D3DSTENCILOP_DECR: return GL_DECR_WRAP;
        default: return GL_KEEP;
    }
}

// D3DTADDRESS_WRAP and unknown values take the default, GL_REPEAT.
GLint AddressMode(DWORD mode) {
    switch (mode) {
        case D3DTADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
        case D3DTADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
        case D3DTADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
        case D3DTADDRESS_MIRRORONCE: return GL_MIRROR_CLAMP_TO_EDGE;
        default: return GL_REPEAT;
    }
}

// What glVertexArrayAttribFormat needs for one element type, plus the real component count. The
// two counts differ for D3DCOLOR, whose GL size is the token GL_BGRA, so code that wants a number
// must read components, not size.
struct AttributeFormat {
    GLint size;
    GLenum type;
    GLboolean normalised;
    std::uint8_t components;
};

// An unsupported type returns size 0, on which PrepareVertexInput skips the element. The types
// ending in N are normalised, so a UBYTE4N value of 255 reaches the vertex stage as 1.0, while
// UBYTE4 gives 255.0.
AttributeFormat FormatOf(BYTE type) {
    switch (type) {
        case D3DDECLTYPE_FLOAT1: return {1, GL_FLOAT, GL_FALSE, 1};
        case D3DDECLTYPE_FLOAT2: return {2, GL_FLOAT, GL_FALSE, 2};
        case D3DDECLTYPE_FLOAT3: return {3, GL_FLOAT, GL_FALSE, 3};
        case D3DDECLTYPE_FLOAT4: return {4, GL_FLOAT, GL_FALSE, 4};
        // A D3DCOLOR is stored in memory as blue, green, red, alpha; GL_BGRA makes GL swap red and
        // blue while fetching. GL accepts that size only with normalised data.
        case D3DDECLTYPE_D3DCOLOR: return {GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, 4};
        case D3DDECLTYPE_UBYTE4: return {4, GL_UNSIGNED_BYTE, GL_FALSE, 4};
        case D3DDECLTYPE_SHORT2: return {2, GL_SHORT, GL_FALSE, 2};
        case D3DDECLTYPE_SHORT4: return {4, GL_SHORT, GL_FALSE, 4};
        case D3DDECLTYPE_UBYTE4N: return {4, GL_UNSIGNED_BYTE, GL_TRUE, 4};
        case D3DDECLTYPE_SHORT2N: return {2, GL_SHORT, GL_TRUE, 2};
        case D3DDECLTYPE_SHORT4N: return {4, GL_SHORT, GL_TRUE, 4};
        case D3DDECLTYPE_USHORT2N: return {2, GL_UNSIGNED_SHORT, GL_TRUE, 2};
        case D3DDECLTYPE_USHORT4N: return {4, GL_UNSIGNED_SHORT, GL_TRUE, 4};
        case D3DDECLTYPE_FLOAT16_2: return {2, GL_HALF_FLOAT, GL_FALSE, 2};
        case D3DDECLTYPE_FLOAT16_4: return {4, GL_HALF_FLOAT, GL_FALSE, 4};
        default: return {0, 0, GL_FALSE, 0};
    }
}

// Builds the element list of an FVF code once and keeps it for the life of the process.
// PrepareVertexInput stores a pointer to the result, which stays good because a std::map does not
// move its entries when others are added; another container might break that.
const std::vector<D3DVERTEXELEMENT9>& FvfElements(DWORD fvf) {
    static std::map<DWORD, std::vector<D3DVERTEXELEMENT9>> cache;
    auto found = cache.find(fvf);
    if (found == cache.end()) found = cache.emplace(fvf, ElementsOfFvf(fvf)).first;
    return found->second;
}

// The enabled lights in index order, at most 8: the slots of the generated
// vertex stage.
std::vector<const D3DLIGHT9*> ActiveLights(const DeviceState& state) {
    // The pointers lead into state.lights, so the result must be used before the lights are
    // changed. ChooseProgram and UploadUniforms both number their light slots by this list: if one
    // of them filtered or ordered lights differently, a light's type in the program would no
    // longer match its values in the uniform block.
    std::vector<const D3DLIGHT9*> lights;
    for (const auto& entry : state.lights) {
        if (entry.second.enabled && lights.size() < 8) lights.push_back(&entry.second.light);
    }
    return lights;
}

// Inverts by cofactors divided by the determinant. When the determinant is exactly 0 it returns
// false and leaves out unwritten, so the caller has to supply a value of its own.
bool Invert3(const float m[3][3], float out[3][3]) {
    const float det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                      m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                      m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    if (det == 0.0f) return false;
    const float inv = 1.0f / det;
    out[0][0] = (m[1][1] * m[2][2] - m[1][2] * m[2][1]) * inv;
    out[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) * inv;
    out[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) * inv;
    out[1][0] = (m[1][2] * m[2][0] - m[1][0] * m[2][2]) * inv;
    out[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) * inv;
    out[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) * inv;
    out[2][0] = (m[1][0] * m[2][1] - m[1][1] * m[2][0]) * inv;
    out[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) * inv;
    out[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) * inv;
    return true;
}

// A zero vector is left as it is instead of being divided by its zero length, which would fill it
// with NaN.
void Normalise3(float v[3]) {
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (length > 0.0f) {
        v[0] /= length;
        v[1] /= length;
        v[2] /= length;
    }
}

}  // namespace

// --------------------------------------------------------------------------
// Draw entry points
// --------------------------------------------------------------------------
HRESULT Device::DrawPrimitive(D3DPRIMITIVETYPE primitiveType, UINT startVertex, UINT primitiveCount) {
    // The type is checked before the count, so a bad type fails even for zero primitives, while a
    // good type with zero primitives succeeds and draws nothing.
    if (VertexCount(primitiveType, 1) == 0) return D3DERR_INVALIDCALL;
    if (primitiveCount == 0) return D3D_OK;
    DrawCall call{primitiveType, primitiveCount, startVertex, false, 0, 0, 0, 0, 0, 0};
    // Triangles that go on with the triangles kept join them (see KeepTriangles).
    if (ContinuesKeptTriangles(call)) {
        // This path makes no GL set-up and skips Draw altogether: the vertices are copied to the
        // end of the waiting ones, and GL still holds the state of the first draw of the group.
        KeepTriangles(call);
        return D3D_OK;
    }
    return Draw(call);
}

HRESULT Device::DrawIndexedPrimitive(D3DPRIMITIVETYPE primitiveType, INT baseVertexIndex, UINT, UINT,
                                     UINT startIndex, UINT primitiveCount) {
    // The two unnamed parameters, the range of vertices used, are not needed: GL reads from the
    // bound buffers whatever the indices ask for.
    if (VertexCount(primitiveType, 1) == 0 || !m_state.indices) return D3DERR_INVALIDCALL;
    if (primitiveCount == 0) return D3D_OK;
    const bool wide = m_state.indices->IndexFormat() == D3DFMT_INDEX32;
    // GL takes the start of the indices as a byte offset, so startIndex is scaled by the index
    // size: index 6 begins at byte 12 with 16-bit indices and at byte 24 with 32-bit ones. The
    // zeros at the end say that the buffers come from the device state and not from user pointers.
    DrawCall call{primitiveType,
                  primitiveCount,
                  0,
                  true,
                  static_cast<GLenum>(wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT),
                  static_cast<std::uintptr_t>(startIndex) * (wide ? 4u : 2u),
                  baseVertexIndex,
                  0,
                  0,
                  0};
    return Draw(call);
}

HRESULT Device::DrawPrimitiveUP(D3DPRIMITIVETYPE primitiveType, UINT primitiveCount, const void* vertexStreamZeroData,
                                UINT vertexStreamZeroStride) {
    // A zero stride is refused along with a null pointer, since the size of the upload below is
    // the vertex count times the stride.
    if (VertexCount(primitiveType, 1) == 0 || vertexStreamZeroData == nullptr || vertexStreamZeroStride == 0)
        return D3DERR_INVALIDCALL;
    // Direct3D forgets the stream 0 source after a user-pointer draw.
    m_state.streams[0].buffer.Set(nullptr);
    // This happens even for zero primitives, but not for a call that was refused above.
    m_state.streams[0].offset = m_state.streams[0].stride = 0;
    if (primitiveCount == 0) return D3D_OK;
    glcontext::MakeCurrent();
    // The call carries both the GL buffer to draw from and the caller's own pointer. The pointer
    // is what lets the draw wait: the tests and KeepLines read the vertices from it, and it holds
    // only for the duration of this call, so waiting vertices have to be copied.
    DrawCall call{primitiveType, primitiveCount, 0, false, 0, 0, 0, 0, m_upBuffer, vertexStreamZeroStride,
                  static_cast<const std::uint8_t*>(vertexStreamZeroData)};
    // Lines that go on with the lines kept join them (see DeferLastPixels).
    if (ContinuesLastPixels(call)) {
        // Joining skips the upload to m_upBuffer as well as Draw. The vertices go to m_keptLines
        // instead.
        KeepLines(call);
        return D3D_OK;
    }
    // A list of 10 triangles with a stride of 20 uploads 30 * 20 = 600 bytes. The waiting draws
    // have their own buffer, so overwriting m_upBuffer before Draw has drawn them does them no
    // harm.
    const size_t bytes = static_cast<size_t>(VertexCount(primitiveType, primitiveCount)) * vertexStreamZeroStride;
    glNamedBufferData(m_upBuffer, static_cast<GLsizeiptr>(bytes), vertexStreamZeroData, GL_STREAM_DRAW);
    return Draw(call);
}

HRESULT Device::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE primitiveType, UINT minVertexIndex, UINT numVertices,
                                       UINT primitiveCount, const void* indexData, D3DFORMAT indexDataFormat,
                                       const void* vertexStreamZeroData, UINT vertexStreamZeroStride) {
    if (VertexCount(primitiveType, 1) == 0 || indexData == nullptr || vertexStreamZeroData == nullptr ||
        vertexStreamZeroStride == 0 || (indexDataFormat != D3DFMT_INDEX16 && indexDataFormat != D3DFMT_INDEX32))
        return D3DERR_INVALIDCALL;
    // An indexed user-pointer draw makes Direct3D forget the index buffer as well as stream 0.
    m_state.streams[0].buffer.Set(nullptr);
    m_state.streams[0].offset = m_state.streams[0].stride = 0;
    m_state.indices.Set(nullptr);
    if (primitiveCount == 0) return D3D_OK;
    glcontext::MakeCurrent();
    const bool wide = indexDataFormat == D3DFMT_INDEX32;
    const size_t indexBytes = static_cast<size_t>(VertexCount(primitiveType, primitiveCount)) * (wide ? 4 : 2);
    // Indices count from the start of the vertex data, not from minVertexIndex, so the unused
    // vertices in front are uploaded too: a minimum of 4 with 8 vertices of stride 16 gives 12 *
    // 16 = 192 bytes.
    const size_t vertexBytes = static_cast<size_t>(minVertexIndex + numVertices) * vertexStreamZeroStride;
    glNamedBufferData(m_upBuffer, static_cast<GLsizeiptr>(vertexBytes), vertexStreamZeroData, GL_STREAM_DRAW);
    glNamedBufferData(m_upIndexBuffer, static_cast<GLsizeiptr>(indexBytes), indexData, GL_STREAM_DRAW);
    // The caller's vertex pointer is left out of the call, and call.indexed is set; either is
    // enough to keep this draw from waiting with others.
    DrawCall call{primitiveType,
                  primitiveCount,
                  0,
                  true,
                  static_cast<GLenum>(wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT),
                  0,
                  0,
                  m_upIndexBuffer,
                  m_upBuffer,
                  vertexStreamZeroStride};
    return Draw(call);
}

// --------------------------------------------------------------------------
// The draw
// --------------------------------------------------------------------------
HRESULT Device::Draw(const DrawCall& call) {
    // Common path of the draws that are not simply added to waiting ones. The order matters:
    // waiting work is drawn first, then targets, vertex input and textures are bound, since the
    // program is chosen from what they report, and then uniforms and fixed state follow. Only with
    // GL fully set up may the draw itself be put off.
    glcontext::MakeCurrent();
    // Waiting lines, points or triangles are drawn with the GL state of their first draw. They
    // must go out before the steps below change that state, which also keeps the drawing in the
    // order it was asked for.
    DrawWaitingWork();
    if (!m_renderTarget) return D3DERR_INVALIDCALL;
    BindTargets(DrawUsesDepth());
    bool pretransformed = false;
    std::uint32_t inputMask = 0;
    std::uint8_t texSizes[8] = {};
    std::uint8_t positionSize = 0;
    // Fails when an indexed draw has no index buffer or when no usable position element was found.
    // The outputs are written only on success.
    if (!PrepareVertexInput(call, &pretransformed, &inputMask, texSizes, &positionSize)) return D3DERR_INVALIDCALL;
    DWORD cubeMask = 0;
    BindTexturesAndSamplers(&cubeMask);
    // Point fill mode turns lines and triangles into points too, so they need the vertex stage
    // with a point size and the viewport offset for points.
    const bool points = call.type == D3DPT_POINTLIST || m_state.renderStates[D3DRS_FILLMODE] == D3DFILL_POINT;
    const GLuint program = ChooseProgram(pretransformed, points, inputMask, texSizes, positionSize, cubeMask);
    // Without a linked program the draw is dropped, but the caller is still told that it
    // succeeded.
    if (program == 0) {
        CheckGl();
        return D3D_OK;
    }
    // BindingsHeld has to be asked first: when it finds the bindings lost it clears m_bound, and
    // the program comparison then works on the cleared record.
    if (!BindingsHeld() || m_bound.program != program) {
        glUseProgram(program);
        m_bound.program = program;
    }
    UploadUniforms(pretransformed, points);
    ApplyFixedGlState(pretransformed, points);
    // GL set up for the lines: they may wait for those that follow them.
    if (DeferLastPixels(call)) {
        CheckGl();
        return D3D_OK;
    }
    const GLsizei count = static_cast<GLsizei>(VertexCount(call.type, call.primitiveCount));
    // Counts the calls that reach GL. Draws that join waiting ones add nothing here, so the count
    // can be lower than the number of Direct3D draws.
    ++g_glDrawCalls;
    if (call.indexed) {
        // With an element buffer bound, GL reads the pointer argument as a byte offset into it.
        // The base vertex is added to each index after it is fetched, which lets it be negative.
        glDrawElementsBaseVertex(Mode(call.type), count, call.indexType,
                                 reinterpret_cast<const void*>(call.indexOffset), call.baseVertex);
    } else {
        glDrawArrays(Mode(call.type), static_cast<GLint>(call.startVertex), count);
    }
    if ((call.type == D3DPT_LINELIST || call.type == D3DPT_LINESTRIP) && m_state.renderStates[D3DRS_LASTPIXEL] != FALSE)
        DrawLastPixels(call);
    CheckGl();
    // A target that has memory gets its new contents back after each draw. This is why the tests
    // for waiting refuse such a target: a waiting draw would leave the memory out of date.
    if (m_renderTarget->HasMemory()) m_renderTarget->Download();
    return D3D_OK;
}

bool Device::PrepareVertexInput(const DrawCall& call, bool* pretransformed, std::uint32_t* inputMask,
                                std::uint8_t texCoordSizes[8], std::uint8_t* positionSize) {
    // The element list of an FVF is looked up again only when the code changes. With a declaration
    // set the FVF is not consulted, but the remembered pointer stays for later.
    if (!m_state.declaration && (m_fvfElements == nullptr || m_fvfElementsOf != m_state.fvf)) {
        m_fvfElements = &FvfElements(m_state.fvf);
        m_fvfElementsOf = m_state.fvf;
    }
    const std::vector<D3DVERTEXELEMENT9>& elements =
        m_state.declaration ? m_state.declaration->Elements() : *m_fvfElements;
    // Where an element's stream comes from: buffer, offset, stride.
    auto streamOf = [&](const D3DVERTEXELEMENT9& element, GLuint out[3]) {
        // Stream 0 of a user-pointer draw comes from the uploaded buffer. Elements on other
        // streams still read what the device state has set, and a stream with no buffer yields the
        // name 0.
        if (call.upBuffer != 0 && element.Stream == 0) {
            out[0] = call.upBuffer;
            out[1] = 0;
            out[2] = call.upStride;
        } else {
            const StreamSource& stream = m_state.streams[element.Stream];
            out[0] = stream.buffer ? stream.buffer->GlBuffer() : 0u;
            out[1] = stream.offset;
            out[2] = stream.stride;
        }
    };
    GLuint indexBuffer = 0;
    if (call.indexed) {
        // A user-pointer draw brings its own index buffer; otherwise the one set on the device is
        // used, and an indexed draw with neither fails.
        if (call.indexBuffer != 0)
            indexBuffer = call.indexBuffer;
        else if (m_state.indices)
            indexBuffer = m_state.indices->GlBuffer();
        else
            return false;
    }
    VertexInput& in = m_vertexInput;
    // The vertex array is left alone when the elements, each element's stream and the index buffer
    // all match the last set-up. The count of deleted buffers is part of the test because GL may
    // give a deleted buffer's name to a new one: the names would then compare equal while the
    // vertex array still refers to the old buffer.
    bool same = in.valid && in.buffersDeleted == g_buffersDeleted && in.indexBuffer == indexBuffer &&
                in.elements.size() == elements.size() &&
                std::memcmp(in.elements.data(), elements.data(), elements.size() * sizeof elements[0]) == 0;
    for (size_t e = 0; same && e < elements.size(); ++e) {
        GLuint stream[3];
        streamOf(elements[e], stream);
        same = std::memcmp(stream, &in.streams[e * 3], sizeof stream) == 0;
    }
    if (!same) {
        // Three numbers are kept for each element, not for each stream, so element e has its
        // buffer, offset and stride at e * 3, e * 3 + 1 and e * 3 + 2. Elements that share a
        // stream repeat its values.
        std::vector<GLuint> streams(elements.size() * 3);
        for (size_t e = 0; e < elements.size(); ++e) streamOf(elements[e], &streams[e * 3]);
        std::uint32_t mask = 0;
        bool pre = false;
        std::uint8_t sizes[8] = {};
        std::uint8_t position = 0;
        for (size_t e = 0; e < elements.size(); ++e) {
            const D3DVERTEXELEMENT9& element = elements[e];
            // Noted before the element can be skipped below, so a transformed position counts even
            // when its stream has no buffer.
            if (element.Usage == D3DDECLUSAGE_POSITIONT) pre = true;
            const int location = wjd3d::AttributeLocation(element.Usage, element.UsageIndex);
            // Elements without a location are ignored, and of two elements with the same location
            // the first one used wins. The bit is set only at the end of the loop body, so an
            // element skipped for its type or missing buffer leaves the location open for a later
            // one.
            if (location < 0 || (mask & (1u << location)) != 0) continue;
            const AttributeFormat format = FormatOf(element.Type);
            if (format.size == 0) continue;
            const GLuint buffer = streams[e * 3];
            // With no buffer behind it the attribute stays out of the mask and is disabled below,
            // so the fixed vertex stage is built as if the element were absent.
            if (buffer == 0) continue;
            const GLuint loc = static_cast<GLuint>(location);
            // The stream number serves as GL's binding index, and the element's offset is relative
            // to it. DrawKeptLastPixels depends on this: it replaces the buffer of binding 0 and
            // keeps the formats set here.
            glVertexArrayVertexBuffer(m_vertexArray, element.Stream, buffer, streams[e * 3 + 1],
                                      static_cast<GLsizei>(streams[e * 3 + 2]));
            glVertexArrayAttribFormat(m_vertexArray, loc, format.size, format.type, format.normalised, element.Offset);
            glVertexArrayAttribBinding(m_vertexArray, loc, element.Stream);
            glEnableVertexArrayAttrib(m_vertexArray, loc);
            mask |= 1u << location;
            if (element.Usage == D3DDECLUSAGE_TEXCOORD && element.UsageIndex < 8) sizes[element.UsageIndex] = format.components;
            // Location 0 is the position. Its component count tells ChooseProgram whether a w was
            // supplied by the vertices.
            if (location == 0) position = format.components;
        }
        // Switches off the attributes that the last layout used and this one does not. If the last
        // set-up is not valid, its mask cannot be relied on and all 16 locations outside the new
        // mask are disabled. For example, going from mask 0b1101 to 0b0101 disables location 3
        // alone.
        for (GLuint loc = 0; loc < 16; ++loc) {
            if ((mask & (1u << loc)) == 0 && (!in.valid || (in.mask & (1u << loc)) != 0))
                glDisableVertexArrayAttrib(m_vertexArray, loc);
        }
        glVertexArrayElementBuffer(m_vertexArray, indexBuffer);
        // The whole set-up is recorded even if the position turns out to be missing, since the
        // vertex array has been changed either way and the record must describe it.
        in.elements = elements;
        in.streams = std::move(streams);
        in.indexBuffer = indexBuffer;
        in.buffersDeleted = g_buffersDeleted;
        in.pretransformed = pre;
        in.mask = mask;
        std::memcpy(in.texCoordSizes, sizes, sizeof sizes);
        in.positionSize = position;
        in.valid = true;
    }
    if (!BindingsHeld() || !m_bound.vertexArray) {
        glBindVertexArray(m_vertexArray);
        m_bound.vertexArray = true;
    }
    // Bit 0 is the position; without it nothing can be drawn. The test stands after the comparison
    // with the last set-up, so a repeated draw with the same bad layout fails as well.
    if ((in.mask & 1u) == 0) return false;
    *pretransformed = in.pretransformed;
    *inputMask = in.mask;
    std::memcpy(texCoordSizes, in.texCoordSizes, sizeof in.texCoordSizes);
    *positionSize = in.positionSize;
    return true;
}

// Binds each stage's texture and brings its sampler object up to date, skipping what GL already
// has. Bits are only added to cubeMask, so the caller must pass it as 0; the mask then selects the
// variant of a pixel shader.
void Device::BindTexturesAndSamplers(DWORD* cubeMask) {
    const bool held = BindingsHeld();
    for (int unit = 0; unit < kStages; ++unit) {
        TextureCommon* texture = m_state.textures[unit].Get();
        const GLuint name = texture != nullptr ? texture->GlTexture() : 0u;
        if (!held || !m_bound.texturesBound || m_bound.textures[unit] != name) {
            // The name 0 unbinds the unit, so a texture from an earlier draw cannot show through
            // on a stage that has none now.
            glBindTextureUnit(static_cast<GLuint>(unit), name);
            m_bound.textures[unit] = name;
        }
        if (name != 0 && texture->IsCube()) *cubeMask |= 1u << unit;
        const DWORD* s = m_state.samplerStates[unit];
        const DWORD lod = name != 0 ? texture->m_lod : 0;
        // A sampler is rewritten when it was never set, when the texture's level limit changed, or
        // when its states were written and really differ. A state that was changed and then put
        // back sets the bit in m_samplersChanged but fails the comparison, so nothing goes to GL.
        if (!m_samplerApplied[unit] || m_appliedLod[unit] != lod ||
            (((m_samplersChanged >> unit) & 1u) != 0 &&
             std::memcmp(s, m_appliedSampler[unit], sizeof m_appliedSampler[unit]) != 0)) {
            const GLuint sampler = m_samplers[unit];
            glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, AddressMode(s[D3DSAMP_ADDRESSU]));
            glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, AddressMode(s[D3DSAMP_ADDRESSV]));
            glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, AddressMode(s[D3DSAMP_ADDRESSW]));
            float border[4];
            ColourFloats(s[D3DSAMP_BORDERCOLOR], border);
            glSamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, border);
            // Filters above linear, such as anisotropic, count as linear here. Point and none both
            // give nearest.
            const bool magLinear = s[D3DSAMP_MAGFILTER] >= D3DTEXF_LINEAR;
            const bool minLinear = s[D3DSAMP_MINFILTER] >= D3DTEXF_LINEAR;
            glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, magLinear ? GL_LINEAR : GL_NEAREST);
            GLint minFilter;
            // GL joins the minification and mipmap filters in one value. With D3DTEXF_NONE the
            // filter has no mipmap part, so the base level alone is sampled.
            switch (s[D3DSAMP_MIPFILTER]) {
                case D3DTEXF_NONE: minFilter = minLinear ? GL_LINEAR : GL_NEAREST; break;
                case D3DTEXF_POINT: minFilter = minLinear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST; break;
                default: minFilter = minLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR; break;
            }
            glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, minFilter);
            glSamplerParameterf(sampler, GL_TEXTURE_LOD_BIAS, AsFloat(s[D3DSAMP_MIPMAPLODBIAS]));
            // The most detailed level is the larger of D3DSAMP_MAXMIPLEVEL and
            // the texture's SetLOD; GL counts the sampler's limit from the
            // texture's base level, which is the SetLOD level.
            const DWORD maxMip = s[D3DSAMP_MAXMIPLEVEL];
            // With a D3DSAMP_MAXMIPLEVEL of 3 and a SetLOD of 1, GL's limit is 2 levels above the
            // base level. When SetLOD is the larger the limit is 0; the test comes before the
            // subtraction because DWORDs would wrap.
            glSamplerParameterf(sampler, GL_TEXTURE_MIN_LOD, static_cast<float>(maxMip > lod ? maxMip - lod : 0));
            std::memcpy(m_appliedSampler[unit], s, sizeof m_appliedSampler[unit]);
            m_appliedLod[unit] = lod;
            m_samplerApplied[unit] = true;
        }
        // The sampler object stays bound to its unit while its parameters change, so it is bound
        // again only after the bindings were lost.
        if (!held || !m_bound.samplers) glBindSampler(static_cast<GLuint>(unit), m_samplers[unit]);
    }
    m_bound.texturesBound = true;
    m_bound.samplers = true;
    // Clears just the bits of the stages handled above; bits of higher samplers stay set.
    m_samplersChanged &= ~((1u << kStages) - 1u);
}

// Tells whether GL still has what m_bound records: this device was the last to use GL, and the
// counters of deleted objects, forgotten shaders and outside state changes have not moved. If not,
// it clears the record and takes the current counters, so a second call straight after returns
// true. Callers must therefore also test their own field of m_bound, which the clearing has reset.
bool Device::BindingsHeld() {
    if (g_lastGlDevice == this && m_bound.deleted == g_glObjectsDeleted &&
        m_bound.shadersForgotten == glsl::g_shadersForgotten && m_bound.stateChanges == g_glStateChanges)
        return true;
    m_bound = GlBindings();
    m_bound.deleted = g_glObjectsDeleted;
    m_bound.shadersForgotten = glsl::g_shadersForgotten;
    m_bound.stateChanges = g_glStateChanges;
    // The fixed state was applied under the bindings now lost, so ApplyFixedGlState has to send it
    // in full again.
    m_appliedFixedValid = false;
    g_lastGlDevice = this;
    return false;
}

// Finds the linked program for the current state. Each stage comes from the application's shader
// or is generated from a key that holds just the state that alters its code; values such as
// colours and matrices travel as uniforms. The last keys, stages and program are remembered so
// that repeated draws skip the lookup. Returns 0 if no program could be made.
GLuint Device::ChooseProgram(bool pretransformed, bool points, std::uint32_t inputMask, const std::uint8_t texCoordSizes[8],
                             std::uint8_t positionSize, DWORD cubeMask) {
    const DWORD* rs = m_state.renderStates;
    // Once the shader cache has been forgotten, the stage and program names remembered here no
    // longer stand for anything and must not match a new key.
    if (m_programChoice.shadersForgotten != glsl::g_shadersForgotten) {
        m_programChoice = ProgramChoice();
        m_programChoice.shadersForgotten = glsl::g_shadersForgotten;
    }
    GLuint vertexStage = 0;
    bool blackSpecular = false;  // the fixed vertex stage lights with a black specular material
    // Pretransformed vertices bypass the vertex shader even when one is set, and take the fixed
    // vertex stage. A shader has two variants, the second used when any of the six clip planes is
    // enabled.
    if (!pretransformed && m_state.vertexShader) {
        vertexStage = m_state.vertexShader->GlShader((rs[D3DRS_CLIPPLANEENABLE] & 0x3F) != 0 ? 1 : 0);
        m_programChoice.vertexFixed = false;
    } else {
        glsl::VertexKey key;
        // Keys are compared with memcmp, so each byte has to be defined, padding included. Zero
        // also serves as the value of the features not set below, which keeps equal states from
        // producing different keys.
        std::memset(&key, 0, sizeof key);
        key.pretransformed = pretransformed ? 1 : 0;
        key.points = points ? 1 : 0;
        // The bit numbers are the attribute locations PrepareVertexInput recorded: 2 for the
        // normal, 3 and 4 for the two colours, 5 for the point size.
        key.hasNormal = (inputMask >> 2) & 1;
        key.hasColor0 = (inputMask >> 3) & 1;
        key.hasColor1 = (inputMask >> 4) & 1;
        key.hasPointSize = (inputMask >> 5) & 1;
        for (int i = 0; i < 8; ++i) key.texSize[i] = texCoordSizes[i];
        // For pretransformed vertices clip planes, lighting and vertex fog stay 0 in the key
        // whatever the render states say, so changes to those states do not lead to another
        // program.
        if (!pretransformed) {
            key.clipPlanes = static_cast<std::uint8_t>(rs[D3DRS_CLIPPLANEENABLE] & 0x3F);
            key.depthBias = AsFloat(rs[D3DRS_DEPTHBIAS]) != 0.0f ? 1 : 0;
            key.lighting = rs[D3DRS_LIGHTING] != FALSE ? 1 : 0;
            if (key.lighting) {
                const std::vector<const D3DLIGHT9*> lights = ActiveLights(m_state);
                bool positional = false;
                for (size_t i = 0; i < lights.size(); ++i) {
                    const D3DLIGHT9& light = *lights[i];
                    key.lightType[i] = static_cast<std::uint8_t>(light.Type);
                    if (light.Type == D3DLIGHT_DIRECTIONAL) continue;
                    positional = true;
                    // A light's attenuation has three grades: 0 uses all three factors, 1 only the
                    // constant one, 2 none at all because the constant is 1 and the others are 0.
                    // Factors of 1, 0, 0 give 2; 0.5, 0, 0 give 1; 1, 0.1, 0 leave 0. Directional
                    // lights do not get this far.
                    if (light.Attenuation1 == 0.0f && light.Attenuation2 == 0.0f)
                        key.lightAttenuation[i] = light.Attenuation0 == 1.0f ? 2 : 1;
                }
                // A position without w (GL gives 1) through a world-view
                // whose last column is exactly 0, 0, 0, 1 has a view-space w
                // of exactly 1: the lights' division by it is left out.
                if (positional && positionSize < 4) {
                    // The world matrix comes first in the product because Direct3D multiplies row
                    // vectors from the left. The last column is therefore what yields w.
                    const D3DMATRIX worldView = Multiply(m_state.transforms[0], m_state.transforms[1]);
                    key.unitViewW = worldView._14 == 0.0f && worldView._24 == 0.0f && worldView._34 == 0.0f &&
                                    worldView._44 == 1.0f;
                }
                key.specular = rs[D3DRS_SPECULARENABLE] != FALSE ? 1 : 0;
                key.localViewer = rs[D3DRS_LOCALVIEWER] != FALSE ? 1 : 0;
                key.normalize = rs[D3DRS_NORMALIZENORMALS] != FALSE ? 1 : 0;
                if (rs[D3DRS_COLORVERTEX] != FALSE) {
                    // Chooses where a material colour comes from: 1 and 2 are the vertex colours,
                    // 0 the material. A vertex colour the layout lacks falls back to the material,
                    // so D3DMCS_COLOR2 without a second colour gives 0. With D3DRS_COLORVERTEX off
                    // the sources all stay 0.
                    auto source = [&](DWORD value) -> std::uint8_t {
                        if (value == D3DMCS_COLOR1 && key.hasColor0) return 1;
                        if (value == D3DMCS_COLOR2 && key.hasColor1) return 2;
                        return 0;
                    };
                    key.diffuseSource = source(rs[D3DRS_DIFFUSEMATERIALSOURCE]);
                    key.ambientSource = source(rs[D3DRS_AMBIENTMATERIALSOURCE]);
                    key.specularSource = source(rs[D3DRS_SPECULARMATERIALSOURCE]);
                    key.emissiveSource = source(rs[D3DRS_EMISSIVEMATERIALSOURCE]);
                }
                // A black specular material makes the specular colour black
                // whatever the lights give: the per-vertex highlight (two
                // normalisations and a power) is left out.
                const D3DCOLORVALUE& ms = m_state.material.Specular;
                // Only valid when the specular colour comes from the material; with a vertex
                // colour as source its value is not known here. The flag is passed on to the pixel
                // key below so that both stages agree.
                if (key.specularSource == 0 && ms.r == 0.0f && ms.g == 0.0f && ms.b == 0.0f) {
                    key.specular = 0;
                    blackSpecular = true;
                }
                // Black emissive and global ambient colours add nothing; each
                // costs the vertex stage three uniform reads and additions.
                const D3DCOLORVALUE& me = m_state.material.Emissive;
                key.blackEmissive = key.emissiveSource == 0 && me.r == 0.0f && me.g == 0.0f && me.b == 0.0f ? 1 : 0;
                // The alpha byte of the ambient colour is masked out, so 0xFF000000 counts as
                // black.
                key.blackAmbient = (rs[D3DRS_AMBIENT] & 0x00FFFFFFu) == 0 ? 1 : 0;
            }
            // Table fog takes precedence: the vertex stage computes fog only when the table mode
            // is none. Range fog is then a refinement of vertex fog and stays 0 without a vertex
            // mode.
            if (rs[D3DRS_FOGENABLE] != FALSE && rs[D3DRS_FOGTABLEMODE] == D3DFOG_NONE) {
                key.fogVertexMode = static_cast<std::uint8_t>(rs[D3DRS_FOGVERTEXMODE] & 3);
                key.rangeFog = key.fogVertexMode != 0 && rs[D3DRS_RANGEFOGENABLE] != FALSE ? 1 : 0;
            }
        }
        ProgramChoice& last = m_programChoice;
        // The remembered stage is reused only if the last choice was complete and also used a
        // fixed vertex stage, since otherwise vertexKey does not describe vertexShader.
        if (last.valid && last.vertexFixed && std::memcmp(&key, &last.vertexKey, sizeof key) == 0) {
            vertexStage = last.vertexShader;
        } else {
            vertexStage = glsl::FixedVertexShader(key);
            last.vertexKey = key;
            last.vertexShader = vertexStage;
            last.vertexFixed = true;
            // The remembered program was linked for the former stage. Clearing valid forces a new
            // program at the end, and also makes the pixel part below look its stage up again.
            last.valid = false;
        }
    }
    GLuint pixelStage = 0;
    if (m_state.pixelShader) {
        // The shader has a variant for each set of stages that hold cube textures, because GLSL
        // declares cube and flat samplers with different types.
        pixelStage = m_state.pixelShader->GlShader(cubeMask);
        m_programChoice.pixelFixed = false;
    } else {
        glsl::PixelKey key;
        std::memset(&key, 0, sizeof key);
        // Adding a black specular colour changes nothing (nor need the
        // pixel stage read it).
        key.specular = rs[D3DRS_SPECULARENABLE] != FALSE && !blackSpecular ? 1 : 0;
        key.alphaTest = rs[D3DRS_ALPHATESTENABLE] != FALSE ? 1 : 0;
        key.fog = rs[D3DRS_FOGENABLE] != FALSE ? 1 : 0;
        for (int stage = 0; stage < kStages; ++stage) {
            const DWORD* ts = m_state.stageStates[stage];
            // The first disabled stage ends the cascade, so later stages are ignored even if they
            // are set up. Their bytes stay 0 and do not cause extra programs.
            if (ts[D3DTSS_COLOROP] == D3DTOP_DISABLE || ts[D3DTSS_COLOROP] == 0) break;
            glsl::StageKey& st = key.stages[stage];
            st.colorOp = static_cast<std::uint8_t>(ts[D3DTSS_COLOROP]);
            st.colorArg[0] = static_cast<std::uint8_t>(ts[D3DTSS_COLORARG0]);
            st.colorArg[1] = static_cast<std::uint8_t>(ts[D3DTSS_COLORARG1]);
            st.colorArg[2] = static_cast<std::uint8_t>(ts[D3DTSS_COLORARG2]);
            st.alphaOp = static_cast<std::uint8_t>(ts[D3DTSS_ALPHAOP]);
            st.alphaArg[0] = static_cast<std::uint8_t>(ts[D3DTSS_ALPHAARG0]);
            st.alphaArg[1] = static_cast<std::uint8_t>(ts[D3DTSS_ALPHAARG1]);
            st.alphaArg[2] = static_cast<std::uint8_t>(ts[D3DTSS_ALPHAARG2]);
            // The low three bits are the coordinate set; the flags in the higher bits are dropped.
            st.texCoordIndex = static_cast<std::uint8_t>(ts[D3DTSS_TEXCOORDINDEX] & 7);
            const TextureCommon* bound = m_state.textures[stage].Get();
            // 0 means no usable texture, 1 a flat one, 2 a cube. A texture object without a GL
            // texture counts as none, in line with the name 0 that BindTexturesAndSamplers binds
            // for it.
            st.textureType = bound == nullptr || bound->GlTexture() == 0 ? 0 : bound->IsCube() ? 2 : 1;
            st.resultTemp = ts[D3DTSS_RESULTARG] == D3DTA_TEMP ? 1 : 0;
            // Ends as the number of active stages: if stages 0 and 1 are set and stage 2 is
            // disabled, the count is 2.
            key.stageCount = static_cast<std::uint8_t>(stage + 1);
        }
        ProgramChoice& last = m_programChoice;
        if (last.valid && last.pixelFixed && std::memcmp(&key, &last.pixelKey, sizeof key) == 0) {
            pixelStage = last.pixelShader;
        } else {
            pixelStage = glsl::FixedPixelShader(key);
            last.pixelKey = key;
            last.pixelShader = pixelStage;
            last.pixelFixed = true;
            last.valid = false;
        }
    }
    // The fixed stages' keys are compared above; a shader's stage by its name.
    ProgramChoice& last = m_programChoice;
    // Catches the changes the keys do not cover: another application shader, another variant of
    // it, or a switch between a shader and a fixed stage.
    if (!last.valid || last.vertexShader != vertexStage || last.pixelShader != pixelStage) {
        last.program = glsl::Program(vertexStage, pixelStage);
        last.vertexShader = vertexStage;
        last.pixelShader = pixelStage;
        // If linking failed the choice stays invalid, so the next draw tries again instead of
        // reusing a program of 0.
        last.valid = last.program != 0;
    }
    return last.program;
}

// GL leaves out the end pixel of a line (the diamond-exit rule) as Direct3D
// does with D3DRS_LASTPIXEL FALSE; for TRUE each line's end vertex is drawn
// again as a one-pixel point.
void Device::DrawLastPixels(const DrawCall& call) {
    // The end pixels are points, so they need the viewport offset that SetGlViewport gives to
    // points. Everything else remains as the lines had it, and the program is unchanged.
    SetGlViewport(true);
    // The fixed stage of lines writes no point size: the points take GL's.
    glDisable(GL_PROGRAM_POINT_SIZE);
    glPointSize(1.0f);
    ++g_glDrawCalls;
    const GLsizei count = static_cast<GLsizei>(VertexCount(call.type, call.primitiveCount));
    // A strip has a single end: the end vertices of its inner lines are the starts of the next
    // ones and are drawn already. Only the last vertex is added.
    if (call.type == D3DPT_LINESTRIP) {
        if (call.indexed) {
            const std::uintptr_t size = call.indexType == GL_UNSIGNED_INT ? 4 : 2;
            glDrawElementsBaseVertex(GL_POINTS, 1, call.indexType,
                                     reinterpret_cast<const void*>(call.indexOffset + (count - 1) * size), call.baseVertex);
        } else {
            // A strip of 3 lines from vertex 10 uses vertices 10 to 13, so the point is 10 + 4 - 1
            // = 13.
            glDrawArrays(GL_POINTS, static_cast<GLint>(call.startVertex) + count - 1, 1);
        }
    } else {
        // Every second vertex of the list.
        const GLsizei lines = static_cast<GLsizei>(call.primitiveCount);
        // GL cannot step over indices in one plain draw, so each end vertex becomes its own draw
        // of one point inside a multi-draw. With 16-bit indices starting at byte 12, the ends lie
        // at bytes 14, 18, 22 and so on.
        if (call.indexed) {
            const std::uintptr_t size = call.indexType == GL_UNSIGNED_INT ? 4 : 2;
            std::vector<GLsizei> counts(lines, 1);
            std::vector<const void*> offsets(lines);
            std::vector<GLint> bases(lines, call.baseVertex);
            for (GLsizei i = 0; i < lines; ++i)
                offsets[i] = reinterpret_cast<const void*>(call.indexOffset + (2 * i + 1) * size);
            glMultiDrawElementsBaseVertex(GL_POINTS, counts.data(), call.indexType, offsets.data(), lines, bases.data());
        } else {
            std::vector<GLint> firsts(lines);
            std::vector<GLsizei> counts(lines, 1);
            // For a list starting at vertex 10 the ends are vertices 11, 13, 15 and so on.
            for (GLsizei i = 0; i < lines; ++i) firsts[i] = static_cast<GLint>(call.startVertex) + 2 * i + 1;
            glMultiDrawArrays(GL_POINTS, firsts.data(), counts.data(), lines);
        }
    }
    // Puts back what ApplyFixedGlState had set. Its record m_appliedFixed was not touched, so
    // leaving GL different here would make later draws skip state they need.
    glEnable(GL_PROGRAM_POINT_SIZE);
    SetGlViewport(m_appliedFixed.points);
}

namespace {

// The device whose lines wait, if any (see DeferLastPixels).
Device* g_keptLastPixels = nullptr;
// Beyond this many waiting lines they are drawn at once.
constexpr size_t kMostKeptLines = 65536;
// Triangle lists of more bytes are drawn at once: larger draws gain nothing
// from waiting and would be copied to wait.
constexpr size_t kMostKeptTriangleBytes = 16384;
// The two layouts whose lines or points may wait: a position, in world space or already on the
// screen, followed by one colour.
constexpr DWORD kWorldColourFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE;
constexpr DWORD kScreenColourFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;

// Where the colour of a vertex of the user-pointer line list lies, when its
// layout is one whose lines may wait; 0 when not.
UINT KeptColourOffset(DWORD fvf, UINT stride) {
    // Three position floats take 12 bytes and four take 16, with the colour straight after. The
    // stride must match exactly; a layout with extra bytes between vertices is not accepted.
    if (fvf == kWorldColourFvf && stride == 16) return 12;
    if (fvf == kScreenColourFvf && stride == 20) return 16;
    return 0;
}

// The colour every vertex of the draw shares; false when two differ.
bool OneColour(const std::uint8_t* vertices, UINT count, UINT stride, UINT offset, D3DCOLOR* colour) {
    // Takes the first vertex's colour as the one to match, so count must be at least 1. The entry
    // points guarantee that by returning early for zero primitives. On false, colour still holds
    // the first vertex's value.
    std::memcpy(colour, vertices + offset, sizeof *colour);
    for (UINT v = 1; v < count; ++v) {
        if (std::memcmp(vertices + static_cast<size_t>(v) * stride + offset, colour, sizeof *colour) != 0) return false;
    }
    return true;
}

}  // namespace

std::uint64_t g_glDrawCalls = 0;

// Has to run before anything that changes GL state or depends on the finished picture, because the
// waiting draws rely on the set-up GL had when the first of them came. At most one device has work
// waiting, and with none this does nothing.
void DrawWaitingWork() {
    if (g_keptLastPixels != nullptr) g_keptLastPixels->DrawKeptLastPixels();
}

// Decides whether a user-pointer draw may be added to the waiting ones without touching GL. Stride
// and type must be the same because all waiting vertices are drawn as one array.
bool Device::ContinuesLastPixels(const DrawCall& call) const {
    if (g_keptLastPixels != this || m_recording != nullptr || call.indexed || call.upVertices == nullptr ||
        call.upStride != m_keptStride || call.type != m_keptType)
        return false;
    // Both counters have moved by the same amount when the writes since were all of the point
    // size. If 4 states were written and 4 of those were point sizes, the test passes; 5 writes
    // with 4 point sizes fail it.
    if (call.type == D3DPT_POINTLIST) {
        // Points keep their order in one draw, so any colours go; the state
        // may have been written since, but only the point size, and only
        // back to the size they were kept at.
        return m_stateWrites - m_keptAtWrites == m_pointSizeWrites - m_keptAtPointSizeWrites &&
               m_state.renderStates[D3DRS_POINTSIZE] == m_keptPointSize;
    }
    // Lines allow no state writes at all in between, not even one that restores the old value.
    // Their colour must also equal the kept one, because the end pixels are drawn after all the
    // lines and would otherwise cover lines of another colour.
    if (m_stateWrites != m_keptAtWrites) return false;
    D3DCOLOR colour = 0;
    const UINT offset = KeptColourOffset(m_state.fvf, call.upStride);
    return offset != 0 && OneColour(call.upVertices, 2 * call.primitiveCount, call.upStride, offset, &colour) &&
           colour == m_keptColour;
}

// Called by Draw once GL is fully set up for this draw. On true the vertices have been stored and
// Draw must not draw them; the set-up now in GL will serve them later.
bool Device::DeferLastPixels(const DrawCall& call) {
    // Draw drew what was kept before it set GL up for this draw.
    if (StartsKeptTriangles(call)) {
        KeepTriangles(call);
        return true;
    }
    if (!StartsKeptLastPixels(call)) return false;
    KeepLines(call);
    return true;
}

// Records the state that triangles depend on, for SameKeptTriangleState to compare. The two must
// cover the same fields: a state left out of either would let a draw join a group that was set up
// differently.
void Device::CaptureKeptTriangleState(KeptTriangleState* k) const {
    std::memcpy(k->renderStates, m_state.renderStates, sizeof k->renderStates);
    std::memcpy(k->stageStates, m_state.stageStates, sizeof k->stageStates);
    std::memcpy(k->samplerStates, m_state.samplerStates, sizeof k->samplerStates);
    std::memcpy(k->transforms, m_state.transforms, sizeof k->transforms);
    k->viewport = m_state.viewport;
    k->scissor = m_state.scissor;
    k->material = m_state.material;
    std::memcpy(k->clipPlanes, m_state.clipPlanes, sizeof k->clipPlanes);
    for (int i = 0; i < kSamplers; ++i) k->textures[i] = m_state.textures[i].Get();
    k->fvf = m_state.fvf;
    k->stride = m_state.streams[0].stride;
    k->target = m_renderTarget.Get();
    k->depth = m_depthStencil.Get();
    k->lights.assign(m_state.lights.begin(), m_state.lights.end());
}

// Compares values instead of counting writes, so a state that was changed and put back between two
// draws does not split the group. Textures and targets are compared by address.
bool Device::SameKeptTriangleState() const {
    const KeptTriangleState& k = m_keptTriangleState;
    if (std::memcmp(k.renderStates, m_state.renderStates, sizeof k.renderStates) != 0 ||
        std::memcmp(k.stageStates, m_state.stageStates, sizeof k.stageStates) != 0 ||
        std::memcmp(k.samplerStates, m_state.samplerStates, sizeof k.samplerStates) != 0 ||
        std::memcmp(k.transforms, m_state.transforms, sizeof k.transforms) != 0 ||
        std::memcmp(&k.viewport, &m_state.viewport, sizeof k.viewport) != 0 ||
        std::memcmp(&k.scissor, &m_state.scissor, sizeof k.scissor) != 0 ||
        std::memcmp(&k.material, &m_state.material, sizeof k.material) != 0 ||
        std::memcmp(k.clipPlanes, m_state.clipPlanes, sizeof k.clipPlanes) != 0 || k.fvf != m_state.fvf ||
        k.stride != m_state.streams[0].stride || k.target != m_renderTarget.Get() ||
        k.depth != m_depthStencil.Get() || k.lights.size() != m_state.lights.size())
        return false;
    for (int i = 0; i < kSamplers; ++i)
        if (k.textures[i] != m_state.textures[i].Get()) return false;
    // The sizes were found equal above, so walking both light lists together cannot run past the
    // end of the second one. Index, enabled flag and contents must agree.
    auto light = m_state.lights.begin();
    for (const auto& [index, slot] : k.lights) {
        if (light->first != index || light->second.enabled != slot.enabled ||
            std::memcmp(&light->second.light, &slot.light, sizeof slot.light) != 0)
            return false;
        ++light;
    }
    return true;
}

// Returns the vertices of a draw from stream 0 as the buffer's bytes, with their length in bytes.
// Null means that they cannot be read this way: no buffer, no stride, no bytes, or a range that
// reaches past the end.
const std::uint8_t* Device::StreamVertices(const DrawCall& call, size_t* bytes) const {
    const StreamSource& stream = m_state.streams[0];
    VertexBuffer* buffer = stream.buffer.Get();
    if (buffer == nullptr || stream.stride == 0 || buffer->Bytes() == nullptr) return nullptr;
    const size_t first = static_cast<size_t>(stream.offset) + static_cast<size_t>(call.startVertex) * stream.stride;
    *bytes = static_cast<size_t>(VertexCount(call.type, call.primitiveCount)) * stream.stride;
    // The subtraction comes after the first test, so it cannot go below zero, and no sum is formed
    // that could overflow. In a buffer of 100 bytes with first at 60, 40 bytes pass and 41 fail.
    if (first > buffer->Length() || *bytes > buffer->Length() - first) return nullptr;
    return buffer->Bytes() + first;
}

// Opens a new group if the draw qualifies: a plain triangle list from stream 0, fixed stages, no
// declaration, a target without memory, and a small size. It stores no vertices itself;
// KeepTriangles must follow, as DeferLastPixels does. A failed test changes nothing.
bool Device::StartsKeptTriangles(const DrawCall& call) {
    size_t bytes = 0;
    if (call.type != D3DPT_TRIANGLELIST || call.indexed || call.upVertices != nullptr || call.upBuffer != 0 ||
        m_recording != nullptr || m_state.declaration || m_state.vertexShader || m_state.pixelShader ||
        m_renderTarget->HasMemory() || StreamVertices(call, &bytes) == nullptr || bytes > kMostKeptTriangleBytes)
        return false;
    m_keptLines.clear();
    m_keptType = D3DPT_TRIANGLELIST;
    m_keptStride = m_state.streams[0].stride;
    // Triangles have no end pixels to add. The flag is shared with the lines and may still be set
    // from an earlier group.
    m_keptEnds = false;
    CaptureKeptTriangleState(&m_keptTriangleState);
    g_keptLastPixels = this;
    return true;
}

// Repeats the conditions of the start, since shaders or a declaration may have been set since. The
// cheap tests come first, and the comparison of the whole state last.
bool Device::ContinuesKeptTriangles(const DrawCall& call) const {
    size_t bytes = 0;
    return g_keptLastPixels == this && m_keptType == D3DPT_TRIANGLELIST && call.type == D3DPT_TRIANGLELIST &&
           m_recording == nullptr && !m_state.declaration && !m_state.vertexShader && !m_state.pixelShader &&
           !m_renderTarget->HasMemory() && StreamVertices(call, &bytes) != nullptr && bytes <= kMostKeptTriangleBytes &&
           SameKeptTriangleState();
}

void Device::KeepTriangles(const DrawCall& call) {
    size_t bytes = 0;
    const std::uint8_t* vertices = StreamVertices(call, &bytes);
    // The bytes are copied at once because the application may rewrite its vertex buffer before
    // the group is drawn.
    m_keptLines.insert(m_keptLines.end(), vertices, vertices + bytes);
    // The limit is counted in vertices: 65536 * 2 = 131072 of them, for any primitive type. It is
    // tested after whole draws have been added, so a group does not end in the middle of a
    // triangle.
    if (m_keptLines.size() >= kMostKeptLines * 2 * m_keptStride) DrawKeptLastPixels();
}

void Device::KeepLines(const DrawCall& call) {
    const size_t bytes = static_cast<size_t>(VertexCount(call.type, call.primitiveCount)) * call.upStride;
    // Only lists come here, never strips, so vertices of several draws can stand one after the
    // other and still form the same lines or points. The copy is needed because the caller's
    // pointer ends with the call.
    m_keptLines.insert(m_keptLines.end(), call.upVertices, call.upVertices + bytes);
    if (m_keptLines.size() >= kMostKeptLines * 2 * m_keptStride) DrawKeptLastPixels();
}

// Opens a group of lines or points if the order of their fragments cannot matter, and records what
// ContinuesLastPixels will compare. It stores no vertices itself; KeepLines must follow.
bool Device::StartsKeptLastPixels(const DrawCall& call) {
    if ((call.type != D3DPT_LINELIST && call.type != D3DPT_POINTLIST) || call.indexed || call.upVertices == nullptr ||
        m_recording != nullptr)
        return false;
    const bool points = call.type == D3DPT_POINTLIST;
    const DWORD* rs = m_state.renderStates;
    const DWORD* stage0 = m_state.stageStates[0];
    // A declaration overrides the FVF, so the offset of 0, meaning no known layout, rules such
    // draws out.
    const UINT offset = m_state.declaration ? 0u : KeptColourOffset(m_state.fvf, call.upStride);
    Surface* depth = m_depthStencil.Get();
    // Every fragment of such a draw has the vertices' one colour, whatever
    // its place, and meets no test that depends on what came first.
    const bool sameFragments =
        offset != 0 && !m_state.vertexShader && !m_state.pixelShader &&
        (m_state.fvf == kScreenColourFvf || rs[D3DRS_LIGHTING] == FALSE) && rs[D3DRS_FOGENABLE] == FALSE &&
        (depth == nullptr || rs[D3DRS_ZENABLE] == D3DZB_FALSE) &&
        (depth == nullptr || !depth->Format().stencil || rs[D3DRS_STENCILENABLE] == FALSE) &&
        rs[D3DRS_ANTIALIASEDLINEENABLE] == FALSE && rs[D3DRS_FILLMODE] != D3DFILL_POINT &&
        stage0[D3DTSS_COLOROP] == D3DTOP_SELECTARG1 && stage0[D3DTSS_COLORARG1] == D3DTA_DIFFUSE &&
        stage0[D3DTSS_ALPHAOP] == D3DTOP_SELECTARG1 && stage0[D3DTSS_ALPHAARG1] == D3DTA_DIFFUSE &&
        m_state.stageStates[1][D3DTSS_COLOROP] == D3DTOP_DISABLE && !m_renderTarget->HasMemory();
    D3DCOLOR colour = 0;
    // Points are excused from the single colour because they need no second pass for end pixels
    // and keep their order within one draw. For lines, 2 vertices per line are compared.
    if (!sameFragments ||
        (!points && !OneColour(call.upVertices, 2 * call.primitiveCount, call.upStride, offset, &colour)))
        return false;
    m_keptLines.clear();
    m_keptType = call.type;
    m_keptStride = call.upStride;
    m_keptColour = colour;
    // End pixels are due only for lines, and only if D3DRS_LASTPIXEL asked for them when the group
    // began.
    m_keptEnds = !points && rs[D3DRS_LASTPIXEL] != FALSE;
    m_keptPointSize = rs[D3DRS_POINTSIZE];
    m_keptAtWrites = m_stateWrites;
    m_keptAtPointSizeWrites = m_pointSizeWrites;
    g_keptLastPixels = this;
    return true;
}

// GL holds the set-up of the first of the lines or points kept (nothing
// reached GL since without drawing them first), and the others were kept only
// while the device's state stood still (for points: but for point size
// writes that brought it back): they are drawn as they are, then the lines' end
// pixels with the points' own differences set: their vertices (every second
// one of the lines'), the point size and the viewport's point offset.
void Device::DrawKeptLastPixels() {
    // Cleared first, so that a request for the waiting work from here on finds none and does not
    // come back into this function.
    if (g_keptLastPixels == this) g_keptLastPixels = nullptr;
    if (m_keptLines.empty()) return;
    glcontext::MakeCurrent();
    const GLsizei count = static_cast<GLsizei>(m_keptLines.size() / m_keptStride);
    const GLsizei stride = static_cast<GLsizei>(m_keptStride);
    // Size and data are given anew each time, so the buffer grows with the group. The vector is
    // emptied straight after, since GL has its copy.
    glNamedBufferData(m_keptEndsBuffer, static_cast<GLsizeiptr>(m_keptLines.size()), m_keptLines.data(), GL_STREAM_DRAW);
    m_keptLines.clear();
    // Only the buffer of binding 0 is replaced; the attribute formats set for the group's first
    // draw still apply. The vertex array then no longer matches the record in m_vertexInput, so it
    // is marked invalid and the next draw sets it up again.
    glVertexArrayVertexBuffer(m_vertexArray, 0, m_keptEndsBuffer, 0, stride);
    m_vertexInput.valid = false;
    ++g_glDrawCalls;
    glDrawArrays(m_keptType == D3DPT_POINTLIST ? GL_POINTS : m_keptType == D3DPT_TRIANGLELIST ? GL_TRIANGLES : GL_LINES,
                 0, count);
    if (m_keptEnds) {
        // Starting one vertex in and stepping two at a time makes GL see just the second vertex of
        // each line. Three lines hold vertices 0 to 5, and the count of 6 / 2 = 3 points picks 1,
        // 3 and 5.
        glVertexArrayVertexBuffer(m_vertexArray, 0, m_keptEndsBuffer, m_keptStride, 2 * stride);
        // Uses the viewport last applied to GL, not the one in the device state, which may already
        // have been changed for a draw still to come.
        SetGlViewport(m_appliedFixed.viewport, true);
        glDisable(GL_PROGRAM_POINT_SIZE);
        glPointSize(1.0f);
        ++g_glDrawCalls;
        glDrawArrays(GL_POINTS, 0, count / 2);
        glEnable(GL_PROGRAM_POINT_SIZE);
        SetGlViewport(m_appliedFixed.viewport, m_appliedFixed.points);
    }
    CheckGl();
}

// Pixel centres: Direct3D's at integers, GL's at +0.5, hence the half-pixel
// move, made by the GL viewport (placed at fractional positions): moving the
// positions in clip space instead put the right and bottom rows of a
// full-view mesh outside the clip volume, and a software renderer then sends
// whole batches of vertices through its slow clipping path. Points move a
// further 1/64 pixel up and left: a point is a square whose edges often lie
// exactly on pixel centres, and GL's point rules settle those ties its own
// way; moved, the top and left edges lie just outside the centres they touch
// and the bottom and right ones just inside, which is Direct3D's top-left
// rule.
void Device::SetGlViewport(bool points) { SetGlViewport(m_state.viewport, points); }

void Device::SetGlViewport(const D3DVIEWPORT9& vp, bool points) {
    constexpr float kPointNudge = 1.0f / 64.0f;
    // For points the offset is 0.5 - 0.015625 = 0.484375, so a viewport at X = 10 is placed at
    // 10.484375 instead of 10.5. Both coordinates get the same offset, and the size stays as it
    // is.
    const float half = points ? 0.5f - kPointNudge : 0.5f;
    glViewportIndexedf(0, static_cast<float>(vp.X) + half, static_cast<float>(vp.Y) + half, static_cast<float>(vp.Width),
                       static_cast<float>(vp.Height));
}

// Gathers eight floats: the first four hold the depth bias and point size, the last four the
// viewport's origin and the scale from pixels to clip space. A width of 640 gives 2 / 640 =
// 0.003125 per pixel, so the full width spans 2, the range from -1 to 1.
void Device::PositionFixup(float pointSize, float out[8]) const {
    const D3DVIEWPORT9& vp = m_state.viewport;
    // A width or height of 0 is raised to 1 so that the scales below stay finite.
    const float width = static_cast<float>(std::max<DWORD>(1, vp.Width));
    const float height = static_cast<float>(std::max<DWORD>(1, vp.Height));
    // These two stay 0 because the half-pixel move is made by the GL viewport; a move here would
    // be applied on top of it.
    out[0] = 0.0f;
    out[1] = 0.0f;
    out[2] = AsFloat(m_state.renderStates[D3DRS_DEPTHBIAS]);
    out[3] = pointSize;
    out[4] = static_cast<float>(vp.X);
    out[5] = static_cast<float>(vp.Y);
    out[6] = 2.0f / width;
    out[7] = 2.0f / height;
}

// Refreshes the uniform buffers in two steps: it rebuilds the blocks in memory as far as m_changed
// demands, then compares them with the copies last uploaded and sends what differs. The shader
// constants have flags of their own and are sent whole.
void Device::UploadUniforms(bool pretransformed, bool points) {
    (void)pretransformed;
    (void)points;
    // The blocks are rebuilt in the parts whose state changed: a draw that
    // only moved the world rebuilds its four matrices, one that changed
    // nothing rebuilds and compares nothing.
    const bool inputs = (m_changed & kChangedBlockInputs) != 0;
    // Changed inputs imply the transforms as well, because the clearing below wipes the matrices
    // and they must be filled in again.
    const bool transforms = inputs || (m_changed & kChangedTransforms) != 0;
    m_changed &= ~(kChangedBlockInputs | kChangedTransforms);
    const DWORD* rs = m_state.renderStates;
    glsl::DeviceBlock& block = m_deviceBlock;
    const D3DMATRIX& world = m_state.transforms[0];
    const D3DMATRIX& view = m_state.transforms[1];
    const D3DMATRIX& projection = m_state.transforms[2];
    // Zeroes unused light slots and padding, so that the later memcmp sees only real differences.
    // It must not run for a change of transforms alone, since the rest of the block would be lost.
    if (inputs) std::memset(&block, 0, sizeof block);
    if (transforms) {
        const D3DMATRIX worldView = Multiply(world, view);
        std::memcpy(block.world, &world, sizeof block.world);
        std::memcpy(block.worldView, &worldView, sizeof block.worldView);
        std::memcpy(block.projection, &projection, sizeof block.projection);
        const D3DMATRIX worldViewProjection = Multiply(worldView, projection);
        std::memcpy(block.worldViewProjection, &worldViewProjection, sizeof block.worldViewProjection);
        // Normals go through the inverse transpose of the world-view 3x3.
        float upper[3][3];
        float inverse[3][3];
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) upper[r][c] = worldView.m[r][c];
        if (!Invert3(upper, inverse)) std::memcpy(inverse, upper, sizeof inverse);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) block.normalMatrix[r * 4 + c] = inverse[c][r];
        // The 3x3 is spread over a 4x4 with rows four floats apart, hence r * 4 + c, and the
        // corner is set to 1. If world-view scales x by 2, a normal's x is scaled by 0.5, which
        // keeps it at right angles to the stretched surface.
        block.normalMatrix[15] = 1.0f;
    }
    if (inputs) {
        float fixup[8];
        PositionFixup(AsFloat(rs[D3DRS_POINTSIZE]), fixup);
        std::memcpy(block.posFixup, fixup, sizeof block.posFixup);
        std::memcpy(block.viewportXform, fixup + 4, sizeof block.viewportXform);
        block.pointLimits[0] = AsFloat(rs[D3DRS_POINTSIZE_MIN]);
        block.pointLimits[1] = AsFloat(rs[D3DRS_POINTSIZE_MAX]);
        std::memcpy(block.clipPlanes, m_state.clipPlanes, sizeof block.clipPlanes);
        ColourFloats(rs[D3DRS_AMBIENT], block.ambient);
        CopyColour(m_state.material.Diffuse, block.matDiffuse);
        CopyColour(m_state.material.Ambient, block.matAmbient);
        CopyColour(m_state.material.Specular, block.matSpecular);
        CopyColour(m_state.material.Emissive, block.matEmissive);
        block.matPower[0] = m_state.material.Power;
        // The slots match those of lightType in ChooseProgram's key, as both come from
        // ActiveLights. At most 8 come back, which bounds the index into the block's arrays.
        const std::vector<const D3DLIGHT9*> lights = ActiveLights(m_state);
        for (size_t i = 0; i < lights.size(); ++i) {
            const D3DLIGHT9& light = *lights[i];
            CopyColour(light.Diffuse, block.lightDiffuse[i]);
            CopyColour(light.Specular, block.lightSpecular[i]);
            CopyColour(light.Ambient, block.lightAmbient[i]);
            // Positions are given in world space and are moved into view space here, with the
            // translation in row 3 of the view matrix added. Directions below go through the same
            // matrix without that row, since moving the camera does not turn them.
            const float p[3] = {light.Position.x, light.Position.y, light.Position.z};
            for (int c = 0; c < 3; ++c)
                block.lightPosition[i][c] = p[0] * view.m[0][c] + p[1] * view.m[1][c] + p[2] * view.m[2][c] + view.m[3][c];
            // The free fourth component carries the light's range, as that of the direction
            // carries the spot falloff.
            block.lightPosition[i][3] = light.Range;
            // For a directional light the direction is reversed and so points towards the light:
            // one shining along 0, -1, 0 is stored as 0, 1, 0 before the view rotation. Other
            // types keep the direction in which they shine.
            const float sign = light.Type == D3DLIGHT_DIRECTIONAL ? -1.0f : 1.0f;
            const float d[3] = {sign * light.Direction.x, sign * light.Direction.y, sign * light.Direction.z};
            for (int c = 0; c < 3; ++c)
                block.lightDirection[i][c] = d[0] * view.m[0][c] + d[1] * view.m[1][c] + d[2] * view.m[2][c];
            Normalise3(block.lightDirection[i]);
            block.lightDirection[i][3] = light.Falloff;
            block.lightAtten[i][0] = light.Attenuation0;
            block.lightAtten[i][1] = light.Attenuation1;
            block.lightAtten[i][2] = light.Attenuation2;
            // Theta and Phi are full cone angles, so half of each is taken. The cosine lets an
            // angle be compared by a dot product: a cone of 60 degrees gives cos 30, about 0.866,
            // and larger dot products lie inside it.
            block.lightSpot[i][0] = std::cos(light.Theta * 0.5f);
            block.lightSpot[i][1] = std::cos(light.Phi * 0.5f);
        }
        // A last column of 0, 0, 0, 1 leaves w at 1 for all positions with a w of 1, which marks
        // an orthographic projection. The result goes to both stages in the fourth fog parameter.
        const bool perspective = !(projection._14 == 0.0f && projection._24 == 0.0f && projection._34 == 0.0f &&
                                   projection._44 == 1.0f);
        block.fogParams[0] = AsFloat(rs[D3DRS_FOGSTART]);
        block.fogParams[1] = AsFloat(rs[D3DRS_FOGEND]);
        block.fogParams[2] = AsFloat(rs[D3DRS_FOGDENSITY]);
        block.fogParams[3] = perspective ? 1.0f : 0.0f;
        glsl::PixelDeviceBlock& pixel = m_pixelDeviceBlock;
        std::memset(&pixel, 0, sizeof pixel);
        std::memcpy(pixel.fogParams, block.fogParams, sizeof pixel.fogParams);
        ColourFloats(rs[D3DRS_FOGCOLOR], pixel.fogColor);
        ColourFloats(rs[D3DRS_TEXTUREFACTOR], pixel.textureFactor);
        // With the alpha test off both numbers stay 0 from the clearing, so a change of reference
        // or function then causes no upload. With it on, a function outside 1 to 8 is taken as 8,
        // D3DCMP_ALWAYS.
        if (rs[D3DRS_ALPHATESTENABLE] != FALSE) {
            pixel.alphaTest[0] = static_cast<std::int32_t>(rs[D3DRS_ALPHAFUNC] >= 1 && rs[D3DRS_ALPHAFUNC] <= 8 ? rs[D3DRS_ALPHAFUNC] : 8);
            pixel.alphaTest[1] = static_cast<std::int32_t>(rs[D3DRS_ALPHAREF] & 0xFF);
        }
        // 0 means no fog, 1 fog left to the vertex stage, 2 to 4 the table modes linear, exp and
        // exp2. This fits the vertex key, which asks for vertex fog only when the table mode is
        // none.
        if (rs[D3DRS_FOGENABLE] != FALSE) {
            switch (rs[D3DRS_FOGTABLEMODE]) {
                case D3DFOG_LINEAR: pixel.fogMode[0] = 2; break;
                case D3DFOG_EXP: pixel.fogMode[0] = 3; break;
                case D3DFOG_EXP2: pixel.fogMode[0] = 4; break;
                default: pixel.fogMode[0] = 1; break;
            }
        }
        for (int s = 0; s < kStages; ++s) ColourFloats(m_state.stageStates[s][D3DTSS_CONSTANT], pixel.stageConstant[s]);
    }
    // Only what changed goes to GL: a buffer written between draws costs
    // the renderer far more than the comparison.
    static_assert(offsetof(glsl::DeviceBlock, projection) == glsl::kWorldDependentBytes,
                  "the matrices made from the world transform lead the block");
    // The first upload sends everything without comparing, since the stored copy has no meaning
    // yet. A difference after changed inputs also sends the whole block, matrices included.
    if (!m_deviceBlockUploaded || (inputs && std::memcmp(&block, &m_uploadedDeviceBlock, sizeof block) != 0)) {
        glNamedBufferSubData(m_uniformBuffers[2], 0, sizeof block, &block);
        m_uploadedDeviceBlock = block;
        m_deviceBlockUploaded = true;
    } else if (transforms && std::memcmp(&block, &m_uploadedDeviceBlock, glsl::kWorldDependentBytes) != 0) {
        // When just the world or view moved, only the leading bytes are sent and only those are
        // copied to the record, which must stay an exact image of the buffer.
        glNamedBufferSubData(m_uniformBuffers[2], 0, glsl::kWorldDependentBytes, &block);
        std::memcpy(&m_uploadedDeviceBlock, &block, glsl::kWorldDependentBytes);
    }
    if (!m_pixelDeviceBlockUploaded ||
        (inputs && std::memcmp(&m_pixelDeviceBlock, &m_uploadedPixelDeviceBlock, sizeof m_pixelDeviceBlock) != 0)) {
        glNamedBufferSubData(m_uniformBuffers[3], 0, sizeof m_pixelDeviceBlock, &m_pixelDeviceBlock);
        m_uploadedPixelDeviceBlock = m_pixelDeviceBlock;
        m_pixelDeviceBlockUploaded = true;
    }
    // Constants are marked dirty by their setters and are sent whether or not an application
    // shader is in use, after which the flag is cleared.
    if (m_vsConstantsDirty) {
        glsl::VertexConstantsBlock constants;
        std::memcpy(constants.f, m_state.vsConstF, sizeof constants.f);
        std::memcpy(constants.i, m_state.vsConstI, sizeof constants.i);
        // A boolean fills a four-component slot in the block, with its value in the first. The
        // others are zeroed so that no undefined bytes are sent.
        for (int i = 0; i < 16; ++i) {
            constants.b[i][0] = m_state.vsConstB[i];
            constants.b[i][1] = constants.b[i][2] = constants.b[i][3] = 0;
        }
        glNamedBufferSubData(m_uniformBuffers[0], 0, sizeof constants, &constants);
        m_vsConstantsDirty = false;
    }
    if (m_psConstantsDirty) {
        glsl::PixelConstantsBlock constants;
        std::memcpy(constants.f, m_state.psConstF, sizeof constants.f);
        std::memcpy(constants.i, m_state.psConstI, sizeof constants.i);
        for (int i = 0; i < 16; ++i) {
            constants.b[i][0] = m_state.psConstB[i];
            constants.b[i][1] = constants.b[i][2] = constants.b[i][3] = 0;
        }
        glNamedBufferSubData(m_uniformBuffers[1], 0, sizeof constants, &constants);
        m_psConstantsDirty = false;
    }
    // The indexed binding points belong to the GL context and are lost when another device or
    // outside code used it. Writing into the buffers does not disturb them, so they are set once
    // for as long as the bindings hold.
    if (!BindingsHeld() || !m_bound.uniformBuffers) {
        glBindBufferBase(GL_UNIFORM_BUFFER, glsl::kVertexConstantsBinding, m_uniformBuffers[0]);
        glBindBufferBase(GL_UNIFORM_BUFFER, glsl::kPixelConstantsBinding, m_uniformBuffers[1]);
        glBindBufferBase(GL_UNIFORM_BUFFER, glsl::kDeviceBinding, m_uniformBuffers[2]);
        glBindBufferBase(GL_UNIFORM_BUFFER, glsl::kPixelDeviceBinding, m_uniformBuffers[3]);
        m_bound.uniformBuffers = true;
    }
}

void Device::ApplyFixedGlState(bool pretransformed, bool points) {
    // With the render states, viewport and scissor as last given, only what
    // the draw itself decides or another surface brings can differ.
    Surface* depthStencil = m_depthStencil.Get();
    // The quick way out, taken without building or comparing the full state. The depth surface is
    // checked here because its texture and stencil enter the record without being render states.
    if ((m_changed & kChangedFixedGl) == 0 && m_appliedFixedValid && BindingsHeld() &&
        m_appliedFixedChanges == g_glStateChanges && m_appliedFixed.pretransformed == pretransformed &&
        m_appliedFixed.points == points &&
        m_appliedFixed.depthTexture == (depthStencil != nullptr ? depthStencil->GlTexture() : 0u) &&
        m_appliedFixed.stencil == (depthStencil != nullptr && depthStencil->Format().stencil))
        return;
    FixedGlState wanted;
    // The record is compared and stored with memcmp and memcpy, so its padding must be zero as
    // well; otherwise equal states could look different.
    std::memset(&wanted, 0, sizeof wanted);
    std::memcpy(wanted.renderStates, m_state.renderStates, sizeof wanted.renderStates);
    wanted.viewport = m_state.viewport;
    wanted.scissor = m_state.scissor;
    wanted.depthTexture = m_depthStencil.Get() != nullptr ? m_depthStencil.Get()->GlTexture() : 0u;
    wanted.stencil = m_depthStencil.Get() != nullptr && m_depthStencil.Get()->Format().stencil;
    wanted.pretransformed = pretransformed;
    wanted.points = points;
    // States were written but may have ended at their former values. In that case the flag is
    // cleared and GL is left alone.
    if (m_appliedFixedValid && BindingsHeld() && m_appliedFixedChanges == g_glStateChanges &&
        std::memcmp(&wanted, &m_appliedFixed, sizeof wanted) == 0) {
        m_changed &= ~kChangedFixedGl;
        return;
    }
    m_changed &= ~kChangedFixedGl;
    // The record is updated before GL is. SetGlViewport calls made later for points return to the
    // viewport and points flag stored here.
    std::memcpy(&m_appliedFixed, &wanted, sizeof wanted);
    m_appliedFixedValid = true;
    m_appliedFixedChanges = g_glStateChanges;
    const DWORD* rs = m_state.renderStates;
    const D3DVIEWPORT9& vp = m_state.viewport;
    SetGlViewport(points);
    glDepthRange(vp.MinZ, vp.MaxZ);
    if (rs[D3DRS_SCISSORTESTENABLE] != FALSE) {
        glEnable(GL_SCISSOR_TEST);
        const RECT& r = m_state.scissor;
        // GL reports an error for a negative width or height, so an inverted rectangle becomes an
        // empty one: left 30 and right 10 give width 0, and nothing is drawn.
        glScissor(r.left, r.top, std::max<LONG>(0, r.right - r.left), std::max<LONG>(0, r.bottom - r.top));
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
    Surface* depth = m_depthStencil.Get();
    // GL writes no depth while the depth test is off, which matches D3DRS_ZENABLE being false.
    // Without a depth surface the test is off whatever the render state says.
    if (depth != nullptr && rs[D3DRS_ZENABLE] != D3DZB_FALSE) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(CompareFunc(rs[D3DRS_ZFUNC]));
        glDepthMask(rs[D3DRS_ZWRITEENABLE] != FALSE ? GL_TRUE : GL_FALSE);
    } else {
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
    }
    // The stencil test needs both the render state and a surface whose format has stencil bits.
    // The reference is cut to 8 bits.
    if (depth != nullptr && depth->Format().stencil && rs[D3DRS_STENCILENABLE] != FALSE) {
        glEnable(GL_STENCIL_TEST);
        const GLint ref = static_cast<GLint>(rs[D3DRS_STENCILREF] & 0xFF);
        const GLuint mask = rs[D3DRS_STENCILMASK];
        const bool twoSided = rs[D3DRS_TWOSIDEDSTENCILMODE] != FALSE;
        // GL's front faces are Direct3D's clockwise faces.
        glStencilFuncSeparate(GL_FRONT, CompareFunc(rs[D3DRS_STENCILFUNC]), ref, mask);
        glStencilOpSeparate(GL_FRONT, StencilOp(rs[D3DRS_STENCILFAIL]), StencilOp(rs[D3DRS_STENCILZFAIL]),
                            StencilOp(rs[D3DRS_STENCILPASS]));
        // Without two-sided mode the back faces take the same settings as the front ones. With it,
        // the CCW states apply to them; reference and masks are shared by both sides.
        glStencilFuncSeparate(GL_BACK, CompareFunc(rs[twoSided ? D3DRS_CCW_STENCILFUNC : D3DRS_STENCILFUNC]), ref, mask);
        glStencilOpSeparate(GL_BACK, StencilOp(rs[twoSided ? D3DRS_CCW_STENCILFAIL : D3DRS_STENCILFAIL]),
                            StencilOp(rs[twoSided ? D3DRS_CCW_STENCILZFAIL : D3DRS_STENCILZFAIL]),
                            StencilOp(rs[twoSided ? D3DRS_CCW_STENCILPASS : D3DRS_STENCILPASS]));
        glStencilMask(rs[D3DRS_STENCILWRITEMASK]);
    } else {
        glDisable(GL_STENCIL_TEST);
    }
    // With clip y negated and rows counting down, GL's counter-clockwise in
    // window coordinates is Direct3D's clockwise on screen.
    glFrontFace(GL_CCW);
    // The value names the faces to drop: D3DCULL_CW removes clockwise faces, which are GL's front
    // faces. Other values draw both sides.
    switch (rs[D3DRS_CULLMODE]) {
        case D3DCULL_CW:
            glEnable(GL_CULL_FACE);
            glCullFace(GL_FRONT);
            break;
        case D3DCULL_CCW:
            glEnable(GL_CULL_FACE);
            glCullFace(GL_BACK);
            break;
        default:
            glDisable(GL_CULL_FACE);
            break;
    }
    switch (rs[D3DRS_FILLMODE]) {
        case D3DFILL_POINT: glPolygonMode(GL_FRONT_AND_BACK, GL_POINT); break;
        case D3DFILL_WIREFRAME: glPolygonMode(GL_FRONT_AND_BACK, GL_LINE); break;
        default: glPolygonMode(GL_FRONT_AND_BACK, GL_FILL); break;
    }
    if (rs[D3DRS_ALPHABLENDENABLE] != FALSE) {
        glEnable(GL_BLEND);
        GLenum source;
        GLenum destination;
        BlendPair(rs[D3DRS_SRCBLEND], rs[D3DRS_DESTBLEND], &source, &destination);
        // Without separate alpha blending the colour factors and operation apply to alpha too, and
        // the alpha states are ignored. For MIN and MAX, GL ignores the factors.
        if (rs[D3DRS_SEPARATEALPHABLENDENABLE] != FALSE) {
            GLenum alphaSource;
            GLenum alphaDestination;
            BlendPair(rs[D3DRS_SRCBLENDALPHA], rs[D3DRS_DESTBLENDALPHA], &alphaSource, &alphaDestination);
            glBlendFuncSeparate(source, destination, alphaSource, alphaDestination);
            glBlendEquationSeparate(BlendOp(rs[D3DRS_BLENDOP]), BlendOp(rs[D3DRS_BLENDOPALPHA]));
        } else {
            glBlendFunc(source, destination);
            glBlendEquation(BlendOp(rs[D3DRS_BLENDOP]));
        }
        // The constant colour that the BLENDFACTOR and INVBLENDFACTOR factors refer to.
        float factor[4];
        ColourFloats(rs[D3DRS_BLENDFACTOR], factor);
        glBlendColor(factor[0], factor[1], factor[2], factor[3]);
    } else {
        glDisable(GL_BLEND);
    }
    const DWORD write = rs[D3DRS_COLORWRITEENABLE];
    glColorMask((write & D3DCOLORWRITEENABLE_RED) != 0, (write & D3DCOLORWRITEENABLE_GREEN) != 0,
                (write & D3DCOLORWRITEENABLE_BLUE) != 0, (write & D3DCOLORWRITEENABLE_ALPHA) != 0);
    // Only the slope part goes to GL; the units are 0 because the constant D3DRS_DEPTHBIAS travels
    // in the uniform block, put there by PositionFixup. All three offset modes are switched
    // together, as GL has one for each polygon mode.
    const float slope = AsFloat(rs[D3DRS_SLOPESCALEDEPTHBIAS]);
    if (slope != 0.0f) {
        glEnable(GL_POLYGON_OFFSET_FILL);
        glEnable(GL_POLYGON_OFFSET_LINE);
        glEnable(GL_POLYGON_OFFSET_POINT);
        glPolygonOffset(slope, 0.0f);
    } else {
        glDisable(GL_POLYGON_OFFSET_FILL);
        glDisable(GL_POLYGON_OFFSET_LINE);
        glDisable(GL_POLYGON_OFFSET_POINT);
    }
    // Pretransformed vertices are not clipped by user planes, and their vertex key has none
    // either. The two must agree, since GL leaves the result undefined when a clip distance is
    // enabled that the vertex stage does not write.
    const DWORD planes = pretransformed ? 0 : rs[D3DRS_CLIPPLANEENABLE];
    for (int i = 0; i < kClipPlanes; ++i) {
        if ((planes & (1u << i)) != 0)
            glEnable(GL_CLIP_DISTANCE0 + static_cast<GLenum>(i));
        else
            glDisable(GL_CLIP_DISTANCE0 + static_cast<GLenum>(i));
    }
    // Lets the vertex stage set the point size. The end-pixel passes turn this off for their
    // one-pixel points and rely on it being the normal state when they turn it on again.
    glEnable(GL_PROGRAM_POINT_SIZE);
    glLineWidth(1.0f);
    glDisable(GL_DITHER);
    glDisable(GL_FRAMEBUFFER_SRGB);
    glDisable(GL_MULTISAMPLE);
}

}  // namespace d3d9impl
