#include "platform/win32/Heap.h"

#include <cstdint>
#include <cstdlib>
#include <new>

namespace win32 {
namespace {

struct Heap;

// Every block carries a header that links it into its heap, so that the heap
// can free what is left when it is destroyed and can refuse foreign blocks.
struct alignas(std::max_align_t) BlockHeader {
    Heap* owner;
    BlockHeader* prev;
    BlockHeader* next;
    std::size_t size;
};

constexpr std::uint32_t kHeapMagic = 0x50414548u;  // "HEAP"

struct Heap {
    std::uint32_t magic;
    unsigned options;
    std::size_t maximumSize;
    std::size_t liveBytes;
    BlockHeader* first;
};

int g_liveHeaps = 0;

Heap* AsHeap(HANDLE handle) {
    auto* heap = static_cast<Heap*>(handle);
    return (heap != nullptr && heap->magic == kHeapMagic) ? heap : nullptr;
}

}  // namespace

HANDLE HeapCreate(unsigned options, std::size_t /*initialSize*/, std::size_t maximumSize) {
    auto* heap = static_cast<Heap*>(std::malloc(sizeof(Heap)));
    if (heap == nullptr) return nullptr;
    heap->magic = kHeapMagic;
    heap->options = options;
    heap->maximumSize = maximumSize;
    heap->liveBytes = 0;
    heap->first = nullptr;
    ++g_liveHeaps;
    return heap;
}

void* HeapAlloc(HANDLE handle, unsigned flags, std::size_t bytes) {
    Heap* heap = AsHeap(handle);
    if (heap == nullptr) return nullptr;
    if (bytes > SIZE_MAX / 2) return nullptr;
    if (heap->maximumSize != 0 && heap->liveBytes + bytes > heap->maximumSize) return nullptr;
    // A zeroed block comes from calloc: a large one is then fresh pages the
    // system gives zeroed, never written here (a render target's buffer of
    // megabytes costs nothing until it is used).
    const bool zeroed = ((flags | heap->options) & HEAP_ZERO_MEMORY) != 0;
    const std::size_t total = sizeof(BlockHeader) + (bytes == 0 ? 1 : bytes);
    auto* header = static_cast<BlockHeader*>(zeroed ? std::calloc(1, total) : std::malloc(total));
    if (header == nullptr) return nullptr;
    header->owner = heap;
    header->prev = nullptr;
    header->next = heap->first;
    header->size = bytes;
    if (heap->first != nullptr) heap->first->prev = header;
    heap->first = header;
    heap->liveBytes += bytes;
    return header + 1;
}

bool HeapFree(HANDLE handle, unsigned /*flags*/, void* block) {
    Heap* heap = AsHeap(handle);
    if (heap == nullptr || block == nullptr) return false;
    BlockHeader* header = static_cast<BlockHeader*>(block) - 1;
    if (header->owner != heap) return false;
    if (header->prev != nullptr) header->prev->next = header->next;
    else heap->first = header->next;
    if (header->next != nullptr) header->next->prev = header->prev;
    heap->liveBytes -= header->size;
    header->owner = nullptr;
    std::free(header);
    return true;
}

bool HeapDestroy(HANDLE handle) {
    Heap* heap = AsHeap(handle);
    if (heap == nullptr) return false;
    for (BlockHeader* header = heap->first; header != nullptr;) {
        BlockHeader* next = header->next;
        header->owner = nullptr;
        std::free(header);
        header = next;
    }
    heap->magic = 0;
    std::free(heap);
    --g_liveHeaps;
    return true;
}

int LiveHeapCount() { return g_liveHeaps; }

}  // namespace win32
