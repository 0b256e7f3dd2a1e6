// The mesh of a patch: one shared array of vertices with their per-vertex
// attributes, a 16-bit index buffer, and a list of polygons of three or four
// corners that point into those arrays. Every drawable surface of a world is
// held in grids: terrain patches, roads, placed objects, generated bodies and
// the level-of-detail grids of a patch.
//
// Arrays: every per-vertex array that exists has exactly vertex-count
// entries; the brushes' scratch buffers (temporary and offset buffers) and
// the 2D-modeller links are optional. Arrays are never grown in place: an
// operation builds new arrays, copies, frees the old ones and re-points every
// polygon (positions, position copy, normals, vertex indices and index
// offset). The scratch buffers follow the vertex count: vertices appended
// get 0, removed vertices take their values with them, so no buffer is ever
// read past its size.
//
// Limits: vertex and polygon counts are 16-bit. Operations that would make a
// grid of more than 65535 vertices or polygons refuse and leave it as it was.
//
// Coincidence: two points coincide when their squared distance is at most
// 0.001 squared. Re-indexing always finds a corner's vertex by position: the
// first vertex, in index order, that coincides with the corner.
//
// Kinds: 1 an ordered grid of rows x columns vertices (vertex (r, c) is
// r x columns + c, quad (r, c) is r x (columns - 1) + c), 2 a free list of
// polygons. An ordered grid keeps its layout only until polygons are added or
// deleted.
//
// Edit mode: mode 2 works on fresh copies of the arrays while an edit backup
// grid holds those of mode 1; ending mode 2 keeps the edits or restores the
// backup, including the polygons deleted while editing (they wait, unlinked,
// until the edit ends) and without the polygons added while editing.
//
// Render sets: one SRenderSet per material kind code, made, refreshed and
// released through the render driver's table (see SRenderSet.h).
//
// The fields are public: the object record, the exports, the tools and the
// render driver read and write them directly.
#pragma once

#include <cstdint>

#include "WJEngine2/Foundation/CSpaceVertex.h"
#include "WJEngine2/Foundation/CVector3.h"
#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Foundation/MaterialKindCodes.h"
#include "WJEngine2/Foundation/NodeList.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/SRenderSet.h"

struct DriverTable;
class CBinaryReader;
class CBinaryWriter;
class CTexture;
class CTexturePack;
class CVertexSelectionSet;

class CPolygonsGrid {
public:
    WJ_CLASS_HEAP(CPolygonsGrid)

    static constexpr std::uint8_t kOrdered = 1;
    static constexpr std::uint8_t kUnordered = 2;
    static constexpr int kMaxVertices = 0xFFFF;
    static constexpr int kMaxPolygons = 0xFFFF;
    // Sides of an ordered grid are clamped to this many quads.
    static constexpr int kMaxOrderedSide = 256;

    CPolygonsGrid();
    ~CPolygonsGrid();
    CPolygonsGrid(const CPolygonsGrid&) = delete;
    CPolygonsGrid& operator=(const CPolygonsGrid&) = delete;

    // ==== Data model (CPolygonsGridData.cpp) ================================

    const char* GetName() const { return m_name; }
    // Nothing for null; otherwise the name becomes a heap copy of the text.
    void SetName(const char* text);

    // Vertices. Out of range (i outside 0 .. vertex count - 1) or a missing
    // array gives null, 0 or no effect.
    CSpaceVertex* GetVertex(int i) const;
    void CopyVertexTo(int i, CSpaceVertex* out) const;
    CSpaceVertex* GetVertexCopy(int i) const;
    // The index of row r, column c in the rows x columns layout; -1 where it
    // does not fit an int (rows and columns come from files and their
    // product need not fit), which every getter takes as out of range.
    int GetVertexIndexAt(int r, int c) const { return LayoutIndex(r, m_columns, c); }
    CSpaceVertex* GetVertexAt(int r, int c) const { return GetVertex(GetVertexIndexAt(r, c)); }
    CSpaceVertex* GetVertexCopyAt(int r, int c) const { return GetVertexCopy(GetVertexIndexAt(r, c)); }
    CVector3* GetVertexNormal(int i) const;
    CVector3* GetVertexNormalOffset(int i) const;
    CVector3* GetVertexBaseNormal(int i) const;
    void CopyVertexNormalTo(int i, CVector3* out) const;
    // The first vertex that coincides with the point; -1 when none.
    int FindSpaceVertex(const CSpaceVertex* point) const;
    int CountPolygonsWithVertex(int i) const;

