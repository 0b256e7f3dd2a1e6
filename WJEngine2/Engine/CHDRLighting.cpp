/*
 * Fills the star and glare tables on construction, then creates, blackens and frees the render
 * targets of the HDR chain. MakeTargets does the creating for two routes: Init runs it at once,
 * while InitOnFirstUse only stores the back buffer size and MakeDueTargets runs it later. Both
 * routes do nothing unless the driver is set first. A failure part way leaves fields null or
 * without a driver resource, so clearing and destruction test each target for itself.
 */
#include "WJEngine2/Engine/CHDRLighting.h"

#include <numbers>

#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Textures/CTexture.h"
#include "render-driver/DriverTable.h"

namespace {

float Radians(double degrees) { return static_cast<float>(degrees * std::numbers::pi / 180.0); }

// Rows are filled by position, so the field order here must match the columns of kGlareTable.
struct SGlareRow {
    float glare, bloom, ghost, ghostDistortion, star;
    std::int32_t starType;
    double starInclinationDegrees;
    float chromatic, afterSensitivity, afterRatio, afterLuminance;
};

// The row number is the glare index. The array bound rejects a row too many at compile time, but a
// missing row would silently become zeros. Star types run from 0 to 5, the numbers the constructor
// gives its stars.
constexpr SGlareRow kGlareTable[CHDRLighting::kGlareCount] = {
    {0.0f, 0.0f, 0.0f, 0.01f, 0.0f, 0, 0.0, 0.5f, 0.0f, 0.0f, 0.0f},      // Disable
    {1.5f, 1.2f, 1.0f, 0.0f, 1.0f, 1, 0.0, 0.5f, 0.25f, 0.9f, 1.0f},      // Camera
    {1.5f, 1.2f, 0.0f, 0.0f, 0.0f, 0, 0.0, 0.0f, 0.4f, 0.85f, 0.5f},      // Natural
    {1.25f, 2.0f, 1.5f, 0.05f, 2.0f, 1, 0.0, 0.5f, 0.18f, 0.95f, 1.0f},   // CheapLens
    {1.0f, 2.0f, 1.7f, 0.0f, 1.5f, 2, 25.0, 0.5f, 0.2f, 0.93f, 1.0f},     // CrossScreen
    {1.0f, 2.0f, 1.7f, 0.0f, 1.8f, 2, 70.0, 1.5f, 0.2f, 0.93f, 1.0f},     // CrossScreenSpectral
    {1.0f, 2.0f, 1.7f, 0.0f, 1.5f, 3, 10.0, 0.5f, 0.2f, 0.93f, 1.0f},     // SnowCross
    {1.0f, 2.0f, 1.7f, 0.0f, 1.8f, 3, 40.0, 1.5f, 0.2f, 0.93f, 1.0f},     // SnowCrossSpectral
    {1.0f, 2.0f, 1.7f, 0.0f, 1.5f, 5, 0.0, 0.5f, 0.2f, 0.93f, 1.0f},      // SunnyCross
    {1.0f, 2.0f, 1.7f, 0.0f, 1.8f, 5, 45.0, 1.5f, 0.2f, 0.93f, 1.0f},     // SunnyCrossSpectral
    {1.0f, 2.0f, 1.5f, 0.0f, 1.0f, 4, 90.0, 0.5f, 0.2f, 0.93f, 1.0f},     // VerticalCinema
    {1.0f, 2.0f, 1.5f, 0.0f, 1.0f, 4, 0.0, 0.5f, 0.2f, 0.93f, 1.0f},      // HorizontalCinema
};

void Fail(int line) {
    LogLine("Error: CHDRLighting :: Init()");
    LogPlace(__FILE__, line);
}

// A new texture record in the field; false when it cannot be had.
bool MakeRecord(CTexture*& field) {
    field = new CTexture;
    return field != nullptr;
}

}  // namespace

