// The device: lifecycle, states, resource creation, copies, clears and
// presentation. Drawing is in D3d9DeviceDraw.cpp.
#include "platform/d3d9/D3d9Impl.h"
#include "platform/d3d9/GlContext.h"
#include "platform/d3d9/GlslProgram.h"

#include <GL/glext.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace d3d9impl {
namespace {

// Render states are DWORDs, but some of them hold floats. The bits are copied unchanged, not
// converted, so FloatBits(1.0f) gives 0x3F800000 and not 1. Going through memcpy avoids the
// undefined behaviour of reading a float through a DWORD pointer.
DWORD FloatBits(float value) {
    DWORD bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The braces zero all sixteen elements first, so setting the diagonal is enough. SetDefaultStates
// fills the transforms with this, and GetTransform returns it for a transform that has no slot.
D3DMATRIX Identity() {
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

// Makes a texture with storage for a single level and returns its name, or 0 when GL refuses the
// storage. Callers turn the 0 into D3DERR_OUTOFVIDEOMEMORY or a false result, so failure has to be
// reported this way and not by a half-made texture.
GLuint NewGlImage(const FormatInfo& format, UINT width, UINT height) {
    CheckGl();
    GLuint texture = 0;
    glCreateTextures(GL_TEXTURE_2D, 1, &texture);
    // A block-compressed format keeps its compressed storage only where S3TC can be used;
    // otherwise the image is plain RGBA8. Code that writes to or reads from such an image
    // therefore can't assume that its GL format equals format.internalFormat.
    glTextureStorage2D(texture, 1, format.block && !S3tcUsable() ? GL_RGBA8 : format.internalFormat,
                       static_cast<GLsizei>(width), static_cast<GLsizei>(height));
    // The error flag is read right after the allocation and taken as its result. An error left
    // over from earlier calls would look like a failed allocation here, which is why CheckGl runs
    // before the texture is created.
    if (glGetError() != GL_NO_ERROR) {
        DeleteGlImage(texture);
        CheckGl();
        return 0;
    }
    // The swizzle belongs to the texture object, so it has to be set for each new image. It lets a
    // format whose channels sit elsewhere in GL storage still be sampled in the channel order the
    // format table asks for.
    glTextureParameteriv(texture, GL_TEXTURE_SWIZZLE_RGBA, format.swizzle);
    glTextureParameteri(texture, GL_TEXTURE_MAX_LEVEL, 0);
    CheckGl();
    return texture;
}

// Attaches exactly one level, and for a cube map one face, as colour attachment 0. Other
// attachments stay as they are, so a caller that reuses a framebuffer must detach a leftover depth
// image itself.
void AttachColour(GLuint framebuffer, Surface* surface) {
    // For a cube map the face number is the layer. glNamedFramebufferTexture on a cube map would
    // attach all six faces as one layered attachment, and drawing or clearing would no longer be
    // limited to the face this surface stands for.
    if (surface->GlTarget() == GL_TEXTURE_CUBE_MAP)
        glNamedFramebufferTextureLayer(framebuffer, GL_COLOR_ATTACHMENT0, surface->GlTexture(),
                                       static_cast<GLint>(surface->Level()), static_cast<GLint>(surface->Face()));
    else
        glNamedFramebufferTexture(framebuffer, GL_COLOR_ATTACHMENT0, surface->GlTexture(),
                                  static_cast<GLint>(surface->Level()));
}

// True when the depth-stencil surface reaches over the whole render target.
bool Covers(const Surface* depth, const Surface* colour) {
    // GL limits rendering to the area that all attachments share, so a depth image smaller than
    // the colour image would cut off drawing at its edge. BindTargets uses this test to decide
    // when the depth surface can't be attached as it is.
    return depth->Width() >= colour->Width() && depth->Height() >= colour->Height();
}

bool Inside(const RECT& r, UINT width, UINT height) {
    // Empty and inverted rectangles fail as well as those that reach outside. The order matters
    // for the casts: once left is known to be at least 0 and right greater than left, right can't
    // be negative and converts to UINT unchanged. In a 4 x 4 surface {0, 0, 4, 4} passes, while
    // {2, 0, 2, 4} fails for having no width.
    return r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom && static_cast<UINT>(r.right) <= width &&
           static_cast<UINT>(r.bottom) <= height;
}


// The states the layer does not implement, by the values that would draw
// differently from what it draws. Default and off values are implemented
// (they are what is drawn); null for those. Returns the state's name.
const char* UnimplementedRenderState(DWORD state, DWORD value) {
    // Each case compares with the one value that the drawing code already honours. A result here
    // only leads to a message: SetRenderState stores the value all the same, so reading the state
    // back gives what the caller set.
    switch (state) {
        case D3DRS_SHADEMODE: return value != D3DSHADE_GOURAUD ? "D3DRS_SHADEMODE" : nullptr;
        case D3DRS_VERTEXBLEND: return value != D3DVBF_DISABLE ? "D3DRS_VERTEXBLEND" : nullptr;
        case D3DRS_INDEXEDVERTEXBLENDENABLE: return value != FALSE ? "D3DRS_INDEXEDVERTEXBLENDENABLE" : nullptr;
        case D3DRS_POINTSPRITEENABLE: return value != FALSE ? "D3DRS_POINTSPRITEENABLE" : nullptr;
        case D3DRS_POINTSCALEENABLE: return value != FALSE ? "D3DRS_POINTSCALEENABLE" : nullptr;
        case D3DRS_PATCHEDGESTYLE: return value != 0 ? "D3DRS_PATCHEDGESTYLE" : nullptr;
        case D3DRS_ANTIALIASEDLINEENABLE: return value != FALSE ? "D3DRS_ANTIALIASEDLINEENABLE" : nullptr;
        case D3DRS_ENABLEADAPTIVETESSELLATION: return value != FALSE ? "D3DRS_ENABLEADAPTIVETESSELLATION" : nullptr;
        case D3DRS_SRGBWRITEENABLE: return value != FALSE ? "D3DRS_SRGBWRITEENABLE" : nullptr;
        default: break;
    }
    // Indexed by wrap number, 0 to 15, although the state codes come in two separate runs. The two
    // tests below map each run to its half of the table.
    static const char* const kWraps[16] = {"D3DRS_WRAP0", "D3DRS_WRAP1", "D3DRS_WRAP2",  "D3DRS_WRAP3",
                                           "D3DRS_WRAP4", "D3DRS_WRAP5", "D3DRS_WRAP6",  "D3DRS_WRAP7",
                                           "D3DRS_WRAP8", "D3DRS_WRAP9", "D3DRS_WRAP10", "D3DRS_WRAP11",
                                           "D3DRS_WRAP12", "D3DRS_WRAP13", "D3DRS_WRAP14", "D3DRS_WRAP15"};
    // For the wrap states any nonzero value is reported, since 0 means no wrapping. D3DRS_WRAP8
    // doesn't follow D3DRS_WRAP7 in Direct3D's numbering, so one range test over both runs would
    // catch unrelated states between them. D3DRS_WRAP9, for instance, lands on entry 8 + 1 = 9.
    if (value != 0 && state >= D3DRS_WRAP0 && state <= D3DRS_WRAP7) return kWraps[state - D3DRS_WRAP0];
    if (value != 0 && state >= D3DRS_WRAP8 && state <= D3DRS_WRAP15) return kWraps[8 + state - D3DRS_WRAP8];
    return nullptr;
}

// The counterpart of UnimplementedRenderState for texture stages, with the same contract: null
// when the value is drawn as asked, otherwise the state's name for ReportUnimplemented. States not
// listed here pass without a message.
const char* UnimplementedStageState(DWORD type, DWORD value) {
    switch (type) {
        case D3DTSS_COLOROP:
        case D3DTSS_ALPHAOP:
            if (value == D3DTOP_PREMODULATE || value == D3DTOP_BUMPENVMAP || value == D3DTOP_BUMPENVMAPLUMINANCE)
                return type == D3DTSS_COLOROP ? "D3DTSS_COLOROP" : "D3DTSS_ALPHAOP";
            return nullptr;
        // The low word is the number of a texture coordinate set and is supported; the high word
        // selects generated coordinates. So 3 passes, while 0x00010000 (camera-space normals) is
        // reported.
        case D3DTSS_TEXCOORDINDEX: return (value & 0xFFFF0000u) != 0 ? "D3DTSS_TEXCOORDINDEX" : nullptr;
        case D3DTSS_TEXTURETRANSFORMFLAGS: return value != D3DTTFF_DISABLE ? "D3DTSS_TEXTURETRANSFORMFLAGS" : nullptr;
        default: return nullptr;
    }
}

}  // namespace

// A D3DCOLOR is laid out as 0xAARRGGBB, while the output is in the order red, green, blue, alpha
// that the GL clear calls take. 0x80FF0000 becomes 1, 0, 0 and 128 / 255, about 0.502. Dividing by
// 255 and not 256 makes a full channel exactly 1.
void ColourFloats(D3DCOLOR colour, float out[4]) {
    out[0] = static_cast<float>((colour >> 16) & 0xFF) / 255.0f;
    out[1] = static_cast<float>((colour >> 8) & 0xFF) / 255.0f;
    out[2] = static_cast<float>(colour & 0xFF) / 255.0f;
    out[3] = static_cast<float>((colour >> 24) & 0xFF) / 255.0f;
}

// Row-by-column product a x b. Direct3D multiplies row vectors from the left, so in the result a
// acts before b. The sum is built in a separate matrix and returned by value, so it is fine for
// the result to be assigned over either operand.
D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b) {
    D3DMATRIX r{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += a.m[i][k] * b.m[k][j];
            r.m[i][j] = sum;
        }
    return r;
}

// --------------------------------------------------------------------------
// Lifecycle
// --------------------------------------------------------------------------
namespace {

// The devices alive, which DeleteGlImage asks to let go of an image.
std::vector<Device*>& LiveDevices() {
    // A function-local static is built on first use, so the list exists whenever the first device
    // registers, whatever the order in which other static objects are initialised. Devices enter
    // in the constructor and leave at the start of the destructor.
    static std::vector<Device*> devices;
    return devices;
}

}  // namespace

// The common way to delete a texture image, used also for one whose storage failed. The order is
// waiting work first, then the devices' records, then the name itself. A name of 0 returns at
// once, before any waiting work is drawn.
void DeleteGlImage(GLuint texture) {
    if (texture == 0) return;
    // End pixels still waiting go into the attachments they were drawn for.
    DrawWaitingWork();
    // GL may hand a deleted name out again for the next image. A device that still had the old
    // name noted as its attachment would then see no difference in BindTargets and would skip
    // attaching the new image, so each one forgets the name before it is released.
    for (Device* device : LiveDevices()) device->ForgetImage(texture);
    glDeleteTextures(1, &texture);
    ++g_glObjectsDeleted;
}

// Sets up only what needs no GL: the reference on the Direct3D object, the capabilities and the
// place in the list of live devices. The GL objects and surfaces come from Initialise, which can
// fail and return an error where a constructor can't.
Device::Device(Direct3D9* direct3D, HWND focusWindow, DWORD behaviorFlags)
    : m_direct3D(direct3D), m_focusWindow(focusWindow), m_behaviorFlags(behaviorFlags) {
    m_direct3D->AddRef();
    FillCaps(&m_caps);
    LiveDevices().push_back(this);
}

// Takes the device apart in dependency order: waiting work, scene, references to resources, the
// device's own surfaces, then the GL objects. The reference on the Direct3D object goes last,
// because that release may be what destroys it.
Device::~Device() {
    // Its framebuffer goes below, with whatever is attached to it.
    std::vector<Device*>& live = LiveDevices();
    // Once the device is off the list, images deleted further down no longer call ForgetImage on a
    // device that is being destroyed.
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    DrawWaitingWork();
    if (m_inScene) LeaveScene();
    glcontext::MakeCurrent();
    // A recording that was never ended still belongs to the device. The member is cleared before
    // the release, so nothing that runs during the release can find a block that is going away.
    if (m_recording != nullptr) {
        StateBlock* recording = m_recording;
        m_recording = nullptr;
        recording->Release();
    }
    // Assigning an empty state drops the references to textures, buffers, shaders and
    // declarations. Together with the two targets below, this has to happen before the surfaces
    // are deleted, or the bindings would point at freed objects.
    m_state = DeviceState();
    m_renderTarget.Set(nullptr);
    m_depthStencil.Set(nullptr);
    // The device deletes these three surfaces directly instead of releasing them: their lifetime
    // follows the device and not their reference count. Any of them may be null, which delete
    // accepts.
    delete m_backBuffer;
    delete m_autoDepth;
    delete m_standInDepth;
    glDeleteFramebuffers(1, &m_framebuffer);
    glDeleteFramebuffers(1, &m_scratchFramebuffer);
    glDeleteFramebuffers(1, &m_scratchReadFramebuffer);
    glDeleteVertexArrays(1, &m_vertexArray);
    glDeleteBuffers(1, &m_upBuffer);
    glDeleteBuffers(1, &m_upIndexBuffer);
    glDeleteBuffers(1, &m_keptEndsBuffer);
    glDeleteBuffers(4, m_uniformBuffers);
    glDeleteSamplers(kStages, m_samplers);
    ++g_glObjectsDeleted;
    // The global may name this device as the last one to use GL. It is cleared because a new
    // device could be allocated at the same address and be mistaken for this one.
    if (g_lastGlDevice == this) g_lastGlDevice = nullptr;
    CheckGl();
    m_direct3D->Release();
}

// The new count is kept in a local because m_refs is gone after delete this. A caller that
// receives 0 must not touch the device again.
ULONG Device::Release() {
    const ULONG left = --m_refs;
    if (left == 0) delete this;
    return left;
}

// Keeps the number of living resources that stand in the way of a Reset. ChildBorn and ChildGone
// must be called with the same flag for a given resource; otherwise the count drifts and Reset
// either refuses for good or runs while such a resource still exists.
void Device::ChildBorn(bool countsForReset) {
    if (countsForReset) ++m_liveDefaultPool;
}

void Device::ChildGone(bool countsForReset) {
    // The test against 0 keeps the count from going below zero. If the counter is unsigned, a wrap
    // there would make Reset fail from then on.
    if (countsForReset && m_liveDefaultPool > 0) --m_liveDefaultPool;
}

// One-time creation of the GL objects that live as long as the device. Everything that depends on
// the presentation parameters is left to Reset, which is called at the end, so the first setup and
// every later reset run through the same code and report the same errors.
HRESULT Device::Initialise(D3DPRESENT_PARAMETERS* parameters) {
    DrawWaitingWork();
    // Direct3D's clip space has depth from 0 to 1, while GL's default is -1 to 1. With this
    // setting projection matrices made for Direct3D give the right depth without a correction. The
    // lower-left origin is GL's own default.
    glClipControl(GL_LOWER_LEFT, GL_ZERO_TO_ONE);
    glCreateFramebuffers(1, &m_framebuffer);
    glCreateFramebuffers(1, &m_scratchFramebuffer);
    glCreateFramebuffers(1, &m_scratchReadFramebuffer);
    glCreateVertexArrays(1, &m_vertexArray);
    glCreateBuffers(1, &m_upBuffer);
    glCreateBuffers(1, &m_upIndexBuffer);
    glCreateBuffers(1, &m_keptEndsBuffer);
    glCreateBuffers(4, m_uniformBuffers);
    // The four uniform buffers are, in order, vertex constants, pixel constants, the device block
    // and the pixel device block. They get their size here but no contents; the two flags cleared
    // after them record that the device blocks have never been uploaded.
    glNamedBufferData(m_uniformBuffers[0], sizeof(glsl::VertexConstantsBlock), nullptr, GL_DYNAMIC_DRAW);
    glNamedBufferData(m_uniformBuffers[1], sizeof(glsl::PixelConstantsBlock), nullptr, GL_DYNAMIC_DRAW);
    glNamedBufferData(m_uniformBuffers[2], sizeof(glsl::DeviceBlock), nullptr, GL_DYNAMIC_DRAW);
    glNamedBufferData(m_uniformBuffers[3], sizeof(glsl::PixelDeviceBlock), nullptr, GL_DYNAMIC_DRAW);
    m_deviceBlockUploaded = m_pixelDeviceBlockUploaded = false;
    glCreateSamplers(kStages, m_samplers);
    CheckGl();
    return Reset(parameters);
}

// Makes the back buffer and, if asked for, the automatic depth surface, both at back buffer size.
// It uses the formats without testing the lookup, which relies on Reset having checked them. False
// means that GL had no room for one of the images.
bool Device::CreateImplicitSurfaces(const D3DPRESENT_PARAMETERS& parameters) {
    const FormatInfo* colour = FindFormat(parameters.BackBufferFormat);
    const GLuint colourImage = NewGlImage(*colour, parameters.BackBufferWidth, parameters.BackBufferHeight);
    if (colourImage == 0) return false;
    // The back buffer object is created once and then reshaped around a new image. A pointer
    // obtained earlier from GetBackBuffer therefore still refers to the device's back buffer after
    // a Reset, though with the new size and contents.
    if (m_backBuffer == nullptr) {
        m_backBuffer = new Surface(this, Surface::Owner::Device, nullptr, colour, parameters.BackBufferWidth,
                                   parameters.BackBufferHeight, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, colourImage,
                                   GL_TEXTURE_2D, 0, 0, false, false, true);
    } else {
        m_backBuffer->Reshape(parameters.BackBufferWidth, parameters.BackBufferHeight, colourImage);
    }
    // The depth surface, unlike the back buffer, is replaced by a new object. Reset has already
    // taken it out of m_depthStencil. When no automatic depth is wanted the member stays null, and
    // SetDefaultStates then binds no depth surface.
    delete m_autoDepth;
    m_autoDepth = nullptr;
    if (parameters.EnableAutoDepthStencil) {
        const FormatInfo* depth = FindFormat(parameters.AutoDepthStencilFormat);
        const GLuint depthImage = NewGlImage(*depth, parameters.BackBufferWidth, parameters.BackBufferHeight);
        if (depthImage == 0) return false;
        m_autoDepth = new Surface(this, Surface::Owner::Device, nullptr, depth, parameters.BackBufferWidth,
                                  parameters.BackBufferHeight, D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT, depthImage,
                                  GL_TEXTURE_2D, 0, 0, false, false, true);
    }
    return true;
}

// Validates everything on a copy first and changes the device only after the last check, so a
// refused call leaves state and surfaces alone. The caller's structure is written only on success,
// with the sizes, format and buffer count that were filled in.
HRESULT Device::Reset(D3DPRESENT_PARAMETERS* parameters) {
    DrawWaitingWork();
    if (parameters == nullptr) return D3DERR_INVALIDCALL;
    // Living default-pool resources must be released by the program before a Reset, as Direct3D
    // demands. A state block being recorded blocks it too, since the device state that is about to
    // be replaced is what the recording stands in for.
    if (m_liveDefaultPool != 0 || m_recording != nullptr) return D3DERR_INVALIDCALL;
    D3DPRESENT_PARAMETERS p = *parameters;
    HWND window = p.hDeviceWindow != nullptr ? p.hDeviceWindow : m_focusWindow;
    if (window == nullptr) return D3DERR_INVALIDCALL;
    // A size of 0 means the size of the window, for each dimension on its own. With a window from
    // x = 100 to x = 900 and a width of 0, the back buffer gets 900 - 100 = 800 pixels. The lower
    // limit of 1 keeps a collapsed window from asking for an image without pixels.
    if (p.BackBufferWidth == 0 || p.BackBufferHeight == 0) {
        const RECT r = window->GetWindowRect();
        if (p.BackBufferWidth == 0) p.BackBufferWidth = static_cast<UINT>(std::max<LONG>(1, r.right - r.left));
        if (p.BackBufferHeight == 0) p.BackBufferHeight = static_cast<UINT>(std::max<LONG>(1, r.bottom - r.top));
    }
    if (p.BackBufferWidth > 8192 || p.BackBufferHeight > 8192) return D3DERR_INVALIDCALL;
    if (p.BackBufferFormat == D3DFMT_UNKNOWN) p.BackBufferFormat = D3DFMT_X8R8G8B8;
    if (p.BackBufferFormat != D3DFMT_X8R8G8B8 && p.BackBufferFormat != D3DFMT_A8R8G8B8) return D3DERR_INVALIDCALL;
    if (p.BackBufferCount == 0) p.BackBufferCount = 1;
    if (p.MultiSampleType != D3DMULTISAMPLE_NONE) return D3DERR_INVALIDCALL;
    if (p.EnableAutoDepthStencil) {
        const FormatInfo* depth = FindFormat(p.AutoDepthStencilFormat);
        if (depth == nullptr || (depth->caps & kCapDepth) == 0) return D3DERR_INVALIDCALL;
    }
    glcontext::MakeCurrent();
    // Unbind everything the old state held before the surfaces change.
    m_state = DeviceState();
    MarkChanged(kChangedAll);
    m_renderTarget.Set(nullptr);
    m_depthStencil.Set(nullptr);
    // Zeroing the recorded names makes the next BindTargets see a difference and attach the new
    // back buffer, even if GL gives its image the name that the old one had.
    m_attachedColour[0] = m_attachedDepth = 0;
    if (!CreateImplicitSurfaces(p)) return D3DERR_OUTOFVIDEOMEMORY;
    m_parameters = p;
    *parameters = p;
    // A scene left open across the reset is closed, so the program can call BeginScene afterwards
    // without being refused for nesting.
    if (m_inScene) LeaveScene();
    SetDefaultStates();
    return D3D_OK;
}

// Puts the device into Direct3D's documented starting state. It reads m_parameters and the
// implicit surfaces, so Reset has to store the one and create the other before calling it.
// Float-valued states go in as bits through FloatBits.
void Device::SetDefaultStates() {
    DeviceState& s = m_state;
    DWORD* rs = s.renderStates;
    // Depth testing starts on only when the device came with its own depth surface. Without one
    // there is nothing to test against until the program sets a surface and turns the state on.
    rs[D3DRS_ZENABLE] = m_parameters.EnableAutoDepthStencil ? D3DZB_TRUE : D3DZB_FALSE;
    rs[D3DRS_FILLMODE] = D3DFILL_SOLID;
    rs[D3DRS_SHADEMODE] = D3DSHADE_GOURAUD;
    rs[D3DRS_ZWRITEENABLE] = TRUE;
    rs[D3DRS_ALPHATESTENABLE] = FALSE;
    rs[D3DRS_LASTPIXEL] = TRUE;
    rs[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    rs[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    rs[D3DRS_CULLMODE] = D3DCULL_CCW;
    rs[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
    rs[D3DRS_ALPHAREF] = 0;
    rs[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
    rs[D3DRS_FOGCOLOR] = 0;
    rs[D3DRS_FOGTABLEMODE] = D3DFOG_NONE;
    rs[D3DRS_FOGSTART] = FloatBits(0.0f);
    rs[D3DRS_FOGEND] = FloatBits(1.0f);
    rs[D3DRS_FOGDENSITY] = FloatBits(1.0f);
    rs[D3DRS_STENCILFAIL] = D3DSTENCILOP_KEEP;
    rs[D3DRS_STENCILZFAIL] = D3DSTENCILOP_KEEP;
    rs[D3DRS_STENCILPASS] = D3DSTENCILOP_KEEP;
    rs[D3DRS_STENCILFUNC] = D3DCMP_ALWAYS;
    rs[D3DRS_STENCILMASK] = 0xFFFFFFFF;
    rs[D3DRS_STENCILWRITEMASK] = 0xFFFFFFFF;
    rs[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFF;
    rs[D3DRS_CLIPPING] = TRUE;
    rs[D3DRS_LIGHTING] = TRUE;
    rs[D3DRS_AMBIENT] = 0;
    rs[D3DRS_FOGVERTEXMODE] = D3DFOG_NONE;
    rs[D3DRS_COLORVERTEX] = TRUE;
    rs[D3DRS_LOCALVIEWER] = TRUE;
    rs[D3DRS_NORMALIZENORMALS] = FALSE;
    rs[D3DRS_DIFFUSEMATERIALSOURCE] = D3DMCS_COLOR1;
    rs[D3DRS_SPECULARMATERIALSOURCE] = D3DMCS_COLOR2;
    rs[D3DRS_AMBIENTMATERIALSOURCE] = D3DMCS_MATERIAL;
    rs[D3DRS_EMISSIVEMATERIALSOURCE] = D3DMCS_MATERIAL;
    rs[D3DRS_POINTSIZE] = FloatBits(1.0f);
    rs[D3DRS_POINTSIZE_MIN] = FloatBits(1.0f);
    rs[D3DRS_POINTSCALE_A] = FloatBits(1.0f);
    rs[D3DRS_MULTISAMPLEANTIALIAS] = TRUE;
    rs[D3DRS_MULTISAMPLEMASK] = 0xFFFFFFFF;
    // The upper limit for point sizes isn't a fixed default but the device's capability, which the
    // constructor filled in.
    rs[D3DRS_POINTSIZE_MAX] = FloatBits(m_caps.MaxPointSize);
    // The four low bits are red, green, blue and alpha, so 0xF writes all channels.
    rs[D3DRS_COLORWRITEENABLE] = 0xF;
    rs[D3DRS_COLORWRITEENABLE1] = 0xF;
    rs[D3DRS_COLORWRITEENABLE2] = 0xF;
    rs[D3DRS_COLORWRITEENABLE3] = 0xF;
    rs[D3DRS_BLENDOP] = D3DBLENDOP_ADD;
    rs[D3DRS_POSITIONDEGREE] = 3;
    rs[D3DRS_NORMALDEGREE] = 1;
    rs[D3DRS_MINTESSELLATIONLEVEL] = FloatBits(1.0f);
    rs[D3DRS_MAXTESSELLATIONLEVEL] = FloatBits(1.0f);
    rs[D3DRS_ADAPTIVETESS_W] = FloatBits(1.0f);
    rs[D3DRS_CCW_STENCILFAIL] = D3DSTENCILOP_KEEP;
    rs[D3DRS_CCW_STENCILZFAIL] = D3DSTENCILOP_KEEP;
    rs[D3DRS_CCW_STENCILPASS] = D3DSTENCILOP_KEEP;
    rs[D3DRS_CCW_STENCILFUNC] = D3DCMP_ALWAYS;
    rs[D3DRS_BLENDFACTOR] = 0xFFFFFFFF;
    rs[D3DRS_SRCBLENDALPHA] = D3DBLEND_ONE;
    rs[D3DRS_DESTBLENDALPHA] = D3DBLEND_ZERO;
    rs[D3DRS_BLENDOPALPHA] = D3DBLENDOP_ADD;
    for (int stage = 0; stage < kStages; ++stage) {
        DWORD* ts = s.stageStates[stage];
        // Only stage 0 is active at first: it multiplies the texture with the current colour and
        // takes alpha from the texture. The first disabled stage ends the chain, so stage 1 being
        // off means that just one texture is applied.
        ts[D3DTSS_COLOROP] = stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        ts[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        ts[D3DTSS_COLORARG2] = D3DTA_CURRENT;
        ts[D3DTSS_ALPHAOP] = stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        ts[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        ts[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        // Each stage reads the coordinate set of its own number. The high word stays 0, which
        // means coordinates come from the vertices and aren't generated.
        ts[D3DTSS_TEXCOORDINDEX] = static_cast<DWORD>(stage);
        ts[D3DTSS_TEXTURETRANSFORMFLAGS] = D3DTTFF_DISABLE;
        ts[D3DTSS_COLORARG0] = D3DTA_CURRENT;
        ts[D3DTSS_ALPHAARG0] = D3DTA_CURRENT;
        ts[D3DTSS_RESULTARG] = D3DTA_CURRENT;
    }
    for (int sampler = 0; sampler < kSamplers; ++sampler) {
        DWORD* ss = s.samplerStates[sampler];
        ss[D3DSAMP_ADDRESSU] = D3DTADDRESS_WRAP;
        ss[D3DSAMP_ADDRESSV] = D3DTADDRESS_WRAP;
        ss[D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
        ss[D3DSAMP_MAGFILTER] = D3DTEXF_POINT;
        ss[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
        ss[D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
        ss[D3DSAMP_MAXANISOTROPY] = 1;
    }
    for (D3DMATRIX& m : s.transforms) m = Identity();
    // Viewport and scissor both start as the whole back buffer, with depth range 0 to 1. The same
    // rule is followed in SetRenderTarget when the target changes.
    s.viewport = {0, 0, m_parameters.BackBufferWidth, m_parameters.BackBufferHeight, 0.0f, 1.0f};
    s.scissor = {0, 0, static_cast<LONG>(m_parameters.BackBufferWidth), static_cast<LONG>(m_parameters.BackBufferHeight)};
    m_renderTarget.Set(m_backBuffer);
    m_depthStencil.Set(m_autoDepth);
    // The GL sampler objects outlive a reset and may still hold settings from before it. Clearing
    // the flags, and marking both constant sets dirty, records that nothing on the GL side can be
    // taken to match the new state.
    for (bool& applied : m_samplerApplied) applied = false;
    m_vsConstantsDirty = m_psConstantsDirty = true;
    MarkChanged(kChangedAll);
}

HRESULT Device::GetDirect3D(IDirect3D9** direct3D) {
    if (direct3D == nullptr) return D3DERR_INVALIDCALL;
    m_direct3D->AddRef();
    *direct3D = m_direct3D;
    return D3D_OK;
}

HRESULT Device::GetDeviceCaps(D3DCAPS9* caps) {
    if (caps == nullptr) return D3DERR_INVALIDCALL;
    *caps = m_caps;
    return D3D_OK;
}

HRESULT Device::GetDisplayMode(UINT swapChain, D3DDISPLAYMODE* mode) {
    if (swapChain != 0) return D3DERR_INVALIDCALL;
    return m_direct3D->GetAdapterDisplayMode(0, mode);
}

HRESULT Device::GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* parameters) {
    if (parameters == nullptr) return D3DERR_INVALIDCALL;
    *parameters = {0, D3DDEVTYPE_HAL, m_focusWindow, m_behaviorFlags};
    return D3D_OK;
}

// Copies the back buffer to memory and hands the frame to the window. The source and destination
// rectangles and the dirty region are ignored: the whole back buffer goes out every time. Its
// contents aren't changed, so they remain readable after the call.
HRESULT Device::Present(const RECT*, const RECT*, HWND destWindowOverride, const void*) {
    DrawWaitingWork();
    // The target window is looked up in order: the override of this call, the window from the
    // presentation parameters, then the focus window given at creation.
    HWND window = destWindowOverride != nullptr        ? destWindowOverride
                  : m_parameters.hDeviceWindow != nullptr ? m_parameters.hDeviceWindow
                                                          : m_focusWindow;
    if (window == nullptr || m_backBuffer == nullptr) return D3DERR_INVALIDCALL;
    glcontext::MakeCurrent();
    const UINT width = m_backBuffer->Width();
    const UINT height = m_backBuffer->Height();
    std::vector<std::uint8_t>& pixels = m_presentPixels;
    // The buffer is a member so that its memory is reused from frame to frame; at an unchanged
    // size resize does nothing. The size is computed in size_t: 640 x 480 needs 640 * 480 * 4 =
    // 1,228,800 bytes.
    pixels.resize(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // BGRA bytes are the memory order of a little-endian X8R8G8B8 pixel. Rows are passed on in the
    // order they are stored, without flipping, because row 0 of these images is Direct3D's top
    // row.
    glGetTextureImage(m_backBuffer->GlTexture(), 0, GL_BGRA, GL_UNSIGNED_BYTE, static_cast<GLsizei>(pixels.size()),
                      pixels.data());
    CheckGl();
    window->TakeFrame(pixels.data(), static_cast<int>(width), static_cast<int>(height), static_cast<int>(width * 4));
    return D3D_OK;
}

// The device has a single swap chain with a single back buffer to hand out, so only index 0 works
// for both. The caller receives a reference of its own and must release it.
HRESULT Device::GetBackBuffer(UINT swapChain, UINT backBuffer, D3DBACKBUFFER_TYPE, IDirect3DSurface9** surface) {
    if (surface == nullptr) return D3DERR_INVALIDCALL;
    *surface = nullptr;
    if (swapChain != 0 || backBuffer != 0 || m_backBuffer == nullptr) return D3DERR_INVALIDCALL;
    m_backBuffer->AddRef();
    *surface = m_backBuffer;
    return D3D_OK;
}

// --------------------------------------------------------------------------
// Resources
// --------------------------------------------------------------------------
HRESULT Device::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DTexture9** texture, void*) {
    DrawWaitingWork();
    if (texture == nullptr) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    const FormatInfo* info = FindFormat(format);
    if (info == nullptr || (info->caps & kCapTexture) == 0) return D3DERR_INVALIDCALL;
    if (width == 0 || height == 0 || width > m_caps.MaxTextureWidth || height > m_caps.MaxTextureHeight)
        return D3DERR_INVALIDCALL;
    // D3DPOOL_SCRATCH is the highest pool number, so this refuses values that are no pool at all.
    if (pool > D3DPOOL_SCRATCH) return D3DERR_INVALIDCALL;
    if ((usage & D3DUSAGE_DEPTHSTENCIL) != 0) return D3DERR_INVALIDCALL;
    // Render targets live in the default pool only, and the format must be one that can be drawn
    // to. Being marked as capable in the table isn't enough, as RenderTargetRefused can still turn
    // a format down.
    if ((usage & D3DUSAGE_RENDERTARGET) != 0 &&
        (pool != D3DPOOL_DEFAULT || (info->caps & kCapRenderTarget) == 0 || RenderTargetRefused(format)))
        return D3DERR_INVALIDCALL;
    if ((usage & D3DUSAGE_DYNAMIC) != 0 && pool == D3DPOOL_MANAGED) return D3DERR_INVALIDCALL;
    if ((usage & D3DUSAGE_AUTOGENMIPMAP) != 0 && (info->block || pool == D3DPOOL_SYSTEMMEM)) return D3DERR_INVALIDCALL;
    glcontext::MakeCurrent();
    auto* created = new Texture2D(this, false, info, width, height, levels, usage, pool);
    // Construction and creation are separate steps because only Create can report failure. The
    // object is then dropped through Release, like any other reference. With an explicit level
    // count the failure is reported as a bad request, with 0 levels (the full chain) as lack of
    // memory.
    if (!created->Create()) {
        created->Release();
        return levels > 0 ? D3DERR_INVALIDCALL : D3DERR_OUTOFVIDEOMEMORY;
    }
    *texture = created;
    return D3D_OK;
}

// Same checks as CreateTexture, with one edge length for both dimensions, tested against the width
// limit. The cube and the flat texture share the constructor's parameters; the true passed here is
// what marks the six-sided kind.
HRESULT Device::CreateCubeTexture(UINT edgeLength, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                  IDirect3DCubeTexture9** cubeTexture, void*) {
    DrawWaitingWork();
    if (cubeTexture == nullptr) return D3DERR_INVALIDCALL;
    *cubeTexture = nullptr;
    const FormatInfo* info = FindFormat(format);
    if (info == nullptr || (info->caps & kCapTexture) == 0) return D3DERR_INVALIDCALL;
    if (edgeLength == 0 || edgeLength > m_caps.MaxTextureWidth || pool > D3DPOOL_SCRATCH) return D3DERR_INVALIDCALL;
    if ((usage & D3DUSAGE_DEPTHSTENCIL) != 0) return D3DERR_INVALIDCALL;
    if ((usage & D3DUSAGE_RENDERTARGET) != 0 &&
        (pool != D3DPOOL_DEFAULT || (info->caps & kCapRenderTarget) == 0 || RenderTargetRefused(format)))
        return D3DERR_INVALIDCALL;
    if ((usage & D3DUSAGE_DYNAMIC) != 0 && pool == D3DPOOL_MANAGED) return D3DERR_INVALIDCALL;
    glcontext::MakeCurrent();
    auto* created = new CubeTexture(this, true, info, edgeLength, edgeLength, levels, usage, pool);
    if (!created->Create()) {
        created->Release();
        return D3DERR_INVALIDCALL;
    }
    *cubeTexture = created;
    return D3D_OK;
}

// The length only has to be nonzero here. Whether it is a multiple of the vertex stride isn't
// checked, as the stride isn't known until SetStreamSource.
HRESULT Device::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                   IDirect3DVertexBuffer9** vertexBuffer, void*) {
    DrawWaitingWork();
    if (vertexBuffer == nullptr) return D3DERR_INVALIDCALL;
    *vertexBuffer = nullptr;
    if (length == 0 || pool > D3DPOOL_SCRATCH) return D3DERR_INVALIDCALL;
    glcontext::MakeCurrent();
    auto* created = new VertexBuffer(this, length, usage, fvf, pool);
    if (!created->Create()) {
        created->Release();
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    *vertexBuffer = created;
    return D3D_OK;
}

HRESULT Device::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                  IDirect3DIndexBuffer9** indexBuffer, void*) {
    DrawWaitingWork();
    if (indexBuffer == nullptr) return D3DERR_INVALIDCALL;
    *indexBuffer = nullptr;
    if (length == 0 || pool > D3DPOOL_SCRATCH) return D3DERR_INVALIDCALL;
    // An index buffer has a fixed element size, 2 or 4 bytes, chosen by these two formats. Any
    // other format would leave draws without a way to read the indices.
    if (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32) return D3DERR_INVALIDCALL;
    glcontext::MakeCurrent();
    auto* created = new IndexBuffer(this, length, usage, format, pool);
    if (!created->Create()) {
        created->Release();
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    *indexBuffer = created;
    return D3D_OK;
}

// Creates a stand-alone surface that owns its image, unlike one that is a level of a texture.
// Multisampling is refused, and the quality argument is ignored for that reason.
HRESULT Device::CreateRenderTarget(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample, DWORD,
                                   BOOL lockable, IDirect3DSurface9** surface, void*) {
    DrawWaitingWork();
    if (surface == nullptr) return D3DERR_INVALIDCALL;
    *surface = nullptr;
    const FormatInfo* info = FindFormat(format);
    if (info == nullptr || (info->caps & kCapRenderTarget) == 0 || RenderTargetRefused(format) ||
        multiSample != D3DMULTISAMPLE_NONE)
        return D3DERR_INVALIDCALL;
    if (width == 0 || height == 0 || width > 8192 || height > 8192) return D3DERR_INVALIDCALL;
    glcontext::MakeCurrent();
    const GLuint image = NewGlImage(*info, width, height);
    if (image == 0) return D3DERR_OUTOFVIDEOMEMORY;
    *surface = new Surface(this, Surface::Owner::Self, nullptr, info, width, height, D3DUSAGE_RENDERTARGET,
                           D3DPOOL_DEFAULT, image, GL_TEXTURE_2D, 0, 0, lockable != FALSE, lockable != FALSE, true);
    return D3D_OK;
}

// Follows CreateRenderTarget with depth formats in place of colour ones. The lockable and discard
// arguments are ignored, and no memory access is set up for the surface. It becomes active only
// through SetDepthStencilSurface.
HRESULT Device::CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                                          DWORD, BOOL, IDirect3DSurface9** surface, void*) {
    DrawWaitingWork();
    if (surface == nullptr) return D3DERR_INVALIDCALL;
    *surface = nullptr;
    const FormatInfo* info = FindFormat(format);
    if (info == nullptr || (info->caps & kCapDepth) == 0 || multiSample != D3DMULTISAMPLE_NONE)
        return D3DERR_INVALIDCALL;
    if (width == 0 || height == 0 || width > 8192 || height > 8192) return D3DERR_INVALIDCALL;
    glcontext::MakeCurrent();
    const GLuint image = NewGlImage(*info, width, height);
    if (image == 0) return D3DERR_OUTOFVIDEOMEMORY;
    *surface = new Surface(this, Surface::Owner::Self, nullptr, info, width, height, D3DUSAGE_DEPTHSTENCIL,
                           D3DPOOL_DEFAULT, image, GL_TEXTURE_2D, 0, 0, false, false, true);
    return D3D_OK;
}

// Makes a plain surface for copies. The pool decides where the pixels live: in the default pool
// there is a GL image, in the system and scratch pools image stays 0 and the surface exists in
// memory alone. That is how both ends of an UpdateSurface call, a memory source and a GL
// destination, can come from here.
HRESULT Device::CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                            IDirect3DSurface9** surface, void*) {
    DrawWaitingWork();
    if (surface == nullptr) return D3DERR_INVALIDCALL;
    *surface = nullptr;
    const FormatInfo* info = FindFormat(format);
    if (info == nullptr || (info->caps & kCapDepth) != 0 || pool == D3DPOOL_MANAGED || pool > D3DPOOL_SCRATCH)
        return D3DERR_INVALIDCALL;
    if (width == 0 || height == 0 || width > 8192 || height > 8192) return D3DERR_INVALIDCALL;
    glcontext::MakeCurrent();
    GLuint image = 0;
    if (pool == D3DPOOL_DEFAULT) {
        image = NewGlImage(*info, width, height);
        if (image == 0) return D3DERR_OUTOFVIDEOMEMORY;
    }
    *surface = new Surface(this, Surface::Owner::Self, nullptr, info, width, height, 0, pool, image, GL_TEXTURE_2D, 0,
                           0, true, true, true);
    return D3D_OK;
}

// Uploads a rectangle from a system-memory surface to a default-pool one. There is no scaling or
// format conversion, so the destination rectangle takes its size from the source and only its
// corner can be chosen.
HRESULT Device::UpdateSurface(IDirect3DSurface9* sourceSurface, const RECT* sourceRect,
                              IDirect3DSurface9* destinationSurface, const POINT* destPoint) {
    DrawWaitingWork();
    if (sourceSurface == nullptr || destinationSurface == nullptr) return D3DERR_INVALIDCALL;
    auto* source = static_cast<Surface*>(sourceSurface);
    auto* destination = static_cast<Surface*>(destinationSurface);
    if (source->Pool() != D3DPOOL_SYSTEMMEM || destination->Pool() != D3DPOOL_DEFAULT) return D3DERR_INVALIDCALL;
    // Formats are compared by the address of their table entry, which relies on each format having
    // a single FormatInfo that all its surfaces refer to.
    if (&source->Format() != &destination->Format() || !source->HasMemory() || destination->GlTexture() == 0)
        return D3DERR_INVALIDCALL;
    const RECT area = sourceRect != nullptr
                          ? *sourceRect
                          : RECT{0, 0, static_cast<LONG>(source->Width()), static_cast<LONG>(source->Height())};
    if (!Inside(area, source->Width(), source->Height())) return D3DERR_INVALIDCALL;
    const LONG x = destPoint != nullptr ? destPoint->x : 0;
    const LONG y = destPoint != nullptr ? destPoint->y : 0;
    const RECT target{x, y, x + area.right - area.left, y + area.bottom - area.top};
    if (!Inside(target, destination->Width(), destination->Height())) return D3DERR_INVALIDCALL;
    const FormatInfo& format = source->Format();
    // Compressed surfaces can only be addressed in whole 4 x 4 blocks. Or-ing the four coordinates
    // tests them together: a low bit set in any of them survives in the result. Left 4, top 8, x
    // 12, y 0 gives 12 and passes; with x 2 the result is 14, whose low two bits aren't 0.
    if (format.block && (((area.left | area.top | x | y) & 3) != 0)) return D3DERR_INVALIDCALL;
    glcontext::MakeCurrent();
    // For block formats the pitch spans a row of blocks and format.bytes is the size of one block.
    // Left 4 and top 8 therefore start at block row 2 and column 1, which is 2 * pitch + 1 * bytes
    // into the memory.
    const UINT row = format.block ? static_cast<UINT>(area.top) / 4 : static_cast<UINT>(area.top);
    const UINT column = format.block ? static_cast<UINT>(area.left) / 4 : static_cast<UINT>(area.left);
    destination->WriteGl(source->Memory() + static_cast<size_t>(row) * source->Pitch() +
                             static_cast<size_t>(column) * format.bytes,
                         source->Pitch(), static_cast<UINT>(x), static_cast<UINT>(y),
                         static_cast<UINT>(area.right - area.left), static_cast<UINT>(area.bottom - area.top));
    // A destination that also keeps its pixels in memory must have them refreshed from the image,
    // or a later lock would show what was there before the upload. StretchRect, ColorFill and
    // Clear end with the same step.
    if (destination->HasMemory()) destination->Download();
    return D3D_OK;
}

// Uploads a whole texture, all faces and levels, from system memory to the default pool. The
// source may have larger levels than the destination; they are left out, so a program can load a
// reduced version from a full-size master.
HRESULT Device::UpdateTexture(IDirect3DBaseTexture9* sourceTexture, IDirect3DBaseTexture9* destinationTexture) {
    DrawWaitingWork();
    TextureCommon* source = AsTexture(sourceTexture);
    TextureCommon* destination = AsTexture(destinationTexture);
    if (source == nullptr || destination == nullptr || source->IsCube() != destination->IsCube())
        return D3DERR_INVALIDCALL;
    if (source->Pool() != D3DPOOL_SYSTEMMEM || destination->Pool() != D3DPOOL_DEFAULT) return D3DERR_INVALIDCALL;
    if (&source->Format() != &destination->Format()) return D3DERR_INVALIDCALL;
    Surface* top = destination->SurfaceAt(0, 0);
    // Counts how many source levels are wider than the destination's top level. A source of 256
    // and a destination of 64 skip 2 levels (256 and 128). If the levels run out, or the width is
    // passed without a match, the call is refused by the next test.
    UINT skip = 0;
    while (source->SurfaceAt(0, skip) != nullptr && source->SurfaceAt(0, skip)->Width() > top->Width()) ++skip;
    if (source->SurfaceAt(0, skip) == nullptr || source->SurfaceAt(0, skip)->Width() != top->Width())
        return D3DERR_INVALIDCALL;
    glcontext::MakeCurrent();
    const UINT faces = source->IsCube() ? 6 : 1;
    for (UINT face = 0; face < faces; ++face) {
        for (UINT level = 0; level < destination->Levels(); ++level) {
            Surface* from = source->SurfaceAt(face, level + skip);
            Surface* to = destination->SurfaceAt(face, level);
            // The source may have a shorter chain than the destination. Copying then stops for
            // this face and goes on with the next; the remaining levels keep what they had.
            if (from == nullptr || to == nullptr) break;
            to->WriteGl(from->Memory(), from->Pitch(), 0, 0, from->Width(), from->Height());
            if (to->HasMemory()) to->Download();
        }
    }
    // Called once, after all faces and levels are written, so whatever the texture does in
    // response sees the complete upload and not a part of it.
    destination->AfterUpload(0);
    return D3D_OK;
}

// Reads a GL surface back into a system-memory surface. Size and format must match exactly because
// the pixels go straight into the destination's memory with its own pitch. Waiting work is drawn
// first, since otherwise the copy would lack the latest draws.
HRESULT Device::GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* destSurface) {
    DrawWaitingWork();
    if (renderTarget == nullptr || destSurface == nullptr) return D3DERR_INVALIDCALL;
    auto* source = static_cast<Surface*>(renderTarget);
    auto* destination = static_cast<Surface*>(destSurface);
    if (source->GlTexture() == 0 || !destination->HasMemory() || destination->Pool() != D3DPOOL_SYSTEMMEM)
        return D3DERR_INVALIDCALL;
    if (&source->Format() != &destination->Format() || source->Width() != destination->Width() ||
        source->Height() != destination->Height())
        return D3DERR_INVALIDCALL;
    glcontext::MakeCurrent();
    return source->ReadGl(destination->Memory(), destination->Pitch(), 0, 0, source->Width(), source->Height())
               ? D3D_OK
               : D3DERR_INVALIDCALL;
}

// Copies or scales between two default-pool surfaces on the GL side with a framebuffer blit.
// Colour goes only to colour and depth only to depth; block-compressed surfaces are refused
// because they can't be attached to a framebuffer.
HRESULT Device::StretchRect(IDirect3DSurface9* sourceSurface, const RECT* sourceRect, IDirect3DSurface9* destSurface,
                            const RECT* destRect, D3DTEXTUREFILTERTYPE filter) {
    DrawWaitingWork();
    if (sourceSurface == nullptr || destSurface == nullptr) return D3DERR_INVALIDCALL;
    auto* source = static_cast<Surface*>(sourceSurface);
    auto* destination = static_cast<Surface*>(destSurface);
    if (source->GlTexture() == 0 || destination->GlTexture() == 0 || source->Pool() != D3DPOOL_DEFAULT ||
        destination->Pool() != D3DPOOL_DEFAULT || source->Format().block || destination->Format().block)
        return D3DERR_INVALIDCALL;
    const bool depth = (source->Format().caps & kCapDepth) != 0;
    if (depth != ((destination->Format().caps & kCapDepth) != 0)) return D3DERR_INVALIDCALL;
    const RECT from = sourceRect != nullptr
                          ? *sourceRect
                          : RECT{0, 0, static_cast<LONG>(source->Width()), static_cast<LONG>(source->Height())};
    const RECT to = destRect != nullptr
                        ? *destRect
                        : RECT{0, 0, static_cast<LONG>(destination->Width()), static_cast<LONG>(destination->Height())};
    if (!Inside(from, source->Width(), source->Height()) || !Inside(to, destination->Width(), destination->Height()))
        return D3DERR_INVALIDCALL;
    glcontext::MakeCurrent();
    const GLenum attachment = depth ? (source->Format().stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT)
                                    : GL_COLOR_ATTACHMENT0;
    // Both scratch framebuffers are shared with other copies and may still hold their images. A
    // leftover of another size or kind would shrink the usable area or make the framebuffer
    // incomplete, so all attachment points are emptied first. The combined depth-stencil point
    // clears both parts.
    glNamedFramebufferTexture(m_scratchReadFramebuffer, GL_COLOR_ATTACHMENT0, 0, 0);
    glNamedFramebufferTexture(m_scratchReadFramebuffer, GL_DEPTH_STENCIL_ATTACHMENT, 0, 0);
    glNamedFramebufferTexture(m_scratchFramebuffer, GL_COLOR_ATTACHMENT0, 0, 0);
    glNamedFramebufferTexture(m_scratchFramebuffer, GL_DEPTH_STENCIL_ATTACHMENT, 0, 0);
    if (depth) {
        glNamedFramebufferTexture(m_scratchReadFramebuffer, attachment, source->GlTexture(), 0);
        glNamedFramebufferTexture(m_scratchFramebuffer, attachment, destination->GlTexture(), 0);
    } else {
        AttachColour(m_scratchReadFramebuffer, source);
        AttachColour(m_scratchFramebuffer, destination);
        glNamedFramebufferReadBuffer(m_scratchReadFramebuffer, GL_COLOR_ATTACHMENT0);
        glNamedFramebufferDrawBuffer(m_scratchFramebuffer, GL_COLOR_ATTACHMENT0);
    }
    // The calls that follow change context-wide settings that drawing depends on too. The counter
    // records that they no longer are what the last draw left.
    ++g_glStateChanges;
    // The scissor test also applies to the destination of a blit, so a rectangle left over from a
    // draw would cut off part of the copy.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // Source and destination rectangles may differ in size, which gives the scaling. Linear
    // filtering is used only for colour: GL accepts nothing but nearest for a depth blit and would
    // raise an error instead of copying.
    glBlitNamedFramebuffer(m_scratchReadFramebuffer, m_scratchFramebuffer, from.left, from.top, from.right, from.bottom,
                           to.left, to.top, to.right, to.bottom,
                           depth ? GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT,
                           !depth && filter == D3DTEXF_LINEAR ? GL_LINEAR : GL_NEAREST);
    CheckGl();
    if (destination->HasMemory()) destination->Download();
    return D3D_OK;
}

// Fills a rectangle by clearing a scratch framebuffer, so neither the device's render target nor
// its viewport is involved. The surface must have a format that can be drawn to, even if it wasn't
// created as a render target.
HRESULT Device::ColorFill(IDirect3DSurface9* surface, const RECT* rect, D3DCOLOR color) {
    DrawWaitingWork();
    if (surface == nullptr) return D3DERR_INVALIDCALL;
    auto* target = static_cast<Surface*>(surface);
    if (target->Pool() != D3DPOOL_DEFAULT || target->GlTexture() == 0 || target->Format().block ||
        (target->Format().caps & (kCapRenderTarget)) == 0)
        return D3DERR_INVALIDCALL;
    const RECT area = rect != nullptr
                          ? *rect
                          : RECT{0, 0, static_cast<LONG>(target->Width()), static_cast<LONG>(target->Height())};
    if (!Inside(area, target->Width(), target->Height())) return D3DERR_INVALIDCALL;
    glcontext::MakeCurrent();
    glNamedFramebufferTexture(m_scratchFramebuffer, GL_DEPTH_STENCIL_ATTACHMENT, 0, 0);
    AttachColour(m_scratchFramebuffer, target);
    glNamedFramebufferDrawBuffer(m_scratchFramebuffer, GL_COLOR_ATTACHMENT0);
    ++g_glStateChanges;
    // A GL clear respects the scissor rectangle, which is what limits the fill to the area asked
    // for. Top is used as GL's y without flipping, as row 0 of the image is the top row.
    glEnable(GL_SCISSOR_TEST);
    glScissor(area.left, area.top, area.right - area.left, area.bottom - area.top);
    // Clears also obey the colour mask. Without opening it, a draw that had alpha writes turned
    // off would leave the fill without its alpha.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    float rgba[4];
    ColourFloats(color, rgba);
    glClearNamedFramebufferfv(m_scratchFramebuffer, GL_COLOR, 0, rgba);
    CheckGl();
    if (target->HasMemory()) target->Download();
    return D3D_OK;
}

// Lends out the scratch framebuffer with the surface as its only attachment. The result is good
// only until the next use of the scratch framebuffer: another call here, a StretchRect or a
// ColorFill replaces the image.
GLuint Device::ScratchFramebuffer(Surface* colour) {
    glNamedFramebufferTexture(m_scratchFramebuffer, GL_DEPTH_STENCIL_ATTACHMENT, 0, 0);
    AttachColour(m_scratchFramebuffer, colour);
    return m_scratchFramebuffer;
}

// --------------------------------------------------------------------------
// Targets, scenes, clears
// --------------------------------------------------------------------------
HRESULT Device::SetRenderTarget(DWORD renderTargetIndex, IDirect3DSurface9* renderTarget) {
    NoteStateWrite();
    if (renderTargetIndex != 0 || renderTarget == nullptr) return D3DERR_INVALIDCALL;
    auto* surface = static_cast<Surface*>(renderTarget);
    if ((surface->Usage() & D3DUSAGE_RENDERTARGET) == 0 || surface->GlTexture() == 0) return D3DERR_INVALIDCALL;
    m_renderTarget.Set(surface);
    // Changing the target resets viewport and scissor to its full size, as Direct3D does. A
    // program that wants a smaller viewport has to set it after this call, not before.
    m_state.viewport = {0, 0, surface->Width(), surface->Height(), 0.0f, 1.0f};
    m_state.scissor = {0, 0, static_cast<LONG>(surface->Width()), static_cast<LONG>(surface->Height())};
    MarkChanged(kChangedFixedGl | kChangedBlockInputs);
    return D3D_OK;
}

HRESULT Device::GetRenderTarget(DWORD renderTargetIndex, IDirect3DSurface9** renderTarget) {
    if (renderTarget == nullptr) return D3DERR_INVALIDCALL;
    *renderTarget = nullptr;
    if (renderTargetIndex != 0) return D3DERR_INVALIDCALL;
    if (!m_renderTarget) return D3DERR_NOTFOUND;
    m_renderTarget->AddRef();
    *renderTarget = m_renderTarget.Get();
    return D3D_OK;
}

// Null is allowed and leaves the device without depth and stencil. The size isn't compared with
// the render target here, because either may still change before the next draw; BindTargets deals
// with a depth surface that is too small.
HRESULT Device::SetDepthStencilSurface(IDirect3DSurface9* newZStencil) {
    NoteStateWrite();
    auto* surface = static_cast<Surface*>(newZStencil);
    if (surface != nullptr && (surface->Usage() & D3DUSAGE_DEPTHSTENCIL) == 0) return D3DERR_INVALIDCALL;
    m_depthStencil.Set(surface);
    MarkChanged(kChangedFixedGl);
    return D3D_OK;
}

HRESULT Device::GetDepthStencilSurface(IDirect3DSurface9** zStencilSurface) {
    if (zStencilSurface == nullptr) return D3DERR_INVALIDCALL;
    *zStencilSurface = nullptr;
    if (!m_depthStencil) return D3DERR_NOTFOUND;
    m_depthStencil->AddRef();
    *zStencilSurface = m_depthStencil.Get();
    return D3D_OK;
}

// Returns a depth surface of the same format that is at least the given size, for use where the
// program's own is too small for the render target. It is kept and reused. Its contents are
// separate: depth drawn into it doesn't reach the program's surface.
Surface* Device::StandInDepth(Surface* like, UINT width, UINT height) {
    const FormatInfo& format = like->Format();
    if (m_standInDepth != nullptr && &m_standInDepth->Format() == &format && m_standInDepth->Width() >= width &&
        m_standInDepth->Height() >= height)
        return m_standInDepth;
    // When the format stays the same the surface only ever grows, in each dimension on its own.
    // With 1024 x 256 at hand and 512 x 512 wanted, the new one is 1024 x 512 and serves both
    // sizes, so alternating targets don't cause a new allocation each time.
    if (m_standInDepth != nullptr && &m_standInDepth->Format() == &format) {
        width = std::max(width, m_standInDepth->Width());
        height = std::max(height, m_standInDepth->Height());
    }
    const GLuint image = NewGlImage(format, width, height);
    if (image == 0) return like;
    delete m_standInDepth;
    m_standInDepth = new Surface(this, Surface::Owner::Device, nullptr, &format, width, height, D3DUSAGE_DEPTHSTENCIL,
                                 D3DPOOL_DEFAULT, image, GL_TEXTURE_2D, 0, 0, false, false, true);
    return m_standInDepth;
}

// Called by DeleteGlImage for each live device before an image goes. It detaches the image from
// the device's framebuffer and clears the record of it, so that record and framebuffer keep
// agreeing. The scratch framebuffers need no such care, as their users set the attachments anew.
void Device::ForgetImage(GLuint texture) {
    if (m_attachedColour[0] == texture) {
        glNamedFramebufferTexture(m_framebuffer, GL_COLOR_ATTACHMENT0, 0, 0);
        std::memset(m_attachedColour, 0, sizeof m_attachedColour);
    }
    if (m_attachedDepth == texture) {
        glNamedFramebufferTexture(m_framebuffer, GL_DEPTH_STENCIL_ATTACHMENT, 0, 0);
        m_attachedDepth = 0;
        m_attachedStencil = false;
    }
}

bool Device::DrawUsesDepth() const {
    const Surface* depth = m_depthStencil.Get();
    if (depth == nullptr) return false;
    const DWORD* rs = m_state.renderStates;
    return rs[D3DRS_ZENABLE] != D3DZB_FALSE || (depth->Format().stencil && rs[D3DRS_STENCILENABLE] != FALSE);
}

// Brings the framebuffer in line with the current targets while changing as little as possible.
// Binding, colour and depth are each compared with what was noted last time and left alone if
// equal. withDepth says whether the coming work needs depth or stencil, which matters only for a
// depth surface that doesn't cover the target.
void Device::BindTargets(bool withDepth) {
    if (!BindingsHeld() || !m_bound.framebuffer) {
        glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
        m_bound.framebuffer = true;
    }
    Surface* colour = m_renderTarget.Get();
    // Texture, level and face together identify the attachment. Comparing the texture alone would
    // miss a switch from one level or cube face to another of the same texture, and drawing would
    // go on into the old one.
    const GLuint wanted[3] = {colour != nullptr ? colour->GlTexture() : 0u, colour != nullptr ? colour->Level() : 0u,
                              colour != nullptr ? colour->Face() : 0u};
    if (std::memcmp(wanted, m_attachedColour, sizeof wanted) != 0) {
        if (colour != nullptr) {
            AttachColour(m_framebuffer, colour);
        } else {
            glNamedFramebufferTexture(m_framebuffer, GL_COLOR_ATTACHMENT0, 0, 0);
        }
        // Without a colour target the draw buffer has to be GL_NONE, so that depth-only work
        // doesn't aim at an attachment that isn't there.
        glNamedFramebufferDrawBuffer(m_framebuffer, colour != nullptr ? GL_COLOR_ATTACHMENT0 : GL_NONE);
        std::memcpy(m_attachedColour, wanted, sizeof wanted);
    }
    Surface* depth = m_depthStencil.Get();
    if (depth != nullptr && colour != nullptr && !Covers(depth, colour)) {
        if (withDepth)
            depth = StandInDepth(depth, colour->Width(), colour->Height());
        else if (m_standInDepth != nullptr && m_attachedDepth == m_standInDepth->GlTexture() &&
                 Covers(m_standInDepth, colour))
            // Work without depth and stencil tests leaves the attached stand-in
            // as it is, and an attachment that covers the target still serves
            // it: changing attachments costs the renderer a flush of all the
            // work queued, and the export's passes switch the depth test on
            // and off between small draws.
            depth = m_standInDepth;
        else
            depth = nullptr;
    }
    const GLuint depthTexture = depth != nullptr ? depth->GlTexture() : 0u;
    const bool stencil = depth != nullptr && depth->Format().stencil;
    if (depthTexture != m_attachedDepth || stencil != m_attachedStencil) {
        // Both depth and stencil are detached before the new image goes on. Otherwise a change
        // from a depth-stencil image to a depth-only one would leave the old image's stencil part
        // attached beside the new depth.
        glNamedFramebufferTexture(m_framebuffer, GL_DEPTH_STENCIL_ATTACHMENT, 0, 0);
        if (depthTexture != 0)
            glNamedFramebufferTexture(m_framebuffer, stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                                      depthTexture, 0);
        m_attachedDepth = depthTexture;
        m_attachedStencil = stencil;
    }
}

// Scenes can't be nested: a second call without EndScene is refused and leaves the open scene as
// it is. m_inScene and glcontext are kept in step, one EnterScene for one LeaveScene.
HRESULT Device::BeginScene() {
    if (m_inScene) return D3DERR_INVALIDCALL;
    m_inScene = true;
    glcontext::EnterScene();
    return D3D_OK;
}

HRESULT Device::EndScene() {
    DrawWaitingWork();
    if (!m_inScene) return D3DERR_INVALIDCALL;
    // The flush sends the scene's commands on their way without waiting for them to finish. It
    // comes before LeaveScene, while the context is still held for the scene.
    glFlush();
    LeaveScene();
    return D3D_OK;
}

// Shared by EndScene, Reset and the destructor, so the flag and the context's own notion of a
// scene change together. Callers check m_inScene first; a call without an open scene would leave
// glcontext with one leave too many.
void Device::LeaveScene() {
    m_inScene = false;
    glcontext::LeaveScene();
}

// Clears colour, depth and stencil in any combination, limited to the viewport, to the scissor
// rectangle if that test is on, and to the given rectangles. Asking for depth or stencil without a
// surface that has it fails before anything is cleared, so a bad call never clears just the
// colour.
HRESULT Device::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) {
    DrawWaitingWork();
    if (count != 0 && rects == nullptr) return D3DERR_INVALIDCALL;
    if ((flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) != 0 && !m_depthStencil) return D3DERR_INVALIDCALL;
    if ((flags & D3DCLEAR_STENCIL) != 0 && !m_depthStencil->Format().stencil) return D3DERR_INVALIDCALL;
    if (flags == 0) return D3D_OK;
    glcontext::MakeCurrent();
    const D3DVIEWPORT9& vp = m_state.viewport;
    RECT bound{static_cast<LONG>(vp.X), static_cast<LONG>(vp.Y), static_cast<LONG>(vp.X + vp.Width),
               static_cast<LONG>(vp.Y + vp.Height)};
    if (m_state.renderStates[D3DRS_SCISSORTESTENABLE]) {
        // Intersecting takes the larger left and top and the smaller right and bottom. A viewport
        // from x = 0 to 640, a scissor from 100 to 200 and a rectangle from 150 to 300 leave 150
        // to 200. Without overlap right ends up at or below left, which the loop detects.
        bound.left = std::max(bound.left, m_state.scissor.left);
        bound.top = std::max(bound.top, m_state.scissor.top);
        bound.right = std::min(bound.right, m_state.scissor.right);
        bound.bottom = std::min(bound.bottom, m_state.scissor.bottom);
    }
    float rgba[4];
    ColourFloats(color, rgba);
    ++g_glStateChanges;
    // GL clears obey the write masks, whereas a Direct3D clear ignores the corresponding render
    // states. All masks are opened, or a draw with depth writes off just before would make the
    // depth clear do nothing.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    glEnable(GL_SCISSOR_TEST);
    const bool colourPass = (flags & D3DCLEAR_TARGET) != 0 && m_renderTarget;
    const bool depth = (flags & D3DCLEAR_ZBUFFER) != 0;
    const bool sten = (flags & D3DCLEAR_STENCIL) != 0;
    // No rectangles means one area, the whole bound. The loop then runs once and doesn't read
    // rects, which may be null in that case.
    const DWORD areas = count == 0 ? 1 : count;
    // The colour is cleared apart from the depth-stencil surface so that it
    // covers the whole target even where a smaller depth surface ends.
    for (int pass = 0; pass < 2; ++pass) {
        const bool colourNow = pass == 0;
        // Pass 0 is colour, pass 1 is depth and stencil. A pass with nothing to do is skipped
        // before BindTargets, so a colour-only clear doesn't change attachments for depth.
        if (colourNow ? !colourPass : !(depth || sten)) continue;
        BindTargets(!colourNow);
        for (DWORD i = 0; i < areas; ++i) {
            RECT r = bound;
            if (count != 0) {
                r.left = std::max(r.left, rects[i].x1);
                r.top = std::max(r.top, rects[i].y1);
                r.right = std::min(r.right, rects[i].x2);
                r.bottom = std::min(r.bottom, rects[i].y2);
            }
            // A rectangle outside the bound comes out empty or inverted. It has to be skipped
            // because glScissor rejects a negative width or height and would leave the previous
            // rectangle in force for the clear.
            if (r.right <= r.left || r.bottom <= r.top) continue;
            glScissor(r.left, r.top, r.right - r.left, r.bottom - r.top);
            if (colourNow) {
                glClearNamedFramebufferfv(m_framebuffer, GL_COLOR, 0, rgba);
            } else if (depth && sten) {
                // Depth and stencil together are cleared with a single call, which suits formats
                // that pack both into one word. The stencil value is cut to 8 bits, so 0x1FF
                // clears to 0xFF.
                glClearNamedFramebufferfi(m_framebuffer, GL_DEPTH_STENCIL, 0, z, static_cast<GLint>(stencil & 0xFF));
            } else if (depth) {
                glClearNamedFramebufferfv(m_framebuffer, GL_DEPTH, 0, &z);
            } else {
                const GLint value = static_cast<GLint>(stencil & 0xFF);
                glClearNamedFramebufferiv(m_framebuffer, GL_STENCIL, 0, &value);
            }
        }
    }
    CheckGl();
    if (m_renderTarget && m_renderTarget->HasMemory()) m_renderTarget->Download();
    return D3D_OK;
}

// --------------------------------------------------------------------------
// States
// --------------------------------------------------------------------------
int TransformSlot(D3DTRANSFORMSTATETYPE state) {
    if (state == D3DTS_WORLD) return 0;
    if (state == D3DTS_VIEW) return 1;
    if (state == D3DTS_PROJECTION) return 2;
    if (state >= D3DTS_TEXTURE0 && state <= D3DTS_TEXTURE7) return 3 + static_cast<int>(state - D3DTS_TEXTURE0);
    return -1;
}

HRESULT Device::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) {
    NoteStateWrite();
    if (matrix == nullptr) return D3DERR_INVALIDCALL;
    const int slot = TransformSlot(state);
    // A transform without a slot is accepted and dropped, so programs that set unused matrices
    // don't see errors. GetTransform then answers identity for it.
    if (slot < 0) return D3D_OK;
    // While a state block is being recorded, the value goes into the block and a mask bit notes
    // that it was set; the device's own state stays as it was. The other setters for recordable
    // state follow the same pattern.
    if (m_recording != nullptr) {
        m_recording->state.transforms[slot] = *matrix;
        m_recording->mask.transforms.set(static_cast<size_t>(slot));
        return D3D_OK;
    }
    m_state.transforms[slot] = *matrix;
    // The view and projection also place the lights and choose the fog depth.
    MarkChanged(state == D3DTS_WORLD ? kChangedTransforms : kChangedTransforms | kChangedBlockInputs);
    return D3D_OK;
}

// Reads the device's state, not a recording in progress, so a value set since BeginStateBlock
// doesn't show here. The same goes for the other getters.
HRESULT Device::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) {
    if (matrix == nullptr) return D3DERR_INVALIDCALL;
    const int slot = TransformSlot(state);
    *matrix = slot < 0 ? Identity() : m_state.transforms[slot];
    return D3D_OK;
}

HRESULT Device::MultiplyTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) {
    NoteStateWrite();
    if (matrix == nullptr) return D3DERR_INVALIDCALL;
    const int slot = TransformSlot(state);
    if (slot < 0) return D3D_OK;
    // The given matrix is on the left, so for row vectors it acts before the transform already
    // set. Going through SetTransform lets recording and change marks work as for a plain set. The
    // product has its own storage, so the slot isn't overwritten while it is being read.
    const D3DMATRIX product = Multiply(*matrix, m_state.transforms[slot]);
    return SetTransform(state, &product);
}

HRESULT Device::SetViewport(const D3DVIEWPORT9* viewport) {
    NoteStateWrite();
    if (viewport == nullptr) return D3DERR_INVALIDCALL;
    // The size is checked against the target only when the viewport takes effect now. A recorded
    // one may be applied later with another target bound, so its fit can't be judged yet.
    if (m_recording == nullptr && m_renderTarget &&
        (viewport->Width == 0 || viewport->Height == 0 || viewport->X + viewport->Width > m_renderTarget->Width() ||
         viewport->Y + viewport->Height > m_renderTarget->Height()))
        return D3DERR_INVALIDCALL;
    if (m_recording != nullptr) {
        m_recording->state.viewport = *viewport;
        m_recording->mask.viewport = true;
        return D3D_OK;
    }
    m_state.viewport = *viewport;
    MarkChanged(kChangedFixedGl | kChangedBlockInputs);
    return D3D_OK;
}

HRESULT Device::GetViewport(D3DVIEWPORT9* viewport) {
    if (viewport == nullptr) return D3DERR_INVALIDCALL;
    *viewport = m_state.viewport;
    return D3D_OK;
}

HRESULT Device::SetMaterial(const D3DMATERIAL9* material) {
    NoteStateWrite();
    if (material == nullptr) return D3DERR_INVALIDCALL;
    if (m_recording != nullptr) {
        m_recording->state.material = *material;
        m_recording->mask.material = true;
        return D3D_OK;
    }
    m_state.material = *material;
    MarkChanged(kChangedBlockInputs);
    return D3D_OK;
}

HRESULT Device::GetMaterial(D3DMATERIAL9* material) {
    if (material == nullptr) return D3DERR_INVALIDCALL;
    *material = m_state.material;
    return D3D_OK;
}

HRESULT Device::SetLight(DWORD index, const D3DLIGHT9* light) {
    NoteStateWrite();
    if (light == nullptr) return D3DERR_INVALIDCALL;
    // The light types are consecutive, point, spot and directional, so a range test covers them. A
    // zeroed structure has type 0 and is refused.
    if (light->Type < D3DLIGHT_POINT || light->Type > D3DLIGHT_DIRECTIONAL) return D3DERR_INVALIDCALL;
    if (m_recording != nullptr) {
        // Lights are kept in a map by index, so indices can be sparse and an entry appears on
        // first use. In the mask, bit 1 means the light's properties were recorded and bit 2 its
        // on or off state; they are separate because SetLight and LightEnable can be recorded
        // independently.
        m_recording->state.lights[index].light = *light;
        m_recording->mask.lights[index] |= 1;
        return D3D_OK;
    }
    m_state.lights[index].light = *light;
    MarkChanged(kChangedBlockInputs);
    return D3D_OK;
}

HRESULT Device::GetLight(DWORD index, D3DLIGHT9* light) {
    if (light == nullptr) return D3DERR_INVALIDCALL;
    // find is used instead of the index operator so that asking about an unknown light doesn't
    // create it. An index that was never set or enabled is an error.
    auto found = m_state.lights.find(index);
    if (found == m_state.lights.end()) return D3DERR_INVALIDCALL;
    *light = found->second.light;
    return D3D_OK;
}

HRESULT Device::LightEnable(DWORD index, BOOL enable) {
    NoteStateWrite();
    DeviceState& target = m_recording != nullptr ? m_recording->state : m_state;
    auto found = target.lights.find(index);
    if (found == target.lights.end()) {
        // Direct3D gives a light enabled before it was set the default light:
        // white, directional, shining along +z.
        LightSlot slot;
        slot.light.Type = D3DLIGHT_DIRECTIONAL;
        slot.light.Diffuse = {1.0f, 1.0f, 1.0f, 0.0f};
        slot.light.Direction = {0.0f, 0.0f, 1.0f};
        found = target.lights.emplace(index, slot).first;
        if (m_recording != nullptr) m_recording->mask.lights[index] |= 1;
    }
    found->second.enabled = enable != FALSE;
    if (m_recording != nullptr)
        m_recording->mask.lights[index] |= 2;
    else
        MarkChanged(kChangedBlockInputs);
    return D3D_OK;
}

HRESULT Device::GetLightEnable(DWORD index, BOOL* enable) {
    if (enable == nullptr) return D3DERR_INVALIDCALL;
    auto found = m_state.lights.find(index);
    if (found == m_state.lights.end()) return D3DERR_INVALIDCALL;
    *enable = found->second.enabled ? TRUE : FALSE;
    return D3D_OK;
}

// A plane is four floats, the coefficients of ax + by + cz + d. This only stores them; which
// planes take part is a matter for the render states.
HRESULT Device::SetClipPlane(DWORD index, const float* plane) {
    NoteStateWrite();
    if (plane == nullptr || index >= static_cast<DWORD>(kClipPlanes)) return D3DERR_INVALIDCALL;
    if (m_recording != nullptr) {
        std::memcpy(m_recording->state.clipPlanes[index], plane, 4 * sizeof(float));
        m_recording->mask.clipPlanes.set(index);
        return D3D_OK;
    }
    std::memcpy(m_state.clipPlanes[index], plane, 4 * sizeof(float));
    MarkChanged(kChangedBlockInputs);
    return D3D_OK;
}

HRESULT Device::GetClipPlane(DWORD index, float* plane) {
    if (plane == nullptr || index >= static_cast<DWORD>(kClipPlanes)) return D3DERR_INVALIDCALL;
    std::memcpy(plane, m_state.clipPlanes[index], 4 * sizeof(float));
    return D3D_OK;
}

HRESULT Device::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
    // The value held already: nothing changes (lines kept go on waiting).
    if (m_recording == nullptr && state < static_cast<DWORD>(kRenderStates) && m_state.renderStates[state] == value)
        return D3D_OK;
    // NoteStateWrite and MarkChanged may both move m_stateWrites. The value is taken before them,
    // so that the difference at the end is exactly what this call added; for D3DRS_POINTSIZE that
    // share is also booked in m_pointSizeWrites, which lets those writes be told apart.
    const std::uint64_t writesBefore = m_stateWrites;
    NoteStateWrite();
    // The range test comes before the arrays are used, both in the device and in a recording. The
    // early return above has its own test for the same reason, since it reads the array first.
    if (state >= static_cast<DWORD>(kRenderStates)) return D3DERR_INVALIDCALL;
    // An unsupported value is reported but still stored, and the call succeeds. ~0u stands for no
    // stage, which ReportUnimplemented uses to choose its wording.
    if (const char* name = UnimplementedRenderState(state, value)) ReportUnimplemented(name, ~0u, value);
    if (m_recording != nullptr) {
        m_recording->state.renderStates[state] = value;
        m_recording->mask.renderStates.set(state);
        return D3D_OK;
    }
    m_state.renderStates[state] = value;
    MarkChanged(kChangedFixedGl | kChangedBlockInputs);
    if (state == D3DRS_POINTSIZE) m_pointSizeWrites += m_stateWrites - writesBefore;
    return D3D_OK;
}

HRESULT Device::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) {
    if (value == nullptr || state >= static_cast<DWORD>(kRenderStates)) return D3DERR_INVALIDCALL;
    *value = m_state.renderStates[state];
    return D3D_OK;
}

// Makes a block from the current state in two steps: the mask says which parts the block covers,
// then Capture takes their values. The mask therefore has to be filled before Capture runs.
HRESULT Device::CreateStateBlock(D3DSTATEBLOCKTYPE type, IDirect3DStateBlock9** stateBlock) {
    if (stateBlock == nullptr) return D3DERR_INVALIDCALL;
    *stateBlock = nullptr;
    if (type != D3DSBT_ALL && type != D3DSBT_PIXELSTATE && type != D3DSBT_VERTEXSTATE) return D3DERR_INVALIDCALL;
    auto* block = new StateBlock(this);
    if (type == D3DSBT_ALL) MaskAll(&block->mask, m_state);
    if (type == D3DSBT_PIXELSTATE) MaskPixelState(&block->mask);
    if (type == D3DSBT_VERTEXSTATE) MaskVertexState(&block->mask, m_state);
    block->Capture();
    *stateBlock = block;
    return D3D_OK;
}

// From here until EndStateBlock, the setters that support recording write into this block. Only
// one recording can be open, and while it is, Reset is refused.
HRESULT Device::BeginStateBlock() {
    if (m_recording != nullptr) return D3DERR_INVALIDCALL;
    m_recording = new StateBlock(this);
    return D3D_OK;
}

HRESULT Device::EndStateBlock(IDirect3DStateBlock9** stateBlock) {
    if (stateBlock == nullptr || m_recording == nullptr) return D3DERR_INVALIDCALL;
    *stateBlock = m_recording;
    m_recording = nullptr;
    return D3D_OK;
}

HRESULT Device::GetTexture(DWORD stage, IDirect3DBaseTexture9** texture) {
    if (texture == nullptr) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    // A stage beyond the samplers isn't an error; it just has no texture. SetTexture treats such a
    // stage the same way and ignores the texture.
    if (stage >= static_cast<DWORD>(kSamplers)) return D3D_OK;
    IDirect3DBaseTexture9* bound = AsInterface(m_state.textures[stage].Get());
    if (bound != nullptr) bound->AddRef();
    *texture = bound;
    return D3D_OK;
}

HRESULT Device::SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) {
    // common is null both when no texture is passed and when AsTexture doesn't know the object.
    // The shortcut below tells the two apart; otherwise an unknown object on an empty stage would
    // pass as already set instead of being refused.
    TextureCommon* common = AsTexture(texture);
    // The texture set already: nothing changes.
    if (m_recording == nullptr && stage < static_cast<DWORD>(kSamplers) && m_state.textures[stage].Get() == common &&
        (texture == nullptr || common != nullptr))
        return D3D_OK;
    NoteStateWrite();
    if (texture != nullptr && common == nullptr) return D3DERR_INVALIDCALL;
    // Only default and managed textures can be drawn with. System-memory and scratch textures
    // serve as sources for copies and are refused here, before any reference is taken.
    if (common != nullptr && common->Pool() != D3DPOOL_DEFAULT && common->Pool() != D3DPOOL_MANAGED)
        return D3DERR_INVALIDCALL;
    if (stage >= static_cast<DWORD>(kSamplers)) return D3D_OK;
    if (m_recording != nullptr) {
        m_recording->state.textures[stage].Set(common);
        m_recording->mask.textures.set(stage);
        return D3D_OK;
    }
    m_state.textures[stage].Set(common);
    return D3D_OK;
}

HRESULT Device::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) {
    if (value == nullptr || stage >= static_cast<DWORD>(kStages) || type >= static_cast<DWORD>(kStageStates))
        return D3DERR_INVALIDCALL;
    *value = m_state.stageStates[stage][type];
    return D3D_OK;
}

