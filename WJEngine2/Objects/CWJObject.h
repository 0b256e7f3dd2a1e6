// The 3D object of a world: a named, identified node of the world's object
// list that owns a list of patches (each a spline surface with its sampled
// grid, or a polygons grid, with up to three level-of-detail grids), a list
// of references (further instances of its geometry with their own matrices),
// named vertex selection sets and joint vertex sets, physics settings with up
// to eight physic geometries, material indices per shader code, an object
// texture pack (its own textures, the first six of which are its imposter
// pictures), a cube-map environment pack and the render data it hands to the
// render driver.
//
// Objects live on the class heap of CWJObject; every node keeps the list's
// first node and count. The object owns its patches, references, sets,
// adjacency arrays, texts, imposter render sets and both packs; it never owns
// the render driver table or the objects it lists as adjacent.
//
// Patches and references are reached through index arrays rebuilt after
// every change (CalcPatchNum, CalcRefWJObjectNum); "each patch" below means
// each patch of the index, in index order.
//
// 64-bit IDs are passed as low and high 32-bit words and compared as
// unsigned 64-bit values. Queries never fail: a missing array or an index
// out of range gives null, 0 or no effect.
//
// The definitions are spread over concern files: CWJObject.cpp (data model,
// lifecycle, lists, look-ups), CWJObjectGeometry.cpp, CWJObjectOperations.cpp,
// CWJObjectSets.cpp, CWJObjectSetFiles.cpp and CWJObjectTextures.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "WJEngine2/Foundation/CMatrix4.h"
#include "WJEngine2/Foundation/CSpaceVertex.h"
#include "WJEngine2/Foundation/CVector3.h"
#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Foundation/MaterialKindCodes.h"
#include "WJEngine2/Foundation/NodeList.h"

class CBinaryReader;
class CBinaryWriter;
class CPatch;
class CPolygon;
class CPolygonsGrid;
class CTexture;
class CTexturePack;
class CWJObjectJoinVertexSet;
class CWJObjectRef;
class CWJObjectVertexSelectionSet;
struct DriverTable;
struct SRenderSet;

// One physic geometry of an object. All fields zero on construction.
struct SPhysicGeometry {
    // Values of kind.
    static constexpr std::int32_t kSphere = 0;
    static constexpr std::int32_t kBox = 1;
    static constexpr std::int32_t kCylinder = 2;
    static constexpr std::int32_t kTriMesh = 3;  // "TriMesh( Not supported )"

    SPhysicGeometry();
    ~SPhysicGeometry() {}

    // What the object record and the track export both write of a geometry:
    // kind (int32), the six sizes (floats), reserved (int32), rotation and
    // offset (6 floats), the matrix (16 floats). CWJObjectRecord.cpp.
    void WriteFields(CBinaryWriter& out) const;

    std::int32_t kind;
    float sphereRadius;
    float boxWidth;
    float boxHeight;
    float boxLength;
    float cylinderRadius;
    float cylinderLength;
    std::int32_t reserved;
    CMatrix4 matrix;
    // Degrees about x, y, z.
    float rotation[3];
    float offset[3];
};

// An oriented box: three axes and the extents along the first, the third and
// the second axis, in this order.
struct SOrientedBox {
    CVector3 axes[3];
    float extents[3];

    SOrientedBox();
};

class CWJObject : public CCachedListNode<CWJObject> {
public:
    WJ_CLASS_HEAP(CWJObject)

