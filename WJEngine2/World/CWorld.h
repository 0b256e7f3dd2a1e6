// The edited scene: one flat record that holds everything of an open world
// and owns every element in it.
//
// Three kinds of world exist: the document's world, made by the engine with
// the render driver's table, and two private worlds without a driver (the
// object insertion tool's and the object file preview's). Nothing of a world
// is shared with another world: its lists, counters, index arrays and fast
// tables are its own. What is process-wide are the class heaps of the element
// classes; creating the first object or terrain element of a list looks at
// the class's live count (see CreateNewWJObject).
//
// The declarations are grouped by concern; each group's definitions live in
// the file named with it (CWorldLifecycle.cpp, ...).
//
// 64-bit IDs are passed as two 32-bit words, low word first, and compared as
// unsigned 64-bit values. A world operation given a null element answers
// false or null and changes nothing; access by an index out of range answers
// null. Single-threaded: the editor's user-interface thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Foundation/CSpaceVertex.h"
#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/World/CEnvironmentTexturePathList.h"
#include "WJEngine2/World/SHDRSettings.h"
#include "WJEngine2/World/STireTraceWheelSpray.h"
#include "WJEngine2/World/SWaterOption.h"
#include "WJEngine2/World/SWorldLight.h"
#include "WJEngine2/World/SWorldMaterial.h"

class CBinaryWriter;
class CUnpackedBytes;
struct SObjectFileReadAhead;
class CObjectFileReading;
class CDamRoad;
class CLight;
class CLine;
class CMarker;
class CMountain;
class CPaintTool;
class CRoadCut;
class CSurfaceCover;
class CPatch;
class CPlateau;
class CPolygon;
class CPolygonsGrid;
class CQuickToolTexturePart;
class CQuickToolTextureSet;
class CRoad;
class CRoadTextureSet;
class CSceneCamera;
class CShader;
class CShaderCodeName;
class CTexture;
class CTextureMaterial;
class CTexturePack;
class CTunnel;
class CWater;
class CWJObject;
class CWorldProject;
struct DriverTable;
struct SRenderSet;
class CVector3;

class CWorld {
public:
    WJ_CLASS_HEAP(CWorld)

    static constexpr int kCameraSlots = 6;
    static constexpr int kMaxSeaWaterObjects = 6;
    static constexpr int kTextureNameSize = 260;

    // ---- Record and lifecycle (CWorldLifecycle.cpp) ----

    // An empty world with its default settings; never fails as a whole.
    CWorld();
    // DeleteAll, then what survives it.
    ~CWorld();
    CWorld(const CWorld&) = delete;
    CWorld& operator=(const CWorld&) = delete;

    // Empties the world: every element, shader, material and the project.
    // The world stays usable with its settings, cameras and driver; nothing
    // it allocated stays live. Safe to call again on an empty world.
    void DeleteAll();
    // Deletes every object and the world's own water surface objects, and
    // frees the object index, the depth-sorted index and the fast tables.
    void DeleteAllWJObjects();
    // Frees the graphic material array (allocated with new[]); count 0.
    void DeleteGraphicMaterials();
    // Slot 0 to 5: copies the stored camera into the camera, keeping the
    // camera's own viewport size, and brings its matrices up to date. Any
    // other slot or a null camera does nothing.
    void GetCamera(std::int32_t slot, CCamera* camera) const;
    // Slot 0 to 5: copies the camera whole into the slot.
    void SetCamera(std::int32_t slot, const CCamera* camera);

    // ---- Element lists (CWorldLists.cpp, lines in CWorldLines.cpp) ----

    // Objects, read by index through the object index.
    CWJObject* GetWJObjectList() const { return objectList; }
    std::int32_t GetWJObjectNum() const { return objectCount; }
    CWJObject* GetWJObject(std::int32_t index) const;
    // A new object with the next object ID, named "obj" + ID with the class
    // name "default" and given the world's driver; null when it cannot be
    // allocated (then nothing changes).
    CWJObject* CreateNewWJObject();
    // n new objects with consecutive IDs; the first of them, null for n <= 0
    // or when none could be allocated.
    CWJObject* CreateNewWJObjects(std::int32_t n);
    // Removes the object from every adjacent list and every cache of the
    // world, unlinks and frees it, rebuilds the object index.
    bool DeleteWJObject(CWJObject* object);
    // The same for batches: the object index is not rebuilt (the object's
    // entry reads null until the caller rebuilds it with CalcWJObjectNum).
    bool DeleteWJObjectNoIndex(CWJObject* object);
    // Swap the object with its predecessor (successor) in the list.
    void MoveWJObjectUp(CWJObject* object);
    void MoveWJObjectDown(CWJObject* object);

    // Lines. Deleting a line clears every road's and scene camera's pointer
    // to it (their stored line IDs stay).
    CLine* GetLineList() const { return lineList; }
    CLine* FindLineByID(std::uint32_t low, std::uint32_t high) const;
    CLine* CreateNewLine();
    bool DeleteLine(CLine* line);

    // Lights, read by index through the light index.
    CLight* GetLightList() const { return lightList; }
    CLight* CreateNewLight();
    bool DeleteLight(CLight* light);
    CLight* GetLight(std::int32_t index) const;
    std::int32_t GetLightNum() const { return lightCount; }

    // Markers.
    CMarker* GetMarkerList() const { return markerList; }
    CMarker* CreateNewMarker();
    bool DeleteMarker(CMarker* marker);
    // A new check-point marker of the race number at the position, named
    // one more than the highest check point of that race number; null on
    // failure (logged).
    CMarker* AddCheckPoint(const CSpaceVertex* position, std::int32_t raceNumber);

    // Scene cameras.
    CSceneCamera* GetSceneCameraList() const { return sceneCameraList; }
    CSceneCamera* GetSceneCamera(std::int32_t index) const;
    std::int32_t GetSceneCameraNum() const;
    CSceneCamera* CreateNewSceneCamera();
    bool DeleteSceneCamera(CSceneCamera* camera);
    std::int32_t GetSelectedSceneCameraNum() const;
    CSceneCamera* GetSelectedSceneCamera(std::int32_t n) const;

    // Terrain elements and roads.
    CPlateau* GetPlateauList() const { return plateauList; }
    CPlateau* CreateNewPlateau();
    bool DeletePlateau(CPlateau* plateau);
    std::int32_t GetMaxPlateauNum() const;
    CWater* GetWaterList() const { return waterList; }
    bool DeleteWater(CWater* water);
    CMountain* GetMountainList() const { return mountainList; }
    CMountain* CreateNewMountain();
    bool DeleteMountain(CMountain* mountain);
    std::int32_t GetMaxMountainNum() const;
    CTunnel* GetTunnelList() const { return tunnelList; }
    CTunnel* FindTunnelByNum(std::int32_t number) const;
    CTunnel* CreateNewTunnel();
    bool DeleteTunnel(CTunnel* tunnel);
    std::int32_t GetMaxTunnelNum() const;
    CDamRoad* GetDamRoadList() const { return damRoadList; }
    CDamRoad* CreateNewDamRoad();
    bool DeleteDamRoad(CDamRoad* damRoad);
    std::int32_t GetMaxDamRoadNum() const;
    // The landscape a mountain, plateau, tunnel, dam road, road cut or
    // fragmentation surface hid under its object, as its record holds it
    // (CWorldBuiltGround.cpp). Show shows the recorded polygons again; both
    // renew the render sets in use of the objects that hold them, so that
    // every view draws what the flags say.
    void ShowRecordedGround(const CPaintTool* element);
    void RefreshRecordedGround(const CPaintTool* element);
    // An object about to be deleted by the user: each terrain element that
    // made it shows its landscape again and leaves its list. True when the
    // object was one a builder made.
    bool GiveBackGroundOf(const CWJObject* object);
    // The road of the cut at the index goes: its ground is given back
    // exactly. The later cuts, which may stand on its division, are given
    // back first (newest first) and made again afterwards in their order
    // (SetRoadCutsAside, RemakeRoadCutsSetAside); a cut already set aside
    // is only dropped.
    void GiveBackRoadCut(std::size_t index);
    // Gives back the cuts from the index on that are not set aside yet,
    // newest first, keeping their records to be made again.
    void SetRoadCutsAside(std::size_t from);
    // Makes every cut set aside again, oldest first, each on the ground as
    // the ones before it left it. A cut that cannot be made again (logged)
    // leaves its ground given back.
    void RemakeRoadCutsSetAside();
    // The index of the first cut with an object the delete takes as a whole
    // (selected as such); the cut count when none.
    std::size_t FirstRoadCutOfSelection() const;
    // The delete of the selection with the ground no record tells of shown
    // again (the user said yes to FindUnrecordedGroundUnderSelection): the
    // cuts in memory, all made after the objects without record, are set
    // aside first, so that the ground under those objects is found and
    // shown whole, and made again over it afterwards. The number of
    // polygons shown.
    std::int32_t DeleteSelectedShowingUnrecordedGround();
    // Keeps what a road's cut hid (owned from here on); DeleteAll drops it.
    void AddRoadCut(CRoadCut* record);
    void DeleteAllRoadCuts();
    // Keeps what a fragmentation surface hid (owned from here on); DeleteAll
    // drops it.
    void AddSurfaceCover(CSurfaceCover* record);
    void DeleteAllSurfaceCovers();
    // The polygon lies under its pieces: a polygon of its grid made later (a
    // larger ID) lies within it seen from above, its middle well inside (a
    // cut divided the polygon and hid it under them).
    static bool IsDividedPolygon(const CPolygonsGrid& grid, const CPolygon& polygon);
    // True when a record of the landscape the object hid is held (a terrain
    // element, a road cut or a surface cover naming it).
    bool HasGroundRecord(const CWJObject* object) const;
    // The records live in memory only: after the world was opened from its
    // files, what an object a builder made hid is known to no one. For the
    // objects the delete takes as a whole (selected as such) with no record:
    // the hidden main-grid polygons of the objects that stay whose middles
    // lie, seen from above, under such an object and under no shown polygon
    // of what stays (but the road objects of cuts set aside: those cut their
    // ground again), that no piece of them lies over (IsDividedPolygon), and
    // that overlap no shown polygon of their grid (nor each other: of two,
    // the later made). Other objects' polygons come first (a road the going
    // object crossed); ground lies under no road polygon that stays or comes
    // back, not even in part. Recorded as a builder records (for
    // ShowRecordedGround); null when there are none. A polygon may also have
    // been hidden by hand, so the caller asks before showing them.
    // keptHidden, when given, gets the number of hidden polygons under such
    // an object that stay hidden as shown ground covers them.
    std::unique_ptr<CPaintTool> FindUnrecordedGroundUnderSelection(std::int32_t* keptHidden = nullptr) const;
    // What DeleteSelectedShowingUnrecordedGround would show (and keptHidden
    // as above), found as that delete finds it: the selection's roads taken
    // whole and the cuts in memory set aside, made again before it returns.
    // The question before that delete names what it really shows.
    std::unique_ptr<CPaintTool> FindGroundTheDeleteShows(std::int32_t* keptHidden = nullptr);
    CRoad* GetRoadList() const { return roadList; }
    CRoad* CreateNewRoad();
    // Reports the road (kind Road) before it goes; its lines go through
    // DeleteLine and report as lines.
    bool DeleteRoad(CRoad* road);
    std::int32_t GetMaxRoadNum() const;

