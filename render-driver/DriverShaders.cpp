// Shader objects: a world shader entry assembled into device objects (the
// vertex or pixel shader and, for a vertex shader, the declaration its layout
// code names), selecting them, their constants, and the shader models the
// device offers within the chosen limit.
#include <cstdio>
#include <cstring>

#include "WJEngine2/Engine/CShader.h"
#include "platform/d3d9/d3dx9.h"
#include "render-driver/DriverRecords.h"
#include "render-driver/DriverShaders.h"
#include "render-driver/DriverSlots.h"
#include "render-driver/DriverState.h"

namespace {

// Turns a shader entry into Direct3D 9 objects held in its m_driverShader record, then selects
// them for drawing. CreateShader assembles the text file and fills the record; SetVertexShader and
// SetPixelShader read that same record, so creation has to come first. Creation uses the device of
// SelectResourceView, while selection and constants go to CurrentDeviceInterface. The model
// queries turn the current view's caps into small codes, and the pixel query also applies the
// limit that SetShaderModelLimit keeps in Driver().
constexpr D3DVERTEXELEMENT9 Element(WORD stream, WORD offset, D3DDECLTYPE type, D3DDECLUSAGE usage, BYTE index) {
    return D3DVERTEXELEMENT9{stream, offset, static_cast<BYTE>(type), D3DDECLMETHOD_DEFAULT,
                             static_cast<BYTE>(usage), index};
}

// Writes the assembler's error text to standard error, each line prefixed,
// so that a broken file in a user's shader folder says which line is wrong.
void ReportAssemblyFailure(const char* path, ID3DXBuffer* errors) noexcept {
    // Without an error buffer the text stays null, the loop is not entered and the general message
    // at the end is printed instead.
    const char* text = errors != nullptr ? static_cast<const char*>(errors->GetBufferPointer()) : nullptr;
    const std::size_t size = errors != nullptr ? errors->GetBufferSize() : 0;
    bool any = false;
    std::size_t start = 0;
    // The index runs up to and including size, so a last line without a newline is still printed.
    // For the four bytes "a", newline, "b", zero it prints "a" at index 1 and "b" at index 3, then
    // stops at the zero.
    for (std::size_t i = 0; text != nullptr && i <= size; ++i) {
        if (i < size && text[i] != '\n' && text[i] != '\0') continue;
        // An empty line has i equal to start and is skipped, so a blank text still ends in the
        // general message.
        if (i > start) {
            std::fprintf(stderr, "Kestrel: %.*s\n", static_cast<int>(i - start), text + start);
            any = true;
        }
        if (i < size && text[i] == '\0') break;
        start = i + 1;
    }
    if (!any) std::fprintf(stderr, "Kestrel: %s: the shader cannot be assembled\n", path);
}

// Works on a partly filled record too, which the failure paths of CreateShader rely on.
void ReleaseObjects(DriverShader& record) noexcept {
    SafeRelease(record.pixelShader);
    SafeRelease(record.vertexShader);
    SafeRelease(record.declaration);
}

// The assembled tokens of the file; null (and the errors reported) on failure.
ID3DXBuffer* Assemble(const char* path) noexcept {
    ID3DXBuffer* code = nullptr;
    ID3DXBuffer* errors = nullptr;
    const HRESULT result = D3DXAssembleShaderFromFileA(path, nullptr, nullptr, 0, &code, &errors);
    // A call that succeeds but gives no code counts as a failure as well. Both buffers are
    // released here; on success the caller owns the returned buffer and must release it.
    if (result < 0 || code == nullptr) {
        ReportAssemblyFailure(path, errors);
        SafeRelease(code);
        SafeRelease(errors);
        return nullptr;
    }
    SafeRelease(errors);
    return code;
}

// Gives the signed distance between a caps version and major.minor, with 256 steps for each major
// version: zero is equal, positive is newer. Version 1.4 is 260, so it lies 3 above 1.1 (257) and
// 252 below 2.0 (512).
int ModelOfVersion(DWORD version, int major, int minor) noexcept {
    return static_cast<int>(D3DSHADER_VERSION_MAJOR(version)) * 256 + static_cast<int>(D3DSHADER_VERSION_MINOR(version)) -
           (major * 256 + minor);
}

}  // namespace