CHDRLighting::CHDRLighting() {
    stars[0].Set(0, 0, 0, 0.0f, 0.0f, 0.0f, 0);
    stars[1].Set(1, 4, 3, 1.0f, 0.85f, 0.0f, 1);
    stars[2].Set(2, 4, 3, 1.0f, 0.95f, 0.0f, 1);
    // The 20 degrees are stored for the pattern as a whole and are not added to the line angles,
    // which run 0, 60 and so on up to 300.
    stars[3].Set(3, 6, 3, 1.0f, 0.96f, Radians(20.0), 1);
    stars[4].Set(4, 2, 3, 1.0f, 0.96f, 0.0f, 0);
    stars[5].InitSunnyCross(5, 1.0f, 0.88f, 0.94f, 0.0f);
    for (int i = 0; i < kGlareCount; ++i) {
        const SGlareRow& row = kGlareTable[i];
        CGlareDef& g = glares[i];
        g.glareLuminance = row.glare;
        g.bloomLuminance = row.bloom;
        g.ghostLuminance = row.ghost;
        g.ghostDistortion = row.ghostDistortion;
        g.starLuminance = row.star;
        g.starType = row.starType;
        g.starInclination = Radians(row.starInclinationDegrees);
        g.chromaticAberration = row.chromatic;
        g.afterimageSensitivity = row.afterSensitivity;
        g.afterimageRatio = row.afterRatio;
        g.afterimageLuminance = row.afterLuminance;
    }
}

// Hands over the fields by reference, so a callback can null them as the destructor does. A target
// added to the class must be listed here too, or it is neither cleared nor freed.
template <class F>
void CHDRLighting::ForEachTarget(F&& f) {
    f(scene);
    f(sceneLowRange);
    f(scaledScene);
    f(brightPass);
    f(adaptedLuminanceCurrent);
    f(adaptedLuminanceLast);
    f(bloomSource);
    f(starSource);
    for (CTexture*& t : toneMaps) f(t);
    for (CTexture*& t : blooms) f(t);
    for (CTexture*& t : starTextures) f(t);
}

CHDRLighting::~CHDRLighting() {
    // The driver is handed the record to release its resource, so this pass has to finish before
    // the records are deleted.
    if (driver != nullptr) {
        // Only targets Init made (it stops at the first failure).
        ForEachTarget([this](CTexture*& t) {
            if (t != nullptr && t->m_driverResource != nullptr) driver->ReleaseTexture(t);
        });
    }
    ForEachTarget([](CTexture*& t) {
        delete t;
        t = nullptr;
    });
}

int CHDRLighting::GlareIndex(int glareIndex) {
    // The remainder takes the sign of the dividend: 14 gives 2, but -1 gives -1 and needs the 12
    // added to become 11.
    int index = glareIndex % kGlareCount;
    if (index < 0) index += kGlareCount;
    return index;
}

bool CHDRLighting::IsGlareActive(int glareIndex) const {
    const CGlareDef& g = glares[GlareIndex(glareIndex)];
    // Both must be above zero, so rows 0 and 2 of the table, whose star luminance is 0, are
    // inactive.
    return g.glareLuminance > 0.0f && g.starLuminance > 0.0f;
}

void CHDRLighting::Init() {
    // Cancels a postponed creation, so that a later MakeDueTargets does not make the targets a
    // second time.
    targetsDue = 0;
    initialised = 0;
    if (driver == nullptr) return;
    int width = 0;
    int height = 0;
    driver->GetBackBufferSize(&width, &height);
    MakeTargets(width, height);
}

void CHDRLighting::InitOnFirstUse() {
    initialised = 0;
    targetsDue = 0;
    if (driver == nullptr) return;
    driver->GetBackBufferSize(&m_dueWidth, &m_dueHeight);
    targetsDue = 1;
}

void CHDRLighting::MakeDueTargets() {
    if (targetsDue == 0) return;
    // Cleared before the attempt, so a failed creation is not retried at each later call.
    targetsDue = 0;
    MakeTargets(m_dueWidth, m_dueHeight);
}