    // Index rebuilds; each returns its new count. The object index rebuild
    // also points every object's patch deletion hook at this world.
    std::int32_t CalcWJObjectNum();
    std::int32_t CalcZSortWJObjectNum();
    std::int32_t CalcLightNum();

    // ---- Deletion notification (CWorldLists.cpp) ----

    // Called with an element's address and kind before the world frees it:
    // objects (with their patches, grids and polygons), patches (with their
    // grids and polygons; also when deleted through their object, whose hook
    // the object index rebuild installs), polygons, lines, lights, markers,
    // scene cameras, mountain elements and road records (a road's lines
    // report as lines after it). The owner of pointers into the world (the
    // scene engine) installs one; null removes it. The pre-world reports its
    // splines, contours and stamps through a hook of the same form; World is
    // the engine's notice that the whole world goes (the world itself never
    // sends it).
    enum class EElementKind {
        Object,
        Polygon,
        Line,
        Light,
        Marker,
        SceneCamera,
        Patch,
        Mountain,
        PreWorldSpline,
        PreWorldContour,
        PreWorldStamp,
        Road,
        World
    };
    using ElementDeletedHook = void (*)(void* context, const void* element, EElementKind kind);
    void SetElementDeletedHook(ElementDeletedHook hook, void* context) {
        elementDeletedHook = hook;
        elementDeletedContext = context;
    }
    void NotifyElementDeleted(const void* element, EElementKind kind) const {
        if (elementDeletedHook != nullptr && element != nullptr) {
            elementDeletedHook(elementDeletedContext, element, kind);
        }
    }

    // ---- Texture packs, tool texture sets and materials (CWorldTexturePacks.cpp) ----

    // Main packs (the world's own), paint and shadow-map packs (one per
    // loaded block, block number set), the temporary pack "temp.trc" (a main
    // pack with its temporary mark). Texture names are stored lower case and
    // the texture finders compare bytes exactly; pack look-ups ignore case.
    CTexturePack* GetTexturePackList() const { return texturePackList; }
    CTexturePack* GetTexturePackPaintList() const { return paintPackList; }
    CTexturePack* GetTexturePackShadowMapList() const { return shadowMapPackList; }
    // The first texture of that exact name in the main packs, in pack order,
    // marked as used; null for a null name or when no pack holds it.
    CTexture* GetTextureByName(const char* name);
    // The same through the one-entry cache: a hit of the cached texture
    // (hash, length and bytes equal) returns it at once; otherwise the packs
    // are searched and the result, found or null, becomes the cache.
    CTexture* FindTexture(const char* name, std::uint32_t hash);
    CTexture* FindTexturePaint(const char* name) const;
    CTexture* FindTexturePaintByNameHash(const char* name, std::uint32_t hash) const;
    CTexture* FindTextureShadowMapByNameHash(const char* name, std::uint32_t hash) const;
    // The first main pack whose path, or else name, equals the text without
    // regard to case (the caller's text is not changed); packs without a
    // path are passed over.
    CTexturePack* FindTexturePack(const char* text) const;
    CTexturePack* GetTempTexturePack() const;
    // A new empty pack appended to its list, bound to the world's driver;
    // null when it cannot be allocated.
    CTexturePack* CreateNewTexturePack();
    CTexturePack* CreateNewTexturePackPaint();
    CTexturePack* CreateNewTexturePackShadowMap();
    // Forget the pack's textures (ForgetTexturePack), then unlink and
    // destroy it; false for null or a pack not in the list.
    bool DeleteTexturePack(CTexturePack* pack);
    bool DeleteTexturePackPaint(CTexturePack* pack);
    bool DeleteTexturePackShadowMap(CTexturePack* pack);
    // Releases the driver textures of every pack of the list and deletes it.
    void DeleteAllTexturePacks();
    void DeleteAllTexturePackPaint();
    void DeleteAllTexturePackShadowMap();
    // The block's pack, created when missing: named after the block's object
    // file with "pnt" ("shd") for its last three letters, lower case; its
    // path the project folder and the block path so changed (case kept).
    // Null without a project, without a block of that ID or for a block name
    // under three characters (logged). The walk stops at a nameless pack.
    CTexturePack* GetTexturePackPaintOfBlock(std::int32_t block);
    // The same pack without creating it; null when missing.
    CTexturePack* FindTexturePackPaintOfBlock(std::int32_t block);
    CTexturePack* GetTexturePackShadowMapOfBlock(std::int32_t block);
    // A new block pack read from the file (plain or in the compressed-file
    // container; the file itself is never rewritten); null when the file does
    // not exist or cannot be read as a pack.
    CTexturePack* OpenTexturePackPaint(const char* path);
    CTexturePack* OpenTexturePackShadowMap(const char* path);
    // The named texture of the paint (shadow-map) pack of the block of the
    // object holding the polygon (grid), created when missing with width x
    // height 32-bit raw pixels, 0 (255); null on failure (a texture whose
    // pixels cannot be allocated is not kept). A paint texture made is bound
    // at once (BindNewPaintTexture).
    CTexture* GetPaintTexture(CPolygon* polygon, const char* name, std::uint32_t width, std::uint32_t height);
    CTexture* GetShadowMapTexture(CPolygonsGrid* grid, const char* name, std::uint32_t width,
                                  std::uint32_t height);
    void DeleteShadowMapTexture(CTexture* texture);
    // DeleteShadowMapTexture for each of the textures (null and repeated
    // entries allowed), with one walk of the world for all of them.
    void DeleteShadowMapTextures(CTexture* const* textures, int count);
    // A new 32 x 32 zeroed texture "lightmap<count>" in the light-map pack of
    // the polygon's grid (created when missing); null on failure (logged).
    CTexture* CreateLightmapTexture(CPolygon* polygon);
    // The same in the pack of the given grid, which holds the polygon (a
    // caller that knows it spares the search of the world).
    CTexture* CreateLightmapTexture(CPolygon* polygon, CPolygonsGrid* grid);
    // The texture file folder/name read into the temporary pack; null for a
    // missing file or a name that is absolute, holds a ".." part or does not
    // fit 259 characters with the folder (logged).
    CTexture* LoadTempTexture(const char* name, const char* folder);
    void SetLocalDirTexture(const char* folder);

    CQuickToolTextureSet* GetQuickToolTextureSetList() const { return quickToolTextureSetList; }
    CRoadTextureSet* GetRoadTextureSetList() const { return roadTextureSetList; }
    CTextureMaterial* GetTextureMaterialList() const { return textureMaterialList; }
    CQuickToolTextureSet* CreateNewQuickToolTextureSet();
    CRoadTextureSet* CreateNewRoadTextureSet();
    CTextureMaterial* CreateNewTextureMaterial();
    bool DeleteQuickToolTextureSet(CQuickToolTextureSet* set);
    bool DeleteRoadTextureSet(CRoadTextureSet* set);
    bool DeleteTextureMaterial(CTextureMaterial* material);
    // Every quick-tool set, road set and texture material, last first.
    void DeleteAllToolTextureSets();
    void ResetQuickToolTextureParts();
    // The part whose name holds the numbers a and b ("part1x2"); else the
    // first part of a set of that name whose first number is a. The texts
    // are compared lower case on copies. Null when none.
    CQuickToolTexturePart* FindQuickToolTexturePart(const char* setName, const char* toolName, std::int32_t a,
                                                    std::int32_t b);

    // Clears every pointer of the world to the texture (the look-up cache,
    // polygon layers, grid summaries, lights, sky-box and sun slots); names
    // stay, so binding can find a replacement. Whoever deletes a texture of
    // a world pack calls it first.
    void ForgetTexture(const CTexture* texture);
    // The same for every texture of the pack, and the temporary pack field.
    void ForgetTexturePack(const CTexturePack* pack);

    // ---- Opening texture packs (CWorldTexturePackOpen.cpp) ----

