// The recent-folders list on its own: trimming, clearing, limits and appending.
#include "WJEdit2/Shell/CFolderHistoryCombo.h"

#include "platform/ui/OptionsStore.h"
#include "tests/support/TempDir.h"
#include "tests/support/ui/GuiTest.h"

#include <wx/frame.h>

#include <cstdlib>

namespace {

// Checks the recent-folders combo against an options store kept in a temporary folder. Entries
// live under numbered keys such as Folder0 and Folder1, and the last text under plain Folder.
// LoadEntries gives the combo its group and key name, so each test calls it before changing the
// list, then compares the combo's entries or the stored keys.
class FolderHistoryComboTest : public GuiTest {
protected:
    void SetUp() override {
        const char* saved = std::getenv("XDG_CONFIG_HOME");
        m_saved = saved != nullptr ? saved : "";
        setenv("XDG_CONFIG_HOME", m_config.Path().c_str(), 1);
        ui::OptionsStore::Open();
        ui::OptionsStore::CreateGroup("FolderHistory");
        m_frame = new wxFrame(nullptr, wxID_ANY, "history");
        m_combo = new CFolderHistoryCombo(m_frame, 1002);
    }
    void TearDown() override {
        m_frame->Destroy();
        ui::OptionsStore::Close();
        setenv("XDG_CONFIG_HOME", m_saved.c_str(), 1);
    }
    static void Store(const std::string& key, const std::string& value) {
        ASSERT_TRUE(ui::OptionsStore::Write("FolderHistory", key, value));
    }
    static std::string Stored(const std::string& key) {
        std::string value;
        return ui::OptionsStore::Read("FolderHistory", key, value) ? value : "<none>";
    }

    TempDir m_config;
    std::string m_saved;
    wxFrame* m_frame = nullptr;
    CFolderHistoryCombo* m_combo = nullptr;
};

using Entries = std::vector<std::string>;

}  // namespace

TEST_F(FolderHistoryComboTest, InsertTrimsAndRefusesEmptyTexts) {
    m_combo->LoadEntries("FolderHistory", "Folder", true, nullptr);
    // The result is the position of the entry, 0 being the top; -1 means that nothing was
    // inserted.
    EXPECT_EQ(m_combo->InsertEntry("  /data/A  "), 0);
    EXPECT_EQ(m_combo->InsertEntry("   "), -1);
    m_combo->StoreEntries(true);
    EXPECT_EQ(Stored("Folder0"), "/data/A");
    EXPECT_EQ(Stored("Folder1"), "<none>");
    EXPECT_EQ(Stored("Folder"), "/data/A");
}

TEST_F(FolderHistoryComboTest, LoadEndsAtAnEmptyOrOverlongValue) {
    Store("Folder0", "/a");
    // A value of 260 characters ends the loading and is not merely skipped, so "/c" behind it is
    // not loaded either.
    Store("Folder1", std::string(260, 'x'));
    Store("Folder2", "/c");
    m_combo->LoadEntries("FolderHistory", "Folder", true, nullptr);
    EXPECT_EQ(m_combo->Entries(), Entries{"/a"});
}

TEST_F(FolderHistoryComboTest, ClearDeletesNumberedKeysUpToTheFirstGapAndTheLastText) {
    // Folder2 is left out on purpose: clearing deletes 0 and 1, finds no 2 and stops, so Folder3
    // survives.
    for (const char* key : {"Folder0", "Folder1", "Folder3", "Folder"}) Store(key, "/x");
    m_combo->LoadEntries("FolderHistory", "Folder", true, nullptr);
    m_combo->ClearEntries(true);
    EXPECT_EQ(m_combo->GetCount(), 0u);
    EXPECT_EQ(Stored("Folder0"), "<none>");
    EXPECT_EQ(Stored("Folder1"), "<none>");
    EXPECT_EQ(Stored("Folder3"), "/x");
    EXPECT_EQ(Stored("Folder"), "<none>");
}

TEST_F(FolderHistoryComboTest, SetMaxEntriesAddEntriesAndAddCurrentText) {
    m_combo->LoadEntries("FolderHistory", "Folder", true, nullptr);
    // Appends in the given order, where InsertEntry puts the new text on top.
    EXPECT_EQ(m_combo->AddEntries({"/a", "/b", "/c", "/d"}, true), "/a");
    EXPECT_EQ(m_combo->Entries(), (Entries{"/a", "/b", "/c", "/d"}));
    // Lowering the limit cuts the list at once, dropping "/d" from its end.
    EXPECT_EQ(m_combo->SetMaxEntries(3), 3);
    EXPECT_EQ(m_combo->Entries(), (Entries{"/a", "/b", "/c"}));
    m_combo->SetSelection(2);
    // The current text "/c" is already listed, so it moves to the top instead of appearing twice.
    m_combo->AddCurrentText(true);
    EXPECT_EQ(m_combo->Entries(), (Entries{"/c", "/a", "/b"}));
    // The list is full at three, so the new entry pushes out the last one, "/b".
    m_combo->InsertEntry("/e");
    EXPECT_EQ(m_combo->Entries(), (Entries{"/e", "/c", "/a"}));
}
