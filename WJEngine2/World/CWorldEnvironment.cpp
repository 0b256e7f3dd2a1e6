// The world's environment settings: the global particle textures, the
// tyre-trace and wheel-spray records and the world material table with its
// defaults.
#include <cstdio>
#include <cstring>

#include "WJEngine2/World/CWorld.h"
#include "WJEngine2/World/NameField.h"

namespace {

// One ground surface's defaults, in surface order.
struct SSurfaceDefaults {
    // Goes into the texture file names built in SetDefaultParticleTextures(), so changing it
    // changes which files are asked for.
    const char* word;
    std::uint8_t onMotion;  // traces and spray while moving, else on skid or slip
    float radius;
    std::int32_t intensity;
    std::int32_t lifetime;
};

// The position in this table is the index of the record it fills. The array size is fixed by the
// constant: too many rows do not compile, but a missing row would leave a null word for the name
// formatting.
constexpr SSurfaceDefaults kSurfaces[CWorld::kTireTraceWheelSprays] = {
    {"asphalt", 0, 1.7f, 1, 300}, {"wetasphalt", 1, 2.0f, 2, 300},   {"concrete", 0, 2.2f, 1, 300},
    {"grass", 1, 1.2f, 1, 500},   {"sand", 1, 3.0f, 4, 600},         {"ice", 0, 1.0f, 2, 300},
    {"snow", 1, 3.0f, 3, 500},    {"crosscountry", 1, 1.0f, 1, 500}, {"dirt", 1, 2.5f, 6, 200},
};

// One row of the material defaults. Emissive is (0, 0, 0, 1) in every row;
// an HDR colour not given is zero.
struct SMaterialRow {
    // Colours are four floats, red, green, blue and alpha. A colour written as {} in the table is
    // zero in all four, alpha included.
    float diffuse[4];
    float ambient[4];
    float specular[4];
    float hdrAmbient[4];
    float hdrDiffuse[4];
    float hdrSpecular[4];
    float power;
    float reflection;
    float refraction;
    float fresnelPow;
    float fresnelPart;
};

// The values serve as indices into kRows, so both must be kept in the same order, and a new entry
// needs its row at the same place.
enum EMaterialRow {
    kRowPlain,          // Default, Snow, Ice, Darkmetal, TreeTrunk, TreeLeaf, Grass, SpecSurf, User
    kRowRoad,           // Road, Road0-9
    kRowMetal,          // Metal, Metal0-4, HouseRoof0-4
    kRowGlass,          // Glass, Glass0-4
    kRowWater,          // Water
    kRowAdvertisment,   // Advertisment
    kRowHouse,          // House0-9
    kRowPlastic,        // Plastic0-4, Wood0-4
    kRowChrome,         // Chrome0-4
    kRowWater02,        // Water0-2
    kRowWater34,        // Water3, Water4
    kRowHDRLightSrc,    // HDRLightSrc0-4
    kRowHouseGlass,     // HouseGlass0-9
    kRowAdvertisments,  // Advertisment0-9, SkyBox
    kRowWaterTech,      // WaterTech1-3
    kRowImposter,       // Imposter0-9
};

// One row per EMaterialRow value, in that order: kRowGlass is 3 and picks the fourth row, the one
// with power 12 and reflection 0.85. The size is taken from the rows, so the compiler does not
// notice a row that is missing or out of place.
constexpr SMaterialRow kRows[] = {
    {{0.8f, 0.8f, 0.8f, 1}, {0.5f, 0.5f, 0.5f, 1}, {0.15f, 0.15f, 0.15f, 1}, {}, {}, {}, 3, 0.8f, 0.01f, 2, 0.01f},
    {{0.8f, 0.8f, 0.8f, 1}, {0.5f, 0.5f, 0.5f, 1}, {0.25f, 0.25f, 0.25f, 1}, {}, {}, {}, 3, 0.15f, 0.01f, 3, 0.1f},
    {{0.8f, 0.8f, 0.8f, 1}, {0.5f, 0.5f, 0.5f, 1}, {0.8f, 0.8f, 0.8f, 1}, {}, {}, {}, 10, 0.5f, 0.01f, 3, 0.1f},
    {{0.9f, 0.9f, 0.9f, 1}, {0.5f, 0.5f, 0.5f, 1}, {0.25f, 0.25f, 0.25f, 1}, {}, {}, {}, 12, 0.85f, 0.01f, 3, 0.8f},
    {{0.1f, 0.1f, 0.1f, 1}, {0.3f, 0.6f, 0.4f, 1}, {0.4f, 0.4f, 0.4f, 1}, {}, {}, {}, 18, 0.75f, 0.01f, 3, 0.21f},
    {{0.5f, 0.5f, 0.5f, 1}, {0.75f, 0.75f, 0.75f, 1}, {0.15f, 0.15f, 0.15f, 1}, {}, {}, {}, 3, 0.8f, 0.01f, 2, 0.01f},
    {{0.7f, 0.7f, 0.7f, 1}, {0.5f, 0.5f, 0.5f, 1}, {0.25f, 0.25f, 0.25f, 1}, {}, {}, {}, 3, 0.85f, 0.01f, 3, 0.8f},
    {{0.65f, 0.65f, 0.65f, 1}, {0.5f, 0.5f, 0.5f, 1}, {0.05f, 0.05f, 0.05f, 1}, {}, {}, {}, 2, 0.8f, 0.01f, 2, 0.01f},
    {{0.9f, 0.9f, 0.9f, 1}, {0.5f, 0.5f, 0.5f, 1}, {0.8f, 0.8f, 0.8f, 1}, {}, {}, {}, 10, 0.5f, 0.01f, 4, 0.1f},
    {{0.1f, 0.1f, 0.1f, 1}, {0.3f, 0.6f, 0.4f, 1}, {0.5f, 0.4f, 0.4f, 1}, {}, {}, {}, 18, 0.75f, 0.01f, 3, 0.21f},
    {{0.1f, 0.1f, 0.1f, 1}, {0.5f, 0.5f, 0.5f, 1}, {0.3f, 0.3f, 0.3f, 1}, {}, {}, {}, 8, 0.75f, 0.01f, 3, 0.21f},
    {{0, 0, 0, 1}, {1, 1, 1, 1}, {0, 0, 0, 1}, {1.5f, 1.5f, 1.5f, 0}, {}, {}, 3, 0.8f, 0.01f, 2, 0.01f},
    {{0.7f, 0.7f, 0.7f, 1},
     {0.5f, 0.5f, 0.5f, 1},
     {0.25f, 0.25f, 0.25f, 1},
     {},
     {0.3f, 0.3f, 0.3f, 0},
     {2, 2, 2, 0},
     12,
     0.75f,
     0.01f,
     3,
     0.7f},
    {{0.8f, 0.8f, 0.8f, 1}, {0.75f, 0.75f, 0.75f, 1}, {0.15f, 0.15f, 0.15f, 1}, {}, {}, {}, 3, 0.8f, 0.01f, 2, 0.01f},
    {{0.1f, 0.1f, 0.1f, 1},
     {0.3f, 0.6f, 0.4f, 1},
     {0.5f, 0.4f, 0.4f, 1},
     {},
     {0.2f, 0.2f, 0.2f, 0},
     {0.2f, 0.2f, 0.2f, 0},
     18,
     0.75f,
     0.01f,
     3,
     0.21f},
    {{0, 0, 0, 1}, {1, 1, 1, 1}, {0, 0, 0, 1}, {}, {}, {}, 3, 0.8f, 0.01f, 2, 0.01f},
};

// The materials 0 to 160 by index ranges: "Default" 0, "Road" 1, "Metal" 2,
// "Glass" 3, "Water" 4, "Advertisment" 5, "House0" 6 ... "Imposter9" 160.
struct SMaterialRange {
    // Both ends are included; a single material has first equal to last.
    int first;
    int last;
    EMaterialRow row;
};

// The ranges join without gap or overlap from 0 to 160. An index left out would keep the plain
// SWorldMaterial() values; one listed twice would take the later row.
constexpr SMaterialRange kRanges[] = {
    {0, 0, kRowPlain},
    {1, 1, kRowRoad},
    {2, 2, kRowMetal},
    {3, 3, kRowGlass},
    {4, 4, kRowWater},
    {5, 5, kRowAdvertisment},
    {6, 15, kRowHouse},
    {16, 20, kRowMetal},
    {21, 30, kRowPlastic},
    {31, 35, kRowGlass},
    {36, 40, kRowChrome},
    {41, 51, kRowPlain},
    {52, 54, kRowWater02},
    {55, 56, kRowWater34},
    {57, 61, kRowHDRLightSrc},
    {62, 91, kRowPlain},
    {92, 101, kRowHouseGlass},
    {102, 106, kRowMetal},
    {107, 116, kRowRoad},
    {117, 126, kRowAdvertisments},
    {127, 146, kRowPlain},
    {147, 149, kRowWaterTech},
    {150, 150, kRowAdvertisments},
    {151, 160, kRowImposter},
};

// Both arguments must point to at least four floats; as plain pointers they carry no size the
// compiler could check.
void CopyColour(float* target, const float* source) { std::memcpy(target, source, 4 * sizeof(float)); }

void ApplyRow(SWorldMaterial& material, const SMaterialRow& row) {
    CopyColour(material.Diffuse, row.diffuse);
    CopyColour(material.Ambient, row.ambient);
    CopyColour(material.Specular, row.specular);
    // Emissive is not in the table, as it is the same for every row: black with alpha 1 here, and
    // all zero for the HDR colour below.
    SetRGBA(material.Emissive, 0.0f, 0.0f, 0.0f, 1.0f);
    CopyColour(material.HDRAmbient, row.hdrAmbient);
    CopyColour(material.HDRDiffuse, row.hdrDiffuse);
    CopyColour(material.HDRSpecular, row.hdrSpecular);
    SetRGBA(material.HDREmissive, 0.0f, 0.0f, 0.0f, 0.0f);
    material.Power = row.power;
    material.ReflectionCoeff = row.reflection;
    material.RefractionCoeff = row.refraction;
    material.FresnelPow = row.fresnelPow;
    material.FresnelPart = row.fresnelPart;
}

}  // namespace

