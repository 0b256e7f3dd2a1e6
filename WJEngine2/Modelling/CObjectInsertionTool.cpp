/*
 * Keeps the set of objects available for insertion: the objects live in a separate library world,
 * their settings in the m_entries array. An entry and its object are joined by a number, the
 * entry's key being equal to the object's m_blockNumber, so both sides must be added and removed
 * together. InsertWJObject loads a file and adds such a pair, DeleteWJObject removes one, and
 * ClearObjectSet drops the whole set with its placements. The remaining lookups search the edited
 * world, m_world, for objects the tool remembers by ID or by pointer.
 */
#include "WJEngine2/Modelling/CObjectInsertionTool.h"

#include <cstddef>
#include <cstring>
#include <string>

#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Foundation/ShellServices.h"
#include "WJEngine2/Foundation/strutil.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"
#include "WJEngine2/World/SaveFailure.h"
#include "platform/win32/MessageBox.h"

namespace {

// Whole seconds, so two calls within the same second return the same seed.
std::uint32_t SecondsNow() { return static_cast<std::uint32_t>(std::time(nullptr)); }


}  // namespace

CObjectInsertionTool::SeedFunction CObjectInsertionTool::seedFunction = SecondsNow;

// Clears the raw bytes first, which requires the struct to hold plain data. The key becomes 0,
// which is also the first key InsertWJObject hands out, so the caller must set it.
void SObjectSetEntry::SetDefaults() {
    std::memset(this, 0, sizeof *this);
    intensity = 1;
    globalScaling = 1.0f;
    alignmentSelectionSet = -1;
    sourceJointSet = -1;
    destinationJointSet = -1;
}

CObjectInsertionTool::~CObjectInsertionTool() {
    ClearObjectSet();
    EngineFree(m_placements);
    m_placements = nullptr;
    m_placementCount = 0;
}

CVector3* CObjectInsertionTool::GetSurfaceNormal(CVector3* out) const {
    if (out != nullptr) *out = m_normal;
    return out;
}

// ID 0 stands for no object, matching what SetLastInserted stores for null. Because an ID is kept
// instead of a pointer, an object that has left the world is simply not found.
CWJObject* CObjectInsertionTool::FindInWorld(std::uint64_t id) const {
    if (m_world == nullptr || id == 0) return nullptr;
    for (CWJObject* object = m_world->GetWJObjectList(); object != nullptr; object = object->GetNextWJObject()) {
        if (object->m_objectID == id) return object;
    }
    return nullptr;
}

CWJObject* CObjectInsertionTool::GetLastInserted() const { return FindInWorld(m_lastInsertedID); }

void CObjectInsertionTool::SetLastInserted(const CWJObject* object) {
    m_lastInsertedID = object != nullptr ? object->m_objectID : 0;
}

CWJObject* CObjectInsertionTool::GetPickedObject() const {
    if (m_pickedObject == nullptr || m_world == nullptr) return nullptr;
    // Only an object still in the world: the pointer may outlive a deletion.
    for (CWJObject* object = m_world->GetWJObjectList(); object != nullptr; object = object->GetNextWJObject()) {
        // The remembered pointer is compared but not dereferenced, so it may be stale here.
        if (object == m_pickedObject) return object;
    }
    return nullptr;
}

// The result points into the array itself and goes stale once an insertion, deletion or clear
// replaces that array.
SObjectSetEntry* CObjectInsertionTool::GetObjectSetEntry(int i) const {
    if (m_entries == nullptr || i < 0 || i >= m_entryCount) return nullptr;
    return &m_entries[i];
}

CWJObject* CObjectInsertionTool::FindLibraryObject(int key) const {
    if (m_libraryWorld == nullptr) return nullptr;
    for (CWJObject* object = m_libraryWorld->GetWJObjectList(); object != nullptr;
         object = object->GetNextWJObject()) {
        if (object->m_blockNumber == key) return object;
    }
    return nullptr;
}

void CObjectInsertionTool::ClearObjectSet() {
    delete m_libraryWorld;
    m_libraryWorld = nullptr;
    EngineFree(m_entries);
    m_entries = nullptr;
    m_entryCount = 0;
    // The placements point into the library world and the entries.
    EngineFree(m_placements);
    m_placements = nullptr;
    m_placementCount = 0;
}

