// A game texture pack (".trc") written through the built driver: each image
// of the pack is a DDS file our own DDS reader takes, at the offset and with
// the length its entry gives.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "WJEngine2/Textures/CTexture.h"
#include "WJEngine2/Textures/CTexturePack.h"
#include "platform/d3d9/DdsFile.h"
#include "tests/support/DriverFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

namespace {

class CTexturePackGLTest : public wjtest::DriverTest {};

std::uint32_t U32At(const std::string& bytes, std::size_t offset) {
    std::uint32_t value = 0;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}
std::uint16_t U16At(const std::string& bytes, std::size_t offset) {
    std::uint16_t value = 0;
    std::memcpy(&value, bytes.data() + offset, 2);
    return value;
}

constexpr std::uint32_t FourCC(const char* code) {
    return static_cast<std::uint32_t>(code[0]) | static_cast<std::uint32_t>(code[1]) << 8 |
           static_cast<std::uint32_t>(code[2]) << 16 | static_cast<std::uint32_t>(code[3]) << 24;
}

// One entry of the pack's directory, as far as the test reads it.
struct SEntry {
    std::string name;
    std::uint32_t width = 0, height = 0, offset = 0, length = 0;
};

// The threads of this process with the given name.
int ThreadsNamed(const std::string& name) {
    int count = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string line;
        if (std::getline(comm, line) && line == name) ++count;
    }
    return count;
}

}  // namespace

TEST_F(CTexturePackGLTest, ATrcWrittenThroughTheDriverHoldsDdsImagesOurReaderTakes) {
    ASSERT_EQ(MakeView(&window), 0);
    LogCapture log;
    TempDir dir;
    CTexturePack pack;
    // An image kept uncompressed, whose texels come back exactly (rows are
    // stored bottom first, blue first), and one the driver compresses.
    struct Image {
        const char* name;
        std::uint32_t width, height;
        std::uint8_t uncompressed;
    };
    const Image images[] = {{"Road.TGA", 8, 4, 1}, {"grass.tga", 16, 16, 0}};
    for (const Image& image : images) {
        CTexture* texture = pack.AddNewTexture();
        ASSERT_NE(texture, nullptr);
        ASSERT_TRUE(texture->SetName(image.name));
        texture->m_width = image.width;
        texture->m_height = image.height;
        texture->m_bitsPerPixel = 32;
        texture->m_format = CTexture::kRaw;
        texture->m_dontGenerateMipMaps = 1;
        texture->m_dontCompressOutputTexture = image.uncompressed;
        const std::size_t bytes = static_cast<std::size_t>(image.width) * image.height * 4;
        std::uint8_t* pixels = texture->AllocatePixels(bytes);
        ASSERT_NE(pixels, nullptr);
        for (std::size_t i = 0; i < bytes; ++i) pixels[i] = static_cast<std::uint8_t>(i * 7 + 3);
        for (std::size_t i = 3; i < bytes; i += 4) pixels[i] = 0xFF;
    }
    // As the track export does: the pack's images have no device copies.
    pack.SetDriverTable(table);
    const std::string path = dir.File("track.trc");
    ASSERT_TRUE(pack.SaveDDSTexturePackToFile(path.c_str()));

    const std::string file = TempDir::Read(path);
    ASSERT_GE(file.size(), 28u);
    EXPECT_EQ(file.substr(0, 16), std::string("TexturePackDDS2", 16));
    ASSERT_EQ(U32At(file, 24), 2u);
    std::size_t at = 28;
    SEntry entries[2];
    for (SEntry& entry : entries) {
        ASSERT_LE(at + 2, file.size());
        const std::uint16_t length = U16At(file, at);
        ASSERT_GT(length, 0u);
        entry.name = file.substr(at + 2, length - 1u);
        at += 2 + length;
        // kind, group, frames, format, depth, amplitude, then the sizes.
        entry.width = U16At(file, at + 8);
        entry.height = U16At(file, at + 10);
        entry.offset = U32At(file, at + 12);
        entry.length = U32At(file, at + 16);
        // Then the three flag bytes and two spare words.
        at += 16 + 4 + 3 + 8;
    }
    EXPECT_EQ(entries[0].name, "road.tga");
    EXPECT_EQ(entries[1].name, "grass.tga");
    EXPECT_EQ(entries[0].offset, at);
    EXPECT_EQ(entries[1].offset, entries[0].offset + entries[0].length);
    EXPECT_EQ(entries[1].offset + entries[1].length, file.size());

    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(images[i].name);
        const SEntry& entry = entries[i];
        EXPECT_EQ(entry.width, images[i].width);
        EXPECT_EQ(entry.height, images[i].height);
        ASSERT_LE(static_cast<std::size_t>(entry.offset) + entry.length, file.size());
        dds::Image image;
        std::string error;
        ASSERT_TRUE(dds::Decode(reinterpret_cast<const std::uint8_t*>(file.data()) + entry.offset, entry.length,
                                image, error))
            << error;
        EXPECT_EQ(image.width, images[i].width);
        EXPECT_EQ(image.height, images[i].height);
        EXPECT_EQ(image.levels, 1u);
        EXPECT_FALSE(image.cube);
    }
    // The uncompressed image's top-left texel is the engine's last row's first.
    const std::uint8_t* pixels = pack.GetTexture(0)->m_pixels;
    dds::Image road;
    std::string error;
    ASSERT_TRUE(dds::Decode(reinterpret_cast<const std::uint8_t*>(file.data()) + entries[0].offset,
                            entries[0].length, road, error));
    ASSERT_EQ(road.surfaces.size(), 1u);
    ASSERT_GE(road.surfaces[0].size(), 4u);
    const std::size_t lastRow = static_cast<std::size_t>(images[0].height - 1) * images[0].width * 4;
    // Blue, green, red and alpha, as the engine stores them.
    EXPECT_EQ(std::memcmp(road.surfaces[0].data(), pixels + lastRow, images[0].width * 4), 0);
    EXPECT_EQ(road.surfaces[0].size(), 8u * 4u * 4u);
    EXPECT_EQ(road.format, 21u);  // A8R8G8B8: the image kept uncompressed
    dds::Image grass;
    ASSERT_TRUE(dds::Decode(reinterpret_cast<const std::uint8_t*>(file.data()) + entries[1].offset,
                            entries[1].length, grass, error));
    EXPECT_EQ(grass.format, FourCC("DXT5"));  // compressed, with its alpha
}

