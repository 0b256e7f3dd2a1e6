// Object and block files: the file around the object records.
//
// Layout (little-endian; str16 = uint16 length and the characters):
//   10 bytes "WJO!V0.01" and a zero; int32 object count; the object records
//   (CWJObject::SaveTo); in single-file mode then the scene settings:
//   uint8 section byte (1); int32 camera count (6) and the camera records
//   (2,012 bytes each); int32 marker count and the marker records; six flag
//   bytes (five reserved 0, then 1 = a material section follows); int32
//   material count and the full material records; uint8 pack count and a
//   str16 name per main texture pack.
//
// Files are kept packed in the compressed-file container; every reader also
// takes the plain form. A reader reads the file whole and parses it from
// memory, and never writes it. Writers deflate the records as they write
// them and never put a half-written file in place of a good one: the new
// file is written under a temporary name and renamed over the old one when
// complete.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "WJEngine2/Curves/CMarker.h"
#include "WJEngine2/Foundation/BinaryFields.h"
#include "WJEngine2/Foundation/BinaryStream.h"
#include "WJEngine2/Foundation/CReplacingFile.h"
#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/World/CWorldProject.h"
#include "WJEngine2/Foundation/ShellServices.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/Textures/CTexturePack.h"
#include "WJEngine2/World/CWorld.h"
#include "WJEngine2/World/CObjectFileReading.h"
#include "WJEngine2/World/CompressFile.h"
#include "WJEngine2/World/SaveFailure.h"
#include "WJEngine2/World/ObjectFileReadAhead.h"
#include "platform/win32/Files.h"
#include "platform/win32/Paths.h"

