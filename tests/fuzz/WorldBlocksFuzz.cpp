// Fuzz target of a world project's block loading and saving: the input bytes
// are the block files of a small project in a temporary folder, opened
// through the world's own block loading, saved, streamed out by the blocks'
// load flags, and saved again.
//
// The project lists four blocks (paths as written on Windows):
//   0 "Blocks\a.wjo"  the input;
//   1 "Blocks\b.wjo"  the input's first half (a cut copy of a good block),
//                     with the input as its paint and shadow-map packs;
//   2 "Blocks\c.wjo"  no file;
//   3 "Blocks\d.wjo"  the input, under ID 0 again: the loading reads the
//                     first block of an ID only, so this file is never
//                     read, and never written.
// What must hold, else the target aborts so that the fuzzer reports it:
//   - every listed ID is read once, and a missing file counts as failed;
//   - the files of a block whose read failed (block, packs, or absence),
//     and the file of the repeated ID, stay byte for byte through every
//     save and streaming pass;
//   - a block read whole and written back by the world (by the save or as it
//     is streamed out) reads whole again.
// Files are written only under one temporary folder of the process, which
// also stands for the start-up folder (its "Temp" takes the backups); the
// error log is off.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "WJEngine2/World/CWorld.h"
#include "WJEngine2/World/CWorldProject.h"
#include "tests/fuzz/FuzzScratchFolder.h"

namespace {

namespace fs = std::filesystem;

constexpr std::int32_t kBlocks = 3;
const char* const kBlockFiles[kBlocks] = {"Blocks/a.wjo", "Blocks/b.wjo", "Blocks/c.wjo"};

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "WorldBlocksFuzz: %s\n", what);
    std::abort();
}

FuzzScratchFolder& Scratch() {
    static FuzzScratchFolder folder("wj-blocks-fuzz");
    return folder;
}

void Write(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    const bool written = file != nullptr && (size == 0 || std::fwrite(data, 1, size, file) == size);
    if ((file != nullptr && std::fclose(file) != 0) || !written) Fail("cannot write a fixture file");
}

// The file's bytes, or nothing for no file.
struct SFile {
    bool exists = false;
    std::string bytes;
    bool operator==(const SFile&) const = default;
};

// Read with the C library's files, whose code lies outside the target: the
// streams' inline code took other branches from run to run, and so made
// the fixture's own coverage differ.
SFile Read(const std::string& path) {
    SFile file;
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (in == nullptr) return file;
    file.exists = true;
    char buffer[65536];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0) file.bytes.append(buffer, got);
    std::fclose(in);
    return file;
}

// A block's files: the block file and its two packs.
std::vector<SFile> FilesOf(const FuzzScratchFolder& scratch, std::int32_t id) {
    const std::string block = kBlockFiles[id];
    const std::string stem = block.substr(0, block.size() - 3);
    return {Read(scratch.File(block.c_str())), Read(scratch.File((stem + "pnt").c_str())),
            Read(scratch.File((stem + "shd").c_str()))};
}

const CWorldProject::SReadBlock* FindRead(const CWorld& world, std::int32_t id) {
    for (const CWorldProject::SReadBlock& read : world.project->m_readBlocks)
        if (read.id == id) return &read;
    return nullptr;
}

// Every ID listed was read exactly once, a missing file failed; the IDs
// read whole.
std::vector<bool> CheckReads(const CWorld& world) {
    std::vector<bool> whole(kBlocks, false);
    for (std::int32_t id = 0; id < kBlocks; ++id) {
        int times = 0;
        for (const CWorldProject::SReadBlock& read : world.project->m_readBlocks) times += read.id == id ? 1 : 0;
        if (times != 1) Fail("a listed block was not read exactly once");
        whole[static_cast<std::size_t>(id)] = !FindRead(world, id)->failed;
    }
    if (whole[2]) Fail("a block without a file was taken as read");
    return whole;
}

