// Checks on generated meshes shared by the generator tests.
#pragma once

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

#include "WJEngine2/Foundation/CSpaceVertex.h"
#include "WJEngine2/Objects/CMeshBuilder.h"

// (B - A) x (C - B) of the first three corners.
inline CSpaceVertex FaceDirection(const CSpaceVertex* c) {
    const double ax = c[1].x - c[0].x, ay = c[1].y - c[0].y, az = c[1].z - c[0].z;
    const double bx = c[2].x - c[1].x, by = c[2].y - c[1].y, bz = c[2].z - c[1].z;
    CSpaceVertex n;
    n.Set(static_cast<float>(ay * bz - az * by), static_cast<float>(az * bx - ax * bz),
          static_cast<float>(ax * by - ay * bx));
    return n;
}

inline CSpaceVertex Centroid(const CSpaceVertex* c, int n) {
    double x = 0, y = 0, z = 0;
    for (int i = 0; i < n; ++i) x += c[i].x, y += c[i].y, z += c[i].z;
    CSpaceVertex p;
    p.Set(static_cast<float>(x / n), static_cast<float>(y / n), static_cast<float>(z / n));
    return p;
}

// Every primitive's face direction has a positive dot product with the
// direction `outward` gives for the primitive's centroid.
inline void ExpectFacing(const CMeshBuilder& mesh, const std::function<CSpaceVertex(const CSpaceVertex&)>& outward) {
    CSpaceVertex corners[4];
    auto check = [&](int n, const char* kind, int i) {
        const CSpaceVertex face = FaceDirection(corners);
        const CSpaceVertex want = outward(Centroid(corners, n));
        EXPECT_GT(face.x * want.x + face.y * want.y + face.z * want.z, 0.0f) << kind << " " << i;
    };
    for (int t = 0; t < mesh.GetTriangleNum(); ++t) {
        mesh.GetTriangle(t, corners);
        check(3, "triangle", t);
    }
    for (int q = 0; q < mesh.GetQuadNum(); ++q) {
        mesh.GetQuad(q, corners);
        check(4, "quad", q);
    }
}

inline bool MeshHasVertex(const CMeshBuilder& mesh, float x, float y, float z) {
    CSpaceVertex p;
    p.Set(x, y, z);
    return mesh.FindVertex(&p) >= 0;
}

// The mesh's bounds as min and max corners.
inline void MeshBounds(const CMeshBuilder& mesh, CSpaceVertex* low, CSpaceVertex* high) {
    low->Set(1e30f, 1e30f, 1e30f);
    high->Set(-1e30f, -1e30f, -1e30f);
    for (int i = 0; i < mesh.GetVertexNum(); ++i) {
        const CSpaceVertex* v = mesh.GetVertex(i);
        low->Set(std::min(low->x, v->x), std::min(low->y, v->y), std::min(low->z, v->z));
        high->Set(std::max(high->x, v->x), std::max(high->y, v->y), std::max(high->z, v->z));
    }
}
