// The resources of the HDR post-processing chain: the star and glare tables
// and the 27 render targets the chain draws through. The engine owns one,
// made anew after every device reset, and hands it the driver before Init
// (or InitOnFirstUse, which leaves the targets to the chain's first draw).
#pragma once

#include <cstdint>

#include "WJEngine2/Engine/CGlareDef.h"
#include "WJEngine2/Engine/CStarDef.h"
#include "WJEngine2/Foundation/EngineHeap.h"

struct DriverTable;
class CTexture;

class CHDRLighting {
public:
    WJ_CLASS_HEAP(CHDRLighting)

    static constexpr int kStarCount = 6;
    static constexpr int kGlareCount = 12;
    static constexpr int kStarTextureCount = 12;
    // Render-target format codes of the driver.
    static constexpr int kFormatR16F = 1;
    static constexpr int kFormatA16B16G16R16F = 3;
    static constexpr int kFormatR32F = 4;
    static constexpr int kFormatA8R8G8B8 = 7;

    // Fills the star and glare tables; no target yet.
    CHDRLighting();
    // Releases the driver resource of every target that has one, then frees
    // the texture records.
    ~CHDRLighting();
    CHDRLighting(const CHDRLighting&) = delete;
    CHDRLighting& operator=(const CHDRLighting&) = delete;

    // Creates the chain's targets at the back buffer's size, stopping at the
    // first failure (logged); nothing without a driver. The initialised byte
    // tells whether every target was made.
    void Init();
    // Puts the targets off to their first use: the back buffer's size is
    // taken now (the targets fit the device this record was made for,
    // whichever target is bound when they are made) and MakeDueTargets makes
    // them. A device that never draws the full-scene chain never pays for
    // some thirty full and quarter-size float targets.
    void InitOnFirstUse();
    // The targets InitOnFirstUse put off, made once at the size it took (as
    // Init makes them, failure logged); nothing otherwise.
    void MakeDueTargets();
    // Blackens every target that was made.
    void ClearSurfaces();
    // The glare of that "Glare:" index has a glare and a star luminance.
    bool IsGlareActive(int glareIndex) const;
    // The "Glare:" index reduced into 0 .. 11 (negative values included).
    static int GlareIndex(int glareIndex);

    CStarDef stars[kStarCount];
    CGlareDef glares[kGlareCount];
    // Set when Init created every target.
    std::uint8_t initialised = 0;
    // Set by InitOnFirstUse until MakeDueTargets ran.
    std::uint8_t targetsDue = 0;
    // Adaptation passes run so far.
    std::int32_t adaptationCount = 0;
    // Set by the engine before Init; not owned.
    DriverTable* driver = nullptr;

    // The targets (owned records). The scene is drawn into `scene`; the low
    // range scene is made and cleared but never drawn into.
    CTexture* scene = nullptr;
    CTexture* sceneLowRange = nullptr;
    CTexture* scaledScene = nullptr;
    CTexture* brightPass = nullptr;
    CTexture* adaptedLuminanceCurrent = nullptr;
    CTexture* adaptedLuminanceLast = nullptr;
    CTexture* toneMaps[4] = {};
    CTexture* bloomSource = nullptr;
    CTexture* starSource = nullptr;
    CTexture* blooms[3] = {};
    CTexture* starTextures[kStarTextureCount] = {};

private:
    // The records and targets at that back buffer size (Init's work).
    void MakeTargets(int width, int height);

    // The back buffer's size InitOnFirstUse took.
    int m_dueWidth = 0;
    int m_dueHeight = 0;

    // The 27 target fields in clearing order (the eight single targets, the
    // tone maps, the blooms, the stars).
    template <class F>
    void ForEachTarget(F&& f);
};
