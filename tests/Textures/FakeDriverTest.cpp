/*
 * Drives a fake of the driver's function table the way engine code would and checks what it
 * answers, records and reports. A test arms slots with Expect, optionally giving the result, calls
 * through the table, then looks the calls up by order or by slot. A call to a slot that was not
 * armed is a test failure. The fake also hands out resource records for textures and counts the
 * live ones, so a record left over is reported too. Pointer arguments are recorded together with a
 * copy of what they pointed to.
 */
#include "tests/support/FakeDriver.h"

#include "WJEngine2/Textures/CTexture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

TEST(FakeDriver, FillsEverySlotAndKnowsTheirNumbersAndNames) {
    FakeDriver fake;
    DriverTable* table = fake.Table();
    ASSERT_NE(table, nullptr);
    // Reads the table as a plain array of pointers. Two pointer-sized cells come before the slots,
    // so slot 0 is cell 2 and slot 115 is cell 117.
    auto** slots = reinterpret_cast<void**>(table);
    for (int slot = 0; slot < kDriverTableSlotCount; ++slot) EXPECT_NE(slots[2 + slot], nullptr) << slot;
    // These numbers pin the order of the table's members. Inserting or moving one shifts the slots
    // after it and breaks a check here.
    EXPECT_EQ(FakeDriver::SlotIndex(&DriverTable::CreateView), 0);
    EXPECT_EQ(FakeDriver::SlotIndex(&DriverTable::CreateTexture), 38);
    EXPECT_EQ(FakeDriver::SlotIndex(&DriverTable::SaveTextureDDS), 46);
    EXPECT_EQ(FakeDriver::SlotIndex(&DriverTable::ReleaseShader), 115);
    EXPECT_STREQ(FakeDriver::SlotName(45), "ReleaseTexture");
    EXPECT_STREQ(FakeDriver::SlotName(83), "DrawText");
}

TEST(FakeDriver, RecordsExpectedCallsWithTheirArgumentsAndResults) {
    FakeDriver fake;
    // Without a given result the answer depends on the slot: CreateView gives 0, DrawText gives 1,
    // and the record size queries give three pointers, 24 bytes in a 64-bit build. DrawLine3D is
    // told to give 0.
    fake.Expect(&DriverTable::CreateView).Expect(&DriverTable::DrawLine3D, 0).Expect(&DriverTable::DrawText);
    fake.Expect(&DriverTable::GetMeshVIBRecordSize).Expect(&DriverTable::GetShaderRecordSize);
    DriverTable* table = fake.Table();
    int window = 0;
    const auto key = reinterpret_cast<DriverWindowKey>(&window);
    EXPECT_EQ(table->CreateView(7, key, nullptr, 1), 0);
    EXPECT_EQ(table->DrawLine3D(1.5f, 2, 3, 4, 5, 6, 0.25f, 255, 10, 0, 9), 0);
    EXPECT_EQ(table->DrawText(3, 4, "status", 2), 1);
    EXPECT_EQ(table->GetMeshVIBRecordSize(), static_cast<int>(3 * sizeof(void*)));
    EXPECT_EQ(table->GetShaderRecordSize(), static_cast<int>(3 * sizeof(void*)));

    // The extra parentheses keep the commas in the braces from splitting the macro's arguments.
    EXPECT_EQ(fake.CallNames(), (std::vector<std::string>{"CreateView", "DrawLine3D", "DrawText",
                                                          "GetMeshVIBRecordSize", "GetShaderRecordSize"}));
    // Refers into the fake's own list, so it must not be used after ClearCalls below.
    const FakeDriverCall& view = fake.Calls()[0];
    EXPECT_EQ(view.Int(0), 7);
    EXPECT_EQ(view.Int(1), key);
    EXPECT_EQ(view.Ptr(2), nullptr);
    EXPECT_EQ(view.Int(3), 1);
    // Taken as a copy, so it does not depend on how long the list returned by CallsOf lives.
    const FakeDriverCall line = fake.CallsOf(&DriverTable::DrawLine3D).at(0);
    ASSERT_EQ(line.args.size(), 11u);
    // 1.5 and 0.25 are exact in binary, so widening from float to double leaves them equal.
    EXPECT_EQ(line.Real(0), 1.5);
    EXPECT_EQ(line.Real(6), 0.25);
    EXPECT_EQ(line.Int(7), 255);
    EXPECT_EQ(fake.CallsOf(&DriverTable::DrawText).at(0).Text(2), "status");
    fake.ClearCalls();
    EXPECT_TRUE(fake.Calls().empty());
}

