/*
 * Recomputes texture coordinates by walking the world's objects, patches and grids in one shared
 * loop, ForEachGrid, which hands each grid to the chosen method. The cellular method lays out a
 * grid by polygon order alone, while the projections and the layer copy also ask PolygonTakesPart.
 * A projection walks the grids twice, first to measure the extent in frame space and then to
 * write, so both walks must filter alike. Render sets are prepared after an object's last write.
 * The parameters, and the frame for the projections, must be set before a run.
 */
#include "WJEngine2/Tools/CTexCoordGeneratorTool.h"

#include <cfloat>
#include <cmath>

#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"

namespace {

// Just under 90 degrees, so a polygon seen edge-on from a face, which would project to a line, is
// left to the other faces.
constexpr float kFaceLimit = 89.999f;

// Degrees between two vectors from the clamped arc cosine; 0 when either is
// zero.
float AngleBetween(const CVector3& a, const CVector3& b) {
    const float lengths = a.Length() * b.Length();
    // A zero normal yields 0 degrees and so passes the limit in ProjectFace for every face; in Box
    // the last face then decides its coordinates.
    if (lengths == 0.0f) return 0.0f;
    float c = a.Dot(b) / lengths;
    // Rounding can push the quotient just past 1, where acos gives NaN; NaN fails the comparison
    // in ProjectFace, so a polygon looking straight at the face would drop out.
    if (c > 1.0f) c = 1.0f;
    if (c < -1.0f) c = -1.0f;
    return std::acos(c) * 180.0f / 3.14159265358979f;
}

// (value - low) / extent, 0 when every value shares one place.
float Normalised(float value, float low, float extent) { return extent == 0.0f ? 0.0f : (value - low) / extent; }

}  // namespace

CTexCoordGeneratorTool::~CTexCoordGeneratorTool() {}

void CTexCoordGeneratorTool::SetMatrix(const CMatrix4& matrix) {
    for (int i = 0; i < 16; ++i) frameMatrix.m[i] = matrix.m[i];
}

int CTexCoordGeneratorTool::TargetLayer() const { return layer >= 1 && layer <= 3 ? layer : 0; }

bool CTexCoordGeneratorTool::ObjectTakesPart(const CWJObject& object) const {
    if (object.GetPatchList() == nullptr) return false;
    return masking != 0 ? object.IsMasked() != 0 : object.IsSelected() != 0;
}

// Passing ObjectTakesPart is not enough for a polygon: the object's own mark brings in all its
// polygons, otherwise the polygon's mark decides.
bool CTexCoordGeneratorTool::PolygonTakesPart(const CWJObject& object, const CPolygon& polygon) const {
    if (masking != 0) return object.m_maskedOwn != 0 || polygon.IsMasked() != 0;
    return object.m_selectedOwn != 0 || polygon.IsSelected() != 0;
}

template <class Visit>
void CTexCoordGeneratorTool::ForEachGrid(Visit visit, bool prepare) const {
    if (m_world == nullptr) return;
    for (int o = 0; o < m_world->GetWJObjectNum(); ++o) {
        CWJObject* object = m_world->GetWJObject(o);
        if (object == nullptr || !ObjectTakesPart(*object)) continue;
        for (int p = 0; p < object->GetPatchNum(); ++p) {
            const CPatch* patch = object->GetPatch(p);
            if (patch == nullptr || patch->GetPolygonsGrid() == nullptr) continue;
            visit(*object, *patch->GetPolygonsGrid());
            if (LODs == 0) continue;
            for (int level = 0; level < 3; ++level) {
                CPolygonsGrid* lod = patch->GetLODPolygonsGrid(level);
                if (lod != nullptr) visit(*object, *lod);
            }
        }
        if (prepare) object->PrepeareRenderSet();
    }
}

void CTexCoordGeneratorTool::GenerateTextureCoordinates() {
    if (m_world == nullptr) return;
    switch (coordinateType) {
        case kCellular: Cellular(); break;
        case kPlanar: Planar(); break;
        case kBox: Box(); break;
        case kByMainTexture: ByMainTexture(); break;
        default: break;
    }
}

