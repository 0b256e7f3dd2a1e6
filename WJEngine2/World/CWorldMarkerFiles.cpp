// The exchange files that carry a world's markers (".mss") and its markers,
// material table and object settings (".oms", named after cars) into
// another world. Neither has a magic.
//
// ".mss": int32 marker count, then the marker records (MarkerRecord.h).
// ".oms": int32 material count and that many short material records (45
// words); int32 object count and one settings record per object of the
// object index: str16 name and str16 class name (lower case), uint64 ID,
// uint8 type, int32 flags, int32 graphic flags, uint8 level-of-detail bits,
// uint8 rendering radius, uint16 common material index, int32 use-extended
// switch, int32 extended count (83) and that many uint16 extended indices;
// then the markers as in ".mss".
//
// Importing reads the whole file aside and checks it first; only a file that
// is whole and within the world's capacities changes the world.
#include <cstddef>
#include <string>
#include <vector>

#include "WJEngine2/Curves/CMarker.h"
#include "WJEngine2/Foundation/BinaryFields.h"
#include "WJEngine2/Foundation/BinaryStream.h"
#include "WJEngine2/Foundation/CReplacingFile.h"
#include "WJEngine2/Foundation/ElementId.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Foundation/MaterialKindCodes.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"
#include "WJEngine2/World/CWorldScene.h"
#include "WJEngine2/World/MarkerRecord.h"

