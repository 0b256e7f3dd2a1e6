// A part of an object: one piece of surface, either a spline surface with the
// regular polygons grid sampled from it (form 1) or a polygons grid alone
// (form 2, a regular grid or a free list of polygons). Besides its main grid
// a patch may hold up to three level-of-detail grids, coarser copies of the
// main grid: level n covers blocks of (2 << n) x (2 << n) main-grid cells, so
// LOD vertex (r, c) corresponds to main-grid vertex (r x (2 << n),
// c x (2 << n)).
//
// Patches are nodes of their object's patch list and live on the class heap
// of CPatch. A patch owns its name, child patch, spline surface, grids and
// adjacency arrays; the patches it lists as adjacent belong to other objects
// (or to its own) and are never freed by it: before a patch goes, its object
// removes it from every adjacency list of the world (CWJObject::DeletePatch
// and the object's destructor).
//
// 64-bit IDs are passed as low and high 32-bit words, or whole, and compared
// as unsigned 64-bit values.
#pragma once

#include <cstdint>

#include "WJEngine2/Foundation/CSpaceVertex.h"
#include "WJEngine2/Foundation/CVector3.h"
#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Foundation/NodeList.h"

class CBinaryReader;
class CBinaryWriter;
class CPolygon;
class CPolygonsGrid;
class CSplineSurface;
class CWJObject;

class CPatch : public CCachedListNode<CPatch> {
public:
    WJ_CLASS_HEAP(CPatch)

    static constexpr int kLODLevels = 3;
    static constexpr int kSides = 4;
    // Values of m_form.
    static constexpr std::uint8_t kSplineSurfacePatch = 1;
    static constexpr std::uint8_t kPolygonsGridPatch = 2;
    // Adjacency arrays grow by this many entries.
    static constexpr int kAdjacentGrowth = 16;

    // ==== Data model and lifecycle (CPatch.cpp) ===============================

    CPatch();
    // Frees the name and destroys the child patch, the spline surface, the
    // main grid, the adjacency arrays and the level-of-detail grids.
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

    // Name, flags, selection.
    const char* GetName() const { return m_name; }
    // Replaces the name by a heap copy; null changes nothing.
    void SetName(const char* name);
    // The patch's temporary value, given to its main grid as well.
    void SetTemporary(std::int32_t value);
    void DeleteChildPatch();
    std::uint8_t IsSelected() const { return m_selected; }
    void SetSelected(std::uint8_t value) { m_selected = value; }
    std::uint8_t HasSelection() const { return m_hasSelection; }
    // Has selection = the patch is selected, or its spline surface or main
    // grid has something selected (each summary recomputed first).
    void UpdateHasSelection();
    std::uint8_t HasMask() const { return m_hasMask; }
    void UpdateHasMask();
    // Masked = selected; the surface and the main grid mask their selections.
    void MaskSelected();
    void SetSplineSurfaceSelected(std::uint8_t value);
    void SetPolygonsGridSelected(std::uint8_t value);
    void SelectAllPolygons(std::uint8_t value);
    // Clears the source mark of the patch and of its main grid.
    void ClearSourceFlags();
    // Mode 1: member when it has a selection; mode 2: member; else not.
    void SetMonopolisticMode(std::int32_t mode);
    // Passes mode and keep to the surface, the main grid and each LOD grid;
    // stores modes 1 and 2.
    void SwitchToMode(std::int32_t mode, std::uint8_t keep);

    // Adjacent patches.
    int GetAdjacentPatchNum() const { return m_adjacentCount; }
    // Entry i; null outside 0 .. count - 1 or without an array.
    CPatch* GetAdjacentPatch(int i) const;
    // Adds the patch unless null or one with its ID is listed; the arrays
    // grow by 16 entries (nothing is added when they cannot).
    void AddAdjacentPatch(CPatch* patch);
    bool IsAdjacentPatch(const CPatch* patch) const;
    // True when a listed patch now has the ID.
    bool IsAdjacentPatchId(std::uint32_t low, std::uint32_t high) const;
    // Removes every entry that points at the patch; the rest keep their order.
    void DeletePointerToAdjacentPatch(const CPatch* patch);
    // The same for every patch of an array sorted by address (the entries
    // are compared, never followed).
    void DeletePointersToAdjacentPatches(CPatch* const* sorted, int count);
    // The normalised sum of the plane normals of the work-marked polygons
    // that contain the position, in the main grid and in the main grids of
    // the adjacent patches; nothing written without a main grid.
    void CalcAdjacentPointNormal(const CSpaceVertex* position, CVector3* out) const;

    // ==== Surface and grids (CPatchGrids.cpp) =================================

