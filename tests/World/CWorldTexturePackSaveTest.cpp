// The world's main packs saved with a project or an object file: every pack
// the opening would miss, or read as it was before, goes into the Textures
// folder beside the file; what the opening loads as it is stays untouched.
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "WJEngine2/Foundation/CReplacingFile.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Textures/CTexture.h"
#include "WJEngine2/Textures/CTexturePack.h"
#include "WJEngine2/World/CWorld.h"
#include "WJEngine2/World/CWorldProject.h"
#include "tests/support/FakeShell.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"
#include "tests/support/TextureFixtures.h"
#include "tests/support/WorldFixtures.h"

namespace {

namespace fs = std::filesystem;

// Every polygon of the world's objects names "p.tga" on its first layer.
void NameTextureEverywhere(CWorld& world) {
    for (int i = 0; i < world.GetWJObjectNum(); ++i) {
        CPolygonsGrid* grid = MainGrid(world.GetWJObject(i));
        for (int k = 0; k < grid->GetPolygonNum(); ++k) {
            std::string name = "p.tga";
            grid->GetPolygon(k)->SetTextureName(0, name.data());
            grid->GetPolygon(k)->m_impositionModes[0] = 1;
        }
    }
}

// How many polygons of the world draw a texture named "p.tga".
int PolygonsWithTheTexture(CWorld& world) {
    int count = 0;
    for (int i = 0; i < world.GetWJObjectNum(); ++i) {
        const CPolygonsGrid* grid = MainGrid(world.GetWJObject(i));
        for (int k = 0; k < grid->GetPolygonNum(); ++k) {
            const CTexture* texture = grid->GetPolygon(k)->GetTexture(0);
            count += texture != nullptr && std::strcmp(texture->GetName(), "p.tga") == 0;
        }
    }
    return count;
}

void WritePackFile(const std::string& path, const char* texture) {
    fs::create_directories(fs::path(path).parent_path());
    CTexturePack pack;
    if (texture != nullptr) AddRaw(pack, texture, 2, 2, 32);
    ASSERT_TRUE(pack.SaveTexturePackToFile(path.c_str()));
}

// A saved project ("track.wld", a ground of 2 x 2 quads in its one block)
// whose ground names "p.tga", opened as a track builder opens it.
class TexturePackSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_project = WriteSmallProject(m_dir.Path(), 2, 0.0f, 0.0f);
        ASSERT_FALSE(m_project.empty());
        ASSERT_EQ(Open(m_world), 1);
        ASSERT_EQ(m_world.GetWJObjectNum(), 1);
        NameTextureEverywhere(m_world);
    }
    void TearDown() override { CReplacingFile::FailNthFileForTesting(0); }

    int Open(CWorld& world) const { return world.OpenProject(m_project.c_str(), m_dir.Path().c_str()); }
    std::string Start(const std::string& name) const { return std::string(StartDirectory) + "/" + name; }

    LogCapture m_log;
    FakeShell m_shell;
    TempDir m_dir;
    TempDir m_other;
    std::string m_project;
    CWorld m_world;
};

