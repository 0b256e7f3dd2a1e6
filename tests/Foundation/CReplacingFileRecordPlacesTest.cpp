// Where the record of a stopped save is looked for: only where a save of
// this editor could have left one for the file (beside it, and in the folder
// of the project whose Blocks or Textures folder holds it). A name ending
// like a record anywhere else (a note, an empty file, a folder, a link,
// another user's file) neither keeps a file from being saved nor is read;
// a record where one may lie still protects what it names.
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "WJEngine2/Foundation/CReplacingFile.h"
#include "WJEngine2/Foundation/ReplacingFileRecord.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

namespace {

// A project "track.wld" three folders below the test's folder, with its
// environment file, block files in Blocks and below it, and a pack in
// Textures: every kind of file a project's save writes.
class RecordPlacesTest : public ::testing::Test {
protected:
    static constexpr const char* kProject = "up/over/track";

    void SetUp() override {
        for (const std::string& file : Files()) ASSERT_TRUE(m_root.Write(Relative(file), "old " + Relative(file)));
    }
    void TearDown() override {
        // Whatever a case made unreadable can be removed.
        std::error_code ignored;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(m_root.Path(), ignored)) {
            ::chmod(entry.path().c_str(), entry.is_directory() ? 0700 : 0600);
        }
    }

    std::string Project(const std::string& name = "") const {
        return name.empty() ? m_root.File(kProject) : m_root.File(std::string(kProject) + "/" + name);
    }
    std::string Relative(const std::string& path) const { return path.substr(m_root.Path().size() + 1); }
    // The project's files, the project's own first.
    std::vector<std::string> Files() const {
        return {Project("track.wld"), Project("track.we"), Project("Blocks/a.wjo"), Project("Blocks/far/c.wjo"),
                Project("Textures/p.trc")};
    }

    // True when a lone replacing file writes `path`.
    static bool SaveAlone(const std::string& path, const std::string& bytes) {
        CReplacingFile file(path.c_str());
        if (file.File() == nullptr) return false;
        std::fputs(bytes.c_str(), file.File());
        return file.Commit();
    }
    // True when the project's save (its files in one set, recorded in its
    // folder) writes every file.
    bool SaveProject(const std::string& bytes) const {
        CReplacingFileSet set(Project().c_str(), "track.wld");
        for (const std::string& path : Files()) {
            CReplacingFile file(path.c_str());
            if (file.File() == nullptr) return false;
            std::fputs(bytes.c_str(), file.File());
            if (!file.Commit()) return false;
        }
        return set.Commit();
    }
    // A record of a stopped save at `record`, naming `named` (relative to
    // the record's folder), each waiting under the temporary "Ab12Cd".
    static void WriteRecordNaming(const std::string& record, const std::vector<std::string>& named) {
        std::vector<replacing::SRecordEntry> entries;
        for (const std::string& each : named) entries.push_back({each, "Ab12Cd", replacing::kExistedFlag});
        int error = 0;
        ASSERT_TRUE(replacing::WriteRecord(record, replacing::kForward, entries, &error)) << record;
    }

    LogCapture m_log;
    TempDir m_root;
};

// What a stray name is and where it lies.
struct SStray {
    const char* name;
    const char* where;  // relative to the test's folder
    std::function<void(const std::string& path, const std::string& record)> make;
};

void MakeNote(const std::string& path, const std::string&) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    FILE* file = std::fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fputs("things to do: move the start line\n", file);
    std::fclose(file);
}

void MakeEmpty(const std::string& path, const std::string&) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    FILE* file = std::fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
}

void MakeFolder(const std::string& path, const std::string&) {
    ASSERT_TRUE(std::filesystem::create_directories(path + "/inside"));
}

// A link to a real record that names the project's files as seen from the
// link's folder: obeyed through the link, it would hold every save.
void MakeLinkToRecord(const std::string& path, const std::string& record) {
    const std::string target = path + ".target";
    std::filesystem::copy_file(record, target);
    std::filesystem::create_symlink(target, path);
}

// Another user's file nobody else may read, holding a real record that
// names the project's files: read, it would hold every save, and unread it
// would be a record that cannot be used. Only root can give a file to
// another user; run as another user, the file is this user's own, and a
// record of this user's beside a project file is one.
bool CanMakeAnotherUsersFile() { return ::geteuid() == 0; }
void MakeOtherUsersRecord(const std::string& path, const std::string& record) {
    std::filesystem::copy_file(record, path);
    ASSERT_EQ(::chmod(path.c_str(), 0), 0);
    ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
}

