/*
 * Exercises the file layer on real files, each test in a temporary folder of its own. Pattern
 * matching is checked first on plain strings, then through FindFiles, which applies the last part
 * of a path as the pattern and the rest as the folder. The later tests create, delete and copy,
 * and look at the disk after a refusal as well as after a success, since a failed call must leave
 * things as they were.
 */
#include "platform/win32/Files.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

using win32::FindData;
using win32::FindFiles;

namespace {

using NameList = std::vector<std::string>;

// Entry names, folders marked with a trailing "/".
NameList Names(const std::vector<FindData>& entries) {
    NameList names;
    for (const FindData& entry : entries) names.push_back(entry.name + (entry.isFolder ? "/" : ""));
    return names;
}

}  // namespace

TEST(Files, MatchesPatternsLikeTheOriginalPlatform) {
    struct Case {
        const char* name;
        const char* pattern;
        bool matches;
    } cases[] = {
        {"Asphalt.mtr", "*.mtr", true},
        {"ASPHALT.MTR", "*.mtr", true},
        {"Asphalt.mtr.bak", "*.mtr", false},
        {"old.Asphalt.mtr", "*.mtr", true},
        {".mtr", "*.mtr", true},
        {"Asphalt.mt", "*.mtr", false},
        {"water.vsh", "water.?sh", true},
        {"water.sh", "water.?sh", false},
        {"Block12.wjo", "Block*.wjo", true},
        {"Block.wjo", "Block*.wjo", true},
        {"Block1.wjo", "Block?.wjo", true},
        {"Block12.wjo", "Block?.wjo", false},
        {"README", "*.*", true},
        {"a.b", "*.*", true},
        {"README", "*", true},
        {"abcabd", "*ab?", true},
        {"abcabc", "*abd", false},
        {"anything", "", false},
        {"", "*", true},
    };
    // Case is ignored, '?' takes exactly one character and '*' may take none. "*.*" also matches a
    // name with no dot. For "abcabd" against "*ab?" the first "ab" leaves "abd" unmatched after
    // '?', so the matcher has to go back and let '*' take "abc" before it succeeds.
    for (const Case& c : cases) {
        EXPECT_EQ(win32::MatchesPattern(c.name, c.pattern), c.matches) << c.name << " ~ " << c.pattern;
    }
}

TEST(Files, ListsMatchingEntriesSortedAndTellsFoldersFromFiles) {
    TempDir dir;
    for (const char* name : {"QuickTools/grass.mtr", "QuickTools/Asphalt.MTR", "QuickTools/road.rd",
                             "QuickTools/Zebra.mtr", "QuickTools/notes.mtr.txt", "QuickTools/sub.mtr/inner.mtr"}) {
        ASSERT_TRUE(dir.Write(name, "x"));
    }
    // The order ignores case: by byte value "Zebra.mtr" would come before "grass.mtr". The folder
    // sub.mtr matches like a file, but inner.mtr inside it is not listed.
    EXPECT_EQ(Names(FindFiles(dir.File("QuickTools/*.mtr").c_str())),
              (NameList{"Asphalt.MTR", "grass.mtr", "sub.mtr/", "Zebra.mtr"}));
    EXPECT_EQ(Names(FindFiles(dir.File("QuickTools/*").c_str())),
              (NameList{"Asphalt.MTR", "grass.mtr", "notes.mtr.txt", "road.rd", "sub.mtr/", "Zebra.mtr"}));
    // A folder named in another case (a path stored on the original platform) is found.
    EXPECT_EQ(Names(FindFiles(dir.File("quicktools/*.RD").c_str())), NameList{"road.rd"});

    EXPECT_TRUE(FindFiles(dir.File("QuickTools/*.vsh").c_str()).empty());
    EXPECT_TRUE(FindFiles(dir.File("Missing/*.mtr").c_str()).empty());
    // A path ending in a slash leaves an empty pattern, which matches nothing.
    EXPECT_TRUE(FindFiles(dir.File("QuickTools/").c_str()).empty());
    EXPECT_TRUE(FindFiles(nullptr).empty());
}

TEST(Files, DeletesOneFileButNeverAFolder) {
    TempDir dir;
    ASSERT_TRUE(dir.Write("Blocks/Block1.wjo", "x"));
    EXPECT_FALSE(win32::DeleteFileA(dir.File("Blocks").c_str()));
    EXPECT_TRUE(win32::FolderExists(dir.File("Blocks").c_str()));
    EXPECT_TRUE(win32::DeleteFileA(dir.File("Blocks/Block1.wjo").c_str()));
    EXPECT_FALSE(win32::FileExists(dir.File("Blocks/Block1.wjo").c_str()));
    // Deleting a file that is already gone counts as a failure, not as done.
    EXPECT_FALSE(win32::DeleteFileA(dir.File("Blocks/Block1.wjo").c_str()));
    EXPECT_FALSE(win32::DeleteFileA(nullptr));
}