namespace {

const char kMagic[10] = "WJO!V0.01";
constexpr std::int32_t kBlockAll = -2;
constexpr std::int32_t kStoredCameras = 6;
constexpr std::uint64_t kCameraBytes = 2012;
// The least an object record takes: two empty names, the object ID, the
// block number, four bytes and the oriented box.
constexpr std::uint64_t kMinRecordBytes = 2 + 2 + 8 + 4 + 4 + 48;
// A marker record with empty descriptions.
constexpr std::uint64_t kMinMarkerBytes = 8 + 2 + 2 + 1 + 4 + 1 + 1 + 12;
constexpr std::size_t kPackNameSize = 260;

const char kSaveError[] = "Error: CWorld :: SaveTo()";
const char kAppendError[] = "Error: CWorld :: AppendTo()";
const char kOpenError[] = "Error: CWorld :: OpenFrom()";
const char kOpenFormatError[] = "Error: CWorld :: OpenFrom(), Invalid format";

// The file a path names: the path itself when it exists; otherwise an
// existing file whose name differs only in letter case (files made on
// another system); otherwise the path with "/" for a new file.
std::string ResolvePath(const char* path) {
    if (win32::FileExists(path)) return path;
    std::string resolved = win32::ResolveCaseInsensitive(path);
    if (!resolved.empty() && win32::FileExists(resolved.c_str())) return resolved;
    return win32::ToSlashes(path);
}

// Copies the file to "Temp/temp.wjo" under the start-up folder, over an
// older copy; nothing when there is no file or no "Temp" folder.
void BackUp(const std::string& path) {
    if (StartDirectory[0] == '\0' || !win32::FileExists(path.c_str())) return;
    char backup[kMaxPath];
    const int length = std::snprintf(backup, sizeof backup, "%s/Temp/temp.wjo", StartDirectory);
    if (length <= 0 || length >= static_cast<int>(sizeof backup)) return;
    CReplacingFile::Step();
    win32::CopyFileA(path.c_str(), backup, false);
}

bool TakesPart(const CWJObject* object, std::int32_t block) {
    return object != nullptr && object->GetPatchList() != nullptr &&
           (block == kBlockAll || object->m_blockNumber == block);
}

// The stored fields of a viewport camera, in their order.
void WriteCamera(CBinaryWriter& out, const CCamera& camera) {
    out.WriteI32(camera.snapToGrid);
    WriteXYZ(out, camera.position);
    out.WriteFloat(camera.farDistance);
    out.WriteFloat(camera.nearDistance);
    out.WriteFloat(camera.verticalLensAngle);
    out.WriteFloat(camera.horizontalLensAngle);
    WriteMatrixAsDoubles(out, camera.orientation);
    WriteMatrixAsDoubles(out, camera.view);
    WriteMatrixAsDoubles(out, camera.projection);
    for (const CMatrix4& matrix : camera.frontMapping) WriteMatrixAsDoubles(out, matrix);
    for (const CMatrix4& matrix : camera.topMapping) WriteMatrixAsDoubles(out, matrix);
    for (const CMatrix4& matrix : camera.leftMapping) WriteMatrixAsDoubles(out, matrix);
    out.WriteI32(camera.viewType);
    out.WriteFloat(camera.GetScaleX());
    out.WriteFloat(camera.GetScaleY());
    out.WriteFloat(camera.screenOffsetX);
    out.WriteFloat(camera.screenOffsetY);
    out.WriteFloat(camera.gridStep);
    out.WriteFloat(camera.subgridStep);
    out.WriteFloat(camera.GetRotationAngle());
    out.WriteFloat(camera.rotationCos);
    out.WriteFloat(camera.rotationSin);
    out.WriteI32(camera.movementMode);
    out.WriteFloat(camera.moveStep);
    out.WriteFloat(camera.rotationStep);
    out.WriteFloat(camera.eyeHeight);
    out.WriteI32(camera.depthRangeMode);
}

void ReadCamera(CBinaryReader& in, CCamera* camera) {
    // A camera read from a file keeps its stored screen offset.
    camera->centreOrigin = 0;
    camera->snapToGrid = in.ReadI32();
    ReadXYZ(in, &camera->position);
    camera->farDistance = in.ReadFloat();
    camera->nearDistance = in.ReadFloat();
    camera->verticalLensAngle = in.ReadFloat();
    camera->horizontalLensAngle = in.ReadFloat();
    ReadMatrixFromDoubles(in, &camera->orientation);
    ReadMatrixFromDoubles(in, &camera->view);
    ReadMatrixFromDoubles(in, &camera->projection);
    for (CMatrix4& matrix : camera->frontMapping) ReadMatrixFromDoubles(in, &matrix);
    for (CMatrix4& matrix : camera->topMapping) ReadMatrixFromDoubles(in, &matrix);
    for (CMatrix4& matrix : camera->leftMapping) ReadMatrixFromDoubles(in, &matrix);
    camera->SetViewType(in.ReadI32());
    camera->SetScaleX(in.ReadFloat());
    camera->SetScaleY(in.ReadFloat());
    camera->screenOffsetX = in.ReadFloat();
    camera->screenOffsetY = in.ReadFloat();
    camera->gridStep = in.ReadFloat();
    camera->subgridStep = in.ReadFloat();
    camera->SetRotationAngle(in.ReadFloat());
    camera->rotationCos = in.ReadFloat();
    camera->rotationSin = in.ReadFloat();
    camera->movementMode = in.ReadI32();
    camera->moveStep = in.ReadFloat();
    camera->rotationStep = in.ReadFloat();
    camera->eyeHeight = in.ReadFloat();
    camera->depthRangeMode = in.ReadI32();
}

void WriteMarker(CBinaryWriter& out, CMarker& marker) {
    out.WriteU64(marker.m_markerID);
    out.WriteString16(marker.GetShortDescription());
    out.WriteString16(marker.GetLongDescription());
    out.WriteU8(marker.m_colored);
    const CColorRGBA* color = marker.GetColor();
    out.WriteU8(color->r);
    out.WriteU8(color->g);
    out.WriteU8(color->b);
    out.WriteU8(color->a);
    out.WriteU8(marker.m_monopolistic);
    out.WriteU8(marker.m_selected);
    WriteXYZ(out, *marker.GetPosition());
}

// Reads a stored description; a stored length of 0 keeps the marker's own.
// False when the read fails or the copy cannot be had.
bool ReadDescription(CBinaryReader& in, CMarker* marker, bool isShort) {
    char* text = in.ReadString16Alloc();
    if (text == nullptr) return false;
    if (text[0] != '\0') {
        if (isShort) {
            marker->SetShortDescription(text);
        } else {
            marker->SetLongDescription(text);
        }
    }
    EngineFree(text);
    return !in.Failed();
}

}  // namespace

// ---------------------------------------------------------------- writing

