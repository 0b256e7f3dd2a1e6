// The face of a polygons grid: a triangle or a quad with its plane, bounds,
// drawing options, material kind code and up to four texture layers.
//
// Corners: a polygon inside a grid holds no positions of its own. It points
// at the grid's positions, position copy and vertex normals and at its own
// run of 16-bit vertex indices inside the grid's index buffer, so that moving
// a grid vertex moves every polygon that uses it. The grid owns those arrays
// and re-points its polygons whenever it replaces them; the polygon never
// frees them. A polygon outside a grid keeps its own small position array.
// Every corner index given to a corner accessor is taken as an unsigned value
// modulo the vertex count, so any integer names a corner; a polygon without
// corners answers null, -1, 0 or nothing and is never reduced modulo 0.
//
// Texture layers: 0 main texture, 1 paint map, 2 shadow map (light map),
// 3 bump map. Texture coordinates are stored layer by layer: the coordinate
// of layer l, corner v is entry l x vertex count + v. Names are stored lower
// case on the engine heap with a 32-bit hash; textures belong to their packs.
//
// Edit mode: mode 2 holds a backup copy (CopyStateTo) that a switch back to
// mode 1 without keep restores. The backup keeps its own copy of the texture
// coordinates, which that switch writes back by value.
//
// Polygons are nodes of a doubly linked list owned by their grid; the list's
// count and first node are cached in every node and refreshed by the grid.
// The fields are public: the grid, the object record, the exports and the
// render driver read and write them directly.
#pragma once

#include <cstdint>

#include "WJEngine2/Foundation/CGeomPlane.h"
#include "WJEngine2/Foundation/CSpaceVertex.h"
#include "WJEngine2/Foundation/CTextureVertex.h"
#include "WJEngine2/Foundation/CVector3.h"
#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Foundation/NodeList.h"

class CBinaryReader;
class CBinaryWriter;
class CPolygonsGrid;
class CTexture;

class CPolygon;

// The class heap of the polygons is a pool: a world holds them by the
// million and opens them in one go, so they are handed out from slabs of
// many slots instead of one heap block each. The interface and the rules
// are those of every class heap: a polygon is made and deleted alone, the
// live count is exact, the test hook of EngineHeap.h counts every block,
// and the memory goes back to the system as the polygons go (a slab as soon
// as its last slot is freed). Blocks of another size (arrays of polygons)
// come from a plain heap state behind the same interface. Freed slots are
// poisoned in the sanitizer build, so a use after delete is still caught.
template <>
struct CClassHeap<CPolygon> {
    static void* Alloc(std::size_t bytes);
    static void Free(void* block);
    static std::int32_t LiveBlocks();
    static bool HasHeap();
};

// Two positions coincide when their squared distance is at most this value
// (0.001 squared, written out as the polygon's corner searches compare it).
constexpr double kPolygonCoincidence = 1.0000000949949049e-6;

class CPolygon : public CCachedListNode<CPolygon> {
public:
    WJ_CLASS_HEAP(CPolygon)

    static constexpr int kLayerCount = 4;

    // Graphic flags.
    static constexpr std::uint8_t kGraphicNormal = 0x01;
    static constexpr std::uint8_t kGraphicChrome = 0x04;
    static constexpr std::uint8_t kGraphicMirror = 0x08;
    static constexpr std::uint8_t kGraphicReflection = 0x10;
    static constexpr std::uint8_t kGraphicEmission = 0x20;
    static constexpr std::uint8_t kGraphicWater = 0x40;
    static constexpr std::uint8_t kGraphicTwoSided = 0x80;
    // Lighting flags.
    static constexpr std::uint8_t kLightingEnabled = 0x01;
    static constexpr std::uint8_t kLightingLocal = 0x02;
    static constexpr std::uint8_t kLightingGlobal = 0x04;
    static constexpr std::uint8_t kLightingBooleanMap = 0x08;
    static constexpr std::uint8_t kLightingAmbient = 0x10;
    static constexpr std::uint8_t kLightingShadowReceiver = 0x20;
    static constexpr std::uint8_t kLightingShadowCaster = 0x40;
    // Shading.
    static constexpr std::uint8_t kShadingLambert = 1;
    static constexpr std::uint8_t kShadingGouraud = 2;
    static constexpr std::uint8_t kShadingPhong = 3;
    // Imposition modes (layer functions).
    static constexpr std::uint8_t kImposeNormal = 1;
    static constexpr std::uint8_t kImposeTranspMask = 2;
    static constexpr std::uint8_t kImposeAlphaMap = 3;
    static constexpr std::uint8_t kImposeLightmap = 4;
    static constexpr std::uint8_t kImposeAddition = 5;
    static constexpr std::uint8_t kImposePaint = 6;
    static constexpr std::uint8_t kImposeBumpmap = 240;

