// CWJObject: the joint vertex set file ".jvs" and the flags file ".fgs",
// which carry an object's joint vertex sets (and, in ".fgs", its flags and
// the per-polygon options of all its grids) from one version of an object to
// another.
//
// ".jvs": magic "jvs0.01" and a zero byte, int32 set count, per set: str16
// name, 4 reserved int32, role byte, int32 entry count, per entry: uint16
// vertex count and that many int32 joint numbers.
//
// ".fgs": magic "fgsjvs0.01" and a zero byte, int32 patch, grid and polygon
// counts, 4 reserved int32, uint32 graphic flags, uint32 object flags, 2
// reserved uint16 and a reserved byte, hidden byte, uint16 common material
// index, 6 reserved int32, 21 bytes of options per polygon (main grid, then
// level-of-detail grids 0 to 2, patch by patch), then the ".jvs" content
// after its magic.
//
// Readers read the whole file into new records first and change the object
// only when every byte checked out: a bad, short or non-matching file leaves
// the object as it was. Writers write beside the target and rename.
#include <cstring>

#include "WJEngine2/Foundation/BinaryStream.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/Objects/CWJObjectJoinVertexSet.h"
#include "WJEngine2/Foundation/CReplacingFile.h"

namespace {

constexpr char kJvsMagic[8] = {'j', 'v', 's', '0', '.', '0', '1', '\0'};
constexpr char kFgsMagic[11] = {'f', 'g', 's', 'j', 'v', 's', '0', '.', '0', '1', '\0'};
constexpr std::uint64_t kPolygonOptionBytes = 21;

// fn(grid) for the grids a flags file covers, in its order.
template <class Fn>
void ForEachFlagsGrid(const CWJObject& object, Fn&& fn) {
    for (int i = 0; i < object.GetPatchNum(); ++i) {
        const CPatch* patch = object.GetPatch(i);
        if (patch == nullptr || patch->GetPolygonsGrid() == nullptr) continue;
        fn(patch->GetPolygonsGrid());
        for (int level = 0; level < CPatch::kLODLevels; ++level) {
            if (CPolygonsGrid* grid = patch->GetLODPolygonsGrid(level)) fn(grid);
        }
    }
}

struct SFlagsCounts {
    std::int32_t patches = 0;
    std::int32_t grids = 0;
    std::int32_t polygons = 0;
};

SFlagsCounts CountFlagsItems(const CWJObject& object) {
    SFlagsCounts counts;
    counts.patches = object.GetPatchNum();
    ForEachFlagsGrid(object, [&counts](CPolygonsGrid* grid) {
        ++counts.grids;
        counts.polygons += grid->GetPolygonNum();
    });
    return counts;
}

// The options of one polygon as a flags file stores them.
struct SPolygonOptions {
    std::uint8_t bytes[7];
    std::uint32_t shaderCode;
    std::uint8_t physicSurface;
};

void WritePolygonOptions(CBinaryWriter& out, const CPolygon& polygon) {
    out.WriteU8(polygon.m_graphicFlags);
    out.WriteU8(polygon.m_lightingFlags);
    out.WriteU8(polygon.m_lightMaterialIndex);
    out.WriteU8(polygon.m_shading);
    out.WriteU8(polygon.m_physicFlags);
    out.WriteU8(polygon.m_dynamicLightingFlags);
    out.WriteU8(polygon.m_closed);
    out.WriteZeros(2 * 4);
    out.WriteU32(polygon.m_shaderCode);
    out.WriteZeros(1);
    out.WriteU8(polygon.m_physicSurface);
}

void ReadPolygonOptions(CBinaryReader& in, SPolygonOptions* options) {
    in.ReadBytes(options->bytes, sizeof options->bytes);
    in.Skip(2 * 4);
    options->shaderCode = in.ReadU32();
    in.Skip(1);
    options->physicSurface = in.ReadU8();
}

void ApplyPolygonOptions(const SPolygonOptions& options, CPolygon* polygon) {
    polygon->m_graphicFlags = options.bytes[0];
    polygon->m_lightingFlags = options.bytes[1];
    polygon->m_lightMaterialIndex = options.bytes[2];
    polygon->m_shading = options.bytes[3];
    polygon->m_physicFlags = options.bytes[4];
    polygon->m_dynamicLightingFlags = options.bytes[5];
    polygon->m_closed = options.bytes[6];
    polygon->m_shaderCode = options.shaderCode;
    polygon->m_physicSurface = options.physicSurface;
}

}  // namespace

