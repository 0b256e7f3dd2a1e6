#include "WJ2Exporter/WJ2NodeEnumProc.h"

#include <array>
#include <cstdint>
#include <vector>

#include "WJ2Exporter/FileFields.h"
#include "WJ2Exporter/WJ2Exporter.h"

using namespace skiff;

namespace {

constexpr int kTextureLayers = 8;
constexpr int kUVPairs = 24;

// A node name as the file keeps it: none gives an empty name.
std::string_view NodeName(INode* node) {
    const TCHAR* name = node->GetName();
    std::string_view text = name != nullptr ? std::string_view(name) : std::string_view();
    return text.substr(0, kMaxFileName);
}

// The map that names a face's texture: the diffuse map of the Standard
// material, or of the sub-material the face's material ID selects.
Texmap* FaceMap(Mtl* material, const Face& face) {
    if (material == nullptr) return nullptr;
    if (material->ClassID() == kMultiSubMaterialClassId) {
        const int id = face.getMatID();
        if (id >= material->NumSubMtls()) return nullptr;
        Mtl* sub = material->GetSubMtl(id);
        return sub != nullptr ? sub->GetSubTexmap(1) : nullptr;
    }
    if (material->ClassID() == kStandardMaterialClassId) return material->GetSubTexmap(1);
    return nullptr;
}

std::string FaceTextureName(Mtl* material, const Face& face) {
    Texmap* map = FaceMap(material, face);
    if (map == nullptr || map->ClassID() != kBitmapTextureClassId) return {};
    const TCHAR* path = static_cast<BitmapTex*>(map)->GetMapName();
    return path != nullptr ? StripDirectory(path).substr(0, kMaxFileName) : std::string();
}

void WriteObjectPart(std::ostream& out, std::string_view name) {
    PutString16(out, name);
    PutString16(out, "3dmax");
    PutU64(out, 0);
    PutI32(out, -1);
    for (std::uint8_t flag : {0, 0, 0, 1}) PutU8(out, flag);
    for (float value : {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f}) PutFloat(out, value);
    PutI32(out, 0);  // no physics block
    PutI32(out, 0);
    PutI32(out, 0);
    PutI32(out, 0);  // joint vertex sets
    PutU16(out, 0);
    PutU8(out, 0);  // no level-of-detail block
    PutU8(out, 0);
    PutU16(out, 0);
    PutU16(out, 0);
    PutU8(out, 0);  // no references
    for (std::uint8_t type : {3, 7, 3}) PutU8(out, type);
    PutU8(out, 0);   // no embedded texture packs
    PutI32(out, 0);  // vertex selection sets
    PutI32(out, 1);  // patches
}

void WritePatchHead(std::ostream& out, std::string_view name) {
    PutString16(out, name);
    for (int i = 0; i < 5; ++i) PutU64(out, 0);
    for (std::uint8_t setting : {0, 0, 2, 0, 1, 0, 0}) PutU8(out, setting);
    PutI32(out, 0);
    PutI32(out, 0);
    PutU16(out, 0);
    PutU16(out, 0);
    PutU8(out, 0);
    PutU8(out, 0);
    PutU8(out, 0);  // no spline surface
    PutU8(out, 4);  // grid slots
    PutU8(out, 1);  // the main grid follows
}

void WriteGridHead(std::ostream& out, std::string_view name, int vertexCount, int faceCount) {
    PutString16(out, name);
    PutU64(out, 0);
    PutU8(out, 2);  // free polygon list
    for (std::uint8_t setting : {1, 0, 0, 0}) PutU8(out, setting);
    PutU16(out, static_cast<std::uint16_t>(vertexCount));
    PutU16(out, 0);
    PutU16(out, 0);
    PutI32(out, 3 * faceCount);
    PutI32(out, faceCount);
    PutI32(out, faceCount);
    PutI32(out, 0);
    PutI32(out, 0);
    PutI32(out, 0);
    PutU16(out, 0);
    PutU16(out, 0);
    PutU8(out, 0);
    PutU8(out, 0);  // no per-vertex normals
}

struct SUV {
    float u = 0.0f;
    float v = 0.0f;
};

void WritePolygon(std::ostream& out, std::int32_t firstIndex, const std::string& texture,
                  const std::array<SUV, 3>& corners) {
    for (std::uint8_t setting : {1, 23, 0, 3, 0, 0, 0, 0, 3, 0, 0}) PutU8(out, setting);
    PutU64(out, 0);
    PutU64(out, 0);
    PutI32(out, firstIndex);
    PutU8(out, 1);
    PutU16(out, kUVPairs);
    PutI32(out, 0);
    PutI32(out, 0);
    PutU16(out, 0);  // shader code, low and high half
    PutU16(out, 0);
    PutU8(out, 0);
    PutU8(out, 0);
    PutU8(out, 0);  // corners are grid vertices
    PutU8(out, 0);
    PutU8(out, kTextureLayers);
    PutString16(out, texture);
    for (int layer = 1; layer < kTextureLayers; ++layer) PutString16(out, {});
    for (int layer = 0; layer < kTextureLayers; ++layer) {
        PutU8(out, 1);
        PutU8(out, 0);
        PutI32(out, 0);
    }
    for (const SUV& corner : corners) {
        PutFloat(out, corner.u);
        PutFloat(out, corner.v);
    }
    for (int pair = 3; pair < kUVPairs; ++pair) {
        PutFloat(out, 0.0f);
        PutFloat(out, 0.0f);
    }
}

void WriteMesh(INode* node, const Mesh& mesh) {
    const int vertexCount = mesh.getNumVerts();
    const std::uint32_t vertices = static_cast<std::uint32_t>(vertexCount);
    // Faces naming a vertex outside the mesh are left out; a mesh left
    // without faces is still written and counted, with no polygon.
    std::vector<int> faces;
    for (int f = 0; f < mesh.getNumFaces(); ++f) {
        const Face& face = mesh.faces[static_cast<std::size_t>(f)];
        if (face.v[0] < vertices && face.v[1] < vertices && face.v[2] < vertices) faces.push_back(f);
    }
    if (vertexCount > kMaxGridCount || faces.size() > static_cast<std::size_t>(kMaxGridCount)) {
        theExportFailed = true;
        return;
    }
    const int faceCount = static_cast<int>(faces.size());
    ++theObjectCount;

    const TimeValue now = theInterface->GetTime();
    const std::string_view name = NodeName(node);
    const Matrix3 toWorld = node->GetObjTMAfterWSM(now);
    Mtl* material = node->GetMtl();
    // Exchanging y and z mirrors a face; reversing its corners turns it back
    // outward, unless the node's own transform mirrors it once more.
    static constexpr int kReversed[3] = {0, 2, 1};
    static constexpr int kKept[3] = {0, 1, 2};
    const int* order = node->GetNodeTM(0).Parity() != 0 ? kKept : kReversed;

    std::ostream& out = theOutputFile;
    WriteObjectPart(out, name);
    WritePatchHead(out, name);
    WriteGridHead(out, name, vertexCount, faceCount);
    for (const Point3& vertex : mesh.verts) {
        const Point3 world = vertex * toWorld;
        PutFloat(out, world.x);
        PutFloat(out, world.z);
        PutFloat(out, world.y);
    }
    for (int f : faces)
        for (int corner = 0; corner < 3; ++corner)
            PutU16(out, static_cast<std::uint16_t>(mesh.faces[static_cast<std::size_t>(f)].v[order[corner]]));
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < vertexCount; ++i) PutU8(out, 0);

