// CWJObject: the object record of object and block files.
//
// Record (little-endian; str16 = uint16 length and the characters; a name
// has at most 259 characters):
//   name, class name (str16); object ID (uint64); block number (int32);
//   monopolistic, own selected, own masked, state (bytes); oriented box (the
//   three axes, then the three extents: 12 floats); physics active (uint32)
//   and, when non-zero, the physics block; graphic flags, object flags
//   (uint32); joint vertex set count (int32) and the sets; reserved uint16;
//   extended block present (byte, written 1) and the block; hidden (byte);
//   reserved uint16; common material index (uint16); instances present
//   (byte, written 1) and the block; object type, level-of-detail bits,
//   rendering radius (bytes); texture packs present (byte: 0x1 the object
//   pack, 0x2 the cube-map pack) and each present pack as a "TexturePack4"
//   block; vertex selection set count (int32) and the sets; patch count
//   (int32) and the patches (CPatchRecord.cpp).
//
// Physics block: mass, centre of mass (3), slip, friction, bounce (floats);
// physics matrix (16 floats); physic geometry count (int32, 0 to 8); per
// geometry: kind (int32), sphere radius, box width, height, length, cylinder
// radius, length (floats), reserved int32, rotation and offset (6 floats),
// matrix (16 floats), reserved 10 x int32; then reserved 20 x int32.
// Joint vertex set: name (str16), reserved 4 x int32, role (byte), entry
// count (int32), entries (uint16 count, int32 joint numbers).
// Extended block: land, road and inserted radius coefficients (floats); use
// extended materials (int32); index count (int32, written 83) and the uint16
// indices; visible radius scale (float; read as 1 when not above 0); frozen
// (int32); export value (uint16); reserved uint16, 12 x int32.
// Instances block: object matrix (16 doubles); reference count (int32); per
// reference its matrix (16 doubles) and reserved 8 bytes, 8 x uint16,
// 8 x int32.
// Vertex selection set: name (str16), reserved 4 x int32, entry count
// (int32), entries (uint16 count, uint16 vertex indices).
#include <cstring>
#include <initializer_list>

#include "WJEngine2/Foundation/BinaryFields.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/Objects/CWJObjectJoinVertexSet.h"
#include "WJEngine2/Objects/CWJObjectRef.h"
#include "WJEngine2/Objects/CWJObjectVertexSelectionSet.h"
#include "WJEngine2/Objects/RecordTexturePack.h"
#include "WJEngine2/Textures/CTexturePack.h"

namespace {

constexpr std::size_t kNameBuffer = 260;
constexpr std::uint8_t kObjectPackBit = 0x1;
constexpr std::uint8_t kCubeMapPackBit = 0x2;
// The least a reference and a patch take in a record.
constexpr std::uint64_t kReferenceBytes = 128 + 8 + 16 + 32;
constexpr std::uint64_t kMinPatchBytes = 2 + 40 + 7 + 14 + 1 + 1;

bool NameFits(const char* name) { return name == nullptr || std::strlen(name) < kNameBuffer; }

void LogReadFailure(int line) {
    LogLine("Error: CWJObject :: ReadFrom()");
    LogPlace(__FILE__, line);
}

void LogSaveFailure(int line) {
    LogLine("Error: CWJObject :: SaveTo()");
    LogPlace(__FILE__, line);
}

}  // namespace

// ---------------------------------------------------------------- writing

void SPhysicGeometry::WriteFields(CBinaryWriter& out) const {
    out.WriteI32(kind);
    for (float value : {sphereRadius, boxWidth, boxHeight, boxLength, cylinderRadius, cylinderLength}) {
        out.WriteFloat(value);
    }
    out.WriteI32(reserved);
    for (float value : rotation) out.WriteFloat(value);
    for (float value : offset) out.WriteFloat(value);
    WriteMatrixAsFloats(out, matrix);
}