// An equal value returns before NoteStateWrite, so setting a stage again to what it has costs
// nothing. While recording, the shortcut is off: the value must get into the block even if it
// equals the device's current one.
HRESULT Device::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
    if (m_recording == nullptr && stage < static_cast<DWORD>(kStages) && type < static_cast<DWORD>(kStageStates) &&
        m_state.stageStates[stage][type] == value)
        return D3D_OK;
    NoteStateWrite();
    if (stage >= static_cast<DWORD>(kStages) || type >= static_cast<DWORD>(kStageStates)) return D3DERR_INVALIDCALL;
    if (const char* name = UnimplementedStageState(type, value)) ReportUnimplemented(name, stage, value);
    if (m_recording != nullptr) {
        m_recording->state.stageStates[stage][type] = value;
        m_recording->mask.stageStates[stage].set(type);
        return D3D_OK;
    }
    m_state.stageStates[stage][type] = value;
    MarkChanged(kChangedBlockInputs);
    return D3D_OK;
}

void Device::ReportUnimplemented(const char* name, DWORD stage, DWORD value) {
    // Each name is reported once per device, whatever the stage or value, because a program may
    // set the same state many times a frame. insert reports through second whether the name was
    // new.
    if (!m_reportedStates.insert(name).second) return;
    if (stage == ~0u)
        std::fprintf(stderr, "d3d9: %s = %lu is not implemented; drawn as with the default\n", name,
                     static_cast<unsigned long>(value));
    else
        std::fprintf(stderr, "d3d9: %s = %lu (stage %lu) is not implemented; drawn as with the default\n", name,
                     static_cast<unsigned long>(value), static_cast<unsigned long>(stage));
}