namespace {

const char kExportMarkersError[] = "Error: CWorld :: ExportMarkers()";
const char kImportMarkersError[] = "Error: CWorld :: ImportMarkers()";
const char kExportObjectsError[] = "Error: CWorld :: ExportCarObjectsMarkers()";
const char kImportObjectsError[] = "Error: CWorld :: ImportCarObjectsMarkers()";

constexpr std::size_t kMaxName = 259;
// Name and class name lengths, ID, type, flags, graphic flags, bits, radius,
// common index, switch and extended count.
constexpr std::uint64_t kObjectRecordMinBytes = 2 + 2 + 8 + 1 + 4 + 4 + 1 + 1 + 2 + 4 + 4;

struct SObjectSettings {
    std::string name;
    std::string className;
    std::uint64_t id = 0;
    std::uint8_t type = 0;
    std::uint32_t flags = 0;
    std::uint32_t graphicFlags = 0;
    std::uint8_t lodBits = 0;
    std::uint8_t renderingRadius = 0;
    std::uint16_t commonMaterialIndex = 0;
    std::int32_t useExtMaterials = 0;
    std::uint32_t extCount = 0;
    std::uint16_t extIndices[kShaderCodeCount] = {};
};

bool ReadMarkerSection(CBinaryReader& in, std::vector<SMarkerRecord>* markers) {
    const std::int32_t count = in.ReadI32();
    if (in.Failed()) return false;
    if (count < 1) return true;
    if (!in.CheckCount(static_cast<std::uint64_t>(count), kMarkerRecordMinBytes)) return false;
    markers->resize(static_cast<std::size_t>(count));
    for (SMarkerRecord& record : *markers) {
        if (!ReadMarkerRecord(in, &record)) return false;
    }
    return true;
}

bool WriteMarkerSection(CBinaryWriter& out, const CWorld& world) {
    CMarker* first = world.markerList != nullptr ? world.markerList->GetFirst() : nullptr;
    out.WriteI32(first != nullptr ? first->CalcMarkerNum() : 0);
    for (CMarker* marker = first; marker != nullptr && !out.Failed(); marker = marker->GetNextNode()) {
        WriteMarkerRecord(out, *marker);
    }
    return !out.Failed();
}

bool ReadName(CBinaryReader& in, std::string* text) {
    const std::uint16_t length = in.ReadU16();
    if (in.Failed() || length > kMaxName || !in.CheckCount(length, 1)) {
        in.SetFailed();
        return false;
    }
    text->assign(length, '\0');
    return length == 0 || in.ReadBytes(text->data(), length);
}

// Markers made from the records, appended to the world's list; on a failure
// (logged) the ones made are deleted again and the counter put back.
bool AddMarkers(CWorld& world, const std::vector<SMarkerRecord>& records, const char* error) {
    const std::uint64_t counter = world.lastMarkerID;
    std::vector<CMarker*> made;
    made.reserve(records.size());
    for (const SMarkerRecord& record : records) {
        CMarker* marker = world.CreateNewMarker();
        if (marker != nullptr) made.push_back(marker);
        if (marker == nullptr || !ApplyMarkerRecord(record, marker)) {
            WJ_LOG_FAILURE(error);
            for (auto it = made.rbegin(); it != made.rend(); ++it) world.DeleteMarker(*it);
            world.lastMarkerID = counter;
            return false;
        }
    }
    // Stored IDs are kept; the counter never falls behind one in use.
    for (const SMarkerRecord& record : records) CWorld::RaiseIDCounter(&world.lastMarkerID, IdLow(record.id), IdHigh(record.id));
    return true;
}

bool ReadObjectSettings(CBinaryReader& in, SObjectSettings* s) {
    if (!ReadName(in, &s->name) || !ReadName(in, &s->className)) return false;
    s->id = in.ReadU64();
    s->type = in.ReadU8();
    s->flags = in.ReadU32();
    s->graphicFlags = in.ReadU32();
    s->lodBits = in.ReadU8();
    s->renderingRadius = in.ReadU8();
    s->commonMaterialIndex = in.ReadU16();
    s->useExtMaterials = in.ReadI32();
    s->extCount = in.ReadU32();
    if (in.Failed() || s->extCount > static_cast<std::uint32_t>(kShaderCodeCount)) {
        in.SetFailed();
        return false;
    }
    for (std::uint32_t i = 0; i < s->extCount; ++i) s->extIndices[i] = in.ReadU16();
    return !in.Failed();
}

void WriteObjectSettings(CBinaryWriter& out, const CWJObject& object) {
    WriteLowerString16(out, object.GetName());
    WriteLowerString16(out, object.GetClassName());
    out.WriteU64(object.m_objectID);
    out.WriteU8(object.m_objectType);
    out.WriteU32(object.m_objectFlags);
    out.WriteU32(object.m_graphicFlags);
    out.WriteU8(object.m_lodBits);
    out.WriteU8(object.m_renderingRadius);
    out.WriteU16(object.m_commonMaterialIndex);
    out.WriteI32(object.m_useExtMaterials);
    out.WriteI32(kShaderCodeCount);
    for (std::uint16_t index : object.m_extMaterialIndices) out.WriteU16(index);
}

// Reads the file whole and hands its bytes to `read`; a file that cannot be
// read does nothing.
template <class Read>
void ReadFile(const char* path, Read&& read) {
    if (path == nullptr) return;
    CByteBuffer bytes;
    if (!ReadFileBytes(path, &bytes)) return;
    read(bytes.Data(), bytes.Size());
}

template <class Write>
void WriteFile(const char* path, const char* error, Write&& write) {
    if (path == nullptr) return;
    CReplacingFile file(path);
    if (file.File() == nullptr) return;
    CBinaryWriter out(file.File());
    if (!write(out) || !out.Flush() || !file.Commit()) WJ_LOG_FAILURE(error);
}

}  // namespace

void CWorld::ExportMarkers(const char* path) {
    WriteFile(path, kExportMarkersError, [this](CBinaryWriter& out) { return WriteMarkerSection(out, *this); });
}

void CWorld::ImportMarkers(const char* path) {
    ReadFile(path, [this](const void* data, std::size_t size) { ImportMarkersFromBytes(data, size); });
}

bool CWorld::ImportMarkersFromBytes(const void* data, std::size_t size) {
    if (data == nullptr && size > 0) return false;
    CBinaryReader in(data, size);
    std::vector<SMarkerRecord> records;
    if (!ReadMarkerSection(in, &records)) {
        WJ_LOG_FAILURE(kImportMarkersError);
        return false;
    }
    return AddMarkers(*this, records, kImportMarkersError);
}