    // A main pack read from the file; null (logged) on failure.
    CTexturePack* OpenTexturePack(const char* path);
    // Loads the project's packs not yet loaded from <project>/Textures, then
    // from StartDirectory/Textures; each loaded pack's path is where it was
    // found. A pack neither folder gives is noted in unopenedTexturePacks.
    void OpenAllProjectTexturesPack();
    // Loads one named pack of an object file from <folder>/Textures (no
    // folder: skipped), else StartDirectory/Textures, and creates its driver
    // textures; nothing when a main pack of that name or path is loaded. A
    // pack neither folder gives is noted in unopenedTexturePacks. Names that
    // are absolute, hold a ".." part or are too long are refused (logged).
    void OpenSingleWJObjectsTexturesPack(const char* name, const char* folder);
    // Whether the opening of a project or object file in `folder` looks for
    // a pack of that name at that existing file: <folder>/Textures/<name> or
    // StartDirectory/Textures/<name> (letter case resolved). False for a
    // refused name.
    static bool IsTexturePackFileLookedFor(const std::string& folder, const char* name, const char* file);
    // A pack an opening named but could not load: its name, the file found
    // that could not be read ("" when no folder searched holds the name),
    // and the folders searched in order (the second "" when there was one).
    struct SUnopenedTexturePack {
        std::string name;
        std::string file;
        std::string folders[2];
    };
    // Filled by the openers, in order; the shell tells the user and empties
    // it.
    std::vector<SUnopenedTexturePack> unopenedTexturePacks;

    // ---- Saving texture packs (CWorldTexturePackSave.cpp) ----

    struct SSavedTexturePack {
        CTexturePack* pack;
        std::string path;
    };
    // Writes into <folder>/Textures (made when missing: *madeFolder true)
    // every main pack the save of a project or object file in `folder` must
    // keep, so that the opening finds it there as it is: the packs made or
    // changed in the editor, the temporary pack, the packs flagged for the
    // project, and every pack whose own file lies where the opening does not
    // look for it. Each is a replacing file of the open set.
    // False at the first pack that cannot be written (its path in *failed,
    // the set told); a pack whose name an earlier main pack has is not
    // written (logged): the opening loads one pack of a name.
    bool SaveTexturePacksInto(const std::string& folder, std::vector<SSavedTexturePack>* saved, bool* madeFolder,
                              std::string* failed);
    // Once the set that wrote them is committed: each pack's path is its new
    // file and its modified flag is cleared.
    static void TexturePacksSaved(const std::vector<SSavedTexturePack>& saved);
    // Runs `save`, which writes the object file `path`, with the packs the
    // file names written into <its folder>/Textures (SaveTexturePacksInto),
    // the file and the packs replacing the old ones together or not at all;
    // a failure is shown as the object file writer shows it. Its result.
    int SaveWithTexturePacks(const char* path, int (*save)(CWorld& world, const char* path));

    // ---- Texture binding and driver-side textures (CWorldTextureBinding.cpp) ----

    // Binding gives every named texture layer the texture its layer function
    // names: paint packs for function 6, shadow-map packs for 4, main packs
    // for 1, 2, 3 (then, while loadMissingTexturesFromLocalDir is set, image
    // files from localTextureDir and the environment texture paths) and for
    // 240; nothing for other functions. A texture not found leaves the layer
    // as it was. Passes: paint, shadow-map, main, bump, each over every
    // polygon in order.
    // With defineGridTextures, also the grid's DefineGridTextures.
    void UpdatePolygonsGridTexturePointers(CPolygonsGrid* grid, bool defineGridTextures = false);
    // The main grid, then each level-of-detail grid, each followed by the
    // grid's summary textures.
    void UpdatePatchTexturePointers(CPatch* patch);
    void UpdateWJObjectTexturePointers(CWJObject* object);
    // A paint texture just made: every paint layer of the world named as it
    // is bound to it (or to the first paint texture of that name, as the
    // binding at opening finds it), and each grid reached takes its summary
    // textures again, so that the world is from then on what it is after a
    // save and reopen.
    void BindNewPaintTexture(const CTexture* texture);
    // Every object, then the six sky-box faces and the sun by name; a world
    // without objects does nothing.
    void UpdatePolygonTexturePointers();
    // Every light's texture by its name (null when not found; the name stays).
    void UpdateLightTexturePointers();
    // Driver textures of the own packs (imposters) and cube-map packs of the
    // objects marked new; the release forms walk every object.
    void CreateImposterDriverTextures();
    void CreateCubMapEnvDriverTextures();
    void ReleaseImposterDriverTextures();
    void ReleaseCubMapEnvDriverTextures();
    // Every driver texture the world reaches, and the system textures go.
    void ReleaseAllDriverTextures();
    // Main, paint and shadow-map packs again on their own driver.
    void ReCreateAllDriverTextures();
    // The system textures and every main, paint and shadow-map pack on the
    // given driver, which becomes the packs' driver; null does nothing. With
    // `systemTexturesOnFirstUse` the system textures' targets are put off to
    // the first scene that may draw with them (CreateSystemTexturesOnFirstUse).
    void ReCreateAllDriverTexturesForDriver(DriverTable* table, bool systemTexturesOnFirstUse = false);
    void ReCreateAllPaintTextures();
    void ReCreateAllShadowMapTextures();
    // The paint textures whose change flag has the value, flags cleared.
    void ReCreateChangedPaintTextures(std::uint8_t value);
    // The light-map packs of every main and level-of-detail grid.
    void ReCreateAllLightmapTextures();
    // (CWorldLightmaps.cpp) The light-map packs of the main and level-of-
    // detail grids of each object's first patch go; layers whose texture
    // source is 4 lose their texture.
    void DeleteAllLightmapTexturePacks();
    // Every light-map pack's driver textures released and made again.
    void ReCreateLightmapDriverTextures();

    // ---- Identifiers and look-up (CWorldIds.cpp) ----

    std::uint64_t GetLastPolygonID() const { return lastPolygonID; }
    std::uint64_t GetLastPolygonsGridID() const { return lastPolygonsGridID; }
    std::uint64_t GetLastPatchID() const { return lastPatchID; }
    std::uint64_t GetLastWJObjectID() const { return lastWJObjectID; }
    std::uint64_t GetLastLineID() const { return lastLineID; }
    std::uint64_t GetLastMarkerID() const { return lastMarkerID; }
    std::uint64_t GetLastSceneCameraID() const { return lastSceneCameraID; }
    // The raising rule for whoever gives an item of a counted kind an ID
    // (tools, readers): the counter becomes the ID when the ID is greater
    // than or equal to it; it never goes down.
    static void RaiseIDCounter(std::uint64_t* counter, std::uint32_t low, std::uint32_t high);
    // Raises the eight counters to the IDs of the items in the world (every
    // grid of every patch included), so that no new item reuses one.
    void RaiseIDCountersToIDsInUse();

    CWJObject* FindWJObjectByID(std::uint32_t low, std::uint32_t high) const;
    CWJObject* FindWJObjectByPolygon(const CPolygon* polygon) const;
    CWJObject* FindWJObjectByPolygonsGrid(const CPolygonsGrid* grid) const;
    CWJObject* FindWJObjectByPatch(const CPatch* patch) const;
    CPatch* FindPatchInWJObjectByID(std::uint32_t objectLow, std::uint32_t objectHigh, std::uint32_t patchLow,
                                    std::uint32_t patchHigh) const;
    // The match in the last object that has one.
    CPatch* FindPatchByID(std::uint32_t low, std::uint32_t high) const;
    CPatch* FindPatchByPolygonsGridID(std::uint32_t low, std::uint32_t high) const;
    CPolygon* FindPolygonByID(std::uint32_t low, std::uint32_t high) const;
    CPolygon* FindPolygonByIDFast(std::uint32_t low, std::uint32_t high) const;
    // Main grids first, then level-of-detail grids 0 to 2, patch by patch.
    CPolygonsGrid* FindPolygonsGridByPolygon(const CPolygon* polygon) const;
    CPolygonsGrid* FindPolygonsGridByPolygonID(std::uint32_t low, std::uint32_t high) const;
    // Main grids only.
    CPolygonsGrid* FindPolygonsGridByID(std::uint32_t low, std::uint32_t high) const;
    std::int32_t CalcPolygonNum() const;
    CPolygon* GetPolygonByIndex(std::int32_t n) const;
    // The highest polygon ID over the main grids; 0 without polygons.
    std::uint64_t GetMaxPolygonID() const;
    bool DeletePolygon(CPolygon* polygon);
    bool DeletePolygonById(std::uint32_t low, std::uint32_t high);
    CPlateau* FindPlateauByPatchID(std::uint32_t low, std::uint32_t high) const;

    // Fast tables for the engine's level-of-detail pass: they describe the
    // scene of their last build and are rebuilt by their user right before
    // use. Deleting an object frees them (the look-ups then answer null).
    void InitFastFindingPatchByID();
    CPatch* FastFindPatchByID(std::uint32_t low, std::uint32_t high) const;
    void InitFastFindingWJObjectByPatch();
    CWJObject* FastFindWJObjectByPatch(const CPatch* patch) const;

    // ---- Scene-wide sweeps (CWorldSweeps.cpp) ----

    void ClearClipFlags();
    void ClearTunnelClipFlags();
    void ClearSourceFlags();
    void ClearNewWJObjectFlags();
    void ClearPatchHillsMarks();
    void UnselectAll();
    void DeleteAllChildPatches();
    // Every patch's spline surface: its temporary float buffer freed, or
    // zeroed where it exists.
    void DeleteAllSplineSurfaceTempBuffers();
    void ClearAllSplineSurfaceTempBuffers();
    void DeleteAllTempBuffers_f32();
    void ClearAllTempBuffers_f32();
    void UnmaskAllVertices();
    void DeleteAllOffsetUBuffers();
    void ClearAllVertex2DLinks();
    void ResetPatchNeighbourCaches();

    // ---- Object, block and project files (CWorldObjectFile.cpp, CWorldBlockBounds.cpp) ----

