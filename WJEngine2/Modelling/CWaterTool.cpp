/*
 * Builds water as world objects in two ways. One turns an unwrapped sphere into a water or
 * underwater surface inside an object that the caller supplies. The other turns a contour of
 * points at the water level into a lake: the contour is triangulated, a flat rectangular plane is
 * laid over the bounds of that mesh, and an optional ring of wave quads along the contour goes
 * into a second patch. The contour needs at least three points before a lake can be built. Both
 * ways end by setting shader codes, object type and upward normals before the render set is
 * prepared.
 */
#include "WJEngine2/Modelling/CWaterTool.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Foundation/CTextureVertex.h"
#include "WJEngine2/Foundation/CVector3.h"
#include "WJEngine2/Foundation/ElementId.h"
#include "WJEngine2/Foundation/WJMath3DIntersect.h"
#include "WJEngine2/Modelling/CPlaneTool.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Modelling/CSphereTool.h"
#include "WJEngine2/Objects/CMeshBuilder.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"

namespace {

// The two shader codes differ only by 0x20000, which the water surface has and the underwater one
// lacks. The lake built by OnCreateWater uses the water code for its wave patch too.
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

// Shared body of the water and underwater builds. If the patch or its grid can't be created, grid
// stays null and the texturing and polygon steps are skipped, but the object still gets its name,
// type and material index.
void CWaterTool::BuildSurface(CWJObject* object, const char* name, bool water, const char* textureName,
                              const char* normalMapName) {
    if (object == nullptr) return;
    object->SetName(name);
    object->SetClassName(name);

    // The object is in no world's list: IDs from 0, no counter raised.
    CPatch* patch = object->AddNewPatch();
    CPolygonsGrid* grid = nullptr;
    // The arguments are the vertex, triangle and quad counts, then the ID bases. With 8 width and
    // 4 height segments that is 40 vertices, 8 triangles and 24 quads, so 32 faces or 8 * 4. The
    // counts have to agree with the sphere mesh that is filled in next.
    if (patch != nullptr && patch->CreateNewPolygonsGrid(m_widthSegments * (m_heightSegments + 1), m_widthSegments,
                                                         m_widthSegments * (m_heightSegments - 1), 0, 0, 0, 0)) {
        grid = patch->GetPolygonsGrid();
        CreateWaterSurface(nullptr, m_seaSize, m_seaSize, grid);
    }

    // The sphere is generated without regard to the water level, so the object is lifted to it
    // here, before CalcGeometry works from the final position.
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

// Builds the sphere with height segments as rings and width segments as sectors, the same fields
// that BuildSurface sized the grid from. Changing the segment fields between the two steps would
// break that match. On failure it logs and leaves the grid unfilled.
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

// Common texturing for both surfaces. It does nothing without a grid or a world, since the texture
// is looked up by name in the world.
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
        // Gives the polygon room for every layer and copies the layer 0 coordinates into the
        // others, so that layer 3, where the normal map goes, is mapped like the base texture. If
        // the allocation fails only this copy is skipped.
        if (polygon->ReAllocateMemForTextureVertex(CPolygon::kLayerCount)) {
            for (std::uint8_t c = 0; c < polygon->m_vertexCount; ++c) {
                for (std::uint8_t layer = 1; layer < CPolygon::kLayerCount; ++layer) {
                    polygon->SetTextureVertexFrom(polygon->GetTextureVertex(0, c), layer, c);
                }
            }
        }
        // The polygon reaches its normals through vertex indices into a grid array, so corners
        // that share a vertex write the same entry, harmlessly, with the same value.
        if (polygon->m_gridNormals != nullptr && polygon->m_vertexIndices != nullptr) {
            for (int c = 0; c < polygon->m_vertexCount; ++c) polygon->m_gridNormals[polygon->m_vertexIndices[c]] = up;
        }
        polygon->SetTexture(0, texture);
        if (!water) continue;
        polygon->m_impositionModes[0] = 3;
        polygon->m_graphicFlags = CPolygon::kGraphicWater;
        if (normalMapName != nullptr) {
            // SetTextureName takes a writable char pointer, so the const name is passed through a
            // local copy.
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

// The projection starts as identity so that ProjectTo2D and CreateWater give usable results even
// before OnCreateWater resets it.
CWaterTool::CWaterTool() { m_projectionMatrix.SetIdentity(); }

void CWaterTool::OnAddContourSegment(const CSpaceVertex& position) {
    if (m_contour == nullptr) {
        m_contour = new CLine;
        if (m_contour == nullptr) {
            LogLine("Error: CWaterTool :: OnAddContourSegment() = NULL");
            LogPlace(__FILE__, __LINE__);
            return;
        }
    }
    // The height of the given position is replaced by the current water level, which keeps the
    // contour flat. A later change of the level doesn't move points already added.
    CSpaceVertex point = position;
    point.y = m_waterLevel;
    m_contour->AddNewPointFromVector(point);
}

void CWaterTool::DeleteContour() {
    delete m_contour;
    // Clearing the pointer lets the next added point start a new contour and keeps the destructor
    // from deleting the old one again.
    m_contour = nullptr;
}

// Works on the same m_track that OnCreateWater passes to CreateGeneratedObject, so creation and
// deletion share one record.
void CWaterTool::DeleteWaterObject(CWJObject* object) { DeleteTrackedObject(m_world, object, m_track); }

void CWaterTool::ResetProjection() { m_projectionMatrix.SetIdentity(); }

// Transforms a copy and keeps x and z as the flat coordinates. Under the identity projection (3,
// 10, 5) becomes (3, 5).
C2DVertex CWaterTool::ProjectTo2D(const CSpaceVertex& position) const {
    CSpaceVertex p = position;
    m_projectionMatrix.TransformVector(&p);
    C2DVertex v;
    v.x = p.x;
    v.y = p.z;
    return v;
}

// Triangulates the contour into a new mesh that the caller owns, or returns null for fewer than
// three points. OnCreateWater uses the result only for its bounds, not as the visible surface.
CMeshBuilder* CWaterTool::CreateWater() {
    if (m_contour == nullptr || m_contour->GetPointNum() < 3) return nullptr;
    const int n = m_contour->GetPointNum();
    std::unique_ptr<CMeshBuilder> mesh(new CMeshBuilder);
    std::unique_ptr<CSpaceVertex[]> points(new CSpaceVertex[n]);
    if (mesh == nullptr || points == nullptr) {
        LogLine("Error: CWaterTool :: CreateWater( ) = NULL");
        LogPlace(__FILE__, __LINE__);
        return nullptr;
    }
    for (int i = 0; i < n; ++i) m_contour->CopyPoint(i, &points[i]);
    CVector3 normal(0.0f, 1.0f, 0.0f);
    m_projectionMatrix.TransformVector(&normal);
    TriangulateClosedOutline(points.get(), n, normal, mesh.get());
    return mesh.release();
}

namespace {

CVector3 Diff(const CSpaceVertex& a, const CSpaceVertex& b) { return CVector3(a.x - b.x, a.y - b.y, a.z - b.z); }

float Length(const CVector3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// Vectors shorter than 1e-8 come back unchanged instead of being divided by almost zero.
// CreateWaves relies on this where contour points coincide.
CVector3 Unit(const CVector3& v) {
    const float l = Length(v);
    return l >= 1e-8f ? CVector3(v.x / l, v.y / l, v.z / l) : v;
}

CSpaceVertex Moved(const CSpaceVertex& p, const CVector3& v, float f) {
    CSpaceVertex q;
    q.Set(p.x + v.x * f, p.y + v.y * f, p.z + v.z * f);
    return q;
}

}  // namespace

// Builds one quad per contour edge, from an inner point to a raised outer point at each corner.
// For a square from (0, 0) to (10, 10) in x and z with m_waveLength 2 and m_waveOutLength 1, the
// corner (0, 0) gets its inner point at about (1.41, 1.41) and its outer one at about (-0.71,
// -0.71). The caller owns the mesh.
CMeshBuilder* CWaterTool::CreateWaves() {
    if (m_contour == nullptr || m_contour->GetPointNum() < 3) return nullptr;
    const int n = m_contour->GetPointNum();
    std::unique_ptr<CMeshBuilder> mesh(new CMeshBuilder);
    std::unique_ptr<CSpaceVertex[]> points(new CSpaceVertex[n]);
    std::unique_ptr<CSpaceVertex[]> inner(new CSpaceVertex[n]);
    C2DVertex* flat = EngineAllocZeroed<C2DVertex>(n);
    // The array comes from the engine heap, so it must be released with EngineFree and not with
    // delete.
    std::unique_ptr<C2DVertex, void (*)(void*)> ownFlat(flat, EngineFree);
    if (mesh == nullptr || points == nullptr || inner == nullptr || flat == nullptr) {
        LogLine("Error: CWaterTool :: CreateWaves( ) = NULL");
        LogPlace(__FILE__, __LINE__);
        // This may hand back an empty mesh rather than null, which is why OnCreateWater treats
        // null and zero quads alike as failure.
        return mesh.release();
    }
    for (int i = 0; i < n; ++i) {
        m_contour->CopyPoint(i, &points[i]);
        flat[i] = ProjectTo2D(points[i]);
    }
    CVector3 normal;
    m_contour->CalcPlaneNormal(&normal);
    normal = Unit(normal);
    for (int i = 0; i < n; ++i) {
        const CSpaceVertex& p = points[i];
        // Both edges point from the neighbours towards this corner, so the angle between them is
        // the angle at the corner. The modulo wraps the first point to the last and back.
        const CVector3 e1 = Diff(p, points[(i + n - 1) % n]);
        const CVector3 e2 = Diff(p, points[(i + 1) % n]);
        float theta = 0.0f;
        // With a duplicate neighbour one edge has no length and theta stays 0, so d is just e1. If
        // e1 itself is zero, the inner point falls on the corner and the outer one differs only in
        // height.
        if (Length(e1) > 0.0f && Length(e2) > 0.0f) {
            const CVector3 u1 = Unit(e1), u2 = Unit(e2);
            // Rounding can push the product of two unit vectors slightly past 1, where acos would
            // give NaN.
            const float dot = std::clamp(u1.x * u2.x + u1.y * u2.y + u1.z * u2.z, -1.0f, 1.0f);
            theta = static_cast<float>(std::acos(dot) * 180.0 / 3.14159265358979323846);
        }
        // e1 turned half the corner angle towards e2: the bisector, whichever
        // way the contour runs about its normal.
        CVector3 d = e1;
        normal.RotateVector(&d, theta / 2);
        CVector3 other = e1;
        normal.RotateVector(&other, -theta / 2);
        const CVector3 u2 = Unit(e2);
        // Keeps whichever rotation lies closer to e2. On a straight run theta is 180 and both
        // candidates are perpendicular to the contour, so the inside test below settles the
        // direction.
        if (Unit(other).x * u2.x + Unit(other).y * u2.y + Unit(other).z * u2.z >
            Unit(d).x * u2.x + Unit(d).y * u2.y + Unit(d).z * u2.z) {
            d = other;
        }
        d = Unit(d);
        // A short step of a tenth of the wave length tells which side the bisector points to. It
        // is flipped if it leads out of the contour, as it does at a convex corner, so that the
        // inner points lie inwards.
        const C2DVertex probe = ProjectTo2D(Moved(p, d, 0.1f * m_waveLength));
        if (!IsPointInsideContour(flat, n, &probe)) d = CVector3(-d.x, -d.y, -d.z);
        inner[i] = Moved(p, d, m_waveLength);
    }
    CTexture* texture = m_world != nullptr ? m_world->GetTextureByName("waterwave.tga") : nullptr;
    CTextureVertex pairs[4];
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int c = 0; c < 4; ++c) pairs[c].u = uv[c][0], pairs[c].v = uv[c][1];
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        // The outward direction is taken back from inner point to corner, so inner, corner and
        // outer points lie on one line before the outer one is raised by m_waveHeightOffset.
        const CVector3 a = Unit(Diff(points[i], inner[i]));
        const CVector3 b = Unit(Diff(points[j], inner[j]));
        CSpaceVertex outerP = Moved(points[i], a, m_waveOutLength);
        CSpaceVertex outerQ = Moved(points[j], b, m_waveOutLength);
        outerP.y += m_waveHeightOffset;
        outerQ.y += m_waveHeightOffset;
        // The corner order matches the coordinate table: v is 0 along the outer edge and 1 along
        // the inner one, and u runs from 0 to 1 over each contour edge, however long it is.
        const CSpaceVertex quad[4] = {outerP, outerQ, inner[j], inner[i]};
        mesh->AddTexturedQuadWithTexture(quad, pairs, texture);
    }
    return mesh.release();
}

// Returns a plane mesh that the caller owns, or null after logging. A segment field of 20 gives 19
// plane segments, and 0 or 1 still gives one.
CMeshBuilder* CWaterTool::CreateLakePlane(const CSpaceVertex& corner, float width, float length) {
    CPlaneTool plane;
    plane.m_width = width;
    plane.m_length = length;
    // The plane takes one segment fewer than the vertex count; at least one.
    plane.m_xSegments = std::max(m_heightSegments, 2) - 1;
    plane.m_zSegments = std::max(m_widthSegments, 2) - 1;
    CMeshBuilder* mesh = plane.CreatePlane(corner, m_texRepeatU, m_texRepeatV);
    if (mesh == nullptr) {
        LogLine("Error: CWaterTool :: CreateWaterSurfaceByPlane() = NULL");
        LogPlace(__FILE__, __LINE__);
    }
    return mesh;
}

// Covers the mesh's bounding box in x and z, starting at its lowest corner. Vertices (2, 5, 1),
// (8, 5, 3) and (4, 5, 9) give the corner (2, 5, 1), width 6 and length 8. The water therefore
// reaches past the contour wherever that isn't a matching rectangle. An empty mesh gives null.
CMeshBuilder* CWaterTool::CreateLakePlaneOverMesh(const CMeshBuilder& mesh) {
    if (mesh.GetVertexNum() == 0) return nullptr;
    CSpaceVertex low = *mesh.GetVertex(0);
    CSpaceVertex high = low;
    for (int i = 1; i < mesh.GetVertexNum(); ++i) {
        const CSpaceVertex* v = mesh.GetVertex(i);
        low.Set(std::min(low.x, v->x), std::min(low.y, v->y), std::min(low.z, v->z));
        high.Set(std::max(high.x, v->x), std::max(high.y, v->y), std::max(high.z, v->z));
    }
    return CreateLakePlane(low, std::fabs(high.x - low.x), std::fabs(high.z - low.z));
}

void CWaterTool::CreateWaterSurfaceFromMesh(const CMeshBuilder* mesh, CPolygonsGrid* grid) {
    if (mesh == nullptr || grid == nullptr) return;
    std::unique_ptr<CMeshBuilder> plane(CreateLakePlaneOverMesh(*mesh));
    if (plane != nullptr) plane->FillPolygonsGrid(grid);
}

void CWaterTool::CreateWaterSurfaceByPlane(const CSpaceVertex& corner, float width, float length,
                                           CPolygonsGrid* grid) {
    if (grid == nullptr) return;
    std::unique_ptr<CMeshBuilder> plane(CreateLakePlane(corner, width, length));
    if (plane != nullptr) plane->FillPolygonsGrid(grid);
}

// Must run after the grid has been filled, since it rewrites the coordinates of existing polygons.
// Without the wave texture it leaves the grid as it is.
void CWaterTool::TextureWaves(CPolygonsGrid* grid) {
    if (grid == nullptr || m_world == nullptr) return;
    CTexture* texture = m_world->GetTextureByName("waterwave.tga");
    if (texture == nullptr) return;
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < grid->GetPolygonNum(); ++i) {
        CPolygon* polygon = grid->GetPolygon(i);
        if (polygon == nullptr) continue;
        for (std::uint8_t c = 0; c < polygon->m_vertexCount; ++c) {
            if (CTextureVertex* t = polygon->GetTextureVertex(0, c)) {
                // Uses the same corner table as CreateWaves, so it depends on the corner order of
                // the quads built there.
                t->u = uv[c % 4][0];
                t->v = uv[c % 4][1];
            }
        }
        polygon->SetTexture(0, texture);
        polygon->SetTextureName(0, const_cast<char*>("waterwave.tga"));
        polygon->m_impositionModes[0] = 3;
        polygon->m_graphicFlags = CPolygon::kGraphicWater;
    }
}

// Creates the lake or rebuilds it from previous, and returns null if any stage fails. The mesh
// callback runs the geometry steps and the grid callback does the texturing.
CWJObject* CWaterTool::OnCreateWater(CWJObject* previous, const char* textureName, const char* normalMapName) {
    if (m_world == nullptr || m_contour == nullptr || m_contour->GetPointNum() <= 2) return nullptr;
    // With the identity projection the inside test in CreateWaves works directly on world x and z,
    // and CreateWater triangulates with a straight upward normal.
    ResetProjection();
    static const char* const kError = "Error: CWaterTool :: OnCreateWater() = NULL";
    // Filled inside the mesh callback but used after CreateGeneratedObject returns, so it has to
    // live outside the lambda.
    std::unique_ptr<CMeshBuilder> waves;
    CWJObject* object = CreateGeneratedObject(
        m_world, previous, m_track, kError,
        [&]() -> CMeshBuilder* {
            std::unique_ptr<CMeshBuilder> contour(CreateWater());
            if (contour == nullptr) return nullptr;
            if (m_waves) {
                waves.reset(CreateWaves());
                // The ring is built before the plane, so a failed ring gives up the mesh instead
                // of producing a lake without its waves.
                if (waves == nullptr || waves->GetQuadNum() == 0) return nullptr;
            }
            return CreateLakePlaneOverMesh(*contour);
        },
        [&](CPolygonsGrid* grid) {
            TextureWaterGrid(grid, textureName, normalMapName);
            for (int i = 0; i < grid->GetPolygonNum(); ++i) {
                if (CPolygon* polygon = grid->GetPolygon(i)) polygon->m_lightingFlags = 0;
            }
        });
    if (object == nullptr) return nullptr;
    object->SetName("water");
    object->SetClassName("water");

    if (waves != nullptr) {
        CPatch* patch = object->AddNewPatch();
        // The wave patch takes its IDs on from the world's last ones, so they are read before the
        // grid is created. BuildSurface can pass zeros because its object is in no world's list.
        const std::uint64_t lastGrid = m_world->GetLastPolygonsGridID();
        const std::uint64_t lastPolygon = m_world->GetLastPolygonID();
        if (patch == nullptr ||
            !patch->CreateNewPolygonsGrid(waves->GetVertexNum(), waves->GetTriangleNum(), waves->GetQuadNum(),
                                          IdLow(lastGrid), IdHigh(lastGrid), IdLow(lastPolygon),
                                          IdHigh(lastPolygon)) ||
            patch->GetPolygonsGrid() == nullptr) {
            LogLine(kError);
            LogPlace(__FILE__, __LINE__);
            // The lake patch already exists at this point, so the whole object is deleted rather
            // than left in the world without its waves.
            m_world->DeleteWJObject(object);
            return nullptr;
        }
        const std::uint64_t maxPolygon = patch->GetMaxPolygonId();
        const std::uint64_t gridID = patch->GetPolygonsGridId();
        // Raises the world's counters to the IDs just used, otherwise the next grid or polygon
        // created could repeat them.
        CWorld::RaiseIDCounter(&m_world->lastPolygonID, IdLow(maxPolygon), IdHigh(maxPolygon));
        CWorld::RaiseIDCounter(&m_world->lastPolygonsGridID, IdLow(gridID), IdHigh(gridID));
        waves->FillPolygonsGrid(patch->GetPolygonsGrid());
        object->CalcGeometry();
        TextureWaves(patch->GetPolygonsGrid());
    }

    // The block of the objects around the lake's centre; the lake itself
    // takes no part in the look-up.
    object->m_blockNumber = -1;
    object->m_blockNumber = m_world->GetBlockIDAtPoint(&object->m_centre);
    // Covers the lake and the wave patch alike, which is why it waits until both have been filled.
    for (int p = 0; p < object->GetPatchNum(); ++p) {
        CPolygonsGrid* grid = object->GetPatch(p) != nullptr ? object->GetPatch(p)->GetPolygonsGrid() : nullptr;
        if (grid == nullptr) continue;
        for (int i = 0; i < grid->GetPolygonNum(); ++i) {
            if (CPolygon* polygon = grid->GetPolygon(i)) polygon->m_shaderCode = kWaterShaderCode;
        }
    }
    object->m_objectType = kWaterKindValue;
    m_world->UpdateWJObjectTexturePointers(object);
    // The wave quads slope when m_waveHeightOffset isn't zero, but they get the same upward
    // normals as the flat lake.
    object->SetAllVertexNormals(CVector3(0.0f, 1.0f, 0.0f));
    object->PrepeareRenderSet();
    object->m_commonMaterialIndex = 4;
    return object;
}