HRESULT Device::GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) {
    if (value == nullptr || sampler >= static_cast<DWORD>(kSamplers) || type >= static_cast<DWORD>(kSamplerStates))
        return D3DERR_INVALIDCALL;
    *value = m_state.samplerStates[sampler][type];
    return D3D_OK;
}

HRESULT Device::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) {
    NoteStateWrite();
    if (sampler >= static_cast<DWORD>(kSamplers) || type >= static_cast<DWORD>(kSamplerStates))
        return D3DERR_INVALIDCALL;
    if (m_recording != nullptr) {
        m_recording->state.samplerStates[sampler][type] = value;
        m_recording->mask.samplerStates[sampler].set(type);
        return D3D_OK;
    }
    m_state.samplerStates[sampler][type] = value;
    // One bit per sampler, so a change to sampler 3 sets the value 8. Only the samplers that
    // changed need their GL objects brought up to date.
    m_samplersChanged |= 1u << sampler;
    return D3D_OK;
}

// The rectangle is stored as given, without comparing it with the render target. It has an effect
// only while D3DRS_SCISSORTESTENABLE is on; Clear, for example, looks at it only then.
HRESULT Device::SetScissorRect(const RECT* rect) {
    NoteStateWrite();
    if (rect == nullptr) return D3DERR_INVALIDCALL;
    if (m_recording != nullptr) {
        m_recording->state.scissor = *rect;
        m_recording->mask.scissor = true;
        return D3D_OK;
    }
    m_state.scissor = *rect;
    MarkChanged(kChangedFixedGl);
    return D3D_OK;
}