    // Object files ".wjo" (magic "WJO!V0.01", an int32 count, the object
    // records; in single-file mode then the scene settings), kept packed in
    // the compressed-file container. An object takes part in writing when it
    // has patches and carries the block number, or for block -2 (all).
    //
    // Writes the block's objects to the path, packed as they are written,
    // over an existing file only when every byte was written (the old file
    // is also copied to "Temp/temp.wjo" under the start-up folder). 1 when
    // written; 0 without an object list, or when the file cannot be made or
    // a write fails (logged; "There was an error, on saving file" shown with
    // the file and the reason, unless the file is one of a save of several
    // files, which tells).
    int SaveTo(const char* path, std::int32_t block);
    // Adds the block's objects to the end of an existing file without scene
    // settings, raising its count, or writes a new file when none exists.
    // The file is written packed once; failures are logged and leave the
    // file as it was. 1 when the objects were written, else 0.
    int AppendTo(const char* path, std::int32_t block);
    // The head of an object file (the magic and the object count) that
    // object records composed elsewhere follow; false when a write fails.
    static bool WriteObjectFileHead(CBinaryWriter& out, std::int32_t count);
    // Replaces the world's project by a new empty record and returns it;
    // null (and the old project kept) when it cannot be allocated.
    CWorldProject* CreateNewWorldProject();
    // Reads an object file into the world: new objects with the records' IDs
    // and, in single-file mode, the cameras, markers and materials; the packs
    // it names are then opened (OpenSingleWJObjectsTexturesPack with the
    // file's folder). Single-file saves fail for more than 127 main packs.
    // The ID counters of polygons, grids, patches, objects and lines end as
    // they were. 1 on success; 0 for a missing file, a count other
    // than the expected one (-1 accepts any) or a bad file (logged), which
    // leave the world as it was. The file is read whole and parsed from
    // memory; it is never written.
    int OpenFrom(const char* path, std::int32_t expectedCount);
    int OpenFrom(const char* path) { return OpenFrom(path, -1); }
    // The same from a file's bytes in memory, packed or plain; `path` is the
    // file path the new objects take (null: none).
    int OpenFromBytes(const void* data, std::size_t size, const char* path, std::int32_t expectedCount);
    // The file at `path` read whole, its unpacking started, for a later
    // OpenFromReadAhead (ObjectFileReadAhead.h); null, nothing logged, when
    // it is missing or cannot be read now.
    static std::unique_ptr<SObjectFileReadAhead> ReadObjectFileAhead(const char* path);
    // The same read on a worker thread (CObjectFileReading.h), the file as
    // OpenFrom resolves the path, once a stopped save of it is completed or
    // taken back (a refused reading when that cannot be done); null when it
    // cannot be opened now.
    static std::unique_ptr<CObjectFileReading> StartObjectFileReading(const char* path);
    // OpenFrom(path, expectedCount) from a file read ahead of it; the path
    // read again (OpenFrom) when it no longer resolves to the file read.
    int OpenFromReadAhead(SObjectFileReadAhead& ahead, const char* path, std::int32_t expectedCount);

    // The box of the block's objects and their references: minimum and
    // maximum corners, their middle and the larger distance from it to
    // either corner. A block without objects gives the extreme corners, a
    // zero centre and an infinite radius. Null outputs do nothing.
    void CalcBlockBounds(std::int32_t block, float* radius, CSpaceVertex* minimum, CSpaceVertex* maximum,
                         CSpaceVertex* centre) const;

    // Folders searched for textures that no texture pack supplies.
    CEnvironmentTexturePathList environmentTexturePaths;

    // ---- Environment settings (CWorldEnvironment.cpp) ----

    static constexpr int kTireTraceWheelSprays = 9;
    static constexpr int kMaxMaterials = 1024;
    static constexpr int kDefaultMaterialCount = 161;
    static constexpr int kMaxWaterOptions = 6;

    // Copy the name into the matching global particle texture (at most 259
    // characters are kept); a null name changes nothing.
    void SetWaterSprayFade0Texture(const char* name);
    void SetWaterSprayFade25Texture(const char* name);
    void SetWaterSprayFade50Texture(const char* name);
    void SetWaterSprayFade75Texture(const char* name);
    void SetWaterSprayFade100Texture(const char* name);
    void SetWaterSolidSprayTexture(const char* name);
    void SetCarBodySparkleTexture(const char* name);
    void SetCarBodyBigSparkleTexture(const char* name);
    // The eight global particle textures and the nine tyre-trace and
    // wheel-spray records to their defaults; the record count 9.
    void SetDefaultParticleTextures();
    // The material table (slots 161 to 1023 zero, count 161) and the colours
    // of the lighting offsets to their defaults; the world light stays.
    void SetDefaultEnvironmentSettings();

    // ---- Sky box, sun and the environment cube-map pack (CWorldSkyBox.cpp) ----

    // Tyre-trace and wheel-spray record 0 to 8; null outside.
    STireTraceWheelSpray* GetTireTraceWheelSpray(std::int32_t index);
    CTexturePack* GetCubMapEnvTexturePack() const { return cubeMapEnvPack; }
    // Replaces the cube-map pack by a new empty pack bound to the world's
    // driver; null (logged, no pack) when it cannot be allocated.
    CTexturePack* CreateCubMapEnvTextures();
    // Destroys the cube-map pack; the field null.
    void DeleteCubMapEnvTextures();

    // Sky-box faces (top, bottom, left, right, front, back) and the sun: the
    // bound texture (possibly null). A setter stores the texture and its name
    // (an empty name for null), so the next binding keeps the choice.
    CTexture* GetSkyBoxTopTexture() const { return skyBoxSlots[0].texture; }
    CTexture* GetSkyBoxBottomTexture() const { return skyBoxSlots[1].texture; }
    CTexture* GetSkyBoxLeftTexture() const { return skyBoxSlots[2].texture; }
    CTexture* GetSkyBoxRightTexture() const { return skyBoxSlots[3].texture; }
    CTexture* GetSkyBoxFrontTexture() const { return skyBoxSlots[4].texture; }
    CTexture* GetSkyBoxBackTexture() const { return skyBoxSlots[5].texture; }
    CTexture* GetSunTexture() const { return sunSlot.texture; }
    void SetSkyBoxTopTexture(CTexture* texture);
    void SetSkyBoxBottomTexture(CTexture* texture);
    void SetSkyBoxLeftTexture(CTexture* texture);
    void SetSkyBoxRightTexture(CTexture* texture);
    void SetSkyBoxFrontTexture(CTexture* texture);
    void SetSkyBoxBackTexture(CTexture* texture);
    void SetSunTexture(CTexture* texture);
    // The water texture name fields themselves (259 characters and a zero).
    char* GetWaterTextureName() { return waterTextureName; }
    char* GetWaterNormalMapTech1Name() { return waterNormalMapTech1Name; }
    char* GetWaterNormalMapTech2Name() { return waterNormalMapTech2Name; }
    char* GetUnderWaterTextureName() { return underWaterTextureName; }
    // Copy at most 259 characters of the name; null changes nothing.
    void SetWaterTextureName(const char* name);
    void SetWaterNormalMapTech1Name(const char* name);
    void SetWaterNormalMapTech2Name(const char* name);
    void SetUnderWaterTextureName(const char* name);

    // System textures of the engine's screen passes (reflection, refraction,
    // environment cube map, depth map) and the full-screen quad. Without a
    // driver CreateSystemTextures and CreateSystemData do nothing. A texture
    // or block that cannot be allocated is logged, stays null and is not
    // created in the driver. Calling again replaces the former set.
    void CreateSystemTextures();
    // The quad now and the four textures put off to MakeDueSystemTextures,
    // which the engine calls before each scene that draws the world's
    // objects or passes: their targets (a cube of six faces among them) cost
    // a new device much, and a world without objects never draws with them.
    // The former set goes at once. Without a driver nothing is put off.
    void CreateSystemTexturesOnFirstUse();
    // The textures put off, made as CreateSystemTextures makes them (once);
    // nothing otherwise.
    void MakeDueSystemTextures();
    // Releases the four textures in the driver (when there is one), then
    // destroys them; a creation put off is dropped.
    void ReleaseSystemTextures();
    void CreateSystemData();
    // Releases the quad's driver mesh and frees the quad.
    void DestroySystemData();
    // The three sea surfaces and the under-water surface, rebuilt from the
    // sea level and the water technique records.
    void CreateSeaWater();
    // The unit sphere (radius 1, 32 x 32) drawn for the sun and for lights.
    void CreateSunSphere();

    // ---- Material kinds, graphic materials and shaders (CWorldMaterials.cpp) ----

    // 83 built-in records plus `extra` empty ones; a former array is freed.
    // Logged, and no array, when it cannot be allocated.
    void CreateGraphicMaterials(std::int32_t extra);
    // Records 0 to 82 take the built-in kinds; nothing without an array of
    // at least 83 records.
    void FillGraphicMaterials();
    CShaderCodeName* GetGraphicMaterial(std::int32_t index) const;
    // Lists the folder's ".vsh" (".psh") files once, case-insensitively and
    // in the listing's order: a file counts when the first ".vsh" (any case)
    // ends its name; names keep their letter case, file names are the full
    // paths. The old array goes, its shaders released in the driver first.
    // 1 when listed (an empty folder too); 0 for a null or missing
    // folder, leaving the list as it was, or when the array cannot be made.
    int LoadVertexShaders(const char* folder);
    int LoadPixelShaders(const char* folder);
    // The vertex layout code of a vertex shader file name (exact match), 0
    // for every other name.
    static std::int32_t VertexLayoutCodeOf(const char* name);
    // Each shader gets a zeroed driver record of the size the driver
    // reports, its layout code (vertex shaders) and the driver's shader; a
    // refused shader keeps its zeroed record and its file is logged.
    // Nothing without a driver.
    void CreateDriverVertexShaders();
    void CreateDriverPixelShaders();
    // Releases the driver objects and frees the records; nothing without a
    // driver.
    void ReleaseDriverVertexShaders();
    void ReleaseDriverPixelShaders();
    CShader* GetVertexShader(std::int32_t index) const;
    CShader* GetPixelShader(std::int32_t index) const;
    std::int32_t GetVertexShaderNum() const { return vertexShaderCount; }
    std::int32_t GetPixelShaderNum() const { return pixelShaderCount; }
    // The shader of that file name, compared without regard to case, vertex
    // shaders first; null when none.
    CShader* FindShader(const char* name) const;