    // Per-vertex states.
    std::uint8_t IsVertexSelected(int i) const;
    void SetVertexSelected(int i, std::uint8_t value);
    std::uint8_t IsVertexMasked(int i) const;
    void SetVertexMasked(int i, std::uint8_t value);
    std::uint8_t IsVertexAdjacent(int i) const;
    void SetVertexAdjacent(int i, std::uint8_t value);
    void MaskAllVertices(std::uint8_t value);
    // The same under the name the world's sweeps call it by.
    void SetAllVerticesMasked(std::uint8_t value) { MaskAllVertices(value); }
    bool IsVertexInSelectedPolygon(int i) const;
    CSpaceVertex* FindFirstSelectedVertex() const;
    int GetVertex2DLink(int i) const;
    void SetVertex2DLink(int i, int link);
    void ClearVertex2DLinks();
    // The last vertex whose link equals link; null for link 0 or none.
    CSpaceVertex* FindVertexBy2DLink(int link) const;

    // Polygons.
    CPolygon* GetPolygon(int i) const;
    int GetPolygonIndexAt(int r, int c) const { return LayoutIndex(r, m_columns - 1, c); }
    CPolygon* GetPolygonAt(int r, int c) const;
    int GetPolygonIndex(const CPolygon* polygon) const;
    int ContainsPolygon(const CPolygon* polygon) const;
    CPolygon* FindPolygonById(std::uint32_t low, std::uint32_t high) const;
    CPolygon* FindFirstSelectedPolygon() const;
    CPolygon* FindSelectedPolygon() const { return FindFirstSelectedPolygon(); }
    std::uint64_t GetMaxPolygonId() const;
    void DefineMinMaxPolygonsID();
    int GetPolygonNum() const { return m_polygonIndex.GetCount(); }
    int GetVertexNum() const { return m_vertexCount; }
    // Rows x columns as the layout claims them, in a type the product of the
    // two stored counts cannot overflow; it bounds an index only when it is
    // at most the vertex count.
    std::int64_t GetLayoutVertexNum() const { return std::int64_t{m_rows} * m_columns; }
    // The layout's rows x columns vertices are all in the vertex array.
    bool HoldsLayoutVertices() const {
        return m_vertices != nullptr && m_rows > 0 && m_columns > 0 && GetLayoutVertexNum() <= m_vertexCount;
    }
    // The rows x columns layout that a walk over the grid's rows and columns
    // goes by: the stored rows and columns while the vertex array holds every
    // vertex they place, no layout (0 x 0) otherwise. The stored pair comes
    // from files unchecked for a free grid (a few vertices may claim 65535 x
    // 65535 cells), and an ordered grid keeps it after deletions took
    // vertices away; a walk that went by it would cost the cells claimed,
    // not the vertices held, and read vertices that are no part of the
    // layout. The stored pair itself stays as it is and is written back.
    int GetLayoutRowNum() const { return HoldsLayoutVertices() ? m_rows : 0; }
    int GetLayoutColumnNum() const { return HoldsLayoutVertices() ? m_columns : 0; }
    // The number of polygons with a corner on vertex i (each polygon once).
    int CountPolygonsUsingVertex(int i) const;

    // Grid state.
    std::uint8_t IsSelected() const { return m_selected; }
    void SetSelected(std::uint8_t value) { m_selected = value; }
    void SelectAll(std::uint8_t value);
    void SelectAllPolygons(std::uint8_t value);
    void DeselectAllPolygons() { SelectAllPolygons(0); }
    void UnselectAll();
    void MaskSelected();
    void UpdateHasSelection();
    void UpdateHasMask();
    std::uint8_t HasSelection() const { return m_hasSelection; }
    std::uint8_t HasMask() const { return m_hasMask; }
    void ClearSourceFlags();
    void UpdateHasShadowReceiver();
    void UpdateHasShadowCaster();
    void CopyModeTo(CPolygonsGrid* other) const;

