/*
 * Keeps folder strings in a fixed array of pointers, each filled slot owning its own heap copy.
 * AddPath, DeletePath and the two moves go by m_count, while SetPath reaches all slots and leaves
 * the count alone. Reordering only swaps pointers, so no string is copied again.
 */
#include "WJEngine2/World/CEnvironmentTexturePathList.h"

#include <cstring>

namespace {

char* CopyText(const char* text) {
    const std::size_t length = std::strlen(text);
    char* copy = static_cast<char*>(EngineAlloc(length + 1));
    if (copy != nullptr) std::memcpy(copy, text, length + 1);
    return copy;
}

}  // namespace

CEnvironmentTexturePathList::~CEnvironmentTexturePathList() { Clear(); }

const char* CEnvironmentTexturePathList::GetPath(int index) const {
    if (index < 0 || index >= kSlots) return nullptr;
    return m_paths[index];
}

void CEnvironmentTexturePathList::AddPath(const char* path) {
    if (path == nullptr || m_count >= kSlots) return;
    // Copied before the old slot is freed, so a failed allocation leaves the list as it was.
    char* copy = CopyText(path);
    if (copy == nullptr) return;
    // A slot past the used ones may hold a folder set there directly.
    EngineFree(m_paths[m_count]);
    m_paths[m_count] = copy;
    ++m_count;
}

void CEnvironmentTexturePathList::SetPath(int index, const char* path) {
    if (path == nullptr || index < 0 || index >= kSlots) return;
    EngineFree(m_paths[index]);
    m_paths[index] = CopyText(path);
}

void CEnvironmentTexturePathList::DeletePath(int index) {
    if (index < 0 || index >= m_count) return;
    EngineFree(m_paths[index]);
    for (int i = index; i + 1 < m_count; ++i) m_paths[i] = m_paths[i + 1];
    // With 4 used slots and index 1, slots 2 and 3 have moved to 1 and 2. Slot 3 still points at
    // the string slot 2 now owns, and Clear would free it twice.
    m_paths[m_count - 1] = nullptr;
    --m_count;
}

void CEnvironmentTexturePathList::MoveUp(int index) {
    if (index <= 0 || index >= m_count) return;
    char* swap = m_paths[index - 1];
    m_paths[index - 1] = m_paths[index];
    m_paths[index] = swap;
}

void CEnvironmentTexturePathList::MoveDown(int index) {
    if (index < 0 || index + 1 >= m_count) return;
    char* swap = m_paths[index + 1];
    m_paths[index + 1] = m_paths[index];
    m_paths[index] = swap;
}

void CEnvironmentTexturePathList::FreeAll() {
    for (int i = 0; i < m_count && i < kSlots; ++i) {
        EngineFree(m_paths[i]);
        m_paths[i] = nullptr;
    }
}

void CEnvironmentTexturePathList::Clear() {
    // Goes past m_count because SetPath may have filled a later slot.
    for (char*& path : m_paths) {
        EngineFree(path);
        path = nullptr;
    }
    m_count = 0;
}