// ---------------------------------------------------------------- ".jvs"

bool CWJObject::SaveJointVertexSet(const char* path) const {
    if (path == nullptr) return false;
    CReplacingFile file(path);
    if (file.File() == nullptr) {
        WJ_LOG_FAILURE("Error: CWJObject :: SaveJointVertexSet()");
        return false;
    }
    CBinaryWriter out(file.File());
    out.WriteBytes(kJvsMagic, sizeof kJvsMagic);
    CWJObjectJoinVertexSet::WriteRecords(out, m_joinVertexSets, m_joinVertexSetCount);
    if (out.Failed() || !file.Commit()) {
        WJ_LOG_FAILURE("Error: CWJObject :: SaveJointVertexSet()");
        return false;
    }
    return true;
}

bool CWJObject::OpenJointVertexSet(const char* path) {
    if (path == nullptr) return false;
    CByteBuffer bytes;
    if (!ReadFileBytes(path, &bytes)) {
        WJ_LOG_FAILURE("Error: CWJObject :: OpenJointVertexSet()");
        return false;
    }
    return OpenJointVertexSetFromBytes(bytes.Data(), bytes.Size());
}

bool CWJObject::OpenJointVertexSetFromBytes(const void* data, std::size_t size) {
    CBinaryReader in(data, size);
    char magic[sizeof kJvsMagic];
    in.ReadBytes(magic, sizeof magic);
    if (in.Failed() || std::memcmp(magic, kJvsMagic, sizeof magic) != 0) {
        WJ_LOG_FAILURE("Error: CWJObject :: OpenJointVertexSet(), Invalid format");
        return false;
    }
    CWJObjectJoinVertexSet* sets = nullptr;
    int count = 0;
    const bool read = CWJObjectJoinVertexSet::ReadRecords(in, &sets, &count);
    if (!read) {
        WJ_LOG_FAILURE("Error: CWJObject :: OpenJointVertexSet()");
        return false;
    }
    const bool appended = AppendJoinVertexSets(sets, count, "Error: CWJObject :: OpenJointVertexSet()");
    delete[] sets;
    return appended;
}

// ---------------------------------------------------------------- ".fgs"

bool CWJObject::SaveFlagsJVS(const char* path) const {
    if (path == nullptr) return false;
    CReplacingFile file(path);
    if (file.File() == nullptr) {
        WJ_LOG_FAILURE("Error: CWJObject :: SaveFlagsJVS()");
        return false;
    }
    CBinaryWriter out(file.File());
    const SFlagsCounts counts = CountFlagsItems(*this);
    out.WriteBytes(kFgsMagic, sizeof kFgsMagic);
    out.WriteI32(counts.patches);
    out.WriteI32(counts.grids);
    out.WriteI32(counts.polygons);
    out.WriteZeros(4 * 4);
    out.WriteU32(m_graphicFlags);
    out.WriteU32(m_objectFlags);
    out.WriteZeros(2 * 2 + 1);
    out.WriteU8(m_hidden);
    out.WriteU16(m_commonMaterialIndex);
    out.WriteZeros(6 * 4);
    ForEachFlagsGrid(*this, [&out](CPolygonsGrid* grid) {
        for (int k = 0; k < grid->GetPolygonNum(); ++k) WritePolygonOptions(out, *grid->GetPolygon(k));
    });
    CWJObjectJoinVertexSet::WriteRecords(out, m_joinVertexSets, m_joinVertexSetCount);
    if (out.Failed() || !file.Commit()) {
        WJ_LOG_FAILURE("Error: CWJObject :: SaveFlagsJVS()");
        return false;
    }
    return true;
}