    // Bounds.
    float GetBoundingRadius() const { return m_boundingRadius; }
    bool IsPointInBoundingSphere(const CSpaceVertex* point) const;
    bool IsPointNearBoundingSphere(const CSpaceVertex* point, float margin) const;
    // True when the bounding circle touches the segment a-b in one of the
    // projections onto the x/z, x/y and z/y planes; false for null.
    bool IsNearSegment(const CSpaceVertex* a, const CSpaceVertex* b) const;
    void GetAverageNormal(CVector3* out) const;
    int GetBoundingBoxTriangleNum() const { return 12; }
    void GetBoundingBoxTriangle(int i, CSpaceVertex* out) const;

    // Scratch buffers of the brushes.
    int CreateTempBuffer_f32();
    void DeleteTempBuffer_f32();
    void ClearTempBuffer_f32();
    float GetTempValue_f32(int i) const;
    void SetTempValue_f32(int i, float value);
    int CreateOffsetUBuffer();
    void DeleteOffsetUBuffer();
    float GetOffsetU(int i) const;
    void SetOffsetU(int i, float value);
    std::uint8_t GetOffsetUFlag(int i) const;

    // ==== Editing and geometry (CPolygonsGridEditing.cpp) ===================

    // Gives the grid `count` vertices, every per-vertex array zeroed, keeping
    // its polygons (re-pointed, their corners untouched) and dropping its
    // scratch buffers; false, with the grid unchanged, when an allocation
    // fails. For callers that fill a grid themselves, before its polygons
    // have corners.
    bool AllocateVertexArrays(std::uint16_t count);
    // Rebuilds the polygon index and the polygon count from the list;
    // returns the number of polygons indexed.
    int CalcPolygonNum();
    // An ordered grid of a x b quads ((a + 1) x (b + 1) vertices), quads
    // numbered from start + 2; the caller writes positions, indices and
    // corners. 0 when it would exceed 65535 vertices or an allocation fails.
    int CreateIndexedGrig(int a, int b, std::uint32_t startLow, std::uint32_t startHigh);
    // A free grid of n vertices, t triangles and q quads numbered from
    // start + 1, index buffer zeroed; the caller writes the rest.
    int CreateUnOrderedIndexedGrid(int n, int t, int q, std::uint32_t startLow, std::uint32_t startHigh);
    // A polygon without corners, ID start + 1.
    CPolygon* AddNewPolygon(std::uint32_t startLow, std::uint32_t startHigh);
    // n polygons without corners, IDs start + 1, start + 2, ...; one of them,
    // or null when none could be made. Each new polygon takes `gridNormals`
    // as its grid normals.
    CPolygon* AddNewPolygons(int n, std::uint32_t startLow, std::uint32_t startHigh, CVector3* gridNormals = nullptr);
    // A polygon of 3 or 4 corners on a free grid, ID + 1, merging corners
    // with coinciding vertices; null (grid unchanged) otherwise.
    CPolygon* AddPolygon(const CSpaceVertex* points, int count, std::uint32_t idLow, std::uint32_t idHigh);
    bool DeletePolygon(CPolygon* polygon);
    bool DeletePolygonById(std::uint32_t idLow, std::uint32_t idHigh);
    // Destroys and frees a polygon without unlinking it.
    void DestroyPolygon(CPolygon* polygon);
    // Removes vertices no polygon uses and vertices that coincide with an
    // earlier one.
    void VertexOptimization();
    // The same for the vertices from `first` on only: those before it stay,
    // at their indices, whatever uses or coincides with them (a later
    // vertex coinciding with one of them merges into it).
    void VertexOptimizationFrom(int first);
    // Polygon geometry, bounds, grid normal, then the position copy.
    void CalcGeometry();
    // CalcGeometry just after the grid was read from an object record: the
    // reader computed each polygon's geometry and the grid's sums as it read
    // the polygons (the same values, while they were in the cache), so only
    // the rest is left; a grid not read since its last CalcGeometry gets
    // the whole of it.
    void CalcGeometryAfterRead();
    void UpdateVertexCopy();
    void CalcAverageNormal();
    void SwitchToMode(int mode, std::uint8_t keep);
    int GetMode() const { return m_mode; }
    // Gives other this grid's counts, bytes, name (a copy), bounds, normals,
    // polygon list head and array pointers (pointers, not arrays).
    void CopyFieldsTo(CPolygonsGrid* other) const;
    // Deep copy into an empty target; copies carry IDs 1, 2, ...
    void DuplicatePolygonsGrid(CPolygonsGrid* target);
    // Adds copies of the source's polygons, each with ID + 1.
    void AttachPolygonsGrid(const CPolygonsGrid* source, std::uint32_t idLow, std::uint32_t idHigh);
    void Move(const CVector3& v);
    void Rotate(const CVector3& axis, float degrees, const CSpaceVertex& centre);
    void Scale(float fx, float fy, float fz, float f, const CSpaceVertex& centre);
    void SetTextureToAllPolygons(int layer, CTexture* texture);
    void SetTextureToAllPolygonsEx(int layer, CTexture* texture, std::uint8_t mode);
    void SetTextureNameToAllPolygons(int layer, const char* name, std::uint8_t mode);