    CSplineSurface* GetSplineSurface() const { return m_splineSurface; }
    // A new empty surface in place of the old one, in the old one's mode;
    // null when it cannot be allocated (logged; the old one stays).
    CSplineSurface* CreateNewSplineSurface();
    CPolygonsGrid* GetPolygonsGrid() const { return m_mainGrid; }
    // Samples the spline surface into a new main grid of `columns` x `rows`
    // cells (ID last grid ID + 1, polygons numbered from the last polygon ID) and
    // into level-of-detail grids of halved sizes while both halves are at
    // least 1; the grids replaced are destroyed and the LOD slots of levels
    // not made are emptied. Nothing without a spline surface; when the main
    // grid cannot be made the patch is left as it was (logged).
    void CreateNewPolygonsGrid(int columns, int rows, std::uint32_t lastGridLow, std::uint32_t lastGridHigh,
                               std::uint32_t lastPolygonLow, std::uint32_t lastPolygonHigh);
    // The same, each grid only laid out (polygons, corners and texture
    // coordinates) and not sampled: the object reader fills the positions.
    void CreateNewLaidOutPolygonsGrid(int columns, int rows, std::uint32_t lastGridLow, std::uint32_t lastGridHigh,
                                      std::uint32_t lastPolygonLow, std::uint32_t lastPolygonHigh);
    // A new free main grid of n vertices, t triangles and q quads (ID last
    // grid ID + 1, polygons from the last polygon ID + 1), form 2; the old main
    // grid and the LOD grids are destroyed. False, logged, with the patch
    // unchanged when the grid cannot be made.
    bool CreateNewPolygonsGrid(int vertices, int triangles, int quads, std::uint32_t lastGridLow,
                               std::uint32_t lastGridHigh, std::uint32_t lastPolygonLow, std::uint32_t lastPolygonHigh);
    // Destroys the main grid and puts a new empty one in its place (null,
    // logged, when it cannot be made).
    CPolygonsGrid* CreateCleanPolygonsGrid();
    // Samples the surface again into the main grid at its current size,
    // polygons numbered from the last polygon ID; LOD grids are not touched.
    void UpdatePolygonsGridFromSplineSurface(std::uint32_t lastPolygonLow, std::uint32_t lastPolygonHigh);

    // Where the vertices of a main grid lie among the spline surface's
    // samples at the grid's rows x columns layout, taken before the surface
    // changes (TakeGridPlacement): what a grid whose vertex array is no
    // longer that layout (a deleted polygon took vertices with it) needs to
    // follow the surface afterwards. Owns its arrays (engine heap).
    struct SGridPlacement {
        SGridPlacement() = default;
        ~SGridPlacement() { Clear(); }
        SGridPlacement(SGridPlacement&& other) noexcept { *this = static_cast<SGridPlacement&&>(other); }
        SGridPlacement& operator=(SGridPlacement&& other) noexcept;
        SGridPlacement(const SGridPlacement&) = delete;
        SGridPlacement& operator=(const SGridPlacement&) = delete;
        void Clear();