namespace {

// The magic, the count and the records of the block's objects; false when a
// write or a record fails.
std::int32_t CountTakingPart(const CWorld& world, std::int32_t block) {
    std::int32_t count = 0;
    for (std::int32_t i = 0; i < world.GetWJObjectNum(); ++i) {
        if (TakesPart(world.GetWJObject(i), block)) ++count;
    }
    return count;
}

// The records of the block's objects; false when a write or a record fails.
bool WriteRecords(CBinaryWriter& out, const CWorld& world, std::int32_t block) {
    for (std::int32_t i = 0; i < world.GetWJObjectNum() && !out.Failed(); ++i) {
        CWJObject* object = world.GetWJObject(i);
        if (TakesPart(object, block) && !object->SaveTo(out)) return false;
    }
    return !out.Failed();
}

bool WriteObjects(CBinaryWriter& out, const CWorld& world, std::int32_t block) {
    return CWorld::WriteObjectFileHead(out, CountTakingPart(world, block)) && WriteRecords(out, world, block);
}

bool WriteSceneSettings(CBinaryWriter& out, CWorld& world) {
    out.WriteU8(world.singleFileMode);
    out.WriteI32(kStoredCameras);
    for (const CCamera& camera : world.cameras) WriteCamera(out, camera);
    const std::int32_t markers = world.markerList != nullptr ? world.markerList->GetMarkerNum() : 0;
    out.WriteI32(markers);
    for (std::int32_t i = 0; i < markers && !out.Failed(); ++i) {
        CMarker* marker = world.markerList->GetMarker(i);
        if (marker == nullptr) return false;
        WriteMarker(out, *marker);
    }
    out.WriteZeros(5);
    out.WriteU8(1);
    if (world.materialCount < 0 || world.materialCount > CWorld::kMaxMaterials) return false;
    out.WriteI32(world.materialCount);
    for (std::int32_t i = 0; i < world.materialCount && !out.Failed(); ++i) world.materials[i].WriteFull(out);
    // The count is read back as a signed byte: more than 127 names cannot be
    // stored, and such a save fails rather than write a file that loses them.
    const int packs = world.texturePackList != nullptr ? world.texturePackList->GetTexturePackNum() : 0;
    if (packs > 127) return false;
    out.WriteU8(static_cast<std::uint8_t>(packs));
    for (int i = 0; i < packs && !out.Failed(); ++i) {
        const char* name = world.texturePackList->GetTexturePack(i)->GetTexturePackName();
        out.WriteString16(name);
    }
    return !out.Failed();
}

}  // namespace

bool CWorld::WriteObjectFileHead(CBinaryWriter& out, std::int32_t count) {
    out.WriteBytes(kMagic, sizeof kMagic);
    return out.WriteI32(count);
}

int CWorld::SaveTo(const char* path, std::int32_t block) {
    if (path == nullptr) return 0;
    const std::string target = ResolvePath(path);
    // The copy in "Temp" is the user's last good file; the file itself is
    // replaced only by a complete one, so it never needs putting back.
    BackUp(target);
    if (objectList == nullptr) return 0;
    // Alone, the file is its own set; in a save of several files it joins
    // theirs, and the save tells what failed.
    CReplacingFileSet set;
    bool written = false;
    {
        CPackedFileWriter file(target.c_str());
        CBinaryWriter& out = file.Out();
        written = !out.Failed() && WriteObjects(out, *this, block);
        if (written && singleFileMode != 0) written = WriteSceneSettings(out, *this);
        written = written && file.Commit();
    }
    if (!written || !set.Commit()) {
        WJ_LOG_FAILURE(kSaveError);
        ShowSaveFailure(set, target);
        return 0;
    }
    return 1;
}

int CWorld::AppendTo(const char* path, std::int32_t block) {
    if (objectList == nullptr || path == nullptr) return 0;
    const std::string target = ResolvePath(path);
    CByteBuffer bytes;
    if (!ReadFileBytes(target.c_str(), &bytes)) {
        if (win32::FileExists(target.c_str())) {
            WJ_LOG_FAILURE(kAppendError);
            return 0;
        }
        return SaveTo(target.c_str(), block);
    }
    const CUnpackedBytes old(bytes.Data(), bytes.Size());
    if (old.UnpackFailed()) WJ_LOG_FAILURE(kAppendError);
    // The old records with the raised count and the new ones go packed to a
    // new file that replaces the old one only when complete, so the count
    // always agrees with the records.
    CBinaryReader in(old.Data(), old.Size());
    char magic[sizeof kMagic];
    in.ReadBytes(magic, sizeof magic);
    const std::int32_t stored = in.ReadI32();
    const std::int32_t added = CountTakingPart(*this, block);
    if (in.Failed() || std::memcmp(magic, kMagic, sizeof kMagic) != 0 || stored < 0 || stored > INT32_MAX - added) {
        WJ_LOG_FAILURE(kAppendError);
        return 0;
    }
    CPackedFileWriter file(target.c_str());
    CBinaryWriter& out = file.Out();
    WriteObjectFileHead(out, stored + added);
    out.WriteBytes(old.Data() + in.Tell(), static_cast<std::size_t>(in.Remaining()));
    if (!WriteRecords(out, *this, block) || !file.Commit()) {
        WJ_LOG_FAILURE(kAppendError);
        return 0;
    }
    return 1;
}