HRESULT Device::GetScissorRect(RECT* rect) {
    if (rect == nullptr) return D3DERR_INVALIDCALL;
    *rect = m_state.scissor;
    return D3D_OK;
}

// Copies the caller's element array up to its end mark, so the array needn't outlive the call. The
// limit on the loop keeps an array without an end mark from being read without bound.
HRESULT Device::CreateVertexDeclaration(const D3DVERTEXELEMENT9* vertexElements,
                                        IDirect3DVertexDeclaration9** declaration) {
    if (vertexElements == nullptr || declaration == nullptr) return D3DERR_INVALIDCALL;
    *declaration = nullptr;
    std::vector<D3DVERTEXELEMENT9> elements;
    for (int i = 0; i < MAXD3DDECLLENGTH; ++i) {
        // Stream 0xFF is the end mark. It must be tested before the range check, which would
        // otherwise take it for a stream that doesn't exist and refuse every declaration.
        if (vertexElements[i].Stream == 0xFF) break;
        if (vertexElements[i].Stream >= kStreams || vertexElements[i].Type >= D3DDECLTYPE_UNUSED)
            return D3DERR_INVALIDCALL;
        elements.push_back(vertexElements[i]);
    }
    *declaration = new VertexDeclaration(this, std::move(elements), 0);
    return D3D_OK;
}