    // Values of m_objectType.
    static constexpr std::uint8_t kLandscape = 1;
    static constexpr std::uint8_t kRoad = 2;
    static constexpr std::uint8_t kInserted = 3;
    // Bits of m_graphicFlags, the object dialog's "Graphic flags" (the
    // scene engine, its generators, the shadow-map compiler and the track
    // export read them there; m_objectFlags holds the game flags).
    static constexpr std::uint32_t kGraphicImposters = 0x1;
    static constexpr std::uint32_t kGraphicCubeMapEnv = 0x2;
    static constexpr std::uint32_t kGraphicDynShadowReceiver = 0x4;
    static constexpr std::uint32_t kGraphicNoVisibleWater = 0x8;
    static constexpr std::uint32_t kGraphicWaterReflection = 0x10;
    static constexpr std::uint32_t kGraphicWaterRefraction = 0x20;
    static constexpr std::uint32_t kGraphicFarShaderVisible = 0x40;
    static constexpr std::uint32_t kGraphicNoMipMaps = 0x80;
    static constexpr std::uint32_t kGraphicNoCompression = 0x100;
    static constexpr std::uint32_t kGraphicOneBitAlpha = 0x200;
    static constexpr std::uint32_t kGraphicNoShadowMapCoords = 0x400;
    static constexpr std::uint32_t kGraphicNoShadowInverse = 0x800;
    static constexpr std::uint32_t kGraphicNoShadowItself = 0x1000;
    static constexpr std::uint32_t kGraphicZSort = 0x2000;
    static constexpr std::uint32_t kGraphicOptimizationCPU = 0x4000;
    static constexpr std::uint32_t kGraphicNearViewOptimization = 0x8000;
    static constexpr int kCacheSlots = 6;
    static constexpr int kImposterViews = 6;
    static constexpr int kMaxPhysicGeometries = 8;
    // Adjacency arrays grow by this many entries.
    static constexpr int kAdjacentGrowth = 16;

    // ==== Data model, lifecycle, lists and look-ups (CWJObject.cpp) =========

    CWJObject();
    // Releases the render set, destroys the sets, texts, patches (last
    // first), references, adjacency arrays, imposter render sets and packs;
    // unless the no-refresh mark is set, recounts the list it was in.
    ~CWJObject();
    CWJObject(const CWJObject&) = delete;
    CWJObject& operator=(const CWJObject&) = delete;

    // The object list (any node answers for the whole list).
    CWJObject* GetFirstWJObject() const { return GetCachedFirst(); }
    int GetWJObjectNum() const { return GetCachedCount(); }
    // The second copy of the count (RefreshWJObjectList).
    int GetStoredWJObjectNum() const { return m_listCountCopy; }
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
    // Stores the first node and the count in every node, both copies.
    void RefreshWJObjectList();
    void RecountAndRefreshWJObjectList();

    // Names: setting replaces the text by an engine-heap copy; null leaves it.
    const char* GetName() const { return m_name; }
    void SetName(const char* name);
    const char* GetFilePath() const { return m_filePath; }
    void SetFilePath(const char* path);
    const char* GetClassName() const { return m_className; }
    void SetClassName(const char* name);

    // Mode 1: member when selected; mode 2: member; else not. The patches
    // take the same value.
    void SetMonopolisticMode(std::int32_t mode);
    std::uint8_t IsSelected() const { return m_selectionFlag; }
    // Selection flag = own selected byte, or a patch with a selection, or a
    // selected reference (patches and references only with a patch list).
    // Refreshes the summary of every patch (and its surface and main grid)
    // on the way, whatever the object's own byte says.
    void UpdateSelectionFlag();
    std::uint8_t IsMasked() const { return m_maskFlag; }
    // Mask flag = own masked byte, or a patch with something masked.
    void UpdateMaskFlag();

    // Patches.
    CPatch* GetPatchList() const { return m_patchList; }
    // Rebuilds the patch index; returns the patch count (0, logged, when the
    // index cannot be allocated).
    int CalcPatchNum();
    int GetPatchNum() const { return m_patchIndex.GetCount(); }
    CPatch* GetPatch(int index) const;
    // Appends a patch whose ID is the largest patch ID of the whole object
    // list + 1; null when it cannot be allocated.
    CPatch* AddNewPatch();
    // The same without an ID (0): for readers and copies that set their own.
    CPatch* AddNewPatchNoId();
    // Removes the patch from the adjacent-patch lists of every patch of the
    // object list, deletes it and rebuilds the index; false for null or a
    // patch of another list.
    // The hook is told first, while the patch still exists.
    bool DeletePatch(CPatch* patch);
    // Told before DeletePatch frees a patch with its grids and polygons, so
    // that whoever points into it can let go; the world holding the object
    // installs it. Null: nobody is told.
    using PatchDeletedHook = void (*)(void* context, const CPatch* patch);
    void SetPatchDeletedHook(PatchDeletedHook hook, void* context) {
        m_patchDeletedHook = hook;
        m_patchDeletedContext = context;
    }
    // The largest patch ID over all objects of the list; 0 when none.
    std::uint64_t GetMaxPatchId() const;