        // The grid it was taken of, with the counts it had then.
        const CPolygonsGrid* grid = nullptr;
        int rows = 0;
        int columns = 0;
        int vertexCount = 0;
        // The surface's samples then, rows x columns, row by row.
        CSpaceVertex* samples = nullptr;
        // Per vertex, the index of the sample it stands on; -1 for none.
        std::int32_t* places = nullptr;
    };
    // True when the main grid's vertex array is exactly its rows x columns
    // layout (two of each at least), in layout order.
    bool HoldsGridLayout() const;
    // Before the surface changes: for a main grid that does not hold its
    // layout, the sample each vertex stands on (a vertex off the surface, a
    // hand edit, takes the place its polygons give it beside vertices that
    // stand on one). Nothing is taken for a grid that holds its layout. False,
    // with the placement empty, when there is no surface or grid, the stored
    // layout is not one of at most kMaxVertices samples, or an allocation
    // fails (logged).
    bool TakeGridPlacement(SGridPlacement* placement);
    // After the surface's control points changed: the main grid follows the
    // surface and keeps everything else. Its polygons stay as they are, with
    // their IDs, textures, paint, coordinates, names and flags, and a polygon
    // deleted stays deleted; only vertices move. With keepHandEdits every
    // vertex moves by the change of the surface at its place (`reference`,
    // the surface as it was, is needed for a grid that holds its layout;
    // then CalcGeometry), so edits of the grid stay; otherwise every vertex
    // goes onto the surface at its place. A grid that does not hold its
    // layout goes by the placement taken before the change, and a vertex
    // without a place stays where it is. False, the grid untouched, when it
    // cannot follow (no surface, no grid, no reference or placement that fits
    // it, or an allocation failed: logged).
    bool FollowSplineSurface(const SGridPlacement* placement, CSplineSurface* reference, bool keepHandEdits);
    // Builds the grid as an ordered grid of columns x rows cells laid out
    // over the unit square (row 0 at v = 1), polygons numbered from the
    // last polygon ID; false when the grid cannot be built.
    bool CreateGridForSplineSurface(CPolygonsGrid* grid, int columns, int rows, std::uint32_t lastPolygonLow,
                                    std::uint32_t lastPolygonHigh);
    // CreateGridForSplineSurface, then every vertex = the surface point at
    // its column and row fractions. False without a surface or when the grid
    // cannot be built.
    bool SampleSplineSurfaceToGrid(CPolygonsGrid* grid, int columns, int rows, std::uint32_t lastPolygonLow,
                                   std::uint32_t lastPolygonHigh);
    // Every main-grid vertex = its mode-2 backup position + (this surface's
    // point - the reference surface's point) at its fractions; then
    // CalcGeometry. Needs both surfaces and a main grid in mode 2.
    void DeformPolygonsGridBySplineSurface(CSplineSurface* reference);
    // Every main-grid vertex as it is + (this surface's point - the
    // reference surface's point) at its fractions; then CalcGeometry. Moves
    // one after another add up, and hand edits of the grid stay. False (the
    // grid untouched) without both surfaces or a main grid that holds its
    // layout (HoldsGridLayout).
    bool ShiftPolygonsGridBySplineSurface(CSplineSurface* reference);
    // A spline-surface patch with a main grid becomes a polygons-grid patch:
    // the surface is destroyed, the grid becomes a free polygon list.
    void ConvertToPolygonsGrid();
    // Surface box, main grid geometry, then UpdateLODPolygonsGrids.
    void CalcGeometry();
    // The same just after the patch was read: each grid whose positions stay
    // as read takes CPolygonsGrid::CalcGeometryAfterRead.
    void CalcGeometryAfterRead();
    void Move(const CVector3& offset);
    void Rotate(const CVector3& axis, float degrees, const CSpaceVertex& centre);
    void Scale(float fx, float fy, float fz, float factor, const CSpaceVertex& centre);
    bool DeletePolygon(CPolygon* polygon);
    bool DeletePolygonById(std::uint32_t low, std::uint32_t high);
    std::uint64_t GetMaxPolygonId() const;
    std::uint64_t GetPolygonsGridId() const;
    // Copies landscape bytes, name, form and origin kind, and copies of the
    // surface and of every grid, into the target (its own surface and grids
    // are replaced). IDs, selection, marks, mode, child and adjacency are
    // not copied. Logged, with the target holding what was copied, on
    // failure.
    void DuplicatePatch(CPatch* target) const;
    // Appends copies of the other patch's main-grid polygons to this main
    // grid (made as a free grid when missing).
    void Attach(const CPatch* other);

    // Levels of detail.
    CPolygonsGrid* GetLODPolygonsGrid(int level) const;
    // The existing LOD grid whose level is nearest, ties to the higher level.
    CPolygonsGrid* GetNearestLODPolygonsGrid(int level) const;
    void DeleteLODPolygonsGrid(int level);
    // Destroys LOD grid n and puts a new empty one in its slot; null outside
    // 0 to 2 or when it cannot be made (logged).
    CPolygonsGrid* AllocatePolygonsGridLOD(int level);
    // With a main grid: a new empty grid with the main grid's ID in each
    // slot; stops at the first failure (logged), the failing slot empty.
    void CreateLODPolygonsGrid();
    int CalcPolygonsGridNum() const;
    // Landscape patches: LOD vertices from the main grid (borders taken,
    // inner vertices averaged); every LOD grid's geometry recomputed.
    void UpdateLODPolygonsGrids() { UpdateLODPolygonsGrids(false); }
    // Spline-surface or transformed-landscape patches: shader codes,
    // textures and coordinates of the LOD polygons from the main grid.
    // 0 when the patch does not qualify, else 1.
    std::uint8_t UpdateLODTextures();
    // Polygons-grid patches that are not transformed landscape: the LOD
    // grids take the first polygon's shader code and one layer's texture.
    void UpdateLODLayerTexture(int layer);

    // ==== Object record and exports (CPatchRecord.cpp) =======================

