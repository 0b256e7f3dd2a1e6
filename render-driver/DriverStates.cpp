// Render states, lights and the fixed-function material: the engine's codes
// translated into Direct3D render, sampler and texture-stage states on the
// current view. Switch codes: 1 on, 2 off, anything else leaves the state;
// codes outside a table change nothing and still succeed.
#include <cstring>

#include "WJEngine2/Foundation/CGeomPlane.h"
#include "render-driver/DriverSlots.h"
#include "render-driver/DriverState.h"

namespace {

// The blend codes put the colour factors before the alpha factors.
constexpr D3DBLEND kBlendCodes[] = {D3DBLEND_ZERO,        D3DBLEND_ONE,         D3DBLEND_SRCCOLOR,
                                    D3DBLEND_INVSRCCOLOR, D3DBLEND_SRCALPHA,    D3DBLEND_INVSRCALPHA,
                                    D3DBLEND_DESTCOLOR,   D3DBLEND_INVDESTCOLOR, D3DBLEND_DESTALPHA,
                                    D3DBLEND_INVDESTALPHA};

// Codes other than 1 and 2 make no device call, which lets a slot with several arguments change
// one state and keep the rest.
void SetSwitch(IDirect3DDevice9* device, D3DRENDERSTATETYPE state, int code) noexcept {
    if (code == 1) device->SetRenderState(state, TRUE);
    if (code == 2) device->SetRenderState(state, FALSE);
}

// Codes count from 1 and the table from 0: code 5 reads kBlendCodes[4], D3DBLEND_SRCALPHA. The
// range test also keeps the index inside the ten entries, so extending the table means raising the
// 10 as well.
void SetBlend(IDirect3DDevice9* device, D3DRENDERSTATETYPE state, int code) noexcept {
    if (code >= 1 && code <= 10) device->SetRenderState(state, kBlendCodes[code - 1]);
}

// No table is needed because the codes equal the D3DCMPFUNC values, from 1 (D3DCMP_NEVER) to 8
// (D3DCMP_ALWAYS).
void SetComparison(IDirect3DDevice9* device, D3DRENDERSTATETYPE state, int code) noexcept {
    if (code >= 1 && code <= 8) device->SetRenderState(state, static_cast<DWORD>(code));
}

// The filter ladder: anisotropic falls back to linear, linear to point.
void SetFilter(IDirect3DDevice9* device, DWORD stage, D3DSAMPLERSTATETYPE state, int code) noexcept {
    if (code == 1) {
        device->SetSamplerState(stage, state, D3DTEXF_POINT);
    } else if (code == 2) {
        // A failed HRESULT is negative, so the next lower filter is tried only after the device
        // has refused this one.
        if (device->SetSamplerState(stage, state, D3DTEXF_LINEAR) < 0)
            device->SetSamplerState(stage, state, D3DTEXF_POINT);
    } else if (code == 3) {
        // The && stops at the first filter accepted: linear is tried only if anisotropic failed,
        // and point only if both did.
        if (device->SetSamplerState(stage, state, D3DTEXF_ANISOTROPIC) < 0 &&
            device->SetSamplerState(stage, state, D3DTEXF_LINEAR) < 0)
            device->SetSamplerState(stage, state, D3DTEXF_POINT);
    }
}

// SetRenderState takes a DWORD, yet states such as depth bias and fog distances expect the bit
// pattern of a float. 1.0f must arrive as 0x3F800000; an ordinary cast would pass 1, which reads
// back as a tiny fraction. Copying the bytes avoids the undefined behaviour of a pointer cast.
DWORD FloatBits(float value) noexcept {
    DWORD bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Reads four consecutive floats in the order red, green, blue, alpha, without scaling or clamping;
// the caller must supply all four.
D3DCOLORVALUE ColourOf(const float* rgba) noexcept { return D3DCOLORVALUE{rgba[0], rgba[1], rgba[2], rgba[3]}; }

// The reverse of ColourOf, with the same component order, so a colour set and then read back keeps
// its layout.
void CopyColour(const D3DCOLORVALUE& colour, float* rgba) noexcept {
    rgba[0] = colour.r;
    rgba[1] = colour.g;
    rgba[2] = colour.b;
    rgba[3] = colour.a;
}

}  // namespace

int SetDrawColour(unsigned red, unsigned green, unsigned blue) noexcept {
    return SetDrawColourRGBA(red, green, blue, 255);
}

int SetDrawColourRGBA(unsigned red, unsigned green, unsigned blue, unsigned alpha) noexcept {
    // The colour is one value for all views and survives a change of view. It is kept as 0 to 255,
    // so 128 is stored as 128.0f and code that needs 0 to 1 has to divide.
    float* colour = Driver().drawColour;
    colour[0] = static_cast<float>(red);
    colour[1] = static_cast<float>(green);
    colour[2] = static_cast<float>(blue);
    colour[3] = static_cast<float>(alpha);
    return 1;
}

int SetDepthBias(float bias) noexcept {
    if (IDirect3DDevice9* device = CurrentDeviceInterface(); device != nullptr)
        device->SetRenderState(D3DRS_DEPTHBIAS, FloatBits(bias));
    return 0;
}

int SetDefaultTextureStages() noexcept {
    IDirect3DDevice9* device = CurrentDeviceInterface();
    if (device == nullptr) return 0;
    device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    // SELECTARG1 passes the first argument through unchanged, so whatever COLORARG2 holds, such as
    // the diffuse colour set by EnableLighting, has no effect.
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    // A disabled colour operation ends the fixed-function chain here: stage 1 and those after it
    // add nothing, whatever textures they still have bound.
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    device->SetTextureStageState(1, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(1, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
    device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    return 1;
}

int SetAlphaBlend(int on, int sourceCode, int destinationCode) noexcept {
    IDirect3DDevice9* device = CurrentDeviceInterface();
    if (device == nullptr) return 0;
    SetSwitch(device, D3DRS_ALPHABLENDENABLE, on);
    // The factors are written even when blending is being switched off, so a later call with on =
    // 1 and zero codes uses them.
    SetBlend(device, D3DRS_DESTBLEND, destinationCode);
    SetBlend(device, D3DRS_SRCBLEND, sourceCode);
    return 1;
}

int SetAlphaTest(int on, int reference, int comparisonCode) noexcept {
    IDirect3DDevice9* device = CurrentDeviceInterface();
    if (device == nullptr) return 0;
    SetSwitch(device, D3DRS_ALPHATESTENABLE, on);
    device->SetRenderState(D3DRS_ALPHAREF, static_cast<DWORD>(reference));
    SetComparison(device, D3DRS_ALPHAFUNC, comparisonCode);
    return 1;
}

int SetDepthState(int depthTest, int depthWrite, int comparisonCode) noexcept {
    IDirect3DDevice9* device = CurrentDeviceInterface();
    if (device == nullptr) return 0;
    // ZENABLE takes a D3DZBUFFERTYPE rather than a plain boolean, hence the separate tests in
    // place of SetSwitch.
    if (depthTest == 1) device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    if (depthTest == 2) device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    SetSwitch(device, D3DRS_ZWRITEENABLE, depthWrite);
    SetComparison(device, D3DRS_ZFUNC, comparisonCode);
    return 1;
}

int SetTextureFilter(int stage, int magnificationCode, int minificationCode) noexcept {
    // Takes the view rather than just its device, because the capability bits tested below are
    // stored in the view's record.
    DriverView* view = CurrentDevice();
    if (view == nullptr) return 0;
    IDirect3DDevice9* device = view->device;
    device->SetRenderState(D3DRS_DITHERENABLE, TRUE);
    const DWORD caps = view->caps.TextureFilterCaps;
    // Magnification and minification have separate capability bits, so one may stay anisotropic
    // while the other drops to linear. SetFilter's own fallback still covers a device that refuses
    // the call despite its bits.
    if (magnificationCode == 3 && (caps & D3DPTFILTERCAPS_MAGFANISOTROPIC) == 0) magnificationCode = 2;
    if (minificationCode == 3 && (caps & D3DPTFILTERCAPS_MINFANISOTROPIC) == 0) minificationCode = 2;
    SetFilter(device, static_cast<DWORD>(stage), D3DSAMP_MAGFILTER, magnificationCode);
    SetFilter(device, static_cast<DWORD>(stage), D3DSAMP_MINFILTER, minificationCode);
    return 1;
}

int SetTextureAddress(int stage, int uCode, int vCode) noexcept {
    IDirect3DDevice9* device = CurrentDeviceInterface();
    if (device == nullptr) return 0;
    // Only the low byte counts: 256 becomes stage 0, and -1 becomes 255, which the next test
    // ignores. After both steps the stage is a valid index into the cache arrays.
    stage &= 0xFF;
    if (stage >= 8) return 1;  // the cache has 8 stages; nothing is set beyond them
    // Must come before the cached codes are read. After a change of view they describe another
    // device, and a matching code would wrongly skip the call this device needs.
    SyncStageCaches();
    DriverState& s = Driver();
    // A sampler call is made only when the code differs from the cached one. With 1 cached, code 1
    // does nothing and code 2 sets wrap. An emptied cache holds 0, which equals neither code, so
    // the first request after a change of view reaches the device.
    auto setAddress = [&](D3DSAMPLERSTATETYPE state, int code, std::int32_t cached) {
        if (code == 1 && cached != 1) device->SetSamplerState(static_cast<DWORD>(stage), state, D3DTADDRESS_CLAMP);
        if (code == 2 && cached != 2) device->SetSamplerState(static_cast<DWORD>(stage), state, D3DTADDRESS_WRAP);
    };
    setAddress(D3DSAMP_ADDRESSU, uCode, s.addressU[stage]);
    setAddress(D3DSAMP_ADDRESSV, vCode, s.addressV[stage]);
    // The code is stored as given. One that set nothing, such as 0, therefore marks the addressing
    // as unknown, and the next 1 or 2 is sent to the device again. SetStageAddressU shares this
    // cache and its codes, so both must keep the same numbering.
    s.addressU[stage] = uCode;
    s.addressV[stage] = vCode;
    return 1;
}

int SetFog(int mode, int red, float start, float end, float density, int green, int blue) noexcept {
    DriverView* view = CurrentDevice();
    if (view == nullptr) return 0;
    IDirect3DDevice9* device = view->device;
    // Each component keeps its low byte and is not clamped: 255 stays 255, but 256 turns into 0.
    // Alpha is fixed at 0xFF.
    const D3DCOLOR colour = D3DCOLOR_ARGB(0xFF, red & 0xFF, green & 0xFF, blue & 0xFF);
    const DWORD raster = view->caps.RasterCaps;
    // Per-pixel fog is chosen only if the device has fog tables and can also take its depth from W
    // or Z; otherwise fog is computed per vertex below.
    const bool table = (raster & D3DPRASTERCAPS_FOGTABLE) != 0 &&
                       (raster & (D3DPRASTERCAPS_WFOG | D3DPRASTERCAPS_ZFOG)) != 0;
    if (table) {
        // Vertex fog is turned off first so that the table mode set below is the one that applies.
        device->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_NONE);
        if (mode == 1) {
            device->SetRenderState(D3DRS_FOGENABLE, FALSE);
            device->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_NONE);
        } else if (mode >= 2 && mode <= 4) {
            device->SetRenderState(D3DRS_FOGENABLE, TRUE);
            if (mode == 2) {
                device->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_LINEAR);
            } else if (mode == 3) {
                // Falls back to linear when the exponential curve is refused. Mode 4 below has one
                // more rung: squared exponential, then exponential, then linear.
                if (device->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_EXP) < 0)
                    device->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_LINEAR);
            } else if (device->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_EXP2) < 0 &&
                       device->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_EXP) < 0) {
                device->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_LINEAR);
            }
            device->SetRenderState(D3DRS_FOGCOLOR, colour);
        }
    } else if (mode == 1) {
        device->SetRenderState(D3DRS_FOGENABLE, FALSE);
        device->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_NONE);
        device->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_NONE);
        device->SetRenderState(D3DRS_RANGEFOGENABLE, FALSE);
    } else {
        // Without table fog, modes 2, 3 and 4 all end up as linear vertex fog, so the start and
        // end distances shape it and the density has no effect.
        device->SetRenderState(D3DRS_FOGENABLE, TRUE);
        device->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_NONE);
        device->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR);
        device->SetRenderState(D3DRS_RANGEFOGENABLE, FALSE);
        device->SetRenderState(D3DRS_FOGCOLOR, colour);
    }
    // Start and end serve linear fog and density the exponential curves. All three are written
    // whatever the mode, so callers should pass sensible values even for those their mode does not
    // use.
    device->SetRenderState(D3DRS_FOGSTART, FloatBits(start));
    device->SetRenderState(D3DRS_FOGEND, FloatBits(end));
    device->SetRenderState(D3DRS_FOGDENSITY, FloatBits(density));
    return 1;
}