void CTexCoordGeneratorTool::Cellular() {
    const auto target = static_cast<std::uint8_t>(TargetLayer());
    ForEachGrid(
        [&](CWJObject&, CPolygonsGrid& grid) {
            const int count = grid.GetPolygonNum();
            if (count <= 0) return;
            // The smallest n whose n * n cells hold count polygons: 9 gives 3, while 10 gives
            // 3.16, cut to 3, and since 9 differs from 10 n becomes 4, leaving 6 cells empty.
            int n = static_cast<int>(std::sqrt(static_cast<float>(count)));
            if (std::fabs(static_cast<float>(n * n - count)) >= 0.001f) ++n;
            const float s = 1.0f / static_cast<float>(n);
            // With n = 2 and an offset of 0.1 the cell side is 0.5 and o is 0.05, so a quad in the
            // first cell spans 0.05 to 0.45 and a triangle, inset twice as far, 0.1 to 0.4.
            const float o = s * cellularOffset;
            float x0 = 0.0f;
            float y0 = 0.0f;
            int column = 0;
            for (int k = 0; k < count; ++k) {
                CPolygon* polygon = grid.GetPolygon(k);
                if (polygon != nullptr && polygon->GetVertexNum() == 4) {
                    polygon->SetTextureVertexUV(x0 + o, y0 + o, target, 0);
                    polygon->SetTextureVertexUV(x0 + s - o, y0 + o, target, 1);
                    polygon->SetTextureVertexUV(x0 + s - o, y0 + s - o, target, 2);
                    polygon->SetTextureVertexUV(x0 + o, y0 + s - o, target, 3);
                } else if (polygon != nullptr && polygon->GetVertexNum() == 3) {
                    polygon->SetTextureVertexUV(x0 + 2.0f * o, y0 + 2.0f * o, target, 0);
                    polygon->SetTextureVertexUV(x0 + s - 2.0f * o, y0 + 2.0f * o, target, 1);
                    polygon->SetTextureVertexUV(x0 + s - 2.0f * o, y0 + s - 2.0f * o, target, 2);
                }
                // The cell advances even past a null polygon or one with another corner count, so
                // polygon k keeps cell k. The row break counts columns, as the summed x0 drifts by
                // rounding.
                x0 += s;
                if (++column == n) {
                    x0 = 0.0f;
                    y0 += s;
                    column = 0;
                }
            }
        },
        true);
}

template <class Accept>
void CTexCoordGeneratorTool::Project(const CMatrix4& frame, Accept accept, float uOffset, float vOffset,
                                     float uScale, float vScale) {
    // The inverse takes vertex positions into the frame, where x and z lie in the projection plane
    // and y is dropped.
    CMatrix4 inverse = frame;
    inverse.Invert();
    // Inverted limits, so the first corner measured replaces all four. With no corner accepted the
    // extents are meaningless, but the second walk then has nothing to write.
    float minX = FLT_MAX, maxX = -FLT_MAX, minZ = FLT_MAX, maxZ = -FLT_MAX;
    auto eachCorner = [&](auto use, bool prepare) {
        ForEachGrid(
            [&](CWJObject& object, CPolygonsGrid& grid) {
                for (int k = 0; k < grid.GetPolygonNum(); ++k) {
                    CPolygon* polygon = grid.GetPolygon(k);
                    if (polygon == nullptr || !PolygonTakesPart(object, *polygon) || !accept(*polygon)) continue;
                    for (int c = 0; c < polygon->GetVertexNum(); ++c) {
                        CSpaceVertex p;
                        polygon->CopySpaceVertexTo(c, &p);
                        inverse.TransformVector(&p);
                        use(*polygon, c, p);
                    }
                }
            },
            prepare);
    };
    eachCorner(
        [&](CPolygon&, int, const CSpaceVertex& p) {
            if (p.x < minX) minX = p.x;
            if (p.x > maxX) maxX = p.x;
            if (p.z < minZ) minZ = p.z;
            if (p.z > maxZ) maxZ = p.z;
        },
        false);
    const float w = std::fabs(maxX - minX);
    const float d = std::fabs(maxZ - minZ);
    const auto target = static_cast<std::uint8_t>(TargetLayer());
    eachCorner(
        [&](CPolygon& polygon, int c, const CSpaceVertex& p) {
            // The extent is shared by all accepted polygons: x = 3 with minX = 1 and w = 4 gives
            // 0.5, which scale 0.3 and offset 0.33 turn into 0.48.
            const float u = Normalised(p.x, minX, w) * uScale + uOffset;
            const float v = Normalised(p.z, minZ, d) * vScale + vOffset;
            polygon.SetTextureVertexUV(u, v, target, static_cast<std::uint8_t>(c));
        },
        false);
}