bool CWJObject::OpenFlagsJVS(const char* path) {
    if (path == nullptr) return false;
    CByteBuffer bytes;
    if (!ReadFileBytes(path, &bytes)) {
        WJ_LOG_FAILURE("Error: CWJObject :: OpenFlagsJVS()");
        return false;
    }
    return OpenFlagsJVSFromBytes(bytes.Data(), bytes.Size());
}

bool CWJObject::OpenFlagsJVSFromBytes(const void* data, std::size_t size) {
    CBinaryReader in(data, size);
    char magic[sizeof kFgsMagic];
    in.ReadBytes(magic, sizeof magic);
    if (in.Failed() || std::memcmp(magic, kFgsMagic, sizeof magic) != 0) {
        WJ_LOG_FAILURE("Error: CWJObject :: OpenFlagsJVS( )");
        WJ_LOG_FAILURE("Error: CWJObject :: OpenFlagsJVS()");
        return false;
    }
    const SFlagsCounts own = CountFlagsItems(*this);
    SFlagsCounts stored;
    stored.patches = in.ReadI32();
    stored.grids = in.ReadI32();
    stored.polygons = in.ReadI32();
    in.Skip(4 * 4);
    const std::uint32_t graphicFlags = in.ReadU32();
    const std::uint32_t objectFlags = in.ReadU32();
    in.Skip(2 * 2 + 1);
    const std::uint8_t hidden = in.ReadU8();
    const std::uint16_t commonMaterialIndex = in.ReadU16();
    in.Skip(6 * 4);
    if (in.Failed() || stored.patches != own.patches || stored.grids != own.grids ||
        stored.polygons != own.polygons) {
        // Made for another object (or cut short): the object stays as it is.
        WJ_LOG_FAILURE("Error: CWJObject :: OpenFlagsJVS()");
        return false;
    }

    SPolygonOptions* options = nullptr;
    if (own.polygons > 0 && in.CheckCount(static_cast<std::uint64_t>(own.polygons), kPolygonOptionBytes)) {
        options = static_cast<SPolygonOptions*>(
            EngineAlloc(sizeof(SPolygonOptions) * static_cast<std::size_t>(own.polygons)));
        if (options == nullptr) in.SetFailed();
    }
    for (int k = 0; options != nullptr && k < own.polygons && !in.Failed(); ++k) ReadPolygonOptions(in, &options[k]);
    CWJObjectJoinVertexSet* sets = nullptr;
    int setCount = 0;
    if (!in.Failed()) CWJObjectJoinVertexSet::ReadRecords(in, &sets, &setCount);
    if (in.Failed()) {
        EngineFree(options);
        WJ_LOG_FAILURE("Error: CWJObject :: OpenFlagsJVS()");
        return false;
    }
    if (!AppendJoinVertexSets(sets, setCount, "Error: CWJObject :: OpenFlagsJVS()")) {
        delete[] sets;
        EngineFree(options);
        return false;
    }
    delete[] sets;

    m_graphicFlags = graphicFlags;
    m_objectFlags = objectFlags;
    m_hidden = hidden;
    m_commonMaterialIndex = commonMaterialIndex;
    int next = 0;
    ForEachFlagsGrid(*this, [&next, options, &own](CPolygonsGrid* grid) {
        for (int k = 0; k < grid->GetPolygonNum() && next < own.polygons; ++k) {
            ApplyPolygonOptions(options[next++], grid->GetPolygon(k));
        }
    });
    EngineFree(options);
    return true;
}
