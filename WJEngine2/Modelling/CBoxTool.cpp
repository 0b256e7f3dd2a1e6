/*
 * Builds a box mesh from six lattices of quads and hands it to the world as a generated object.
 * CreateBox lays the faces out with one corner of the box at the origin, then moves the vertices
 * back by half the size. OnCreateBox passes CreateBox as a callback to CreateGeneratedObject,
 * along with the world and the tool's track.
 */
#include "WJEngine2/Modelling/CBoxTool.h"

#include "WJEngine2/Foundation/CSpaceVertex.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Objects/CMeshBuilder.h"

CBoxTool::~CBoxTool() {}

namespace {

CSpaceVertex Vec(float x, float y, float z) {
    CSpaceVertex p;
    p.Set(x, y, z);
    return p;
}

CSpaceVertex Add(const CSpaceVertex& a, const CSpaceVertex& b) { return Vec(a.x + b.x, a.y + b.y, a.z + b.z); }
CSpaceVertex Scaled(const CSpaceVertex& a, float f) { return Vec(a.x * f, a.y * f, a.z * f); }

// One face: a lattice from `start` with `columns` x `rows` cells along the
// column and row steps; the quad at lattice point P (both indices >= 1) is
// P - c - r, P - c, P, P - r.
void AddFace(CMeshBuilder& mesh, const CSpaceVertex& start, const CSpaceVertex& column, int columns,
             const CSpaceVertex& row, int rows) {
    // The steps are negated once, so adding c or r to a lattice point goes one cell back. With the
    // corner order below, the quad faces along row x column (right-handed cross product); swapping
    // the two steps turns the face over.
    const CSpaceVertex c = Scaled(column, -1.0f);
    const CSpaceVertex r = Scaled(row, -1.0f);
    for (int j = 1; j <= rows; ++j) {
        for (int i = 1; i <= columns; ++i) {
            const CSpaceVertex p = Add(start, Add(Scaled(column, static_cast<float>(i)), Scaled(row, static_cast<float>(j))));
            const CSpaceVertex corners[4] = {Add(Add(p, c), r), Add(p, c), p, Add(p, r)};
            mesh.AddQuad(corners);
        }
    }
}

}  // namespace

CMeshBuilder* CBoxTool::CreateBox() {
    if (m_xSegments < 1 || m_ySegments < 1 || m_zSegments < 1) {
        LogLine("Error: CBoxTool :: CreateBox() = NULL");
        LogPlace(__FILE__, __LINE__);
        return nullptr;
    }
    CMeshBuilder* mesh = new CMeshBuilder;
    if (mesh == nullptr) {
        LogLine("Error: CBoxTool :: CreateBox() = NULL");
        LogPlace(__FILE__, __LINE__);
        return nullptr;
    }
    const CSpaceVertex e = Vec(m_width / m_xSegments, 0, 0);
    const CSpaceVertex f = Vec(0, m_height / m_ySegments, 0);
    const CSpaceVertex g = Vec(0, 0, m_depth / m_zSegments);
    const CSpaceVertex ne = Scaled(e, -1.0f);
    const CSpaceVertex ng = Scaled(g, -1.0f);
    // For positive sizes row x column points out of the box on all six faces. Here it is f x e,
    // which is -z at z = 0; the opposite side takes ne to get +z.
    AddFace(*mesh, Vec(0, 0, 0), e, m_xSegments, f, m_ySegments);
    AddFace(*mesh, Vec(m_width, 0, 0), g, m_zSegments, f, m_ySegments);
    AddFace(*mesh, Vec(m_width, 0, m_depth), ne, m_xSegments, f, m_ySegments);
    AddFace(*mesh, Vec(0, 0, m_depth), ng, m_zSegments, f, m_ySegments);
    AddFace(*mesh, Vec(0, m_height, 0), e, m_xSegments, g, m_zSegments);
    AddFace(*mesh, Vec(0, 0, m_depth), e, m_xSegments, ng, m_zSegments);
    // Width 2 with 4 segments gives steps of 0.5 from 0 to 2, which become -1 to 1 here.
    for (int i = 0; i < mesh->GetVertexNum(); ++i) {
        CSpaceVertex* v = mesh->GetVertex(i);
        v->x -= m_width / 2;
        v->y -= m_height / 2;
        v->z -= m_depth / 2;
    }
    return mesh;
}

CWJObject* CBoxTool::OnCreateBox(CWJObject* previous) {
    return CreateGeneratedObject(m_world, previous, m_track, "Error: CBoxTool :: OnCreateBox() = NULL",
                                 [this] { return CreateBox(); });
}