    CPolygon();
    ~CPolygon();

    // ---- The list ----------------------------------------------------------
    // Adding and deleting leave the cached count and first node alone; the
    // owner calls RecountPolygons after changing the list.
    CPolygon* GetFirstPolygon() const { return FindFirstNode(); }
    CPolygon* FindFirstPolygon() const { return FindFirstNode(); }
    CPolygon* FindLastPolygon() const { return FindLastNode(); }
    CPolygon* GetPrevPolygon() const { return GetPrevNode(); }
    CPolygon* GetNextPolygon() const { return GetNextNode(); }
    void SetPrevPolygon(CPolygon* polygon) { SetPrevNode(polygon); }
    void SetNextPolygon(CPolygon* polygon) { SetNextNode(polygon); }
    // Counts from the cached first node; 0 when it is null.
    int CountPolygons() const;
    int GetPolygonNum() const { return GetCachedCount(); }
    // Null when the index is negative or not below the cached count.
    CPolygon* GetPolygon(int index) const { return GetCachedNodeAt(index); }
    // Unlinks, destroys and frees the node; false when it is not in the list.
    bool DeletePolygon(CPolygon* polygon) { return DeleteNode(polygon); }
    // Destroys and frees the node without unlinking it; true.
    bool DestroyPolygon(CPolygon* polygon);
    // A new polygon linked after the last one; null when out of memory.
    CPolygon* AddNewPolygon() { return AppendNewNode(); }
    // Appends n polygons and returns the last; null when n is 0 or less or an
    // allocation fails (the polygons made until then stay in the list).
    CPolygon* AddNewPolygons(int n);
    void RefreshFirstPolygon() { RefreshFirstNodes(); }
    // Writes the list's first node and count into this node's cache, for an
    // owner that builds a whole list and knows both (RecountPolygons's
    // result without its walks).
    void SetListCache(CPolygon* first, int count) {
        m_cachedFirst = first;
        m_cachedCount = count;
    }
    void RecountPolygons() { RefreshNodes(); }

    // ---- Corners -----------------------------------------------------------
    int GetVertexNum() const { return m_vertexCount; }
    // Frees the own positions, allocates n new ones (zero) and sets the
    // vertex count to n; false, with no own positions and the vertex count
    // unchanged, when that fails.
    bool AllocateMemForSpaceVertex(std::uint8_t n);
    CSpaceVertex* GetSpaceVertex(int i) const;
    void CopySpaceVertexTo(int i, CSpaceVertex* out) const;
    CSpaceVertex* GetSpaceVertexCopy(int i) const;
    void CopySpaceVertexCopyTo(int i, CSpaceVertex* out) const;
    CVector3* GetVertexNormal(int i) const;
    void CopyVertexNormalTo(int i, CVector3* out) const;
    // -1 without vertex indices; 0 when the vertex count is 0.
    int GetVertexIndex(int i) const;
    bool HasVertexIndex(int gridVertex) const;
    bool UsesGridVertex(const CSpaceVertex* position) const;
    int FindSpaceVertex(const CSpaceVertex* position) const;
    bool ContainsSpaceVertex(const CSpaceVertex* position) const;
    int CountCommonVertices(const CPolygon* other) const;
    bool HasCommonVertices(const CPolygon* other, std::uint8_t n) const;
    int GetNextVertexIndex(int i) const;
    int GetPrevVertexIndex(int i) const;
    int StepVertexIndex(int from, int i) const;
    std::uint8_t GetDiagonal() const { return m_diagonal; }
    void SetDiagonal(std::uint8_t diagonal) { m_diagonal = diagonal; }