    // ==== Selection sets (CPolygonsGridSets.cpp) ============================

    void FillSelectionSet(CVertexSelectionSet* set) const;
    void ApplySelectionSet(const CVertexSelectionSet* set);

    // ==== Render sets (CPolygonsGridRender.cpp) =============================

    void PrepeareAllRenderSets(DriverTable* table);
    void PrepeareRenderSet(DriverTable* table, int slot, std::uint32_t code);
    // The corners and triangle indices of one code's render set.
    struct SRenderSetSize {
        int vertices = 0;
        int indices = 0;
    };
    // Makes the slot's set of the code's polygons, sized beforehand.
    void MakeRenderSet(DriverTable* table, int slot, std::uint32_t code, const SRenderSetSize& size);
    void FillRenderSet(SRenderSet* set, std::uint32_t code);
    void ReleaseRenderSet(DriverTable* table);
    // Around a device reset: the sets' driver buffers go with the device, the
    // bytes built for them (vertex records, tangents, indices, the map) stay,
    // and the next device only gets them uploaded again. The kept bytes are
    // the sets' own, so every edit that changes a set (a rebuild, a vertex
    // update) changes what is uploaded; they go with the sets.
    void ReleaseRenderSetBuffers(DriverTable* table);
    void UploadRenderSets(DriverTable* table);
    SRenderSet* GetRenderSet(int i) const;
    int GetRenderSetNum() const { return kShaderCodeCount; }
    void UpdateRenderSetVertex(int gridVertex);
    void FlushRenderSetChanges();
    void CopyVertexCopyToRenderSets();
    void RefreshRenderSet();
    void DefineGridTextures();
    // DefineGridTextures in steps, for a walk that visits the polygons
    // anyway: clear the four, then give every polygon in index order.
    void ClearGridTextures();
    void DefineGridTexturesFrom(const CPolygon* polygon);

    // ==== Light maps (CPolygonsGridLightmap.cpp) ============================

    CTexturePack* GetLightmapTexturePack() const { return m_lightmapPack; }
    // Deletes the old pack and makes a new empty one; null (logged) when it
    // cannot be made.
    CTexturePack* CreateLightmapTexturePack();
    // Deletes the light-map pack; every texture pointer of the polygons and
    // of the representative textures that named one of its textures is
    // cleared first, so none is left pointing at a freed texture.
    void DeleteLightmapTexturePack();
    // Deletes the pack; every polygon layer of imposition mode 4 (Lightmap)
    // loses its texture and gets mode 0.
    void DeleteLightmapLayers();

    // ==== Object record and exports (CPolygonsGridRecord.cpp) ===============

    // The fields of a grid slot of the object record that come before the
    // grid's arrays: what the reader needs to choose a builder and to check
    // the grid it built.
    struct SRecordHeader {
        char name[CPolygon::kRecordNameBuffer];
        std::uint64_t gridID;
        std::uint8_t kind;
        std::uint8_t indexedRendering;
        std::uint8_t storedFlag;
        std::uint8_t selected;
        std::uint8_t masked;
        std::uint16_t vertexCount;
        std::uint16_t rows;
        std::uint16_t columns;
        std::int32_t indexCount;
        std::int32_t polygonCount;
        std::int32_t triangleCount;
        std::int32_t quadCount;
        std::uint8_t normalsPresent;