int SetCullMode(int code) noexcept {
    IDirect3DDevice9* device = CurrentDeviceInterface();
    if (device == nullptr) return 0;
    if (code == 1) device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    if (code == 2) device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    if (code == 3) device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    return 1;
}

int SetClipPlane(const CGeomPlane* plane) noexcept {
    IDirect3DDevice9* device = CurrentDeviceInterface();
    if (device == nullptr || plane == nullptr) return 0;
    // Direct3D wants the plane as four floats a, b, c, d and keeps points where ax + by + cz + d
    // is at least 0. With normal (0, 1, 0) and d = -5, what lies below y = 5 is cut away.
    const float coefficients[4] = {plane->normal.x, plane->normal.y, plane->normal.z, plane->d};
    device->SetClipPlane(0, coefficients);
    return 1;
}

int EnableClipPlane(int on) noexcept {
    IDirect3DDevice9* device = CurrentDeviceInterface();
    if (device == nullptr) return 0;
    // The state is a bit mask with one bit per plane. Writing the whole mask leaves plane 0 as the
    // one active plane, and writing 0 turns clipping by user planes off altogether.
    if (on == 1) device->SetRenderState(D3DRS_CLIPPLANEENABLE, D3DCLIPPLANE0);
    if (on == 2) device->SetRenderState(D3DRS_CLIPPLANEENABLE, 0);
    return 1;
}

