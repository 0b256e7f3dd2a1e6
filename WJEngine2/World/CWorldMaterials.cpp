// Graphic materials (the built-in material kinds by name) and the world's
// vertex and pixel shaders: listing the shader folders, creating and
// releasing the shaders in the render driver, finding a shader by file name.
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "WJEngine2/Engine/CShader.h"
#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Foundation/MaterialKindCodes.h"
#include "WJEngine2/Foundation/ShellServices.h"
#include "WJEngine2/Foundation/strutil.h"
#include "WJEngine2/World/CWorld.h"
#include "platform/win32/Files.h"
#include "render-driver/DriverTable.h"

namespace {

// Vertex layout codes by exact file name (letter case included).
struct SLayoutName {
    const char* name;
    std::int32_t code;
};
// Several files may share one code, and the codes run from 1 to 15, which leaves 0 free to mean
// "not listed". A new shader file needs its own row here, or VertexLayoutCodeOf gives it 0.
constexpr SLayoutName kLayoutNames[] = {
    {"vs1_1_shadow_frustum.vsh", 1},
    {"vs1_1_shadow_frustum_z.vsh", 1},
    {"vs1_1_shadow_filter.vsh", 2},
    {"vs2_0_shadow_filter.vsh", 3},
    {"vs1_1_shadow_project.vsh", 4},
    {"vs1_1_shadow_project_z.vsh", 5},
    {"vs1_1_normal_bumpmap_light1.vsh", 6},
    {"vs1_1_normal_bumpmap2_reflection_light1.vsh", 6},
    {"vs1_1_HDR_normal_bumpmap2_reflection_light1.vsh", 6},
    {"vs1_1_normal_paint_bumpmap_light1_pass1.vsh", 7},
    {"vs1_1_normal_paint_bumpmap_light1_pass2.vsh", 7},
    {"vs1_1_normal_bumpmap2_light1.vsh", 8},
    {"_dbg_vs1_1_normal_bumpmap2_light1.vsh", 8},
    {"vs1_1_HDR_normal_bumpmap2_light1.vsh", 8},
    {"vs1_1_normal_paint_bumpmap2_light1.vsh", 9},
    {"vs1_1_normal_paint_bumpmap2_reflection_light1.vsh", 9},
    {"vs1_1_normal_shadowmap_bumpmap2_reflection_light1.vsh", 9},
    {"vs1_1_HDR_normal_paint_bumpmap2_light1.vsh", 9},
    {"vs1_1_HDR_normal_paint_bumpmap2_reflection_light1.vsh", 9},
    {"vs1_1_HDR_normal_shadowmap_bumpmap2_reflection_light1.vsh", 9},
    {"vs1_1_normal_paint_shadowmap_bumpmap2_light1.vsh", 10},
    {"vs1_1_normal_paint_shadowmap_bumpmap2_reflection_light1.vsh", 10},
    {"vs1_1_HDR_normal_paint_shadowmap_bumpmap2_light1.vsh", 10},
    {"vs1_1_HDR_normal_paint_shadowmap_bumpmap2_reflection_light1.vsh", 10},
    {"vs1_1_water.vsh", 11},
    {"vs2_0_water.vsh", 11},
    {"vs2_0_water_cubemap_ref.vsh", 11},
    {"vs2_0_HDR_water_cubemap_ref.vsh", 11},
    {"vs2_0_HDR_water.vsh", 11},
    {"vs1_1_normal_shadowmap_light1.vsh", 12},
    {"vs1_1_normal_paint_reflection_light1.vsh", 12},
    {"vs1_1_normal_shadowmap_reflection_light1.vsh", 12},
    {"vs1_1_HDR_normal_paint_light1.vsh", 12},
    {"vs1_1_HDR_normal_shadowmap_light1.vsh", 12},
    {"vs1_1_HDR_normal_paint_reflection_light1.vsh", 12},
    {"vs1_1_HDR_normal_shadowmap_reflection_light1.vsh", 12},
    {"vs1_1_normal_paint_shadowmap_light1.vsh", 13},
    {"vs1_1_normal_paint_shadowmap_reflection_light1.vsh", 13},
    {"vs1_1_HDR_normal_paint_shadowmap_light1.vsh", 13},
    {"vs1_1_HDR_normal_paint_shadowmap_reflection_light1.vsh", 13},
    {"vs1_1_normal_reflection_light1.vsh", 14},
    {"vs1_1_normal_phong.vsh", 14},
    {"vs1_2_normal_phong_reflection.vsh", 14},
    {"vs1_1_HDR_normal_light1.vsh", 14},
    {"vs1_1_HDR_normal_reflection_light1.vsh", 14},
    {"vs1_1_HDR_skybox.vsh", 14},
    {"vs1_1_HDR_imposter.vsh", 14},
    {"vs1_2_HDR_normal_phong_reflection.vsh", 14},
    {"vs1_1_sun.vsh", 15},
    {"vs2_0_hdr_light_src.vsh", 15},
    {"vs2_0_hdr_sun.vsh", 15},
    {"_dbg_vs1_1_normal_light1.vsh", 15},
};

// A listed file counts when the first occurrence of the extension, in any
// letter case, ends its name ("a.vsh.vsh" does not).
bool EndsWithFirstExtension(const std::string& name, const char* extension) {
    // Only the name is lowered, so the extension has to be passed in lower case; "Water.VSH" then
    // becomes "water.vsh" and matches ".vsh".
    std::string lower = name;
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    const std::size_t at = lower.find(extension);
    // For "water.vsh" the match is at 5 and 5 + 4 equals the length 9. For "a.vsh.vsh" it is at 1
    // and 1 + 4 is not 9, so the file is left out.
    return at != std::string::npos && at + std::strlen(extension) == lower.size();
}

// Lowers the ASCII letters A to Z only and leaves other bytes as they are. The text must not be
// null, which is why FindShaderIn tests the name first.
std::string Lowered(const char* text) {
    std::string lower = text;
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

// Declared ahead because LoadShaderFolder has to release the old shaders, while the definition
// stands further down.
void ReleaseDriverShaders(DriverTable* driver, CShader* shaders, std::int32_t count);

// Lists the shader files of a folder once (a second listing could differ
// from the first) into a new array; the old array goes even when the new one
// cannot be made. Shaders of the old array still held by the driver are
// released there first, so a reload strands no driver object.
int LoadShaderFolder(DriverTable* driver, const char* folder, const char* extension, std::uint8_t kind,
                     const char* failure, CShader** shaders, std::int32_t* count) {
    // A missing folder leaves the present array and its driver shaders untouched.
    if (folder == nullptr || !win32::FolderExists(folder)) return 0;
    const std::string base(folder);
    std::vector<std::string> names;
    for (const win32::FindData& entry : win32::FindFiles((base + "/*" + extension).c_str())) {
        // The wildcard listing is filtered again here, so folders and names such as "a.vsh.vsh"
        // get no slot.
        if (!entry.isFolder && EndsWithFirstExtension(entry.name, extension)) names.push_back(entry.name);
    }

    // This has to come before the delete[], because the driver records are reached only through
    // the shaders of the old array.
    ReleaseDriverShaders(driver, *shaders, *count);
    delete[] *shaders;
    *shaders = nullptr;
    *count = 0;
    // A folder without shader files counts as success: the old shaders are gone, the pointer is
    // null and the count is 0.
    if (names.empty()) return 1;
    CShader* array = new (std::nothrow) CShader[names.size()];
    if (array == nullptr) {
        LogLine(failure);
        LogPlace(__FILE__, __LINE__);
        return 0;
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The bare file name is what VertexLayoutCodeOf and FindShader compare, while the file
        // name set next also carries the folder. Mixing the two up would make both lookups miss.
        array[i].SetName(names[i].c_str());
        array[i].SetFileName((base + "/" + names[i]).c_str());
        array[i].m_kind = kind;
    }
    *shaders = array;
    *count = static_cast<std::int32_t>(names.size());
    return 1;
}

// Gives each shader a zeroed record of the size the driver asks for, then has the driver fill it.
// One failing shader is logged and the loop goes on, so the caller gets no result and a partly
// created set is possible.
void CreateDriverShaders(DriverTable* driver, CShader* shaders, std::int32_t count, const char* progressText,
                         const char* failure, bool setLayout) {
    if (driver == nullptr) return;
    const int recordSize = driver->GetShaderRecordSize();
    ShowProgress(1);
    SetProgressPos(0.0f);
    SetProgressText(progressText);
    for (std::int32_t i = 0; i < count; ++i) {
        // The position is the share already done: with 4 shaders it goes 0, 0.25, 0.5, 0.75. The
        // division is only reached with a count above 0.
        SetProgressPos(static_cast<float>(i) / static_cast<float>(count));
        PumpWaitingMessage();
        CShader& shader = shaders[i];
        EngineFree(shader.m_driverShader);
        shader.m_driverShader = nullptr;
        // A record size of 0 or less takes the same path as a failed allocation: the shader keeps
        // a null record, which ReleaseDriverShaders skips.
        void* record = recordSize > 0 ? EngineAlloc(static_cast<std::size_t>(recordSize)) : nullptr;
        if (record == nullptr) {
            LogLine(failure);
            LogPlace(__FILE__, __LINE__);
            continue;
        }
        std::memset(record, 0, static_cast<std::size_t>(recordSize));
        // The record is attached before CreateShader, since that call receives just the shader and
        // can reach the record only through it.
        shader.m_driverShader = static_cast<DriverShader*>(record);
        // Set before CreateShader so that the layout code is already in the shader when the driver
        // gets it. For pixel shaders the field is left alone.
        if (setLayout) shader.m_vertexLayout = CWorld::VertexLayoutCodeOf(shader.GetName());
        if (driver->CreateShader(&shader) == 0) {
            // The shader stays with its zeroed record; say which file failed.
            const std::string line =
                std::string("Error: CreateShader() ") + (shader.GetFileName() != nullptr ? shader.GetFileName() : "");
            LogLine(line.c_str());
        }
    }
    ShowProgress(0);
}

// Shaders without a record are skipped and released ones get a null record, so calling this twice
// in a row, or before any creation, does nothing further.
void ReleaseDriverShaders(DriverTable* driver, CShader* shaders, std::int32_t count) {
    if (driver == nullptr) return;
    for (std::int32_t i = 0; i < count; ++i) {
        CShader& shader = shaders[i];
        if (shader.m_driverShader == nullptr) continue;
        // The driver goes first because it is handed the shader with its record still attached;
        // freeing the record earlier would leave it a dangling pointer.
        driver->ReleaseShader(&shader);
        EngineFree(shader.m_driverShader);
        shader.m_driverShader = nullptr;
    }
}

// Expects the wanted name already lowered and lowers each stored name to compare. The first match
// wins, and a null array is fine as long as the count is 0.
CShader* FindShaderIn(CShader* shaders, std::int32_t count, const std::string& lower) {
    for (std::int32_t i = 0; i < count; ++i) {
        if (shaders[i].GetName() != nullptr && Lowered(shaders[i].GetName()) == lower) return &shaders[i];
    }
    return nullptr;
}

}  // namespace

// Rebuilds the material table with the built-in kinds first and the extra slots behind them. The
// old table is dropped beforehand, so a failed allocation does not bring it back.
void CWorld::CreateGraphicMaterials(std::int32_t extra) {
    DeleteGraphicMaterials();
    // A negative extra counts as 0, so the table always has room for the built-in kinds: an extra
    // of 3 adds three slots, an extra of -2 adds none.
    const std::int32_t count = kShaderCodeCount + (extra > 0 ? extra : 0);
    graphicMaterials = new (std::nothrow) CShaderCodeName[static_cast<std::size_t>(count)];
    if (graphicMaterials == nullptr) {
        LogLine("Error: CWorld :: CreateGraphicMaterials()");
        LogPlace(__FILE__, __LINE__);
        return;
    }
    // Has to be set before the fill, which refuses to run when the count is below
    // kShaderCodeCount.
    graphicMaterialCount = count;
    FillGraphicMaterials();
}

void CWorld::FillGraphicMaterials() {
    if (graphicMaterials == nullptr || graphicMaterialCount < kShaderCodeCount) return;
    // A built-in kind's slot index is the index its code and name are fetched by. Slots from
    // kShaderCodeCount on are not written here.
    for (int i = 0; i < kShaderCodeCount; ++i) graphicMaterials[i].Set(GetShaderCode(i), GetShaderCodeName(i));
}

CShaderCodeName* CWorld::GetGraphicMaterial(std::int32_t index) const {
    if (graphicMaterials == nullptr || index < 0 || index >= graphicMaterialCount) return nullptr;
    return &graphicMaterials[index];
}

// Returns 1 when the folder was read, even if it held no shader, and 0 when it is missing or
// memory ran out. The new shaders have no driver record until CreateDriverVertexShaders runs.
int CWorld::LoadVertexShaders(const char* folder) {
    return LoadShaderFolder(driver, folder, ".vsh", CShader::kVertexShader, "Error: CEngine :: LoadVertexShaders()",
                            &vertexShaders, &vertexShaderCount);
}

int CWorld::LoadPixelShaders(const char* folder) {
    return LoadShaderFolder(driver, folder, ".psh", CShader::kPixelShader, "Error: CEngine :: LoadPixelShaders()",
                            &pixelShaders, &pixelShaderCount);
}

// Returns 0 for a null or unlisted name. Letter case matters here, unlike in FindShader:
// "VS1_1_water.vsh" gets 0, although FindShader would match it with "vs1_1_water.vsh".
std::int32_t CWorld::VertexLayoutCodeOf(const char* name) {
    if (name == nullptr) return 0;
    for (const SLayoutName& entry : kLayoutNames) {
        if (std::strcmp(entry.name, name) == 0) return entry.code;
    }
    return 0;
}

void CWorld::CreateDriverVertexShaders() {
    CreateDriverShaders(driver, vertexShaders, vertexShaderCount, "Progress, please wait...CreateDriverVertexShaders",
                        "Error: CEngine :: CreateDriverVertexShaders()", true);
}

void CWorld::CreateDriverPixelShaders() {
    CreateDriverShaders(driver, pixelShaders, pixelShaderCount, "Progress, please wait...CreateDriverPixelShaders",
                        "Error: CEngine :: CreateDriverPixelShaders()", false);
}

void CWorld::ReleaseDriverVertexShaders() { ReleaseDriverShaders(driver, vertexShaders, vertexShaderCount); }

void CWorld::ReleaseDriverPixelShaders() { ReleaseDriverShaders(driver, pixelShaders, pixelShaderCount); }

// The pointer leads into the array itself, so it goes stale when LoadVertexShaders replaces that
// array; an index out of range gives null.
CShader* CWorld::GetVertexShader(std::int32_t index) const {
    if (vertexShaders == nullptr || index < 0 || index >= vertexShaderCount) return nullptr;
    return &vertexShaders[index];
}

CShader* CWorld::GetPixelShader(std::int32_t index) const {
    if (pixelShaders == nullptr || index < 0 || index >= pixelShaderCount) return nullptr;
    return &pixelShaders[index];
}

// Takes the bare file name with its extension, in any letter case; a path or a name without ".vsh"
// or ".psh" finds none of the loaded shaders. Vertex shaders are searched before pixel shaders.
CShader* CWorld::FindShader(const char* name) const {
    if (name == nullptr) return nullptr;
    const std::string lower = Lowered(name);
    if (CShader* shader = FindShaderIn(vertexShaders, vertexShaderCount, lower)) return shader;
    return FindShaderIn(pixelShaders, pixelShaderCount, lower);
}
