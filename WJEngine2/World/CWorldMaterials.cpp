// The vertex layout code of each vertex shader file the world lists: the
// vertex declaration the render driver builds for it.
#include <cstdint>
#include <cstring>

#include "WJEngine2/World/CWorld.h"

namespace {

// Vertex layout codes by exact file name (letter case included).
struct SLayoutName {
    const char* name;
    std::int32_t code;
};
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

}  // namespace

std::int32_t CWorld::VertexLayoutCodeOf(const char* name) {
    if (name == nullptr) return 0;
    for (const SLayoutName& entry : kLayoutNames) {
        if (std::strcmp(entry.name, name) == 0) return entry.code;
    }
    return 0;
}

// Least forms until the material kinds and shader lists land.
void CWorld::CreateGraphicMaterials(std::int32_t) {}
int CWorld::LoadVertexShaders(const char*) { return 0; }
int CWorld::LoadPixelShaders(const char*) { return 0; }
