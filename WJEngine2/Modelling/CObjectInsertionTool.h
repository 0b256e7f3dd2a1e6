// The object insertion tool: scatters copies of the objects of an object set
// over the surfaces of the edited world with a circular brush. The engine
// creates one per document and hands it the world; the object insertion
// manager drives it. A stroke creates new objects flagged as newly added;
// OnApplyObjectInsertion accepts them, OnCancelObjectInsertion removes them.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

#include "WJEngine2/Foundation/CMatrix4.h"
#include "WJEngine2/Foundation/CSpaceVertex.h"
#include "WJEngine2/Foundation/CVector3.h"
#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Modelling/SInsertionPlacement.h"
#include "WJEngine2/Modelling/SObjectSetEntry.h"

class CWorld;
class CWJObject;

class CObjectInsertionTool {
public:
    WJ_CLASS_HEAP(CObjectInsertionTool)

    static constexpr char kInsertError[] = "Error: CObjectInsertionTool :: InsertWJObject()";
    static constexpr char kDeleteError[] = "Error: CObjectInsertionTool :: DeleteWJObject()";
    static constexpr char kPlacementsError[] =
        "Error: CObjectInsertionTool :: OnCreateAdditionalInsertedObjectData( )";
    static constexpr char kCreateError[] = "Error: CObjectInsertionTool :: OnCreateObjectInsertion()";
    static constexpr char kCancelError[] = "Error: CObjectInsertionTool :: OnCancelObjectInsertion()";
    static constexpr char kOpenError[] = "Error: CObjectInsertionTool :: OpenObjectSet()";
    static constexpr char kSaveError[] = "Error: CObjectInsertionTool :: SaveObjectSet()";
    static constexpr char kMagicV1[] = "INS!OBJ!SET!V0.01";
    static constexpr char kMagicV2[] = "INS!OBJ!SET!V0.02";
    static constexpr int kMagicSize = 18;

    // The seconds the placement computation seeds the random generator with;
    // tests replace it to get a fixed pattern.
    using SeedFunction = std::uint32_t (*)();
    static SeedFunction seedFunction;

    CObjectInsertionTool() = default;
    ~CObjectInsertionTool();
    CObjectInsertionTool(const CObjectInsertionTool&) = delete;
    CObjectInsertionTool& operator=(const CObjectInsertionTool&) = delete;

    // ---- The set (CObjectInsertionTool.cpp) ---------------------------------

    // Loads a one-object file as a new entry; a file that cannot be loaded
    // as exactly one object shows the "Too many WJObjects" box and adds
    // nothing. Null does nothing.
    void InsertWJObject(const char* path);
    // Removes the entry with the key and its loaded object.
    void DeleteWJObject(int key);
    // Entry i, null outside 0 .. count - 1.
    SObjectSetEntry* GetObjectSetEntry(int i) const;
    int GetObjectSetEntryNum() const { return m_entryCount; }
    // Deletes the library world and every entry.
    void ClearObjectSet();
    // The library object carrying the key, null when none.
    CWJObject* FindLibraryObject(int key) const;

    // ---- Placements, copies, apply and cancel (CObjectInsertionToolPlacement.cpp)

    // Computes the placements of the next stroke.
    void OnCreateAdditionalInsertedObjectData();
    // Copies the wheel rotation into every placement.
    void SetInsertionRotation();
    // Creates the copies of the computed placements in the edited world.
    void OnCreateObjectInsertion();
    // Accepts the series: fresh IDs for the new objects, flags cleared.
    void OnApplyObjectInsertion();
    // Removes the objects created since the last accept.
    void OnCancelObjectInsertion();
    // The placement matrix turns (0, 1, 0) onto the direction; identity for
    // (0, 1, 0), a zero vector or null.
    void SetRotationByDirection(const CVector3* direction);
    // Copies the surface normal into out and returns out.
    CVector3* GetSurfaceNormal(CVector3* out) const;
    // The brush direction: the surface normal.
    CVector3 GetDirection() const { return m_normal; }
    // The object placed last (the destination of joins), null when none or
    // when it has been deleted since. Setting it keeps its ID.
    CWJObject* GetLastInserted() const;
    void SetLastInserted(const CWJObject* object);
    // The picked object when it still is in the edited world, else null.
    CWJObject* GetPickedObject() const;