TEST(FakeDriver, AnUnexpectedSlotFailsTheTest) {
    // The macro passes only if the block raises exactly one non-fatal failure containing this
    // text. The fake lives inside the block, so what its destructor reports is counted as well.
    EXPECT_NONFATAL_FAILURE(
        {
            FakeDriver fake;
            fake.Table()->Present();
        },
        "unexpected driver call: Present");
    // Present is armed and must stay silent. If it were reported too, there would be two failures
    // and the macro would fail.
    EXPECT_NONFATAL_FAILURE(
        {
            FakeDriver fake;
            fake.Expect(&DriverTable::Present);
            fake.Table()->Present();
            fake.Table()->EndScene();
        },
        "unexpected driver call: EndScene");
}

TEST(FakeDriver, MakesReplacesAndFreesTextureRecordsAsTheDriverDoes) {
    FakeDriver fake;
    fake.Expect(&DriverTable::CreateTexture).Expect(&DriverTable::ReleaseTexture);
    CTexture texture;
    DriverTable* table = fake.Table();

    EXPECT_EQ(table->ReleaseTexture(&texture), 0);  // nothing to release
    EXPECT_EQ(table->CreateTexture(&texture, 1), 1);
    DriverResource* first = texture.m_driverResource;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(table->CreateTexture(&texture, 1), 1);  // the old record is freed, a new one stored
    // A freed address may be handed out again, so a pointer equal to first would prove nothing.
    // The live count of 1 below is what shows that the old record went away.
    EXPECT_NE(texture.m_driverResource, nullptr);
    EXPECT_EQ(fake.LiveResources(), 1);
    EXPECT_EQ(table->ReleaseTexture(&texture), 1);
    EXPECT_EQ(texture.m_driverResource, nullptr);
    EXPECT_EQ(fake.LiveResources(), 0);

    // Arming a slot again replaces its result but keeps the calls made so far, so at(0) below is
    // still the first creation.
    fake.Expect(&DriverTable::CreateTexture, 0);  // a failed creation leaves no record
    EXPECT_EQ(table->CreateTexture(&texture, 1), 0);
    EXPECT_EQ(texture.m_driverResource, nullptr);
    EXPECT_EQ(fake.LiveResources(), 0);
    EXPECT_EQ(fake.CallsOf(&DriverTable::CreateTexture).at(0).Ptr(0), &texture);
    EXPECT_EQ(fake.CallsOf(&DriverTable::CreateTexture).at(0).Int(1), 1);
}

TEST(FakeDriver, ARecordNeverReleasedOrNotItsOwnFailsTheTest) {
    // The texture is declared first and so outlives the fake. When the fake is destroyed, the
    // record it made is still held and gets reported.
    EXPECT_NONFATAL_FAILURE(
        {
            CTexture texture;
            FakeDriver fake;
            fake.Expect(&DriverTable::CreateCubeTexture);
            fake.Table()->CreateCubeTexture(&texture);
        },
        "never released");
    // The address of a local int stands in for a record from elsewhere. The pointer is cleared
    // before the texture goes out of scope, so that address does not stay behind in it.
    EXPECT_NONFATAL_FAILURE(
        {
            FakeDriver fake;
            fake.Expect(&DriverTable::ReleaseTexture);
            CTexture texture;
            int foreign = 0;
            texture.m_driverResource = reinterpret_cast<DriverResource*>(&foreign);
            fake.Table()->ReleaseTexture(&texture);
            texture.m_driverResource = nullptr;
        },
        "did not make");
}

TEST(FakeDriver, SaveTextureDdsWritesASmallDeterministicFile) {
    TempDir dir;
    FakeDriver fake;
    fake.Expect(&DriverTable::SaveTextureDDS);
    CTexture texture;
    texture.m_width = 300;
    texture.m_height = 2;
    texture.m_bitsPerPixel = 24;
    const std::string path = dir.File("out.dds");
    EXPECT_EQ(fake.Table()->SaveTextureDDS(&texture, path.c_str(), 1, 0, 1), 1);
    EXPECT_EQ(TempDir::Read(path), FakeDdsBytes(300, 2, 24, 1, 0, 1));
    // Width 300 is 0x012C, stored low byte first as 2C 01 00 00, which needs more than one byte
    // and so shows the order. Then come height 2 in four bytes, depth 24 as 0x18 and the three
    // options, 4 + 4 + 4 + 1 + 3 = 16 bytes. The length is explicit because the text contains zero
    // bytes.
    EXPECT_EQ(FakeDdsBytes(300, 2, 24, 1, 0, 1), std::string("DDS \x2C\x01\0\0\x02\0\0\0\x18\x01\0\x01", 16));
    EXPECT_EQ(texture.m_driverResource, nullptr);  // its temporary device texture is gone again
    EXPECT_EQ(fake.LiveResources(), 0);
    EXPECT_EQ(fake.CallsOf(&DriverTable::SaveTextureDDS).at(0).Text(1), path);

    fake.Expect(&DriverTable::SaveTextureDDS, 0);
    const std::string refused = dir.File("refused.dds");
    EXPECT_EQ(fake.Table()->SaveTextureDDS(&texture, refused.c_str(), 0, 0, 0), 0);
    EXPECT_EQ(TempDir::Read(refused), "");
}