// The five fade setters fill slots 0 to 4 in rising order of fade: 0, 25, 50, 75 and 100.
void CWorld::SetWaterSprayFade0Texture(const char* name) { CopyNameField(waterSprayTextures[0], name); }
void CWorld::SetWaterSprayFade25Texture(const char* name) { CopyNameField(waterSprayTextures[1], name); }
void CWorld::SetWaterSprayFade50Texture(const char* name) { CopyNameField(waterSprayTextures[2], name); }
void CWorld::SetWaterSprayFade75Texture(const char* name) { CopyNameField(waterSprayTextures[3], name); }
void CWorld::SetWaterSprayFade100Texture(const char* name) { CopyNameField(waterSprayTextures[4], name); }
void CWorld::SetWaterSolidSprayTexture(const char* name) { CopyNameField(waterSolidSprayTexture, name); }
void CWorld::SetCarBodySparkleTexture(const char* name) { CopyNameField(carBodySparkleTexture, name); }
void CWorld::SetCarBodyBigSparkleTexture(const char* name) { CopyNameField(carBodyBigSparkleTexture, name); }

void CWorld::SetDefaultParticleTextures() {
    SetWaterSprayFade0Texture("waterspray_fade0.tga");
    SetWaterSprayFade25Texture("waterspray_fade25.tga");
    SetWaterSprayFade50Texture("waterspray_fade50.tga");
    SetWaterSprayFade75Texture("waterspray_fade75.tga");
    SetWaterSprayFade100Texture("waterspray_fade100.tga");
    SetWaterSolidSprayTexture("watersolidspray.tga");
    SetCarBodySparkleTexture("carbodysparkle.tga");
    SetCarBodyBigSparkleTexture("carbodybigsparkle.tga");

    // The order must match the slots of wheelSprayTextures, since the same index is used for both.
    static const char* const kFades[5] = {"0", "25", "50", "75", "100"};
    for (int i = 0; i < kTireTraceWheelSprays; ++i) {
        const SSurfaceDefaults& surface = kSurfaces[i];
        STireTraceWheelSpray& record = tireTraceWheelSprays[i];
        // One buffer is reused for all names of the record, so each name has to be handed on
        // before the next is formatted. snprintf cuts a name that is too long and still ends it
        // with a zero.
        char name[kTextureNameSize];
        record.tireTraceEnabled = 1;
        record.tireTraceOnMotion = surface.onMotion;
        // Surface 0 gives "tiretrace_asphalt.tga"; in the same way surface 3 with fade index 1
        // gives "wheelspray_grass_fade25.tga" below.
        std::snprintf(name, sizeof name, "tiretrace_%s.tga", surface.word);
        record.SetTireTraceTexture(name);
        record.wheelSprayEnabled = 1;
        record.wheelSprayOnMotion = surface.onMotion;
        for (int fade = 0; fade < 5; ++fade) {
            std::snprintf(name, sizeof name, "wheelspray_%s_fade%s.tga", surface.word, kFades[fade]);
            CopyNameField(record.wheelSprayTextures[fade], name);
        }
        std::snprintf(name, sizeof name, "wheelsolidparticle_%s.tga", surface.word);
        record.SetWheelSolidParticleTexture(name);
        // Motion and skid start with the same radius and intensity; for sand that is 3.0 and 4 in
        // both cases.
        record.sprayRadiusOnMotion = surface.radius;
        record.sprayRadiusOnSkid = surface.radius;
        record.sprayIntensityOnMotion = surface.intensity;
        record.sprayIntensityOnSkid = surface.intensity;
        record.sprayLifetime = surface.lifetime;
        record.soundOnMotion = 1;
        record.soundOnSkid = 1;
    }
    tireTraceWheelSprayCount = kTireTraceWheelSprays;
}

