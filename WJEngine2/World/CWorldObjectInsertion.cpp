// Whole objects in and out of the world outside the project: single object
// files saved and opened, objects of a file inserted at a point with fresh
// IDs, copies of an object placed by the insertion tool, a level of detail
// from a one-object file, the overlap test and the deletion of the
// selection.
#include <cctype>
#include <cstring>
#include <memory>

#include "WJEngine2/Curves/CLight.h"
#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Curves/CMarker.h"
#include "WJEngine2/Curves/CSceneCamera.h"
#include "WJEngine2/Foundation/BinaryStream.h"
#include "WJEngine2/Foundation/CVector3.h"
#include "WJEngine2/Foundation/ElementId.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Foundation/ShellServices.h"
#include "WJEngine2/Foundation/strutil.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/Objects/CWJObjectRef.h"
#include "WJEngine2/World/CRoadCut.h"
#include "WJEngine2/World/CWorld.h"
#include "WJEngine2/World/CWorldProject.h"
#include "WJEngine2/World/CompressFile.h"
#include "WJEngine2/World/ObjectFileReadAhead.h"
#include "WJEngine2/World/SaveFailure.h"
#include "platform/win32/MessageBox.h"

namespace {

const char kObjectFileMagic[10] = "WJO!V0.01";

template <class Fn>
void ForEachObjectUntilNull(const CWorld& world, Fn&& fn) {
    for (std::int32_t i = 0; i < world.GetWJObjectNum(); ++i) {
        CWJObject* object = world.GetWJObject(i);
        if (object == nullptr) return;
        fn(object);
    }
}

// Fresh patch, grid and polygon IDs from the world's counters, counting on;
// each counter ends at the last ID it handed out (never lower than it was).
// The grids' polygon ID ranges follow, so that the fast look-up finds them.
void RenumberPatches(CWorld& world, CWJObject* object) {
    std::uint64_t patchID = world.lastPatchID;
    std::uint64_t gridID = world.lastPolygonsGridID;
    std::uint64_t polygonID = world.lastPolygonID;
    for (int i = 0; i < object->GetPatchNum(); ++i) {
        CPatch* patch = object->GetPatch(i);
        if (patch == nullptr) break;
        patch->m_patchID = ++patchID;
        CPolygonsGrid* grid = patch->GetPolygonsGrid();
        if (grid == nullptr) continue;
        grid->m_gridID = ++gridID;
        for (int k = 0; k < grid->GetPolygonNum(); ++k) {
            CPolygon* polygon = grid->GetPolygon(k);
            if (polygon == nullptr) continue;
            polygon->m_polygonID = ++polygonID;
        }
        grid->DefineMinMaxPolygonsID();
    }
    CWorld::RaiseIDCounter(&world.lastPatchID, IdLow(patchID), IdHigh(patchID));
    CWorld::RaiseIDCounter(&world.lastPolygonsGridID, IdLow(gridID), IdHigh(gridID));
    CWorld::RaiseIDCounter(&world.lastPolygonID, IdLow(polygonID), IdHigh(polygonID));
}

}  // namespace

// ---- Single object files ----

int CWorld::SaveWJOFile(const char* path) {
    if (path == nullptr) return 0;
    // The packs the file names go with it where its opening looks for them;
    // a stopped save of the file, or of a project that holds it, is
    // finished first.
    return SaveWithTexturePacks(path, [](CWorld& world, const char* file) {
        world.singleFileMode = 1;
        const int saved = world.SaveTo(file, -2);
        world.singleFileMode = 0;
        return saved;
    });
}

void CWorld::OpenWJOFile(const char* path) { OpenWJOFileWithCount(path, -1); }

int CWorld::OpenWJOFileWithCount(const char* path, std::int32_t expectedCount) {
    return OpenWJOFileWithCount(path, expectedCount, nullptr);
}