void CTexCoordGeneratorTool::Planar() {
    Project(frameMatrix, [](const CPolygon&) { return true; }, 0.0f, 0.0f, 1.0f, 1.0f);
    // Project leaves the render sets alone, so an empty visit prepares them once at the end.
    ForEachGrid([](CWJObject&, CPolygonsGrid&) {}, true);
}

void CTexCoordGeneratorTool::ProjectFace(const CMatrix4& faceMatrix, const CVector3& faceDirection, float uOffset,
                                         float vOffset, float uScale, float vScale) {
    Project(
        faceMatrix,
        [&](const CPolygon& polygon) {
            CVector3 normal;
            polygon.GetNormal(&normal);
            return AngleBetween(normal, faceDirection) < kFaceLimit;
        },
        uOffset, vOffset, uScale, vScale);
}

void CTexCoordGeneratorTool::Box() {
    CMatrix4 faces[6];
    faces[0] = frameMatrix;
    faces[1] = frameMatrix;
    CVector3 xAxis(1.0f, 0.0f, 0.0f);
    CVector3 zAxis(0.0f, 0.0f, 1.0f);
    faces[2] = frameMatrix;
    faces[2].RotateAboutAxis(&xAxis, 90.0f);
    faces[3] = faces[2];
    faces[4] = frameMatrix;
    faces[4].RotateAboutAxis(&zAxis, 90.0f);
    faces[5] = faces[4];
    // Three columns and two rows of tiles; at 0.3 by 0.45 in steps of 0.33 and 0.5 they keep gaps
    // of at least 0.03 and 0.05.
    static const float kOffsets[6][2] = {{0.0f, 0.0f}, {0.33f, 0.0f}, {0.66f, 0.0f},
                                         {0.0f, 0.5f}, {0.33f, 0.5f}, {0.66f, 0.5f}};
    // Faces come in pairs with one matrix and opposite directions. A slanted polygon can pass
    // several faces, and the last one written stays.
    for (int f = 0; f < 6; ++f) {
        CVector3 direction(0.0f, 1.0f, 0.0f);
        faces[f].TransformVector(&direction);
        if (f % 2 == 1) direction.Negate();
        ProjectFace(faces[f], direction, kOffsets[f][0], kOffsets[f][1], 0.3f, 0.45f);
    }
    ForEachGrid([](CWJObject&, CPolygonsGrid&) {}, true);
}

void CTexCoordGeneratorTool::ByMainTexture() {
    const auto target = static_cast<std::uint8_t>(TargetLayer());
    ForEachGrid(
        [&](CWJObject& object, CPolygonsGrid& grid) {
            for (int k = 0; k < grid.GetPolygonNum(); ++k) {
                CPolygon* polygon = grid.GetPolygon(k);
                if (polygon == nullptr || !PolygonTakesPart(object, *polygon)) continue;
                for (int c = 0; c < polygon->GetVertexNum(); ++c) {
                    const CTextureVertex* main = polygon->GetTextureVertex(0, static_cast<std::uint8_t>(c));
                    CTextureVertex* mine = polygon->GetTextureVertex(target, static_cast<std::uint8_t>(c));
                    if (main != nullptr && mine != nullptr) {
                        mine->u = main->u;
                        mine->v = main->v;
                    }
                }
            }
        },
        true);
}
