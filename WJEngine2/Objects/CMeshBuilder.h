// A collector of triangles and quads on their way into a polygons grid.
//
// The modelling tools, the terrain generators, the divider, the road's clip
// outlines, the 2D modeller and the environment readers build geometry here:
// vertices are merged by position as they are added (no two stored vertices
// coincide, with the grid's tolerance of 0.001 squared on the squared
// distance), primitives are runs of corner indices, and every primitive has
// one texture record of four layers and one material kind code. When the
// geometry is complete the caller makes a free grid of matching counts
// (CPolygonsGrid::CreateUnOrderedIndexedGrid) and lets FillPolygonsGrid fill
// it, or moves single primitives into an existing free grid.
//
// Corners: three consecutive triangle corners make triangle t (corners 3t to
// 3t + 2), four consecutive quad corners make quad q. Each corner keeps its
// vertex index, one (u, v) per texture layer and the 64-bit ID of the polygon
// it came from. Callers that add primitives corner by corner append the
// record themselves (AddTriangleTextureRecord, AddQuadTextureRecord).
//
// Texture records: for each of the 4 layers a texture (not owned), a name of
// up to 259 characters and a layer function byte (the polygon's imposition
// mode). A new record has no textures, empty names and layer functions 0,
// except layer 0, which gets function 1.
//
// Limits: the vertex list stops at 2047 x 32 + 1 vertices, so every index
// fits the grid's 16-bit indices. A primitive that would need a vertex past
// the limit is not added at all (logged); no primitive ever stands on a
// vertex it does not own.
//
// Every list grows by 32 entries at a time on the engine heap. A primitive
// adder either adds its whole primitive (corners, record and code) or
// nothing: vertices it added before failing are taken back.
//
// A plain value, usually on the stack of the tool that uses it; no
// operation throws, failures answer 0, null or nothing.
#pragma once

#include <cstdint>

#include "WJEngine2/Foundation/CSpaceVertex.h"
#include "WJEngine2/Foundation/CTextureVertex.h"
#include "WJEngine2/Foundation/EngineHeap.h"

class C2DPolygon;
class CPolygon;
class CPolygonsGrid;
class CTexture;

// A growable list on the engine heap.
template <class T>
struct SMeshList {
    T* items = nullptr;
    int count = 0;
    int capacity = 0;
    int step = 32;
};

class CMeshBuilder {
public:
    WJ_CLASS_HEAP(CMeshBuilder)

    static constexpr int kLayerCount = 4;
    static constexpr int kNameSize = 260;
    static constexpr int kGrowthStep = 32;
    // Neither the vertex count nor the vertex capacity may reach this.
    static constexpr int kVertexLimit = 0xfffe;
    static constexpr std::uint32_t kDefaultShaderCode = 0x1001;

    struct SCorner {
        std::uint16_t vertex;
        float u[kLayerCount];
        float v[kLayerCount];
        std::uint64_t id;
    };

    struct STextureRecord {
        CTexture* textures[kLayerCount];
        char names[kLayerCount][kNameSize];
        std::uint8_t layerFunctions[kLayerCount];
        std::uint32_t shaderCode;
    };

    struct SIndexPair {
        std::int32_t a;
        std::int32_t b;
    };

    CMeshBuilder();
    ~CMeshBuilder();
    CMeshBuilder(const CMeshBuilder&) = delete;
    CMeshBuilder& operator=(const CMeshBuilder&) = delete;

    // Empties the builder: vertices, corners, texture records, codes and
    // index pairs.
    void Clear();

    // ---- Vertices ------------------------------------------------------------
    // 1 when appended; 0 for a null point, a point that coincides with a
    // stored vertex, at the vertex limit (logged) or when the list cannot
    // grow (logged).
    int AddVertex(const CSpaceVertex* point);
    // The first vertex that coincides with the point; -1 when none.
    int FindVertex(const CSpaceVertex* point) const;
    int GetVertexNum() const { return m_vertices.count; }
    // Null outside 0 .. count - 1.
    CSpaceVertex* GetVertex(int i) const;
    void CopyVertexTo(int i, CSpaceVertex* out) const;