int CWorld::OpenWJOFileWithCount(const char* path, std::int32_t expectedCount, SObjectFileReadAhead* ahead) {
    if (path == nullptr) return 0;
    for (CCamera& camera : cameras) {
        if (camera.GetViewType() != CCamera::kPerspective) continue;
        camera.position.Set(-15.5f, 14.5f, -15.5f);
        camera.moveStep = 0.25f;
        camera.rotationStep = 1.0f;
        camera.Pitch(-15.0f);
    }
    ClearNewWJObjectFlags();
    // Opening the world's own file: what a save of it stopped part way left
    // goes (the reading ahead of it did that already).
    if (project != nullptr && project->m_state == CWorldProject::kStateSingleFile &&
        project->GetSingleFilePath() != nullptr && std::strcmp(project->GetSingleFilePath(), path) == 0) {
        unreadProjectFile.clear();
        unreadProjectReason.clear();
        std::string why;
        const bool whole = ahead != nullptr ? ahead->refusal.empty() : FinishInterruptedSaveOf(path, &why);
        if (!whole) {
            // The file and its packs may be a mix of two saves (logged).
            unreadProjectFile = path;
            unreadProjectReason = ahead != nullptr ? ahead->refusal : why;
            WJ_LOG_FAILURE("Error: CWorld :: OpenWJOFile()");
            return 0;
        }
    }
    singleFileMode = 1;
    const int result = ahead != nullptr ? OpenFromReadAhead(*ahead, path, expectedCount) : OpenFrom(path, expectedCount);
    singleFileMode = 0;
    // No environment file comes with the objects to set the counters: new
    // items must not reuse a loaded ID.
    if (result != 0) RaiseIDCountersToIDsInUse();

    loadMissingTexturesFromLocalDir = 1;
    char folder[kTextureNameSize] = {};
    GetPathFrom(path, folder, sizeof folder);
    SetLocalDirTexture(folder);
    if (skipTextureBindingOnOpen == 0) UpdatePolygonTexturePointers();
    loadMissingTexturesFromLocalDir = 0;
    return result;
}

int CWorld::InsertFromFile(const char* path, const CSpaceVertex* position) {
    if (path == nullptr || position == nullptr) return 0;
    // The file is read as its open would read it: a stopped save of it (a
    // new pack placed, the object file not yet) completed first.
    std::string why;
    const bool whole = FinishInterruptedSaveOf(path, &why);
    TellTakenBackSaves();
    if (!whole) {
        WJ_LOG_FAILURE("Error: CWorld :: InsertFromFile()");
        ShellMessageBox(("Cannot insert \"" + std::string(path) + "\": " + why + ".").c_str(), "Error",
                        win32::MB_OK | win32::MB_ICONERROR);
        return 0;
    }
    ClearNewWJObjectFlags();
    const int read = OpenFrom(path);
    UpdatePolygonTexturePointers();
    const std::int32_t block = GetBlockIDAtPoint(position);
    ForEachObjectUntilNull(*this, [&](CWJObject* object) {
        if (object->m_loaded == 0) return;
        AssignNewIDs(object);
        object->Move(CVector3(position->x, position->y, position->z));
        object->m_blockNumber = block;
    });
    ClearNewWJObjectFlags();
    return read;
}

bool CWorld::IsEmpty() const {
    return lineList == nullptr && GetWJObjectNum() == 0 && objectList == nullptr && mountainList == nullptr &&
           damRoadList == nullptr && plateauList == nullptr && tunnelList == nullptr && roadList == nullptr &&
           waterList == nullptr;
}

void CWorld::AssignNewIDs(CWJObject* object) {
    if (object == nullptr) return;
    object->m_objectID = lastWJObjectID + 1;
    RaiseIDCounter(&lastWJObjectID, IdLow(object->m_objectID), IdHigh(object->m_objectID));
    RenumberPatches(*this, object);
}

// ---- Copies placed by the insertion tool ----

