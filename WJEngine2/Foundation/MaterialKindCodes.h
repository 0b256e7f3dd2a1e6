// Material kind codes: the 32-bit bit field that says how a polygon is drawn.
//
// Polygons store the code, object records write and read it, render sets group
// polygons by it, and the scene engine and the render driver pick their drawing
// path from it. The 83 built-in kinds form one table in a fixed order; the
// index of a kind in that table is also the index of a grid's render sets and
// of an object's per-kind arrays, and the world's list of graphic materials
// names the kinds in the same order with the names kept here.
#pragma once

#include <cstdint>

// Bits of a code, as the kind names spell them.
constexpr std::int32_t kShaderTexture1 = 0x1;          // first texture layer ("TEXTURE1")
constexpr std::int32_t kShaderTexture2 = 0x2;          // second texture layer ("TEXTURE2", with bit 0)
constexpr std::int32_t kShaderShadowMap = 0x4;         // "SHADOWMAP"
constexpr std::int32_t kShaderBumpMap = 0x8;           // "BUMPMAP"
constexpr std::int32_t kShaderReflection = 0x10;       // "REFLECTION"
constexpr std::int32_t kShaderShadowMap2 = 0x40;       // second shadow map of the car kinds ("SHADOWMAP2")
constexpr std::int32_t kShaderSide2 = 0x100;           // two-sided ("SIDE2"; clear: "SIDE1")
constexpr std::int32_t kShaderMask = 0x200;            // masked surface ("MASK")
constexpr std::int32_t kShaderGlass = 0x400;           // glass surface ("GLASS"); neither: "NORMAL"
constexpr std::int32_t kShaderLit = 0x1000;            // "LIGHTYES" (clear: "LIGHTNO")
constexpr std::int32_t kShaderRippleWater = 0x10000;
constexpr std::int32_t kShaderSeaWater = 0x20000;
constexpr std::int32_t kShaderCar = 0x10000000;
constexpr std::int32_t kShaderCarFillColor = 0x20000000;
// Special kind: the low bits then number it (1 coloured polygon, 2 motion
// blur, 3 MSAA merge, 4 grass) and are not flags.
constexpr std::int32_t kShaderSpecial = 0x40000000;

// Number of built-in kinds.
constexpr int kShaderCodeCount = 83;
// The default kind, "FVF_TEXTURE1_NORMAL_SIDE1_LIGHTYES" (index 0): new
// polygons get it, and a stored code that is none of the built-in ones reads
// as it.
constexpr std::int32_t kDefaultShaderCode = 0x1001;

// The code at a table index; 0 when the index lies outside 0 to 82.
int GetShaderCode(int index);
// The index of the first table entry equal to the code; -1 when the code is
// not one of the built-in kinds.
int GetShaderCodeIndex(int code);
// The name of the kind at a table index ("FVF_TEXTURE1_NORMAL_SIDE1_LIGHTYES"
// for 0); null outside 0 to 82.
const char* GetShaderCodeName(int index);
// A code as read from a file: the code itself when it is one of the built-in
// kinds, the default kind otherwise.
int ShaderCodeOrDefault(int code);

// A named record of the world's list of graphic materials: the first 83
// records hold the built-in kinds in table order, further ones the world's
// extra kinds.
class CShaderCodeName {
public:
    CShaderCodeName();
    ~CShaderCodeName();

    // Stores the code and copies the name (cut to 127 characters, always
    // terminated); a null name keeps the old name.
    void Set(int code, const char* name);

    std::int32_t code;
    char name[128];
};