void CObjectInsertionTool::InsertWJObject(const char* path) {
    if (path == nullptr) return;
    if (m_libraryWorld == nullptr) {
        m_libraryWorld = new CWorld;
        if (m_libraryWorld == nullptr) {
            WJ_LOG_FAILURE(kInsertError);
            return;
        }
        m_libraryWorld->skipTextureBindingOnOpen = 1;
    }
    // The entry's path as files made on Windows keep it: below the working
    // directory "\\" and the rest with "\\" separators (the directory removed
    // only at a folder boundary), any other path whole.
    const std::size_t pathLength = std::strlen(path);
    const std::size_t startLength = std::strlen(StartDirectory);
    // With the working directory "C:\work", "C:\work\obj\a.wjo" is stored as "\obj\a.wjo", while
    // "C:\work2\a.wjo" stays whole because no separator follows the prefix. The comparison is
    // case-sensitive. The file itself is opened by the full path.
    const bool below = startLength > 0 && pathLength > startLength &&
                       std::strncmp(path, StartDirectory, startLength) == 0 &&
                       (path[startLength] == '/' || path[startLength] == '\\');
    // Made once from its source: assigning text to a string that holds a
    // block compares the two blocks' addresses.
    std::string stored(below ? path + startLength : path);
    if (below) {
        for (char& c : stored) {
            if (c == '/') c = '\\';
        }
    }
    char name[SObjectSetEntry::kTextSize] = {};
    const char* slash = std::strrchr(path, '/');
    const char* backslash = std::strrchr(path, '\\');
    // The separator further right wins, so mixed paths work: "a/b\c.wjo" gives "c.wjo".
    const char* last = slash > backslash ? slash : backslash;
    CopyTextBounded(name, sizeof name, last != nullptr ? last + 1 : path);
    const bool fits = pathLength < static_cast<std::size_t>(SObjectSetEntry::kTextSize);

    // The file is read as its open would read it: a stopped save of it
    // completed or taken back first; where that cannot be done, nothing is
    // read and the box says why.
    // A save taken back on the way is told at once.
    std::string why;
    // A path too long for an entry skips this step and is refused at the open below, before
    // anything is read.
    const bool whole = !fits || FinishInterruptedSaveOf(path, &why);
    TellTakenBackSaves();
    if (!whole) {
        WJ_LOG_FAILURE(kInsertError);
        ShellMessageBox(("Cannot open \"" + std::string(path) + "\": " + why + ".").c_str(), "Error",
                        win32::MB_OK | win32::MB_ICONERROR);
        return;
    }
    // The loops below recognise the new object by m_loaded, so marks from earlier loads must be
    // gone before the open.
    m_libraryWorld->ClearNewWJObjectFlags();
    if (!fits || m_libraryWorld->OpenWJOFileWithCount(path, 1) == 0) {
        char text[3 * SObjectSetEntry::kTextSize];
        CopyTextBounded(text, sizeof text, "Too many WJObjects in the file ");
        // The path can be longer than the buffer, since paths that did not fit also come here. The
        // bound is the room left minus the terminator, so a long text is cut.
        std::strncat(text, path, sizeof text - std::strlen(text) - 1);
        std::strncat(text, ". Must be ONE object only", sizeof text - std::strlen(text) - 1);
        ShellMessageBox(text, nullptr, win32::MB_OK);
        m_libraryWorld->ClearNewWJObjectFlags();
        return;
    }
    // A key no entry uses: one more than the largest.
    std::int32_t key = 0;
    // Keys 0, 2 and 5 give 6, and an empty set gives 0. Gaps are not filled, but the number of a
    // deleted largest key is handed out again.
    for (int i = 0; i < m_entryCount; ++i) {
        if (m_entries[i].key >= key) key = m_entries[i].key + 1;
    }
    bool flagged = false;
    for (CWJObject* object = m_libraryWorld->GetWJObjectList(); object != nullptr;
         object = object->GetNextWJObject()) {
        if (object->m_loaded == 0) continue;
        m_libraryWorld->AssignNewIDs(object);
        object->m_blockNumber = key;
        flagged = true;
    }
    if (flagged) {
        auto* grown = EngineAllocZeroed<SObjectSetEntry>(m_entryCount + 1);
        if (grown == nullptr) {
            WJ_LOG_FAILURE(kInsertError);
            // Without an entry the loaded object could not be reached by key, so it is taken out
            // again; the old array is still intact. The next pointer is read before the deletion
            // that would invalidate it.
            for (CWJObject* object = m_libraryWorld->GetWJObjectList(); object != nullptr;) {
                CWJObject* next = object->GetNextWJObject();
                if (object->m_loaded != 0) m_libraryWorld->DeleteWJObject(object);
                object = next;
            }
        } else {
            // The copy overwrites the defaults of the existing entries, leaving them in the added
            // slot alone.
            for (int i = 0; i <= m_entryCount; ++i) grown[i].SetDefaults();
            if (m_entryCount > 0) std::memcpy(grown, m_entries, sizeof(SObjectSetEntry) * m_entryCount);
            SObjectSetEntry& added = grown[m_entryCount];
            added.key = key;
            CopyTextBounded(added.name, sizeof added.name, name);
            CopyTextBounded(added.path, sizeof added.path, stored.c_str());
            EngineFree(m_entries);
            m_entries = grown;
            ++m_entryCount;
        }
    }
    m_libraryWorld->ClearNewWJObjectFlags();
}

void CObjectInsertionTool::DeleteWJObject(int key) {
    if (m_libraryWorld == nullptr || m_libraryWorld->GetWJObjectList() == nullptr) return;
    int keep = 0;
    for (int i = 0; i < m_entryCount; ++i) keep += m_entries[i].key != key ? 1 : 0;
    SObjectSetEntry* kept = nullptr;
    // The smaller array is allocated before anything is deleted, so a failure here leaves objects
    // and entries as they were. It is not needed when no entry remains or none matches.
    if (keep > 0 && keep < m_entryCount) {
        kept = EngineAllocZeroed<SObjectSetEntry>(keep);
        if (kept == nullptr) {
            WJ_LOG_FAILURE(kDeleteError);
            return;
        }
    }
    for (CWJObject* object = m_libraryWorld->GetWJObjectList(); object != nullptr;) {
        CWJObject* next = object->GetNextWJObject();
        if (object->m_blockNumber == key) m_libraryWorld->DeleteWJObject(object);
        object = next;
    }
    if (keep == m_entryCount) return;
    // The placements may point at the deleted object and entries.
    EngineFree(m_placements);
    m_placements = nullptr;
    m_placementCount = 0;
    if (keep == 0) {
        EngineFree(m_entries);
        m_entries = nullptr;
        m_entryCount = 0;
        return;
    }
    int at = 0;
    // Uses the same test as the count above, so exactly `keep` entries are written, in their old
    // order: deleting key 1 from 0, 1, 2 leaves 0, 2.
    for (int i = 0; i < m_entryCount; ++i) {
        if (m_entries[i].key != key) kept[at++] = m_entries[i];
    }
    EngineFree(m_entries);
    m_entries = kept;
    m_entryCount = keep;
}
