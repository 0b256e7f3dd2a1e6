// The plain Win32 type names and the host's value types that plug-in
// signatures use, with the class IDs the exporter compares.
#pragma once

#include <cstdint>

// Everything the host side declares is exported from its shared library;
// plug-ins are built with hidden visibility and must still see these.
#define MAXSDK_API __attribute__((visibility("default")))

using BOOL = int;
using DWORD = std::uint32_t;
using ULONG = std::uint32_t;
using UINT = unsigned int;
using TCHAR = char;
constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;

// Opaque window and module handles: the host hands them through, nothing
// looks inside.
struct HWND__;
using HWND = HWND__*;
struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;

// The reasons an entry point of a library is called with.
constexpr DWORD DLL_PROCESS_DETACH = 0;
constexpr DWORD DLL_PROCESS_ATTACH = 1;
constexpr DWORD DLL_THREAD_ATTACH = 2;
constexpr DWORD DLL_THREAD_DETACH = 3;

// Message-box style and answer used by the plug-in's about box.
constexpr UINT MB_OK = 0x00000000;
constexpr int IDOK = 1;

// Scene time in the host's ticks.
using TimeValue = std::int32_t;

// The super class of a plug-in class: what kind of plug-in it is.
using SClass_ID = std::uint32_t;
constexpr SClass_ID kSceneExportSuperClassId = 0xA20;

// A class ID: two 32-bit parts, equal only when both are.
class MAXSDK_API Class_ID {
public:
    constexpr Class_ID() : m_a(0xFFFFFFFF), m_b(0xFFFFFFFF) {}
    constexpr Class_ID(std::uint32_t a, std::uint32_t b) : m_a(a), m_b(b) {}
    constexpr std::uint32_t PartA() const { return m_a; }
    constexpr std::uint32_t PartB() const { return m_b; }
    constexpr bool operator==(const Class_ID& other) const { return m_a == other.m_a && m_b == other.m_b; }
    constexpr bool operator!=(const Class_ID& other) const { return !(*this == other); }

private:
    std::uint32_t m_a;
    std::uint32_t m_b;
};

// Objects, materials and maps the exporter tells apart by class ID.
constexpr Class_ID kTriObjectClassId(9, 0);
constexpr Class_ID kStandardMaterialClassId(2, 0);
constexpr Class_ID kMultiSubMaterialClassId(0x200, 0);
constexpr Class_ID kBitmapTextureClassId(0x240, 0);