CWJObject* CWorld::InsertWJObjectInto(CWJObject* target, const CWJObject* source, const CSpaceVertex* position,
                                      float scale, float angleX, float angleY, float angleZ, std::int32_t block) {
    if (target == nullptr || source == nullptr) return nullptr;
    source->DuplicateWJObject(target);
    // Fresh grid and polygon IDs as well: copies must not share them.
    RenumberPatches(*this, target);
    const CSpaceVertex origin;
    target->Scale(CVector3(1.0f, 1.0f, 1.0f), scale, origin);
    target->Rotate(CVector3(1.0f, 0.0f, 0.0f), angleX, origin);
    target->Rotate(CVector3(0.0f, 1.0f, 0.0f), angleY, origin);
    target->Rotate(CVector3(0.0f, 0.0f, 1.0f), angleZ, origin);
    if (position != nullptr) target->Move(CVector3(position->x, position->y, position->z));
    target->CalcGeometry();
    target->m_blockNumber = block;
    UpdateWJObjectTexturePointers(target);
    target->m_loaded = 1;
    return target;
}

CWJObject* CWorld::InsertWJObject(const CWJObject* source, const CSpaceVertex* position, float scale, float angleX,
                                  float angleY, float angleZ, std::int32_t block) {
    if (source == nullptr) return nullptr;
    CWJObject* target = CreateNewWJObject();
    if (target == nullptr) {
        WJ_LOG_FAILURE("Error: CWorld :: InsertWJObject()");
        return nullptr;
    }
    return InsertWJObjectInto(target, source, position, scale, angleX, angleY, angleZ, block);
}

bool CWorld::IsWJObjectOverlapping(const CWJObject* object) const {
    if (object == nullptr || GetWJObjectNum() == 0) return false;
    for (std::int32_t i = 0; i < GetWJObjectNum(); ++i) {
        const CWJObject* other = GetWJObject(i);
        if (other == nullptr) break;
        if (other == object || other->IsLandscape() || other->IsTransformedLandscape()) continue;
        if (other->IsPointNearBoundingSphere(&object->m_centre, object->GetBoundingRadius()) &&
            object->IntersectsWJObject(other)) {
            return true;
        }
    }
    return false;
}

// ---- A level of detail from a one-object file ----

void CWorld::InsertLODWJObject(CWJObject* object, const char* path, std::int32_t level) {
    if (object == nullptr || path == nullptr) return;
    const std::uint64_t counters[5] = {lastPolygonID, lastPolygonsGridID, lastPatchID, lastWJObjectID, lastLineID};
    const auto restoreCounters = [&] {
        lastPolygonID = counters[0];
        lastPolygonsGridID = counters[1];
        lastPatchID = counters[2];
        lastWJObjectID = counters[3];
        lastLineID = counters[4];
    };

    // Read whole and unpacked in memory: the file itself is never rewritten.
    CByteBuffer bytes;
    if (!ReadFileBytes(path, &bytes)) {
        WJ_LOG_FAILURE("Error: CWorld :: InsertLODWJObject()");
        return;
    }
    CUnpackedBytes file(bytes.Data(), bytes.Size());
    CBinaryReader in = file.Reader();
    char magic[sizeof kObjectFileMagic] = {};
    in.ReadBytes(magic, sizeof magic);
    if (in.Failed() || file.UnpackFailed() || std::memcmp(magic, kObjectFileMagic, sizeof magic) != 0) {
        WJ_LOG_FAILURE("Error: CWorld :: InsertLODWJObject(), Invalid format");
        WJ_LOG_FAILURE("Error: CWorld :: InsertLODWJObject()");
        return;
    }
    const std::int32_t count = in.ReadI32();
    if (in.Failed() || count != 1) {
        if (!in.Failed()) ShellMessageBox("Must be one object only", "Information", win32::MB_ICONINFORMATION);
        WJ_LOG_FAILURE("Error: CWorld :: InsertLODWJObject()");
        return;
    }
    std::unique_ptr<CWJObject> temporary(new CWJObject);  // null when out of memory
    if (temporary == nullptr) {
        WJ_LOG_FAILURE("Error: CWorld :: InsertLODWJObject( )");
        return;
    }
    const bool read = CWJObject::ReadFrom(in, temporary.get());
    restoreCounters();
    if (!read) {
        WJ_LOG_FAILURE("Error: CWorld :: InsertLODWJObject()");
        return;
    }
    object->InsertLOD(temporary.get(), level);
    UpdateWJObjectTexturePointers(object);
    restoreCounters();
}

