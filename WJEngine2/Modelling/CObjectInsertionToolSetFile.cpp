// Object-set files (".ost"): the header (magic, entry count, brush radius,
// bounding control) and per entry the object file's path and every placement
// parameter. Version 1 and 2 are read, version 2 is written. Reading parses
// the whole file before anything changes; writing goes through a temporary
// file.
#include <cstddef>
#include <cstring>
#include <string>

#include "WJEngine2/Foundation/BinaryStream.h"
#include "WJEngine2/Foundation/CReplacingFile.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Modelling/CObjectInsertionTool.h"
#include "WJEngine2/World/CWorld.h"
#include "WJEngine2/World/CWorldProject.h"
#include "platform/win32/Paths.h"

namespace {

// Fields 3 to 10 of a record, and the fields version 2 adds.
constexpr std::uint64_t kCommonFieldBytes = 29;
constexpr std::uint64_t kVersion2FieldBytes = 34;

bool FileExists(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    std::fclose(file);
    return true;
}

// Records the project keeps the set's path in, so that saving again needs
// no question; false when the record cannot be made.
bool KeepSetPath(CWorld* library, const char* path, bool onlyWithoutProject) {
    if (library == nullptr) return true;
    if (onlyWithoutProject && library->project != nullptr) return true;
    CWorldProject* project = library->CreateNewWorldProject();
    if (project == nullptr) return false;
    project->SetSingleFilePath(path);
    return true;
}

}  // namespace

std::string CObjectInsertionTool::FullPath(const char* storedPath) {
    std::string path = storedPath != nullptr ? storedPath : "";
    for (char& c : path) {
        if (c == '\\') c = '/';
    }
    const std::string below = std::string(StartDirectory) + (path.empty() || path[0] != '/' ? "/" : "") + path;
    if (FileExists(below)) return below;
    const std::string resolved = win32::ResolveCaseInsensitive(below);
    if (!resolved.empty() && FileExists(resolved)) return resolved;
    if (!path.empty() && path[0] == '/' && FileExists(path)) return path;
    return below;
}

bool CObjectInsertionTool::ReadSetFile(const char* path, const unsigned char* bytes, std::size_t size) {
    const bool version2 = std::memcmp(bytes, kMagicV2, kMagicSize) == 0;
    CBinaryReader in(bytes + kMagicSize, size - kMagicSize);
    const std::int32_t count = in.ReadI32();
    const float radius = in.ReadFloat();
    const std::uint8_t boundingControl = in.ReadU8();
    const std::uint64_t smallestRecord = 4 + kCommonFieldBytes + (version2 ? kVersion2FieldBytes : 0);
    if (in.Failed() || count < 0 || !in.CheckCount(static_cast<std::uint64_t>(count), smallestRecord)) return false;
    SObjectSetEntry* records = nullptr;
    if (count > 0) {
        records = EngineAllocZeroed<SObjectSetEntry>(count);
        if (records == nullptr) return false;
    }
    for (int i = 0; i < count && !in.Failed(); ++i) {
        SObjectSetEntry& r = records[i];
        r.SetDefaults();
        // A version 1 entry has no joint or selection sets: 0, as stored.
        r.alignmentSelectionSet = 0;
        r.sourceJointSet = 0;
        r.destinationJointSet = 0;
        in.ReadString16(r.name, sizeof r.name);
        in.ReadString16(r.path, sizeof r.path);
        r.key = in.ReadI32();
        r.enabled = in.ReadU8();
        r.intensity = in.ReadI32();
        r.randomScaling = in.ReadFloat();
        r.globalScaling = in.ReadFloat();
        r.xRandomRotation = in.ReadFloat();
        r.yRandomRotation = in.ReadFloat();
        r.zRandomRotation = in.ReadFloat();
        if (!version2) continue;
        r.planeAlignment = in.ReadU8();
        r.landscapeVertexAlignment = in.ReadU8();
        r.alignmentSelectionSet = in.ReadI32();
        in.Skip(1);
        r.autoJoinBodies = in.ReadU8();
        r.referenceClone = in.ReadU8();
        r.autoJoin = in.ReadU8();
        r.alignToLandscape = in.ReadU8();
        r.alignToRoad = in.ReadU8();
        r.alignToInserted = in.ReadU8();
        in.Skip(1 + 2 + 2 + 4 + 4);
        r.sourceJointSet = in.ReadI32();
        r.destinationJointSet = in.ReadI32();
    }
    if (in.Failed()) {
        EngineFree(records);
        return false;
    }

    ClearObjectSet();
    m_radius = radius;
    m_boundingControl = boundingControl;
    for (int i = 0; i < count; ++i) {
        const int before = m_entryCount;
        InsertWJObject(FullPath(records[i].path).c_str());
        if (m_entryCount == before) continue;
        // The parameters go onto the entry made for this record's own file;
        // the key stays the one its loaded object carries.
        SObjectSetEntry& entry = m_entries[m_entryCount - 1];
        const std::int32_t key = entry.key;
        entry = records[i];
        entry.key = key;
        entry.masterID = 0;
    }
    EngineFree(records);
    if (!KeepSetPath(m_libraryWorld, path, false)) WJ_LOG_FAILURE(kSaveError);
    return true;
}