HRESULT Device::SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) {
    NoteStateWrite();
    auto* decl = static_cast<VertexDeclaration*>(declaration);
    DeviceState& target = m_recording != nullptr ? m_recording->state : m_state;
    target.declaration.Set(decl);
    // A declaration and an FVF code are two ways to describe the same vertices, so setting one
    // clears the other and the last one set counts. While recording, both mask bits are set
    // together, so applying the block brings over the cleared half as well.
    target.fvf = 0;
    if (m_recording != nullptr) m_recording->mask.declaration = m_recording->mask.fvf = true;
    return D3D_OK;
}

HRESULT Device::GetVertexDeclaration(IDirect3DVertexDeclaration9** declaration) {
    if (declaration == nullptr) return D3DERR_INVALIDCALL;
    *declaration = m_state.declaration.Get();
    if (*declaration != nullptr) (*declaration)->AddRef();
    return D3D_OK;
}

HRESULT Device::SetFVF(DWORD fvf) {
    // The FVF code alone isn't enough to say that nothing changes: after SetVertexDeclaration the
    // code is 0, and SetFVF(0) still has to remove the declaration.
    if (m_recording == nullptr && m_state.fvf == fvf && !m_state.declaration) return D3D_OK;
    NoteStateWrite();
    DeviceState& target = m_recording != nullptr ? m_recording->state : m_state;
    target.fvf = fvf;
    target.declaration.Set(nullptr);
    if (m_recording != nullptr) m_recording->mask.declaration = m_recording->mask.fvf = true;
    return D3D_OK;
}