    // References (instances 1 to n; the object itself is instance 0).
    CWJObjectRef* GetRefWJObjectList() const { return m_refList; }
    int CalcRefWJObjectNum();
    int GetRefWJObjectNum() const { return m_refIndex.GetCount(); }
    CWJObjectRef* GetRefWJObject(int index) const;
    int GetInstanceNum() const { return GetRefWJObjectNum() + 1; }
    // Copies instance n's matrix (0 the object matrix, 1 to the reference
    // count the reference's); nothing otherwise.
    void GetInstanceMatrix(int n, double out[16]) const;
    CWJObjectRef* AddNewRefWJObject();
    // Appends n references and rebuilds the index once; the first of them.
    CWJObjectRef* AddNewRefWJObjects(int n);
    // Appends a reference without rebuilding the index (except when it
    // makes the list).
    CWJObjectRef* AddNewRefWJObjectNoIndex();
    bool DeleteRefWJObject(CWJObjectRef* reference);
    bool DeleteRefWJObjectNoIndex(CWJObjectRef* reference);

    // Adjacent objects.
    int GetAdjacentWJObjectNum() const { return m_adjacentCount; }
    CWJObject* GetAdjacentWJObject(int index) const;
    // Adds the object unless one with its ID is listed; arrays grow by 16.
    void AddPointerToAdjacentWJObject(CWJObject* object);
    bool IsAdjacentWJObjectId(std::uint32_t low, std::uint32_t high) const;
    // Remove every entry that points at the object; null does nothing.
    void DeletePointerToAdjacentWJObject(const CWJObject* object);
    void RemoveAdjacentWJObject(const CWJObject* object) { DeletePointerToAdjacentWJObject(object); }

    // Look-ups in the patches' main grids.
    CPatch* FindPatchById(std::uint32_t low, std::uint32_t high) const;
    CPolygon* FindPolygon(const CPolygon* polygon) const;
    CPolygon* FindPolygonById(std::uint32_t low, std::uint32_t high) const;
    // The same, skipping grids whose stored polygon ID range excludes the ID.
    CPolygon* FindPolygonByIdFast(std::uint32_t low, std::uint32_t high) const;
    bool DeletePolygon(CPolygon* polygon);
    bool DeletePolygonById(std::uint32_t low, std::uint32_t high);

    // ==== Geometry, transforms and render set (CWJObjectGeometry.cpp) ========

    // Patch geometry, direction, bounding box, centre, radius, oriented box
    // extents, render set refresh, imposters; empties the last four caches.
    void CalcGeometry();
    // The same just after the object was read (CPatch::CalcGeometryAfterRead).
    void CalcGeometryAfterRead();
    void CalcOrientedBox();
    void Move(const CVector3& offset);
    // Rotates patches, physics matrix and centre of mass; the derived
    // geometry is left for the caller to recompute.
    void Rotate(const CVector3& axis, float degrees, const CSpaceVertex& pivot);
    void Scale(const CVector3& axisFactors, float factor, const CSpaceVertex& pivot);
    void SetTemporary(std::int32_t value);
    // Builds every grid's render sets, the imposters and the cube-map
    // textures; returns the used-shader result and marks the set prepared.
    int PrepeareRenderSet();
    void ReleaseRenderSet();
    // Around a device reset: the driver's part of the render set goes (grid
    // buffers, imposters, cube-map textures) while the grids keep the bytes
    // they built; the upload gives a prepared render set its driver part
    // again from them, without building anything. The prepared mark stays.
    void ReleaseRenderSetBuffers();
    void UploadRenderSet();
    // Re-sends every grid's render sets while the render set is prepared.
    void RefreshRenderSet();
    void CreateGridDriverTextures();
    void ReleaseGridDriverTextures();

    // ==== Operations (CWJObjectOperations.cpp) ================================

    int CalcPolygonNum() const;
    int CalcLODPolygonNum(int level) const;
    bool IsLandscape() const;
    bool IsTransformedLandscape() const;

    void SelectAllPatches(std::uint8_t value);
    void SelectAllSplineSurfaces(std::uint8_t value);
    void SelectAllPolygonsGrids(std::uint8_t value);
    void SelectAllPolygons(std::uint8_t value);
    // Returns the reference count.
    int SelectAllRefWJObjects(std::uint8_t value);
    // Clears every selection of the object, its patches, surfaces, grids
    // and references, then updates the summary.
    void UnselectAll();
    void UnselectAllVertices();
    void UnselectAllJoinVertexSets();
    void MaskSelected();
    // Clears the source mark of the object and of its patches.
    void ClearSourceFlags();

