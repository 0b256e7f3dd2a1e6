/*
 * Provides the D3DX buffer and shader assembly calls on top of the shaderasm assembler. Source
 * text from memory or from a file is assembled into 32-bit tokens and an error text, and Finish
 * turns these into reference-counted buffers that the caller releases. Both assembly calls set the
 * outputs they were given to null before any work, so Finish can leave the shader alone on
 * failure. A caller's include handler reaches the assembler through a small adapter that lives
 * only as long as the call.
 */
#include "platform/d3d9/ShaderAssembler.h"
#include "platform/d3d9/d3dx9.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

namespace {

class Buffer : public ID3DXBuffer {
public:
    explicit Buffer(DWORD bytes) : m_data(bytes) {}
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override {
        // The count is copied first because m_refs is gone once the object has deleted itself.
        ULONG left = --m_refs;
        if (left == 0) delete this;
        return left;
    }
    void* GetBufferPointer() override { return m_data.empty() ? nullptr : m_data.data(); }
    DWORD GetBufferSize() override { return static_cast<DWORD>(m_data.size()); }

private:
    // Starts at 1, so the creator already holds a reference and one Release frees the buffer.
    ULONG m_refs = 1;
    std::vector<unsigned char> m_data;
};

ID3DXBuffer* MakeBuffer(const void* data, std::size_t bytes) {
    ID3DXBuffer* buffer = nullptr;
    if (D3DXCreateBuffer(static_cast<DWORD>(bytes), &buffer) != D3D_OK) return nullptr;
    // An empty buffer returns a null pointer, which must not go to memcpy even with a size of 0.
    if (bytes > 0) std::memcpy(buffer->GetBufferPointer(), data, bytes);
    return buffer;
}

std::vector<shaderasm::Macro> Macros(const D3DXMACRO* defines) {
    std::vector<shaderasm::Macro> macros;
    // The array ends at the first entry with a null name; the bound of 4096 stops the walk when no
    // such entry comes. A macro without a definition gets an empty text.
    for (int i = 0; defines != nullptr && defines[i].Name != nullptr && i < 4096; ++i)
        macros.push_back({defines[i].Name, defines[i].Definition != nullptr ? defines[i].Definition : ""});
    return macros;
}

// The caller's include handler behind the assembler's include source.
class HandlerIncludes : public shaderasm::IncludeSource {
public:
    explicit HandlerIncludes(ID3DXInclude* handler) : m_handler(handler) {}
    bool Open(const std::string& name, std::string& text) override {
        const void* data = nullptr;
        UINT bytes = 0;
        if (m_handler->Open(D3DXINC_LOCAL, name.c_str(), nullptr, &data, &bytes) != D3D_OK) return false;
        // The text is copied before Close, after which the handler may free its data. Null data
        // counts as an empty include, whatever size was reported.
        text.assign(static_cast<const char*>(data), data != nullptr ? bytes : 0);
        m_handler->Close(data);
        return true;
    }

private:
    ID3DXInclude* m_handler;
};

HRESULT Finish(bool ok, const std::vector<std::uint32_t>& tokens, const std::string& errors, LPD3DXBUFFER* shader,
               LPD3DXBUFFER* errorBuffer) {
    // The extra byte takes in the terminating zero, so the buffer can be read as a C string. After
    // a success the error buffer stays null even if the assembler left some text.
    if (errorBuffer != nullptr) *errorBuffer = ok || errors.empty() ? nullptr : MakeBuffer(errors.c_str(), errors.size() + 1);
    if (!ok) return D3DXERR_INVALIDDATA;
    *shader = MakeBuffer(tokens.data(), tokens.size() * sizeof(std::uint32_t));
    return *shader != nullptr ? D3D_OK : E_OUTOFMEMORY;
}

}  // namespace

HRESULT D3DXCreateBuffer(DWORD bytes, ID3DXBuffer** buffer) {
    if (buffer == nullptr) return D3DERR_INVALIDCALL;
    *buffer = new (std::nothrow) Buffer(bytes);
    return *buffer != nullptr ? D3D_OK : E_OUTOFMEMORY;
}

HRESULT D3DXAssembleShader(const char* data, UINT length, const D3DXMACRO* defines, LPD3DXINCLUDE include, DWORD,
                           LPD3DXBUFFER* shader, LPD3DXBUFFER* errors) {
    if (errors != nullptr) *errors = nullptr;
    // Null data is accepted together with length 0, as an empty source.
    if (shader == nullptr || (data == nullptr && length > 0)) return D3DERR_INVALIDCALL;
    *shader = nullptr;
    std::vector<std::uint32_t> tokens;
    std::string text;
    HandlerIncludes handler(include);
    bool ok = shaderasm::Assemble(data, length, "memory", Macros(defines), include != nullptr ? &handler : nullptr,
                                  tokens, text);
    return Finish(ok, tokens, text, shader, errors);
}

HRESULT D3DXAssembleShaderFromFileA(const char* file, const D3DXMACRO* defines, LPD3DXINCLUDE include, DWORD,
                                    LPD3DXBUFFER* shader, LPD3DXBUFFER* errors) {
    if (errors != nullptr) *errors = nullptr;
    if (shader == nullptr || file == nullptr) return D3DERR_INVALIDCALL;
    *shader = nullptr;
    std::vector<std::uint32_t> tokens;
    std::string text;
    bool ok;
    // AssembleFile takes no include source, so with a handler the file is read here and assembled
    // from memory under its own name.
    if (include == nullptr) {
        ok = shaderasm::AssembleFile(file, Macros(defines), tokens, text);
    } else {
        std::string source;
        std::FILE* f = std::fopen(file, "rb");
        ok = f != nullptr;
        if (ok) {
            char chunk[16384];
            std::size_t n;
            while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0 && source.size() < (16u << 20)) source.append(chunk, n);
            // The stream's error state has to be asked before fclose, which ends the stream's
            // life.
            ok = !std::ferror(f);
            std::fclose(f);
        }
        if (!ok) {
            text = std::string(file) + "(0): error: cannot read the file\n";
        } else {
            HandlerIncludes handler(include);
            ok = shaderasm::Assemble(source.data(), source.size(), file, Macros(defines), &handler, tokens, text);
        }
    }
    return Finish(ok, tokens, text, shader, errors);
}