    // ---- Triangles ---------------------------------------------------------
    // Triangle t = i modulo (vertex count - 2): diagonal 0 splits along
    // corners 0-2 ((0, 1, 2), (0, 2, 3)), diagonal 1 along 1-3 ((0, 1, 3),
    // (3, 2, 1)); any other diagonal, or fewer than 3 corners, writes nothing.
    int GetTriangleNum() const { return m_vertexCount - 2; }
    void GetTriangle(int i, CSpaceVertex* out) const;
    void GetTexturedTriangle(int i, CSpaceVertex* out, int layer, CTextureVertex* outCoords) const;
    void GetTriangleWithUV(int i, CSpaceVertex* out, CTextureVertex* outCoords) const;
    void GetTriangleWithNormals(int i, CSpaceVertex* out, CVector3* outNormals) const;
    void GetTriangleTextureVertices(int layer, int i, CTextureVertex* outCoords) const;
    // The three corner numbers of triangle i; false when the split gives none.
    bool GetTriangleCorners(int i, int corners[3]) const;

    // ---- Geometry ----------------------------------------------------------
    void CalcGeometry();
    // CalcGeometry in one pass for a grid polygon of 3 or 4 corners with a
    // valid diagonal (the same values); false, nothing changed, otherwise.
    bool CalcGridPolygonGeometry();
    void CalcPlane();
    void CalcBoundingBox();
    void CalcCentre();
    void CalcBoundingRadius();
    void GetNormal(CVector3* out) const;
    void GetCentre(CVector3* out) const;
    void GetCentrePosition(CSpaceVertex* out) const;
    float GetBoundingRadius() const { return m_boundingRadius; }
    bool IsPointInBoundingSphere(const CSpaceVertex* p) const;
    bool IsPointNearBoundingSphere(const CSpaceVertex* p, float margin) const;

    // ---- Textures ----------------------------------------------------------
    CTexture* GetTexture(int layer) const;
    // Stores the pointer (layers 0 to 3) and, for a texture, takes its name.
    void SetTexture(int layer, CTexture* texture);
    const char* GetTextureName(int layer) const;
    // Stores a lower-case copy of the name with its hash. The caller's text is
    // lower-cased in place as well. Nothing for a layer outside 0 to 3 or a
    // null name.
    void SetTextureName(int layer, char* name);
    int GetTextureNameHash(int layer) const;
    std::uint8_t CalcTextureNum();
    std::uint8_t CountTextureNames() const;
    // Room for k layers (at most 4) of coordinates, all (0, 0) with layer 0 set
    // to the default square; false, without coordinates, when that fails.
    // Without setDefaults the coordinates are left unset, for a caller that
    // writes every one of them.
    bool AllocateMemForTextureVertex(std::uint8_t k, bool setDefaults = true);
    // The same, keeping the old coordinates in flat order (as many as fit).
    bool ReAllocateMemForTextureVertex(std::uint8_t k);
    CTextureVertex* GetTextureVertex(std::uint8_t layer, std::uint8_t vertex) const;
    CTextureVertex* GetTextureVertices(std::uint8_t layer) const { return GetTextureVertex(layer, 0); }
    void CopyTextureVertexTo(std::uint8_t layer, std::uint8_t vertex, CTextureVertex* out) const;
    bool SetTextureVertex(const CTextureVertex& coord, std::uint8_t layer, std::uint8_t vertex);
    bool SetTextureVertexUV(float u, float v, std::uint8_t layer, std::uint8_t vertex);
    bool SetTextureVertexFrom(const CTextureVertex* coord, std::uint8_t layer, std::uint8_t vertex);
    CTextureVertex* GetTextureVertexByIndex(std::uint16_t index) const;
    void SetTextureVertexByIndex(const CTextureVertex& coord, std::uint16_t index);
    // Quad: (0, 0), (1, 0), (1, 1), (0, 1); triangle: (0, 0), (1, 0), (1, 1).
    void SetDefaultTextureVertices(std::uint8_t layer);
    // Layer 1 to 5 is bit 0x02 to 0x20 of the shader code; codes above
    // 0x3fffffff (car and special kinds) are left alone.
    void SetShaderLayerBit(int layer);
    void ClearShaderLayerBit(int layer);
    // 2 for a masked surface, 3 for glass, else 1.
    int GetShaderCodeClass() const;