HRESULT Device::GetFVF(DWORD* fvf) {
    if (fvf == nullptr) return D3DERR_INVALIDCALL;
    *fvf = m_state.fvf;
    return D3D_OK;
}

// Takes the shader as a token stream without a length; ShaderTokenBytes finds its size, and 0
// means it can't be used. The tokens are copied into the shader object, so the caller may free
// them afterwards.
HRESULT Device::CreateVertexShader(const DWORD* function, IDirect3DVertexShader9** shader) {
    DrawWaitingWork();
    if (function == nullptr || shader == nullptr) return D3DERR_INVALIDCALL;
    *shader = nullptr;
    const UINT bytes = wjd3d::ShaderTokenBytes(function);
    // The high word of the first token tells the kind of shader: 0xFFFE for vertex, 0xFFFF for
    // pixel. 0xFFFE0200, for example, is a version 2.0 vertex shader. Without a registered
    // translator no shader can be created at all.
    if (bytes == 0 || (function[0] & 0xFFFF0000u) != 0xFFFE0000u || wjd3d::GetShaderTranslator() == nullptr)
        return D3DERR_INVALIDCALL;
    glcontext::MakeCurrent();
    auto* created = new VertexShader(this, std::vector<DWORD>(function, function + bytes / 4));
    // Translated now (a shader that cannot be is refused here), compiled
    // when a draw first uses it.
    if (!created->Translate()) {
        created->Release();
        return D3DERR_INVALIDCALL;
    }
    *shader = created;
    return D3D_OK;
}