    // ---- Scene update: bounds, roads, mesh buffers, normals (CWorldSceneUpdate.cpp) ----

    // Recomputes every object's geometry and the scene bounds.
    void OnUpdateSpace();
    // Rebuilds the side lines of the roads whose centre line is the line.
    void UpdateRoadsOfLine(CLine* line);
    // Render sets of the world's own objects (sea, under-water, sun sphere)
    // and the cube-map pack's driver textures.
    void CreateVIB();
    void DestroyVIB();
    void DestroyAllWJObjectsVIB();
    // A device reset's pair for the objects' render sets: the driver buffers
    // go with the old device and the prepared sets are uploaded to the new
    // one from the bytes their grids kept (nothing is built again).
    void ReleaseAllWJObjectsDriverBuffers();
    void UploadAllWJObjectsRenderSets();
    // Hands object render sets out and takes them back by recent use; mode
    // 1 releases long unseen ones, mode 2 only creates.
    void ManageDynamicVIB(std::uint8_t mode);
    // The pass counter and the progress switch of ManageDynamicVIB, shared
    // by every world of the process.
    static std::int32_t manageVIBCallCount;
    static std::int32_t showVIBProgress;
    // Filter 1 all, 2 no inserted objects, 3 inserted only, 4 selected, 5
    // source-marked.
    void UpdateNormals(std::uint8_t filter);
    bool CalcVertexNormal(const CSpaceVertex* position, CVector3* out, const CPolygonsGrid* grid,
                          std::uint8_t filter, std::uint8_t ownGridOnly) const;
    bool CalcLODVertexNormal(std::int32_t level, const CSpaceVertex* position, CVector3* out,
                             const CPolygonsGrid* grid, std::uint8_t filter, std::uint8_t ownGridOnly) const;
    // Every vertex normal back to its base normal, offsets zero.
    void DeleteShadows();

    // ---- World environment file (CWorldEnvironmentFile.cpp) ----

    // Writes the environment as a version-8 file; 1 on success, 0 on failure
    // (the file that was there stays as it was; "There was an error, on
    // saving file" shown with the file and the reason, unless the file is
    // one of a save of several files, which tells).
    int SaveWorldEnvironment(const char* path);
    // Recognises the file's version and reads it with that version's reader.
    // Only a file read whole changes the world: its lines, lights, roads and
    // markers are replaced by the file's, its plateaus, water elements,
    // mountains and tunnels deleted (dam roads stay), the file's scene
    // cameras join its own, and the stored settings, viewport cameras, names
    // and counters are set. 1 on success; 0 (logged) for a null path, a file
    // that cannot be read, an unknown version or a bad file, which leave the
    // world as it was. Versions 1 to 7 store less (CWorldEnvironmentOld.cpp):
    // what a version does not hold stays as the world has it; version 1 also
    // sets the scene-camera counter, 2 to 6 add no scene cameras.
    // The path entries read the file whole and parse it from memory through
    // the byte entries below.
    int OpenWorldEnvironment(const char* path);
    int OpenWorldEnvironment_V01(const char* path);
    int OpenWorldEnvironment_V02(const char* path);
    int OpenWorldEnvironment_V03(const char* path);
    int OpenWorldEnvironment_V04(const char* path);
    int OpenWorldEnvironment_V05(const char* path);
    int OpenWorldEnvironment_V06(const char* path);
    int OpenWorldEnvironment_V07(const char* path);
    int OpenWorldEnvironment_V08(const char* path);
    // The same from a file's bytes in memory.
    int OpenWorldEnvironmentFromBytes(const void* data, std::size_t size);
    int OpenWorldEnvironmentFromBytes_V01(const void* data, std::size_t size);
    int OpenWorldEnvironmentFromBytes_V02(const void* data, std::size_t size);
    int OpenWorldEnvironmentFromBytes_V03(const void* data, std::size_t size);
    int OpenWorldEnvironmentFromBytes_V04(const void* data, std::size_t size);
    int OpenWorldEnvironmentFromBytes_V05(const void* data, std::size_t size);
    int OpenWorldEnvironmentFromBytes_V06(const void* data, std::size_t size);
    int OpenWorldEnvironmentFromBytes_V07(const void* data, std::size_t size);
    int OpenWorldEnvironmentFromBytes_V08(const void* data, std::size_t size);
    // The version-8 file SaveWorldEnvironment writes, into `out`; false when
    // a write fails.
    bool WriteWorldEnvironment(CBinaryWriter& out);

    // ---- Markers and car object markers files (CWorldMarkerFiles.cpp) ----

    // ".mss": int32 count and the marker records; ".oms": the material table
    // (short records), the objects' settings and the markers. A file is read
    // whole and checked before anything changes: a bad or cut file changes
    // nothing (logged). Imported elements keep their stored IDs; the marker
    // and object counters then rise to the highest ID in use. Writers replace
    // the file only when it was written whole; failures are logged only.
    void ExportMarkers(const char* path);
    void ImportMarkers(const char* path);
    void ExportCarObjectsMarkers(const char* path);
    void ImportCarObjectsMarkers(const char* path);
    // The same from a file's bytes in memory (the path entries read the file
    // whole); true when the file was taken.
    bool ImportMarkersFromBytes(const void* data, std::size_t size);
    bool ImportCarObjectsMarkersFromBytes(const void* data, std::size_t size);

    // ---- Materials file (CWorldMaterialsFile.cpp) ----

    // ".mtl": the 12-byte magic "WJmtl!V0.01", the lighting offsets, the
    // material count and the full material records. The import replaces the
    // offsets, the count and the first count slots only for a file read
    // whole; failures are logged only.
    void ExportMaterials(const char* path);
    void ImportMaterials(const char* path);
    bool ImportMaterialsFromBytes(const void* data, std::size_t size);

    // ---- Older game-world exports (CWorldOlderExports.cpp) ----

    // The older scene file ("WJGAME!V0.03"): materials (colours and power),
    // world light, AI-path lines, markers, totals, the block table (count 0
    // without a project) and the object records; then, beside it, the paint
    // packs (and a "_low" copy halved above 64 texels), the light-map pack
    // and the used main textures (and a "_low" copy halved above 256), named
    // from the export path's file name: its last three characters replaced
    // by pnt, lmp, trc, or its last four by "_low.pnt", "_low.trc" (a name
    // too short gets no such file). 1 when the file and every side file were
    // written; 0 otherwise (logged; "There was an error, on exporting file"
    // shown for a failed write), the files already there kept.
    int ExportSceneToWJGameWorld(const char* path);
    // Each writes its packs; 1, or 0 with nothing to work on or a failure.
    int ExportAdditionalTexturesToWJGame(const char* path);
    int ExportLightmapTexturesToWJGame(const char* path);
    int ExportTexturesPackToWJGame(const char* path);
    // The older car file ("WJCar1.5"): the markers' descriptions and
    // positions and the objects' car records. 1 when written.
    int ExportCarToWJGameWorld(const char* path);
    // Polygons (vertices) of every main grid and its level-of-detail grids.
    std::int32_t CalcTotalPolygonNum() const;
    std::int32_t CalcTotalVertexNum() const;

    // ---- Selection, visibility and freezing (CWorldSelection.cpp) ----

    // Selected objects are those whose selection flag is set (see
    // UpdateSelectionFlags); lines count with any selection, lights (through
    // the light index) and markers by their selected byte. n is 0-based in
    // list order; null when there are fewer. A null element ends a walk.
    std::int32_t GetSelectedWJObjectNum() const;
    CWJObject* GetSelectedWJObject(std::int32_t n) const;
    std::int32_t GetSelectedLineNum() const;
    CLine* GetSelectedLine(std::int32_t n) const;
    std::int32_t GetSelectedLightNum() const;
    CLight* GetSelectedLight(std::int32_t n) const;
    std::int32_t GetSelectedMarkerNum() const;
    CMarker* GetSelectedMarker(std::int32_t n) const;
    // Every object (own selected byte, or all of its parts of that kind)
    // takes the value, then the summary flags are recomputed; a world
    // without objects does nothing.
    void SelectAllWJObjects(std::uint8_t value);
    void SelectAllPatches(std::int32_t value);
    void SelectAllSplineSurfaces(std::int32_t value);
    void SelectAllPolygonsGrids(std::int32_t value);
    void SelectAllPolygons(std::int32_t value);
    void SelectAllMarkers(std::uint8_t value);
    // Each object's selection (mask) flag from its parts.
    void UpdateSelectionFlags();
    void UpdateMaskFlags();
    // Every object masks its selected parts, then the mask flags.
    void MaskSelected();
    // CalcGeometry on every selected object.
    void UpdateSelectedWJObjects();
    // The block number of the first object with a block (not -1) whose
    // bounding sphere holds the point; 0 when none.
    std::int32_t GetBlockIDAtPoint(const CSpaceVertex* point) const;
    // Hidden byte (frozen flag) of the selected, unselected or all objects;
    // no selection changes.
    void HideSelected();
    void HideUnselected();
    void UnhideAll();
    void FreezeSelected();
    void FreezeUnselected();
    void UnfreezeAll();

    // ---- Patch adjacency (CWorldPatchAdjacency.cpp) ----

    // Patches whose control points, or else polygon vertices, come within
    // 0.15 of each other touch; false for a null patch.
    bool ArePatchesTouching(const CPatch* a, const CPatch* b) const;
    // Every two different touching patches (of one object or two) enter
    // each other's adjacent-patch lists, their objects each other's
    // adjacent-object lists. Returns the object count.
    std::int32_t LinkAdjacentPatches();
    // For every patch with its second clip mark set and a main grid, and
    // each adjacent patch with one: a vertex of either grid that is a corner
    // of a polygon of the other marks the polygon and itself as adjacent.
    // Returns the object count.
    std::int32_t MarkAdjacentVertices();

