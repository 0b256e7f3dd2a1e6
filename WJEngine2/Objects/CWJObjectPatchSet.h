// What an object's named per-patch sets (its joint vertex sets and its vertex
// selection sets) have in common: a name of at most kMaxNameLength characters
// in a fixed buffer, and one entry per patch, in the order of the object's
// patch index, that the set owns (new[] on the entry class's heap).
//
// A set class derives from CWJObjectPatchSet<itself, its entry class> and
// gives its failure lines as Derived::kAllocateMemError and
// Derived::kCopyError. Entry needs CopyFrom(const Entry*), GetVertexNum()
// and its record (WriteRecord, ReadRecord).
//
// In the object record and the joint vertex set files a set begins with its
// head, the name (str16) and 4 reserved int32, and ends with its entries, the
// entry count (int32) and each entry's record; a set class may store fields
// of its own between the two.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "WJEngine2/Foundation/BinaryStream.h"
#include "WJEngine2/Foundation/ErrorLog.h"

template <class Derived, class Entry>
class CWJObjectPatchSet {
public:
    // Room for a name of at most kMaxNameLength characters and its zero.
    static constexpr int kNameSize = 260;
    static constexpr int kMaxNameLength = kNameSize - 1;

    CWJObjectPatchSet(const CWJObjectPatchSet&) = delete;
    CWJObjectPatchSet& operator=(const CWJObjectPatchSet&) = delete;

    // Copies the text into the name; false, with the name unchanged, for
    // null or a text longer than kMaxNameLength characters.
    bool SetName(const char* text) {
        if (text == nullptr) return false;
        const std::size_t length = std::strlen(text);
        if (length > static_cast<std::size_t>(kMaxNameLength)) return false;
        std::memset(m_name, 0, sizeof m_name);
        std::memcpy(m_name, text, length);
        return true;
    }
    // Copies the name into a buffer of at least kNameSize characters;
    // nothing for null.
    void GetName(char* buffer) const {
        if (buffer == nullptr) return;
        std::memcpy(buffer, m_name, sizeof m_name);
    }
    const char* GetNameText() const { return m_name; }

    // Destroys the old entries and makes n empty ones (none for n <= 0);
    // false, logged, with no entries when they cannot be allocated.
    bool AllocateMem(int n) {
        FreeEntries();
        if (n <= 0) return true;
        m_entries = new Entry[static_cast<std::size_t>(n)];
        if (m_entries == nullptr) {
            LogLine(Derived::kAllocateMemError);
            LogPlace(__FILE__, __LINE__);
            return false;
        }
        m_entryCount = n;
        return true;
    }
    // Takes the other set's name and a copy of each of its entries; nothing
    // for null. False, logged, with no entries when an allocation fails.
    // Whatever a set class keeps beside name and entries is the caller's.
    bool Copy(const Derived* other) {
        if (other == nullptr || other == this) return true;
        std::memcpy(m_name, other->m_name, sizeof m_name);
        FreeEntries();
        if (other->m_entryCount <= 0) return true;
        m_entries = new Entry[static_cast<std::size_t>(other->m_entryCount)];
        bool ok = m_entries != nullptr;
        if (ok) {
            m_entryCount = other->m_entryCount;
            for (int i = 0; i < m_entryCount && ok; ++i) {
                m_entries[i].CopyFrom(&other->m_entries[i]);
                ok = m_entries[i].GetVertexNum() == other->m_entries[i].GetVertexNum();
            }
        }
        if (!ok) {
            FreeEntries();
            LogLine(Derived::kCopyError);
            LogPlace(__FILE__, __LINE__);
        }
        return ok;
    }

    int GetEntryNum() const { return m_entryCount; }
    // Entry i (one per patch); null outside 0 .. count - 1.
    Entry* GetEntry(int i) const {
        if (m_entries == nullptr || i < 0 || i >= m_entryCount) return nullptr;
        return &m_entries[i];
    }

    // Whether the set can be written as it stands: a name with its zero in
    // the buffer and the entries its count promises.
    bool IsRecordWritable() const {
        return std::strlen(m_name) < static_cast<std::size_t>(kNameSize) && m_entryCount >= 0 &&
               (m_entryCount == 0 || m_entries != nullptr);
    }

    // ---- Arrays of sets ------------------------------------------------------
    // An object keeps each kind of set in one array (new[] on the set class's
    // heap) that is replaced whole: a new array of the new size, the sets
    // moved into it (Derived::TakeFrom), the old array destroyed.

