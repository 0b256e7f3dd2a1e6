#include "WJEngine2/Modelling/CWaterTool.h"

#include <string>

#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Foundation/CVector3.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Modelling/CSphereTool.h"
#include "WJEngine2/Objects/CMeshBuilder.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"

namespace {

constexpr std::uint32_t kWaterShaderCode = 0x21001;
constexpr std::uint32_t kUnderwaterShaderCode = 0x1001;
constexpr std::uint8_t kWaterKindValue = 2;
constexpr std::uint8_t kUnderwaterKindValue = 32;

}  // namespace

void CWaterTool::BuildWaterObject(CWJObject* object, const char* textureName, const char* normalMapName) {
    BuildSurface(object, "water", true, textureName, normalMapName);
}

void CWaterTool::BuildUnderwaterObject(CWJObject* object, const char* textureName) {
    BuildSurface(object, "underwater", false, textureName, nullptr);
}

void CWaterTool::BuildSurface(CWJObject* object, const char* name, bool water, const char* textureName,
                              const char* normalMapName) {
    if (object == nullptr) return;
    object->SetName(name);
    object->SetClassName(name);

    // The object is in no world's list: IDs from 0, no counter raised.
    CPatch* patch = object->AddNewPatch();
    CPolygonsGrid* grid = nullptr;
    if (patch != nullptr && patch->CreateNewPolygonsGrid(m_widthSegments * (m_heightSegments + 1), m_widthSegments,
                                                         m_widthSegments * (m_heightSegments - 1), 0, 0, 0, 0)) {
        grid = patch->GetPolygonsGrid();
        CreateWaterSurface(nullptr, m_seaSize, m_seaSize, grid);
    }

    object->Move(CVector3(0.0f, m_waterLevel, 0.0f));
    object->CalcGeometry();
    if (water) {
        TextureWaterGrid(grid, textureName, normalMapName);
    } else {
        TextureUnderwaterGrid(grid, textureName);
    }
    if (grid != nullptr) {
        for (int i = 0; i < grid->GetPolygonNum(); ++i) {
            if (CPolygon* polygon = grid->GetPolygon(i)) {
                polygon->m_lightingFlags = 0;
                polygon->m_shaderCode = water ? kWaterShaderCode : kUnderwaterShaderCode;
            }
        }
    }
    object->m_objectType = water ? kWaterKindValue : kUnderwaterKindValue;
    if (m_world != nullptr) m_world->UpdateWJObjectTexturePointers(object);
    object->SetAllVertexNormals(CVector3(0.0f, 1.0f, 0.0f));
    object->PrepeareRenderSet();
    object->m_commonMaterialIndex = water ? 4 : 0;
}

void CWaterTool::CreateWaterSurface(const CSpaceVertex* /*position*/, float /*width*/, float /*length*/,
                                    CPolygonsGrid* grid) {
    CSphereTool sphere;
    sphere.m_rings = m_heightSegments;
    sphere.m_sectors = m_widthSegments;
    CMeshBuilder* mesh = sphere.CreateUnwrapSphere(1.0f, m_texRepeatU, m_texRepeatV);
    if (mesh == nullptr) {
        LogLine("Error: CWaterTool :: CreateWaterSurface() = NULL");
        LogPlace(__FILE__, __LINE__);
        return;
    }
    mesh->FillPolygonsGrid(grid);
    delete mesh;
}

void CWaterTool::TextureWaterGrid(CPolygonsGrid* grid, const char* textureName, const char* normalMapName) {
    TextureGrid(grid, textureName, normalMapName, true);
}

void CWaterTool::TextureUnderwaterGrid(CPolygonsGrid* grid, const char* textureName) {
    TextureGrid(grid, textureName, nullptr, false);
}

void CWaterTool::TextureGrid(CPolygonsGrid* grid, const char* textureName, const char* normalMapName, bool water) {
    if (grid == nullptr || m_world == nullptr) return;
    CTexture* texture = m_world->GetTextureByName(textureName);
    const CVector3 up(0.0f, 1.0f, 0.0f);
    if (grid->m_normals != nullptr) {
        for (int v = 0; v < grid->m_vertexCount; ++v) grid->m_normals[v] = up;
    }
    for (int i = 0; i < grid->GetPolygonNum(); ++i) {
        CPolygon* polygon = grid->GetPolygon(i);
        if (polygon == nullptr) continue;
        if (polygon->ReAllocateMemForTextureVertex(CPolygon::kLayerCount)) {
            for (std::uint8_t c = 0; c < polygon->m_vertexCount; ++c) {
                for (std::uint8_t layer = 1; layer < CPolygon::kLayerCount; ++layer) {
                    polygon->SetTextureVertexFrom(polygon->GetTextureVertex(0, c), layer, c);
                }
            }
        }
        if (polygon->m_gridNormals != nullptr && polygon->m_vertexIndices != nullptr) {
            for (int c = 0; c < polygon->m_vertexCount; ++c) polygon->m_gridNormals[polygon->m_vertexIndices[c]] = up;
        }
        polygon->SetTexture(0, texture);
        if (!water) continue;
        polygon->m_impositionModes[0] = 3;
        polygon->m_graphicFlags = CPolygon::kGraphicWater;
        if (normalMapName != nullptr) {
            std::string name(normalMapName);
            polygon->SetTextureName(3, name.data());
        }
        polygon->m_impositionModes[3] = 240;
    }
}

CWaterTool::~CWaterTool() {
    delete m_contour;
    m_contour = nullptr;
}