    // ---- Selection and copies ----------------------------------------------
    std::uint8_t IsSelected() const { return m_selected; }
    void SetSelected(std::uint8_t value) { m_selected = value; }
    std::uint8_t IsMasked() const { return m_masked; }
    void SetMasked(std::uint8_t value) { m_masked = value; }
    // "Mask Selected": masked takes selected, as for objects and patches.
    void MaskSelected() { m_masked = m_selected; }
    // Polygons keep no per-corner selection (the grid does): these answer
    // false and change nothing.
    bool IsVertexSelected(int) const { return false; }
    bool IsVertexMasked(int) const { return false; }
    void SetVertexSelected(int, std::uint8_t) {}
    void SetVertexMasked(int, std::uint8_t) {}
    void ClearVertexFlags(int) {}
    void SetVertexFlag(int, std::uint8_t) {}

    // (2, keep) takes a backup and clears the four grid array pointers for the
    // grid to re-point; (1, keep) ends mode 2, restoring the backup when keep
    // is 0. Nothing when already in the mode.
    void SwitchToMode(int mode, std::uint8_t keep);
    int GetMode() const { return m_mode; }
    void CopyStateTo(CPolygon* target);
    // Copies the drawing state, corners and layers into target (not links,
    // backup, mode, IDs, selection, work marks or grid pointers).
    void DuplicatePolygon(CPolygon* target);

    // ---- Object record and exports (CPolygonRecord.cpp) --------------------
    // The polygon record of the object record: its drawing bytes, ID, index
    // offset, shader code and texture layers, its corners given by its run of
    // its grid's index buffer. The smallest record (no layer) takes
    // kRecordMinBytes bytes.
    static constexpr int kRecordMinBytes = 51;
    // Names are read into buffers of this size: at most 259 characters.
    static constexpr int kRecordNameBuffer = 260;
    // True when the polygon has 3 or 4 corners on a run that lies inside the
    // grid's index buffer and names vertices of the grid.
    bool HasRecordCorners(const CPolygonsGrid& grid) const;
    // True when the record writer can write the polygon so that the reader
    // takes it back: HasRecordCorners, texture names that fit the reader's
    // buffers, and the coordinates its texture vertex count announces.
    bool IsRecordWritable(const CPolygonsGrid& grid) const;
    // Writes the record (recounting the texture count first); false when the
    // polygon is not writable (nothing written) or a write fails.
    bool WriteRecord(CBinaryWriter& out);
    // Reads one record into this polygon of the grid, whose vertex arrays
    // and index buffer are read already: corners through the grid's index
    // buffer at the stored offset, four layers of coordinates, names and
    // layer values of layers 0 to 3 (later ones and coordinates beyond four
    // layers are dropped), a shader code outside the built-in kinds read as
    // the default kind. False, with the reader failed, for a short record or
    // one whose corners, layer data or own-positions byte the grid cannot
    // take.
    bool ReadRecord(CBinaryReader& in, CPolygonsGrid& grid);
    // The polygon record of the track and the car exports (one layout):
    // physics and drawing bytes, shader code, plane normal, corners, texture
    // count (recounted) and every texture coordinate. False when the
    // coordinates are missing or a write fails.
    bool WriteExportRecord(CBinaryWriter& out);