void CWorld::SetDefaultEnvironmentSettings() {
    // Resets every slot of the array, also those the ranges below do not reach. It must come
    // first: ApplyRow() sets only the colours and coefficients, and any other field would
    // otherwise keep its earlier value.
    for (SWorldMaterial& material : materials) material = SWorldMaterial();
    materialCount = kDefaultMaterialCount;

    // These are offsets and not colours, so they may be negative; for diffuse and ambient the
    // alpha is lowered as well.
    SetRGBA(lightingOffsets.Diffuse, -0.05f, -0.05f, -0.05f, -0.05f);
    SetRGBA(lightingOffsets.Ambient, -0.15f, -0.15f, -0.15f, -0.15f);
    SetRGBA(lightingOffsets.Specular, 0.0f, 0.0f, 0.0f, 1.0f);
    SetRGBA(lightingOffsets.Emissive, 0.0f, 0.0f, 0.0f, 1.0f);
    SetRGBA(lightingOffsets.HDRAmbient, 0.0f, 0.0f, 0.0f, 0.0f);
    SetRGBA(lightingOffsets.HDRDiffuse, 0.0f, 0.0f, 0.0f, 0.0f);
    SetRGBA(lightingOffsets.HDRSpecular, 0.0f, 0.0f, 0.0f, 0.0f);
    SetRGBA(lightingOffsets.HDREmissive, 0.0f, 0.0f, 0.0f, 0.0f);

    for (const SMaterialRange& range : kRanges) {
        // Material 110, for example, lies in the range 107 to 116 and gets the kRowRoad values.
        // The last index written is 160, so the materials array must hold at least 161 entries.
        for (int i = range.first; i <= range.last; ++i) ApplyRow(materials[i], kRows[range.row]);
    }
}