int ShaderDeclaration(int layoutCode, D3DVERTEXELEMENT9* elements) noexcept {
    int coordinates = 0;  // FLOAT2 sets after the position (and normal)
    bool normal = true;
    bool tangent = false;
    // Codes that share a case get the same elements. Code 7, for example, gives position, normal,
    // three coordinate sets, a tangent and the end mark, seven entries in all. The longest result
    // is the eight entries of code 10, so the caller's array needs at least that room.
    switch (layoutCode) {
    case 1: normal = false; coordinates = 1; break;
    case 2: normal = false; coordinates = 4; break;
    case 3: normal = false; coordinates = 5; break;
    case 4: case 5: case 14: case 15: coordinates = 1; break;
    case 11: coordinates = 1; tangent = true; break;
    case 12: coordinates = 2; break;
    case 6: case 8: coordinates = 2; tangent = true; break;
    case 13: coordinates = 3; break;
    case 7: case 9: coordinates = 3; tangent = true; break;
    case 10: coordinates = 4; tangent = true; break;
    default: return 0;
    }
    int n = 0;
    elements[n++] = Element(0, 0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0);
    // The next free byte in stream 0: a position takes 12 bytes, and a normal moves the first
    // coordinate set to 24. With code 13 the sets lie at 24, 32 and 40.
    WORD offset = 12;
    if (normal) {
        elements[n++] = Element(0, 12, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 0);
        offset = 24;
    }
    for (int i = 0; i < coordinates; ++i, offset += 8)
        elements[n++] = Element(0, offset, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, static_cast<BYTE>(i));
    // The tangent follows the last coordinate set as the next index.
    if (tangent) elements[n++] = Element(1, 0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_TEXCOORD, static_cast<BYTE>(coordinates));
    // The end mark is counted in the result, so a known code gives at least three.
    elements[n++] = D3DVERTEXELEMENT9 D3DDECL_END();
    return n;
}

// For models 1.1 to 1.4 the result is the minor version; 5 stands for 2.0, 6 for 3.0 and 4102 for
// anything newer. Limit 1 turns pixel shaders off, limit 2 reports at most 1, limit 3 at most 5,
// and other limits do not cap the result.
int PixelShaderModel(DWORD version, int limit) noexcept {
    const bool atLeast11 = ModelOfVersion(version, 1, 1) >= 0;
    const bool model1x = atLeast11 && ModelOfVersion(version, 1, 4) <= 0;
    const int minor = static_cast<int>(D3DSHADER_VERSION_MINOR(version));
    switch (limit) {
    case 1:
        return 0;
    case 2:
        return atLeast11 ? 1 : 0;
    case 3:
        if (model1x) return minor;
        // A newer device is lowered to the limit here: version 3.0 gives 5, where the uncapped
        // path gives 6.
        return ModelOfVersion(version, 2, 0) >= 0 ? 5 : 0;
    default:
        break;
    }
    if (model1x) return minor;
    if (ModelOfVersion(version, 2, 0) == 0) return 5;
    if (ModelOfVersion(version, 3, 0) == 0) return 6;
    if (ModelOfVersion(version, 3, 0) > 0) return 4102;
    return 0;
}

int VertexShaderModel(DWORD version) noexcept {
    if (ModelOfVersion(version, 1, 1) == 0) return 1;
    if (ModelOfVersion(version, 2, 0) == 0) return 2;
    if (ModelOfVersion(version, 3, 0) == 0) return 3;
    if (ModelOfVersion(version, 3, 0) > 0) return 4096;
    return 0;
}

int SetVertexShader(CShader* shader) noexcept {
    IDirect3DDevice9* device = CurrentDeviceInterface();
    if (device == nullptr || shader == nullptr || shader->m_driverShader == nullptr) return 0;
    // The declaration goes with the vertex shader as a pair, because it tells the device which
    // stream bytes feed the shader's inputs.
    device->SetVertexDeclaration(shader->m_driverShader->declaration);
    device->SetVertexShader(shader->m_driverShader->vertexShader);
    return 1;
}

