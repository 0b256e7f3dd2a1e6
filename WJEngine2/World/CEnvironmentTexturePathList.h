// The world's list of up to 16 folders searched, in index order, for
// textures that no texture pack supplies. The used slots come first; each
// holds a copy of its folder on the engine heap. The document keeps the list
// in its options and the path manager dialog edits it.
#pragma once

#include <cstdint>

#include "WJEngine2/Foundation/EngineHeap.h"

class CEnvironmentTexturePathList {
public:
    WJ_CLASS_HEAP(CEnvironmentTexturePathList)

    static constexpr int kSlots = 16;

    CEnvironmentTexturePathList() = default;
    // Frees every slot.
    ~CEnvironmentTexturePathList();
    CEnvironmentTexturePathList(const CEnvironmentTexturePathList&) = delete;
    CEnvironmentTexturePathList& operator=(const CEnvironmentTexturePathList&) = delete;

    std::int32_t GetCount() const { return m_count; }
    // The slot's folder; null when the slot is empty or outside 0 .. 15.
    const char* GetPath(int index) const;
    // Copies the folder into the slot after the last used one and raises the
    // count; null, a full list or no memory changes nothing.
    void AddPath(const char* path);
    // Replaces the slot's folder by a copy (the count stays); a null path or
    // an index outside 0 .. 15 does nothing; without memory the slot is left
    // empty.
    void SetPath(int index, const char* path);
    // Frees the slot and moves the later used slots one place down; an index
    // outside the used slots does nothing.
    void DeletePath(int index);
    // Swap a used slot with the one before (after) it; the first (last) used
    // slot and an index outside the used slots stay.
    void MoveUp(int index);
    void MoveDown(int index);
    // Frees the used slots; the count stays (the list is about to go).
    void FreeAll();
    // Frees every slot; count 0.
    void Clear();

private:
    char* m_paths[kSlots] = {};
    std::int32_t m_count = 0;
};