    // The patch in the object record: name, IDs, bytes, the spline surface
    // when there is one and four grid slots (the main grid, then the LOD
    // grids 0 to 2; an absent grid is one 0 byte). An ordered main grid is
    // written as ordered only when the reader rebuilds it as it stands: from
    // this patch's spline surface, with the counts of (columns - 1) x
    // (rows - 1) quads, and with LOD grids that are absent or have the
    // counts the rebuild gives them. Any other main grid is written as a
    // free polygon list, which stores it whole; every other byte is as the
    // grid holds it. False, with nothing written, when a part cannot be
    // written so that it reads back (see the grids' IsRecordWritable).
    bool WriteRecord(CBinaryWriter& out);
    // The checks WriteRecord makes before its first byte.
    bool IsRecordWritable() const;
    // The kind byte WriteRecord gives the main grid.
    std::uint8_t GetRecordMainGridKind() const;
    // Reads the record into this fresh patch. The main grid is built as its
    // kind says (an ordered grid from the spline surface, with its LOD grids
    // laid out at once; a free list of the stored counts); a LOD slot takes
    // the grid the rebuild made (whose counts must be the slot's), or a new
    // one: empty for empty counts, ordered when the counts are an ordered
    // grid's and the patch is landscape or the slot's kind byte says
    // ordered, else a free list. LOD grids the record
    // does not hold are removed, so an absent slot reads back absent. The
    // patch keeps the form its record gives. False, with the reader failed,
    // for a short or bad record.
    bool ReadRecord(CBinaryReader& in);
    // The patch block of the track export: name, IDs, bytes and four slots.
    bool WriteTrackRecord(CBinaryWriter& out);
    // The patch record of the car export: name, ID, has-grid byte and the
    // main grid.
    bool WriteCarRecord(CBinaryWriter& out);

    // ==== Fields ==============================================================

    std::uint8_t m_landscape = 0;
    std::uint8_t m_transformedLandscape = 0;
    std::uint8_t m_hasSelection = 0;
    std::uint8_t m_hasMask = 0;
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
    std::uint8_t m_form = kSplineSurfacePatch;
    // A temporary patch owned by this one, used by editing tools.
    CPatch* m_child = nullptr;
    std::uint8_t m_sourceMark = 0;
    std::uint8_t m_monopolistic = 0;
    std::uint64_t m_patchID = 0;
    // Non-zero while the patch belongs to a creation tool's preview.
    std::int32_t m_temporary = 0;
    // For a temporary patch: the patch whose grid or surface takes the brush
    // weights of this one's points (not owned; null for none).
    CPatch* m_originPatch = nullptr;
    // 1 ordinary; 2 while built from closed contour lines, 3 when such a (or
    // a fragmentation) patch is finished, 4 plateau patches.
    std::int32_t m_originKind = 1;
    std::uint8_t m_selected = 0;
    std::uint8_t m_masked = 0;
    std::uint8_t m_clipMark = 0;
    std::uint8_t m_clipMark2 = 0;
    std::uint8_t m_tunnelClipMark = 0;
    // Work mark of the dam road tool: the outline runs through the patch.
    std::uint8_t m_regionMark = 0;
    // Set by the hills generator on the patches it shaped.
    std::uint8_t m_hillsMark = 0;
    CSplineSurface* m_splineSurface = nullptr;
    CPolygonsGrid* m_mainGrid = nullptr;
    CPolygonsGrid* m_lodGrids[kLODLevels] = {};
    std::int32_t m_mode = 1;
    CPatch** m_adjacentPatches = nullptr;
    std::uint64_t* m_adjacentPatchIDs = nullptr;
    std::int32_t m_adjacentCount = 0;
    std::int32_t m_adjacentCapacity = 0;

private:
    // The forms of CreateNewPolygonsGrid over a surface; `sample` false only
    // lays the grids out. `setUpPolygons` false leaves the polygons as they
    // are made (no corners, no texture coordinates) and the index buffer
    // zero: for the object reader, whose records set all of them.
    void CreateGridsForSurface(int columns, int rows, std::uint64_t lastGridId, std::uint64_t lastPolygonId,
                               bool sample, bool setUpPolygons = true);
    bool LayOutGrid(CPolygonsGrid* grid, int columns, int rows, std::uint64_t lastPolygonId, bool sample,
                    bool setUpPolygons = true);
    // Every vertex (r, c) of the grid's rows x columns layout = the surface
    // point at (c / (columns - 1), r / (rows - 1)); the grid holds that
    // layout and has two rows and two columns at least.
    void SampleSurfaceIntoLayout(CPolygonsGrid* grid);
    // The surface points of a rows x columns layout, row by row, into `out`
    // (rows x columns entries): the values SampleSurfaceIntoLayout writes.
    void SampleSurfaceLattice(int columns, int rows, CSpaceVertex* out);
    // UpdateLODPolygonsGrids; with afterRead, a level whose positions are not
    // derived takes CalcGeometryAfterRead.
    void UpdateLODPolygonsGrids(bool afterRead);
    // Puts a grid into LOD slot n, destroying the one it held.
    void ReplaceLODGrid(int level, CPolygonsGrid* grid);
};