    float GetBoundingRadius() const { return m_boundingRadius; }
    bool IsPointInBoundingSphere(const CSpaceVertex* point) const;
    bool IsPointNearBoundingSphere(const CSpaceVertex* point, float margin) const;
    // The larger distance from the transformed centre to the transformed
    // box corners.
    float CalcTransformedBoundingRadius(const CMatrix4& matrix) const;
    // True when a corner of either oriented box lies in the other box.
    bool IntersectsWJObject(const CWJObject* other) const;

    void SetMatrix(float scale, float xDegrees, float yDegrees, float zDegrees, const CSpaceVertex& position);
    void SetMatrixAligned(float scale, float xDegrees, float yDegrees, float zDegrees, const CSpaceVertex& position,
                          const CVector3& a, const CVector3& b);
    // Main grids: base normals from the polygons around each vertex, vertex
    // normal = base normal + offset, normalised.
    void UpdateVertexNormals();
    bool CalcVertexBaseNormal(const CSpaceVertex* position, CVector3* out, const CPolygonsGrid* grid) const;
    void SetAllVertexNormals(const CVector3& normal);

    // Copies the members listed in its definition, the sets and copies of
    // the patches (patch IDs 0) into the target; never IDs, matrix, links,
    // packs or references.
    void DuplicateWJObject(CWJObject* target) const;
    // Adds a copy of every patch of the other object, with new patch IDs.
    // False when a patch could not be added or copied whole (logged); the
    // copies made so far stay.
    bool Attach(const CWJObject* other);
    // Replaces the patches by one free-grid patch named after the object.
    void MakeOnePatch();
    // LOD grid `level` of each patch = a copy of the other object's patch's
    // main grid, moved by this centre minus the other's; only for equal
    // patch counts.
    void InsertLOD(const CWJObject* other, int level);
    // Mode 2 saves the own bytes, oriented box and matrices; mode 1 restores
    // them unless keep is set (not the physics matrix). References follow.
    void SwitchToMode(std::int32_t mode, std::uint8_t keep);

    SPhysicGeometry* GetPhysicGeometry(int n);
    SPhysicGeometry* AddNewPhysicGeometry();
    void DeletePhysicGeometry(int n);
    std::uint16_t GetMaterialIndex(int shaderIndex) const;
    void SetMaterialIndex(std::uint16_t value, int shaderIndex);
    std::uint8_t IsShaderUsed(int shaderIndex) const;
    // Sets byte j whenever a main or LOD grid has a render set for shader
    // index j; returns the number of shader indices used.
    int CalcUsedShaders();

    // ==== Vertex selection sets and joint vertex sets (CWJObjectSets.cpp) ===

    // A set named `name` with each patch's selected main-grid vertices;
    // nothing for null or a name longer than 259 characters.
    void AddNewSelectionSet(const char* name);
    void DeleteSelectionSet(int n);
    void ApplySelectionSet(int n);
    int GetSelectionSetNum() const { return m_selectionSetCount; }
    CWJObjectVertexSelectionSet* GetSelectionSet(int n) const;

    // A set with one entry per patch, every joint number -1; null for null,
    // a name longer than 259 characters or when it cannot be allocated.
    CWJObjectJoinVertexSet* AddNewJoinVertexSet(const char* name);
    void DeleteJoinVertexSet(int n);
    void DeleteJoinVertexSetByPointer(const CWJObjectJoinVertexSet* set);
    int GetJoinVertexSetNum() const { return m_joinVertexSetCount; }
    CWJObjectJoinVertexSet* GetJoinVertexSet(int n) const;
    void FillJoinVertexSet(CWJObjectJoinVertexSet* set);
    void AddSelectedToJoinVertexSet(CWJObjectJoinVertexSet* set);
    void RemoveSelectedFromJoinVertexSet(CWJObjectJoinVertexSet* set);
    // The position of the last patch's first vertex with that joint number.
    CSpaceVertex* GetJointVertex(int setIndex, int jointNumber) const;

    // ==== Joint vertex set and flags files (CWJObjectSetFiles.cpp) ===========