int EnableLighting(int on) noexcept {
    IDirect3DDevice9* device = CurrentDeviceInterface();
    if (device == nullptr) return 0;
    if (on == 1) {
        device->SetRenderState(D3DRS_LIGHTING, TRUE);
        // The lit colour reaches the stage as the diffuse argument. MODULATE multiplies it by the
        // first argument, so a texel of 0.8 under light of 0.5 gives 0.4; without this step the
        // lighting would not show on a textured surface.
        device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        // A world matrix that scales also changes the length of the normals, and with it the
        // brightness; renormalizing prevents that. Switching lighting off leaves this state on,
        // where it matters to lit vertices only.
        device->SetRenderState(D3DRS_NORMALIZENORMALS, TRUE);
        device->SetRenderState(D3DRS_SPECULARENABLE, TRUE);
    } else if (on == 2) {
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        // Returns the stage to its first argument alone, as SetDefaultTextureStages sets it, so
        // the unlit diffuse colour no longer tints the texture.
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        device->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
    }
    return 1;
}

int SetLight(int index, const SWorldLight* light) noexcept {
    IDirect3DDevice9* device = CurrentDeviceInterface();
    if (device == nullptr || light == nullptr || index < 0 || index >= 8) return 0;
    // One scratch light serves all indices and views. If light 0 is set with type 1 and light 1
    // then with type 0, light 1 also becomes type 1. The other fields are overwritten below, so
    // only the type carries over.
    D3DLIGHT9& scratch = Driver().light;
    // A record naming no type keeps the previous light's type.
    if (light->Type >= 1 && light->Type <= 3) scratch.Type = static_cast<D3DLIGHTTYPE>(light->Type);
    scratch.Diffuse = ColourOf(light->Diffuse);
    scratch.Specular = ColourOf(light->Specular);
    scratch.Ambient = ColourOf(light->Ambient);
    scratch.Position = D3DVECTOR{light->Position[0], light->Position[1], light->Position[2]};
    scratch.Direction = D3DVECTOR{light->Direction[0], light->Direction[1], light->Direction[2]};
    scratch.Range = light->Range;
    scratch.Falloff = light->Falloff;
    scratch.Attenuation0 = light->Attenuation0;
    scratch.Attenuation1 = light->Attenuation1;
    scratch.Attenuation2 = light->Attenuation2;
    scratch.Theta = light->Theta;
    scratch.Phi = light->Phi;
    device->SetLight(static_cast<DWORD>(index), &scratch);
    return 1;
}