bool CWJObject::IsRecordWritable() const {
    if (!NameFits(m_name) || !NameFits(m_className)) return false;
    if (m_physicsActive != 0 && (m_physicGeometryCount < 0 || m_physicGeometryCount > kMaxPhysicGeometries)) {
        return false;
    }
    if (m_joinVertexSetCount < 0 || m_selectionSetCount < 0) return false;
    for (int n = 0; n < m_joinVertexSetCount; ++n) {
        if (!m_joinVertexSets[n].IsRecordWritable()) return false;
    }
    for (int n = 0; n < m_selectionSetCount; ++n) {
        if (!m_selectionSets[n].IsRecordWritable()) return false;
    }
    for (int i = 0; i < GetRefWJObjectNum(); ++i) {
        if (GetRefWJObject(i) == nullptr) return false;
    }
    if (m_texturePack != nullptr && !IsRecordTexturePackWritable(*m_texturePack)) return false;
    if (m_cubeMapPack != nullptr && !IsRecordTexturePackWritable(*m_cubeMapPack)) return false;
    for (int i = 0; i < GetPatchNum(); ++i) {
        const CPatch* patch = GetPatch(i);
        if (patch == nullptr || !patch->IsRecordWritable()) return false;
    }
    return true;
}

bool CWJObject::SaveTo(std::FILE* file) {
    if (file == nullptr) return false;
    CBinaryWriter out(file);
    return SaveTo(out) && out.Flush();
}