    // ---- Corners and index pairs ----------------------------------------------
    // Append one corner with its layer-0 coordinate and source ID (the other
    // layers (0, 0)); 1, or 0 for an index that is not 16-bit or when the
    // list cannot grow (logged).
    int AddTriangleCorner(int vertexIndex, float u, float v, std::uint32_t idLow, std::uint32_t idHigh);
    int AddTriangleCorner(int vertexIndex) { return AddTriangleCorner(vertexIndex, 0.0f, 0.0f, 0, 0); }
    int AddQuadCorner(int vertexIndex, float u, float v, std::uint32_t idLow, std::uint32_t idHigh);
    int AddQuadCorner(int vertexIndex) { return AddQuadCorner(vertexIndex, 0.0f, 0.0f, 0, 0); }
    int GetTriangleCornerNum() const { return m_triangleCorners.count; }
    int GetQuadCornerNum() const { return m_quadCorners.count; }
    // Completed primitives.
    int GetTriangleNum() const { return m_triangleCorners.count / 3; }
    int GetQuadNum() const { return m_quadCorners.count / 4; }

    int AddIndexPair(std::int32_t a, std::int32_t b);
    int GetIndexPairNum() const { return m_indexPairs.count; }
    // The pair as a low and a high half; 0 out of range.
    std::uint64_t GetIndexPair(int i) const;
    void SetIndexPair(int i, std::int32_t a, std::int32_t b);
    // The largest source ID over every corner; 0 without corners.
    std::uint64_t GetMaxCornerId() const;

    // ---- Texture records --------------------------------------------------------
    // Append a new record with layer 0's texture set, and code 0x1001; 1, or
    // 0 when the list cannot grow (logged; nothing appended).
    int AddTriangleTextureRecord(CTexture* texture);
    int AddQuadTextureRecord(CTexture* texture);
    int GetTriangleTextureRecordNum() const { return m_triangleRecords.count; }
    int GetQuadTextureRecordNum() const { return m_quadRecords.count; }

    // ---- Primitives ---------------------------------------------------------------
    // Each finds or adds its points and appends its corners and record; 1
    // when the primitive was added, 0 (nothing added) for null points, or
    // when a vertex or list cannot be had (logged).
    int AddTriangle(const CSpaceVertex* points);
    // Layer 0 of the new triangle gets the pairs, no texture, the name
    // "null", function 1 and code 0x1001. Without pairs as AddTriangle.
    int AddTexturedTriangle(const CSpaceVertex* points, const CTextureVertex* pairs);
    int AddQuad(const CSpaceVertex* points);
    int AddTexturedQuad(const CSpaceVertex* points, const CTextureVertex* pairs);
    // The pairs on layer 0 and a record with the texture. Without pairs as
    // AddQuad.
    int AddTexturedQuadWithTexture(const CSpaceVertex* points, const CTextureVertex* pairs, CTexture* texture);
    // A polygon of 3 or 4 corners with its ID, its four layers (coordinates,
    // texture, name, imposition mode) and its shader code; 0 for anything
    // else.
    int AddPolygon(const CPolygon* polygon);
    // A 2D polygon of 3 or 4 corners (index count 4 or 5): corner (x, y)
    // becomes the point (x, y, 0); its four layers, shader code 0.
    int Add2DPolygon(const C2DPolygon* polygon);

    // ---- Primitive queries (out of range: no effect, 0 or null) ----------------------
    void GetTriangle(int t, CSpaceVertex* out) const;
    void GetQuad(int q, CSpaceVertex* out) const;
    // The ID of the primitive's first corner.
    std::uint64_t GetTriangleId(int t) const;
    std::uint64_t GetQuadId(int q) const;
    // Sets a layer's texture and function and the primitive's shader code;
    // copies the name (cut to 259 characters) and the 3 (4) pairs when given.
    // Nothing when the primitive, its record or the layer does not exist.
    void SetTriangleTextureLayer(int t, int layer, const CTextureVertex* pairs, CTexture* texture, const char* name,
                                 std::uint8_t function, std::uint32_t shaderCode);
    void SetQuadTextureLayer(int q, int layer, const CTextureVertex* pairs, CTexture* texture, const char* name,
                             std::uint8_t function, std::uint32_t shaderCode);
    // The reverse; each output may be null. A name buffer holds kNameSize
    // bytes.
    void GetTriangleTextureLayer(int t, int layer, CTextureVertex* pairs, CTexture** texture, char* name,
                                 std::uint8_t* function, std::uint32_t* shaderCode) const;
    void GetQuadTextureLayer(int q, int layer, CTextureVertex* pairs, CTexture** texture, char* name,
                             std::uint8_t* function, std::uint32_t* shaderCode) const;
    // Copies the four layers of this primitive to primitive t2 (q2) of the
    // other builder; a layer that cannot be read goes over with function 1.
    void CopyTriangleTexturesTo(int t, CMeshBuilder* other, int t2) const;
    void CopyQuadTexturesTo(int q, CMeshBuilder* other, int q2) const;

