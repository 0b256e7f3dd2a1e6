// A polygon of the 2D model: a closed run of corner indices into the vertex
// array of its 2D grid, with up to four texture layers.
//
// Corners: a closed polygon repeats its first corner as its last index, so a
// triangle has 4 indices and a quad 5. The polygon holds no positions of its
// own; it points at its grid's vertex array, which the grid owns and
// re-points whenever it replaces it. Corner lookups take the corner number
// modulo the index count.
//
// Texture layers 0 to 3, each with a texture (not owned), a texture name (a
// heap copy, owned) and a layer flag byte copied from and to the 3D polygon's
// per-layer byte. Texture coordinates are stored layer by layer: the pair of
// layer n, corner m is entry n x index count + m; an address is a layer from
// 0 to 3 and a corner from 0 to index count - 1, anything else names no pair.
//
// Polygons are nodes of a doubly linked list owned by their grid. The fields
// are public: the grid, the mesh builder and the 3D polygon read and write
// them directly.
#pragma once

#include <cstdint>

#include "WJEngine2/Foundation/C2DVertex.h"
#include "WJEngine2/Foundation/CTextureVertex.h"
#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Foundation/NodeList.h"

class CTexture;

class C2DPolygon : public CListNode<C2DPolygon> {
public:
    WJ_CLASS_HEAP(C2DPolygon)

    static constexpr int kLayerCount = 4;
    // Index counts and capacities stop below this.
    static constexpr int kMaxIndices = 0xfffe;
    static constexpr int kIndexGrowthStep = 4;

    C2DPolygon();
    // Frees the index, edge-flag and coordinate arrays and the texture names.
    ~C2DPolygon();
    C2DPolygon(const C2DPolygon&) = delete;
    C2DPolygon& operator=(const C2DPolygon&) = delete;

    // ---- The list this node is in ------------------------------------------
    C2DPolygon* FindFirst2DPolygon() const { return FindFirstNode(); }
    C2DPolygon* FindLast2DPolygon() const { return FindLastNode(); }
    int Get2DPolygonNum() const { return CountNodes(); }
    C2DPolygon* Get2DPolygon(int i) const { return GetNodeAt(i); }

    // ---- Corners -----------------------------------------------------------
    // Appends a corner (grid vertex index); 1, or 0 when the polygon is full
    // or the arrays cannot grow (logged; the polygon is unchanged).
    int AddIndex(int vertexIndex);
    // Corner i modulo the index count in the grid's vertex array; null
    // without corners or without a vertex array.
    C2DVertex* GetVertex(int i) const;
    // Copies corner i's position into out (nothing for null out or no
    // corner).
    void CopyVertexTo(int i, C2DVertex* out) const;
    // The grid vertex index of corner i modulo the index count; -1 without
    // corners.
    int GetVertexIndex(int i) const;
    bool HasVertexIndex(int vertexIndex) const;

    // ---- Edges: edge i runs from corner i to corner i + 1 ------------------
    // Edge i modulo the edge count (index count - 1); false with fewer than
    // two indices.
    bool IsEdgeSelected(int i) const;
    // Nothing with fewer than two indices.
    void SetEdgeSelected(int i, bool selected);
    // A selected edge starts at a corner on this grid vertex.
    bool HasSelectedEdgeAtVertex(int vertexIndex) const;

    // ---- Shape -------------------------------------------------------------
    // The rectangle over the corners; all four values 0 without corners.
    void CalcBoundingRect();
    // Every corner of the other polygon (its closing corner left out) lies
    // inside this polygon's contour; false for null (or when the contour
    // cannot be copied, logged).
    bool IsPolygonInside(const C2DPolygon* other) const;

    // ---- Texture layers (n from 0 to 3; any other n gives null or nothing) --
    CTexture* GetTexture(int n) const;
    void SetTexture(int n, CTexture* texture);
    // Null when the layer has no name.
    const char* GetTextureName(int n) const;
    // The name becomes a heap copy of the text; nothing for a null text.
    void SetTextureName(int n, const char* text);

    // Frees the old pairs and allocates layers x index count pairs, all
    // zero (more than 4 layers count as 4). False (logged), with no pairs,
    // when that fails.
    bool AllocateMemForTextureVertex(int layers);
    // The pair of layer n, corner m; null when nothing is allocated or the
    // position is not below the pair count.
    CTextureVertex* GetTextureVertex(int n, int m) const;
    // The first pair of layer n.
    CTextureVertex* GetTextureVertices(int n) const { return GetTextureVertex(n, 0); }
    // Copies the pair to layer n, corner m; false when that pair does not
    // exist.
    bool SetTextureVertex(const CTextureVertex& pair, int n, int m);
    // The same from a pointer; false for null.
    bool SetTextureVertexFrom(const CTextureVertex* pair, int n, int m);

    // ---- Fields ------------------------------------------------------------
    std::uint8_t m_mark = 0;
    // Pairs allocated by AllocateMemForTextureVertex (layers x index count).
    std::int32_t m_textureVertexCount = 0;
    CTexture* m_textures[kLayerCount] = {};
    char* m_textureNames[kLayerCount] = {};
    std::uint8_t m_layerFlags[kLayerCount] = {};
    CTextureVertex* m_textureVertices = nullptr;
    C2DVertex m_boundsMin;
    C2DVertex m_boundsMax;
    // Corners, the closing corner included.
    std::uint16_t m_indexCount = 0;
    std::uint8_t m_underConstruction = 0;
    std::uint8_t m_selected = 0;
    // The owning grid's vertex array; not owned.
    C2DVertex* m_gridVertices = nullptr;
    std::uint16_t* m_indices = nullptr;
    // Edge i runs from corner i to corner i + 1.
    std::uint8_t* m_edgeFlags = nullptr;
    std::int32_t m_growthStep = kIndexGrowthStep;
    std::uint32_t m_3DPolygonID[2] = {};
    std::int32_t m_capacity = 0;
    std::uint32_t m_polygonID[2] = {};
    std::uint8_t m_hidden = 0;
    // 1: no export sends this polygon: the 3D world has it already (an
    // export sent it, or the height-map import copied it from there), or it
    // is the frame of the height image.
    std::uint8_t m_in3D = 0;
    // What the 3D world got of this polygon (C2DMEngine's fingerprint of its
    // corners and texture layers), when an export sent it or an import
    // brought it; 0: neither. A polygon whose fingerprint moved on since may
    // hold a change the 3D world has not got.
    std::uint64_t m_sentPrint = 0;

private:
    void FreeTextureVertices();
};