// The failed blocks' files and the unread one are as they were before the
// open.
void CheckKept(const FuzzScratchFolder& scratch, const std::vector<std::vector<SFile>>& before,
               const std::vector<bool>& whole, const char* when) {
    if (Read(scratch.File("Blocks/d.wjo")) != before.back()[0]) {
        std::fprintf(stderr, "WorldBlocksFuzz: the unread block changed %s\n", when);
        Fail("a block file nobody read was changed");
    }
    for (std::int32_t id = 0; id < kBlocks; ++id) {
        if (whole[static_cast<std::size_t>(id)]) continue;
        if (FilesOf(scratch, id) != before[static_cast<std::size_t>(id)]) {
            std::fprintf(stderr, "WorldBlocksFuzz: block %d changed %s\n", id, when);
            Fail("the files of a block that could not be read were changed");
        }
    }
}

void WriteProject(const FuzzScratchFolder& scratch) {
    CWorldProject project;
    if (!project.SetProjectName("track")) Fail("project name");
    const char* const paths[] = {"Blocks\\a.wjo", "Blocks\\b.wjo", "Blocks\\c.wjo", "Blocks\\d.wjo"};
    const std::int32_t ids[] = {0, 1, 2, 0};
    for (int i = 0; i < 4; ++i) {
        if (project.AddWJO(paths[i], ids[i]) != 1) Fail("project block");
        project.SetWJOLoadFlag(i, 1);
    }
    if (!project.SaveTo(scratch.File("track.wld").c_str())) Fail("project file");
}

// The blocks read whole and written back by the world read whole again,
// each into a world of its own (the project's loading also makes the
// world's surroundings, which a file's read does not need).
void CheckWrittenReadAgain(const FuzzScratchFolder& scratch, const std::vector<bool>& whole, const char* when) {
    for (std::int32_t id = 0; id < kBlocks; ++id) {
        if (!whole[static_cast<std::size_t>(id)]) continue;
        CWorld fresh;
        if (fresh.OpenFrom(scratch.File(kBlockFiles[id]).c_str()) == 0) {
            std::fprintf(stderr, "WorldBlocksFuzz: block %d written %s\n", id, when);
            Fail("a block the world wrote does not read again");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzScratchFolder& scratch = Scratch();
    const FuzzScratchFolder::CInput input(scratch);
    // The folder as the fixture makes it, whatever the last input left.
    std::error_code ignored;
    for (const fs::directory_entry& entry : fs::directory_iterator(scratch.Path())) fs::remove_all(entry.path(), ignored);
    fs::create_directories(scratch.File("Blocks"));
    fs::create_directories(scratch.File("Temp"));
    WriteProject(scratch);
    Write(scratch.File(kBlockFiles[0]), data, size);
    Write(scratch.File(kBlockFiles[1]), data, size / 2);
    Write(scratch.File("Blocks/b.pnt"), data, size);
    Write(scratch.File("Blocks/b.shd"), data, size);
    Write(scratch.File("Blocks/d.wjo"), data, size);
    std::vector<std::vector<SFile>> before;
    for (std::int32_t id = 0; id < kBlocks; ++id) before.push_back(FilesOf(scratch, id));
    before.push_back({Read(scratch.File("Blocks/d.wjo"))});

    CWorld world;
    if (world.OpenProject(scratch.File("track.wld").c_str(), scratch.Path().c_str()) == 0)
        Fail("a project that could be read did not open");
    const std::vector<bool> whole = CheckReads(world);
    world.SaveProject();
    CheckKept(scratch, before, whole, "by the save");
    CheckWrittenReadAgain(scratch, whole, "by the save");

    // Every block streamed out: a block read whole is written as it goes, a
    // failed one is forgotten (its objects, when another block's file
    // brought some, stay) and its files stay.
    for (int i = 0; i < world.project->GetWJONum(); ++i) world.project->SetWJOLoadFlag(i, 0);
    world.ManageLoadedBlocks();
    CheckKept(scratch, before, whole, "by the unloading");
    CheckWrittenReadAgain(scratch, whole, "by the unloading");
    world.SaveProject();
    CheckKept(scratch, before, whole, "by the save after the unloading");
    return 0;
}