// Expects the target fields to be null, because MakeRecord stores over them without freeing.
void CHDRLighting::MakeTargets(int width, int height) {
    initialised = 0;
    // Cutting the size to a multiple of 8 first makes the quarter even and the eighth exact: 1366
    // x 768 counts as 1360 x 768, giving 340 x 192 and 170 x 96.
    const int quarterW = (width - width % 8) / 4;
    const int quarterH = (height - height % 8) / 4;
    const int eighthW = quarterW / 2;
    const int eighthH = quarterH / 2;

    if (!MakeRecord(scene)) return Fail(__LINE__);
    if (!MakeRecord(sceneLowRange)) return Fail(__LINE__);
    if (!MakeRecord(scaledScene)) return Fail(__LINE__);
    if (!MakeRecord(brightPass)) return Fail(__LINE__);
    if (!MakeRecord(adaptedLuminanceCurrent)) return Fail(__LINE__);
    if (!MakeRecord(adaptedLuminanceLast)) return Fail(__LINE__);
    if (!MakeRecord(bloomSource)) return Fail(__LINE__);
    if (!MakeRecord(starSource)) return Fail(__LINE__);
    for (CTexture*& t : toneMaps) {
        if (!MakeRecord(t)) return Fail(__LINE__);
    }
    for (CTexture*& t : blooms) {
        if (!MakeRecord(t)) return Fail(__LINE__);
    }
    for (CTexture*& t : starTextures) {
        if (!MakeRecord(t)) return Fail(__LINE__);
    }

    auto target = [this](CTexture* t, int w, int h, int code) {
        // The size travels in the record, as the driver call is given only the record and the
        // format code.
        t->m_width = static_cast<std::uint32_t>(w);
        t->m_height = static_cast<std::uint32_t>(h);
        return driver->CreateFormatRenderTarget(t, code) != 0;
    };
    // Luminance targets want 32-bit floats and take 16-bit ones instead.
    auto luminance = [&target](CTexture* t, int size) {
        return target(t, size, size, kFormatR32F) || target(t, size, size, kFormatR16F);
    };

    if (!target(scene, width, height, kFormatA16B16G16R16F)) return Fail(__LINE__);
    if (!target(sceneLowRange, width, height, kFormatA8R8G8B8)) return Fail(__LINE__);
    if (!target(scaledScene, quarterW, quarterH, kFormatA16B16G16R16F)) return Fail(__LINE__);
    if (!target(brightPass, quarterW + 2, quarterH + 2, kFormatA8R8G8B8)) return Fail(__LINE__);
    if (!luminance(adaptedLuminanceCurrent, 1)) return Fail(__LINE__);
    if (!luminance(adaptedLuminanceLast, 1)) return Fail(__LINE__);
    if (!target(bloomSource, eighthW + 2, eighthH + 2, kFormatA8R8G8B8)) return Fail(__LINE__);
    if (!target(starSource, quarterW + 2, quarterH + 2, kFormatA8R8G8B8)) return Fail(__LINE__);
    // The sides come out as 1, 4, 16 and 64 for toneMaps[0] to toneMaps[3].
    int toneSize = 1;
    for (CTexture* t : toneMaps) {
        if (!luminance(t, toneSize)) return Fail(__LINE__);
        toneSize *= 4;
    }
    for (int i = 1; i < 3; ++i) {
        if (!target(blooms[i], eighthW + 2, eighthH + 2, kFormatA8R8G8B8)) return Fail(__LINE__);
    }
    if (!target(blooms[0], eighthW, eighthH, kFormatA8R8G8B8)) return Fail(__LINE__);
    for (CTexture* t : starTextures) {
        if (!target(t, quarterW, quarterH, kFormatA16B16G16R16F)) return Fail(__LINE__);
    }
    initialised = 1;
}

void CHDRLighting::ClearSurfaces() {
    if (driver == nullptr) return;
    ForEachTarget([this](CTexture*& t) {
        if (t == nullptr || t->m_driverResource == nullptr) return;
        driver->PushRenderTarget(t);
        driver->BeginScene(0, 0, 0);
        driver->Clear(0, 0, 0, 0, 1, 0, 0);
        driver->EndScene();
        driver->PopRenderTarget();
    });
}