    // ".jvs": every joint vertex set. Written beside the target and renamed
    // over it only when complete.
    bool SaveJointVertexSet(const char* path) const;
    // Appends the sets of a ".jvs" file; a bad or short file changes nothing.
    bool OpenJointVertexSet(const char* path);
    // The same from the file's bytes in memory (the path entry reads the
    // file whole and calls it); so for OpenFlagsJVSFromBytes.
    bool OpenJointVertexSetFromBytes(const void* data, std::size_t size);
    // ".fgs": flags, per-polygon options and joint vertex sets.
    bool SaveFlagsJVS(const char* path) const;
    // Takes the flags, polygon options and sets of an ".fgs" file made for an
    // object with the same patches, grids and polygon counts; a file that
    // does not match, is bad or short changes nothing.
    bool OpenFlagsJVS(const char* path);
    bool OpenFlagsJVSFromBytes(const void* data, std::size_t size);

    // ==== Textures, cube maps and imposters (CWJObjectTextures.cpp) ==========

    CTexturePack* GetTexturePack() const { return m_texturePack; }
    // A new empty pack with the object's driver in place of the one held
    // (which is destroyed); null, logged, when it cannot be made.
    CTexturePack* CreateTexturePack();
    void DeleteTexturePack();
    CTexturePack* GetCubMapEnvTextures() const { return m_cubeMapPack; }
    CTexturePack* CreateCubMapEnvTextures();
    void DeleteCubMapEnvTextures();

    int PrepeareImpostersRenderSet();
    void ReleaseImpostersRenderSet();
    SRenderSet* GetImpostersRenderSet(std::uint8_t view) const;
    CTexture* GetImposterTexture(std::uint8_t view) const;

    void SetDefaultMainTextureVertices(float su, float sv);
    void SetDefaultBumpMapTextureVertices(float su, float sv);
    void CopyLayer0TextureVertices(int layer, bool prepare);
    void CopyLayer0TextureVerticesAndPrepare(int layer) { CopyLayer0TextureVertices(layer, true); }
    void SetupInsertedObjectLayers();
    void CreateAtlasTextureVertices(int layer, float margin);
    void GetLightmapCornerPositions(CSpaceVertex* p00, CSpaceVertex* p10, CSpaceVertex* p11,
                                    CSpaceVertex* p01) const;

    // ==== Object record (CWJObjectRecord.cpp) ================================

    // The object record: the object with everything it owns, as object and
    // block files hold it, back to back with no length prefix. Names of at
    // most 259 characters; at most kMaxPhysicGeometries physic geometries and
    // kShaderCodeCount extended material indices.
    //
    // Appends the record at the file's (writer's) position. Every part is
    // checked before the first byte (names, counts, grids, packs, sets):
    // false, with nothing written, when the record would not read back as
    // it stands; false when a write fails (what was written stays).
    bool SaveTo(std::FILE* file);
    bool SaveTo(CBinaryWriter& out);
    // ReadFrom with this object as the target.
    bool OpenFrom(std::FILE* file);
    bool OpenFrom(CBinaryReader& in);
    // Reads one record from the file's (reader's) position into the target
    // (a new object of the world): its fields, and its sets, references and
    // patches appended to those the target has. The record is read whole
    // into an object of its own first and handed over only when it is
    // complete and sound, so a short or bad record leaves the target as it
    // was; it is then logged ("Error: CWJObject :: ReadFrom()"), the reader
    // is failed, and the caller stops reading the file. After a complete
    // record the target's geometry is recomputed (CalcGeometry) and its
    // loaded byte set. What that recomputes over the stored values (the
    // oriented box's extents, a landscape patch's LOD vertices) is computed
    // in single precision in a fixed order, so the record of an object whose
    // geometry was calculated before it was written reads back to the same
    // bytes.
    static bool ReadFrom(std::FILE* file, CWJObject* target);
    static bool ReadFrom(CBinaryReader& in, CWJObject* target);

    // ==== Game exports (CWJObjectExport.cpp) ================================