int SetPixelShader(CShader* shader) noexcept {
    IDirect3DDevice9* device = CurrentDeviceInterface();
    if (device == nullptr || shader == nullptr || shader->m_driverShader == nullptr) return 0;
    device->SetPixelShader(shader->m_driverShader->pixelShader);
    return 1;
}

int SetVertexShaderConstant(int start, const float* data, int count) noexcept {
    IDirect3DDevice9* device = CurrentDeviceInterface();
    if (device == nullptr || data == nullptr) return 0;
    // The count is in registers of four floats, so data must hold 4 * count values.
    device->SetVertexShaderConstantF(static_cast<UINT>(start), data, static_cast<UINT>(count));
    return 1;
}

int SetPixelShaderConstant(int start, const float* data, int count) noexcept {
    IDirect3DDevice9* device = CurrentDeviceInterface();
    if (device == nullptr || data == nullptr) return 0;
    device->SetPixelShaderConstantF(static_cast<UINT>(start), data, static_cast<UINT>(count));
    return 1;
}

int GetVertexShaderModel() noexcept {
    const DriverView* view = Driver().current;
    return view != nullptr ? VertexShaderModel(view->caps.VertexShaderVersion) : 0;
}

int GetPixelShaderModel() noexcept {
    const DriverView* view = Driver().current;
    return view != nullptr ? PixelShaderModel(view->caps.PixelShaderVersion, Driver().shaderModelLimit) : 0;
}

int SetShaderModelLimit(int limit) noexcept {
    // Stored unchecked and applied at the next GetPixelShaderModel; shader objects that exist
    // already are not touched.
    Driver().shaderModelLimit = limit;
    return 1;
}

int CreateShader(CShader* shader) noexcept {
    const DriverView* view = SelectResourceView();
    if (view == nullptr || view->device == nullptr || shader == nullptr || shader->m_driverShader == nullptr ||
        shader->m_fileName == nullptr)
        return 0;
    IDirect3DDevice9* device = view->device;
    DriverShader& record = *shader->m_driverShader;
    // A re-creation after a device change must not leak the former objects.
    ReleaseObjects(record);
    if (shader->m_kind == CShader::kVertexShader) {
        D3DVERTEXELEMENT9 elements[MAXD3DDECLLENGTH];
        // A layout code outside the table ends with result 1 and an empty record: no file is read
        // and no object is made.
        if (ShaderDeclaration(shader->m_vertexLayout, elements) == 0) return 1;
        if (device->CreateVertexDeclaration(elements, &record.declaration) < 0) {
            record.declaration = nullptr;
            return 0;
        }
        // The declaration already exists at this point, so each failure from here on releases it;
        // the record never keeps a declaration without its shader.
        ID3DXBuffer* code = Assemble(shader->m_fileName);
        if (code == nullptr) {
            ReleaseObjects(record);
            return 0;
        }
        const HRESULT made =
            device->CreateVertexShader(static_cast<const DWORD*>(code->GetBufferPointer()), &record.vertexShader);
        // The device keeps its own copy of the tokens, so the buffer goes whether or not the
        // creation succeeded.
        code->Release();
        if (made < 0) {
            record.vertexShader = nullptr;
            ReleaseObjects(record);
            return 0;
        }
        return 1;
    }
    if (shader->m_kind == CShader::kPixelShader) {
        ID3DXBuffer* code = Assemble(shader->m_fileName);
        if (code == nullptr) return 0;
        const HRESULT made =
            device->CreatePixelShader(static_cast<const DWORD*>(code->GetBufferPointer()), &record.pixelShader);
        code->Release();
        if (made < 0) {
            record.pixelShader = nullptr;
            return 0;
        }
        return 1;
    }
    // Other kinds have nothing to build and count as done; their record was emptied above.
    return 1;
}

int ReleaseShader(CShader* shader) noexcept {
    if (shader == nullptr || shader->m_driverShader == nullptr) return 0;
    ReleaseObjects(*shader->m_driverShader);
    return 1;
}

int GetShaderRecordSize() noexcept { return static_cast<int>(sizeof(DriverShader)); }