    // ---- Fields --------------------------------------------------------------
    CPolygon* m_backup = nullptr;
    std::uint16_t m_textureVertexCount = 0;
    float m_boundingRadius = 0.0f;
    std::uint8_t m_graphicFlags = kGraphicNormal;
    std::uint8_t m_lightingFlags = 0x17;
    std::uint8_t m_lightMaterialIndex = 0;
    std::uint8_t m_shading = kShadingPhong;
    std::uint8_t m_physicFlags = 0x01;
    std::uint8_t m_dynamicLightingFlags = 0;
    std::uint8_t m_physicSurface = 3;
    std::uint32_t m_shaderCode = 0x1001;
    CGeomPlane m_plane;
    CSpaceVertex m_boxMin;
    CSpaceVertex m_boxMax;
    CSpaceVertex m_centre;
    std::uint8_t m_closed = 0;
    std::uint8_t m_lightCompilerMark = 0;
    std::uint8_t m_editMark = 0;
    std::uint8_t m_diagonal = 0;
    std::int32_t m_mode = 1;
    std::uint8_t m_vertexCount = 0;
    CSpaceVertex* m_ownPositions = nullptr;
    std::uint8_t m_selected = 0;
    std::uint8_t m_masked = 0;
    // Work mark of the construction tools (divider, roads, tunnels, brushes),
    // cleared by the world before it clips, and the second one the tunnel
    // tool reads.
    std::uint8_t m_clipMark = 0;
    std::uint8_t m_tunnelClipMark = 0;
    // Set by the 2D polygon editor tool on a polygon its pending operation
    // replaced; the 2D import leaves such polygons out.
    std::uint8_t m_hidden = 0;
    // Work mark of the dam road tool: the polygon belongs to the region
    // being built.
    std::uint8_t m_regionMark = 0;
    // Set when a vertex of an adjacent patch's grid lies on the polygon.
    std::uint8_t m_adjacencyMark = 0;
    CSpaceVertex* m_gridPositions = nullptr;
    CSpaceVertex* m_gridPositionCopy = nullptr;
    std::uint16_t* m_vertexIndices = nullptr;
    CVector3* m_gridNormals = nullptr;
    std::int32_t m_indexOffset = 0;
    // The ID, the layer functions and the textures lie together: the walks
    // over every polygon of a world (the ID counters, the texture binding
    // and the grids' textures) read only these.
    std::uint8_t m_impositionModes[kLayerCount] = {};
    std::uint64_t m_polygonID = 0;
    CTexture* m_textures[kLayerCount] = {};
    char* m_textureNames[kLayerCount] = {};
    std::int32_t m_textureNameHashes[kLayerCount] = {};
    std::uint8_t m_textureCount = 0;
    std::int32_t m_layerValues[kLayerCount] = {};
    std::uint8_t m_layerBytes[kLayerCount] = {};
    CTextureVertex* m_textureVertices = nullptr;
    // Room for the coordinates of four layers of a quad, the usual case:
    // m_textureVertices points here when they fit, and only larger sets take
    // a block of their own.
    static constexpr int kInlineTextureVertices = 16;
    CTextureVertex m_inlineTextureVertices[kInlineTextureVertices];

private:
    // Corner i reduced to 0 .. vertex count - 1; -1 without corners.
    int Corner(int i) const;
    void FreeTextureVertices();
    // The backup's coordinates by value into this polygon's own array,
    // resized to the backup's count (none when the backup had none).
    void RestoreTextureVertices(const CPolygon& backup);
    // count zeroed coordinates: the inline room when they fit (counted
    // against the allocation test hook like a block), else a new block; null
    // when that fails. Does not install them.
    CTextureVertex* NewTextureVertices(int count, bool zeroInline);
};

// ---- Corner, triangle and layer accessors ---------------------------------
// Defined here so that the render driver, which reads polygons but links
// nothing of the engine, uses the same definitions as the engine.

inline int CPolygon::Corner(int i) const {
    if (m_vertexCount == 0) return -1;
    return static_cast<int>(static_cast<unsigned>(i) % m_vertexCount);
}

