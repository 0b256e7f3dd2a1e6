// The height-map tool: sets landscape heights from a TGA image through an
// r, g, b expression.
// The engine creates one per document and hands it the world; the tool's
// panel hands it the 2D modeller's world and fills in its parameters.
//
// The import lays the selected landscape flat into the 2D world (seen from
// above: x and z) and links every imported 3D vertex and its 2D counterpart
// by one number (1, 2, ... in import order; 0 is no link). The background
// quad maps the height image over the model's bounding rectangle. The apply
// then reads, for each selected vertex, the image under its 2D counterpart
// and sets its height from the expression, absolute or on top of the height
// its edit backup holds.
//
// Import and apply let one waiting window message through per object; while
// either runs, a second call of either returns at once.
#pragma once

#include <cstdint>
#include <string>

#include "WJEngine2/Foundation/C2DVertex.h"
#include "WJEngine2/Foundation/CMatrix4.h"
#include "WJEngine2/Foundation/CSpaceVertex.h"
#include "WJEngine2/Foundation/EngineHeap.h"

class C2DWorld;
class CExpressionCalculator;
class CTexture;
class CTexturePack;
class CWorld;

class CHeightMapTool {
public:
    WJ_CLASS_HEAP(CHeightMapTool)

    CHeightMapTool() = default;
    ~CHeightMapTool();
    CHeightMapTool(const CHeightMapTool&) = delete;
    CHeightMapTool& operator=(const CHeightMapTool&) = delete;

    // Loads the height image from the full path into a fresh pack, the
    // texture named by the path's file-name part, which then replaces the
    // image held. False (the pack's log line, why in *reason when given) for
    // a missing, refused or short file, the image held staying; false for a
    // null path.
    bool OpenHeightMap(const char* path, std::string* reason = nullptr);
    // Keeps a copy of the expression; a null text changes nothing.
    void SetExpression(const char* text);
    const char* GetExpression() const { return expression; }
    // The loaded height image; null before a successful OpenHeightMap.
    CTexture* GetHeightImage() const;

    // The colour of the texture at (u, v), as the background read gives it:
    // unfiltered, u and v wrap into 0 .. 1 (-1 or less reads no texel, 0)
    // and one texel is read; filtered, the integer average of the texels of
    // columns x - 3 .. x - 1 and rows y - 3 .. y - 1 inside the image (0
    // when none is). Rows count from the bottom. False without a texture.
    static bool ReadTextureColour(const CTexture* texture, float u, float v, std::uint8_t filtered,
                                  std::uint8_t* red, std::uint8_t* green, std::uint8_t* blue);
    // The height of a colour: each channel scaled to 0 .. 100 and
    // truncated, put into the expression for "r", "g" and "b" in this
    // order, the result x 0.01.
    float CalcHeightValue(CExpressionCalculator& calculator, std::uint8_t red, std::uint8_t green,
                          std::uint8_t blue) const;

    // The projection becomes the identity.
    void ResetProjection();
    // The position turned by the rotation part of the projection, then its
    // (x, z): with the identity, the top view.
    C2DVertex ProjectTo2D(const CSpaceVertex& position) const;

    // Fills the 2D world from the selected landscape: one shape object per
    // selected object (named after it), one 2D grid per selected spline
    // surface (" SplineSurface" + patch index: its control points and cells)
    // and per selected polygons grid ("PolygonsGrid" + patch index: its
    // vertices and polygons). Every shape object of the 2D world is deleted
    // first; afterwards the current shape object is the first one made and
    // the current grid its first grid (null when none). Nothing without a
    // world holding objects or without a 2D world.
    void Create2DDataFromSelected3D();
    // Whether the import finds anything to lay out: a selected object with a
    // spline surface or a polygons grid that has a selection. Without one
    // the 2D world stays empty and an apply changes nothing.
    bool HasSelectedLandscape() const;
    // Gives the 2D world a new background pack holding a copy of the height
    // image, with device textures made through the world's driver table.
    // Nothing without the image, the world or the 2D world, or while an
    // import or apply runs.
    void UpdateBackgroundTexturePack();
    // Import, then the background: the quad over the model's bounding
    // rectangle widened by 5 % on each side, in the current grid, textured
    // with the background pack's first texture, becomes the 2D world's
    // background polygon. No quad when nothing was imported or there is no
    // background texture.
    void OnCreate2DBackground();
    // The colour of the height image under the 2D point: the point must lie
    // in the background quad, whose texture coordinates give (u, v) for
    // ReadTextureColour with the filtering flag. False (and the outputs
    // untouched) without world, 2D world, background polygon or texture, or
    // outside the quad.
    bool GetRGBByBackgroundTexture(const C2DVertex* point, std::uint8_t* red, std::uint8_t* green,
                                   std::uint8_t* blue);
    // The first 2D vertex (shape object, grid, vertex order) whose 3D link is
    // the number; null for 0, for none, or without a world or 2D world.
    C2DVertex* Find2DVertexBy3DLink(int link) const;
    // Sets the height of every selected vertex that has a 2D counterpart
    // and whose surface or grid holds its edit backup; surfaces are
    // re-sampled into their grids and changed objects recomputed. Nothing
    // without a world holding objects or without a 2D world.
    void OnApplyHeightMap();
    // Whether an import or an apply is running.
    bool IsBusy() const { return m_busy != 0; }

    // 1: the computed value is the height; 0: it is added to the height
    // before editing.
    std::uint8_t absolute = 0;
    // 1: the colour is the average of a 3 x 3 block of texels.
    std::uint8_t filtering = 0;
    // The projection of the import; the identity before every import.
    CMatrix4 projection;
    // The 2D modeller's world, set by the panel; not owned.
    C2DWorld* m_2DWorld = nullptr;
    // The edited world, set by the engine after construction; not owned.
    CWorld* m_world = nullptr;

private:
    void Import();
    void CopyHeightImageToBackground();
    // The height of the image under the 2D point (colour 0 outside).
    float HeightAt(CExpressionCalculator& calculator, const C2DVertex* point);
    // Fills the link table from the 2D world: entry k is the first 2D vertex
    // linked to k. Without it (no memory, or links far beyond the vertex
    // count) the look-up walks the 2D world.
    void BuildLinkTable();
    void FreeLinkTable();

    // Owned; holds the one height image.
    CTexturePack* heightImagePack = nullptr;
    // Owned, engine heap.
    char* expression = nullptr;
    // During an apply: the first 2D vertex of each link number (engine heap).
    C2DVertex** m_linkTable = nullptr;
    int m_linkTableSize = 0;
    // Set while an import or an apply runs.
    std::uint8_t m_busy = 0;
};