    const std::uint32_t textureVertices = static_cast<std::uint32_t>(mesh.getNumTVerts());
    for (int written = 0; written < faceCount; ++written) {
        const int f = faces[static_cast<std::size_t>(written)];
        std::array<SUV, 3> corners{};
        if (textureVertices > 0 && f < mesh.getNumTVFaces()) {
            const TVFace& tvFace = mesh.tvFace[static_cast<std::size_t>(f)];
            for (int corner = 0; corner < 3; ++corner) {
                const std::uint32_t t = tvFace.t[order[corner]];
                if (t >= textureVertices) continue;
                const UVVert& uv = mesh.tVerts[t];
                corners[static_cast<std::size_t>(corner)] = {uv.x, 1.0f - uv.y};
            }
        }
        WritePolygon(out, 3 * written, FaceTextureName(material, mesh.faces[static_cast<std::size_t>(f)]), corners);
    }
    PutU8(out, 0);  // the three level-of-detail grid slots are empty
    PutU8(out, 0);
    PutU8(out, 0);
}

}  // namespace

int WJ2NodeEnumProc::callback(INode* node) {
    WriteNode(node);
    return theExportFailed ? 1 : 0;
}

void WJ2NodeEnumProc::WriteNode(INode* node) {
    if (node == nullptr || theInterface == nullptr) return;
    int deleteIt = FALSE;
    TriObject* tri = GetTriObjectFromNode(node, deleteIt);
    if (tri == nullptr) return;
    WriteMesh(node, tri->GetMesh());
    if (deleteIt) delete tri;
}

TriObject* GetTriObjectFromNode(INode* node, int& deleteIt) {
    deleteIt = FALSE;
    if (node == nullptr || theInterface == nullptr) return nullptr;
    const TimeValue now = theInterface->GetTime();
    Object* object = node->EvalWorldState(now, TRUE).obj;
    if (object == nullptr || !object->CanConvertToType(kTriObjectClassId)) return nullptr;
    // The host converts only into a triangle-mesh object when asked for that
    // class.
    TriObject* tri = static_cast<TriObject*>(object->ConvertToType(now, kTriObjectClassId));
    if (tri != nullptr && tri != object) deleteIt = TRUE;
    return tri;
}

std::string StripDirectory(std::string_view path) {
    const std::size_t slash = path.find_last_of("\\/");
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}
