// The scene the small host exports, also used by tests: a textured box with
// a Standard material, the same box mirrored by a negative scale, a node
// whose object converts into a temporary mesh, a mesh node without a name,
// and a dummy node that cannot become a mesh.
#pragma once

#include <memory>

#include "platform/maxsdk/Material.h"
#include "platform/maxsdk/Node.h"
#include "platform/maxsdk/Object.h"

// A box from -half to +half on each axis: vertex i has x from bit 0, y from
// bit 1, z from bit 2; twelve faces wound so that (b - a) x (c - a) points
// out of the box; four texture vertices (0, 0), (1, 0), (1, 1), (0, 1), each
// side's two faces taking (0, 1, 2) and (0, 2, 3).
inline Mesh MakeBoxMesh(float half) {
    Mesh mesh;
    for (int i = 0; i < 8; ++i)
        mesh.verts.emplace_back((i & 1) != 0 ? half : -half, (i & 2) != 0 ? half : -half, (i & 4) != 0 ? half : -half);
    const std::uint32_t sides[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& side : sides) {
        mesh.faces.emplace_back(side[0], side[1], side[2]);
        mesh.faces.emplace_back(side[0], side[2], side[3]);
        mesh.tvFace.emplace_back(0, 1, 2);
        mesh.tvFace.emplace_back(0, 2, 3);
    }
    mesh.tVerts = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    return mesh;
}

struct SSampleScene {
    static constexpr const char* kBitmapPath = "C:\\maps\\bricks.tga";

    BitmapTex bricks{kBitmapPath};
    StdMat material;
    TriObject box{MakeBoxMesh(1.0f)};
    MeshMakingObject converting{MakeBoxMesh(0.5f)};
    DummyObject dummy;
    IScene scene;
    ExpInterface exportInterface;
    Interface host;

    SSampleScene() {
        material.SetSubTexmap(StdMat::kDiffuseMap, &bricks);
        INode* root = scene.GetRootNode();
        INode* plain = root->AddChild("Box01");
        plain->SetObject(&box);
        plain->SetMtl(&material);
        plain->SetTransform(Matrix3({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 1}));
        INode* mirrored = plain->AddChild("Box01Mirrored");
        mirrored->SetObject(&box);
        mirrored->SetMtl(&material);
        mirrored->SetTransform(Matrix3({-1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {4, 0, 1}));
        INode* converted = root->AddChild("Converted");
        converted->SetObject(&converting);
        converted->SetTransform(Matrix3({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 4, 0}));
        root->AddChild("Helper")->SetObject(&dummy);
        INode* unnamed = root->AddChild(std::nullopt);
        unnamed->SetObject(&box);
        unnamed->SetTransform(Matrix3({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {-4, 0, 0}));
        exportInterface.theScene = &scene;
    }
    SSampleScene(const SSampleScene&) = delete;
    SSampleScene& operator=(const SSampleScene&) = delete;
};
