/*
 * Pins how paths stored with Windows conventions become names that can be opened here. Most tests
 * work on strings alone: converting separators, joining, splitting and comparing extensions. The
 * last two write files into a temporary folder and resolve paths against the names found there,
 * component by component. A path that cannot be resolved gives an empty string, so callers can
 * test for that instead of handling an error.
 */
#include "platform/win32/Paths.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using win32::JoinPath;
using win32::ResolveCaseInsensitive;
using win32::SplitPath;

TEST(Paths, ConvertsSeparatorsBothWays) {
    EXPECT_EQ(win32::ToSlashes("Textures\\Blocks\\Pack3.trc"), "Textures/Blocks/Pack3.trc");
    EXPECT_EQ(win32::ToBackslashes("Textures/Blocks/Pack3.trc"), "Textures\\Blocks\\Pack3.trc");
    EXPECT_EQ(win32::ToSlashes(""), "");
}

TEST(Paths, JoinsWithExactlyOneSeparator) {
    struct Case {
        const char* folder;
        const char* name;
        const char* joined;
    } cases[] = {
        {"/home/w", "Temp", "/home/w/Temp"},
        {"/home/w/", "Temp", "/home/w/Temp"},
        {"/home/w", "/Textures/DefPack.trc", "/home/w/Textures/DefPack.trc"},
        {"/home/w", "\\Temp\\", "/home/w/Temp\\"},
        {"", "Block1.wjo", "Block1.wjo"},
        {"/", "tmp", "/tmp"},
    };
    // A separator at the seam is dropped from the name or reused from the folder, but one at the
    // name's end stays: "\Temp\" becomes "Temp\". An empty folder adds no separator, so a relative
    // name stays relative.
    for (const Case& c : cases) EXPECT_EQ(JoinPath(c.folder, c.name), c.joined) << c.folder << " + " << c.name;
}

// Both kinds of separator count and the last one wins, whichever it is. The separator itself is
// dropped, except that a file directly under the root keeps "/" as its folder; otherwise it would
// look like a relative name.
TEST(Paths, SplitsAtTheLastSeparator) {
    struct Case {
        const char* path;
        const char* folder;
        const char* name;
    } cases[] = {
        {"/home/w/World.wld", "/home/w", "World.wld"},
        {"C:\\Worlds\\Lake\\Lake.wld", "C:\\Worlds\\Lake", "Lake.wld"},
        {"Worlds/Lake\\Lake.wld", "Worlds/Lake", "Lake.wld"},
        {"Lake.wld", "", "Lake.wld"},
        {"/Lake.wld", "/", "Lake.wld"},
        {"Worlds/", "Worlds", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        const win32::SplitPathResult split = SplitPath(c.path);
        EXPECT_EQ(split.folder, c.folder) << c.path;
        EXPECT_EQ(split.name, c.name) << c.path;
    }
}

TEST(Paths, ComparesExtensionsWithoutCase) {
    EXPECT_EQ(win32::GetExtension("Blocks/Block3.WJO"), "WJO");
    // The dot belongs to the folder, so the search for an extension must not reach back past the
    // last separator.
    EXPECT_EQ(win32::GetExtension("Shaders.old/water"), "");
    EXPECT_EQ(win32::GetExtension("archive.tar.gz"), "gz");
    EXPECT_TRUE(win32::HasExtension("Blocks/Block3.WJO", "wjo"));
    // The wanted extension may be given with or without its dot.
    EXPECT_TRUE(win32::HasExtension("Blocks/Block3.wjo", ".Wjo"));
    EXPECT_FALSE(win32::HasExtension("Blocks/Block3.wjox", "wjo"));
    EXPECT_FALSE(win32::HasExtension("Blocks.wjo/Block3", "wjo"));
    EXPECT_FALSE(win32::HasExtension("Block3", "wjo"));
    EXPECT_TRUE(win32::EqualsNoCase("DefPack.TRC", "defpack.trc"));
    EXPECT_FALSE(win32::EqualsNoCase("DefPack.trc", "DefPack.trd"));
    EXPECT_FALSE(win32::EqualsNoCase("Pack", "Pack1"));
}

TEST(Paths, ResolvesStoredWindowsPathsAgainstTheNamesOnDisk) {
    TempDir dir;
    ASSERT_TRUE(dir.Write("World/Textures/Paint3.trc", "x"));
    ASSERT_TRUE(dir.Write("World/Blocks/Block1.wjo", "x"));
    const std::string root = dir.Path();

    // Exact paths come back unchanged.
    EXPECT_EQ(ResolveCaseInsensitive(root + "/World/Blocks/Block1.wjo"), root + "/World/Blocks/Block1.wjo");
    // A stored path with "\" and another case finds the file as it is named.
    EXPECT_EQ(ResolveCaseInsensitive(root + "\\WORLD\\textures\\paint3.TRC"), root + "/World/Textures/Paint3.trc");
    EXPECT_EQ(ResolveCaseInsensitive(root + "/world/blocks"), root + "/World/Blocks");
    // Doubled separators collapse, while "." and ".." are kept as written and not folded away; the
    // names around them still take their case from the disk.
    EXPECT_EQ(ResolveCaseInsensitive(root + "/world//./Blocks/../blocks/BLOCK1.wjo"),
              root + "/World/./Blocks/../Blocks/Block1.wjo");
    // Missing components give nothing.
    EXPECT_EQ(ResolveCaseInsensitive(root + "/World/Blocks/Block2.wjo"), "");
    // A missing folder in the middle ends the search, even though the names after it exist under
    // another folder.
    EXPECT_EQ(ResolveCaseInsensitive(root + "/Other/Blocks/Block1.wjo"), "");
    EXPECT_EQ(ResolveCaseInsensitive(""), "");
}

TEST(Paths, ResolvesNamesDifferingOnlyInCaseToTheFirstInByteOrder) {
    TempDir dir;
    // The two names need a file system that tells case apart; elsewhere the second write would
    // land in the first file.
    ASSERT_TRUE(dir.Write("pack.trc", "lower"));
    ASSERT_TRUE(dir.Write("Pack.trc", "upper"));
    // Neither "PACK.trc" exists: "Pack.trc" comes before "pack.trc" in byte order.
    EXPECT_EQ(ResolveCaseInsensitive(dir.File("PACK.trc")), dir.File("Pack.trc"));
    // An exact name wins before byte order is considered, although "Pack.trc" sorts first ('P' is
    // 0x50, 'p' is 0x70).
    EXPECT_EQ(ResolveCaseInsensitive(dir.File("pack.trc")), dir.File("pack.trc"));
}
