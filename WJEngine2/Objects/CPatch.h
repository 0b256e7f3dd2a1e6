// A part of an object: a main polygons grid with up to three level-of-detail
// grids, its 64-bit patch ID, its selection, the working marks of the tools,
// the IDs of the neighbouring landscape patches beyond its four sides and,
// at run time only, the neighbours found for them. Patches are nodes of
// their object's patch list and live on the class heap of CPatch.
#pragma once

#include <cstdint>

#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Foundation/NodeList.h"

class CPolygon;
class CPolygonsGrid;
class CWJObject;

class CPatch : public CCachedListNode<CPatch> {
public:
    WJ_CLASS_HEAP(CPatch)

    static constexpr int kLODLevels = 3;
    static constexpr int kSides = 4;

    CPatch();
    ~CPatch();
    CPatch(const CPatch&) = delete;
    CPatch& operator=(const CPatch&) = delete;

    // List (any node answers for the whole list).
    CPatch* GetFirstPatch() const { return GetCachedFirst(); }
    CPatch* FindFirstPatch() const { return FindFirstNode(); }
    CPatch* FindLastPatch() const { return FindLastNode(); }
    CPatch* GetNextPatch() const { return GetNextNode(); }
    int CountPatches() const { return CountNodes(); }
    int GetPatchNum() const { return GetCachedCount(); }
    CPatch* GetPatch(int index) const { return GetCachedNodeAt(index); }
    // Links a new patch after the last one and refreshes the list; null when
    // out of memory.
    CPatch* AddNewPatch();
    // Unlinks, destroys and frees a patch of this list; false when not found.
    bool DeletePatch(CPatch* patch);
    // Writes the first patch and the count into every patch.
    void RecountPatches() { RefreshNodes(); }

    const char* GetName() const { return m_name; }
    // Replaces the name by a heap copy; null changes nothing.
    void SetName(const char* name);
    std::uint8_t IsSelected() const { return m_selected; }
    void SetSelected(std::uint8_t value) { m_selected = value; }
    // Mode 1: member when it has a selection; mode 2: member; else not.
    void SetMonopolisticMode(std::int32_t mode);
    void DeleteChildPatch();

    // Grids.
    CPolygonsGrid* GetPolygonsGrid() const { return m_mainGrid; }
    // Level-of-detail grid 0 to 2; null outside or when the slot is empty.
    CPolygonsGrid* GetLODPolygonsGrid(int level) const;
    // Destroys the main grid and puts a new empty one in its place.
    CPolygonsGrid* CreateCleanPolygonsGrid();
    // Destroys level-of-detail grid n and puts a new empty one in its slot.
    CPolygonsGrid* AllocatePolygonsGridLOD(int level);
    bool DeletePolygon(CPolygon* polygon);
    bool DeletePolygonById(std::uint32_t low, std::uint32_t high);

    // Fields.
    std::uint8_t m_landscape = 0;
    std::uint8_t m_transformedLandscape = 0;
    std::uint8_t m_hasSelection = 0;
    // Neighbour patch IDs beyond the main grid's first column, last column,
    // last row and first row; 0 = none.
    std::uint64_t m_neighbourPatchIDs[kSides] = {};
    // Run-time caches of the neighbours found for those IDs, filled lazily by
    // the seam stitching; a side's not-found byte is set when the look-up
    // found nothing.
    CPatch* m_neighbourPatches[kSides] = {};
    CWJObject* m_neighbourObjects[kSides] = {};
    std::uint8_t m_neighbourNotFound[kSides] = {};
    char* m_name = nullptr;
    std::uint8_t m_form = 1;
    CPatch* m_child = nullptr;
    std::uint8_t m_sourceMark = 0;
    std::uint8_t m_monopolistic = 0;
    std::uint64_t m_patchID = 0;
    std::uint8_t m_selected = 0;
    std::uint8_t m_masked = 0;
    std::uint8_t m_clipMark = 0;
    std::uint8_t m_clipMark2 = 0;
    std::uint8_t m_tunnelClipMark = 0;
    // Set by the hills generator on the patches it shaped.
    std::uint8_t m_hillsMark = 0;
    CPolygonsGrid* m_mainGrid = nullptr;
    CPolygonsGrid* m_lodGrids[kLODLevels] = {};
};