TEST(Files, CreatesOneFolderAndTellsFilesFromFolders) {
    TempDir dir;
    const std::string temp = dir.File("Temp");
    EXPECT_FALSE(win32::FolderExists(temp.c_str()));
    EXPECT_TRUE(win32::CreateDirectoryA(temp.c_str()));
    EXPECT_TRUE(win32::FolderExists(temp.c_str()));
    EXPECT_FALSE(win32::FileExists(temp.c_str()));
    // Exists already, or its parent is missing: refused.
    EXPECT_FALSE(win32::CreateDirectoryA(temp.c_str()));
    // Only the last folder of a path is created, so "a" is not made on the way to "a/b".
    EXPECT_FALSE(win32::CreateDirectoryA(dir.File("a/b").c_str()));
    EXPECT_FALSE(win32::CreateDirectoryA(nullptr));

    ASSERT_TRUE(dir.Write("Temp/World.we", "x"));
    EXPECT_TRUE(win32::FileExists(dir.File("Temp/World.we").c_str()));
    EXPECT_FALSE(win32::FolderExists(dir.File("Temp/World.we").c_str()));
    EXPECT_FALSE(win32::FileExists(dir.File("Temp/Other.we").c_str()));
    EXPECT_FALSE(win32::FileExists(nullptr));
    EXPECT_FALSE(win32::FolderExists(nullptr));
}

TEST(Files, CopiesAFileOverAnotherOrRefusesAndLeavesTheTargetAlone) {
    TempDir dir;
    std::string bytes(200000, '\0');
    // Steps of 7 run through all 256 byte values, zero and line ends included, so a copy that
    // stops at a zero or translates text would show.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
    ASSERT_TRUE(dir.Write("World.we", bytes));
    ASSERT_TRUE(dir.Write("Temp/World.we", "old backup"));
    const std::string source = dir.File("World.we");
    const std::string target = dir.File("Temp/World.we");

    // The last argument refuses an existing target when true. With false the longer source
    // replaces the old content whole.
    EXPECT_FALSE(win32::CopyFileA(source.c_str(), target.c_str(), true));
    EXPECT_EQ(TempDir::Read(target), "old backup");
    EXPECT_TRUE(win32::CopyFileA(source.c_str(), target.c_str(), false));
    EXPECT_EQ(TempDir::Read(target), bytes);
    EXPECT_TRUE(win32::CopyFileA(source.c_str(), dir.File("Temp/New.we").c_str(), true));
    EXPECT_EQ(TempDir::Read(dir.File("Temp/New.we")), bytes);

    // A missing source or target folder fails without leaving anything behind.
    EXPECT_FALSE(win32::CopyFileA(dir.File("Missing.we").c_str(), target.c_str(), false));
    // The earlier copy must survive, so the target may not be emptied before the source is known
    // to exist.
    EXPECT_EQ(TempDir::Read(target), bytes);
    EXPECT_FALSE(win32::CopyFileA(source.c_str(), dir.File("NoFolder/World.we").c_str(), false));
    EXPECT_FALSE(win32::CopyFileA(dir.File("Temp").c_str(), dir.File("Copy").c_str(), false));
    // The full listings would show a stray "Copy" or "NoFolder", or a partly written file left by
    // a refused copy.
    EXPECT_EQ(Names(FindFiles(dir.File("Temp/*").c_str())), (NameList{"New.we", "World.we"}));
    EXPECT_EQ(Names(FindFiles(dir.File("*").c_str())), (NameList{"Temp/", "World.we"}));
}

TEST(Files, CopyKeepsTheSourcePermissions) {
    TempDir dir;
    ASSERT_TRUE(dir.Write("run.sh", "#!/bin/sh\n"));
    // An execute bit for owner and group is not what a newly created file normally gets, so 0750
    // on the copy must come from the source.
    ASSERT_EQ(::chmod(dir.File("run.sh").c_str(), 0750), 0);
    ASSERT_TRUE(win32::CopyFileA(dir.File("run.sh").c_str(), dir.File("copy.sh").c_str(), false));
    struct stat info;
    ASSERT_EQ(::stat(dir.File("copy.sh").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0750u);
}