CWorldProject* CWorld::CreateNewWorldProject() {
    auto* fresh = new CWorldProject;
    if (fresh == nullptr) return nullptr;
    delete project;
    project = fresh;
    return project;
}

// ---------------------------------------------------------------- reading

namespace {

// What a read adds to the world, taken out again when the file turns out
// bad: the new objects and markers (appended at the ends of their lists)
// and the ID counters.
class CObjectFileRollback {
public:
    explicit CObjectFileRollback(CWorld& world)
        : m_world(world),
          m_counters{world.lastPolygonID, world.lastPolygonsGridID, world.lastPatchID, world.lastWJObjectID,
                     world.lastLineID, world.lastMarkerID} {}

    void ObjectsFrom(CWJObject* first) { m_firstObject = first; }
    void MarkerMade(CMarker* marker) {
        if (m_firstMarker == nullptr) m_firstMarker = marker;
    }
    // The five counters of the objects' parts as they were.
    void RestoreObjectCounters() const {
        m_world.lastPolygonID = m_counters[0];
        m_world.lastPolygonsGridID = m_counters[1];
        m_world.lastPatchID = m_counters[2];
        m_world.lastWJObjectID = m_counters[3];
        m_world.lastLineID = m_counters[4];
    }

    void Undo() {
        if (m_firstMarker != nullptr) {
            CMarker* before = m_firstMarker->GetPrevNode();
            if (before != nullptr) {
                before->SetNextNode(nullptr);
            } else {
                m_world.markerList = nullptr;
            }
            m_firstMarker->SetPrevNode(nullptr);
            DeleteChain(m_firstMarker);
            if (m_world.markerList != nullptr) m_world.markerList->RefreshListCache();
        }
        if (m_firstObject != nullptr) {
            CWJObject* before = m_firstObject->GetPrevWJObject();
            if (before != nullptr) {
                before->SetNextWJObject(nullptr);
            } else {
                m_world.objectList = nullptr;
            }
            m_firstObject->SetPrevWJObject(nullptr);
            DeleteChain(m_firstObject);
            m_world.CalcWJObjectNum();
        }
        RestoreObjectCounters();
        m_world.lastMarkerID = m_counters[5];
    }

private:
    // Deletes a chain of nodes that no list holds any more, last first.
    template <class T>
    static void DeleteChain(T* first) {
        T* node = first;
        while (node->GetNextNode() != nullptr) node = node->GetNextNode();
        while (node != nullptr) {
            T* previous = node->GetPrevNode();
            if (previous != nullptr) previous->SetNextNode(nullptr);
            node->SetPrevNode(nullptr);
            delete node;
            node = previous;
        }
    }

    CWorld& m_world;
    std::uint64_t m_counters[6];
    CWJObject* m_firstObject = nullptr;
    CMarker* m_firstMarker = nullptr;
};

// What the scene settings section replaces, read aside and taken over only
// when the whole file was read.
struct SSceneStaging {
    CCamera cameras[CWorld::kCameraSlots];
    // The material table's first materialCount slots (engine heap), or
    // null when the file carries no material section.
    SWorldMaterial* materials = nullptr;
    std::int32_t materialCount = 0;
    // The names of the texture packs the file names, opened once it was read.
    std::vector<std::string> packNames;

    explicit SSceneStaging(const CWorld& world) {
        for (int i = 0; i < CWorld::kCameraSlots; ++i) cameras[i] = world.cameras[i];
    }
    ~SSceneStaging() { EngineFree(materials); }
    SSceneStaging(const SSceneStaging&) = delete;
    SSceneStaging& operator=(const SSceneStaging&) = delete;

