// A drop-down list of recently used texts (folders) kept in the options
// store: under a group, the entries as <prefix>0, <prefix>1, ... most recent
// first, and the text shown when last stored under the last-text key. A combo
// that was never loaded has no group and behaves as a plain list.
#pragma once

#include <wx/combobox.h>

#include <string>
#include <vector>

class CFolderHistoryCombo : public wxComboBox {
public:
    // Without an owner the entries keep the order they are inserted in.
    CFolderHistoryCombo(wxWindow* parent, int id, void* pOwner = nullptr, const wxSize& size = wxDefaultSize);

    // Reads the entries of the group (skipping texts that are no existing
    // path while m_bCheckAccess is on); an empty or unreadable value ends
    // the list. Returns the last value read; empty without group or prefix.
    std::string LoadEntries(const char* section, const char* keyPrefix, bool saveLast, const char* lastKey);
    // Puts the trimmed text first, removes an equal older entry (exact,
    // case-sensitive), keeps at most m_nMaxEntries and selects it. Returns its
    // index; -1 for an empty text. Without a group: appended.
    int InsertEntry(const std::string& text);
    // Writes the entries and deletes the keys after them; with saveLast also
    // the current text. addCurrent first inserts the current text.
    void StoreEntries(bool addCurrent);

    // Appends the texts; selects the first entry when asked. Returns the current text.
    std::string AddEntries(const std::vector<std::string>& texts, bool selectFirst);
    // Empties the list; with deleteStored (and a group) also deletes the
    // numbered keys from 0 up to the first missing one and the last-text key.
    void ClearEntries(bool deleteStored);
    // Keeps the first n entries; returns the count.
    int SetMaxEntries(int n);
    // Inserts the current text (nothing for an empty one when onlyIfNotEmpty).
    void AddCurrentText(bool onlyIfNotEmpty);

    // The entries in list order.
    std::vector<std::string> Entries() const;

    std::string m_strSection;
    std::string m_strKeyPrefix;
    std::string m_strLastKey;
    void* m_pOwner;
    int m_nMaxEntries = 100;
    bool m_bSaveLast = true;
    bool m_bCheckAccess = false;

private:
    std::string LastTextKey() const;
    std::string CurrentText() const;
};
