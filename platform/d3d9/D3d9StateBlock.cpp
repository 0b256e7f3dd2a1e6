// State blocks: a copy of the device state restricted to a mask.
#include "platform/d3d9/D3d9Impl.h"

#include <bitset>
#include <cstddef>
#include <cstring>

namespace d3d9impl {
namespace {

// Calls copy(i) for each bit set, lowest first: a block holds a few of the
// hundreds of states a mask can name.
template <std::size_t N, class Copy>
void ForEachSet(const std::bitset<N>& bits, Copy&& copy) {
    // _Find_first and _Find_next are libstdc++ extensions of std::bitset. Both return N when no
    // further bit is set, which ends the loop, so an empty mask makes no call. With bits 7 and 27
    // set, copy(7) runs, then copy(27).
    for (std::size_t i = bits._Find_first(); i < N; i = bits._Find_next(i)) copy(i);
}

// Serves both directions: a capture passes the device state as from, an apply passes the block's.
// Whatever the mask leaves out keeps its old value in to, so a new field of DeviceState needs a
// bit in StateMask and a line here, or blocks will silently skip it.
void CopyMasked(DeviceState* to, const DeviceState& from, const StateMask& mask) {
    ForEachSet(mask.renderStates, [&](std::size_t i) { to->renderStates[i] = from.renderStates[i]; });
    for (int s = 0; s < kStages; ++s)
        ForEachSet(mask.stageStates[s], [&](std::size_t i) { to->stageStates[s][i] = from.stageStates[s][i]; });
    for (int s = 0; s < kSamplers; ++s)
        ForEachSet(mask.samplerStates[s], [&](std::size_t i) { to->samplerStates[s][i] = from.samplerStates[s][i]; });
    ForEachSet(mask.transforms, [&](std::size_t i) { to->transforms[i] = from.transforms[i]; });
    if (mask.viewport) to->viewport = from.viewport;
    if (mask.scissor) to->scissor = from.scissor;
    if (mask.material) to->material = from.material;
    // Lights are keyed by an index the application picks, so the mask holds a map instead of a
    // bitset. In parts, bit 1 stands for the light's description and bit 2 for its enabled flag; 3
    // copies both.
    for (const auto& [index, parts] : mask.lights) {
        auto found = from.lights.find(index);
        // A light that the mask names but the source lacks is passed over, and the target keeps
        // what it had. Looking it up with find also avoids adding an entry to from, which is
        // const.
        if (found == from.lights.end()) continue;
        // operator[] creates the slot if the target has none, so with parts equal to 2 a new slot
        // gets its enabled flag from the source and a default light.
        LightSlot& slot = to->lights[index];
        if ((parts & 1) != 0) slot.light = found->second.light;
        if ((parts & 2) != 0) slot.enabled = found->second.enabled;
    }
    // A clip plane is an array, which C++ cannot assign, hence memcpy with the size of one
    // element. The float and integer shader constants below are copied the same way.
    ForEachSet(mask.clipPlanes,
               [&](std::size_t i) { std::memcpy(to->clipPlanes[i], from.clipPlanes[i], sizeof to->clipPlanes[i]); });
    ForEachSet(mask.textures, [&](std::size_t i) { to->textures[i] = from.textures[i]; });
    ForEachSet(mask.streams, [&](std::size_t i) { to->streams[i] = from.streams[i]; });
    if (mask.indices) to->indices = from.indices;
    if (mask.fvf) to->fvf = from.fvf;
    if (mask.declaration) to->declaration = from.declaration;
    if (mask.vertexShader) to->vertexShader = from.vertexShader;
    if (mask.pixelShader) to->pixelShader = from.pixelShader;
    ForEachSet(mask.vsConstF, [&](std::size_t i) { std::memcpy(to->vsConstF[i], from.vsConstF[i], sizeof to->vsConstF[i]); });
    ForEachSet(mask.vsConstI, [&](std::size_t i) { std::memcpy(to->vsConstI[i], from.vsConstI[i], sizeof to->vsConstI[i]); });
    ForEachSet(mask.vsConstB, [&](std::size_t i) { to->vsConstB[i] = from.vsConstB[i]; });
    ForEachSet(mask.psConstI, [&](std::size_t i) { std::memcpy(to->psConstI[i], from.psConstI[i], sizeof to->psConstI[i]); });
    ForEachSet(mask.psConstB, [&](std::size_t i) { to->psConstB[i] = from.psConstB[i]; });
    ForEachSet(mask.psConstF, [&](std::size_t i) { std::memcpy(to->psConstF[i], from.psConstF[i], sizeof to->psConstF[i]); });
}

// Render states that MaskPixelState selects. The shade mode and the fog start, end and density are
// also in kVertexRenderStates, so both kinds of block carry them. The order has no effect, since
// the entries only set bits.
constexpr D3DRENDERSTATETYPE kPixelRenderStates[] = {
    D3DRS_ZENABLE, D3DRS_FILLMODE, D3DRS_SHADEMODE, D3DRS_ZWRITEENABLE, D3DRS_ALPHATESTENABLE, D3DRS_LASTPIXEL,
    D3DRS_SRCBLEND, D3DRS_DESTBLEND, D3DRS_ZFUNC, D3DRS_ALPHAREF, D3DRS_ALPHAFUNC, D3DRS_DITHERENABLE,
    D3DRS_ALPHABLENDENABLE, D3DRS_FOGSTART, D3DRS_FOGEND, D3DRS_FOGDENSITY, D3DRS_STENCILENABLE, D3DRS_STENCILFAIL,
    D3DRS_STENCILZFAIL, D3DRS_STENCILPASS, D3DRS_STENCILFUNC, D3DRS_STENCILREF, D3DRS_STENCILMASK,
    D3DRS_STENCILWRITEMASK, D3DRS_TEXTUREFACTOR, D3DRS_WRAP0, D3DRS_WRAP1, D3DRS_WRAP2, D3DRS_WRAP3, D3DRS_WRAP4,
    D3DRS_WRAP5, D3DRS_WRAP6, D3DRS_WRAP7, D3DRS_COLORWRITEENABLE, D3DRS_BLENDOP, D3DRS_SCISSORTESTENABLE,
    D3DRS_SLOPESCALEDEPTHBIAS, D3DRS_ANTIALIASEDLINEENABLE, D3DRS_TWOSIDEDSTENCILMODE, D3DRS_CCW_STENCILFAIL,
    D3DRS_CCW_STENCILZFAIL, D3DRS_CCW_STENCILPASS, D3DRS_CCW_STENCILFUNC, D3DRS_COLORWRITEENABLE1,
    D3DRS_COLORWRITEENABLE2, D3DRS_COLORWRITEENABLE3, D3DRS_BLENDFACTOR, D3DRS_SRGBWRITEENABLE, D3DRS_DEPTHBIAS,
    D3DRS_WRAP8, D3DRS_WRAP9, D3DRS_WRAP10, D3DRS_WRAP11, D3DRS_WRAP12, D3DRS_WRAP13, D3DRS_WRAP14, D3DRS_WRAP15,
    D3DRS_SEPARATEALPHABLENDENABLE, D3DRS_SRCBLENDALPHA, D3DRS_DESTBLENDALPHA, D3DRS_BLENDOPALPHA,
};

constexpr D3DRENDERSTATETYPE kVertexRenderStates[] = {
    D3DRS_CULLMODE, D3DRS_FOGENABLE, D3DRS_FOGCOLOR, D3DRS_FOGTABLEMODE, D3DRS_FOGSTART, D3DRS_FOGEND,
    D3DRS_FOGDENSITY, D3DRS_RANGEFOGENABLE, D3DRS_AMBIENT, D3DRS_COLORVERTEX, D3DRS_FOGVERTEXMODE, D3DRS_CLIPPING,
    D3DRS_LIGHTING, D3DRS_NORMALIZENORMALS, D3DRS_LOCALVIEWER, D3DRS_EMISSIVEMATERIALSOURCE,
    D3DRS_AMBIENTMATERIALSOURCE, D3DRS_DIFFUSEMATERIALSOURCE, D3DRS_SPECULARMATERIALSOURCE, D3DRS_VERTEXBLEND,
    D3DRS_CLIPPLANEENABLE, D3DRS_POINTSIZE, D3DRS_POINTSIZE_MIN, D3DRS_POINTSPRITEENABLE, D3DRS_POINTSCALEENABLE,
    D3DRS_POINTSCALE_A, D3DRS_POINTSCALE_B, D3DRS_POINTSCALE_C, D3DRS_MULTISAMPLEANTIALIAS, D3DRS_MULTISAMPLEMASK,
    D3DRS_PATCHEDGESTYLE, D3DRS_POINTSIZE_MAX, D3DRS_INDEXEDVERTEXBLENDENABLE, D3DRS_TWEENFACTOR,
    D3DRS_POSITIONDEGREE, D3DRS_NORMALDEGREE, D3DRS_MINTESSELLATIONLEVEL, D3DRS_MAXTESSELLATIONLEVEL,
    D3DRS_ADAPTIVETESS_X, D3DRS_ADAPTIVETESS_Y, D3DRS_ADAPTIVETESS_Z, D3DRS_ADAPTIVETESS_W,
    D3DRS_ENABLEADAPTIVETESSELLATION, D3DRS_SPECULARENABLE, D3DRS_SHADEMODE,
};

}  // namespace

// Selects the whole state. The mask functions only add to a mask and clear nothing, so they expect
// one that starts empty.
void MaskAll(StateMask* mask, const DeviceState& current) {
    mask->renderStates.set();
    for (auto& bits : mask->stageStates) bits.set();
    for (auto& bits : mask->samplerStates) bits.set();
    mask->transforms.set();
    mask->viewport = mask->scissor = mask->material = true;
    // Only lights that exist now enter the mask. One that the application defines later is not
    // picked up when the block is captured again.
    for (const auto& entry : current.lights) mask->lights[entry.first] = 3;
    mask->clipPlanes.set();
    mask->textures.set();
    mask->streams.set();
    mask->indices = mask->fvf = mask->declaration = mask->vertexShader = mask->pixelShader = true;
    mask->vsConstF.set();
    mask->vsConstI.set();
    mask->vsConstB.set();
    mask->psConstF.set();
    mask->psConstI.set();
    mask->psConstB.set();
}

// Leaves textures unselected: applying such a block changes how stages and samplers work but not
// what is bound to them.
void MaskPixelState(StateMask* mask) {
    // The enum value is itself the bit index. D3DRS_BLENDOPALPHA is 209, so the bitset needs at
    // least 210 bits; set() throws std::out_of_range beyond its size.
    for (D3DRENDERSTATETYPE state : kPixelRenderStates) mask->renderStates.set(state);
    for (auto& bits : mask->stageStates) bits.set();
    for (auto& bits : mask->samplerStates) bits.set();
    mask->pixelShader = true;
    mask->psConstF.set();
    mask->psConstI.set();
    mask->psConstB.set();
}

// Takes the vertex side of the state. Stream and index buffer bindings, transforms, viewport and
// material stay out of the mask.
void MaskVertexState(StateMask* mask, const DeviceState& current) {
    for (D3DRENDERSTATETYPE state : kVertexRenderStates) mask->renderStates.set(state);
    // Of the stage states, just the two that deal with texture coordinates belong to vertex
    // processing; MaskPixelState takes them as well, along with the rest.
    for (auto& bits : mask->stageStates) {
        bits.set(D3DTSS_TEXCOORDINDEX);
        bits.set(D3DTSS_TEXTURETRANSFORMFLAGS);
    }
    for (const auto& entry : current.lights) mask->lights[entry.first] = 3;
    mask->vertexShader = mask->fvf = mask->declaration = true;
    mask->vsConstF.set();
    mask->vsConstI.set();
    mask->vsConstB.set();
}

StateBlock::StateBlock(Device* device) : Child(device, true, true) {}

HRESULT StateBlock::GetDevice(IDirect3DDevice9** device) {
    if (device == nullptr) return D3DERR_INVALIDCALL;
    // The caller receives a reference of its own and must release it.
    m_device->AddRef();
    *device = m_device;
    return D3D_OK;
}

// Refreshes the stored values from the device. The mask stays as it is, so the block goes on
// covering the same states.
HRESULT StateBlock::Capture() {
    m_device->CaptureBlock(&state, mask);
    return D3D_OK;
}

HRESULT StateBlock::Apply() {
    m_device->ApplyBlock(state, mask);
    return D3D_OK;
}

void Device::CaptureBlock(DeviceState* state, const StateMask& mask) { CopyMasked(state, m_state, mask); }

// Writes a block's values back. While another block is being recorded they go into that block's
// state, and the device's own m_state is left alone.
void Device::ApplyBlock(const DeviceState& state, const StateMask& mask) {
    CopyMasked(m_recording != nullptr ? &m_recording->state : &m_state, state, mask);
    // CopyMasked does not report what it touched, so both constant sets count as dirty even if the
    // mask names no constant.
    m_vsConstantsDirty = m_psConstantsDirty = true;
    // Needed only when m_state itself was written; everything is marked for the same reason as the
    // constants.
    if (m_recording == nullptr) MarkChanged(kChangedAll);
}

}  // namespace d3d9impl
