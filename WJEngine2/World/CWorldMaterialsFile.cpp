// The materials file (".mtl"): the world's lighting materials carried to
// another world.
//
//   offset 0    12 bytes  "WJmtl!V0.01" and a zero
//   offset 12   148 bytes the lighting offsets (37 words)
//   offset 160  int32     material count
//   offset 164            the full material records (61 words as written)
//
// The import reads the whole file aside and checks it first: a file that is
// cut, has another magic or a count outside 0 to 1024 changes nothing.
#include <cstdio>
#include <cstring>
#include <vector>

#include "WJEngine2/Foundation/BinaryStream.h"
#include "WJEngine2/Foundation/CReplacingFile.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/World/CWorld.h"

namespace {

const char kMagic[12] = "WJmtl!V0.01";
const char kExportError[] = "Error: CWorld :: ExportMaterials()";
const char kImportError[] = "Error: CWorld :: ImportMaterials()";

}  // namespace

void CWorld::ExportMaterials(const char* path) {
    if (path == nullptr) return;
    CReplacingFile file(path);
    if (file.File() == nullptr) {
        WJ_LOG_FAILURE(kExportError);
        return;
    }
    CBinaryWriter out(file.File());
    bool ok = materialCount >= 0 && materialCount <= kMaxMaterials;
    if (ok) {
        out.WriteBytes(kMagic, sizeof kMagic);
        lightingOffsets.WriteLightingOffsets(out);
        out.WriteI32(materialCount);
        for (std::int32_t i = 0; i < materialCount && !out.Failed(); ++i) materials[i].WriteFull(out);
        ok = !out.Failed();
    }
    if (!ok || !out.Flush() || !file.Commit()) WJ_LOG_FAILURE(kExportError);
}

void CWorld::ImportMaterials(const char* path) {
    if (path == nullptr) return;
    CByteBuffer bytes;
    if (!ReadFileBytes(path, &bytes)) {
        WJ_LOG_FAILURE(kImportError);
        return;
    }
    ImportMaterialsFromBytes(bytes.Data(), bytes.Size());
}

bool CWorld::ImportMaterialsFromBytes(const void* data, std::size_t size) {
    if (data == nullptr && size > 0) return false;
    CBinaryReader in(data, size);
    char magic[sizeof kMagic];
    in.ReadBytes(magic, sizeof magic);
    bool ok = !in.Failed() && std::memcmp(magic, kMagic, sizeof kMagic) == 0;
    SWorldMaterial offsets = lightingOffsets;
    if (ok) offsets.ReadLightingOffsets(in);
    const std::int32_t count = ok ? in.ReadI32() : -1;
    ok = ok && !in.Failed() && count >= 0 && count <= kMaxMaterials &&
         in.CheckCount(static_cast<std::uint64_t>(count), SWorldMaterial::kFullRecordMinBytes);
    std::vector<SWorldMaterial> table;
    if (ok) {
        // A record without HDR colours keeps those of its slot.
        table.assign(materials, materials + count);
        for (SWorldMaterial& material : table) material.ReadFull(in);
        ok = !in.Failed();
    }
    if (!ok) {
        WJ_LOG_FAILURE(kImportError);
        return false;
    }
    lightingOffsets = offsets;
    materialCount = count;
    for (std::int32_t i = 0; i < count; ++i) materials[i] = table[static_cast<std::size_t>(i)];
    return true;
}