    // Surface search: a hit of the short segment a-b on an allowed surface
    // of an object crossed by the long segment c-d. typeFilter[t - 1] allows
    // object type t.
    bool FindSurfacePoint(const CSpaceVertex& a, const CSpaceVertex& b, const CSpaceVertex& c,
                          const CSpaceVertex& d, const std::uint8_t typeFilter[3], CSpaceVertex* hit,
                          CVector3* normal, std::int32_t* block) const;
    // Joins between the previous and the new object (set numbers -1: none).
    void AutoJoin(const CWJObject* previous, CWJObject* object, int destinationSet, int sourceSet) const;
    void AutoJoinBodies(const SInsertionPlacement& placement, const CWJObject* previous, CWJObject* object,
                        int destinationSet, int sourceSet) const;
    // Turns the object's direction onto the tool's normal about the point.
    void AlignObjectToPlane(CWJObject* object, const CSpaceVertex& point) const;
    // Snaps the selection set's vertices onto the surface below.
    void AlignVerticesToLandscape(CWJObject* object, int selectionSet, const SObjectSetEntry* entry) const;

    // ---- Set files (CObjectInsertionToolSetFile.cpp) ------------------------

    // Replaces the set by the file's set; any fault leaves everything as it
    // was (logged). Another magic does nothing.
    void OpenObjectSet(const char* path);
    // Writes the set (version 2) through a temporary file; false (logged)
    // when the file was not written, the old file then left as it was.
    bool SaveObjectSet(const char* path);

    // ---- Fields -----------------------------------------------------------

    // The world holding one loaded object per entry, owned.
    CWorld* m_libraryWorld = nullptr;
    // The set (engine heap, owned).
    SObjectSetEntry* m_entries = nullptr;
    std::int32_t m_entryCount = 0;
    // The edited world, set by the engine after construction; not owned.
    CWorld* m_world = nullptr;
    float m_radius = 30.0f;
    float m_yOffset = 0.0f;
    std::uint8_t m_boundingControl = 0;
    // Where the insertion point is, written by the insertion-point service:
    // the brush centre, the unit surface normal and the object under the
    // cursor (not owned).
    CSpaceVertex m_centre;
    CVector3 m_normal;
    CMatrix4 m_placementMatrix;
    // The placements of the next stroke (engine heap, owned) and their count.
    SInsertionPlacement* m_placements = nullptr;
    std::int32_t m_placementCount = 0;
    float m_wheelRotation = 0.0f;
    std::uint8_t m_placeOnLandscape = 1;
    std::uint8_t m_placeOnRoad = 0;
    std::uint8_t m_placeOnInserted = 0;
    std::uint8_t m_pickReferences = 0;
    // The object placed last, by object ID (0 none).
    std::uint64_t m_lastInsertedID = 0;
    CWJObject* m_pickedObject = nullptr;
    // "Manual Dst": the join destination set is the typed number.
    std::uint8_t m_manualDestination = 0;
    std::int8_t m_manualDestinationSet = 0;

private:
    // The edited world's object with the ID, null for 0 or none.
    CWJObject* FindInWorld(std::uint64_t id) const;
    // The file a stored entry path names: below the working directory when
    // it begins with a separator, else as it stands ("\\" read as "/").
    static std::string FullPath(const char* storedPath);
    // The destination set by the manual destination rule.
    int DestinationSet(const CWJObject* previous, int destinationSet) const;
    void ForgetSeries();
    bool ReadSetFile(const char* path, const unsigned char* bytes, std::size_t size);
};