    // Appends the object's record of the track export. The object is not
    // changed but for the place of its record: the track record offset (the
    // position where it starts) and, after a complete record, the track
    // record size. The centre of mass and the physics matrix's translation
    // are written as the object's centre without being stored. False at the
    // first failed write (the size then stays as it was).
    bool ExportToWJ2World(std::FILE* file, int unused);
    bool ExportToWJ2World(CBinaryWriter& out, int unused);
    // Appends the object's record of the car export, with the object's and
    // the class name in lower case (the object keeps its names). False at the
    // first failed write.
    bool ExportCarToWJ2(std::FILE* file, int unused);
    bool ExportCarToWJ2(CBinaryWriter& out, int unused);
    // The records of the game's older scene and car files. Scene record:
    // str16 name, str16 class name, uint64 ID, int32 block number, uint8
    // type, uint32 flags, the oriented box (3 axes of 3 float32, 3 float32
    // extents), uint8 level-of-detail bits, uint8 rendering radius, uint8 1
    // and a "TexturePack4" block when the object has a texture pack (else
    // 0), int32 patch count and per patch its block of the track export
    // (name, IDs, bytes and the main and three level-of-detail grids with
    // vertices, indices and polygons). Car record: str16 name, str16 class
    // name, uint64 ID, uint8 type, uint32 flags, uint8 level-of-detail bits,
    // uint8 rendering radius, int32 patch count and per patch its car-export
    // block (name, ID, has-grid byte, main grid). False at the first failed
    // write; the object is not changed.
    bool ExportToWJGameWorld(std::FILE* file);
    bool ExportToWJGameWorld(CBinaryWriter& out);
    bool ExportCarToWJGameWorld(std::FILE* file);
    bool ExportCarToWJGameWorld(CBinaryWriter& out);

    // ==== Fields ==============================================================