bool CWJObject::SaveTo(CBinaryWriter& out) {
    if (out.Failed()) return false;
    if (!IsRecordWritable()) {
        out.SetFailed();
        LogSaveFailure(__LINE__);
        return false;
    }
    out.WriteString16(m_name);
    out.WriteString16(m_className);
    out.WriteU64(m_objectID);
    out.WriteI32(m_blockNumber);
    out.WriteU8(m_monopolistic);
    out.WriteU8(m_selectedOwn);
    out.WriteU8(m_maskedOwn);
    out.WriteU8(m_stateByte);
    for (const CVector3& axis : m_orientedBox.axes) WriteXYZ(out, axis);
    for (float extent : m_orientedBox.extents) out.WriteFloat(extent);

    out.WriteU32(m_physicsActive);
    if (m_physicsActive != 0) {
        out.WriteFloat(m_mass);
        WriteXYZ(out, m_centreOfMass);
        out.WriteFloat(m_slip);
        out.WriteFloat(m_friction);
        out.WriteFloat(m_bounce);
        WriteMatrixAsFloats(out, m_physicsMatrix);
        out.WriteI32(m_physicGeometryCount);
        for (int n = 0; n < m_physicGeometryCount; ++n) {
            m_physicGeometries[n].WriteFields(out);
            out.WriteZeros(10 * 4);
        }
        out.WriteZeros(20 * 4);
    }
    out.WriteU32(m_graphicFlags);
    out.WriteU32(m_objectFlags);

    CWJObjectJoinVertexSet::WriteRecords(out, m_joinVertexSets, m_joinVertexSetCount);
    out.WriteU16(0);

    out.WriteU8(1);  // extended block
    out.WriteFloat(m_landRadiusCoeff);
    out.WriteFloat(m_roadRadiusCoeff);
    out.WriteFloat(m_insertedRadiusCoeff);
    out.WriteI32(m_useExtMaterials);
    out.WriteI32(kShaderCodeCount);
    for (std::uint16_t index : m_extMaterialIndices) out.WriteU16(index);
    out.WriteFloat(m_visibleRadiusScale);
    out.WriteI32(m_frozen);
    out.WriteU16(m_exportValue);
    out.WriteU16(0);
    out.WriteZeros(12 * 4);

    out.WriteU8(m_hidden);
    out.WriteU16(0);
    out.WriteU16(m_commonMaterialIndex);

    out.WriteU8(1);  // instances block
    for (double value : m_objectMatrix.m) out.WriteDouble(value);
    out.WriteI32(GetRefWJObjectNum());
    for (int i = 0; i < GetRefWJObjectNum(); ++i) {
        for (double value : GetRefWJObject(i)->m_matrix.m) out.WriteDouble(value);
        out.WriteZeros(8 + 8 * 2 + 8 * 4);
    }

    out.WriteU8(m_objectType);
    out.WriteU8(m_lodBits);
    out.WriteU8(m_renderingRadius);
    out.WriteU8(static_cast<std::uint8_t>((m_texturePack != nullptr ? kObjectPackBit : 0) |
                                          (m_cubeMapPack != nullptr ? kCubeMapPackBit : 0)));
    if (m_texturePack != nullptr) WriteRecordTexturePack(out, *m_texturePack);
    if (m_cubeMapPack != nullptr) WriteRecordTexturePack(out, *m_cubeMapPack);

    CWJObjectVertexSelectionSet::WriteRecords(out, m_selectionSets, m_selectionSetCount);

    // The patch index holds the list's patches in list order.
    out.WriteI32(GetPatchNum());
    for (int i = 0; i < GetPatchNum() && !out.Failed(); ++i) GetPatch(i)->WriteRecord(out);
    if (out.Failed()) {
        LogSaveFailure(__LINE__);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- reading

bool CWJObject::OpenFrom(std::FILE* file) { return ReadFrom(file, this); }

bool CWJObject::OpenFrom(CBinaryReader& in) { return ReadFrom(in, this); }

bool CWJObject::ReadFrom(std::FILE* file, CWJObject* target) {
    if (file == nullptr) return false;
    CBinaryReader in(file);
    return ReadFrom(in, target);
}

bool CWJObject::ReadFrom(CBinaryReader& in, CWJObject* target) {
    if (target == nullptr || in.Failed()) {
        in.SetFailed();
        LogReadFailure(__LINE__);
        return false;
    }
    CWJObject* scratch = new CWJObject;
    if (scratch == nullptr) {
        in.SetFailed();
        LogReadFailure(__LINE__);
        return false;
    }
    // The blocks a record may leave out keep the target's values.
    scratch->CopyRecordFields(*target);
    scratch->m_driver = target->m_driver;
    scratch->m_noRefresh = 1;
    const bool read = scratch->ReadRecord(in) && target->TakeRecordFrom(*scratch);
    delete scratch;
    if (!read) {
        in.SetFailed();
        LogReadFailure(__LINE__);
        return false;
    }
    target->CalcGeometryAfterRead();
    target->m_loaded = 1;
    return true;
}

void CWJObject::CopyRecordFields(const CWJObject& from) {
    m_objectID = from.m_objectID;
    m_blockNumber = from.m_blockNumber;
    m_monopolistic = from.m_monopolistic;
    m_selectedOwn = from.m_selectedOwn;
    m_maskedOwn = from.m_maskedOwn;
    m_stateByte = from.m_stateByte;
    m_orientedBox = from.m_orientedBox;
    m_physicsActive = from.m_physicsActive;
    m_mass = from.m_mass;
    m_centreOfMass = from.m_centreOfMass;
    m_slip = from.m_slip;
    m_friction = from.m_friction;
    m_bounce = from.m_bounce;
    m_physicsMatrix = from.m_physicsMatrix;
    for (int n = 0; n < kMaxPhysicGeometries; ++n) m_physicGeometries[n] = from.m_physicGeometries[n];
    m_physicGeometryCount = from.m_physicGeometryCount;
    m_graphicFlags = from.m_graphicFlags;
    m_objectFlags = from.m_objectFlags;
    m_landRadiusCoeff = from.m_landRadiusCoeff;
    m_roadRadiusCoeff = from.m_roadRadiusCoeff;
    m_insertedRadiusCoeff = from.m_insertedRadiusCoeff;
    m_useExtMaterials = from.m_useExtMaterials;
    std::memcpy(m_extMaterialIndices, from.m_extMaterialIndices, sizeof m_extMaterialIndices);
    m_visibleRadiusScale = from.m_visibleRadiusScale;
    m_frozen = from.m_frozen;
    m_exportValue = from.m_exportValue;
    m_hidden = from.m_hidden;
    m_commonMaterialIndex = from.m_commonMaterialIndex;
    m_objectMatrix = from.m_objectMatrix;
    m_objectType = from.m_objectType;
    m_lodBits = from.m_lodBits;
    m_renderingRadius = from.m_renderingRadius;
}

bool CWJObject::ReadPhysicsBlock(CBinaryReader& in) {
    m_mass = in.ReadFloat();
    ReadXYZ(in, &m_centreOfMass);
    m_slip = in.ReadFloat();
    m_friction = in.ReadFloat();
    m_bounce = in.ReadFloat();
    ReadMatrixFromFloats(in, &m_physicsMatrix);
    const std::int32_t count = in.ReadI32();
    if (in.Failed() || count < 0 || count > kMaxPhysicGeometries) return false;
    m_physicGeometryCount = count;
    for (int n = 0; n < count; ++n) {
        SPhysicGeometry& g = m_physicGeometries[n];
        g.kind = in.ReadI32();
        g.sphereRadius = in.ReadFloat();
        g.boxWidth = in.ReadFloat();
        g.boxHeight = in.ReadFloat();
        g.boxLength = in.ReadFloat();
        g.cylinderRadius = in.ReadFloat();
        g.cylinderLength = in.ReadFloat();
        g.reserved = in.ReadI32();
        for (float& value : g.rotation) value = in.ReadFloat();
        for (float& value : g.offset) value = in.ReadFloat();
        ReadMatrixFromFloats(in, &g.matrix);
        in.Skip(10 * 4);
    }
    in.Skip(20 * 4);
    return !in.Failed();
}

bool CWJObject::ReadJoinVertexSets(CBinaryReader& in) {
    // Read into an array of their own and appended at once.
    CWJObjectJoinVertexSet* sets = nullptr;
    int count = 0;
    const bool ok = CWJObjectJoinVertexSet::ReadRecords(in, &sets, &count) &&
                    AppendJoinVertexSets(sets, count, "Error: CWJObject :: ReadFrom()");
    delete[] sets;
    return ok;
}

bool CWJObject::ReadSelectionSets(CBinaryReader& in) {
    CWJObjectVertexSelectionSet* sets = nullptr;
    int count = 0;
    const bool ok = CWJObjectVertexSelectionSet::ReadRecords(in, &sets, &count) &&
                    CWJObjectVertexSelectionSet::AppendToArray(m_selectionSets, m_selectionSetCount, sets, count);
    delete[] sets;
    return ok;
}

bool CWJObject::ReadExtendedBlock(CBinaryReader& in) {
    m_landRadiusCoeff = in.ReadFloat();
    m_roadRadiusCoeff = in.ReadFloat();
    m_insertedRadiusCoeff = in.ReadFloat();
    m_useExtMaterials = in.ReadI32();
    const std::int32_t count = in.ReadI32();
    if (in.Failed() || count < 0 || count > kShaderCodeCount) return false;
    for (int n = 0; n < count; ++n) m_extMaterialIndices[n] = in.ReadU16();
    const float scale = in.ReadFloat();
    m_visibleRadiusScale = scale > 0.0f ? scale : 1.0f;
    m_frozen = in.ReadI32();
    m_exportValue = in.ReadU16();
    in.Skip(2 + 12 * 4);
    return !in.Failed();
}

bool CWJObject::ReadInstancesBlock(CBinaryReader& in) {
    for (double& value : m_objectMatrix.m) value = in.ReadDouble();
    const std::int32_t count = in.ReadI32();
    if (in.Failed() || count < 0 || !in.CheckCount(static_cast<std::uint64_t>(count), kReferenceBytes)) {
        return false;
    }
    if (count == 0) return true;
    const int before = GetRefWJObjectNum();
    AddNewRefWJObjects(count);
    // Every stored matrix needs its reference, or the rest is read out of step.
    if (GetRefWJObjectNum() != before + count) return false;
    for (int i = 0; i < count; ++i) {
        CWJObjectRef* reference = GetRefWJObject(before + i);
        if (reference == nullptr) return false;
        for (double& value : reference->m_matrix.m) value = in.ReadDouble();
        in.Skip(8 + 8 * 2 + 8 * 4);
    }
    return !in.Failed();
}

bool CWJObject::ReadPatches(CBinaryReader& in) {
    const std::int32_t count = in.ReadI32();
    if (in.Failed() || count < 0 || !in.CheckCount(static_cast<std::uint64_t>(count), kMinPatchBytes)) {
        return false;
    }
    const int before = GetPatchNum();
    for (int i = 0; i < count; ++i) {
        if (AddNewPatchNoId() == nullptr) return false;
    }
    if (GetPatchNum() != before + count) return false;
    for (int i = 0; i < count; ++i) {
        CPatch* patch = GetPatch(before + i);
        if (patch == nullptr || !patch->ReadRecord(in)) return false;
    }
    return true;
}

bool CWJObject::ReadRecord(CBinaryReader& in) {
    char name[kNameBuffer];
    char className[kNameBuffer];
    in.ReadString16(name, sizeof name);
    in.ReadString16(className, sizeof className);
    if (in.Failed()) return false;
    SetName(name);
    SetClassName(className);
    if (m_name == nullptr || std::strcmp(m_name, name) != 0 || m_className == nullptr ||
        std::strcmp(m_className, className) != 0) {
        return false;
    }
    m_objectID = in.ReadU64();
    m_blockNumber = in.ReadI32();
    m_monopolistic = in.ReadU8();
    m_selectedOwn = in.ReadU8();
    m_maskedOwn = in.ReadU8();
    m_stateByte = in.ReadU8();
    for (CVector3& axis : m_orientedBox.axes) ReadXYZ(in, &axis);
    for (float& extent : m_orientedBox.extents) extent = in.ReadFloat();
    m_physicsActive = in.ReadU32();
    if (in.Failed() || (m_physicsActive != 0 && !ReadPhysicsBlock(in))) return false;
    m_graphicFlags = in.ReadU32();
    m_objectFlags = in.ReadU32();
    if (in.Failed() || !ReadJoinVertexSets(in)) return false;
    in.Skip(2);
    const std::uint8_t extended = in.ReadU8();
    if (in.Failed() || (extended != 0 && !ReadExtendedBlock(in))) return false;
    m_hidden = in.ReadU8();
    in.Skip(2);
    m_commonMaterialIndex = in.ReadU16();
    const std::uint8_t instances = in.ReadU8();
    if (in.Failed() || (instances != 0 && !ReadInstancesBlock(in))) return false;
    m_objectType = in.ReadU8();
    m_lodBits = in.ReadU8();
    m_renderingRadius = in.ReadU8();
    const std::uint8_t packs = in.ReadU8();
    if (in.Failed()) return false;
    if ((packs & kObjectPackBit) != 0) {
        if (CreateTexturePack() == nullptr || !ReadRecordTexturePack(in, *m_texturePack)) return false;
    }
    if ((packs & kCubeMapPackBit) != 0) {
        if (CreateCubMapEnvTextures() == nullptr || !ReadRecordTexturePack(in, *m_cubeMapPack)) return false;
    }
    return ReadSelectionSets(in) && ReadPatches(in) && !in.Failed();
}

bool CWJObject::TakeRecordFrom(CWJObject& scratch) {
    // What can fail comes first, before the target is touched.
    char* name = scratch.m_name;
    char* className = scratch.m_className;
    CWJObjectVertexSelectionSet* selectionSets = nullptr;
    if (scratch.m_selectionSetCount > 0) {
        selectionSets =
            new CWJObjectVertexSelectionSet[static_cast<std::size_t>(m_selectionSetCount + scratch.m_selectionSetCount)];
        if (selectionSets == nullptr) return false;
    }
    if (!AppendJoinVertexSets(scratch.m_joinVertexSets, scratch.m_joinVertexSetCount,
                              "Error: CWJObject :: ReadFrom()")) {
        delete[] selectionSets;
        return false;
    }
    if (selectionSets != nullptr) {
        for (int n = 0; n < m_selectionSetCount; ++n) selectionSets[n].TakeFrom(&m_selectionSets[n]);
        for (int n = 0; n < scratch.m_selectionSetCount; ++n) {
            selectionSets[m_selectionSetCount + n].TakeFrom(&scratch.m_selectionSets[n]);
        }
        delete[] m_selectionSets;
        m_selectionSets = selectionSets;
        m_selectionSetCount += scratch.m_selectionSetCount;
    }

    EngineFree(m_name);
    EngineFree(m_className);
    m_name = name;
    m_className = className;
    scratch.m_name = nullptr;
    scratch.m_className = nullptr;
    CopyRecordFields(scratch);

    if (scratch.m_texturePack != nullptr) {
        DeleteTexturePack();
        m_texturePack = scratch.m_texturePack;
        scratch.m_texturePack = nullptr;
    }
    if (scratch.m_cubeMapPack != nullptr) {
        DeleteCubMapEnvTextures();
        m_cubeMapPack = scratch.m_cubeMapPack;
        scratch.m_cubeMapPack = nullptr;
    }

    bool indexed = true;
    if (scratch.m_refList != nullptr) {
        AppendListAtHead(m_refList, scratch.m_refList);
        scratch.m_refList = nullptr;
        scratch.m_refIndex.Free();
        m_refList->RefreshRefWJObjectList();
        indexed = CalcRefWJObjectNum() == m_refList->GetRefWJObjectNum();
    }
    if (scratch.m_patchList != nullptr) {
        AppendListAtHead(m_patchList, scratch.m_patchList);
        scratch.m_patchList = nullptr;
        scratch.m_patchIndex.Free();
        m_patchList->RecountPatches();
        indexed = CalcPatchNum() == m_patchList->GetPatchNum() && indexed;
    }
    return indexed;
}