    // ---- Patch neighbours and level-of-detail seams (CWorldLODSeams.cpp) ----

    // For a landscape patch with a main grid, each side whose neighbour is
    // drawn exactly one level coarser (and was not yet stitched against that
    // level) gets its odd in-between edge vertices moved onto the midpoints
    // of the neighbour's edge, in the drawn copy only; a side whose neighbour
    // is drawn at its own level again is restored. The changed render sets
    // are sent once per edge. A neighbour whose edge does not have every
    // second vertex of this edge is left alone. Neighbours are found by ID
    // through the fast tables and cached on the patch (a failed look-up is
    // not repeated until ResetPatchNeighbourCaches).
    void StitchPatchLODSeams(CWJObject* object, CPatch* patch);
    // For each side of a landscape patch without a neighbour ID: the patch of
    // a landscape object nearby whose matching edge has its middle vertex
    // within 0.001 of this edge's middle vertex; both record the pair.
    void FindPatchNeighbours(CPatch* patch);

    // ---- Single object files and inserting objects (CWorldObjectInsertion.cpp) ----

    // All objects and the scene settings to one object file. SaveTo's
    // result: 1 when written, 0 for null or a failure (reported by SaveTo).
    // A stopped save of the file, or of a project holding it, is finished
    // first, as SaveProject finishes the project's.
    int SaveWJOFile(const char* path);
    // Opens an object file without a project: perspective viewport cameras
    // reset, the objects read in single-file mode (OpenFrom with the
    // expected count, -1 any), the ID counters raised to the loaded IDs, and
    // the texture pointers bound with the file's folder as local texture
    // folder (unless skipTextureBindingOnOpen). When the file is the
    // world's own (its project's single file), a stopped save of it is
    // completed or taken back first; where that cannot be done nothing is
    // read and 0 comes with the file and the reason in unreadProjectFile
    // and unreadProjectReason. OpenFrom's result; 0 for a null path.
    void OpenWJOFile(const char* path);
    int OpenWJOFileWithCount(const char* path, std::int32_t expectedCount);
    // The same from the file read ahead (OpenFromReadAhead), whose reading
    // completed the stopped save already (or was refused); null reads the
    // path.
    int OpenWJOFileWithCount(const char* path, std::int32_t expectedCount, SObjectFileReadAhead* ahead);
    // Reads the file's objects, gives them fresh IDs, moves them by the
    // position and gives them the block found there; a stopped save of the
    // file is completed or taken back first, and when that cannot be done
    // nothing is read (said in a box). 0 when nothing was inserted; null
    // does nothing.
    int InsertFromFile(const char* path, const CSpaceVertex* position);
    // No lines, objects, mountains, dam roads, plateaus, tunnels, roads or
    // water (lights, markers and scene cameras do not count).
    bool IsEmpty() const;
    // Fresh object, patch, grid and polygon IDs from the counters, which end
    // at the last IDs handed out.
    void AssignNewIDs(CWJObject* object);
    // The source copied into the target with fresh patch, grid and polygon
    // IDs (the target keeps its object ID), scaled, rotated about x, y, z
    // (degrees) about the origin and moved by the position; block number
    // set, textures bound, marked new. Null when either object is null.
    CWJObject* InsertWJObjectInto(CWJObject* target, const CWJObject* source, const CSpaceVertex* position,
                                  float scale, float angleX, float angleY, float angleZ, std::int32_t block);
    // The same into a new object of the world; null (logged) when it cannot
    // be made.
    CWJObject* InsertWJObject(const CWJObject* source, const CSpaceVertex* position, float scale, float angleX,
                              float angleY, float angleZ, std::int32_t block);
    // True when another object, not landscape, is near enough and the
    // oriented boxes intersect.
    bool IsWJObjectOverlapping(const CWJObject* object) const;
    // The one object of the file becomes level `level` of the object. The
    // file is read in memory and never rewritten; a file of another count
    // shows "Must be one object only"; any failure (logged) changes nothing.
    void InsertLODWJObject(CWJObject* object, const char* path, std::int32_t level);
    // Deletes the selected lines, objects (selected as a whole), selected
    // references of other selected objects, lights, markers and scene
    // cameras, with the progress window shown for each kind.
    void DeleteSelected();

    // ---- Closing polygons and the clip-marked normal (CWorldClosePolygons.cpp) ----

    // The selected polygons (main and level-of-detail grids) of the
    // selected, visible objects (members of the monopolistic set while that
    // mode is on) are closed; each object that closed any is prepared again.
    void CloseSelPolygons();
    // The normalised sum of the adjacent-point normals at the position over
    // the patches with a main grid and their clip mark set; a sum shorter
    // than 1e-8 is written as it is. A world without objects writes nothing.
    void CalcClipMarkedPatchNormal(const CSpaceVertex* position, CVector3* normal) const;

    // ---- Scene-wide editing commands (CWorldCommands.cpp) ----

    // Every object scaled about the origin on the chosen axes (an axis not
    // chosen, or with factor 0, is left alone; physics matrix and centre of
    // mass stay), and the markers' positions the same way. Nothing without
    // objects.
    void GlobalScale(std::uint8_t useX, std::uint8_t useY, std::uint8_t useZ, float scaleX, float scaleY,
                     float scaleZ);
    // Everything of the objects and the markers scaled by the factor; 0 or a
    // factor that is not finite does nothing.
    void GlobalScaleUniform(float factor);
    // Selects (own byte) the objects whose whole name and / or class name
    // equal the texts with A-Z folded, or, with byBlock, whose block number
    // is the number; the selection is cleared first unless adding to it.
    void SelectWJObjectsByName(std::uint8_t addToSelection, std::uint8_t byName, std::uint8_t byClassName,
                               std::uint8_t byBlock, const char* name, const char* className, std::int32_t block);
    // Every patch's main and level-of-detail grids lose their light maps.
    void DeleteAllLightmaps();
    // Every patch's grids get their polygon ID ranges anew (progress shown).
    void DefineMinMaxPolygonsID();
    // The selected vertices of every patch's main grid get the chosen
    // coordinates; every object with a moved vertex is recomputed.
    void SetXYZOnSelectedVertices(std::uint8_t setX, std::uint8_t setY, std::uint8_t setZ, float x, float y,
                                  float z);
    // Every paint texture's sides divided by 2 (mode 0), 4 (1) or 8 (2),
    // never below 1; another mode does nothing.
    void ReScalePaintTextures(std::int32_t mode);
    // For every selected object, the texture named like the object in the
    // paint pack of its block (never created here) is deleted, after every
    // pointer of the world to it is cleared; the object's paint layers
    // (function 6) with a texture name lose their texture, keeping name and
    // function. Then the paint bit goes from the selected polygons
    // (RemoveMaterialLayer with 1).
    void ClearPaintTexturesOnSelected();

    // The choices of the polygon options dialog: each group is written only
    // when its change byte is set; bit groups are the OR of the ticked boxes
    // (0 when none is ticked).
    struct SPolygonsOptions {
        std::uint8_t changeGraphic = 0;
        std::uint8_t graphicFlags = 0;
        std::uint8_t changeLighting = 0;
        std::uint8_t lightingFlags = 0;
        std::uint8_t changeShading = 0;
        std::uint8_t shading = 0;
        std::uint8_t changePhysics = 0;
        std::uint8_t physicFlags = 0;
        std::uint8_t changeShaderCode = 0;
        std::uint32_t shaderCode = 0;
        std::uint8_t changeLayerFunctions = 0;
        std::uint8_t layerFunctions[4] = {};
        std::uint8_t changePhysicSurface = 0;
        std::uint8_t physicSurface = 0;
    };
    // Every polygon (main and level-of-detail grids) that is selected, or
    // whose grid, patch or object as a whole is, takes the changed groups;
    // each object with such a polygon is prepared again.
    void SetPolygonsOptions(const SPolygonsOptions& options);
    // The choices of the object options dialog, group by group.
    struct SObjectOptions {
        std::uint8_t changeBlock = 0;
        std::int32_t blockNumber = 0;
        std::uint8_t changeRenderingRadius = 0;
        std::int32_t renderingRadiusIndex = 0;  // 0 Near, 1 Middle, 2 Far
        std::uint8_t changeLOD = 0;
        std::uint8_t lodLow = 0, lodMiddle = 0, lodHigh = 0;
        std::uint8_t changeType = 0;
        std::int32_t typeIndex = 0;  // 0 Landscape, 1 Road, 2 Inserted
        std::uint8_t changeFlags = 0;
        std::uint32_t objectFlags = 0;
        std::uint8_t changeMaterial = 0;
        std::uint16_t commonMaterialIndex = 0;
        std::uint8_t changeGraphicFlags = 0;
        std::uint32_t graphicFlags = 0;
        std::uint8_t changePhysics = 0;
        std::uint8_t physicsActive = 0;
        float mass = 1.0f;
        std::uint8_t changeRadiusVector = 0;
        float radiusVector[4] = {1.0f, 0.75f, 0.5f, 1.0f};  // landscape, road, inserted, own scale
    };
    // Every object selected as a whole takes the changed groups (an index
    // outside 0 to 2 leaves its byte); then the depth-sorted index is
    // rebuilt.
    void SetObjectOptions(const SObjectOptions& options);
    // Every selected vertex of every main grid moves to the average of them
    // all; each object with a moved vertex is recomputed. Nothing without a
    // selected vertex.
    void WeldSelectedVertices();
    // The same for the selected control points of every line; nothing else
    // of the lines is recomputed.
    void WeldSelectedLineVertices();
    // The current texture is the layer-0 texture of the first polygon that
    // takes the options in a main grid of the selected objects (the first
    // non-null one; null when none). Every main-grid polygon with that
    // layer-0 texture is selected (or its object as a whole); nothing is
    // unselected first.
    void SelectPolygonsWithCurrentTexture();
    void SelectWJObjectsWithCurrentTexture();