    CTexturePack* m_texturePack = nullptr;
    CTexturePack* m_cubeMapPack = nullptr;
    std::uint8_t m_stateByte = 1;
    // 1 Low, 2 Middle, 4 High.
    std::uint8_t m_lodBits = 7;
    // 1 Near, 2 Middle, 3 Far.
    std::uint8_t m_renderingRadius = 3;
    std::uint8_t m_objectType = kInserted;
    // Game flags: 0x1 out of area, 0x2 << n valid on race n, 0x200 / 0x400 /
    // 0x800 reduction distance 0.75 / 0.5 / 0.25.
    std::uint32_t m_objectFlags = 0;
    CNodeIndex<CWJObjectRef> m_refIndex;
    CNodeIndex<CPatch> m_patchIndex;
    CWJObjectVertexSelectionSet* m_selectionSets = nullptr;
    std::int32_t m_selectionSetCount = 0;
    CWJObjectJoinVertexSet* m_joinVertexSets = nullptr;
    std::int32_t m_joinVertexSetCount = 0;
    // Look-up caches of the world and the scene engine; -1 = empty.
    std::int32_t m_cacheSlots[kCacheSlots] = {-1, -1, -1, -1, -1, -1};
    DriverTable* m_driver = nullptr;
    PatchDeletedHook m_patchDeletedHook = nullptr;
    void* m_patchDeletedContext = nullptr;
    SRenderSet* m_imposterRenderSets[kImposterViews] = {};
    std::uint8_t m_noRefresh = 0;
    // Set when the object was read from a file or built by a tool, cleared
    // by the world.
    std::uint8_t m_loaded = 0;
    std::uint8_t m_selectionFlag = 0;
    std::uint8_t m_maskFlag = 0;
    std::int32_t m_blockNumber = 0;
    std::int32_t m_listCountCopy = 0;
    CWJObject* m_listFirstCopy = nullptr;
    CVector3 m_spareVector;
    char* m_name = nullptr;
    char* m_filePath = nullptr;
    char* m_className = nullptr;
    CMatrix4 m_objectMatrix;
    CMatrix4 m_savedObjectMatrix;
    SOrientedBox m_orientedBox;
    SOrientedBox m_savedOrientedBox;
    CSpaceVertex m_boxMin;
    CSpaceVertex m_boxMax;
    CSpaceVertex m_centre;
    float m_boundingRadius = 0.0f;
    CVector3 m_direction;
    // Set per frame by the scene engine's culling.
    std::uint8_t m_frameVisible = 0;
    std::uint8_t m_secondView = 0;
    std::uint8_t m_picked = 0;
    std::uint8_t m_sourceMark = 0;
    std::uint8_t m_selectedOwn = 0;
    std::uint8_t m_savedSelectedOwn = 0;
    std::uint8_t m_maskedOwn = 0;
    std::uint8_t m_savedMaskedOwn = 0;
    std::uint8_t m_monopolistic = 0;
    std::uint8_t m_hidden = 0;
    std::uint16_t m_commonMaterialIndex = 0;
    std::int32_t m_useExtMaterials = 0;
    std::uint16_t m_extMaterialIndices[kShaderCodeCount] = {};
    // Stored in the record and written by the track export; never changed.
    std::uint16_t m_exportValue = 151;
    std::uint32_t m_graphicFlags = 0;
    std::uint32_t m_physicsActive = 0;
    float m_mass = 1.0f;
    CVector3 m_centreOfMass;
    float m_slip = 0.001f;
    float m_friction = 1.0f;
    float m_bounce = 0.001f;
    SPhysicGeometry m_physicGeometries[kMaxPhysicGeometries];
    std::int32_t m_physicGeometryCount = 0;
    CMatrix4 m_physicsMatrix;
    CMatrix4 m_savedPhysicsMatrix;
    std::uint64_t m_objectID = 0;
    CWJObject** m_adjacentObjects = nullptr;
    std::uint64_t* m_adjacentObjectIDs = nullptr;
    std::int32_t m_adjacentCount = 0;
    std::int32_t m_adjacentCapacity = 0;
    std::uint32_t m_trackRecordOffset = 0;
    std::uint32_t m_trackRecordSize = 0;
    CWJObjectRef* m_refList = nullptr;
    CPatch* m_patchList = nullptr;
    std::int32_t m_mode = 1;
    std::uint8_t m_mode2Mark = 0;
    // The imposter view (0 to 5) the scene engine chose.
    std::uint8_t m_imposterView = 0;
    // The level-of-detail grid the scene engine chose; -1 = the main grid.
    std::int32_t m_levelOfDetail = -1;
    // Milliseconds at which a draw pass last drew the object.
    std::uint32_t m_lastDrawnTime = 0;
    std::uint8_t m_renderSetPrepared = 0;
    // 1 the render set is to be created, 2 released, 0 neither.
    std::uint8_t m_bufferAction = 0;
    std::uint8_t m_shaderUsed[kShaderCodeCount] = {};
    float m_landRadiusCoeff = 1.0f;
    float m_roadRadiusCoeff = 0.75f;
    float m_insertedRadiusCoeff = 0.5f;
    // Always above 0.
    float m_visibleRadiusScale = 1.0f;
    std::int32_t m_frozen = 0;
    // The level (m_levelOfDetail) at the end of the last seam stitching; per
    // patch side, the neighbour's level that side was last stitched or
    // restored against. Shared by all patches of the object; run time only.
    std::int32_t m_previousLODLevel = -1;
    std::int32_t m_seamLODLevels[4] = {-1, -1, -1, -1};

private:
    // CalcGeometry, the patches after a read or not.
    void CalcGeometryOf(bool afterRead);
    // The object record (CWJObjectRecord.cpp): the record's checks before
    // writing, the reading into a scratch object, and the hand-over of a
    // complete record to the target.
    bool IsRecordWritable() const;
    bool ReadRecord(CBinaryReader& in);
    bool ReadPhysicsBlock(CBinaryReader& in);
    bool ReadJoinVertexSets(CBinaryReader& in);
    bool ReadSelectionSets(CBinaryReader& in);
    bool ReadExtendedBlock(CBinaryReader& in);
    bool ReadInstancesBlock(CBinaryReader& in);
    bool ReadPatches(CBinaryReader& in);
    void CopyRecordFields(const CWJObject& from);
    bool TakeRecordFrom(CWJObject& scratch);
    // Frees imposter render set `view` with everything it holds (no driver
    // call).
    void FreeImposterRenderSet(int view);
    // The set arrays: replace by a new array, destroy.
    void FreeSelectionSets();
    void FreeJoinVertexSets();
    // Appends the sets (taking them over) to the joint set array; false,
    // logged under `message`, with nothing changed when it cannot grow.
    bool AppendJoinVertexSets(CWJObjectJoinVertexSet* sets, int count, const char* message);
    CWJObjectRef* AppendRef(bool rebuildIndex);
    // Removes the patches of an array sorted by address from the adjacency
    // lists of every patch of every object of this object's list (this one
    // included, linked or not). Entries are compared, never followed, so a
    // list may still name patches that are gone.
    void ForgetAdjacentPatches(CPatch* const* sorted, int count);
    // Unlinks, destroys and frees a patch of the list; rebuilds the index.
    void RemovePatch(CPatch* patch);
    bool DeleteRef(CWJObjectRef* reference, bool rebuildIndex);
};
