// The car export: the car file and its texture pack beside it.
//
// Car file: 16 bytes magic "VIRor2_0.5.Full"; int32 marker count and per
// marker str16 short description (lower case in the file only) and 3 x
// float32 position; int32 object count (frozen ones included) and the
// objects' car records (CWJObject::ExportCarToWJ2); int32 material count
// and the materials in their 45-word short form.
//
// The pack (".trc", the path without its extension) holds the used textures
// of the main packs; every object written counts as a user, frozen or not,
// so no texture of the car is missing from its pack.
#include <string>
#include <string_view>

#include "WJEngine2/Curves/CMarker.h"
#include "WJEngine2/Foundation/BinaryFields.h"
#include "WJEngine2/Foundation/BinaryStream.h"
#include "WJEngine2/Foundation/CReplacingFile.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Foundation/ShellServices.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/Paths.h"

namespace {

const char kCarError[] = "Error: CWorld :: ExportCarToWJ2()";
const char kExportMessage[] = "There was an error, on exporting file";

bool WriteCarFile(CBinaryWriter& out, CWorld& world) {
    out.WriteBytes("VIRor2_0.5.Full", 16);
    ShowProgress(1);
    SetProgressPos(0.0f);
    CMarker* first = world.markerList != nullptr ? world.markerList->GetFirst() : nullptr;
    out.WriteI32(first != nullptr ? first->CalcMarkerNum() : 0);
    for (CMarker* marker = first; marker != nullptr && !out.Failed(); marker = marker->GetNextNode()) {
        WriteLowerString16(out, marker->GetShortDescription());
        WriteXYZ(out, marker->m_position);
    }
    const std::int32_t objects = world.GetWJObjectNum();
    out.WriteI32(objects);
    for (std::int32_t i = 0; i < objects && !out.Failed(); ++i) {
        SetProgressPos(static_cast<float>(i) / static_cast<float>(objects));
        PumpWaitingMessage();
        CWJObject* object = world.GetWJObject(i);
        if (object != nullptr && !object->ExportCarToWJ2(out, 0)) return false;
    }
    if (world.materialCount < 0 || world.materialCount > CWorld::kMaxMaterials) return false;
    out.WriteI32(world.materialCount);
    for (std::int32_t i = 0; i < world.materialCount && !out.Failed(); ++i) world.materials[i].WriteShort(out);
    return !out.Failed();
}

// The path without the extension of its file name, + ".trc".
std::string CarPackPath(const char* path) {
    const std::string_view full(path);
    const std::string_view extension = win32::GetExtension(full);
    const std::size_t cut = extension.empty() ? full.size() : full.size() - extension.size() - 1;
    return std::string(full.substr(0, cut)) + ".trc";
}

}  // namespace

int CWorld::ExportCarToWJ2(const char* path) {
    if (path == nullptr || objectList == nullptr) return 0;
    CReplacingFile file(path);
    if (file.File() == nullptr) {
        WJ_LOG_FAILURE(kCarError);
        return 0;
    }
    CBinaryWriter out(file.File());
    bool ok = WriteCarFile(out, *this) && out.Flush() && file.Commit();
    if (ok) {
        CheckUsedTextures();
        MarkObjectTexturesUsed();
        // The pack exporter puts its letters in place of the last three.
        ok = ExportTexturesPackToWJ2(CarPackPath(path).c_str()) != 0;
    }
    ShowProgress(0);
    if (!ok) {
        WJ_LOG_FAILURE(kCarError);
        // Run in a set of files, the set's owner tells, naming the file.
        if (CReplacingFileSet::Open() == nullptr) ShellMessageBox(kExportMessage, "Error", win32::MB_OK);
        return 0;
    }
    return 1;
}