    // ---- Whole builder ------------------------------------------------------------------
    // Clears the other builder and gives it these vertices and corner
    // indices (no records, coordinates or IDs). Nothing for null or this.
    void CopyTo(CMeshBuilder* other) const;
    // Adds every triangle, then every quad, of this builder to the other by
    // position. Nothing for null or this.
    void AppendTo(CMeshBuilder* other) const;

    // ---- Into grids ----------------------------------------------------------------------
    // Fills a free grid made by CreateUnOrderedIndexedGrid(vertex count,
    // triangle count, quad count, ...): polygon q is quad q, polygon quad
    // count + t triangle t. The caller then runs the grid's geometry pass.
    // Nothing for a null grid or a grid without positions; nothing (logged)
    // for a grid with fewer vertices than the builder. A primitive whose
    // polygon or index run the grid does not have is skipped.
    void FillPolygonsGrid(CPolygonsGrid* grid) const;
    // Adds the primitive to a free grid with ID + 1 and gives the new polygon
    // the primitive's four layers; the polygon, or null.
    CPolygon* AddQuadToPolygonsGrid(int q, CPolygonsGrid* grid, std::uint32_t idLow, std::uint32_t idHigh) const;
    CPolygon* AddTriangleToPolygonsGrid(int t, CPolygonsGrid* grid, std::uint32_t idLow,
                                        std::uint32_t idHigh) const;
    // Gives a 2D triangle (index count 4) or quad (index count 5) the
    // primitive's four layers, its coordinates reallocated for 4 layers.
    void CopyTriangleTexturesTo2DPolygon(int t, C2DPolygon* polygon) const;
    void CopyQuadTexturesTo2DPolygon(int q, C2DPolygon* polygon) const;

private:
    // Which primitive kind an operation works on.
    struct SPrimitives {
        SMeshList<SCorner>* corners;
        SMeshList<STextureRecord>* records;
        int size;
    };

    SPrimitives Triangles() const;
    SPrimitives Quads() const;

    int AddCorner(SMeshList<SCorner>& list, int vertexIndex, float u, float v, std::uint64_t id, const char* where);
    int AddTextureRecord(SMeshList<STextureRecord>& list, CTexture* texture, const char* where);
    // Finds or adds the points and appends the primitive's corners (with the
    // pairs on layer 0 when given) and a record with the texture; restores
    // the vertex count and logs when anything fails.
    int AddPrimitive(const SPrimitives& kind, const CSpaceVertex* points, const CTextureVertex* pairs,
                     std::uint64_t id, CTexture* texture, const char* where);
    // The primitive's first corner and record, null when it does not exist.
    SCorner* PrimitiveCorners(const SPrimitives& kind, int p) const;
    STextureRecord* PrimitiveRecord(const SPrimitives& kind, int p) const;
    bool GetPrimitive(const SPrimitives& kind, int p, CSpaceVertex* out) const;
    void SetTextureLayer(const SPrimitives& kind, int p, int layer, const CTextureVertex* pairs, CTexture* texture,
                         const char* name, std::uint8_t function, std::uint32_t shaderCode);
    void GetTextureLayer(const SPrimitives& kind, int p, int layer, CTextureVertex* pairs, CTexture** texture,
                         char* name, std::uint8_t* function, std::uint32_t* shaderCode) const;
    // Gives a grid polygon that has its corners the primitive's four layers.
    void GiveLayersToPolygon(const SPrimitives& kind, int p, CPolygon* polygon) const;
    void CopyTexturesTo2DPolygon(const SPrimitives& kind, int p, C2DPolygon* polygon) const;
    // Appends the point without looking for a coinciding vertex.
    int AppendVertex(const CSpaceVertex& point);

    SMeshList<CSpaceVertex> m_vertices;
    SMeshList<SCorner> m_triangleCorners;
    SMeshList<STextureRecord> m_triangleRecords;
    SMeshList<SCorner> m_quadCorners;
    SMeshList<STextureRecord> m_quadRecords;
    SMeshList<SIndexPair> m_indexPairs;
};