// A stray name ending like a record, in a folder above the project, in the
// project's folder or in its Blocks or Textures folder, keeps no file of
// the project from being saved, by the project's save or alone, blocks no
// check before an export there, keeps no leftover from being removed, and
// is left as it is. Where the stray holds a real record whose entries name
// the project's files (from its own folder), it is not obeyed either.
TEST_F(RecordPlacesTest, AStrayNameOutsideTheRecordsPlacesBlocksNothing) {
    const SStray strays[] = {
        {"a text note two folders up", "up/notes.wjsave", MakeNote},
        {"an empty file in the project's parent", "up/over/empty.wjsave", MakeEmpty},
        {"a folder in the project's parent", "up/over/kept.wjsave", MakeFolder},
        {"a link at the top to a record naming the project's files", "top.wjsave", MakeLinkToRecord},
        {"another user's unreadable record two folders up", "up/other.wld.wjsave", MakeOtherUsersRecord},
        {"a text note in the project's folder", "up/over/track/notes.wjsave", MakeNote},
        {"an empty file in Blocks", "up/over/track/Blocks/empty.wjsave", MakeEmpty},
        {"a folder in Textures", "up/over/track/Textures/kept.wjsave", MakeFolder},
        {"a link in Blocks/far to a record naming its files", "up/over/track/Blocks/far/top.wjsave",
         MakeLinkToRecord},
    };
    int round = 0;
    for (const SStray& stray : strays) {
        SCOPED_TRACE(stray.name);
        const bool otherUsers = std::string(stray.where).ends_with("other.wld.wjsave");
        if (otherUsers && !CanMakeAnotherUsersFile()) continue;
        const std::string path = m_root.File(stray.where);
        // The record the stray may hold names the project's files as seen
        // from the stray's folder.
        std::vector<std::string> named;
        const std::filesystem::path folder = std::filesystem::path(path).parent_path();
        for (const std::string& file : Files()) {
            named.push_back(std::filesystem::path(file).lexically_relative(folder).generic_string());
        }
        const std::string record = m_root.File("record-" + std::to_string(round));
        WriteRecordNaming(record, named);
        stray.make(path, record);
        std::filesystem::remove(record);
        // A world of that name beside the stray, as a world's record has.
        const std::string world = path.substr(0, path.size() - std::strlen(replacing::kRecordSuffix));
        if (otherUsers) {
            ASSERT_TRUE(m_root.Write(Relative(world), "another user's world"));
        }
        const auto strayBefore = TempDir::DiskOf(m_root.Path());
        const std::string bytes = "round " + std::to_string(++round);

        EXPECT_TRUE(SaveProject(bytes));
        for (const std::string& file : Files()) EXPECT_EQ(TempDir::Read(file), bytes) << file;
        for (const std::string& file : Files()) {
            EXPECT_TRUE(SaveAlone(file, "alone " + bytes)) << file;
            EXPECT_EQ(TempDir::Read(file), "alone " + bytes) << file;
            std::string why;
            EXPECT_TRUE(CReplacingFileSet::CompleteSavesNaming(file, &why)) << file << ": " << why;
            EXPECT_EQ(CReplacingFileSet::WaitingSaveNaming(file), "") << file;
        }
        std::string target;
        std::string why;
        EXPECT_FALSE(CReplacingFileSet::RefusedByWaitingSave(Files(), &target, &why)) << target << ": " << why;

        // A leftover of a save stopped before its record goes.
        ASSERT_TRUE(m_root.Write(Relative(Project("Blocks/x.wjo.wjsave-Qq11Qq")), "left"));
        ASSERT_TRUE(CReplacingFileSet::FinishInterrupted(Project(), "track.wld",
                                                         {Project("Blocks"), Project("Textures")}));
        EXPECT_FALSE(std::filesystem::exists(Project("Blocks/x.wjo.wjsave-Qq11Qq")));

        // The stray itself is as it was.
        std::error_code error;
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(path, error)));
        const auto after = TempDir::DiskOf(m_root.Path());
        for (const auto& [name, content] : strayBefore) {
            if (name.starts_with(std::string(kProject) + "/")) continue;
            ASSERT_TRUE(after.contains(name)) << name;
            EXPECT_EQ(after.at(name), content) << name;
        }
        EXPECT_EQ(m_log.Text().find("\" is not written over: "), std::string::npos) << m_log.Lines();
        // The stray goes before the next one comes.
        ::chmod(path.c_str(), 0600);
        std::filesystem::remove_all(path, error);
        std::filesystem::remove(path + ".target", error);
    }
}

