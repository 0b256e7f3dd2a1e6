/*
 * Keeps a recent-texts list in a combo box and mirrors it to numbered keys in the options store.
 * LoadEntries sets the group, prefix and last-text key that the other methods work with, so it
 * comes before any insert or store that should act as history. Inserting and trimming change only
 * the list; the store follows when StoreEntries runs, or when ClearEntries is asked to delete. The
 * numbered keys must run without a gap, since reading stops at the first empty value and deleting
 * at the first missing key.
 */
#include "WJEdit2/Shell/CFolderHistoryCombo.h"

#include "platform/ui/OptionsStore.h"

#include <wx/fileconf.h>

#include <unistd.h>

namespace {

// Longest value read back; a longer one counts as empty.
constexpr std::size_t kMaxValue = 259;
// Bounds the deleting loops to indexes 0 to 999; a missing key normally ends them sooner.
constexpr int kMaxStoredKeys = 1000;

// Strips spaces only, not tabs. For "  a b " the first kept index is 2 and the last 4, so 3
// characters remain: "a b".
std::string Trim(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return std::string();
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// An overlong value returns as empty but still sets present, so the deleting loops remove it
// instead of taking it for the end of the keys.
std::string ReadValue(const std::string& group, const std::string& key, bool* present = nullptr) {
    std::string value;
    const bool found = ui::OptionsStore::Read(group, key, value);
    if (present != nullptr) *present = found;
    return found && value.size() <= kMaxValue ? value : std::string();
}

void DeleteValue(const std::string& group, const std::string& key) {
    // The false keeps the group in place even when its last entry goes.
    if (wxFileConfig* config = ui::OptionsStore::Config())
        config->DeleteEntry(wxString::FromUTF8("/" + group + "/" + key), false);
}

}  // namespace

CFolderHistoryCombo::CFolderHistoryCombo(wxWindow* parent, int id, void* pOwner, const wxSize& size)
    : wxComboBox(parent, id, wxString(), wxDefaultPosition, size, 0, nullptr,
                 wxCB_DROPDOWN | wxCB_READONLY | (pOwner != nullptr ? wxCB_SORT : 0)),
      m_pOwner(pOwner) {}

// With the prefix "Dir" and no key of its own, the last text is stored under "Dir", apart from the
// entries "Dir0", "Dir1" and so on.
std::string CFolderHistoryCombo::LastTextKey() const {
    if (!m_strLastKey.empty()) return m_strLastKey;
    if (!m_strKeyPrefix.empty()) return m_strKeyPrefix;
    return "Last";
}

std::string CFolderHistoryCombo::CurrentText() const { return GetValue().utf8_string(); }

std::vector<std::string> CFolderHistoryCombo::Entries() const {
    std::vector<std::string> entries;
    for (unsigned i = 0; i < GetCount(); ++i) entries.push_back(GetString(i).utf8_string());
    return entries;
}

// Rows already in the list stay, so a second load appends to them. With saveLast the result is the
// stored last text, even if no row matches it; otherwise it is the value that ended the loop.
std::string CFolderHistoryCombo::LoadEntries(const char* section, const char* keyPrefix, bool saveLast,
                                             const char* lastKey) {
    if (section == nullptr || *section == '\0' || keyPrefix == nullptr) return std::string();
    m_strSection = section;
    m_strKeyPrefix = keyPrefix;
    m_bSaveLast = saveLast;
    m_strLastKey = lastKey != nullptr ? lastKey : "";
    std::string value;
    for (int i = 0;; ++i) {
        value = ReadValue(m_strSection, m_strKeyPrefix + std::to_string(i));
        // A path that fails the access check is skipped without ending the loop, but its key still
        // counts towards the limit.
        if (!value.empty() && (!m_bCheckAccess || ::access(value.c_str(), F_OK) == 0))
            Append(wxString::FromUTF8(value));
        if (value.empty() || i + 1 >= m_nMaxEntries) break;
    }
    if (m_bSaveLast) {
        value = ReadValue(m_strSection, LastTextKey());
        if (!value.empty()) {
            const int found = FindString(wxString::FromUTF8(value), true);
            if (found != wxNOT_FOUND) SetSelection(found);
            else if (!HasFlag(wxCB_READONLY)) SetValue(wxString::FromUTF8(value));
        }
    }
    return value;
}

int CFolderHistoryCombo::InsertEntry(const std::string& text) {
    if (m_strSection.empty() || m_strKeyPrefix.empty()) return Append(wxString::FromUTF8(text));
    const std::string entry = Trim(text);
    if (entry.empty()) return -1;
    Insert(wxString::FromUTF8(entry), 0);
    // The search starts at 1 because row 0 is the new entry itself. Inserting B into A, B, C gives
    // B, A, B, C; row 2 goes and B, A, C remains.
    for (unsigned i = 1; i < GetCount(); ++i) {
        if (GetString(i).utf8_string() == entry) {
            Delete(i);
            break;
        }
    }
    while (static_cast<int>(GetCount()) > m_nMaxEntries) Delete(m_nMaxEntries);
    SetSelection(0);
    return 0;
}

void CFolderHistoryCombo::StoreEntries(bool addCurrent) {
    if (m_strSection.empty()) return;
    if (addCurrent) {
        const std::string current = Trim(CurrentText());
        if (!current.empty()) InsertEntry(current);
    }
    ui::OptionsStore::CreateGroup(m_strSection);
    int n = 0;
    for (; n < static_cast<int>(GetCount()) && n <= m_nMaxEntries; ++n)
        ui::OptionsStore::Write(m_strSection, m_strKeyPrefix + std::to_string(n), GetString(n).utf8_string());
    // Removes what a longer earlier list left behind, which the next load would otherwise read.
    // With three rows written over keys 0 to 4, keys 3 and 4 are deleted and the loop stops at 5.
    for (int i = n; i < kMaxStoredKeys; ++i) {
        bool present = false;
        ReadValue(m_strSection, m_strKeyPrefix + std::to_string(i), &present);
        if (!present) break;
        DeleteValue(m_strSection, m_strKeyPrefix + std::to_string(i));
    }
    if (m_bSaveLast) ui::OptionsStore::Write(m_strSection, LastTextKey(), CurrentText());
}

// Bypasses InsertEntry: no trimming, no duplicate check and no limit.
std::string CFolderHistoryCombo::AddEntries(const std::vector<std::string>& texts, bool selectFirst) {
    for (const std::string& text : texts) Append(wxString::FromUTF8(text));
    if (selectFirst && GetCount() > 0) SetSelection(0);
    return CurrentText();
}

void CFolderHistoryCombo::ClearEntries(bool deleteStored) {
    Clear();
    // The group and prefix stay set, so the combo can be filled and stored again under the same
    // keys.
    if (!deleteStored || m_strSection.empty()) return;
    for (int i = 0; i < kMaxStoredKeys; ++i) {
        bool present = false;
        ReadValue(m_strSection, m_strKeyPrefix + std::to_string(i), &present);
        if (!present) break;
        DeleteValue(m_strSection, m_strKeyPrefix + std::to_string(i));
    }
    DeleteValue(m_strSection, LastTextKey());
}

int CFolderHistoryCombo::SetMaxEntries(int n) {
    // Deleting at n moves the later rows up, so the index stays the same: with five rows and n =
    // 3, row 3 is deleted twice.
    m_nMaxEntries = n;
    while (n >= 0 && static_cast<int>(GetCount()) > n) Delete(n);
    return static_cast<int>(GetCount());
}

void CFolderHistoryCombo::AddCurrentText(bool onlyIfNotEmpty) {
    const std::string current = CurrentText();
    // The flag matters only for a combo without group or prefix; otherwise InsertEntry refuses a
    // blank text itself.
    if (onlyIfNotEmpty && Trim(current).empty()) return;
    InsertEntry(current);
}
