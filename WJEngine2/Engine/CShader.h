// One vertex or pixel shader of the world: its kind, the vertex layout code
// that tells the render driver which vertex declaration to build, the
// driver's record and its name and file name (engine heap). Arrays of shaders
// are allocated with new[] on the class heap of CShader.
#pragma once

#include <cstdint>

#include "WJEngine2/Foundation/EngineHeap.h"

struct DriverShader;

class CShader {
public:
    WJ_CLASS_HEAP(CShader)

    static constexpr std::uint8_t kVertexShader = 1;
    static constexpr std::uint8_t kPixelShader = 2;

    CShader() = default;
    // Frees name, file name and driver record; the driver is not told.
    ~CShader();
    CShader(const CShader&) = delete;
    CShader& operator=(const CShader&) = delete;

    const char* GetName() const { return m_name; }
    const char* GetFileName() const { return m_fileName; }
    // Replace the text by a heap copy; a failed copy is logged.
    void SetName(const char* text);
    void SetFileName(const char* text);

    std::uint8_t m_kind = kVertexShader;
    std::int32_t m_vertexLayout = 0;
    DriverShader* m_driverShader = nullptr;
    char* m_name = nullptr;
    char* m_fileName = nullptr;
};