// A name ending ".wjsave" counts as a record only where a save of this
// editor could have left it: made by this user beside a file of a kind whose
// saves record themselves (a project, a world kept as one object file), or
// beside a temporary of one. Each name below holds a real record naming the
// project's files in its folder: beside a note, beside a file of a kind the
// project's save writes without a record of its own (its environment file, a
// pack), beside nothing, beside a folder, or another user's, it keeps no
// file from being saved and is left as it is; beside each kind that records
// itself (its name in any case), or beside a temporary of one, it is obeyed.
TEST_F(RecordPlacesTest, OnlyANameASaveCouldHaveLeftCountsAsARecord) {
    struct SName {
        std::string name;
        std::string record;                // relative to the project
        std::function<void()> beside;      // what lies beside it
        bool counts;
        bool anotherUsers = false;
    };
    const auto file = [&](const std::string& relative) {
        return [this, relative] { ASSERT_TRUE(m_root.Write(Relative(Project(relative)), "beside")); };
    };
    std::vector<SName> names = {
        {"beside a text note", "notes.wjsave", file("notes"), false},
        {"beside the environment file", "track.we.wjsave", [] {}, false},
        {"beside a pack", "Textures/p.trc.wjsave", [] {}, false},
        {"beside nothing", "other.wjsave", [] {}, false},
        {"beside nothing of a kind that records itself", "gone.wld.wjsave", [] {}, false},
        {"beside a folder", "kept.wld.wjsave",
         [this] { ASSERT_TRUE(std::filesystem::create_directories(Project("kept.wld/inside"))); }, false},
    };
    if (CanMakeAnotherUsersFile()) {
        names.push_back({"another user's, beside a project file", "other.wld.wjsave", file("other.wld"), false, true});
    }
    // A world kept as a link is replaced by its save's rename, which comes
    // after the record.
    names.push_back({"beside a link to a project file", "linked.wld.wjsave",
                     [this] { std::filesystem::create_symlink(Project("track.wld"), Project("linked.wld")); }, true});
    for (const char* kind : replacing::kRecordedKinds) {
        names.push_back({std::string("beside a file of the kind ") + kind, std::string("other") + kind + ".wjsave",
                         file(std::string("other") + kind), true});
        std::string upper = std::string("OTHER") + kind;
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        names.push_back({"beside a file of that kind named in capitals", upper + ".wjsave", file(upper), true});
        names.push_back({std::string("beside a temporary of the kind ") + kind, std::string("new") + kind + ".wjsave",
                         file(std::string("new") + kind + ".wjsave-Zz99Yy"), true});
    }
    for (const SName& each : names) {
        SCOPED_TRACE(each.name);
        const std::string record = Project(each.record);
        const std::filesystem::path folder = std::filesystem::path(record).parent_path();
        std::vector<std::string> named;
        for (const std::string& path : Files()) {
            const std::string relative = std::filesystem::path(path).lexically_relative(folder).generic_string();
            if (!relative.starts_with("..")) named.push_back(relative);
        }
        WriteRecordNaming(record, named);
        each.beside();
        if (each.anotherUsers) {
            ASSERT_EQ(::chmod(record.c_str(), 0), 0);
            ASSERT_EQ(::chown(record.c_str(), 65534, 65534), 0);
        }
        const auto before = TempDir::DiskOf(m_root.Path());

        std::string target;
        std::string why;
        EXPECT_EQ(CReplacingFileSet::RefusedByWaitingSave(Files(), &target, &why), each.counts) << why;
        EXPECT_EQ(SaveAlone(Files().back(), "alone"), !each.counts);
        EXPECT_EQ(SaveProject("the project"), !each.counts);
        if (each.counts) {
            EXPECT_EQ(TempDir::DiskOf(m_root.Path()), before);
            EXPECT_NE(why.find("\"" + record + "\""), std::string::npos) << why;
        } else {
            for (const std::string& path : Files()) EXPECT_EQ(TempDir::Read(path), "the project") << path;
            const auto after = TempDir::DiskOf(m_root.Path());
            EXPECT_EQ(after.at(Relative(record)), before.at(Relative(record)));
        }
        ::chmod(record.c_str(), 0600);
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            const std::string name = entry.path().filename();
            if (name.find(".wjsave") != std::string::npos || name.starts_with("other") ||
                name.starts_with("OTHER") || name == "notes" || name == "kept.wld" || name == "linked.wld") {
                std::filesystem::remove_all(entry.path(), error);
            }
        }
        SetUp();
    }
}

