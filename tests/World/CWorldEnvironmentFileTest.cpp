/*
 * Checks saving and opening of the world's environment file, in which lines, lights, cameras,
 * materials, roads, markers, water, sky and scene cameras are stored. The expected bytes of an
 * empty world are written field by field with the Put helpers, so the layout is tested apart from
 * the code that saves it. A filled world then goes through save, open and save again, and the two
 * files must be equal. Other tests damage or shorten a file and require that opening fails and the
 * world saves the same bytes as before. The fixture gives each test its own folder, log and
 * message box handler.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Foundation/ShellServices.h"
#include "WJEngine2/Objects/CMeshBuilder.h"
#include "WJEngine2/Textures/CTexturePack.h"
#include "platform/win32/MessageBox.h"
#include "tests/World/WorldFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/TextureFixtures.h"

namespace {

// ---- Little-endian fields, written by hand for the expected files ----

void EnvPutU64(std::string& out, std::uint64_t value) {
    // The low half goes first, which makes the eight bytes little-endian as a whole, since PutU32
    // writes each half that way.
    PutU32(out, static_cast<std::uint32_t>(value));
    PutU32(out, static_cast<std::uint32_t>(value >> 32));
}
void EnvPutI32(std::string& out, std::int32_t value) { PutU32(out, static_cast<std::uint32_t>(value)); }
// The bit pattern is written, not the number converted to an integer, so the comparison with the
// saved file is exact.
void PutF32(std::string& out, float value) { PutU32(out, std::bit_cast<std::uint32_t>(value)); }
void PutF64(std::string& out, double value) { EnvPutU64(out, std::bit_cast<std::uint64_t>(value)); }
void EnvPutZeros(std::string& out, std::size_t count) { out.append(count, '\0'); }
void EnvPutStr16(std::string& out, const std::string& text) {
    // The length takes two bytes and the text follows without a closing zero, so an empty string
    // takes 2 bytes.
    PutU16(out, static_cast<std::uint32_t>(text.size()));
    out += text;
}
void PutStr8(std::string& out, const std::string& text) {
    // This form has a length of one byte, so it can express at most 255 characters. The texture
    // names at the end of the file use it.
    PutU8(out, static_cast<std::uint32_t>(text.size()));
    out += text;
}
void PutRGBA(std::string& out, const float* colour) {
    for (int i = 0; i < 4; ++i) PutF32(out, colour[i]);
}
void PutMatrix(std::string& out, const CMatrix4& matrix) {
    // Matrix elements are doubles, unlike the other camera numbers: 16 x 8 = 128 bytes for each
    // matrix.
    for (double value : matrix.m) PutF64(out, value);
}

// Overwrites four bytes in place and leaves the size alone, so later offsets stay valid. The
// caller must pass an offset with four bytes behind it, and the bytes come in the machine's own
// order, which matches the file on a little-endian machine.
void SetI32(std::string& bytes, std::size_t offset, std::int32_t value) { std::memcpy(&bytes[offset], &value, 4); }

CSpaceVertex V(float x, float y, float z) {
    CSpaceVertex p;
    p.Set(x, y, z);
    return p;
}

// The message box handler in SetUp captures nothing, so it reports through these two globals.
// SetUp clears them for each test.
int g_messageBoxes = 0;
std::string g_lastMessage;

class CWorldEnvironmentFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The start directory is set before the log is started and the folder Temp is made, so
        // that the log and the backups land in the test's own folder.
        ASSERT_TRUE(SetStartDirectory(m_dir.Path().c_str()));
        LogStart();
        std::filesystem::create_directory(m_dir.File("Temp"));
        g_messageBoxes = 0;
        g_lastMessage.clear();
        ShellServices services{};
        services.MessageBox = [](const char* text, const char*, unsigned) {
            ++g_messageBoxes;
            g_lastMessage = text;
            return win32::IDOK;
        };
        InstallShellServices(&services);
    }
    void TearDown() override {
        // The handler and the directory are global to the process, so they are put back before the
        // next test starts.
        InstallShellServices(nullptr);
        SetStartDirectory("");
    }

    std::string Path(const std::string& name) const { return m_dir.File(name); }
    std::string Log() const { return TempDir::Read(LogFilePath); }
    // The text must run up to a line end, so a log line that continues beyond the expected words
    // does not match. Text in front of it on the same line is allowed.
    bool Logged(const std::string& line) const { return Log().find(line + "\r\n") != std::string::npos; }
    // Starting the log again empties it, so a later check cannot be satisfied by a message from an
    // earlier case.
    void ClearLog() const { LogStart(); }

    // The bytes the world saves (the save must succeed).
    std::string Saved(CWorld& world, const std::string& name = "saved.we") {
        // The saved bytes also serve as a picture of the world's state: comparing two of them
        // shows whether anything that is stored has changed.
        const std::string path = Path(name);
        EXPECT_EQ(world.SaveWorldEnvironment(path.c_str()), 1);
        return TempDir::Read(path);
    }
    int Open(CWorld& world, const std::string& bytes, const std::string& name = "open.we") {
        // The bytes are written to disk first, since the world opens files by path. Cases that
        // reuse the default name replace the earlier file.
        EXPECT_TRUE(m_dir.Write(name, bytes));
        return world.OpenWorldEnvironment(Path(name).c_str());
    }

    TempDir m_dir;
};

// ---- A world with something in every section ----

CLine* AddLine(CWorld& world, std::int32_t type, int points, float x) {
    CLine* line = world.CreateNewLine();
    line->curveType = type;
    for (int i = 0; i < points; ++i) line->AddNewPoint(x + static_cast<float>(i), 0.5f * static_cast<float>(i), -x);
    // The spline data is prepared after the last point is added, because it is derived from the
    // points.
    line->PrepeareSplineData();
    return line;
}

void SetRoadPolygon(CPolygon* polygon, float x, const char* texture) {
    // The position and texture vertex arrays must exist before the loop writes to them. A failed
    // ASSERT leaves this helper alone, not the test that called it.
    ASSERT_TRUE(polygon->AllocateMemForSpaceVertex(4));
    ASSERT_TRUE(polygon->AllocateMemForTextureVertex(1));
    const CSpaceVertex corners[4] = {V(x, 0, 0), V(x + 1, 0, 0), V(x + 1, 0.25f, 2), V(x, 0.25f, 2)};
    for (std::uint8_t k = 0; k < 4; ++k) {
        polygon->m_ownPositions[k] = corners[k];
        polygon->SetTextureVertexUV(0.25f * k, 1.0f - 0.5f * k, 0, k);
    }
    // A null texture gives a polygon with no layer and no name, a case the round trip checks
    // separately. A name must fit the 64 characters of the local buffer with its zero.
    polygon->m_textureCount = texture != nullptr ? 1 : 0;
    if (texture != nullptr) {
        char name[64];
        std::strcpy(name, texture);
        polygon->SetTextureName(0, name);
    }
}

// Every section filled, with IDs that the counters cover. `tgaPath` is a
// TGA file for the cube-map pack (null: no pack).
void Fill(CWorld& world, const char* tgaPath) {
    world.SetCarBodySparkleTexture("sparkle2.tga");
    world.SetWaterSprayFade0Texture("spray.tga");
    if (tgaPath != nullptr) {
        CTexturePack* pack = world.CreateCubMapEnvTextures();
        ASSERT_NE(pack, nullptr);
        ASSERT_NE(pack->InsertTGATextureInto(tgaPath, "cubmapenv.tga"), nullptr);
    }
    // Record 4 is the one for sand. Changing one record of the nine shows that values do not slip
    // into a neighbouring record.
    STireTraceWheelSpray& sand = world.tireTraceWheelSprays[4];
    sand.tireTraceEnabled = 0;
    sand.SetTireTraceTexture("sandtrace.tga");
    sand.sprayRadiusOnSkid = 4.5f;
    sand.sprayLifetime = 750;
    sand.soundOnSkid = 0;

    // The five lines are created in this order and take the IDs 1 to 5. The roads and scene
    // cameras below refer to them by ID, and the tests look up 2, 3 and 5, so a line inserted in
    // between would break those lookups.
    CLine* info = AddLine(world, CLine::kPolyline, 3, 1.0f);
    info->infoLine = 1;
    info->coloredLine = 1;
    info->SetColor(10, 20, 30);
    info->color.a = 40;
    info->currentPoint = 2;
    info->closed = 1;
    info->selected = 1;
    info->SetPointSelected(1, 1);
    info->monopolisticMember = 1;
    CLine* ai = AddLine(world, CLine::kBezier, 4, 10.0f);
    ai->aiPath = 1;
    ai->aiPathNumber = 3;
    ai->aiLineFlags = CLine::kRightAIPath | CLine::kFinish;
    ai->bezierSteepness = 2.5f;
    // The path records are made after the points, one for each point. The line has four, so the
    // indices 2 and 3 used next exist.
    ai->AllocateMemForAIPath();
    ai->GetAIPathPoint(2)->flags = CAIPathPoint::kRoadFork;
    ai->GetAIPathPoint(3)->recommendedVelocity = 120.0f;
    CLine* centre = AddLine(world, CLine::kNURBS, 5, 20.0f);
    centre->nurbsOrder = 3;
    centre->samplesPerSegment = 6;
    CLine* side1 = AddLine(world, CLine::kPolyline, 2, 30.0f);
    CLine* side2 = AddLine(world, CLine::kPolyline, 2, 40.0f);

    CLight* plain = world.CreateNewLight();
    plain->SetPosition(V(1, 2, 3));
    CLight* spot = world.CreateNewLight();
    spot->m_realTimeLighting = 1;
    spot->m_selected = 1;
    spot->m_ambient = CColorRGBA{1, 2, 3, 4};
    spot->m_spotLight = 1;
    spot->m_radius = 7.5f;
    spot->m_spotAngle = 30.0f;
    spot->m_coronaMaxRadius = 40.0f;
    spot->m_direction = CVector3(0.0f, -0.5f, 0.5f);
    spot->m_corona = 1;
    spot->SetTextureName("corona.tga");
    spot->SetPosition(V(-4, 5, 6));

    world.cameras[1].position = V(100, 200, 300);
    world.cameras[1].SetScaleX(2.5f);
    world.cameras[1].SetRotationAngle(30.0f);
    world.cameras[3].orientation.m[1] = 0.5;
    world.cameras[4].depthRangeMode = 3;
    world.cameras[5].snapToGrid = 1;

    world.lightingOffsets.Power = 2.0f;
    // A new world has 161 materials. Raising the count to 163 makes 162 the last index in use and
    // shows that materials beyond the defaults are stored.
    world.materialCount = 163;
    world.materials[162].Power = 77.0f;
    world.materials[162].HDREmissive[1] = 0.5f;
    world.worldLight.Type = 3;
    world.worldLight.Phi = 45.0f;
    world.spareSetting2 = 12;
    world.spareColor[1] = 7;
    world.normalRandomAmplitude = 0.25f;

    CRoad* road = world.CreateNewRoad();
    road->m_roadID = 5;
    road->m_width = 8.0f;
    road->m_depth = 1.5f;
    road->m_heightStep = 2.0f;
    road->m_polygonsNum = 2;
    road->m_polygonsAcross = 3;
    road->m_roadsideWidthPercent = 10.0f;
    road->m_stage = 2;
    // Pointer and ID are set together. The file can hold just the ID, and opening finds the line
    // again from it.
    road->m_centreLine = centre;
    road->m_centreLineID = centre->lineID;
    road->m_sideLine1 = side1;
    road->m_sideLine1ID = side1->lineID;
    road->m_sideLine2 = side2;
    road->m_sideLine2ID = side2->lineID;
    // The container must be created before quads can be added to it.
    road->CreateRoadClipPolygons();
    ASSERT_NE(road->m_clipPolygons, nullptr);
    const CSpaceVertex quad1[4] = {V(0, 0, 0), V(3, 0, 0), V(3, 0, 2), V(0, 0, 2)};
    const CSpaceVertex quad2[4] = {V(0, 0, 2), V(3, 0, 2), V(3, 0.5f, 4), V(0, 0.5f, 4)};
    ASSERT_EQ(road->m_clipPolygons->AddQuad(quad1), 1);
    ASSERT_EQ(road->m_clipPolygons->AddQuad(quad2), 1);
    // CreateRoadPolygons takes no size, so the count has to be set before the call; indices 0 to 2
    // are then filled.
    road->m_polygonCount = 3;
    road->CreateRoadPolygons();
    SetRoadPolygon(road->GetRoadPolygon(0), 0.0f, "asphalt.tga");
    SetRoadPolygon(road->GetRoadPolygon(1), 1.0f, "border.tga");
    SetRoadPolygon(road->GetRoadPolygon(2), 2.0f, nullptr);

    CMarker* start = world.CreateNewMarker();
    start->SetShortDescription("start");
    start->SetLongDescription("the start of race 2");
    start->m_colored = 1;
    start->SetColor(200, 100, 50);
    start->m_startPosition = 1;
    start->m_raceNumber = 2;
    start->m_pathFlags = CMarker::kRightPath;
    start->SetPosition(V(7, 8, 9));
    CMarker* check = world.CreateNewMarker();
    check->SetShortDescription("1");
    check->m_checkPoint = 1;
    check->m_selected = 1;

    // Three options exist by default, so a count of 4 brings index 3 into use. Option 0 is changed
    // as well, to cover a default record.
    world.waterOptionCount = 4;
    std::strcpy(world.waterOptions[3].Name, "deep");
    world.waterOptions[3].ReflOffset2D = 0.3f;
    world.waterOptions[0].AlongSegNum = 30;
    world.seaEnabled = 1;
    world.seaLevel = -2.0f;
    world.sunKind = 2;
    world.sunColor[3] = 0.9f;
    world.shadowBrightness = 0.5f;
    world.hdrSettings.GlareType = 3;
    world.hdrSettings.HDRSpare15 = 2.0f;
    world.hdrSettings.BrightPassNormalization = 4.0f;

    CSceneCamera* still = world.CreateNewSceneCamera();
    still->SetPosition(V(1, 1, 1));
    CSceneCamera* moving = world.CreateNewSceneCamera();
    CMatrix4 matrix;
    matrix.m[3] = 12.5;
    moving->SetMatrix(matrix);
    moving->m_cameraKind = 3;
    moving->m_slowMotion = 1;
    moving->m_storedValue = 44;
    moving->m_movingLineID = ai->lineID;
    // The camera gets the ID of its line as well as the pointer, as the road does, since opening
    // has to restore the link from the ID.
    moving->SetMovingLine(ai);
    moving->m_noisePeriod = 7;
    moving->m_timeAcceleration = 2.0f;

    std::strcpy(world.waterTextureName, "sea.tga");
    world.shadowMapSizeIndex = 3;
    std::strcpy(world.skyBoxSlots[4].name, "front_face.tga");
    std::strcpy(world.sunSlot.name, "sun.tga");

    // No objects are created here, so the counters are set by hand to values that differ from each
    // other. A reader that mixed them up would show it.
    world.lastPolygonID = 1000;
    world.lastPolygonsGridID = 200;
    world.lastPatchID = 300;
    world.lastWJObjectID = 40;
}

// A TGA file of 2 x 2 raw 32-bit pixels.
std::string SmallTga() {
    STgaFixture tga;
    tga.width = 2;
    tga.height = 2;
    tga.bitsPerPixel = 32;
    tga.pixels = PatternPixels(2, 2, 4);
    return tga.Bytes();
}

// The file of a new world, derived from the layout field by field. The
// offsets of the counts are kept by name for the tests that change them.
std::string EmptyWorldFile(const CWorld& fresh, std::map<std::string, std::size_t>* offsets) {
    std::string f;
    // Remembers where the next field starts, so each mark must stand directly before the count it
    // names. A null map means that no offsets are wanted.
    auto mark = [&](const char* name) {
        if (offsets != nullptr) (*offsets)[name] = f.size();
    };
    // The text has 10 characters, and the length 11 takes in its closing zero. The version digit
    // is therefore byte 9 and the zero byte 10, which the tests with a changed head rely on.
    f.append("WJWE!V0.08", 11);            // 1. magic with its zero: 11 bytes
    EnvPutZeros(f, 8 * 8);                    // 2. eight counters, all 0
    EnvPutZeros(f, 5 * 8 + 12 * 4);           // 3. reserved block
    EnvPutStr16(f, "carbodybigsparkle.tga");  // 4. global particles: big sparkle,
    EnvPutStr16(f, "watersolidspray.tga");    //    solid spray,
    EnvPutStr16(f, "waterspray_fade0.tga");   //    water spray fade 0,
    EnvPutStr16(f, "carbodysparkle.tga");     //    sparkle
    PutU32(f, 0);                          // 5. no cube-map pack
    mark("tire traces");
    EnvPutI32(f, 9);  // 6. nine tyre-trace records
    const char* words[9] = {"asphalt", "wetasphalt", "concrete",     "grass", "sand",
                            "ice",     "snow",       "crosscountry", "dirt"};
    const float radii[9] = {1.7f, 2.0f, 2.2f, 1.2f, 3.0f, 1.0f, 3.0f, 1.0f, 2.5f};
    const int intensities[9] = {1, 2, 1, 1, 4, 2, 3, 1, 6};
    const int lifetimes[9] = {300, 300, 300, 500, 600, 300, 500, 500, 200};
    // A record takes 116 bytes plus three times the length of its surface word, since the word
    // occurs in three texture names. For "asphalt" that is 116 + 21 = 137 bytes.
    for (int i = 0; i < 9; ++i) {
        const std::string w = words[i];
        // For asphalt, concrete and ice, traces and spray are off during normal motion; the other
        // six surfaces have them on.
        const int onMotion = (i == 0 || i == 2 || i == 5) ? 0 : 1;
        PutU8(f, 1);  // traces enabled
        PutU8(f, onMotion);
        EnvPutStr16(f, "tiretrace_" + w + ".tga");
        PutU8(f, 1);  // spray enabled
        PutU8(f, onMotion);
        EnvPutStr16(f, "wheelspray_" + w + "_fade0.tga");
        PutF32(f, radii[i]);  // radius on motion, on skid
        PutF32(f, radii[i]);
        EnvPutI32(f, intensities[i]);  // intensity on motion, on skid
        EnvPutI32(f, intensities[i]);
        PutU8(f, 1);  // sounds on motion, on skid
        PutU8(f, 1);
        EnvPutI32(f, lifetimes[i]);
        EnvPutStr16(f, "wheelsolidparticle_" + w + ".tga");
        EnvPutZeros(f, 2 + 6 * 4);
    }
    EnvPutZeros(f, 16);  // 7. reserved bytes
    mark("lines");
    EnvPutI32(f, 0);  // 8. no lines
    EnvPutI32(f, 0);  // 9. no lights
    mark("cameras");
    EnvPutI32(f, 6);  // 10. six viewport cameras
    const int viewTypes[6] = {4, 2, 3, 1, 1, 2};
    for (int i = 0; i < 6; ++i) {
        // Lens angles and matrices are copied from the new world instead of being worked out here.
        // For these fields the test proves order and width, not the values themselves.
        const CCamera& c = fresh.cameras[i];
        EnvPutI32(f, 0);                    // grid snapping
        EnvPutZeros(f, 3 * 4);              // position 0, 0, 0
        PutF32(f, 3000.0f);              // far
        PutF32(f, 2.0f);                 // near
        PutF32(f, c.verticalLensAngle);  // 80 degrees in radians
        PutF32(f, c.horizontalLensAngle);
        PutMatrix(f, c.orientation);  // the fifteen matrices as the camera holds them
        PutMatrix(f, c.view);
        PutMatrix(f, c.projection);
        for (const CMatrix4& m : c.frontMapping) PutMatrix(f, m);
        for (const CMatrix4& m : c.topMapping) PutMatrix(f, m);
        for (const CMatrix4& m : c.leftMapping) PutMatrix(f, m);
        EnvPutI32(f, viewTypes[i]);
        PutF32(f, 10.0f);  // scales
        PutF32(f, 10.0f);
        EnvPutZeros(f, 2 * 4);  // screen offset
        PutF32(f, 10.0f);    // grid step
        PutF32(f, 2.0f);     // subgrid step
        // The cosine and sine are stored beside the angle and must agree with it: an angle of 0
        // gives 1 and 0.
        PutF32(f, 0.0f);     // rotation, cosine, sine
        PutF32(f, 1.0f);
        PutF32(f, 0.0f);
        EnvPutI32(f, 1);     // mode value
        PutF32(f, 8.0f);  // move speed
        PutF32(f, 4.0f);  // rotation step
        PutF32(f, 2.0f);  // factor value
        EnvPutI32(f, 2);     // depth-range mode
    }
    // 11. lighting offsets: colours, the five unused scalars, HDR colours.
    const float offsetsDiffuse[4] = {-0.05f, -0.05f, -0.05f, -0.05f};
    const float offsetsAmbient[4] = {-0.15f, -0.15f, -0.15f, -0.15f};
    const float black[4] = {0, 0, 0, 1};
    PutRGBA(f, offsetsDiffuse);
    PutRGBA(f, offsetsAmbient);
    PutRGBA(f, black);
    PutRGBA(f, black);
    EnvPutZeros(f, 5 * 4 + 16 * 4);
    mark("materials");
    EnvPutI32(f, 161);  // 12. the 161 default materials, full records
    for (int i = 0; i < 161; ++i) {
        // The values come from the new world, as with the camera matrices. The record adds up to
        // 64 + 20 + 4 + 64 + 92 = 244 bytes.
        const SWorldMaterial& m = fresh.materials[i];
        PutRGBA(f, m.Diffuse);
        PutRGBA(f, m.Ambient);
        PutRGBA(f, m.Specular);
        PutRGBA(f, m.Emissive);
        for (float value : {m.Power, m.ReflectionCoeff, m.RefractionCoeff, m.FresnelPow, m.FresnelPart}) {
            PutF32(f, value);
        }
        EnvPutI32(f, 1);  // HDR flag
        PutRGBA(f, m.HDRAmbient);
        PutRGBA(f, m.HDRDiffuse);
        PutRGBA(f, m.HDRSpecular);
        PutRGBA(f, m.HDREmissive);
        EnvPutZeros(f, (16 + 7) * 4);
    }
    PutU8(f, 1);  // 13. world light: point,
    const float white[4] = {1, 1, 1, 1};
    PutRGBA(f, white);  // diffuse, ambient, specular
    PutRGBA(f, white);
    PutRGBA(f, white);
    for (float value : {100000.0f, 100000.0f, 100000.0f, -1.0f, -1.0f, -1.0f}) PutF32(f, value);
    for (float value : {5000000.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 90.0f}) PutF32(f, value);
    PutF32(f, 1.0f);  // 14. spare display settings
    EnvPutI32(f, 235);
    PutU8(f, 1);
    PutU8(f, 1);
    PutU8(f, 80);
    PutU8(f, 80);
    PutU8(f, 80);
    PutF32(f, 0.0f);
    EnvPutI32(f, 0);
    EnvPutI32(f, 0);
    // The roads begin with a single byte that says whether there is a list, where lines, lights
    // and markers begin with a count of four bytes.
    PutU8(f, 0);   // 15. no road list
    EnvPutI32(f, 0);  // 16. no markers
    mark("water options");
    EnvPutI32(f, 3);  // 17. three water options
    const float greens[3] = {0.47f, 0.31f, 0.31f};
    const float blues[3] = {0.98f, 0.99f, 0.99f};
    const float alphas[3] = {0.058f, 0.705f, 0.098f};
    // Each record takes 96 bytes when its name is empty: 36 for the nine numbers, 8 for the sizes,
    // 8 for the two integers, 4 for the number after them, 38 zeros and 2 for the length of the
    // name.
    for (int i = 0; i < 3; ++i) {
        for (float value : {0.078f, greens[i], blues[i], alphas[i], 1.0f, 0.4f, 3.0f, 0.35f, 0.2f}) PutF32(f, value);
        PutF32(f, 256.0f);  // width tex U
        PutF32(f, 256.0f);  // height tex V
        EnvPutI32(f, i == 2 ? 48 : 20);
        EnvPutI32(f, 23);
        PutF32(f, 0.1f);
        EnvPutZeros(f, 8 * 4 + 6);
        EnvPutStr16(f, "");
    }
    PutF32(f, -10.0f);  // 18. sea level,
    EnvPutZeros(f, 4 * 4);
    PutF32(f, 0.65f);  // shadow brightness, water height level,
    PutF32(f, -3.0f);
    PutU8(f, 0);  // sea off, sun on,
    PutU8(f, 1);
    PutF32(f, 60.0f);  // radius, colour, strength, shininess, kind
    for (float value : {1.2f, 0.4f, 0.1f, 0.6f, 360.0f, 12.0f}) PutF32(f, value);
    PutU8(f, 1);
    PutF32(f, 0.38f);  // 19. HDR: key, intensity,
    for (int i = 0; i < 3; ++i) PutF32(f, 1000.0f);
    // Index i stands for spare i + 1, so spares 1 to 3 hold 0.85, spares 11 to 13 hold 0.8 and the
    // rest 1.0.
    for (int i = 0; i < 15; ++i) PutF32(f, i < 3 ? 0.85f : (i >= 10 && i < 13 ? 0.8f : 1.0f));  // spares 1 to 15
    EnvPutI32(f, 0);                                                                               // glare,
    for (int i = 0; i < 5; ++i) PutF32(f, 1.0f);     // bloom, glare intensity, adaptation, far coefficients,
    for (int i = 0; i < 3; ++i) PutF32(f, 1000.0f);  // emissive,
    PutF32(f, 1.0f);                                 // bright pass
    PutF32(f, 1.0f);
    EnvPutI32(f, 0);  // 20. no scene cameras,
    EnvPutZeros(f, 3 * 4 + 2);
    PutStr8(f, "water.tga");  // 21. names
    PutStr8(f, "water_normalmap_tech1.tga");
    // An empty name is a single zero length byte. It keeps its place in the file, because the
    // fields are found by order alone.
    PutU8(f, 0);
    for (const char* face : {"landscape_posy.tga", "landscape_negy.tga", "landscape_negx.tga", "landscape_posx.tga",
                             "landscape_posz.tga", "landscape_negz.tga"}) {
        PutStr8(f, face);
    }
    PutStr8(f, "");
    return f;
}

}  // namespace

// The size is checked against a sum made by hand, so that a mistake in the expected file is
// noticed before it is compared with the saved one.
TEST_F(CWorldEnvironmentFileTest, EmptyWorldMatchesTheLayoutByteForByte) {
    CWorld world;
    const std::string expected = EmptyWorldFile(world, nullptr);
    // 11 + 64 + 88 + 86 (four names of 21, 19, 20 and 18 characters) + 4
    // + 4 + 9 x 116 + 3 x 57 (the surface words) + 16 + 4 + 4
    // + 4 + 6 x 2012 + 148 + 4 + 161 x 244 + 101 + 25 + 1 + 4
    // + 4 + 3 x 96 + 59 + 120 + 4 + 14 + 10 + 26 + 1 + 6 x 19 + 1.
    EXPECT_EQ(expected.size(), 53780u);
    const std::string written = Saved(world);
    // The sizes must agree before the loop, which indexes both strings. The loop stops at the
    // first different byte and names it, which is easier to use than a dump of two large strings.
    ASSERT_EQ(written.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(written[i], expected[i]) << "byte " << i;
}

TEST_F(CWorldEnvironmentFileTest, EveryFilledSectionSurvivesARoundTripByteForByte) {
    ASSERT_TRUE(m_dir.Write("cube.tga", SmallTga()));
    CWorld source;
    Fill(source, Path("cube.tga").c_str());
    const std::string first = Saved(source);

    CWorld copy;
    // The copy gets a pack with "border.tga" before the file is opened, so that the reader has a
    // texture to bind the road polygon to. "asphalt.tga" is in no pack, and its pointer must stay
    // null.
    CTexturePack* pack = copy.CreateNewTexturePack();
    ASSERT_NE(pack, nullptr);
    pack->SetTexturePackPath("road.trc");
    CTexture* border = AddRaw(*pack, "border.tga", 2, 2, 32);
    ASSERT_EQ(Open(copy, first), 1);
    // Equal bytes after the second save cover the stored fields. Pointers, names given on creation
    // and derived data are not visible that way and are checked one by one below.
    EXPECT_EQ(Saved(copy, "again.we"), first);

    // What the file cannot carry byte for byte is checked here.
    ASSERT_NE(copy.roadList, nullptr);
    CRoad* road = copy.roadList->GetFirst();
    EXPECT_EQ(road->m_world, &copy);
    EXPECT_EQ(road->m_centreLine, copy.FindLineByID(3, 0));
    EXPECT_EQ(road->m_sideLine2, copy.FindLineByID(5, 0));
    EXPECT_EQ(road->m_clipPolygons->GetQuadNum(), 2);
    EXPECT_STREQ(road->GetRoadPolygon(1)->GetTextureName(0), "border.tga");
    EXPECT_EQ(road->GetRoadPolygon(1)->GetTexture(0), border) << "road polygons are bound by name and hash";
    EXPECT_EQ(road->GetRoadPolygon(0)->GetTexture(0), nullptr);
    EXPECT_EQ(road->GetRoadPolygon(2)->GetTextureName(0), nullptr);
    CSceneCamera* moving = copy.GetSceneCamera(1);
    ASSERT_NE(moving, nullptr);
    EXPECT_EQ(moving->GetMovingLine(), copy.FindLineByID(2, 0));
    EXPECT_EQ(moving->m_noisePeriod, 7);
    EXPECT_EQ(copy.GetLightNum(), 2);
    EXPECT_STREQ(copy.GetLight(1)->GetTextureName(), "corona.tga");
    // The light's name comes from its creation, so the second light read is called "light2".
    EXPECT_STREQ(copy.GetLight(1)->GetName(), "light2");
    ASSERT_NE(copy.GetCubMapEnvTexturePack(), nullptr);
    EXPECT_EQ(copy.GetCubMapEnvTexturePack()->GetTextureNum(), 1);
    EXPECT_EQ(copy.cameras[1].centreOrigin, 0);
    EXPECT_FLOAT_EQ(copy.cameras[1].GetRotationAngle(), 30.0f);
    CLine* ai = copy.FindLineByID(2, 0);
    EXPECT_EQ(ai->GetAIPathNum(), 4);
    EXPECT_FLOAT_EQ(ai->GetAIPathPoint(3)->recommendedVelocity, 120.0f);
    // Four points make three segments, each with samplesPerSegment samples.
    EXPECT_EQ(ai->GetBezierPointNum(), 3 * ai->samplesPerSegment);  // spline data prepared
}

TEST_F(CWorldEnvironmentFileTest, ALinesToolMarkIsNeverSavedNorThePicksSelectionOfAHeldLine) {
    ASSERT_TRUE(m_dir.Write("cube.tga", SmallTga()));
    CWorld source;
    Fill(source, Path("cube.tga").c_str());
    // A line a panel holds was selected by the panel's pick: the file holds
    // it as the same line not selected, and nothing of the mark.
    CLine* held = source.lineList;
    ASSERT_NE(held, nullptr);
    ASSERT_EQ(held->selected, 1);
    // The line is saved unselected first to get the reference bytes. The file saved with the
    // selection must differ from it, otherwise the later comparison would prove nothing.
    held->selected = 0;
    const std::string unselected = Saved(source);
    held->selected = 1;
    const std::string selected = Saved(source, "selected.we");
    EXPECT_NE(selected, unselected);
    // Every line is marked, but just the first one is selected. The marked file equals the
    // reference, so a marked line is stored as not selected and the mark itself leaves no trace.
    for (CLine* line = source.lineList; line != nullptr; line = line->GetNext()) line->toolMark = 1;
    const std::string marked = Saved(source, "marked.we");
    EXPECT_EQ(marked, unselected);
    EXPECT_EQ(held->selected, 1) << "saving leaves the world as it was";

    CWorld copy;
    ASSERT_EQ(Open(copy, marked), 1);
    ASSERT_NE(copy.lineList, nullptr);
    EXPECT_EQ(copy.lineList->selected, 0);
    for (CLine* line = copy.lineList; line != nullptr; line = line->GetNext()) EXPECT_EQ(line->toolMark, 0);
}

TEST_F(CWorldEnvironmentFileTest, ReadingReplacesTheListsAndAddsTheSceneCameras) {
    CWorld source;
    Fill(source, nullptr);
    const std::string file = Saved(source);

    CWorld world;
    // Each list starts with one element, so the counts below show whether the file replaced it or
    // was added to it. Lines, lights, markers and roads are replaced, plateaus and tunnels are
    // emptied, and dam roads and scene cameras keep their own.
    world.CreateNewLine();
    world.CreateNewLight();
    world.CreateNewMarker();
    world.CreateNewRoad();
    world.CreateNewPlateau();
    world.CreateNewTunnel();
    CDamRoad* damRoad = world.CreateNewDamRoad();
    CSceneCamera* own = world.CreateNewSceneCamera();
    ASSERT_TRUE(world.CreateCubMapEnvTextures() != nullptr);
    CTexturePack* ownPack = world.GetCubMapEnvTexturePack();
    // The counts are taken after the world is set up and before the file is opened, so the
    // difference is the net effect of opening.
    const SLiveCounts before = SLiveCounts::Take();

    ASSERT_EQ(Open(world, file), 1);
    EXPECT_EQ(world.lineList->CalcLineNum(), 5);
    EXPECT_EQ(world.GetLightNum(), 2);
    EXPECT_EQ(world.markerList->CalcMarkerNum(), 2);
    EXPECT_EQ(world.roadList->CalcRoadNum(), 1);
    EXPECT_EQ(world.roadList->GetFirst()->m_roadID, 5u);
    EXPECT_EQ(world.plateauList, nullptr);
    EXPECT_EQ(world.tunnelList, nullptr);
    EXPECT_EQ(world.damRoadList, damRoad);
    EXPECT_EQ(world.GetSceneCameraNum(), 3);
    // The world's own camera keeps its place in front, and the two from the file follow: 1 + 2 =
    // 3.
    EXPECT_EQ(world.GetSceneCamera(0), own);
    EXPECT_EQ(world.GetSceneCamera(2)->m_storedValue, 44);
    // A file without a cube-map pack leaves the world's.
    EXPECT_EQ(world.GetCubMapEnvTexturePack(), ownPack);

    // Nothing of the staging is left behind: five lines, two lights and two
    // markers came in for one each, a road with its polygon array for one
    // without, and the plateau and the tunnel went.
    SLiveCounts expected = before;
    // The three road polygons are allocated as one array and count once.
    expected.counts[4] += 1;   // CPolygon (one array)
    expected.counts[5] += 4;   // CLine
    expected.counts[6] += 1;   // CLight
    expected.counts[7] += 1;   // CMarker
    expected.counts[8] += 2;   // CSceneCamera
    expected.counts[10] -= 1;  // CPlateau
    expected.counts[13] -= 1;  // CTunnel
    SLiveCounts after = SLiveCounts::Take();
    // The heap count is copied over so that it cannot fail the comparison; the remaining counts
    // must match exactly.
    after.counts[0] = expected.counts[0];  // the engine heap: descriptions, names and indices differ
    ExpectSameLiveCounts(expected, after);
}

TEST_F(CWorldEnvironmentFileTest, CountersTakeTheFileAndNeverFallBehindAnID) {
    CWorld source;
    Fill(source, nullptr);
    // Lines numbered past their counter, as a hand-made file may have them.
    source.lineList->GetFirst()->lineID = 50;
    // The counter is set to 6 while a line has the ID 50, so the file itself is inconsistent and
    // the reader has to correct it.
    source.lastLineID = 6;
    const std::string file = Saved(source);

    CWorld world;
    world.CreateNewSceneCamera();  // scene camera counter 1
    CWJObject* object = world.CreateNewWJObject();
    // The world's own IDs lie on both sides of the stored counters: object 500 is above 40, while
    // patch 9 is below 300. Each counter must end at the larger of the stored value and the
    // highest ID in use.
    object->m_objectID = 500;
    CPatch* patch = AddGridPatch(object, 250, 2, 2000);
    ASSERT_NE(patch, nullptr);
    patch->m_patchID = 9;
    ASSERT_EQ(Open(world, file), 1);

    EXPECT_EQ(world.GetLastPolygonID(), 2001u);      // the world's polygons 2000 and 2001
    EXPECT_EQ(world.GetLastPolygonsGridID(), 250u);  // its grid 250 is above the stored 200
    EXPECT_EQ(world.GetLastPatchID(), 300u);         // the stored value
    EXPECT_EQ(world.GetLastWJObjectID(), 500u);
    // The stored 6 gives way to the line's ID 50, so the next line created gets 51 and repeats no
    // ID.
    EXPECT_EQ(world.GetLastLineID(), 50u);
    EXPECT_EQ(world.lastLightID, source.lastLightID);
    EXPECT_EQ(world.GetLastMarkerID(), source.GetLastMarkerID());
    // One of its own and two created from the file.
    EXPECT_EQ(world.GetLastSceneCameraID(), 3u);
    EXPECT_EQ(world.CreateNewLine()->lineID, 51u);
    EXPECT_EQ(world.CreateNewMarker()->m_markerID, source.GetLastMarkerID() + 1);
}

TEST_F(CWorldEnvironmentFileTest, StoredValuesThatLeaveTheWorldsOwn) {
    CWorld source;
    // With no records stored, the world keeps its own nine, including the lifetime changed below.
    // A stored count of 0 water options ends as one option, with the world's own values.
    source.tireTraceWheelSprayCount = 0;  // no records stored
    source.waterOptionCount = 0;
    std::strcpy(source.waterTextureName, "sea.tga");
    CRoad* road = source.CreateNewRoad();
    // A reference that finds no line is not an error: the pointer is null, and the ID 777 is kept.
    road->m_centreLineID = 777;  // names no line
    CMarker* marker = source.CreateNewMarker();
    marker->SetShortDescription(nullptr);
    marker->m_markerID = 4;
    const std::string file = Saved(source);

    CWorld world;
    world.tireTraceWheelSprays[2].sprayLifetime = 1234;
    std::strcpy(world.sunSlot.name, "old_sun.tga");
    // The old name is longer than the new one on purpose, to show whether its tail is left behind.
    std::strcpy(world.waterTextureName, "a_much_longer_water_name.tga");
    world.waterOptions[0].Red = 0.5f;
    ASSERT_EQ(Open(world, file), 1);

    EXPECT_EQ(world.tireTraceWheelSprayCount, 9);
    EXPECT_EQ(world.tireTraceWheelSprays[2].sprayLifetime, 1234);
    EXPECT_EQ(world.waterOptionCount, 1);
    EXPECT_FLOAT_EQ(world.waterOptions[0].Red, 0.5f);
    EXPECT_STREQ(world.sunSlot.name, "old_sun.tga");  // stored empty: left
    // The array is filled with zeros after the text. Comparing its full size, not just the string,
    // proves that the rest of the old name was cleared.
    char expected[CWorld::kTextureNameSize] = "sea.tga";
    EXPECT_EQ(std::memcmp(world.waterTextureName, expected, sizeof expected), 0);  // nothing of the old name
    CRoad* read = world.roadList->GetFirst();
    EXPECT_EQ(read->m_centreLine, nullptr);
    EXPECT_EQ(read->m_centreLineID, 777u);
    EXPECT_EQ(read->m_polygonCount, 0);
    EXPECT_EQ(read->m_clipPolygons, nullptr);
    // A marker stored without a description keeps the one its creation gave.
    // (named after the stored counter: marker 1 was the source's last).
    EXPECT_STREQ(world.markerList->GetFirst()->GetShortDescription(), "marker2");
    EXPECT_EQ(world.markerList->GetFirst()->m_markerID, 4u);
}

TEST_F(CWorldEnvironmentFileTest, FilesThatCannotBeReadLeaveTheWorldAsItWas) {
    std::map<std::string, std::size_t> at;
    CWorld fresh;
    const std::string good = EmptyWorldFile(fresh, &at);
    auto patched = [&](const char* field, std::int32_t value) {
        std::string bytes = good;
        // Changes one count in a copy of the good file. The name must be one that EmptyWorldFile
        // marked, since at() throws for an unknown one.
        SetI32(bytes, at.at(field), value);
        return bytes;
    };
    std::string magic09 = good;
    // Byte 9 is the version digit. 9 is an unknown version, while 5 and 1 send the same bytes to
    // readers that expect another layout.
    magic09[9] = '9';
    std::string magic05 = good;
    magic05[9] = '5';
    std::string magic01 = good;
    magic01[9] = '1';
    std::string noZero = good;
    noZero[10] = 'x';
    // The log says why after the reader's line: where the file ends early,
    // a count it cannot hold, a value refused, each with its byte.
    const auto refused = [&](const char* field) {
        // The reader reports its position after the four bytes of the count, hence the + 4.
        return "the value read before byte " + std::to_string(at.at(field) + 4) + " is not one the format allows";
    };
    const auto tooMany = [&](std::size_t after) {
        // The bytes left are the file size less that position. For version 5 this is 53780 - 199 =
        // 53581.
        return "the file ends early or holds a wrong count: the count read before byte " + std::to_string(after) +
               " asks for more than the " + std::to_string(good.size() - after) + " bytes left";
    };
    const std::string otherHead = "its head is not that of an environment file of versions 1 to 8";
    // The expected line tells how far opening got: a bad head is reported by OpenWorldEnvironment
    // itself, a fault behind it by the reader of that version.
    const struct {
        const char* name;
        std::string bytes;
        const char* line;
        std::string why;
    } cases[] = {
        {"short header", good.substr(0, 10), "Error: CWorld :: OpenWorldEnvironment()",
         "the file ends early: it has 10 bytes, and its head needs 11"},
        {"unknown version", magic09, "Error: CWorld :: OpenWorldEnvironment()", otherHead},
        {"magic without its zero", noZero, "Error: CWorld :: OpenWorldEnvironment()", otherHead},
        {"version 5", magic05, "Error: CWorld :: OpenWorldEnvironment_V05()", tooMany(199)},
        {"version 1", magic01, "Error: CWorld :: OpenWorldEnvironment_V01()", tooMany(395)},
        {"ten tyre traces", patched("tire traces", 10), "Error: CWorld :: OpenWorldEnvironment_V08()",
         refused("tire traces")},
        {"negative line count", patched("lines", -1), "Error: CWorld :: OpenWorldEnvironment_V08()", refused("lines")},
        {"huge line count", patched("lines", 0x7fffffff), "Error: CWorld :: OpenWorldEnvironment_V08()",
         tooMany(at.at("lines") + 4)},
        {"seven cameras", patched("cameras", 7), "Error: CWorld :: OpenWorldEnvironment_V08()", refused("cameras")},
        {"1025 materials", patched("materials", 1025), "Error: CWorld :: OpenWorldEnvironment_V08()",
         refused("materials")},
        {"negative materials", patched("materials", -1), "Error: CWorld :: OpenWorldEnvironment_V08()",
         refused("materials")},
        {"seven water options", patched("water options", 7), "Error: CWorld :: OpenWorldEnvironment_V08()",
         refused("water options")},
        {"one byte too short", good.substr(0, good.size() - 1), "Error: CWorld :: OpenWorldEnvironment_V08()",
         "the file ends early: it has " + std::to_string(good.size() - 1) + " bytes, and the field at byte " +
             std::to_string(good.size() - 1) + " needs 1 byte"},
    };

    CWorld world;
    // The world is filled, not empty, so that a partial change in almost any section would show in
    // the saved bytes.
    Fill(world, nullptr);
    const std::string before = Saved(world, "before.we");
    CLine* lines = world.lineList;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClearLog();
        EXPECT_EQ(Open(world, c.bytes), 0);
        EXPECT_TRUE(Logged(c.line)) << Log();
        EXPECT_TRUE(Logged("Reading \"" + Path("open.we") + "\" stopped: " + c.why)) << Log();
        // The same pointer shows that the list was not freed and rebuilt with equal contents,
        // which the saved bytes alone could not tell.
        EXPECT_EQ(world.lineList, lines);
        EXPECT_EQ(Saved(world, "after.we"), before);
    }
    ClearLog();
    EXPECT_EQ(world.OpenWorldEnvironment(Path("missing.we").c_str()), 0);
    EXPECT_TRUE(Logged("Error: CWorld :: OpenWorldEnvironment()"));
    // A null path is refused with 0, and the world must still save the same bytes afterwards.
    EXPECT_EQ(world.OpenWorldEnvironment(nullptr), 0);
    EXPECT_EQ(Saved(world, "after.we"), before);
}

// A valid file cut at every offset fails cleanly and changes nothing. The
// six viewport camera records are plain numbers read by one piece of code:
// the first is cut at every offset, the other five at their boundaries.
TEST_F(CWorldEnvironmentFileTest, TruncationSweep) {
    ASSERT_TRUE(m_dir.Write("cube.tga", SmallTga()));
    CWorld source;
    Fill(source, Path("cube.tga").c_str());
    source.materialCount = 2;  // a shorter file; every kind of record is still there
    const std::string file = Saved(source);
    // Where the camera records lie: the first byte that changes with camera
    // 0's far distance, which follows its snapping flag and position.
    source.cameras[0].farDistance = 1234.567f;  // its lowest byte differs from 3000's
    const std::string marked = Saved(source, "marked.we");
    std::size_t firstCamera = 0;
    while (firstCamera < file.size() && file[firstCamera] == marked[firstCamera]) ++firstCamera;
    // The far distance is preceded by 4 bytes of snapping flag and 12 of position, so stepping
    // back 16 gives the start of the first record.
    firstCamera -= 16;
    // The four bytes in front must be the camera count 6. This confirms the offset found by
    // comparison before the sweep relies on it.
    ASSERT_EQ(file.substr(firstCamera - 4, 4), std::string("\x06\0\0\0", 4));  // the camera count
    // A record takes 32 bytes of plain fields, 15 matrices of 128 bytes and 60 bytes after them,
    // together 2012.
    const std::size_t camerasEnd = firstCamera + 6 * 2012;
    ASSERT_LT(camerasEnd, file.size());

    CWorld world;
    world.CreateNewLine();
    world.CreateNewSceneCamera();
    const std::string before = Saved(world, "before.we");
    // Taken after the first save, so that whatever that save allocated for good is already
    // counted. The sweep must end with the same counts.
    const SLiveCounts live = SLiveCounts::Take();
    ASSERT_TRUE(m_dir.Write("cut.we", file));
    const std::string cut = Path("cut.we");
    // Runs from one byte short of the full size down to 0. Because the sizes only shrink, the file
    // is written once and cut further at each step.
    for (std::size_t size = file.size(); size-- > 0;) {
        // Within the last five camera records only sizes with a remainder of 0 or 1 are tried: a
        // cut exactly at a record's end and one a single byte into the next.
        if (size > firstCamera + 2012 && size < camerasEnd && (size - firstCamera) % 2012 > 1) continue;
        std::filesystem::resize_file(cut, size);
        ASSERT_EQ(world.OpenWorldEnvironment(cut.c_str()), 0) << size;
        ASSERT_EQ(world.lineList->CalcLineNum(), 1) << size;
        ASSERT_EQ(world.GetSceneCameraNum(), 1) << size;
        ASSERT_EQ(world.GetCubMapEnvTexturePack(), nullptr) << size;
        // Saving and comparing at every size would be slow, so the full comparison is made at
        // sizes divisible by 97. The cheaper checks above run at every size tried.
        if (size % 97 == 0) {
            ASSERT_EQ(Saved(world, "after.we"), before) << size;
        }
    }
    ExpectSameLiveCounts(live, SLiveCounts::Take());
    // The uncut file opens, which shows that the failures above came from the cuts and not from
    // the contents.
    EXPECT_EQ(Open(world, file), 1);
}

TEST_F(CWorldEnvironmentFileTest, AFailedSaveKeepsTheOldFileAndTellsTheUser) {
    CWorld world;
    const std::string old = Saved(world, "world.we");
    // The backup holds what the save replaced. At the first save there was no file yet, so reading
    // the backup gives an empty string.
    EXPECT_EQ(TempDir::Read(Path("Temp/temp.we")), "");  // nothing was there to copy

    std::string name(300, 'f');  // more than a stored name can hold
    // 259 characters exceed the 255 that the one-byte length of a sky box name can express, so the
    // save fails part way through, after earlier sections have been written.
    std::strcpy(world.skyBoxSlots[2].name, name.substr(0, 259).c_str());
    // The extra line makes the world differ from the file on disk, so an old file that had been
    // overwritten could not pass as unchanged.
    world.CreateNewLine();
    EXPECT_EQ(world.SaveWorldEnvironment(Path("world.we").c_str()), 0);
    EXPECT_TRUE(Logged("Error: CWorld :: SaveWorldEnvironment()"));
    EXPECT_EQ(g_messageBoxes, 1);
    EXPECT_EQ(g_lastMessage, "There was an error, on saving file \"" + Path("world.we") +
                                 "\":\nThe reason is in wjedit2.log.\nThe files on disk are as they were before "
                                 "this save.");
    EXPECT_EQ(TempDir::Read(Path("world.we")), old);
    EXPECT_EQ(TempDir::Read(Path("Temp/temp.we")), old);  // the backup of the file replaced
    // The iterator does not enter subfolders, so the backup in Temp is not counted.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(m_dir.Path())) files += entry.is_regular_file();
    EXPECT_EQ(files, 2);  // the log and world.we: no temporary file left

    // A file that cannot be created is logged and told, with the reason.
    ClearLog();
    // The parent folder does not exist, so the file cannot be created at all. The message then
    // gives the system's text for the error instead of pointing to the log.
    EXPECT_EQ(world.SaveWorldEnvironment(Path("no/such/folder/world.we").c_str()), 0);
    EXPECT_TRUE(Logged("Error: CWorld :: SaveWorldEnvironment()"));
    EXPECT_EQ(g_messageBoxes, 2);
    EXPECT_EQ(g_lastMessage, "There was an error, on saving file \"" + Path("no/such/folder/world.we") + "\":\n" +
                                 std::strerror(ENOENT) + ".\nThe files on disk are as they were before this save.");
    EXPECT_EQ(world.SaveWorldEnvironment(nullptr), 0);
}
