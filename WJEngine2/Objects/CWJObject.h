// The 3D object of a world: a named node of the world's object list with its
// 64-bit object ID, its patches (each a main polygons grid with up to three
// level-of-detail grids), its selection and working marks, its graphic flags
// and the list of objects adjacent to it. Objects live on the class heap of
// CWJObject; every node keeps the list's first node and count.
//
// 64-bit IDs are passed as low and high 32-bit words and compared as
// unsigned 64-bit values.
#pragma once

#include <cstdint>

#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Foundation/NodeList.h"

class CPatch;
class CPolygon;
struct DriverTable;

class CWJObject : public CCachedListNode<CWJObject> {
public:
    WJ_CLASS_HEAP(CWJObject)

    // Values of m_objectType.
    static constexpr std::uint8_t kLandscape = 1;
    static constexpr std::uint8_t kRoad = 2;
    static constexpr std::uint8_t kInserted = 3;
    // Bit of m_graphicFlags: drawn depth-sorted (glass objects).
    static constexpr std::uint32_t kGraphicZSort = 0x2000;

    CWJObject();
    ~CWJObject();
    CWJObject(const CWJObject&) = delete;
    CWJObject& operator=(const CWJObject&) = delete;

    // The object list (any node answers for the whole list).
    CWJObject* GetFirstWJObject() const { return GetCachedFirst(); }
    int GetWJObjectNum() const { return GetCachedCount(); }
    CWJObject* FindFirstWJObject() const { return FindFirstNode(); }
    CWJObject* FindLastWJObject() const { return FindLastNode(); }
    CWJObject* GetPrevWJObject() const { return GetPrevNode(); }
    CWJObject* GetNextWJObject() const { return GetNextNode(); }
    void SetPrevWJObject(CWJObject* object) { SetPrevNode(object); }
    void SetNextWJObject(CWJObject* object) { SetNextNode(object); }
    // Object i from the first node; null when negative or not below the count.
    CWJObject* GetWJObject(int index) const { return GetCachedNodeAt(index); }
    // Appends a new object and recounts; null when it cannot be allocated.
    CWJObject* AddNewWJObject();
    // Appends n objects and recounts once; the first of them, null for n <= 0
    // or when not even the first could be allocated (stops at the first
    // failed allocation).
    CWJObject* AddNewWJObjects(int n);
    // Unlinks, destroys and frees an object of this list and recounts the
    // rest; false for null or an object not in the list.
    bool DeleteWJObject(CWJObject* object);
    // Counts the list and stores count and first node in every node; 0.
    int RecountWJObjects();
    void RefreshWJObjectList() { RefreshNodes(); }
    void RecountAndRefreshWJObjectList() { RefreshNodes(); }

    // Names and flags.
    const char* GetName() const { return m_name; }
    const char* GetClassName() const { return m_className; }
    // Replace the text by a heap copy; null leaves it unchanged.
    void SetName(const char* name);
    void SetClassName(const char* name);
    // Mode 1: member when selected; mode 2: member; else not. The patches
    // take the same value.
    void SetMonopolisticMode(std::int32_t mode);
    std::uint8_t IsSelected() const { return m_selectionFlag; }
    // Selection flag = own selected byte, or a patch with a selection.
    void UpdateSelectionFlag();
    // Clears the selection of the object, its patches and their grids and
    // polygons, then updates the summary.
    void UnselectAll();
    // Clears the source mark of the object and of its patches.
    void ClearSourceFlags();

    // Patches.
    CPatch* GetPatchList() const { return m_patchList; }
    // Rebuilds the patch index; returns the patch count.
    int CalcPatchNum();
    int GetPatchNum() const { return m_patchIndex.GetCount(); }
    CPatch* GetPatch(int index) const;
    // Appends a patch whose ID is the largest patch ID of the whole object
    // list + 1; null when it cannot be allocated.
    CPatch* AddNewPatch();
    bool DeletePatch(CPatch* patch);
    std::uint64_t GetMaxPatchId() const;
    CPatch* FindPatchById(std::uint32_t low, std::uint32_t high) const;

    // Polygons of the patches' main grids.
    CPolygon* FindPolygon(const CPolygon* polygon) const;
    CPolygon* FindPolygonById(std::uint32_t low, std::uint32_t high) const;
    // The same, skipping grids whose stored polygon ID range excludes the ID.
    CPolygon* FindPolygonByIdFast(std::uint32_t low, std::uint32_t high) const;
    bool DeletePolygon(CPolygon* polygon);
    bool DeletePolygonById(std::uint32_t low, std::uint32_t high);

    // Adjacent objects.
    int GetAdjacentWJObjectNum() const { return m_adjacentCount; }
    CWJObject* GetAdjacentWJObject(int index) const;
    // Adds the object unless one with its ID is listed; arrays grow by 16.
    void AddPointerToAdjacentWJObject(CWJObject* object);
    // Removes every entry that points at the object; null does nothing.
    void RemoveAdjacentWJObject(CWJObject* object);

    // Fields.
    std::uint8_t m_objectType = kInserted;
    std::uint8_t m_noRefresh = 0;
    // The new-object flag: set when the object was read from a file or built
    // by a tool, cleared by the world.
    std::uint8_t m_loaded = 0;
    std::uint8_t m_selectionFlag = 0;
    std::int32_t m_blockNumber = 0;
    char* m_name = nullptr;
    char* m_className = nullptr;
    std::uint8_t m_sourceMark = 0;
    std::uint8_t m_selectedOwn = 0;
    std::uint8_t m_monopolistic = 0;
    std::uint8_t m_hidden = 0;
    std::uint32_t m_graphicFlags = 0;
    std::uint64_t m_objectID = 0;
    DriverTable* m_driver = nullptr;
    CWJObject** m_adjacentObjects = nullptr;
    std::uint64_t* m_adjacentObjectIDs = nullptr;
    std::int32_t m_adjacentCount = 0;
    std::int32_t m_adjacentCapacity = 0;
    CPatch* m_patchList = nullptr;
    CNodeIndex<CPatch> m_patchIndex;
    std::int32_t m_frozen = 0;
};