        // The counts are those of an ordered grid of (columns - 1) x
        // (rows - 1) quads that CreateIndexedGrig builds as they stand.
        bool IsOrderedLayout() const;
        // No vertex, index or polygon.
        bool IsEmpty() const { return vertexCount == 0 && indexCount == 0 && polygonCount == 0; }
    };
    // True when the counts are those of an ordered grid of (columns - 1) x
    // (rows - 1) quads: at least one quad, at most kMaxOrderedSide per side,
    // at most kMaxVertices vertices, quads only.
    static bool IsOrderedRecordLayout(int vertexCount, int rows, int columns, std::int64_t indexCount,
                                      std::int64_t polygonCount, std::int64_t triangleCount, std::int64_t quadCount);
    bool HasOrderedRecordLayout() const;
    // True when the record writer can write the grid so that the reader
    // takes it back: a name that fits, the per-vertex arrays and the index
    // buffer its counts announce, polygon, triangle, quad and index counts
    // that agree with its polygons, and every polygon writable.
    bool IsRecordWritable() const;
    // Writes the grid's slot: the present byte 1, the fields with `kind` as
    // the kind byte, the arrays and the polygons. Nothing is written, and the
    // writer is failed, when the grid is not writable.
    bool WriteRecord(CBinaryWriter& out, std::uint8_t kind);
    // Reads the fields of a slot after its present byte, up to the normals
    // byte, and checks them: counts that agree (index count 3t + 4q, polygon
    // count t + q, at most kMaxPolygons polygons) and arrays and polygons of
    // that size that can still be in the file. False, with the reader
    // failed, otherwise.
    static bool ReadRecordHeader(CBinaryReader& in, SRecordHeader* header);
    // Reads the rest of a slot into this grid, which a builder made for the
    // header: its vertex, index, polygon, triangle and quad counts must be
    // the header's. Takes rows, columns, name, ID, stored flag, indexed
    // rendering, selected and masked, reads the arrays and every polygon,
    // checks the polygons' corner counts against the triangle and quad
    // counts, sets the clip mark and finds the polygon ID range. With
    // `geometry`, also computes what CalcGeometryAfterRead then leaves out
    // (false for a grid whose positions change before its geometry is taken).
    // False, with the reader failed, on any mismatch or bad value.
    bool ReadRecordBody(CBinaryReader& in, const SRecordHeader& header, bool geometry = true);
    // The grid block of the track export after the present byte.
    bool WriteTrackRecord(CBinaryWriter& out);
    // The main-grid fields of a car export patch after its has-grid byte.
    bool WriteCarRecord(CBinaryWriter& out);

    // ==== Fields ==============================================================

