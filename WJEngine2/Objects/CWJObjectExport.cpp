// CWJObject: its records in the game's track export and car export, and in
// the game's older scene and car files.
//
// Neither export changes what the object is: the track record takes the
// object's centre as its centre of mass and as the physics matrix's
// translation, and the car record its names in lower case, in the record
// only. The track export keeps where the record lies in the track file (the
// offset and the size the world writes into the track header).
#include <cstring>

#include "WJEngine2/Foundation/BinaryFields.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/Objects/CWJObjectRef.h"
#include "WJEngine2/Textures/CTexturePack.h"

// ---------------------------------------------------------------- track

bool CWJObject::ExportToWJ2World(std::FILE* file, int unused) {
    // The writer may still hold bytes when the record is done, so success needs the flush as well
    // as the record. Flush is tried only after a record that was written whole.
    if (file == nullptr) return false;
    CBinaryWriter out(file);
    return ExportToWJ2World(out, unused) && out.Flush();
}

// Writes the record field by field with no tags or padding marks, so the order and width of each
// write is the format. The physics block, the texture packs and the patches vary in length, and
// each is preceded by the flag or count that tells a reader how much follows.
bool CWJObject::ExportToWJ2World(CBinaryWriter& out, int) {
    if (out.Failed()) return false;
    // Tell gives the place in the output, not in this record, so the record need not start at 0. A
    // record begun at 1000 and finished at 5200 gets offset 1000 and size 4200.
    const std::uint64_t start = out.Tell();
    m_trackRecordOffset = static_cast<std::uint32_t>(start);

    out.WriteString16(m_name);
    out.WriteString16(m_className);
    out.WriteU64(m_objectID);
    out.WriteI32(m_blockNumber);
    out.WriteU8(m_objectType);
    out.WriteU32(m_objectFlags);
    out.WriteU32(m_graphicFlags);
    out.WriteU32(m_physicsActive);
    // The centre of mass the game gets is the object's centre.
    const CSpaceVertex& centreOfMass = m_centre;
    // The block is left out altogether when the flag is 0. A reader has to test the value written
    // just before to know whether these fields follow.
    if (m_physicsActive != 0) {
        out.WriteFloat(m_mass);
        WriteXYZ(out, centreOfMass);
        out.WriteFloat(m_slip);
        out.WriteFloat(m_friction);
        out.WriteFloat(m_bounce);
        // The translation, elements 12 to 14, is replaced in a copy, so m_physicsMatrix keeps its
        // own.
        CMatrix4 physics = m_physicsMatrix;
        physics.m[12] = centreOfMass.x;
        physics.m[13] = centreOfMass.y;
        physics.m[14] = centreOfMass.z;
        WriteMatrixAsFloats(out, physics);
        // The clamped number is both written and looped over, so the count in the record matches
        // the geometries behind it. A count of -3 is written as 0, and one above
        // kMaxPhysicGeometries as kMaxPhysicGeometries.
        const int count = m_physicGeometryCount < 0 ? 0
                          : m_physicGeometryCount > kMaxPhysicGeometries ? kMaxPhysicGeometries
                                                                        : m_physicGeometryCount;
        out.WriteI32(count);
        for (int n = 0; n < count; ++n) {
            m_physicGeometries[n].WriteFields(out);
        }
    }
    // Mass and centre come again outside the physics block, so a record with inactive physics has
    // them too.
    out.WriteFloat(m_mass);
    WriteXYZ(out, centreOfMass);
    out.WriteFloat(m_landRadiusCoeff);
    out.WriteFloat(m_roadRadiusCoeff);
    out.WriteFloat(m_insertedRadiusCoeff);
    // The axes go out in the order A, B, C but the extents in the order A, C, B, as
    // CalcOrientedBox stores them.
    for (const CVector3& axis : m_orientedBox.axes) WriteXYZ(out, axis);
    for (float extent : m_orientedBox.extents) out.WriteFloat(extent);
    out.WriteU8(m_lodBits);
    out.WriteU8(m_renderingRadius);
    // This is the radius after the object matrix has been applied, while the box and centre that
    // follow are written untransformed. The car record writes the plain m_boundingRadius instead.
    out.WriteFloat(CalcTransformedBoundingRadius(m_objectMatrix));
    WriteXYZ(out, m_boxMin);
    WriteXYZ(out, m_boxMax);
    WriteXYZ(out, m_centre);
    out.WriteU16(m_commonMaterialIndex);
    out.WriteI32(m_useExtMaterials);
    out.WriteI32(kShaderCodeCount);
    for (std::uint16_t index : m_extMaterialIndices) out.WriteU16(index);
    out.WriteU16(m_exportValue);
    // These 160 zero bytes keep the place of fields in the layout. Without them the matrix and all
    // that follows would move forward.
    out.WriteZeros(40 * 4);

    WriteMatrixAsFloats(out, m_objectMatrix);
    out.WriteI32(GetRefWJObjectNum());
    for (int i = 0; i < GetRefWJObjectNum(); ++i) {
        const CWJObjectRef* reference = GetRefWJObject(i);
        // The number of references is already in the output, so a missing one cannot be passed
        // over. The whole record fails instead.
        if (reference == nullptr) return false;
        WriteMatrixAsFloats(out, reference->m_matrix);
    }

    // Bit 0 announces the texture pack and bit 1 the cube map pack, so 3 means both. The packs
    // follow in that same order.
    out.WriteU8(static_cast<std::uint8_t>((m_texturePack != nullptr ? 0x1 : 0) | (m_cubeMapPack != nullptr ? 0x2 : 0)));
    if (m_texturePack != nullptr && !m_texturePack->SaveDDSTexturePackToFile(out)) return false;
    if (m_cubeMapPack != nullptr && !m_cubeMapPack->SaveDDSTexturePackToFile(out)) return false;

    // Without a patch list the record still gets its count, 0, and ends there.
    const int patches = m_patchList != nullptr ? GetPatchNum() : 0;
    out.WriteI32(patches);
    for (int i = 0; i < patches && !out.Failed(); ++i) {
        CPatch* patch = GetPatch(i);
        if (patch == nullptr || !patch->WriteTrackRecord(out)) return false;
    }
    if (out.Failed()) return false;
    // The size is stored only when everything was written. After a failure m_trackRecordOffset is
    // already the new one, while m_trackRecordSize still has its earlier value.
    m_trackRecordSize = static_cast<std::uint32_t>(out.Tell() - start);
    return true;
}