int GetLight(int index, SWorldLight* light) noexcept {
    IDirect3DDevice9* device = CurrentDeviceInterface();
    if (device == nullptr || light == nullptr || index < 0 || index >= 8) return 0;
    // Starts zeroed so that, should the device write nothing, the caller's record gets zeros
    // rather than stray memory; a type of 0 then fails the test below and leaves light->Type
    // alone.
    D3DLIGHT9 got = {};
    device->GetLight(static_cast<DWORD>(index), &got);
    if (got.Type >= 1 && got.Type <= 3) light->Type = static_cast<std::uint8_t>(got.Type);
    CopyColour(got.Diffuse, light->Diffuse);
    CopyColour(got.Ambient, light->Ambient);
    CopyColour(got.Specular, light->Specular);
    light->Position[0] = got.Position.x;
    light->Position[1] = got.Position.y;
    light->Position[2] = got.Position.z;
    light->Direction[0] = got.Direction.x;
    light->Direction[1] = got.Direction.y;
    light->Direction[2] = got.Direction.z;
    light->Range = got.Range;
    light->Falloff = got.Falloff;
    light->Attenuation0 = got.Attenuation0;
    light->Attenuation1 = got.Attenuation1;
    light->Attenuation2 = got.Attenuation2;
    light->Theta = got.Theta;
    light->Phi = got.Phi;
    return 1;
}