    // ---- Texturing (CWorldTexturing.cpp) ----

    // Tiling choices 0 to 5 repeat a texture 1, 2, 4, 8, 16 or 32 times
    // across a landscape grid; any other value is 1.
    //
    // The selection-driven walks take every patch with a main grid of an
    // object that is selected or whose patch has a selection; inside such a
    // patch a polygon qualifies when it, its grid, its patch or its object as
    // a whole is selected.
    //
    // Puts the texture on layer 1, 2 or 3 (any other value: 0) of the
    // qualifying polygons of the main and level-of-detail grids of the
    // selected objects (selectedOnly set), or of every polygon of every
    // landscape object. With replaceTexture and a texture, a polygon takes
    // the texture (with skipNullTextures, only when its layer has a name)
    // and the function: 1 to 3 the same function byte, 4 shadow map (4, bit
    // 0x4), 5 paint (6, bit 0x2), 6 bump map (240, bit 0x8), 0 nothing. With
    // setDefaultCoordinates the corners get (0, 0), (1, 0), (1, 1), (0, 1) on
    // the layer (a triangle the first three), and a landscape patch that is
    // not transformed has every grid's layer coordinates laid out so that
    // the texture repeats `tiling` times. Objects that got the texture are
    // prepared again; the texture is marked used. Nothing without objects.
    void ApplyTexturing(std::uint8_t selectedOnly, std::uint8_t replaceTexture, std::uint8_t skipNullTextures,
                        std::uint8_t setDefaultCoordinates, CTexture* texture, std::int32_t layer,
                        std::int32_t function, std::int32_t tiling);
    // Every polygon of every main grid of the object takes the texture on
    // the layer; the object is prepared again. Nothing for a null object or
    // texture.
    void SetWJObjectLayerTexture(CWJObject* object, CTexture* texture, std::int32_t layer);
    // Layers 0 to 3 are texture layers; 4 and 5 (cube-map reflection and
    // refraction) are shader bits only. Every qualifying main-grid polygon
    // takes the texture when one is given (marked used) and the layer's
    // function and bit: 1 paint (6, 0x2), 2 light map (4, 0x4), 3 bump map
    // (240, 0x8), 4 bit 0x10, 5 bit 0x20; with setDefaultCoordinates the
    // corner coordinates and, on landscape patches, the tiled layout. A
    // polygons-grid patch's level-of-detail grids take the texture on every
    // polygon. Changed objects are prepared again.
    void ApplyMaterialLayer(std::uint8_t layer, CTexture* texture, std::uint8_t setDefaultCoordinates,
                            std::int32_t tiling);
    // Clears the layer's shader bit (layers 1 to 5) of every qualifying
    // main-grid polygon; textures and functions stay. Every object with a
    // qualifying polygon is prepared again, also for layer 0.
    void RemoveMaterialLayer(std::uint8_t layer);

    // ---- Texturing bookkeeping (CWorldTexturing.cpp) ----

    // Clear the change flag of every texture of the main (paint) packs.
    void UpdateTexturePacks();
    void UpdatePaintTexturePacks();
    // The first main pack holding the texture, else the first paint pack;
    // null when none does.
    CTexturePack* FindTexturePackOfTexture(const CTexture* texture) const;
    // The local texture folder SetLocalDirTexture keeps, or null.
    const char* GetLocalDirTexture() const;

    // ---- Opening and saving a world project, block streaming (CWorldProjectStreaming.cpp) ----

    // Nothing here changes the working folder: the project folder is given
    // and every file is found from it. The environment file is the project
    // name + ".we" beside the project file (a name holding a separator or a
    // ".." part is refused). Block paths are relative to the project folder
    // (stored "\" read as "/", letter case resolved on disk); an absolute one
    // or one leaving the folder is neither read nor written.
    //
    // Opens the project file and, when it exists, its environment file;
    // either failing leaves the world as it was and gives 0 (logged, the
    // file that failed in unreadProjectFile). A missing environment file is
    // logged and noted in the project (CWorldProject::m_missingEnvironment):
    // the world keeps its environment. Then the old project goes, the packs
    // are loaded, the state becomes 2 and the flagged blocks are streamed
    // in. 1 when opened; 0 for null arguments.
    int OpenProject(const char* path, const char* folder);
    // The file the last OpenProject could not read (the project file or its
    // environment file); empty after one that opened.
    std::string unreadProjectFile;
    // Why, in words for the user, when the project file itself was refused
    // ("not a world project: its header is ..."); empty otherwise.
    std::string unreadProjectReason;
    // Writes into <folder>/Textures (created when missing) the main packs its
    // opening would not find there as they are (SaveTexturePacksInto), the
    // project file, the environment file, every flagged block
    // the world has read (count 0 when it has no object left) and the block
    // paint and shadow-map packs, packed. All are written to temporary files
    // first and replace the old ones only when every one was written: the
    // first file that fails stops the save, which removes the temporaries,
    // leaves every old file as it was and shows "There was an error, on
    // saving file" with the file and the reason (logged); 0. Objects of a
    // block never read, or whose read failed, are not written (logged): the
    // rest is saved and the result is 0. Else 1; 0 without a project.
    // First a stopped save of the project is finished: one taken back is
    // told at once, before any file is written; one that can be neither
    // completed nor taken back refuses the save with a box naming its
    // record and why, which offers to set the record aside and save
    // (RefuseSaveForStoppedSave).
    int SaveProject();
    // Unloads the read blocks whose flag is 0 and reads the flagged blocks
    // not read yet, with their packs; then binds textures, raises the ID
    // counters to the IDs in use and makes the driver resources. A block
    // whose file is missing or does not read is marked failed in the
    // project (CWorldProject::GetUnreadBlockPaths): it stays out of the
    // world, with its packs, until it is unloaded and loaded again. 0
    // without a project or when an unload failed, else 1. A wait for
    // another program's save that the user gives up ends the unloads: the
    // blocks not unloaded yet stay in memory, flagged to load, and one box
    // names the block files written and those kept unsaved.
    int ManageLoadedBlocks();
    // Writes the block file and both packs of the block, replacing the old
    // ones together; only when all were written are its objects and packs
    // deleted. A failed write keeps them and the old files, sets the block's
    // load flag back to 1, tells which file failed and why, and gives 0
    // (logged). With `givenUp`: a wait for another program's save into the
    // project's folder that the user gave up is noted there (true) and not
    // told, for the caller's one box.
    int UnloadBlock(std::int32_t block, bool* givenUp = nullptr);
    // True when an object carries the block number.
    bool IsBlockLoaded(std::int32_t block) const;
    // Gives each chosen object (landscape, road, inserted, selected) the
    // read block whose objects' centre is nearest its reference point; on
    // equal distances the later block. With `averageReferences` the point
    // is the mean of the object's placed centre and its references'.
    void ReDefineWJObjectsBlock(std::uint8_t landscape, std::uint8_t road, std::uint8_t inserted,
                                std::uint8_t selected, std::uint8_t averageReferences);
    // Selected objects' main-grid polygons: layer 1 named prefix + object
    // ID, layer 2 shadow prefix + object ID (lower case). Null prefixes do
    // nothing.
    void ReSetPaintShadowMapTextureNames(std::uint8_t setPaint, const char* paintPrefix, std::uint8_t setShadowMap,
                                         const char* shadowMapPrefix);

    // ---- Track export (CWorldTrackExport.cpp) ----

    // Writes the track file (the unfrozen objects' game records), then the
    // ".pnt", ".shd" and ".trc" packs of the used textures and the header
    // file beside it (the path's last three characters replaced). Every
    // file replaces its target only when whole. 0 for a null path or no
    // object list; 0 with the message when any file failed; else 1.
    int ExportSceneToWJ2World(const char* path);
    // Output flags of the main packs' textures from the graphic flags of the
    // objects using them as main texture (bits 0x80 no mip maps, 0x100 no
    // compression, 0x200 one-bit alpha); a shared texture gets the union.
    void DefineOutputTextureFlags();
    // Used marks of the main, paint and shadow-map packs' textures: those of
    // unfrozen objects' grids and, unless the project is a single file, the
    // sea surfaces', sky box's, particle and tyre-trace textures.
    void CheckUsedTextures();
    // Marks used the textures of every object's grids, frozen ones too.
    void MarkObjectTexturesUsed();
    // One DDS pack (full mip chains) of the used textures of the paint,
    // shadow-map or main packs, at the path with "pnt", "shd" or "trc" for
    // its last three characters; a missing list gives an empty pack. 1 when
    // written; 0 for a null path or a failed file (logged).
    int ExportPaintTexturesToWJ2(const char* path);
    int ExportShadowmapTexturesToWJ2(const char* path);
    int ExportTexturesPackToWJ2(const char* path);

    // ---- Car export (CWorldCarExport.cpp) ----

    // Writes the car file ("VIRor2_0.5.Full": the markers' lower-cased
    // descriptions and positions, every object's car record, the materials
    // in their short form) and the ".trc" pack beside it (the path without
    // its extension + ".trc") with the used textures, every written
    // object's counting. Both replace their targets only when whole. 0 for a
    // null path or no object list; 0 with the message when a file failed.
    int ExportCarToWJ2(const char* path);

    // ---- Track export: the track header file (CWorldTrackHeader.cpp) ----

    // Writes the header file of a track export (its path with the last three
    // characters replaced by "hdr"): the project's blocks with
    // their bounds, the unfrozen objects' summaries and the surroundings.
    // Replaces the file only when whole. 0 for a null path, a file that
    // cannot be made, a name too long for its field, a sea switched on
    // without its surfaces or any failed write (logged); else 1.
    int ExportWJ2DynamicLoadUnloadData(const char* path);

    // ---- Fields ----