void CObjectInsertionTool::OpenObjectSet(const char* path) {
    if (path == nullptr) return;
    CByteBuffer bytes;
    if (!ReadFileBytes(path, &bytes) || bytes.Size() < static_cast<std::size_t>(kMagicSize)) {
        WJ_LOG_FAILURE(kOpenError);
        return;
    }
    if (std::memcmp(bytes.Data(), kMagicV1, kMagicSize) != 0 && std::memcmp(bytes.Data(), kMagicV2, kMagicSize) != 0) {
        return;
    }
    if (!ReadSetFile(path, bytes.Data(), bytes.Size())) WJ_LOG_FAILURE(kOpenError);
}

bool CObjectInsertionTool::SaveObjectSet(const char* path) {
    if (path == nullptr) return false;
    CReplacingFile file(path);
    if (file.File() == nullptr) {
        WJ_LOG_FAILURE(kSaveError);
        return false;
    }
    CBinaryWriter out(file.File());
    out.WriteBytes(kMagicV2, kMagicSize);
    out.WriteI32(m_entryCount);
    out.WriteFloat(m_radius);
    out.WriteU8(m_boundingControl);
    for (int i = 0; i < m_entryCount; ++i) {
        const SObjectSetEntry& e = m_entries[i];
        // Bounded by the fields' size even when a field lost its zero.
        out.WriteU16(static_cast<std::uint16_t>(strnlen(e.name, sizeof e.name - 1)));
        out.WriteBytes(e.name, strnlen(e.name, sizeof e.name - 1));
        out.WriteU16(static_cast<std::uint16_t>(strnlen(e.path, sizeof e.path - 1)));
        out.WriteBytes(e.path, strnlen(e.path, sizeof e.path - 1));
        // The entry's position: what a reader copying keys in order matches.
        out.WriteI32(i);
        out.WriteU8(e.enabled);
        out.WriteI32(e.intensity);
        out.WriteFloat(e.randomScaling);
        out.WriteFloat(e.globalScaling);
        out.WriteFloat(e.xRandomRotation);
        out.WriteFloat(e.yRandomRotation);
        out.WriteFloat(e.zRandomRotation);
        out.WriteU8(e.planeAlignment);
        out.WriteU8(e.landscapeVertexAlignment);
        out.WriteI32(e.alignmentSelectionSet);
        out.WriteU8(0);
        out.WriteU8(e.autoJoinBodies);
        out.WriteU8(e.referenceClone);
        out.WriteU8(e.autoJoin);
        out.WriteU8(e.alignToLandscape);
        out.WriteU8(e.alignToRoad);
        out.WriteU8(e.alignToInserted);
        out.WriteZeros(1 + 2 + 2 + 4 + 4);
        out.WriteI32(e.sourceJointSet);
        out.WriteI32(e.destinationJointSet);
    }
    out.Flush();
    if (out.Failed() || !file.Commit()) {
        WJ_LOG_FAILURE(kSaveError);
        return false;
    }
    // The file is written even when the path cannot be kept for later saves.
    if (!KeepSetPath(m_libraryWorld, path, true)) WJ_LOG_FAILURE(kSaveError);
    return true;
}