// The pack holding "p.tga" made, or opened, as each row says; the save
// writes it into the project's Textures (the pack's file from then on)
// unless the opening loads its own file as it is; reopened, the ground
// draws the texture either way.
TEST_F(TexturePackSaveTest, EveryPackTheOpeningWouldMissGoesIntoTheProjectsTextures) {
    const fs::file_time_type long_ago = fs::file_time_type::clock::now() - std::chrono::hours(24);
    struct Row {
        const char* name;
        std::function<std::string()> file;  // where the pack's own file is
        bool madeInTheEditor;
        bool written;
    };
    const Row rows[] = {
        {"made beside the project", [&] { return m_dir.File("p.trc"); }, true, true},
        {"made in the project's Textures", [&] { return m_dir.File("Textures/p.trc"); }, true, true},
        {"opened from another folder", [&] { return m_other.File("p.trc"); }, false, true},
        {"opened from the project's Textures", [&] { return m_dir.File("Textures/p.trc"); }, false, false},
        {"opened from the start-up folder's Textures", [&] { return Start("Textures/p.trc"); }, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove_all(m_dir.File("Textures"));
        fs::remove_all(Start("Textures"));
        ASSERT_EQ(WriteSmallProject(m_dir.Path(), 2, 0.0f, 0.0f), m_project);
        CWorld world;
        ASSERT_EQ(Open(world), 1);
        NameTextureEverywhere(world);
        const std::string file = row.file();
        CTexturePack* pack = nullptr;
        if (row.madeInTheEditor) {
            // As the texture manager's New and Insert make it: the empty
            // pack's file written, then a texture put in.
            pack = world.CreateNewTexturePack();
            ASSERT_NE(pack, nullptr);
            pack->SetTexturePackPath(file.c_str());
            pack->SetTexturePackName("p.trc");
            WritePackFile(file, nullptr);
            AddRaw(*pack, "p.tga", 2, 2, 32);
            pack->m_modified = 1;
        } else {
            WritePackFile(file, "p.tga");
            fs::last_write_time(file, long_ago);
            pack = world.OpenTexturePack(file.c_str());
            ASSERT_NE(pack, nullptr);
        }
        world.UpdatePolygonTexturePointers();
        ASSERT_EQ(world.SaveProject(), 1);
        const std::string saved = m_dir.File("Textures/p.trc");
        if (row.written) {
            EXPECT_EQ(std::string(pack->GetTexturePackPath()), saved);
            EXPECT_EQ(pack->m_modified, 0);
            CTexturePack read;
            ASSERT_TRUE(read.LoadTexturePack(saved.c_str()));
            EXPECT_NE(read.FindTextureByName("p.tga"), nullptr);
        } else {
            EXPECT_EQ(std::string(pack->GetTexturePackPath()), file);
            EXPECT_EQ(fs::last_write_time(file), long_ago) << "the pack's file is not written again";
            EXPECT_EQ(fs::exists(saved), file == saved) << "no copy is made";
        }
        CWorld reopened;
        ASSERT_EQ(Open(reopened), 1);
        EXPECT_EQ(PolygonsWithTheTexture(reopened), 4);
        EXPECT_TRUE(reopened.unopenedTexturePacks.empty());
    }
    EXPECT_EQ(m_log.Lines().find("Error"), std::string::npos) << m_log.Lines();
}

// An object file names the world's packs too: a pack made in the editor
// goes into the Textures folder beside the file, with the file or not at
// all.
TEST_F(TexturePackSaveTest, AnObjectFileTakesThePacksItNamesIntoTheTexturesBesideIt) {
    CTexturePack* pack = m_world.CreateNewTexturePack();
    ASSERT_NE(pack, nullptr);
    pack->SetTexturePackPath(m_other.File("p.trc").c_str());
    pack->SetTexturePackName("p.trc");
    AddRaw(*pack, "p.tga", 2, 2, 32);
    pack->m_modified = 1;
    const std::string path = m_other.File("out/one.wjo");
    fs::create_directories(m_other.File("out"));
    ASSERT_TRUE(m_other.Write("out/one.wjo", "the file before"));

    // The pack cannot be written: neither is the file.
    const std::map<std::string, std::string> before = TempDir::DiskOf(m_other.Path());
    CReplacingFile::FailNthFileForTesting(1);
    EXPECT_EQ(m_world.SaveWJOFile(path.c_str()), 0);
    CReplacingFile::FailNthFileForTesting(0);
    EXPECT_EQ(TempDir::DiskOf(m_other.Path()), before);
    EXPECT_EQ(m_shell.Entries("box:"),
              (std::vector<std::string>{"box:There was an error, on saving file \"" + m_other.File("out/Textures/p.trc") +
                                        "\":\n" + std::strerror(ENOSPC) +
                                        ".\nThe files on disk are as they were before this save."}));
    EXPECT_EQ(pack->m_modified, 1);

    ASSERT_EQ(m_world.SaveWJOFile(path.c_str()), 1);
    EXPECT_EQ(std::string(pack->GetTexturePackPath()), m_other.File("out/Textures/p.trc"));
    EXPECT_EQ(pack->m_modified, 0);
    CWorld reopened;
    reopened.OpenWJOFile(path.c_str());
    EXPECT_EQ(PolygonsWithTheTexture(reopened), 4);
    EXPECT_TRUE(reopened.unopenedTexturePacks.empty());
}

// Two packs of one name (one made in the editor, one opened from another
// world's Textures): the file can name only one, so a save by either way
// is refused before any file changes, naming both; nothing is lost, and
// with one of them closed the save goes through.
TEST_F(TexturePackSaveTest, TwoPacksOfOneNameRefuseTheSaveBeforeAnyFileChanges) {
    const std::string made = m_other.File("packsA/same.trc");
    const std::string opened = m_other.File("world2/Textures/SAME.trc");
    WritePackFile(made, nullptr);
    WritePackFile(opened, "q.tga");
    const std::string object = m_dir.File("single/one.wjo");
    fs::create_directories(m_dir.File("single"));
    const struct {
        const char* way;
        std::string file;
        std::function<int()> save;
    } ways[] = {
        {"the project", m_project, [&] { return m_world.SaveProject(); }},
        {"an object file", object, [&] { return m_world.SaveWJOFile(object.c_str()); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        CTexturePack* first = m_world.CreateNewTexturePack();
        ASSERT_NE(first, nullptr);
        first->SetTexturePackPath(made.c_str());
        first->SetTexturePackName("same.trc");
        AddRaw(*first, "p.tga", 2, 2, 32);
        first->m_modified = 1;
        CTexturePack* second = m_world.OpenTexturePack(opened.c_str());
        ASSERT_NE(second, nullptr);
        const std::map<std::string, std::string> here = TempDir::DiskOf(m_dir.Path());
        const std::map<std::string, std::string> there = TempDir::DiskOf(m_other.Path());
        m_shell.Clear();
        EXPECT_EQ(way.save(), 0);
        EXPECT_EQ(TempDir::DiskOf(m_dir.Path()), here);
        EXPECT_EQ(TempDir::DiskOf(m_other.Path()), there);
        EXPECT_EQ(m_shell.Entries("box:"),
                  (std::vector<std::string>{
                      "box:There was an error, on saving file \"" + way.file +
                      "\":\nTwo open texture packs are named \"SAME.trc\": \"" + made + "\" and \"" + opened +
                      "\". The world keeps its packs by their names, so the save would lose one of them. Close one "
                      "of them in the Texture Manager, or give its file another name and open it again.\nThe files on "
                      "disk are as they were before this save."}));
        EXPECT_EQ(first->m_modified, 1);
        EXPECT_EQ(std::string(first->GetTexturePackPath()), made);

        ASSERT_TRUE(m_world.DeleteTexturePack(second));
        m_world.UpdatePolygonTexturePointers();
        ASSERT_EQ(way.save(), 1);
        ASSERT_TRUE(m_world.DeleteTexturePack(first));
    }
}

// What a project's save cannot write where the opening finds it refuses
// the save before any file changes, its box saying what and why in words;
// put right, the same save goes through and nothing was lost.
TEST_F(TexturePackSaveTest, WhatTheProjectSaveWouldLoseRefusesItBeforeAnyFileChanges) {
    const std::string loaded = "The save would lose it: give it one of the project's loaded blocks (Object "
                               "Properties, Common page, Block): 0.";
    const struct {
        const char* what;
        std::function<void(CWorld&)> make;
        std::function<std::string()> reason;
        std::function<void(CWorld&)> putRight;
    } rows[] = {
        {"an object of a block the project does not have",
         [](CWorld& world) { world.GetWJObject(0)->m_blockNumber = 2; },
         [&] { return "The object \"ground\" is in block 2, a block the project does not have.\n" + loaded; },
         [](CWorld& world) { world.GetWJObject(0)->m_blockNumber = 0; }},
        {"an object of a block not loaded",
         [](CWorld& world) {
             ASSERT_EQ(world.project->AddWJO("Blocks/b.wjo", 1), 1);
             world.GetWJObject(0)->m_blockNumber = 1;
         },
         [&] { return "The object \"ground\" is in block 1 (\"Blocks/b.wjo\"), which is not loaded.\n" + loaded; },
         [](CWorld& world) { world.GetWJObject(0)->m_blockNumber = 0; }},
        {"a paint pack of a block the project does not have",
         [&](CWorld& world) {
             CTexturePack* paint = world.CreateNewTexturePackPaint();
             paint->SetTexturePackName("old3.pnt");
             paint->SetTexturePackPath(m_dir.File("Blocks/old3.pnt").c_str());
             paint->m_blockNumber = 3;
         },
         [&] {
             return "The paint pack \"" + m_dir.File("Blocks/old3.pnt") +
                    "\" is of block 3, a block the project does not have: the save would lose it.";
         },
         [](CWorld& world) { world.DeleteAllTexturePackPaint(); }},
        {"a shadow-map pack of another world's folder",
         [&](CWorld& world) {
             CTexturePack* shadow = world.CreateNewTexturePackShadowMap();
             shadow->SetTexturePackName("a.shd");
             shadow->SetTexturePackPath(m_other.File("Blocks/a.shd").c_str());
             shadow->m_blockNumber = 0;
         },
         [&] {
             return "The shadow-map pack \"" + m_other.File("Blocks/a.shd") + "\" lies outside the world's folder \"" +
                    m_dir.Path() + "\", where the world keeps its files: it is not this world's.";
         },
         [](CWorld& world) { world.DeleteAllTexturePackShadowMap(); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_EQ(WriteSmallProject(m_dir.Path(), 2, 0.0f, 0.0f), m_project);
        CWorld world;
        ASSERT_EQ(Open(world), 1);
        ASSERT_EQ(world.GetWJObjectNum(), 1);
        row.make(world);
        const std::map<std::string, std::string> here = TempDir::DiskOf(m_dir.Path());
        const std::map<std::string, std::string> there = TempDir::DiskOf(m_other.Path());
        m_shell.Clear();
        EXPECT_EQ(world.SaveProject(), 0);
        EXPECT_EQ(TempDir::DiskOf(m_dir.Path()), here);
        EXPECT_EQ(TempDir::DiskOf(m_other.Path()), there);
        EXPECT_EQ(m_shell.Entries("box:"),
                  (std::vector<std::string>{"box:There was an error, on saving file \"" + m_project + "\":\n" +
                                            row.reason() + "\nThe files on disk are as they were before this save."}));
        EXPECT_EQ(world.GetWJObjectNum(), 1);

        row.putRight(world);
        ASSERT_EQ(world.SaveProject(), 1);
        CWorld reopened;
        ASSERT_EQ(Open(reopened), 1);
        ASSERT_EQ(reopened.GetWJObjectNum(), 1);
        EXPECT_STREQ(reopened.GetWJObject(0)->GetName(), "ground");
    }
}

}  // namespace
