// CWJObject: the object's own texture pack and cube-map environment pack,
// the six imposter quads handed to the render driver, the object-wide
// texture-coordinate operations, the atlas layout of inserted objects and
// the light-map corner look-up of the track export.
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/Objects/SRenderSet.h"
#include "WJEngine2/Textures/CTexturePack.h"
#include "render-driver/DriverTable.h"

namespace {

constexpr std::uint32_t kImposterMaterialKindCode = 0x201;

// fn(polygon) for every polygon of every patch's main grid and, where the
// patch has a main grid, of its level-of-detail grids.
template <class Fn>
void ForEachPolygonOfAllGrids(const CWJObject& object, Fn&& fn) {
    for (int i = 0; i < object.GetPatchNum(); ++i) {
        const CPatch* patch = object.GetPatch(i);
        if (patch == nullptr || patch->GetPolygonsGrid() == nullptr) continue;
        // The initialiser names levels 0 to 2 by hand. If kLODLevels grew, the extra slots would
        // be null and skipped below, so the new levels would need adding here.
        const CPolygonsGrid* grids[1 + CPatch::kLODLevels] = {patch->GetPolygonsGrid(), patch->GetLODPolygonsGrid(0),
                                                              patch->GetLODPolygonsGrid(1),
                                                              patch->GetLODPolygonsGrid(2)};
        for (const CPolygonsGrid* grid : grids) {
            if (grid == nullptr) continue;
            for (int k = 0; k < grid->GetPolygonNum(); ++k) {
                if (CPolygon* polygon = grid->GetPolygon(k)) fn(polygon);
            }
        }
    }
}

// The main grid of the first patch, or null.
CPolygonsGrid* FirstMainGrid(const CWJObject& object) {
    const CPatch* patch = object.GetPatch(0);
    return patch != nullptr ? patch->GetPolygonsGrid() : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- packs

CTexturePack* CWJObject::CreateTexturePack() {
    // The old pack goes first, so pointers from an earlier call are dead after this one. The new
    // pack belongs to the object and is destroyed by DeleteTexturePack; the caller must not delete
    // it.
    DeleteTexturePack();
    m_texturePack = new CTexturePack;
    if (m_texturePack == nullptr) {
        LogLine("Error: CWJObject :: CreateTexturePack()");
        LogPlace(__FILE__, __LINE__);
        return nullptr;
    }
    m_texturePack->CreateDriverTextures(m_driver);  // an empty pack: only takes the table
    return m_texturePack;
}

void CWJObject::DeleteTexturePack() {
    delete m_texturePack;
    m_texturePack = nullptr;
}

CTexturePack* CWJObject::CreateCubMapEnvTextures() {
    // As with the texture pack, the previous cube-map pack is destroyed before the new one is
    // made. The two packs are independent, and replacing one leaves the other alone.
    DeleteCubMapEnvTextures();
    m_cubeMapPack = new CTexturePack;
    if (m_cubeMapPack == nullptr) {
        LogLine("Error: CWJObject :: CreateCubMapEnvTextures( )");
        LogPlace(__FILE__, __LINE__);
        return nullptr;
    }
    m_cubeMapPack->CreateCubeDriverTextures(m_driver);  // an empty pack of cube maps: only takes the table
    return m_cubeMapPack;
}

void CWJObject::DeleteCubMapEnvTextures() {
    delete m_cubeMapPack;
    m_cubeMapPack = nullptr;
}

// ---------------------------------------------------------------- imposters

void CWJObject::FreeImposterRenderSet(int view) {
    // The view is not checked here, so callers must pass 0 to kImposterViews - 1. Only engine
    // memory is freed; a set known to the driver must first go through ReleaseMeshVIB, as
    // ReleaseImpostersRenderSet does.
    SRenderSet* set = m_imposterRenderSets[view];
    if (set == nullptr) return;
    EngineFree(set->m_vertices32);
    // PrepeareImpostersRenderSet fills only the 32-byte vertices, the indices and the driver
    // record. The other pointers are still null from its memset, so EngineFree has to accept null.
    EngineFree(set->m_vertices40);
    EngineFree(set->m_vertices48);
    EngineFree(set->m_vertices56);
    EngineFree(set->m_tangents);
    EngineFree(set->m_gridVertexMap);
    EngineFree(set->m_indices);
    EngineFree(set->m_driverRecord);
    EngineFree(set);
    m_imposterRenderSets[view] = nullptr;
}

// Works in three passes: allocate all six sets, fill their vertices and indices, then hand them to
// the driver. Returns 0 on each path, success included, so the result does not tell whether the
// sets exist.
int CWJObject::PrepeareImpostersRenderSet() {
    if (m_driver == nullptr || m_texturePack == nullptr) return 0;
    // Gives back the driver objects and memory of an earlier call, whose set pointers would
    // otherwise be overwritten below.
    ReleaseImpostersRenderSet();

    // The driver states how large its own record is, so the engine allocates it by that size and
    // not by a type. A negative size is treated as 0.
    const int recordSize = m_driver->GetMeshVIBRecordSize();
    for (int view = 0; view < kImposterViews; ++view) {
        auto* set = static_cast<SRenderSet*>(EngineAlloc(sizeof(SRenderSet)));
        if (set != nullptr) {
            std::memset(static_cast<void*>(set), 0, sizeof(SRenderSet));
            // The set is zeroed and stored before its buffers are allocated, because
            // FreeImposterRenderSet finds it through this array and frees whichever buffers it
            // has. That lets the failure branch clean up a half-made set.
            m_imposterRenderSets[view] = set;
            set->m_vertices32 = static_cast<SRenderVertex32*>(EngineAlloc(4 * sizeof(SRenderVertex32)));
            set->m_indices = static_cast<std::uint16_t*>(EngineAlloc(6 * sizeof(std::uint16_t)));
            set->m_driverRecord =
                static_cast<DriverVIB*>(EngineAlloc(static_cast<std::size_t>(recordSize > 0 ? recordSize : 0)));
        }
        if (set == nullptr || set->m_vertices32 == nullptr || set->m_indices == nullptr ||
            set->m_driverRecord == nullptr) {
            // The sets made so far stay; none goes to the driver.
            FreeImposterRenderSet(view);
            LogLine("Error: CWJObject :: PrepeareImpostersRenderSet( )");
            LogPlace(__FILE__, __LINE__);
            return 0;
        }
        std::memset(static_cast<void*>(set->m_vertices32), 0, 4 * sizeof(SRenderVertex32));
        std::memset(set->m_driverRecord, 0, static_cast<std::size_t>(recordSize > 0 ? recordSize : 0));
        set->m_materialKindCode = kImposterMaterialKindCode;
        set->m_vertexCount = 4;
        set->m_indexCount = 6;
    }

    // The extents are taken as full lengths: an extent of 4 gives a half of 2, so the quad reaches
    // from centre - 2 to centre + 2. Each quad passes through the centre, not along a face of the
    // box, and opposite views such as 0 and 2 share a plane.
    const float h1 = 0.5f * m_orientedBox.extents[0];
    const float h2 = 0.5f * m_orientedBox.extents[1];
    const float h3 = 0.5f * m_orientedBox.extents[2];
    // Corners before the centre is added, and the normal, of views 0 to 5.
    const float corners[kImposterViews][4][3] = {
        {{-h1, -h2, 0}, {-h1, h2, 0}, {h1, h2, 0}, {h1, -h2, 0}},
        {{0, -h2, -h3}, {0, h2, -h3}, {0, h2, h3}, {0, -h2, h3}},
        {{h1, -h2, 0}, {h1, h2, 0}, {-h1, h2, 0}, {-h1, -h2, 0}},
        {{0, -h2, h3}, {0, h2, h3}, {0, h2, -h3}, {0, -h2, -h3}},
        {{-h1, 0, -h3}, {-h1, 0, h3}, {h1, 0, h3}, {h1, 0, -h3}},
        {{-h1, 0, h3}, {-h1, 0, -h3}, {h1, 0, -h3}, {h1, 0, h3}},
    };
    const float normals[kImposterViews][3] = {{0, 0, -1}, {-1, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
    // Matches the corner order above: corner 0 gets the texture's (0, 1) and corner 2 the opposite
    // (1, 0). The corner tables, these coordinates and the indices depend on each other and must
    // be reordered together.
    const float uvs[4][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    // Two triangles that share the diagonal from corner 0 to corner 2.
    const std::uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    const float centre[3] = {m_centre.x, m_centre.y, m_centre.z};
    for (int view = 0; view < kImposterViews; ++view) {
        SRenderSet* set = m_imposterRenderSets[view];
        for (int c = 0; c < 4; ++c) {
            SRenderVertex32& vertex = set->m_vertices32[c];
            for (int axis = 0; axis < 3; ++axis) {
                vertex.position[axis] = corners[view][c][axis] + centre[axis];
                vertex.normal[axis] = normals[view][axis];
            }
            vertex.uv[0][0] = uvs[c][0];
            vertex.uv[0][1] = uvs[c][1];
        }
        std::memcpy(set->m_indices, indices, sizeof indices);
    }
    // The driver gets the sets only once their vertices and indices are complete.
    for (int view = 0; view < kImposterViews; ++view) m_driver->CreateMeshVIB(m_imposterRenderSets[view]);
    m_texturePack->CreateDriverTextures(m_driver);
    return 0;
}

void CWJObject::ReleaseImpostersRenderSet() {
    // The driver must still be set at this point; without it the function returns before freeing
    // anything.
    if (m_driver == nullptr) return;
    for (int view = 0; view < kImposterViews; ++view) {
        SRenderSet* set = m_imposterRenderSets[view];
        // The driver lets go first, since both the set and its record are passed to it and are
        // freed on the next line.
        if (set != nullptr && set->m_driverRecord != nullptr) m_driver->ReleaseMeshVIB(set);
        FreeImposterRenderSet(view);
    }
    // Only the driver's textures are released. The pack itself stays, so
    // PrepeareImpostersRenderSet can create them again from it.
    if (m_texturePack != nullptr) m_texturePack->ReleaseDriverTextures();
}

SRenderSet* CWJObject::GetImpostersRenderSet(std::uint8_t view) const {
    if (view >= kImposterViews) return nullptr;
    return m_imposterRenderSets[view];
}

CTexture* CWJObject::GetImposterTexture(std::uint8_t view) const {
    if (view >= kImposterViews || m_texturePack == nullptr) return nullptr;
    // The view number is also the index in the pack, so the imposter textures have to be textures
    // 0 to 5 of it, in view order.
    return m_texturePack->GetTexture(view);
}

// ---------------------------------------------------------------- texture coordinates

void CWJObject::SetDefaultMainTextureVertices(float su, float sv) {
    ForEachPolygonOfAllGrids(*this, [su, sv](CPolygon* polygon) {
        for (int c = 0; c < polygon->GetVertexNum(); ++c) {
            CTextureVertex* coord = polygon->GetTextureVertex(0, static_cast<std::uint8_t>(c));
            if (coord == nullptr) continue;
            // Scales in place, so calls add up: u = 0.5 with su = 2 becomes 1, and a second call
            // makes it 2. A factor of 0 loses the coordinates for good.
            coord->u *= su;
            coord->v *= sv;
        }
    });
    PrepeareRenderSet();
}

void CWJObject::SetDefaultBumpMapTextureVertices(float su, float sv) {
    ForEachPolygonOfAllGrids(*this, [su, sv](CPolygon* polygon) {
        for (int c = 0; c < polygon->GetVertexNum(); ++c) {
            const auto corner = static_cast<std::uint8_t>(c);
            const CTextureVertex* base = polygon->GetTextureVertex(0, corner);
            CTextureVertex* bump = polygon->GetTextureVertex(3, corner);
            if (base == nullptr || bump == nullptr) continue;
            // Layer 3 is overwritten from layer 0, so unlike the main-layer scaling a repeated
            // call gives the same result. A base of (0.5, 0.25) with both factors 4 gives (2, 1).
            // To carry a scaling of layer 0 over, apply that one first.
            bump->u = su * base->u;
            bump->v = sv * base->v;
        }
    });
    PrepeareRenderSet();
}

void CWJObject::CopyLayer0TextureVertices(int layer, bool prepare) {
    // A layer out of range copies nothing, yet the render set is still prepared when asked for.
    // Passing prepare as false lets a caller make several changes and prepare once at the end.
    if (layer >= 0 && layer < CPolygon::kLayerCount) {
        const auto l = static_cast<std::uint8_t>(layer);
        ForEachPolygonOfAllGrids(*this, [l](CPolygon* polygon) {
            for (int c = 0; c < polygon->GetVertexNum(); ++c) {
                const auto corner = static_cast<std::uint8_t>(c);
                const CTextureVertex* base = polygon->GetTextureVertex(0, corner);
                CTextureVertex* target = polygon->GetTextureVertex(l, corner);
                if (base != nullptr && target != nullptr) *target = *base;
            }
        });
    }
    if (prepare) PrepeareRenderSet();
}

void CWJObject::SetupInsertedObjectLayers() {
    // Only the first patch's main grid is set up; other patches and the level-of-detail grids keep
    // their layers.
    CPolygonsGrid* grid = FirstMainGrid(*this);
    if (grid == nullptr) return;
    char name[32];
    // The prefix has 7 characters and a 64-bit number at most 20 digits, so with the terminator 28
    // of the 32 bytes are used and the name is not cut.
    std::snprintf(name, sizeof name, "obj_ins%" PRIu64, m_objectID);
    SetName(name);
    for (int k = 0; k < grid->GetPolygonNum(); ++k) {
        CPolygon* polygon = grid->GetPolygon(k);
        if (polygon == nullptr) continue;
        polygon->m_impositionModes[1] = CPolygon::kImposePaint;
        polygon->m_impositionModes[2] = CPolygon::kImposeLightmap;
        for (int layer = 1; layer <= 2; ++layer) {
            // Each call gets a fresh copy, so nothing done to the buffer in one call can reach the
            // next layer or polygon.
            char copy[sizeof name];
            std::memcpy(copy, name, sizeof name);
            polygon->SetTextureName(layer, copy);
        }
    }
    // Both layers get the same layout without a margin, so neighbouring cells touch.
    CreateAtlasTextureVertices(1, 0.0f);
    CreateAtlasTextureVertices(2, 0.0f);
}

// Gives each polygon of the first patch's main grid its own cell in a square of k by k cells,
// filled along u first and then along v.
void CWJObject::CreateAtlasTextureVertices(int layer, float margin) {
    const CPolygonsGrid* grid = FirstMainGrid(*this);
    if (grid == nullptr || grid->GetPolygonNum() == 0 || layer < 0 || layer >= CPolygon::kLayerCount) return;
    const int n = grid->GetPolygonNum();
    int k = static_cast<int>(std::sqrt(static_cast<float>(n)));
    // Rounds the root up unless n is a perfect square. For n = 5 the root is cut to 2, and 4 - 5
    // is not zero, so k becomes 3 and a cell is 1/3 wide; for n = 4, k stays 2.
    if (std::fabs(static_cast<float>(k * k - n)) >= 0.001f) ++k;
    const float s = 1.0f / static_cast<float>(k);
    // The margin is a fraction of a cell, not of the texture: with k = 4 and a margin of 0.1, f is
    // 0.025 and a quad in the first cell spans 0.025 to 0.225.
    const float f = s * margin;
    const auto l = static_cast<std::uint8_t>(layer);
    float cu = 0.0f;
    float cv = 0.0f;
    int inRow = 0;
    for (int index = 0; index < n; ++index) {
        CPolygon* polygon = grid->GetPolygon(index);
        if (polygon != nullptr && polygon->GetVertexNum() == 4) {
            polygon->SetTextureVertexUV(cu + f, cv + f, l, 0);
            polygon->SetTextureVertexUV(cu + s - f, cv + f, l, 1);
            polygon->SetTextureVertexUV(cu + s - f, cv + s - f, l, 2);
            polygon->SetTextureVertexUV(cu + f, cv + s - f, l, 3);
        } else if (polygon != nullptr && polygon->GetVertexNum() == 3) {
            // A triangle takes three corners of the cell, with twice the inset of a quad.
            polygon->SetTextureVertexUV(cu + 2 * f, cv + 2 * f, l, 0);
            polygon->SetTextureVertexUV(cu + s - 2 * f, cv + 2 * f, l, 1);
            polygon->SetTextureVertexUV(cu + s - 2 * f, cv + s - 2 * f, l, 2);
        }
        // The cell is used up even when the polygon is null or has another vertex count and got no
        // coordinates, so a polygon's cell follows from its index alone.
        cu += s;
        if (++inRow == k) {
            inRow = 0;
            cu = 0.0f;
            cv += s;
        }
    }
}

void CWJObject::GetLightmapCornerPositions(CSpaceVertex* p00, CSpaceVertex* p10, CSpaceVertex* p11,
                                           CSpaceVertex* p01) const {
    const CPolygonsGrid* grid = FirstMainGrid(*this);
    // On this early return the outputs are not written, so callers should set them beforehand.
    if (grid == nullptr || grid->m_shadowMapTexture == nullptr) return;
    const float targets[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // The largest finite float, so the first measured corner becomes the best for each target.
    float best[4] = {3.4028235e38f, 3.4028235e38f, 3.4028235e38f, 3.4028235e38f};
    CSpaceVertex positions[4];
    for (int k = 0; k < grid->GetPolygonNum(); ++k) {
        const CPolygon* polygon = grid->GetPolygon(k);
        if (polygon == nullptr) continue;
        for (int c = 0; c < polygon->GetVertexNum(); ++c) {
            // Layer 2 is the one SetupInsertedObjectLayers marks as the light map.
            const CTextureVertex* coord = polygon->GetTextureVertex(2, static_cast<std::uint8_t>(c));
            const CSpaceVertex* position = polygon->GetSpaceVertex(c);
            if (coord == nullptr || position == nullptr) continue;
            for (int t = 0; t < 4; ++t) {
                const float du = coord->u - targets[t][0];
                const float dv = coord->v - targets[t][1];
                const float distance = std::sqrt(du * du + dv * dv);
                // The strict comparison keeps the first corner found on a tie. For target (0, 0),
                // a corner at (0.1, 0) with distance 0.1 gives way to one at (0.02, 0.02) with
                // about 0.028. The targets are searched independently, so one corner may serve
                // several of them.
                if (distance < best[t]) {
                    best[t] = distance;
                    positions[t] = *position;
                }
            }
        }
    }
    CSpaceVertex* out[4] = {p00, p10, p11, p01};
    for (int t = 0; t < 4; ++t) {
        // A null output is skipped, so a caller can ask for only some of the corners.
        if (out[t] != nullptr) *out[t] = positions[t];
    }
}