    // Copies of the world's first `count` materials; false without memory.
    bool AllocateMaterials(const CWorld& world, std::int32_t count) {
        void* block = EngineAlloc(sizeof(SWorldMaterial) * static_cast<std::size_t>(count > 0 ? count : 1));
        if (block == nullptr) return false;
        materials = static_cast<SWorldMaterial*>(block);
        materialCount = count;
        for (std::int32_t i = 0; i < count; ++i) ::new (&materials[i]) SWorldMaterial(world.materials[i]);
        return true;
    }
    void TakeOver(CWorld& world) const {
        for (int i = 0; i < CWorld::kCameraSlots; ++i) world.cameras[i] = cameras[i];
        if (materials == nullptr) return;
        world.materialCount = materialCount;
        for (std::int32_t i = 0; i < materialCount; ++i) world.materials[i] = materials[i];
    }
};

// The scene settings section after the records, read into the world where
// it can fail (new markers) and aside otherwise.
bool ReadSceneSettings(CBinaryReader& in, CWorld& world, CObjectFileRollback& rollback, SSceneStaging* staging) {
    in.ReadU8();
    const std::int32_t cameraCount = in.ReadI32();
    if (in.Failed() || cameraCount < 0 || cameraCount > kStoredCameras ||
        !in.CheckCount(static_cast<std::uint64_t>(cameraCount), kCameraBytes)) {
        return false;
    }
    for (std::int32_t i = 0; i < cameraCount; ++i) ReadCamera(in, &staging->cameras[i]);

    const std::int32_t markerCount = in.ReadI32();
    if (in.Failed() || markerCount < 0 || !in.CheckCount(static_cast<std::uint64_t>(markerCount), kMinMarkerBytes)) {
        return false;
    }
    for (std::int32_t i = 0; i < markerCount; ++i) {
        CMarker* marker = world.CreateNewMarker();
        if (marker == nullptr) return false;
        rollback.MarkerMade(marker);
        marker->m_markerID = in.ReadU64();
        if (!ReadDescription(in, marker, true) || !ReadDescription(in, marker, false)) return false;
        marker->m_colored = in.ReadU8();
        CColorRGBA* color = marker->GetColor();
        color->r = in.ReadU8();
        color->g = in.ReadU8();
        color->b = in.ReadU8();
        color->a = in.ReadU8();
        marker->m_monopolistic = in.ReadU8();
        marker->m_selected = in.ReadU8();
        ReadXYZ(in, marker->GetPosition());
        if (in.Failed()) return false;
    }

    std::uint8_t flags[6];
    in.ReadBytes(flags, sizeof flags);
    if (flags[5] == 1) {
        const std::int32_t materialCount = in.ReadI32();
        if (in.Failed() || materialCount < 0 || materialCount > CWorld::kMaxMaterials ||
            !in.CheckCount(static_cast<std::uint64_t>(materialCount), SWorldMaterial::kFullRecordMinBytes) ||
            !staging->AllocateMaterials(world, materialCount)) {
            return false;
        }
        // A record without HDR colours keeps those of its slot.
        for (std::int32_t i = 0; i < materialCount && !in.Failed(); ++i) staging->materials[i].ReadFull(in);
    }

    const std::int8_t packCount = in.ReadI8();
    if (packCount < 0) in.SetFailed();
    for (std::int32_t i = 0; i < packCount && !in.Failed(); ++i) {
        char name[kPackNameSize];
        if (in.ReadString16(name, sizeof name) && name[0] != '\0') staging->packNames.emplace_back(name);
    }
    return !in.Failed();
}

}  // namespace

int CWorld::OpenFrom(const char* path, std::int32_t expectedCount) {
    if (path == nullptr) return 0;
    const std::string source = ResolvePath(path);
    if (!win32::FileExists(source.c_str())) return 0;
    CByteBuffer bytes;
    if (!ReadFileBytes(source.c_str(), &bytes)) {
        WJ_LOG_FAILURE(kOpenError);
        return 0;
    }
    return OpenFromBytes(bytes.Data(), bytes.Size(), source.c_str(), expectedCount);
}