#include "WJEngine2/Foundation/CMatrix4.h"
#include "WJEngine2/Foundation/CSpaceVertex.h"

TEST(FakeDriver, KeepsTheValuesBehindPointersAsTheyWereAtTheCall) {
    FakeDriver fake;
    fake.Expect(&DriverTable::SetViewMatrix).Expect(&DriverTable::SetVertexShaderConstant);
    fake.Expect(&DriverTable::SetDrawColourAndSize).Expect(&DriverTable::SetMaterial);
    fake.Expect(&DriverTable::DrawPolygon3D).Expect(&DriverTable::DrawPolygon2D).Expect(&DriverTable::SetScissorRect);
    DriverTable* table = fake.Table();

    CMatrix4 matrix;
    matrix.SetIdentity();
    matrix.m[12] = -400.0;
    table->SetViewMatrix(&matrix);
    float registers[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // The count is in registers of four floats, so 2 registers make the fake copy 8 values.
    table->SetVertexShaderConstant(3, registers, 2);
    const std::uint8_t rgb[3] = {10, 20, 30};
    table->SetDrawColourAndSize(rgb, 5.0f);
    SWorldMaterial material{};
    material.Power = 12.0f;
    table->SetMaterial(&material);
    CSpaceVertex points[2];
    points[0].Set(1, 2, 3);
    points[1].Set(4, 5, 6);
    table->DrawPolygon3D(points, 2);
    const float xyz[3] = {7, 8, 9};
    const float uv[2] = {0.5f, 0.25f};
    table->DrawPolygon2D(xyz, uv, 1, nullptr);
    const win32::RECT rect{1, 2, 3, 4};
    table->SetScissorRect(&rect);

    // The caller's buffers change afterwards; the records do not.
    matrix.m[12] = 0.0;
    // Changing the buffers after the calls tells a stored copy from a stored pointer, which would
    // now show the new values.
    registers[0] = 99;
    points[0].Set(0, 0, 0);
    material.Power = 0.0f;

    // The indices follow the order of the calls above, 0 for the view matrix up to 6 for the
    // scissor rectangle.
    const std::vector<FakeDriverCall>& calls = fake.Calls();
    EXPECT_EQ(calls[0].Matrix().m[12], -400.0);
    EXPECT_EQ(calls[1].Floats(), (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(calls[2].values, (std::vector<double>{10, 20, 30}));
    EXPECT_EQ(calls[3].Record<SWorldMaterial>().Power, 12.0f);
    EXPECT_EQ(calls[4].Floats(), (std::vector<float>{1, 2, 3, 4, 5, 6}));
    // One point gives three position floats followed by its two texture floats, joined into one
    // list. The null last argument adds nothing.
    EXPECT_EQ(calls[5].Floats(), (std::vector<float>{7, 8, 9, 0.5f, 0.25f}));
    EXPECT_EQ(calls[6].Record<win32::RECT>().bottom, 4);
    EXPECT_EQ(calls[1].Dump(), "SetVertexShaderConstant(3, ptr, 2) {1, 2, 3, 4, 5, 6, 7, 8}");
    // Pointers are printed as ptr and not as addresses, so the text is the same in each run. A
    // RECT is four 4-byte numbers, hence 16 bytes.
    EXPECT_EQ(calls[6].Dump(), "SetScissorRect(ptr) [16 bytes]");
    EXPECT_NE(fake.Dump().find("SetDrawColourAndSize(ptr, 5) {10, 20, 30}\n"), std::string::npos);
}

TEST(FakeDriver, AnswersTheConfiguredBackBufferAndViewport) {
    FakeDriver fake;
    // Arming a slot once is enough for repeated calls: both are called again after the sizes
    // change.
    fake.Expect(&DriverTable::GetBackBufferSize).Expect(&DriverTable::GetViewport);
    int width = 0;
    int height = 0;
    DriverViewport viewport{};
    fake.Table()->GetBackBufferSize(&width, &height);
    fake.Table()->GetViewport(&viewport);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
    EXPECT_EQ(viewport.Width, 800u);
    fake.SetBackBufferSize(640, 480);
    // The viewport is set apart from the back buffer and may be smaller, here 320 x 240 inside 640
    // x 480.
    fake.SetViewport(DriverViewport{5, 6, 320, 240, 0.0f, 1.0f});
    fake.Table()->GetBackBufferSize(&width, &height);
    fake.Table()->GetViewport(&viewport);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    EXPECT_EQ(viewport.X, 5u);
    EXPECT_EQ(viewport.Height, 240u);
}