int EnableLight(int index, int on) noexcept {
    IDirect3DDevice9* device = CurrentDeviceInterface();
    if (device == nullptr || index < 0 || index >= 8) return 0;
    // Goes straight to the device, with no record kept in the driver's state, so the switch
    // belongs to the current view's device alone.
    if (on == 1) device->LightEnable(static_cast<DWORD>(index), TRUE);
    if (on == 2) device->LightEnable(static_cast<DWORD>(index), FALSE);
    return 1;
}

int SetMaterial(const SWorldMaterial* material) noexcept {
    IDirect3DDevice9* device = CurrentDeviceInterface();
    if (device == nullptr || material == nullptr) return 0;
    // Unlike the scratch light, nothing carries over from the previous material: all five fields
    // are assigned before the device sees it.
    D3DMATERIAL9& scratch = Driver().material;
    scratch.Diffuse = ColourOf(material->Diffuse);
    scratch.Ambient = ColourOf(material->Ambient);
    scratch.Specular = ColourOf(material->Specular);
    scratch.Emissive = ColourOf(material->Emissive);
    scratch.Power = material->Power;
    device->SetMaterial(&scratch);
    return 1;
}

int GetMaterial(SWorldMaterial* material) noexcept {
    IDirect3DDevice9* device = CurrentDeviceInterface();
    if (device == nullptr || material == nullptr) return 0;
    // Zeroed for the same reason as in GetLight; here all fields are copied back without a test.
    D3DMATERIAL9 got = {};
    device->GetMaterial(&got);
    CopyColour(got.Diffuse, material->Diffuse);
    CopyColour(got.Ambient, material->Ambient);
    CopyColour(got.Specular, material->Specular);
    CopyColour(got.Emissive, material->Emissive);
    material->Power = got.Power;
    return 1;
}