void CWorld::ExportCarObjectsMarkers(const char* path) {
    WriteFile(path, kExportObjectsError, [this](CBinaryWriter& out) {
        if (materialCount < 0 || materialCount > kMaxMaterials) return false;
        out.WriteI32(materialCount);
        for (std::int32_t i = 0; i < materialCount && !out.Failed(); ++i) materials[i].WriteShort(out);
        out.WriteI32(GetWJObjectNum());
        for (std::int32_t i = 0; i < GetWJObjectNum() && !out.Failed(); ++i) {
            const CWJObject* object = GetWJObject(i);
            if (object == nullptr) return false;
            WriteObjectSettings(out, *object);
        }
        return WriteMarkerSection(out, *this);
    });
}

void CWorld::ImportCarObjectsMarkers(const char* path) {
    ReadFile(path, [this](const void* data, std::size_t size) { ImportCarObjectsMarkersFromBytes(data, size); });
}

bool CWorld::ImportCarObjectsMarkersFromBytes(const void* data, std::size_t size) {
    if (data == nullptr && size > 0) return false;
    CBinaryReader in(data, size);
    const std::int32_t count = in.ReadI32();
    bool ok = !in.Failed() && count >= 0 && count <= kMaxMaterials &&
              in.CheckCount(static_cast<std::uint64_t>(count), SWorldMaterial::kShortRecordBytes);
    std::vector<SWorldMaterial> table;
    if (ok) {
        table.assign(materials, materials + count);
        for (SWorldMaterial& material : table) material.ReadShort(in);
    }
    const std::int32_t objects = ok ? in.ReadI32() : -1;
    // The records go to the objects by index: the counts must agree.
    ok = ok && !in.Failed() && objects == GetWJObjectNum() &&
         in.CheckCount(static_cast<std::uint64_t>(objects), kObjectRecordMinBytes);
    std::vector<SObjectSettings> settings(ok ? static_cast<std::size_t>(objects) : 0);
    for (SObjectSettings& s : settings) {
        if (!ReadObjectSettings(in, &s)) break;
    }
    std::vector<SMarkerRecord> records;
    ok = ok && !in.Failed() && ReadMarkerSection(in, &records);
    for (std::int32_t i = 0; ok && i < objects; ++i) ok = GetWJObject(i) != nullptr;
    if (!ok) {
        WJ_LOG_FAILURE(kImportObjectsError);
        return false;
    }

    // The new markers are made first, so a failure leaves the old ones.
    CMarker* oldLast = markerList != nullptr ? markerList->FindLastNode() : nullptr;
    if (!AddMarkers(*this, records, kImportObjectsError)) return false;
    if (oldLast != nullptr) {
        for (CMarker* marker = oldLast; marker != nullptr;) {
            CMarker* previous = marker->GetPrevNode();
            DeleteMarker(marker);
            marker = previous;
        }
    }

    materialCount = count;
    for (std::int32_t i = 0; i < count; ++i) materials[i] = table[static_cast<std::size_t>(i)];
    for (std::int32_t i = 0; i < objects; ++i) {
        CWJObject* object = GetWJObject(i);
        const SObjectSettings& s = settings[static_cast<std::size_t>(i)];
        object->SetName(s.name.c_str());
        object->SetClassName(s.className.c_str());
        object->m_objectID = s.id;
        object->m_objectType = s.type;
        object->m_objectFlags = s.flags;
        object->m_graphicFlags = s.graphicFlags;
        object->m_lodBits = s.lodBits;
        object->m_renderingRadius = s.renderingRadius;
        object->m_commonMaterialIndex = s.commonMaterialIndex;
        object->m_useExtMaterials = s.useExtMaterials;
        for (std::uint32_t k = 0; k < s.extCount; ++k) object->m_extMaterialIndices[k] = s.extIndices[k];
        RaiseIDCounter(&lastWJObjectID, IdLow(s.id), IdHigh(s.id));
    }
    return true;
}