// Null goes back to the fixed vertex pipeline. Setting the same shader again is dropped early,
// except while recording, where the block has to note it.
HRESULT Device::SetVertexShader(IDirect3DVertexShader9* shader) {
    if (m_recording == nullptr && m_state.vertexShader.Get() == static_cast<VertexShader*>(shader)) return D3D_OK;
    NoteStateWrite();
    DeviceState& target = m_recording != nullptr ? m_recording->state : m_state;
    target.vertexShader.Set(static_cast<VertexShader*>(shader));
    if (m_recording != nullptr) m_recording->mask.vertexShader = true;
    return D3D_OK;
}

HRESULT Device::GetVertexShader(IDirect3DVertexShader9** shader) {
    if (shader == nullptr) return D3DERR_INVALIDCALL;
    *shader = m_state.vertexShader.Get();
    if (*shader != nullptr) (*shader)->AddRef();
    return D3D_OK;
}

// Constants are counted in registers of four floats. Start 10 with count 4 writes registers 10 to
// 13, which is 4 * 4 * 4 = 64 bytes. The range may end exactly at the last register; a range that
// goes past it is refused as a whole and nothing is written.
HRESULT Device::SetVertexShaderConstantF(UINT startRegister, const float* constantData, UINT vector4fCount) {
    NoteStateWrite();
    if (constantData == nullptr || startRegister + vector4fCount > static_cast<UINT>(kVsConstants))
        return D3DERR_INVALIDCALL;
    DeviceState& target = m_recording != nullptr ? m_recording->state : m_state;
    std::memcpy(target.vsConstF[startRegister], constantData, vector4fCount * 4 * sizeof(float));
    // The mask has one bit per register, so a recorded block later touches only the registers that
    // were set and leaves their neighbours alone.
    if (m_recording != nullptr)
        for (UINT i = 0; i < vector4fCount; ++i) m_recording->mask.vsConstF.set(startRegister + i);
    // Constants have a dirty flag of their own instead of a mark through MarkChanged. Vertex and
    // pixel constants are separate, so changing one set doesn't call for the other to be uploaded
    // again.
    m_vsConstantsDirty = true;
    return D3D_OK;
}

