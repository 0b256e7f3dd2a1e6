/*
 * Pins the values a freshly constructed CWorld carries for materials, lighting, water, sun, sky
 * box and particle textures, and checks what the reset methods put back and what they leave alone.
 * Each test builds its own world or settings object on the stack, so no state passes between tests
 * and their order does not matter. The reset tests first spoil some fields with values that differ
 * from the defaults, then call the reset and read the fields again. Colours are compared channel
 * by channel with float tolerance, whole materials byte by byte.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "WJEngine2/World/CWorld.h"

namespace {

// The pointer must lead to at least four floats, since no length is passed. A wrong channel does
// not stop the check, so one run reports all the channels that differ. Failures are reported at
// these lines and not at the caller's.
void ExpectRGBA(const float* colour, float r, float g, float b, float a) {
    EXPECT_FLOAT_EQ(colour[0], r);
    EXPECT_FLOAT_EQ(colour[1], g);
    EXPECT_FLOAT_EQ(colour[2], b);
    EXPECT_FLOAT_EQ(colour[3], a);
}

// Identical bytes are required, so 0.0f and -0.0f count as different, and a field added to the
// struct is covered without a change here. This works only while SWorldMaterial is plain data; any
// padding bytes take part in the comparison too.
bool SameMaterial(const SWorldMaterial& a, const SWorldMaterial& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Zero means equal to a value-initialised SWorldMaterial. If that struct were given non-zero
// defaults, this check would follow them without notice.
bool IsZero(const SWorldMaterial& m) { return SameMaterial(m, SWorldMaterial()); }

}  // namespace

// One material of each row of the default table, by its index.
TEST(CWorldEnvironment, NewWorldHas161DefaultMaterials) {
    CWorld world;
    // The count covers indices 0 to 160, which is why 160 is the highest index in the rows below
    // and 161 is expected to be an unused slot.
    EXPECT_EQ(world.materialCount, 161);
    // The rows are filled by position, so the order of these fields must match the order of the
    // numbers in each row.
    struct SRow {
        int index;  // a material of the row
        float diffuse[4];
        float ambient[4];
        float specular[4];
        float power, reflection, refraction, fresnelPow, fresnelPart;
    };
    // The rows need no particular order, because the loop looks each material up by its own index.
    // Another material can be covered by adding a row.
    const SRow rows[] = {
        {0,
         {0.8f, 0.8f, 0.8f, 1},
         {0.5f, 0.5f, 0.5f, 1},
         {0.15f, 0.15f, 0.15f, 1},
         3,
         0.8f,
         0.01f,
         2,
         0.01f},  // Default
        {146,
         {0.8f, 0.8f, 0.8f, 1},
         {0.5f, 0.5f, 0.5f, 1},
         {0.15f, 0.15f, 0.15f, 1},
         3,
         0.8f,
         0.01f,
         2,
         0.01f},  // User9
        {116,
         {0.8f, 0.8f, 0.8f, 1},
         {0.5f, 0.5f, 0.5f, 1},
         {0.25f, 0.25f, 0.25f, 1},
         3,
         0.15f,
         0.01f,
         3,
         0.1f},  // Road9
        {106,
         {0.8f, 0.8f, 0.8f, 1},
         {0.5f, 0.5f, 0.5f, 1},
         {0.8f, 0.8f, 0.8f, 1},
         10,
         0.5f,
         0.01f,
         3,
         0.1f},  // HouseRoof4
        {31,
         {0.9f, 0.9f, 0.9f, 1},
         {0.5f, 0.5f, 0.5f, 1},
         {0.25f, 0.25f, 0.25f, 1},
         12,
         0.85f,
         0.01f,
         3,
         0.8f},                                                                                                // Glass0
        {4, {0.1f, 0.1f, 0.1f, 1}, {0.3f, 0.6f, 0.4f, 1}, {0.4f, 0.4f, 0.4f, 1}, 18, 0.75f, 0.01f, 3, 0.21f},  // Water
        {5,
         {0.5f, 0.5f, 0.5f, 1},
         {0.75f, 0.75f, 0.75f, 1},
         {0.15f, 0.15f, 0.15f, 1},
         3,
         0.8f,
         0.01f,
         2,
         0.01f},  // Advertisment
        {15,
         {0.7f, 0.7f, 0.7f, 1},
         {0.5f, 0.5f, 0.5f, 1},
         {0.25f, 0.25f, 0.25f, 1},
         3,
         0.85f,
         0.01f,
         3,
         0.8f},  // House9
        {30,
         {0.65f, 0.65f, 0.65f, 1},
         {0.5f, 0.5f, 0.5f, 1},
         {0.05f, 0.05f, 0.05f, 1},
         2,
         0.8f,
         0.01f,
         2,
         0.01f},                                                                                              // Wood4
        {38, {0.9f, 0.9f, 0.9f, 1}, {0.5f, 0.5f, 0.5f, 1}, {0.8f, 0.8f, 0.8f, 1}, 10, 0.5f, 0.01f, 4, 0.1f},  // Chrome2
        {54,
         {0.1f, 0.1f, 0.1f, 1},
         {0.3f, 0.6f, 0.4f, 1},
         {0.5f, 0.4f, 0.4f, 1},
         18,
         0.75f,
         0.01f,
         3,
         0.21f},                                                                                               // Water2
        {55, {0.1f, 0.1f, 0.1f, 1}, {0.5f, 0.5f, 0.5f, 1}, {0.3f, 0.3f, 0.3f, 1}, 8, 0.75f, 0.01f, 3, 0.21f},  // Water3
        {59, {0, 0, 0, 1}, {1, 1, 1, 1}, {0, 0, 0, 1}, 3, 0.8f, 0.01f, 2, 0.01f},  // HDRLightSrc2
        {92,
         {0.7f, 0.7f, 0.7f, 1},
         {0.5f, 0.5f, 0.5f, 1},
         {0.25f, 0.25f, 0.25f, 1},
         12,
         0.75f,
         0.01f,
         3,
         0.7f},  // HouseGlass0
        {150,
         {0.8f, 0.8f, 0.8f, 1},
         {0.75f, 0.75f, 0.75f, 1},
         {0.15f, 0.15f, 0.15f, 1},
         3,
         0.8f,
         0.01f,
         2,
         0.01f},  // SkyBox
        {149,
         {0.1f, 0.1f, 0.1f, 1},
         {0.3f, 0.6f, 0.4f, 1},
         {0.5f, 0.4f, 0.4f, 1},
         18,
         0.75f,
         0.01f,
         3,
         0.21f},                                                                    // WaterTech3
        {160, {0, 0, 0, 1}, {1, 1, 1, 1}, {0, 0, 0, 1}, 3, 0.8f, 0.01f, 2, 0.01f},  // Imposter9
    };
    for (const SRow& row : rows) {
        // Attaches the material index to every failure in this pass. Without it a colour mismatch
        // would name only a line inside ExpectRGBA, which is the same for all rows.
        SCOPED_TRACE(row.index);
        const SWorldMaterial& m = world.materials[row.index];
        ExpectRGBA(m.Diffuse, row.diffuse[0], row.diffuse[1], row.diffuse[2], row.diffuse[3]);
        ExpectRGBA(m.Ambient, row.ambient[0], row.ambient[1], row.ambient[2], row.ambient[3]);
        ExpectRGBA(m.Specular, row.specular[0], row.specular[1], row.specular[2], row.specular[3]);
        // The listed materials share this emissive colour, so it is a constant here and not a
        // column of the row.
        ExpectRGBA(m.Emissive, 0, 0, 0, 1);
        EXPECT_FLOAT_EQ(m.Power, row.power);
        EXPECT_FLOAT_EQ(m.ReflectionCoeff, row.reflection);
        EXPECT_FLOAT_EQ(m.RefractionCoeff, row.refraction);
        EXPECT_FLOAT_EQ(m.FresnelPow, row.fresnelPow);
        EXPECT_FLOAT_EQ(m.FresnelPart, row.fresnelPart);
    }
    // The HDR colours: zero unless the row gives them.
    ExpectRGBA(world.materials[0].HDRAmbient, 0, 0, 0, 0);
    // The HDR colours have alpha 0 even where a row gives them, unlike the ordinary colours, whose
    // alpha is 1.
    ExpectRGBA(world.materials[57].HDRAmbient, 1.5f, 1.5f, 1.5f, 0);
    ExpectRGBA(world.materials[101].HDRDiffuse, 0.3f, 0.3f, 0.3f, 0);
    ExpectRGBA(world.materials[101].HDRSpecular, 2, 2, 2, 0);
    ExpectRGBA(world.materials[147].HDRDiffuse, 0.2f, 0.2f, 0.2f, 0);
    ExpectRGBA(world.materials[147].HDRSpecular, 0.2f, 0.2f, 0.2f, 0);
    // Material 147 is given HDR diffuse and specular colours but no emissive one, so each HDR
    // colour has to be defaulted separately.
    ExpectRGBA(world.materials[147].HDREmissive, 0, 0, 0, 0);
    // Whole ranges share their row; the slots past the table are zero.
    EXPECT_TRUE(SameMaterial(world.materials[160], world.materials[151]));
    // Only two materials of the range are compared, so a wrong entry between them would not be
    // noticed here.
    EXPECT_TRUE(SameMaterial(world.materials[62], world.materials[91]));
    EXPECT_TRUE(SameMaterial(world.materials[2], world.materials[102]));
    EXPECT_TRUE(IsZero(world.materials[161]));
    EXPECT_TRUE(IsZero(world.materials[1023]));

    // The diffuse and ambient offsets hold their negative value in alpha as well, whereas the
    // specular and emissive offsets are 0 with alpha 1.
    ExpectRGBA(world.lightingOffsets.Diffuse, -0.05f, -0.05f, -0.05f, -0.05f);
    ExpectRGBA(world.lightingOffsets.Ambient, -0.15f, -0.15f, -0.15f, -0.15f);
    ExpectRGBA(world.lightingOffsets.Specular, 0, 0, 0, 1);
    ExpectRGBA(world.lightingOffsets.Emissive, 0, 0, 0, 1);
    EXPECT_FLOAT_EQ(world.lightingOffsets.Power, 0.0f);
}

TEST(CWorldEnvironment, DefaultEnvironmentSettingsResetTheTableButNotTheLight) {
    CWorld world;
    world.materials[3].Power = 99.0f;
    // Slot 500 lies past the 161 table entries, so it shows whether the reset also clears the
    // unused slots.
    world.materials[500].Diffuse[0] = 1.0f;
    world.materialCount = 7;
    // Power and Diffuse[0] sit in the same struct but fare differently: the reset restores the
    // colour to -0.05 and leaves the 4.0 alone.
    world.lightingOffsets.Power = 4.0f;
    world.lightingOffsets.Diffuse[0] = 9.0f;
    world.worldLight.Range = 12.0f;

    world.SetDefaultEnvironmentSettings();
    EXPECT_EQ(world.materialCount, 161);
    EXPECT_FLOAT_EQ(world.materials[3].Power, 12.0f);
    // ASSERT stops at the first slot that is not zero, so a reset that clears nothing gives one
    // message with its index instead of hundreds.
    for (int i = 161; i < CWorld::kMaxMaterials; ++i) ASSERT_TRUE(IsZero(world.materials[i])) << i;
    EXPECT_FLOAT_EQ(world.lightingOffsets.Diffuse[0], -0.05f);
    EXPECT_FLOAT_EQ(world.lightingOffsets.Power, 4.0f);  // its scalars are left
    // The world light is outside the reset, so the 12 stays and does not return to the
    // constructor's 5000000.
    EXPECT_FLOAT_EQ(world.worldLight.Range, 12.0f);
}

TEST(CWorldEnvironment, ConstructorDefaultsOfTheOtherSettings) {
    CWorld world;
    const SWorldLight& light = world.worldLight;
    EXPECT_EQ(light.Type, 1);
    ExpectRGBA(light.Diffuse, 1, 1, 1, 1);
    EXPECT_FLOAT_EQ(light.Position[2], 100000.0f);
    EXPECT_FLOAT_EQ(light.Direction[0], -1.0f);
    EXPECT_FLOAT_EQ(light.Range, 5000000.0f);
    EXPECT_FLOAT_EQ(light.Attenuation0, 1.0f);
    EXPECT_FLOAT_EQ(light.Phi, 90.0f);

    EXPECT_EQ(world.waterOptionCount, 3);
    // Green and alpha are what set the first three water options apart here, together with the
    // segment count of the third; the rest is shared.
    const float greens[3] = {0.47f, 0.31f, 0.31f};
    const float alphas[3] = {0.058f, 0.705f, 0.098f};
    for (int i = 0; i < 3; ++i) {
        const SWaterOption& o = world.waterOptions[i];
        EXPECT_FLOAT_EQ(o.Red, 0.078f);
        EXPECT_FLOAT_EQ(o.Green, greens[i]);
        EXPECT_FLOAT_EQ(o.Alpha, alphas[i]);
        EXPECT_FLOAT_EQ(o.FresnelPart, 0.35f);
        EXPECT_EQ(o.AroundSegNum, i == 2 ? 48 : 20);
        EXPECT_FLOAT_EQ(o.WidthTexU, 256.0f);
        EXPECT_EQ(o.AlongSegNum, 23);
    }
    // Options 3 to 5 lie beyond waterOptionCount, yet they have defaults of their own and are not
    // zero-filled.
    for (int i = 3; i < 6; ++i) {
        const SWaterOption& o = world.waterOptions[i];
        EXPECT_FLOAT_EQ(o.Red, 0.12f);
        EXPECT_FLOAT_EQ(o.Alpha, 0.85f);
        EXPECT_FLOAT_EQ(o.FresnelPart, 0.5f);
        EXPECT_FLOAT_EQ(o.WidthTexU, 32.0f);
        EXPECT_STREQ(o.Name, "");
    }

    EXPECT_EQ(world.seaEnabled, 0);
    EXPECT_FLOAT_EQ(world.seaLevel, -10.0f);
    EXPECT_FLOAT_EQ(world.waterHeightLevel, -3.0f);
    EXPECT_EQ(world.sunEnabled, 1);
    ExpectRGBA(world.sunColor, 1.2f, 0.4f, 0.1f, 0.6f);
    EXPECT_EQ(world.sunKind, 1);
    EXPECT_FLOAT_EQ(world.shadowBrightness, 0.65f);
    // Fields named as spare still have non-zero defaults, 235 here and 80 in the colour below, so
    // they must not be assumed to be zero.
    EXPECT_EQ(world.spareSetting2, 235);
    EXPECT_EQ(world.randomizeNormals, 1);
    EXPECT_EQ(world.spareColor[2], 80);

    // Each slot index is tied to one face of the sky box, so reordering the slots would put
    // pictures on the wrong faces.
    EXPECT_STREQ(world.skyBoxSlots[0].name, "landscape_posy.tga");
    EXPECT_STREQ(world.skyBoxSlots[2].name, "landscape_negx.tga");
    EXPECT_STREQ(world.skyBoxSlots[5].name, "landscape_negz.tga");
    EXPECT_STREQ(world.sunSlot.name, "");
}

TEST(CWorldEnvironment, HDRSettingsDefaultAndReset) {
    SHDRSettings hdr;
    EXPECT_FLOAT_EQ(hdr.Key, 0.38f);
    EXPECT_EQ(hdr.GlareType, 0);
    EXPECT_FLOAT_EQ(hdr.EmissiveBlue, 1000.0f);
    EXPECT_FLOAT_EQ(hdr.HDRSpare3, 0.85f);
    EXPECT_FLOAT_EQ(hdr.HDRSpare10, 1.0f);
    EXPECT_FLOAT_EQ(hdr.HDRSpare13, 0.8f);
    EXPECT_FLOAT_EQ(hdr.HDRSpare18, 1.0f);
    // Only these two fields are spoiled, so the reset is proved for them alone; the other fields
    // are checked just after construction.
    hdr.Key = 0.9f;
    hdr.GlareType = 5;
    hdr.InitHDRSunSettings();
    EXPECT_FLOAT_EQ(hdr.Key, 0.38f);
    EXPECT_EQ(hdr.GlareType, 0);
}

TEST(CWorldEnvironment, DefaultParticleTexturesAndTireTraces) {
    CWorld world;
    // Nine records means indices 0 to 8, so the index 8 read below is the last one.
    EXPECT_EQ(world.tireTraceWheelSprayCount, 9);
    EXPECT_STREQ(world.waterSprayTextures[0], "waterspray_fade0.tga");
    EXPECT_STREQ(world.waterSprayTextures[4], "waterspray_fade100.tga");
    EXPECT_STREQ(world.carBodyBigSparkleTexture, "carbodybigsparkle.tga");

    const STireTraceWheelSpray& wet = world.tireTraceWheelSprays[1];
    EXPECT_STREQ(wet.tireTraceTexture, "tiretrace_wetasphalt.tga");
    // The five fade textures go in steps of 25, so the index times 25 gives the number in the
    // name: index 2 is fade50 and index 4 is fade100.
    EXPECT_STREQ(wet.wheelSprayTextures[2], "wheelspray_wetasphalt_fade50.tga");
    EXPECT_STREQ(world.tireTraceWheelSprays[7].wheelSolidParticleTexture, "wheelsolidparticle_crosscountry.tga");
    const STireTraceWheelSpray& dirt = world.tireTraceWheelSprays[8];
    EXPECT_FLOAT_EQ(dirt.sprayRadiusOnSkid, 2.5f);
    EXPECT_EQ(dirt.sprayIntensityOnMotion, 6);
    EXPECT_EQ(dirt.sprayLifetime, 200);
    // Concrete and ice on skid or slip, the other seven on motion.
    for (int i = 0; i < 9; ++i) {
        const STireTraceWheelSpray& r = world.tireTraceWheelSprays[i];
        // Records 0, 2 and 5 expect 0 and the remaining six expect 1. The trace flag and the spray
        // flag of a record share the same expectation.
        const int expected = (i == 0 || i == 2 || i == 5) ? 0 : 1;
        EXPECT_EQ(r.tireTraceOnMotion, expected) << i;
        EXPECT_EQ(r.wheelSprayOnMotion, expected) << i;
        // One sum covers four flags: as each is 0 or 1, a total of 4 means that all of them are
        // on.
        EXPECT_EQ(r.tireTraceEnabled + r.wheelSprayEnabled + r.soundOnMotion + r.soundOnSkid, 4) << i;
    }

    // The tyre-trace dialog's "Default" also resets the global particles.
    world.SetCarBodySparkleTexture("mine.tga");
    world.tireTraceWheelSprays[3].SetTireTraceTexture("other.tga");
    world.tireTraceWheelSprayCount = 4;
    // A global name, a name inside a record and the record count were changed above, so this one
    // call has to restore all three.
    world.SetDefaultParticleTextures();
    EXPECT_STREQ(world.carBodySparkleTexture, "carbodysparkle.tga");
    EXPECT_STREQ(world.tireTraceWheelSprays[3].tireTraceTexture, "tiretrace_grass.tga");
    EXPECT_EQ(world.tireTraceWheelSprayCount, 9);
}

TEST(CWorldEnvironment, NameSettersIgnoreNullAndKeep259Characters) {
    CWorld world;
    // Null leaves the name as it was, so the constructor's default must still be there.
    world.SetWaterSolidSprayTexture(nullptr);
    EXPECT_STREQ(world.waterSolidSprayTexture, "watersolidspray.tga");
    const std::string longName(300, 'n');
    world.SetWaterSprayFade75Texture(longName.c_str());
    // The Fade75 setter writes index 3. Of the 300 characters the first 259 are kept, and building
    // the string from the array also relies on a terminator after them.
    EXPECT_EQ(std::string(world.waterSprayTextures[3]), std::string(259, 'n'));

    // A record built on its own starts blank, unlike the nine in a world, which are filled with
    // defaults.
    STireTraceWheelSpray record;
    EXPECT_EQ(record.sprayLifetime, 0);
    EXPECT_STREQ(record.tireTraceTexture, "");
    record.SetWheelSprayFade100Texture("fade.tga");
    // Null comes after a real name here, which shows that it keeps the stored name and does not
    // clear it.
    record.SetWheelSprayFade100Texture(nullptr);
    EXPECT_STREQ(record.wheelSprayTextures[4], "fade.tga");
    record.SetWheelSolidParticleTexture(longName.c_str());
    EXPECT_EQ(std::strlen(record.wheelSolidParticleTexture), 259u);
}