// ---------------------------------------------------------------- car

bool CWJObject::ExportCarToWJ2(std::FILE* file, int unused) {
    if (file == nullptr) return false;
    CBinaryWriter out(file);
    return ExportCarToWJ2(out, unused) && out.Flush();
}

// Shares much of the track record's order but has no block number, physics, oriented box, object
// matrix, references or texture packs. The patches write their car record here, not their track
// record.
bool CWJObject::ExportCarToWJ2(CBinaryWriter& out, int) {
    if (out.Failed()) return false;
    WriteLowerString16(out, m_name);
    WriteLowerString16(out, m_className);
    out.WriteU64(m_objectID);
    out.WriteU8(m_objectType);
    out.WriteU32(m_objectFlags);
    out.WriteU32(m_graphicFlags);
    out.WriteU8(m_lodBits);
    out.WriteU8(m_renderingRadius);
    out.WriteFloat(m_boundingRadius);
    WriteXYZ(out, m_boxMin);
    WriteXYZ(out, m_boxMax);
    WriteXYZ(out, m_centre);
    out.WriteZeros(4 * 4);
    out.WriteU16(m_commonMaterialIndex);
    out.WriteI32(m_useExtMaterials);
    out.WriteI32(kShaderCodeCount);
    for (std::uint16_t index : m_extMaterialIndices) out.WriteU16(index);
    out.WriteI32(GetPatchNum());
    for (int i = 0; i < GetPatchNum() && !out.Failed(); ++i) {
        CPatch* patch = GetPatch(i);
        // The patch count is already written, so a null patch fails the record.
        if (patch == nullptr || !patch->WriteCarRecord(out)) return false;
    }
    return !out.Failed();
}

// ---------------------------------------------------------------- older game formats

bool CWJObject::ExportToWJGameWorld(std::FILE* file) {
    if (file == nullptr) return false;
    CBinaryWriter out(file);
    return ExportToWJGameWorld(out) && out.Flush();
}

// The patches use the same WriteTrackRecord as ExportToWJ2World, so a change to the patch record
// changes both formats. The object's own part is shorter, without physics, bounds, materials or
// references.
bool CWJObject::ExportToWJGameWorld(CBinaryWriter& out) {
    if (out.Failed()) return false;
    out.WriteString16(m_name);
    out.WriteString16(m_className);
    out.WriteU64(m_objectID);
    out.WriteI32(m_blockNumber);
    out.WriteU8(m_objectType);
    out.WriteU32(m_objectFlags);
    for (const CVector3& axis : m_orientedBox.axes) WriteXYZ(out, axis);
    for (float extent : m_orientedBox.extents) out.WriteFloat(extent);
    out.WriteU8(m_lodBits);
    out.WriteU8(m_renderingRadius);
    // A plain 0 or 1 for the texture pack alone, unlike the two-bit value in the newer track
    // record. The cube map pack has no place in this format.
    out.WriteU8(m_texturePack != nullptr ? 1 : 0);
    if (m_texturePack != nullptr && !m_texturePack->AddTexturePackToFile(out)) return false;
    const int patches = m_patchList != nullptr ? GetPatchNum() : 0;
    out.WriteI32(patches);
    for (int i = 0; i < patches && !out.Failed(); ++i) {
        CPatch* patch = GetPatch(i);
        if (patch == nullptr || !patch->WriteTrackRecord(out)) return false;
    }
    return !out.Failed();
}

bool CWJObject::ExportCarToWJGameWorld(std::FILE* file) {
    if (file == nullptr) return false;
    CBinaryWriter out(file);
    return ExportCarToWJGameWorld(out) && out.Flush();
}

// Names keep their case here, unlike in ExportCarToWJ2. The patches write the same car record in
// both formats.
bool CWJObject::ExportCarToWJGameWorld(CBinaryWriter& out) {
    if (out.Failed()) return false;
    out.WriteString16(m_name);
    out.WriteString16(m_className);
    out.WriteU64(m_objectID);
    out.WriteU8(m_objectType);
    out.WriteU32(m_objectFlags);
    out.WriteU8(m_lodBits);
    out.WriteU8(m_renderingRadius);
    const int patches = m_patchList != nullptr ? GetPatchNum() : 0;
    out.WriteI32(patches);
    for (int i = 0; i < patches && !out.Failed(); ++i) {
        CPatch* patch = GetPatch(i);
        if (patch == nullptr || !patch->WriteCarRecord(out)) return false;
    }
    return !out.Failed();
}