    // The set count (int32) and the set records.
    static void WriteRecords(CBinaryWriter& out, const Derived* sets, int count) {
        out.WriteI32(count);
        for (int n = 0; n < count; ++n) sets[n].WriteRecord(out);
    }
    // The set count and that many set records, read into a new array
    // (null for none); false, with the reader failed and nothing returned,
    // when they cannot be read.
    static bool ReadRecords(CBinaryReader& in, Derived** sets, int* count) {
        *sets = nullptr;
        *count = 0;
        const std::int32_t stored = in.ReadI32();
        if (in.Failed() || stored < 0 ||
            !in.CheckCount(static_cast<std::uint64_t>(stored), Derived::kMinRecordBytes)) {
            in.SetFailed();
            return false;
        }
        if (stored == 0) return true;
        auto* read = new Derived[static_cast<std::size_t>(stored)];
        if (read == nullptr) {
            in.SetFailed();
            return false;
        }
        for (int n = 0; n < stored; ++n) {
            if (!read[n].ReadRecord(in)) break;
        }
        if (in.Failed()) {
            delete[] read;
            return false;
        }
        *sets = read;
        *count = stored;
        return true;
    }
    // The array with the added sets after its own; the added sets are left
    // empty. False, with nothing changed, when the new array cannot be had.
    static bool AppendToArray(Derived*& sets, std::int32_t& count, Derived* added, int addedCount) {
        if (addedCount <= 0) return true;
        auto* grown = new Derived[static_cast<std::size_t>(count + addedCount)];
        if (grown == nullptr) return false;
        for (int n = 0; n < count; ++n) grown[n].TakeFrom(&sets[n]);
        for (int n = 0; n < addedCount; ++n) grown[count + n].TakeFrom(&added[n]);
        delete[] sets;
        sets = grown;
        count += addedCount;
        return true;
    }
    // The array without set n (nothing for n outside 0 .. count - 1). False,
    // with nothing changed, when the new array cannot be had.
    static bool RemoveFromArray(Derived*& sets, std::int32_t& count, int n) {
        if (n < 0 || n >= count) return true;
        Derived* kept = nullptr;
        if (count > 1) {
            kept = new Derived[static_cast<std::size_t>(count - 1)];
            if (kept == nullptr) return false;
            for (int from = 0, to = 0; from < count; ++from) {
                if (from != n) kept[to++].TakeFrom(&sets[from]);
            }
        }
        delete[] sets;
        sets = kept;
        count -= 1;
        return true;
    }

    char m_name[kNameSize];
    Entry* m_entries = nullptr;
    std::int32_t m_entryCount = 0;

protected:
    CWJObjectPatchSet() { std::memset(m_name, 0, sizeof m_name); }
    ~CWJObjectPatchSet() { FreeEntries(); }

    // Takes over the other set's name and entries; the other is left without
    // entries. Nothing for null or for this set itself.
    void TakeNameAndEntries(CWJObjectPatchSet* other) {
        if (other == nullptr || other == this) return;
        FreeEntries();
        std::memcpy(m_name, other->m_name, sizeof m_name);
        m_entries = other->m_entries;
        m_entryCount = other->m_entryCount;
        other->m_entries = nullptr;
        other->m_entryCount = 0;
    }

    void WriteHead(CBinaryWriter& out) const {
        out.WriteString16(m_name);
        out.WriteZeros(4 * 4);
    }
    // Reads the head into this set; false, with the reader failed, when it is
    // cut short or the name is too long.
    bool ReadHead(CBinaryReader& in) {
        char name[kNameSize];
        in.ReadString16(name, sizeof name);
        in.Skip(4 * 4);
        if (in.Failed() || !SetName(name)) {
            in.SetFailed();
            return false;
        }
        return true;
    }
    bool WriteEntries(CBinaryWriter& out) const {
        out.WriteI32(m_entryCount);
        for (int i = 0; i < m_entryCount; ++i) m_entries[i].WriteRecord(out);
        return !out.Failed();
    }
    // Reads the entries into this set; false, with the reader failed, for a
    // negative count, a count the rest of the file cannot hold, a short or
    // bad entry, or memory.
    bool ReadEntries(CBinaryReader& in) {
        const std::int32_t count = in.ReadI32();
        // An entry takes at least its uint16 count.
        if (in.Failed() || count < 0 || !in.CheckCount(static_cast<std::uint64_t>(count), 2) ||
            !AllocateMem(count)) {
            in.SetFailed();
            return false;
        }
        for (int i = 0; i < count; ++i) {
            if (!m_entries[i].ReadRecord(in)) return false;
        }
        return !in.Failed();
    }

private:
    void FreeEntries() {
        delete[] m_entries;
        m_entries = nullptr;
        m_entryCount = 0;
    }
};
