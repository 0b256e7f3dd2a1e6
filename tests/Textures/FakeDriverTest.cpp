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
    auto** slots = reinterpret_cast<void**>(table);
    for (int slot = 0; slot < kDriverTableSlotCount; ++slot) EXPECT_NE(slots[2 + slot], nullptr) << slot;
    EXPECT_EQ(FakeDriver::SlotIndex(&DriverTable::CreateView), 0);
    EXPECT_EQ(FakeDriver::SlotIndex(&DriverTable::CreateTexture), 38);
    EXPECT_EQ(FakeDriver::SlotIndex(&DriverTable::SaveTextureDDS), 46);
    EXPECT_EQ(FakeDriver::SlotIndex(&DriverTable::ReleaseShader), 115);
    EXPECT_STREQ(FakeDriver::SlotName(45), "ReleaseTexture");
    EXPECT_STREQ(FakeDriver::SlotName(83), "DrawText");
}

TEST(FakeDriver, RecordsExpectedCallsWithTheirArgumentsAndResults) {
    FakeDriver fake;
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

    EXPECT_EQ(fake.CallNames(), (std::vector<std::string>{"CreateView", "DrawLine3D", "DrawText",
                                                          "GetMeshVIBRecordSize", "GetShaderRecordSize"}));
    const FakeDriverCall& view = fake.Calls()[0];
    EXPECT_EQ(view.Int(0), 7);
    EXPECT_EQ(view.Int(1), key);
    EXPECT_EQ(view.Ptr(2), nullptr);
    EXPECT_EQ(view.Int(3), 1);
    const FakeDriverCall line = fake.CallsOf(&DriverTable::DrawLine3D).at(0);
    ASSERT_EQ(line.args.size(), 11u);
    EXPECT_EQ(line.Real(0), 1.5);
    EXPECT_EQ(line.Real(6), 0.25);
    EXPECT_EQ(line.Int(7), 255);
    EXPECT_EQ(fake.CallsOf(&DriverTable::DrawText).at(0).Text(2), "status");
    fake.ClearCalls();
    EXPECT_TRUE(fake.Calls().empty());
}

TEST(FakeDriver, AnUnexpectedSlotFailsTheTest) {
    EXPECT_NONFATAL_FAILURE(
        {
            FakeDriver fake;
            fake.Table()->Present();
        },
        "unexpected driver call: Present");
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
    EXPECT_NE(texture.m_driverResource, nullptr);
    EXPECT_EQ(fake.LiveResources(), 1);
    EXPECT_EQ(table->ReleaseTexture(&texture), 1);
    EXPECT_EQ(texture.m_driverResource, nullptr);
    EXPECT_EQ(fake.LiveResources(), 0);

    fake.Expect(&DriverTable::CreateTexture, 0);  // a failed creation leaves no record
    EXPECT_EQ(table->CreateTexture(&texture, 1), 0);
    EXPECT_EQ(texture.m_driverResource, nullptr);
    EXPECT_EQ(fake.LiveResources(), 0);
    EXPECT_EQ(fake.CallsOf(&DriverTable::CreateTexture).at(0).Ptr(0), &texture);
    EXPECT_EQ(fake.CallsOf(&DriverTable::CreateTexture).at(0).Int(1), 1);
}

TEST(FakeDriver, ARecordNeverReleasedOrNotItsOwnFailsTheTest) {
    EXPECT_NONFATAL_FAILURE(
        {
            CTexture texture;
            FakeDriver fake;
            fake.Expect(&DriverTable::CreateCubeTexture);
            fake.Table()->CreateCubeTexture(&texture);
        },
        "never released");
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
    EXPECT_EQ(FakeDdsBytes(300, 2, 24, 1, 0, 1), std::string("DDS \x2C\x01\0\0\x02\0\0\0\x18\x01\0\x01", 16));
    EXPECT_EQ(texture.m_driverResource, nullptr);  // its temporary device texture is gone again
    EXPECT_EQ(fake.LiveResources(), 0);
    EXPECT_EQ(fake.CallsOf(&DriverTable::SaveTextureDDS).at(0).Text(1), path);

    fake.Expect(&DriverTable::SaveTextureDDS, 0);
    const std::string refused = dir.File("refused.dds");
    EXPECT_EQ(fake.Table()->SaveTextureDDS(&texture, refused.c_str(), 0, 0, 0), 0);
    EXPECT_EQ(TempDir::Read(refused), "");
}