// ---- Deleting the selection ----

void CWorld::DeleteSelected() {
    const auto progress = [](std::int32_t done, std::int32_t total) {
        SetProgressPos(total > 0 ? static_cast<float>(done) / static_cast<float>(total) : 0.0f);
        PumpWaitingMessage();
    };

    // Lines: the walk stays at the index of a deleted line.
    ShowProgress(1);
    SetProgressPos(0.0f);
    {
        const std::int32_t total = GetSelectedLineNum();
        std::int32_t done = 0;
        for (std::int32_t i = 0; lineList != nullptr;) {
            CLine* line = lineList->GetLine(i);
            if (line == nullptr) break;
            if (!line->HasSelection()) {
                ++i;
                continue;
            }
            DeleteLine(line);
            progress(++done, total);
        }
    }
    ShowProgress(0);

    // Objects, last first: the ones selected as a whole go; the others lose
    // their selected references.
    ShowProgress(1);
    SetProgressPos(0.0f);
    CRoadCut::SelectWholeRoads(*this);
    // The roads going and every road cut after them give their ground back
    // first; the roads that stay are cut again afterwards (unless the caller
    // set the cuts aside and makes them again itself).
    const bool cutsSetAside = roadCutsSetAside > 0;
    SetRoadCutsAside(FirstRoadCutOfSelection());
    {
        const std::int32_t total = GetSelectedWJObjectNum();
        std::int32_t done = 0;
        for (std::int32_t i = GetWJObjectNum() - 1; i >= 0 && objectList != nullptr; --i) {
            CWJObject* object = GetWJObject(i);
            if (object == nullptr || object->IsSelected() == 0) continue;
            if (object->m_selectedOwn != 0) {
                // What a builder made gives back the landscape it hid.
                GiveBackGroundOf(object);
                if (i == 0) {
                    CalcWJObjectNum();
                    DeleteWJObject(object);
                } else {
                    DeleteWJObjectNoIndex(object);
                }
                progress(++done, total);
                continue;
            }
            for (int r = object->GetRefWJObjectNum() - 1; r >= 0; --r) {
                CWJObjectRef* reference = object->GetRefWJObject(r);
                if (reference != nullptr && reference->m_selected != 0) object->DeleteRefWJObject(reference);
            }
            object->UpdateSelectionFlag();
        }
        CalcWJObjectNum();
        ResetPatchNeighbourCaches();
    }
    ShowProgress(0);
    if (!cutsSetAside) RemakeRoadCutsSetAside();

    ShowProgress(1);
    SetProgressPos(0.0f);
    {
        const std::int32_t total = GetSelectedLightNum();
        std::int32_t done = 0;
        for (CLight* light = lightList == nullptr ? nullptr : lightList->FindFirstNode(); light != nullptr;) {
            CLight* next = light->GetNextNode();
            if (light->m_selected != 0) {
                DeleteLight(light);
                progress(++done, total);
            }
            light = next;
        }
    }
    ShowProgress(0);

    ShowProgress(1);
    SetProgressPos(0.0f);
    {
        const std::int32_t total = GetSelectedMarkerNum();
        std::int32_t done = 0;
        for (CMarker* marker = markerList == nullptr ? nullptr : markerList->FindFirst(); marker != nullptr;) {
            CMarker* next = marker->GetNextNode();
            if (marker->m_selected != 0) {
                DeleteMarker(marker);
                progress(++done, total);
            }
            marker = next;
        }
    }
    ShowProgress(0);

    ShowProgress(1);
    SetProgressPos(0.0f);
    {
        const std::int32_t total = GetSelectedSceneCameraNum();
        std::int32_t done = 0;
        for (std::int32_t i = GetSceneCameraNum() - 1; i >= 0; --i) {
            CSceneCamera* camera = GetSceneCamera(i);
            if (camera == nullptr || camera->m_selected == 0) continue;
            DeleteSceneCamera(camera);
            progress(++done, total);
        }
    }
    ShowProgress(0);
}
