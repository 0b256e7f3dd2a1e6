// Triangle meshes: vertices, faces, and texture vertices with their faces.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/maxsdk/MaxMath.h"

// A triangle: three indices into the mesh's vertices and a material ID.
class MAXSDK_API Face {
public:
    std::uint32_t v[3] = {0, 0, 0};

    Face() = default;
    Face(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint16_t materialId = 0)
        : v{a, b, c}, m_materialId(materialId) {}
    std::uint16_t getMatID() const { return m_materialId; }
    void setMatID(std::uint16_t id) { m_materialId = id; }

private:
    std::uint16_t m_materialId = 0;
};

// The three texture-vertex indices of the face with the same index.
class MAXSDK_API TVFace {
public:
    std::uint32_t t[3] = {0, 0, 0};

    TVFace() = default;
    TVFace(std::uint32_t a, std::uint32_t b, std::uint32_t c) : t{a, b, c} {}
};

// Texture vertices keep (u, v) in x and y.
using UVVert = Point3;

// The mesh's arrays are public; the counts are those of the arrays. The
// texture faces may be fewer than the faces (a face without one has none).
class MAXSDK_API Mesh {
public:
    std::vector<Point3> verts;
    std::vector<Face> faces;
    std::vector<UVVert> tVerts;
    std::vector<TVFace> tvFace;

    int getNumVerts() const { return static_cast<int>(verts.size()); }
    int getNumFaces() const { return static_cast<int>(faces.size()); }
    int getNumTVerts() const { return static_cast<int>(tVerts.size()); }
    int getNumTVFaces() const { return static_cast<int>(tvFace.size()); }
    const Point3& getVert(int i) const { return verts[static_cast<std::size_t>(i)]; }
};
