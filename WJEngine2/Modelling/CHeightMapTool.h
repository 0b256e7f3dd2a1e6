// The height-map tool: sets landscape heights from a TGA image through an
// r, g, b expression.
// The engine creates one per document and hands it the world; the tool's
// panel fills in its parameters.
#pragma once

#include <cstdint>

#include "WJEngine2/Foundation/EngineHeap.h"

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
    // texture named by the path's file-name part. False (the pack's log
    // line) for a missing, refused or short file; false for a null path.
    bool OpenHeightMap(const char* path);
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

    // 1: the computed value is the height; 0: it is added to the height
    // before editing.
    std::uint8_t absolute = 0;
    // 1: the colour is the average of a 3 x 3 block of texels.
    std::uint8_t filtering = 0;
    // The edited world, set by the engine after construction; not owned.
    CWorld* m_world = nullptr;

private:
    // Owned; holds the one height image.
    CTexturePack* heightImagePack = nullptr;
    // Owned, engine heap.
    char* expression = nullptr;
};
