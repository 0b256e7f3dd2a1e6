// The texture brush: paints the brush texture of a texture material into the
// paint textures (32-bit textures of the blocks' paint packs, shown through
// a polygon layer with the paint function) of the polygons under a circular
// brush.
//
// Painting works in operations. The first brush step creates a 1024 x 1024
// transparency map that covers 500 x 500 world units around the anchor (it
// repeats beyond); stamps accumulate there by maximum in the alpha bytes.
// Every touched paint pack keeps a backup copy of its textures, and every
// step recomputes the texels of the collected polygons from that copy, so
// colour never builds up within an operation. Apply keeps the result and
// drops the copies; cancel puts them back byte for byte and removes what the
// operation created.
//
// The engine creates one per document and hands it the world; the Texture
// Brush panel writes the public parameters before each step. The engine
// forwards the world's deletions (ForgetElement), so a step, apply or cancel
// never touches a polygon or object that is gone. Single-threaded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "WJEngine2/Foundation/CSpaceVertex.h"
#include "WJEngine2/Foundation/CTextureVertex.h"
#include "WJEngine2/Foundation/CVector3.h"
#include "WJEngine2/Foundation/EngineHeap.h"

class CPatch;
class CPolygon;
class CPolygonsGrid;
class CTexture;
class CTextureMaterial;
class CWJObject;
class CWorld;

// What lies under the cursor: all null when nothing was hit.
struct STextureBrushPick {
    CWJObject* object = nullptr;
    CPatch* patch = nullptr;
    CPolygonsGrid* grid = nullptr;
    CPolygon* polygon = nullptr;
};

class CTextureMaterialTool {
public:
    WJ_CLASS_HEAP(CTextureMaterialTool)

    // Values of falloff.
    static constexpr int kBoolean = 1;
    static constexpr int kNormal = 2;
    static constexpr int kLinear = 3;
    static constexpr int kQuadratic = 4;
    static constexpr int kCubic = 5;
    // Size of the transparency map in texels and the world units it covers.
    static constexpr int kMapSize = 1024;
    static constexpr float kMapScale = 0.002f;

    CTextureMaterialTool() = default;
    ~CTextureMaterialTool();
    CTextureMaterialTool(const CTextureMaterialTool&) = delete;
    CTextureMaterialTool& operator=(const CTextureMaterialTool&) = delete;

    // One paint step at the hit point. Nothing without a world, a material
    // and a picked polygon. Materials of types 1 to 3 only collect.
    void PaintAt(const STextureBrushPick& pick, const CSpaceVertex& position);
    // Moves the anchor to the position while no painting operation runs.
    void SetCursorPosition(const STextureBrushPick& pick, const CSpaceVertex& position);
    // Uploads the painted textures and refreshes the brushed objects.
    void UpdatePaintTextures();
    void OnApplyPaint();
    void OnCancelPaint();
    // Copy the brush position and normal into out and return out (null does
    // nothing), for the brush overlay.
    CSpaceVertex* GetBrushPosition(CSpaceVertex* out) const;
    CVector3* GetBrushNormal(CVector3* out) const;
    // The world is about to delete the element (an object, a polygon or a
    // patch): collected entries that belong to it are dropped.
    void ForgetElement(const void* element, bool isObject);
    void ForgetPatch(const CPatch* patch);

    // The transparency map, while a painting operation runs.
    const CTexture* GetTransparencyMap() const { return transparencyMap; }
    bool IsCollected(const CPolygon* polygon) const;

    // The edited world, set by the engine after construction; not owned.
    CWorld* m_world = nullptr;
    // Set: painted texels take the brush colour; clear: blended by weight.
    std::uint8_t replaceColor = 1;
    int falloff = kLinear;
    // Weight of a stamp at its centre, 0..1.
    float hardness = 1.0f;
    std::uint8_t maskedOnly = 0;
    CSpaceVertex brushPosition;
    // Centre of the transparency map; frozen during a painting operation.
    CSpaceVertex anchor;
    // World units; -1 collects only the polygon under the cursor.
    float radius = -1.0f;
    // The material chosen in the panel; not owned.
    CTextureMaterial* textureMaterial = nullptr;
    std::uint8_t landscapeFilter = 1;
    std::uint8_t roadFilter = 1;
    std::uint8_t insertedFilter = 1;
    int paintTextureWidth = 64;
    int paintTextureHeight = 64;
    // Set: a paint texture of another size is resampled before painting.
    std::uint8_t resizeTexture = 1;
    // The picked surface's normal, for the overlay only.
    CVector3 brushNormal;
    // Per type: lay out layer 1 anew as an atlas for brushed objects.
    std::uint8_t landscapeAtlas = 0;
    std::uint8_t roadAtlas = 1;
    std::uint8_t insertedAtlas = 1;

private:
    struct SCollected {
        CPolygon* polygon;
        CWJObject* object;
        // 1 collected and waiting, 2 painted.
        int state;
        std::uint32_t savedShaderCode;
    };
    // One image the span writer reads or writes.
    struct SImage {
        int width = 0;
        int height = 0;
        std::uint8_t* pixels = nullptr;
        std::int64_t texels = 0;
    };

    void MakePolygonsSet(const STextureBrushPick& pick, const CSpaceVertex& position);
    void Collect(CPolygon* polygon, CWJObject* object);
    // Rebuilds collectedAt after entries left polygonSet.
    void IndexPolygonSet();
    void ClearPolygonSet();
    void AddBrushedWJObject(CWJObject* object);
    bool ObjectTypeEnabled(const CWJObject& object) const;
    bool AtlasEnabled(const CWJObject& object) const;
    CTexture* FindBrushTexture() const;
    bool CreateBrushTransparencyMap();
    void DrawBrushIntoTransparencyMap();
    void PaintPolygonsSet();
    void PaintOnTexture(CTexture* paint, const CTextureVertex* uv, const CTextureVertex* map, int n);
    void PaintSpan(int r, float u, float du, float v, float dv, int x0, int x1);
    void BackupPaintPack(CTexture* texture);
    void RestorePaintTextures();
    void DeleteTransparencyMap();

    // The span cache: backup copy, paint texture, map and brush texture.
    SImage spanBackup, spanPaint, spanMap, spanBrush;
    std::uint8_t spanBrushBits = 0;
    int tilesAcross = 0;
    int tilesDown = 0;
    float tilesAcrossF = 0.0f;
    float tilesDownF = 0.0f;

    CTexture* transparencyMap = nullptr;
    std::vector<SCollected> polygonSet;
    // Where each collected polygon stands in polygonSet.
    std::unordered_map<const CPolygon*, std::size_t> collectedAt;
    bool polygonSetExists = false;
    std::vector<CWJObject*> brushedObjects;
};