std::unique_ptr<SObjectFileReadAhead> CWorld::ReadObjectFileAhead(const char* path) {
    if (path == nullptr) return nullptr;
    std::unique_ptr<SObjectFileReadAhead> ahead(new (std::nothrow) SObjectFileReadAhead);
    if (ahead == nullptr) return nullptr;
    ahead->source = ResolvePath(path);
    if (!win32::FileExists(ahead->source.c_str()) || !ReadFileBytes(ahead->source.c_str(), &ahead->bytes)) {
        return nullptr;
    }
    ahead->file.reset(new (std::nothrow) CUnpackedBytes(ahead->bytes.Data(), ahead->bytes.Size(), true));
    if (ahead->file == nullptr) return nullptr;
    return ahead;
}

std::unique_ptr<CObjectFileReading> CWorld::StartObjectFileReading(const char* path) {
    if (path == nullptr) return nullptr;
    const std::string source = ResolvePath(path);
    // A stopped save of the file is completed or taken back before a byte
    // of it is read; when it cannot be (logged), nothing is read and the
    // open that takes the reading says why.
    std::string why;
    if (!FinishInterruptedSaveOf(source, &why)) return CObjectFileReading::Refused(source, why);
    if (!win32::FileExists(source.c_str())) return nullptr;
    return CObjectFileReading::Start(source);
}

int CWorld::OpenFromReadAhead(SObjectFileReadAhead& ahead, const char* path, std::int32_t expectedCount) {
    if (path == nullptr) return 0;
    if (ahead.file == nullptr || ResolvePath(path) != ahead.source || !win32::FileExists(ahead.source.c_str())) {
        return OpenFrom(path, expectedCount);
    }
    return OpenFromUnpacked(*ahead.file, ahead.source.c_str(), expectedCount);
}

int CWorld::OpenFromBytes(const void* data, std::size_t size, const char* path, std::int32_t expectedCount) {
    // A large file is unpacked while it is read.
    CUnpackedBytes file(data, size, true);
    return OpenFromUnpacked(file, path, expectedCount);
}

int CWorld::OpenFromUnpacked(CUnpackedBytes& file, const char* path, std::int32_t expectedCount) {
    // A damaged container is read on as it is, and fails as a plain file.
    if (file.UnpackFailed()) WJ_LOG_FAILURE(kOpenError);
    CObjectFileRollback rollback(*this);
    CBinaryReader in = file.Reader();
    SSceneStaging staging(*this);
    bool ok = true;

    if (ok) {
        char magic[sizeof kMagic];
        if (in.ReadBytes(magic, sizeof magic) && std::memcmp(magic, kMagic, sizeof kMagic) != 0) {
            WJ_LOG_FAILURE(kOpenFormatError);
            ok = false;
        }
    }
    std::int32_t count = 0;
    if (ok) {
        count = in.ReadI32();
        if (count < 0) in.SetFailed();
        ok = !in.Failed() && (expectedCount == -1 || expectedCount == count) &&
             in.CheckCount(static_cast<std::uint64_t>(count), kMinRecordBytes);
    }
    if (ok && count > 0) {
        const std::int32_t before = GetWJObjectNum();
        CWJObject* first = CreateNewWJObjects(count);
        rollback.ObjectsFrom(first);
        ok = first != nullptr && GetWJObjectNum() == before + count;
        for (CWJObject* object = first; ok && object != nullptr; object = object->GetNextWJObject()) {
            ok = object->OpenFrom(in) && !in.Failed();
            if (path != nullptr) object->SetFilePath(path);
        }
    }
    if (ok && in.Remaining() > 0 && singleFileMode != 0) ok = ReadSceneSettings(in, *this, rollback, &staging);
    // Bytes read from a stream that turns out bad at its end are not taken.
    if (ok && !in.Failed() && !file.Finish()) ok = false;
    if (!ok || in.Failed()) {
        rollback.Undo();
        WJ_LOG_FAILURE(kOpenError);
        if (in.Failed()) {
            const std::string file = path != nullptr ? " \"" + std::string(path) + "\"" : std::string();
            LogLine(("Reading" + file + " stopped: " + in.FailureText()).c_str());
        }
        return 0;
    }
    staging.TakeOver(*this);
    rollback.RestoreObjectCounters();
    // A single file's packs lie in its folder's Textures (or the start-up
    // one); without a path only the start-up one is searched.
    const std::string folder = path != nullptr ? win32::SplitPath(path).folder : std::string();
    for (const std::string& name : staging.packNames) {
        OpenSingleWJObjectsTexturesPack(name.c_str(), path != nullptr ? folder.c_str() : nullptr);
    }
    return 1;
}