inline CSpaceVertex* CPolygon::GetSpaceVertex(int i) const {
    const int corner = Corner(i);
    if (corner < 0) return nullptr;
    if (m_gridPositions != nullptr && m_vertexIndices != nullptr) return &m_gridPositions[m_vertexIndices[corner]];
    if (m_ownPositions != nullptr) return &m_ownPositions[corner];
    return nullptr;
}

inline void CPolygon::CopySpaceVertexTo(int i, CSpaceVertex* out) const {
    const CSpaceVertex* p = GetSpaceVertex(i);
    if (p != nullptr && out != nullptr) *out = *p;
}

inline CSpaceVertex* CPolygon::GetSpaceVertexCopy(int i) const {
    const int corner = Corner(i);
    if (corner < 0 || m_gridPositionCopy == nullptr || m_vertexIndices == nullptr) return nullptr;
    return &m_gridPositionCopy[m_vertexIndices[corner]];
}

inline void CPolygon::CopySpaceVertexCopyTo(int i, CSpaceVertex* out) const {
    const CSpaceVertex* p = GetSpaceVertexCopy(i);
    if (p != nullptr && out != nullptr) *out = *p;
}

inline CVector3* CPolygon::GetVertexNormal(int i) const {
    const int corner = Corner(i);
    if (corner < 0 || m_gridNormals == nullptr || m_vertexIndices == nullptr) return nullptr;
    return &m_gridNormals[m_vertexIndices[corner]];
}

inline void CPolygon::CopyVertexNormalTo(int i, CVector3* out) const {
    const CVector3* n = GetVertexNormal(i);
    if (n != nullptr && out != nullptr) *out = *n;
}

inline bool CPolygon::GetTriangleCorners(int i, int corners[3]) const {
    const int c = m_vertexCount - 2;
    if (c <= 0) return false;
    const unsigned t = static_cast<unsigned>(i) % static_cast<unsigned>(c);
    static const int kSplit[2][2][3] = {{{0, 1, 2}, {0, 2, 3}}, {{0, 1, 3}, {3, 2, 1}}};
    if (m_diagonal > 1 || t > 1) return false;
    for (int k = 0; k < 3; ++k) corners[k] = kSplit[m_diagonal][t][k];
    return true;
}

inline void CPolygon::GetTriangle(int i, CSpaceVertex* out) const {
    int corners[3];
    if (out == nullptr || !GetTriangleCorners(i, corners)) return;
    for (int k = 0; k < 3; ++k) CopySpaceVertexTo(corners[k], &out[k]);
}

inline void CPolygon::GetTexturedTriangle(int i, CSpaceVertex* out, int layer, CTextureVertex* outCoords) const {
    GetTriangle(i, out);
    GetTriangleTextureVertices(layer, i, outCoords);
}

inline void CPolygon::GetTriangleTextureVertices(int layer, int i, CTextureVertex* outCoords) const {
    int corners[3];
    if (outCoords == nullptr || m_textureVertices == nullptr || !GetTriangleCorners(i, corners)) return;
    for (int k = 0; k < 3; ++k) {
        CopyTextureVertexTo(static_cast<std::uint8_t>(layer), static_cast<std::uint8_t>(Corner(corners[k])),
                            &outCoords[k]);
    }
}

inline void CPolygon::GetNormal(CVector3* out) const {
    if (out != nullptr) *out = m_plane.normal;
}

inline CTexture* CPolygon::GetTexture(int layer) const {
    return layer >= 0 && layer < kLayerCount ? m_textures[layer] : nullptr;
}

inline CTextureVertex* CPolygon::GetTextureVertex(std::uint8_t layer, std::uint8_t vertex) const {
    if (m_textureVertices == nullptr) return nullptr;
    const int index = layer * m_vertexCount + vertex;
    if (index >= m_textureVertexCount) return nullptr;
    return &m_textureVertices[index];
}

inline void CPolygon::CopyTextureVertexTo(std::uint8_t layer, std::uint8_t vertex, CTextureVertex* out) const {
    const CTextureVertex* coord = GetTextureVertex(layer, vertex);
    if (coord != nullptr && out != nullptr) *out = *coord;
}