    CNodeIndex<CPolygon> m_polygonIndex;
    CPolygonsGrid* m_editBackup = nullptr;
    std::int32_t m_triangleCount = 0;
    std::int32_t m_quadCount = 0;
    std::uint8_t m_hasSelection = 0;
    std::uint8_t m_hasMask = 0;
    std::uint8_t m_indexedRendering = 0;
    std::uint64_t m_lowestPolygonID = 0;
    std::uint64_t m_highestPolygonID = ~std::uint64_t{0};
    CTexturePack* m_lightmapPack = nullptr;
    float* m_tempBuffer = nullptr;
    float* m_offsetU = nullptr;
    std::uint8_t* m_offsetUFlag = nullptr;
    float* m_offsetV = nullptr;
    float* m_offsetW = nullptr;
    CVector3* m_offsetVector = nullptr;
    std::uint8_t m_hasShadowReceiver = 0;
    std::uint8_t m_hasShadowCaster = 0;
    CTexture* m_mainTexture = nullptr;
    CTexture* m_paintTexture = nullptr;
    CTexture* m_bumpMapTexture = nullptr;
    CTexture* m_shadowMapTexture = nullptr;
    char* m_name = nullptr;
    std::uint64_t m_gridID = 0;
    std::uint8_t m_storedFlag = 0;
    std::uint8_t m_clipMark = 0;
    // Set by the record reader when it left the polygons' geometry and the
    // grid's sums for CalcGeometryAfterRead; cleared by both geometry passes.
    bool m_geometryRead = false;
    std::uint8_t m_tunnelClipMark = 0;
    std::uint8_t m_kind = kOrdered;
    std::uint16_t m_vertexCount = 0;
    std::uint16_t m_rows = 0;
    std::uint16_t m_columns = 0;
    CSpaceVertex* m_vertices = nullptr;
    CSpaceVertex* m_vertexCopy = nullptr;
    CVector3* m_normals = nullptr;
    CVector3* m_baseNormals = nullptr;
    CVector3* m_normalOffsets = nullptr;
    std::uint8_t* m_vertexSelected = nullptr;
    std::uint8_t* m_vertexMasked = nullptr;
    std::uint8_t* m_vertexAdjacent = nullptr;
    std::uint16_t* m_indices = nullptr;
    std::int32_t m_indexCount = 0;
    std::uint16_t m_polygonCount = 0;
    CPolygon* m_polygonList = nullptr;
    CSpaceVertex m_boxMin;
    CSpaceVertex m_boxMax;
    CSpaceVertex m_centre;
    float m_boundingRadius = 0.0f;
    CVector3 m_gridNormal;
    CVector3 m_averageNormal;
    std::uint8_t m_selected = 0;
    std::uint8_t m_masked = 0;
    // A hidden grid takes no part in picking or the scene statistics; not
    // stored in any file.
    std::uint8_t m_hidden = 0;
    std::int32_t m_mode = 1;
    std::uint8_t m_lightCompilerMark = 0;
    // Set by the scene drawing: when a pass last drew the grid (timeGetTime)
    // and whether the last frame culled it.
    std::uint32_t m_lastDrawnTime = 0;
    std::uint8_t m_culled = 0;
    // Non-zero while the grid belongs to a patch that a creation tool shows
    // as a preview (set with the patch's own temporary value).
    std::int32_t m_temporary = 0;
    std::int32_t* m_vertex2DLinks = nullptr;
    std::int32_t m_materialKindCodes[kShaderCodeCount] = {};
    SRenderSet* m_renderSets[kShaderCodeCount] = {};
    DriverTable* m_driverTable = nullptr;

private:
    // r x width + c computed in 64 bits; -1 outside an int.
    static int LayoutIndex(int r, int width, int c) {
        const std::int64_t index = std::int64_t{r} * width + c;
        return index >= INT32_MIN && index <= INT32_MAX ? static_cast<int>(index) : -1;
    }
    // The exports' bounds, texture names, vertices, index buffer and
    // polygons (CPolygonsGridRecord.cpp).
    bool WriteExportGeometry(CBinaryWriter& out);
    // The polygons deleted while in mode 2, unlinked and waiting for the edit
    // to end (restored when it is discarded, destroyed when it is kept), and
    // the order of the list when mode 2 began.
    CPolygon* m_editDeletedPolygons = nullptr;
    CPolygon** m_editPolygonOrder = nullptr;
    int m_editPolygonOrderCount = 0;

    // Unlinks a polygon of the list (moving the list head when needed) and
    // discards it. Counts and index are the caller's.
    void RemovePolygonFromList(CPolygon* polygon);
    // A polygon that has left the list: in mode 2 one of the edit's start
    // waits for the edit's end, any other is destroyed.
    void DiscardPolygon(CPolygon* polygon);
    // Removes every polygon, last first, then rebuilds the (empty) index.
    void RemoveAllPolygons();
    // CalcGeometry after its walk over the polygons: normalises the normal
    // sum, then centre, radius and the position copy.
    void FinishGeometry();
    // One step of the geometry walk: the polygon's own geometry, its normal
    // added to the sum and its box (when it has vertices) to the grid's.
    static void AddPolygonGeometry(CPolygon& polygon, CVector3& normalSum, CSpaceVertex& boxMin, CSpaceVertex& boxMax);
    // Frees the per-vertex arrays, the index buffer and the scratch buffers.
    void FreeVertexArrays();
    void FreeScratchBuffers();
    // What both indexed builders do: clears the grid, then makes zeroed
    // vertex arrays, an index buffer of indexCount and polygonCount polygons
    // (ids from idLow/idHigh) that use the grid's normals. False, with an
    // empty grid, when something cannot be allocated; the caller logs and
    // sets kind and counts.
    bool ResetIndexedGrid(int vertexCount, int indexCount, int polygonCount, std::uint32_t idLow,
                          std::uint32_t idHigh);
    // Gives every polygon the grid's positions, copy and normals and its run
    // of the index buffer.
    void RepointPolygons();
    // Enters mode 2 (the grid is in mode 1).
    void BeginEditMode();
    // Ends mode 2 (the grid is in mode 2 with a backup).
    void EndEditMode(std::uint8_t keep);
    // Frees one render set with everything it holds (driver buffers first,
    // through the table).
    void ReleaseOneRenderSet(DriverTable* table, int slot);
};