    // State as a project: 1 built or emptied in memory, 2 opened project.
    std::uint8_t worldState = 1;
    // 1 while a single object file is saved or opened.
    std::uint8_t singleFileMode = 0;
    // Working copies of the two options below.
    std::uint8_t dontDeleteLandscapeObjects = 1;
    std::uint8_t dontDeleteRoadObjects = 1;
    // One-entry cache of the texture look-up by name; cleared whenever the
    // textures it may point at go.
    CTexture* lastFoundTexture = nullptr;
    // One stored camera per editor viewport (numbered 1 to 6 by the document).
    CCamera cameras[kCameraSlots];
    CWorldProject* project = nullptr;  // owned

    // ID counters: the highest ID handed out so far for each kind.
    std::uint64_t lastPolygonID = 0;
    std::uint64_t lastPolygonsGridID = 0;
    std::uint64_t lastPatchID = 0;
    std::uint64_t lastWJObjectID = 0;
    std::uint64_t lastLineID = 0;
    std::uint64_t lastLightID = 0;
    std::uint64_t lastMarkerID = 0;
    std::uint64_t lastSceneCameraID = 0;

    // The render driver's table; set by the creating engine, never freed.
    DriverTable* driver = nullptr;

    // The world's own water surface objects, outside its lists; owned.
    CWJObject* seaWaterObjects[kMaxSeaWaterObjects] = {};
    std::int32_t seaWaterObjectCount = 3;
    CWJObject* underWaterObject = nullptr;
    CWJObject* sunSphereObject = nullptr;
    char waterTextureName[kTextureNameSize] = {};
    char waterNormalMapTech1Name[kTextureNameSize] = {};
    char waterNormalMapTech2Name[kTextureNameSize] = {};
    char underWaterTextureName[kTextureNameSize] = {};

    // The objects in list order (engine heap), rebuilt by CalcWJObjectNum.
    CWJObject** objectIndex = nullptr;
    std::int32_t objectCount = 0;
    // The objects drawn depth-sorted (graphic flag 0x2000), in list order.
    CWJObject** zSortObjectIndex = nullptr;
    std::int32_t zSortObjectCount = 0;
    // The lights in list order (engine heap), rebuilt by CalcLightNum.
    CLight** lightIndex = nullptr;
    std::int32_t lightCount = 0;

    // Graphic materials (new[]), owned.
    CShaderCodeName* graphicMaterials = nullptr;
    std::int32_t graphicMaterialCount = 0;

    // Editor options "Dont Delete Landscape Objects", "Dont Delete Road Objects".
    std::uint8_t optionDontDeleteLandscapeObjects = 1;
    std::uint8_t optionDontDeleteRoadObjects = 1;

    CSpaceVertex sceneBoundsMin;
    CSpaceVertex sceneBoundsMax;
    CSpaceVertex sceneBoundsCentre;
    float sceneBoundsRadius = 0.0f;

    // Element list heads: null, or any node of the list. All owned.
    CLine* lineList = nullptr;
    CPlateau* plateauList = nullptr;
    CWater* waterList = nullptr;
    CMountain* mountainList = nullptr;
    CTunnel* tunnelList = nullptr;
    CDamRoad* damRoadList = nullptr;
    CRoad* roadList = nullptr;
    // What the road cuts hid, in memory only, in the order the roads were
    // cut; owned.
    std::vector<CRoadCut*> roadCuts;
    // How many of the last road cuts are set aside (given back, to be made
    // again).
    std::size_t roadCutsSetAside = 0;
    // What the fragmentation surfaces hid, in memory only; owned.
    std::vector<CSurfaceCover*> surfaceCovers;
    // When set, opening an object file does not resolve texture pointers.
    std::uint8_t skipTextureBindingOnOpen = 0;
    CWJObject* objectList = nullptr;
    CLight* lightList = nullptr;
    CMarker* markerList = nullptr;
    CSceneCamera* sceneCameraList = nullptr;
    // Nonzero while the engine's monopolistic mode is on: new objects, lines,
    // lights, markers and scene cameras then join the monopolistic set.
    std::int32_t monopolisticMode = 0;

    // Fast patch-by-ID table (engine heap): patch pointers, their IDs.
    CPatch** fastPatchByIDPatches = nullptr;
    std::uint64_t* fastPatchByIDIDs = nullptr;
    std::int32_t fastPatchByIDCount = 0;
    // Fast object-by-patch table (engine heap): objects, their patches.
    CWJObject** fastObjectByPatchObjects = nullptr;
    CPatch** fastObjectByPatchPatches = nullptr;
    std::int32_t fastObjectByPatchCount = 0;

    std::uint8_t loadMissingTexturesFromLocalDir = 0;
    char* localTextureDir = nullptr;  // engine heap, owned

    // Shader arrays (new[]), owned.
    CShader* vertexShaders = nullptr;
    std::int32_t vertexShaderCount = 0;
    CShader* pixelShaders = nullptr;
    std::int32_t pixelShaderCount = 0;

    // Environment settings. Global particle textures: water spray fade 0,
    // 25, 50, 75 and 100, water solid spray, car body sparkles.
    char waterSprayTextures[5][kTextureNameSize] = {};
    char waterSolidSprayTexture[kTextureNameSize] = {};
    char carBodySparkleTexture[kTextureNameSize] = {};
    char carBodyBigSparkleTexture[kTextureNameSize] = {};
    // One record per ground surface: asphalt, wet asphalt, concrete, grass,
    // sand, ice, snow, cross-country, dirt.
    STireTraceWheelSpray tireTraceWheelSprays[kTireTraceWheelSprays];
    std::int32_t tireTraceWheelSprayCount = kTireTraceWheelSprays;
    // The lighting materials ("Default" ... "Imposter9") and the offsets the
    // renderer adds to their colours.
    SWorldMaterial materials[kMaxMaterials];
    SWorldMaterial lightingOffsets;
    std::int32_t materialCount = kDefaultMaterialCount;
    SWorldLight worldLight;
    SWaterOption waterOptions[kMaxWaterOptions];
    std::int32_t waterOptionCount = 3;
    std::uint8_t seaEnabled = 0;                   // "Enable Sea"
    float seaLevel = -10.0f;                       // "Sea Level"
    float waterHeightLevel = -3.0f;                // the water tool's last "Height Level:"
    std::uint8_t sunEnabled = 1;                   // "Enable Sun"
    float sunRadius = 60.0f;                       // "Radius"
    float sunColor[4] = {1.2f, 0.4f, 0.1f, 0.6f};  // red, green, blue, alpha
    float sunStrength = 360.0f;
    float sunShininess = 12.0f;
    std::uint8_t sunKind = 1;             // 1 "DR Sun", 2 "HDR Sun"
    float shadowBrightness = 0.65f;       // 0 to 1, for shadow maps
    std::uint8_t shadowMapSizeIndex = 0;  // 0 to 4: 64 to 1024 pixels
    SHDRSettings hdrSettings;
    // Spare display settings; the normal recomputation perturbs normals by
    // normalRandomAmplitude when randomizeNormals is set.
    float spareSetting1 = 1.0f;
    std::int32_t spareSetting2 = 235;
    std::uint8_t randomizeNormals = 1;
    std::uint8_t spareFlag = 1;
    std::uint8_t spareColor[3] = {80, 80, 80};
    float normalRandomAmplitude = 0.0f;
    std::int32_t spareSetting3 = 0;
    std::int32_t spareSetting4 = 0;

    // Sky box and sun: a texture name and the texture bound to it (not
    // owned); faces top, bottom, left, right, front, back.
    struct STextureSlot {
        char name[kTextureNameSize];
        CTexture* texture;
    };
    STextureSlot skyBoxSlots[6] = {};
    STextureSlot sunSlot = {};
    CTexturePack* cubeMapEnvPack = nullptr;  // owned
    // System textures (owned) and the full-screen quad (engine heap, owned),
    // with the block kept for the motion-blur pass (16 bytes, engine heap).
    CTexture* reflectionTexture = nullptr;
    CTexture* refractionTexture = nullptr;
    CTexture* envCubeMapTexture = nullptr;
    CTexture* depthMapTexture = nullptr;
    // Set by CreateSystemTexturesOnFirstUse until MakeDueSystemTextures.
    std::uint8_t systemTexturesDue = 0;
    SRenderSet* systemData = nullptr;
    void* motionBlurBlock = nullptr;

    // Texture lists: null, or any node of the list. All owned except
    // tempTexturePack, a member of the main list.
    CTexturePack* texturePackList = nullptr;
    CTexturePack* tempTexturePack = nullptr;
    CTexturePack* paintPackList = nullptr;
    CTexturePack* shadowMapPackList = nullptr;
    CQuickToolTextureSet* quickToolTextureSetList = nullptr;
    CRoadTextureSet* roadTextureSetList = nullptr;
    CTextureMaterial* textureMaterialList = nullptr;

private:
    // Logs the pack and adds it to unopenedTexturePacks; `error` opens the
    // log line.
    void NoteUnopenedTexturePack(const char* error, const char* name, const std::string& file,
                                 const std::string& first, const std::string& second);
    // OpenFromBytes once the bytes are in `file`.
    int OpenFromUnpacked(CUnpackedBytes& file, const char* path, std::int32_t expectedCount);
    ElementDeletedHook elementDeletedHook = nullptr;
    void* elementDeletedContext = nullptr;

    // Lines (CWorldLines.cpp): every line deleted, the list head null.
    void DeleteAllLines();
    // Lines: selected value 0 and every point unselected.
    void UnselectAllLines();
    // Clears what points at an object that is about to go: the other
    // objects' adjacent lists, the patches' neighbour caches and the fast
    // tables.
    void ForgetWJObject(CWJObject* object);
    // DeleteWJObjectNoIndex, forgetting the object first only when asked.
    bool DeleteWJObjectNode(CWJObject* object, bool forget);
    void FreeFastTables();
};
