// TGA files of each kind the loader takes, built byte by byte here.
#include "platform/d3d9/TgaFile.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Header(int type, int width, int height, int depth, int descriptor, int mapType = 0, int mapLength = 0,
             int mapDepth = 0) {
    return {0, static_cast<std::uint8_t>(mapType), static_cast<std::uint8_t>(type), 0, 0,
            static_cast<std::uint8_t>(mapLength), 0, static_cast<std::uint8_t>(mapDepth), 0, 0, 0, 0,
            static_cast<std::uint8_t>(width), 0, static_cast<std::uint8_t>(height), 0,
            static_cast<std::uint8_t>(depth), static_cast<std::uint8_t>(descriptor)};
}

Bytes Join(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(TgaFile, ReadsEachKindTopRowFirst) {
    const struct {
        const char* name;
        Bytes file;
        bool alpha;
        Bytes pixels;  // blue, green, red, alpha of the 2x2 image, top row first
    } cases[] = {
        {"24-bit, bottom row first",
         Join(Header(2, 2, 2, 24, 0), {1, 2, 3, 4, 5, 6, /* top */ 7, 8, 9, 10, 11, 12}), false,
         {7, 8, 9, 255, 10, 11, 12, 255, 1, 2, 3, 255, 4, 5, 6, 255}},
        {"32-bit run-length, top row first",
         Join(Header(10, 2, 2, 32, 0x28), {0x81, 1, 2, 3, 4, 0x01, 5, 6, 7, 8, 9, 10, 11, 12}), true,
         {1, 2, 3, 4, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {"16-bit with the attribute bit",
         Join(Header(2, 2, 1, 16, 0x21), {0x1F, 0x80, 0xE0, 0x03}), true,
         {255, 0, 0, 255, 0, 255, 0, 0}},
        {"grey", Join(Header(3, 1, 2, 8, 0), {10, 20}), false, {20, 20, 20, 255, 10, 10, 10, 255}},
        {"colour-mapped", Join(Header(1, 2, 1, 8, 0x20, 1, 2, 24), {9, 8, 7, 3, 2, 1, 1, 0}), false,
         {3, 2, 1, 255, 9, 8, 7, 255}},
    };
    for (const auto& c : cases) {
        tga::Image image;
        std::string error;
        ASSERT_TRUE(tga::Decode(c.file.data(), c.file.size(), image, error)) << c.name << ": " << error;
        EXPECT_EQ(image.hasAlpha, c.alpha) << c.name;
        EXPECT_EQ(image.pixels, c.pixels) << c.name;
    }
}

TEST(TgaFile, BadFilesAndEveryCutFailCleanly) {
    Bytes file = Join(Header(10, 2, 2, 32, 0x28), {0x81, 1, 2, 3, 4, 0x01, 5, 6, 7, 8, 9, 10, 11, 12});
    tga::Image image;
    std::string error;
    for (std::size_t cut = 0; cut < file.size(); ++cut) EXPECT_FALSE(tga::Decode(file.data(), cut, image, error)) << cut;

    Bytes runTooLong = Join(Header(10, 2, 2, 32, 0), {0x84, 1, 2, 3, 4});
    EXPECT_FALSE(tga::Decode(runTooLong.data(), runTooLong.size(), image, error));
    Bytes badType = Header(5, 2, 2, 32, 0);
    EXPECT_FALSE(tga::Decode(badType.data(), badType.size(), image, error));
    Bytes empty = Header(2, 0, 2, 32, 0);
    EXPECT_FALSE(tga::Decode(empty.data(), empty.size(), image, error));
    // A colour index past the map reads as opaque black rather than outside it.
    Bytes index = Join(Header(1, 1, 1, 8, 0, 1, 1, 24), {1, 2, 3, 200});
    ASSERT_TRUE(tga::Decode(index.data(), index.size(), image, error)) << error;
    EXPECT_EQ(image.pixels, (Bytes{0, 0, 0, 255}));
}

// The address sanitizer's runtime is linked into the program (the test's own
// code is built without it, so only the runtime tells).
extern "C" void __asan_init() __attribute__((weak));
bool UnderAddressSanitizer() { return &__asan_init != nullptr; }

// A header may declare up to 65535 x 65535 pixels; a file of a few bytes
// holds a handful. No more is allocated than the bytes there can give, for
// plain and run-length data alike.
TEST(TgaFile, ASizeTheBytesCannotHoldIsRefusedBeforeAnythingIsAllocated) {
    if (UnderAddressSanitizer())
        GTEST_SKIP() << "the address sanitizer reserves more address space than the limit leaves";
    const struct {
        const char* name;
        unsigned side;  // width and height the header declares
        Bytes file;
    } cases[] = {
        {"plain 24-bit", 65535, Join(Header(2, 0, 0, 24, 0), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12})},
        {"run-length 32-bit", 65535, Join(Header(10, 0, 0, 32, 0), {0xFF, 1, 2, 3, 4, 0xFF, 5, 6, 7, 8})},
        {"run-length grey", 40000, Join(Header(11, 0, 0, 8, 0), {0xFF, 1, 0xFF, 2, 0xFF, 3, 0xFF, 4})},
        {"colour-mapped run-length", 65535, Join(Header(9, 0, 0, 8, 0, 1, 1, 24), {9, 8, 7, 0xFF, 0, 0xFF, 0})},
    };
    for (const auto& c : cases) {
        Bytes file = c.file;
        file[12] = file[14] = static_cast<std::uint8_t>(c.side & 0xFF);
        file[13] = file[15] = static_cast<std::uint8_t>(c.side >> 8);
        // The reader runs in a child whose address space leaves room for a
        // few hundred megabytes more: a reader that allocates what the header
        // declares (gigabytes) dies there instead of taking the machine.
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            rlimit limit{};
            getrlimit(RLIMIT_AS, &limit);
            rlim_t room = 512ull << 20;
            std::FILE* statm = std::fopen("/proc/self/statm", "r");
            unsigned long pages = 0;
            if (statm == nullptr || std::fscanf(statm, "%lu", &pages) != 1) _exit(3);
            std::fclose(statm);
            limit.rlim_cur = static_cast<rlim_t>(pages) * sysconf(_SC_PAGESIZE) + room;
            if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(3);
            try {
                tga::Image image;
                std::string error;
                bool decoded = tga::Decode(file.data(), file.size(), image, error);
                _exit(!decoded && error == "the TGA file is cut short" ? 0 : 2);
            } catch (...) {
                _exit(4);
            }
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << c.name << ": the reader died";
        EXPECT_NE(WEXITSTATUS(status), 4) << c.name << ": the reader asked for more than the file can hold";
        EXPECT_NE(WEXITSTATUS(status), 2) << c.name << ": the reader did not refuse the file as cut short";
        EXPECT_EQ(WEXITSTATUS(status), 0) << c.name;
    }
    // A run-length file whose packets really give the pixels it declares is
    // read, however few its bytes: two packets of 128 pixels each.
    Bytes full = Join(Header(10, 16, 16, 32, 0x20), {0xFF, 1, 2, 3, 4, 0xFF, 5, 6, 7, 8});
    tga::Image image;
    std::string error;
    ASSERT_TRUE(tga::Decode(full.data(), full.size(), image, error)) << error;
    EXPECT_EQ(image.pixels.size(), 16u * 16u * 4u);
    EXPECT_EQ(image.pixels[255 * 4], 5);
}

}  // namespace