HRESULT Device::GetVertexShaderConstantF(UINT startRegister, float* constantData, UINT vector4fCount) {
    if (constantData == nullptr || startRegister + vector4fCount > static_cast<UINT>(kVsConstants))
        return D3DERR_INVALIDCALL;
    std::memcpy(constantData, m_state.vsConstF[startRegister], vector4fCount * 4 * sizeof(float));
    return D3D_OK;
}

// The integer registers are four ints each, and there are 16 of them. They share
// m_vsConstantsDirty with the float and boolean constants, so a change to any of the three marks
// the vertex constants as a whole.
HRESULT Device::SetVertexShaderConstantI(UINT startRegister, const int* constantData, UINT vector4iCount) {
    NoteStateWrite();
    if (constantData == nullptr || startRegister + vector4iCount > 16) return D3DERR_INVALIDCALL;
    DeviceState& target = m_recording != nullptr ? m_recording->state : m_state;
    std::memcpy(target.vsConstI[startRegister], constantData, vector4iCount * 4 * sizeof(int));
    if (m_recording != nullptr)
        for (UINT i = 0; i < vector4iCount; ++i) m_recording->mask.vsConstI.set(startRegister + i);
    m_vsConstantsDirty = true;
    return D3D_OK;
}

HRESULT Device::SetVertexShaderConstantB(UINT startRegister, const BOOL* constantData, UINT boolCount) {
    NoteStateWrite();
    if (constantData == nullptr || startRegister + boolCount > 16) return D3DERR_INVALIDCALL;
    DeviceState& target = m_recording != nullptr ? m_recording->state : m_state;
    for (UINT i = 0; i < boolCount; ++i) {
        // Any nonzero value becomes TRUE, so the stored constants are exactly 0 or 1 whatever the
        // caller used for true. This is why the values are copied one by one and not with memcpy.
        target.vsConstB[startRegister + i] = constantData[i] != FALSE ? TRUE : FALSE;
        if (m_recording != nullptr) m_recording->mask.vsConstB.set(startRegister + i);
    }
    m_vsConstantsDirty = true;
    return D3D_OK;
}

// Mirrors CreateVertexShader, except for the kind of shader that the first token must announce. A
// vertex shader passed here by mistake is refused before translation.
HRESULT Device::CreatePixelShader(const DWORD* function, IDirect3DPixelShader9** shader) {
    DrawWaitingWork();
    if (function == nullptr || shader == nullptr) return D3DERR_INVALIDCALL;
    *shader = nullptr;
    const UINT bytes = wjd3d::ShaderTokenBytes(function);
    if (bytes == 0 || (function[0] & 0xFFFF0000u) != 0xFFFF0000u || wjd3d::GetShaderTranslator() == nullptr)
        return D3DERR_INVALIDCALL;
    glcontext::MakeCurrent();
    auto* created = new PixelShader(this, std::vector<DWORD>(function, function + bytes / 4));
    // Translated now (a shader that cannot be is refused here), compiled
    // when a draw first uses it.
    if (!created->Translate()) {
        created->Release();
        return D3DERR_INVALIDCALL;
    }
    *shader = created;
    return D3D_OK;
}

// Null selects the fixed texture stages instead of a shader. The reference held by the state keeps
// the shader alive while it is set, even if the program releases its own.
HRESULT Device::SetPixelShader(IDirect3DPixelShader9* shader) {
    if (m_recording == nullptr && m_state.pixelShader.Get() == static_cast<PixelShader*>(shader)) return D3D_OK;
    NoteStateWrite();
    DeviceState& target = m_recording != nullptr ? m_recording->state : m_state;
    target.pixelShader.Set(static_cast<PixelShader*>(shader));
    if (m_recording != nullptr) m_recording->mask.pixelShader = true;
    return D3D_OK;
}

HRESULT Device::GetPixelShader(IDirect3DPixelShader9** shader) {
    if (shader == nullptr) return D3DERR_INVALIDCALL;
    *shader = m_state.pixelShader.Get();
    if (*shader != nullptr) (*shader)->AddRef();
    return D3D_OK;
}

// Works as SetVertexShaderConstantF does, on the pixel registers with their own limit,
// kPsConstants. The two register files are independent: writing c0 here leaves the vertex shader's
// c0 alone.
HRESULT Device::SetPixelShaderConstantF(UINT startRegister, const float* constantData, UINT vector4fCount) {
    NoteStateWrite();
    if (constantData == nullptr || startRegister + vector4fCount > static_cast<UINT>(kPsConstants))
        return D3DERR_INVALIDCALL;
    DeviceState& target = m_recording != nullptr ? m_recording->state : m_state;
    std::memcpy(target.psConstF[startRegister], constantData, vector4fCount * 4 * sizeof(float));
    if (m_recording != nullptr)
        for (UINT i = 0; i < vector4fCount; ++i) m_recording->mask.psConstF.set(startRegister + i);
    m_psConstantsDirty = true;
    return D3D_OK;
}

HRESULT Device::GetPixelShaderConstantF(UINT startRegister, float* constantData, UINT vector4fCount) {
    if (constantData == nullptr || startRegister + vector4fCount > static_cast<UINT>(kPsConstants))
        return D3DERR_INVALIDCALL;
    std::memcpy(constantData, m_state.psConstF[startRegister], vector4fCount * 4 * sizeof(float));
    return D3D_OK;
}

HRESULT Device::SetPixelShaderConstantI(UINT startRegister, const int* constantData, UINT vector4iCount) {
    NoteStateWrite();
    if (constantData == nullptr || startRegister + vector4iCount > 16) return D3DERR_INVALIDCALL;
    DeviceState& target = m_recording != nullptr ? m_recording->state : m_state;
    std::memcpy(target.psConstI[startRegister], constantData, vector4iCount * 4 * sizeof(int));
    if (m_recording != nullptr)
        for (UINT i = 0; i < vector4iCount; ++i) m_recording->mask.psConstI.set(startRegister + i);
    m_psConstantsDirty = true;
    return D3D_OK;
}

// One BOOL per register here, not four values as in the float and integer sets, so count and index
// advance by single entries. The values are reduced to TRUE or FALSE as for vertex shaders.
HRESULT Device::SetPixelShaderConstantB(UINT startRegister, const BOOL* constantData, UINT boolCount) {
    NoteStateWrite();
    if (constantData == nullptr || startRegister + boolCount > 16) return D3DERR_INVALIDCALL;
    DeviceState& target = m_recording != nullptr ? m_recording->state : m_state;
    for (UINT i = 0; i < boolCount; ++i) {
        target.psConstB[startRegister + i] = constantData[i] != FALSE ? TRUE : FALSE;
        if (m_recording != nullptr) m_recording->mask.psConstB.set(startRegister + i);
    }
    m_psConstantsDirty = true;
    return D3D_OK;
}

// Buffer, offset and stride are one binding and are recorded under one mask bit. A null buffer
// unbinds the stream, though offset and stride are stored all the same. Neither is checked against
// the buffer's length here.
HRESULT Device::SetStreamSource(UINT streamNumber, IDirect3DVertexBuffer9* streamData, UINT offsetInBytes,
                                UINT stride) {
    NoteStateWrite();
    if (streamNumber >= static_cast<UINT>(kStreams)) return D3DERR_INVALIDCALL;
    DeviceState& target = m_recording != nullptr ? m_recording->state : m_state;
    StreamSource& stream = target.streams[streamNumber];
    stream.buffer.Set(static_cast<VertexBuffer*>(streamData));
    stream.offset = offsetInBytes;
    stream.stride = stride;
    if (m_recording != nullptr) m_recording->mask.streams.set(streamNumber);
    return D3D_OK;
}

HRESULT Device::GetStreamSource(UINT streamNumber, IDirect3DVertexBuffer9** streamData, UINT* offsetInBytes,
                                UINT* stride) {
    if (streamNumber >= static_cast<UINT>(kStreams) || streamData == nullptr) return D3DERR_INVALIDCALL;
    const StreamSource& stream = m_state.streams[streamNumber];
    *streamData = stream.buffer.Get();
    if (*streamData != nullptr) (*streamData)->AddRef();
    // Offset and stride are optional results; only the buffer pointer is required. The buffer
    // comes back with an added reference, which the caller must release, or as null when the
    // stream is empty.
    if (offsetInBytes != nullptr) *offsetInBytes = stream.offset;
    if (stride != nullptr) *stride = stream.stride;
    return D3D_OK;
}

// Null removes the index buffer. The element size isn't a parameter, since it was fixed by the
// format given to CreateIndexBuffer.
HRESULT Device::SetIndices(IDirect3DIndexBuffer9* indexData) {
    NoteStateWrite();
    DeviceState& target = m_recording != nullptr ? m_recording->state : m_state;
    target.indices.Set(static_cast<IndexBuffer*>(indexData));
    if (m_recording != nullptr) m_recording->mask.indices = true;
    return D3D_OK;
}

HRESULT Device::GetIndices(IDirect3DIndexBuffer9** indexData) {
    if (indexData == nullptr) return D3DERR_INVALIDCALL;
    *indexData = m_state.indices.Get();
    if (*indexData != nullptr) (*indexData)->AddRef();
    return D3D_OK;
}

}  // namespace d3d9impl