// Where a save of this editor leaves records, they still protect what they
// name, a lone save and the project's check before work alike: the project's
// record beside its file names its environment file, its block files in
// Blocks and below it and its packs in Textures; a block file's own record
// beside it names that file; and a file under a record's name that cannot be
// used there (no plain file, a link, a note where the world's record lies)
// may name any file of the set, so none is written.
TEST_F(RecordPlacesTest, ARecordWhereASaveLeavesOneStillProtectsWhatItNames) {
    const std::string projectRecord = Project("track.wld.wjsave");
    const std::string blockRecord = Project("Blocks/a.wjo.wjsave");
    const struct {
        const char* name;
        std::function<void()> make;
        std::vector<std::string> refused;  // relative to the project
        std::string record;                // the record the refusal names
    } cases[] = {
        {"the project's record",
         [&] { WriteRecordNaming(projectRecord, {"track.we", "Blocks/a.wjo", "Blocks/far/c.wjo", "Textures/p.trc"}); },
         {"track.we", "Blocks/a.wjo", "Blocks/far/c.wjo", "Textures/p.trc"}, projectRecord},
        {"a block file's own record", [&] { WriteRecordNaming(blockRecord, {"a.wjo"}); }, {"Blocks/a.wjo"},
         blockRecord},
        {"a folder under the project's record name",
         [&] { ASSERT_TRUE(std::filesystem::create_directories(projectRecord + "/inside")); },
         {"track.we", "Blocks/a.wjo", "Blocks/far/c.wjo", "Textures/p.trc"}, projectRecord},
        {"a link under the project's record name",
         [&] { std::filesystem::create_symlink(Project("track.we"), projectRecord); },
         {"track.we", "Blocks/a.wjo", "Blocks/far/c.wjo", "Textures/p.trc"}, projectRecord},
        {"a note under the project's record name", [&] { MakeNote(projectRecord, ""); },
         {"track.we", "Blocks/a.wjo", "Blocks/far/c.wjo", "Textures/p.trc"}, projectRecord},
        // A world's first save that stopped: its file is not there yet, its
        // temporary is.
        {"a new world's record beside its temporary",
         [&] {
             ASSERT_TRUE(m_root.Write(Relative(Project("new.wld.wjsave-Zz99Yy")), "new world"));
             MakeNote(Project("new.wld.wjsave"), "");
         },
         {"Blocks/a.wjo", "Textures/p.trc"}, Project("new.wld.wjsave")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        const auto before = TempDir::DiskOf(m_root.Path());
        for (const std::string& relative : c.refused) {
            SCOPED_TRACE(relative);
            const std::string file = Project(relative);
            EXPECT_FALSE(SaveAlone(file, "the user's"));
            std::string target;
            std::string why;
            EXPECT_TRUE(CReplacingFileSet::RefusedByWaitingSave({file}, &target, &why));
            EXPECT_EQ(target, file);
            EXPECT_NE(why.find("\"" + c.record + "\""), std::string::npos) << why;
        }
        EXPECT_FALSE(SaveProject("the user's"));
        EXPECT_EQ(TempDir::DiskOf(m_root.Path()), before);
        std::error_code error;
        std::filesystem::remove_all(projectRecord, error);
        std::filesystem::remove_all(blockRecord, error);
        std::filesystem::remove(Project("new.wld.wjsave"), error);
        std::filesystem::remove(Project("new.wld.wjsave-Zz99Yy"), error);
    }
}

// Reached through a link that hides the name of its Blocks folder, a block
// file is still found in its project's record, and the world is named by the
// folder as the system finds it.
TEST_F(RecordPlacesTest, ABlockFileReachedThroughALinkIsFoundInItsProjectsRecord) {
    WriteRecordNaming(Project("track.wld.wjsave"), {"Blocks/a.wjo"});
    const std::string linked = m_root.File("shortcut");
    std::filesystem::create_directory_symlink(Project("Blocks"), linked);
    char real[PATH_MAX];
    ASSERT_NE(::realpath(Project().c_str(), real), nullptr);
    EXPECT_EQ(CReplacingFileSet::WaitingSaveNaming(linked + "/a.wjo"), std::string(real) + "/track.wld");
    EXPECT_FALSE(SaveAlone(linked + "/a.wjo", "the user's"));
    EXPECT_EQ(CReplacingFileSet::WaitingSaveNaming(linked + "/b.wjo"), "");
}

}  // namespace
