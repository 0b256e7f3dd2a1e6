/*
 * Serves zero-filled blocks from one private Win32 heap, whose live count is nonzero only while
 * that heap exists.
 */
#include "render-driver/DriverHeap.h"

#include "platform/win32/Heap.h"

namespace {

win32::HANDLE g_heap = nullptr;
int g_liveBlocks = 0;

}  // namespace

void* DriverHeapAlloc(std::size_t bytes) noexcept {
    if (g_heap == nullptr) {
        g_heap = win32::HeapCreate(win32::HEAP_GENERATE_EXCEPTIONS, 0, 0);
        if (g_heap == nullptr) return nullptr;
    }
    void* block = win32::HeapAlloc(g_heap, win32::HEAP_ZERO_MEMORY, bytes);
    if (block != nullptr) ++g_liveBlocks;
    return block;
}

void DriverHeapFree(void* block) noexcept {
    if (block == nullptr || g_heap == nullptr) return;
    // A failed free leaves the count alone, so it cannot bring the heap down early.
    if (!win32::HeapFree(g_heap, 0, block)) return;
    if (--g_liveBlocks == 0) DriverHeapDestroy();
}

void DriverHeapDestroy() noexcept {
    // Blocks still live go with the heap, and their pointers become invalid.
    if (g_heap != nullptr) win32::HeapDestroy(g_heap);
    g_heap = nullptr;
    g_liveBlocks = 0;
}

int DriverHeapLiveBlocks() noexcept { return g_liveBlocks; }