// The driver compresses on helper threads that outlive a picture; they run
// the driver's code, so unloading the driver must stop them first (a helper
// left behind crashed the process once the library was gone).
TEST(CTexturePackGLUnloadTest, UnloadingTheDriverLeavesNoCompressionHelperBehind) {
    // Helpers of this program's own copy of the compression, if any, stay.
    const int before = ThreadsNamed("dxt helper");
    DriverBinding binding;
    BindRenderDriver(wjtest::DriverTest::kLibraryPath, &binding);
    ASSERT_NE(binding.table, nullptr);
    wjtest::CaptureWindow window{32, 32};
    const auto key = reinterpret_cast<DriverWindowKey>(&window);
    ASSERT_EQ(binding.table->CreateView(0, key, &window, 1), 0);
    TempDir dir;
    {
        CTexturePack pack;
        CTexture* texture = pack.AddNewTexture();
        ASSERT_NE(texture, nullptr);
        ASSERT_TRUE(texture->SetName("grass.tga"));
        texture->m_width = texture->m_height = 64;
        texture->m_bitsPerPixel = 32;
        texture->m_format = CTexture::kRaw;
        texture->m_dontGenerateMipMaps = 1;
        const std::size_t bytes = 64 * 64 * 4;
        std::uint8_t* pixels = texture->AllocatePixels(bytes);
        ASSERT_NE(pixels, nullptr);
        for (std::size_t i = 0; i < bytes; ++i) pixels[i] = static_cast<std::uint8_t>(i * 13 + 5);
        pack.SetDriverTable(binding.table);
        ASSERT_TRUE(pack.SaveDDSTexturePackToFile(dir.File("track.trc").c_str()));
    }
    if (std::thread::hardware_concurrency() > 1) { EXPECT_GT(ThreadsNamed("dxt helper"), before); }
    binding.table->DestroyView(0, key);
    UnbindRenderDriver(&binding);
    EXPECT_EQ(ThreadsNamed("dxt helper"), before);
}
