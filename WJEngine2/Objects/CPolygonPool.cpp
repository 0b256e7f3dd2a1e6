// The pooled class heap of CPolygon (declared in CPolygon.h).
#include <cstdlib>
#include <new>

#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Foundation/LargePages.h"
#include "WJEngine2/Objects/CPolygon.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define WJ_POISON(address, bytes) ASAN_POISON_MEMORY_REGION(address, bytes)
#define WJ_UNPOISON(address, bytes) ASAN_UNPOISON_MEMORY_REGION(address, bytes)
#else
#define WJ_POISON(address, bytes) ((void)(address), (void)(bytes))
#define WJ_UNPOISON(address, bytes) ((void)(address), (void)(bytes))
#endif

namespace {

struct SSlab;

// What precedes every block: its slab (null for a block of another size,
// which lives on the plain heap state) and, while the slot is free, the next
// free slot of the slab.
struct alignas(std::max_align_t) SSlotHead {
    SSlab* slab;
    SSlotHead* nextFree;
};

constexpr std::size_t kAlign = alignof(std::max_align_t);
constexpr std::size_t kBodyBytes = (sizeof(CPolygon) + kAlign - 1) / kAlign * kAlign;
constexpr std::size_t kSlotBytes = sizeof(SSlotHead) + kBodyBytes;
// Slabs of 64 KiB from the C heap. (Slabs of a large page each fault less
// in a fresh process, but a world opened again in the same process then
// finds no pages the deleted one gave back: measured two to three times
// slower there.)
constexpr std::size_t kSlabBytes = 64u << 10;

// A slab: its links in the list of slabs with a free slot, the freed slots,
// the slots handed out at least once (the rest lie after them untouched) and
// the live ones.
struct alignas(std::max_align_t) SSlab {
    SSlab* prev;
    SSlab* next;
    SSlotHead* freeSlots;
    int used;
    int live;
    bool listed;

    SSlotHead* SlotAt(int i) {
        return reinterpret_cast<SSlotHead*>(reinterpret_cast<unsigned char*>(this + 1) + kSlotBytes * i);
    }
};

SSlab* g_open = nullptr;  // slabs with a free slot, the last touched first
std::int32_t g_slabs = 0;
std::int32_t g_live = 0;
SHeapState g_otherSizes{};

void Link(SSlab* slab) {
    slab->prev = nullptr;
    slab->next = g_open;
    if (g_open != nullptr) g_open->prev = slab;
    g_open = slab;
    slab->listed = true;
}

void Unlink(SSlab* slab) {
    if (slab->prev != nullptr) slab->prev->next = slab->next;
    else g_open = slab->next;
    if (slab->next != nullptr) slab->next->prev = slab->prev;
    slab->prev = slab->next = nullptr;
    slab->listed = false;
}

constexpr int kSlotsPerSlab = static_cast<int>((kSlabBytes - sizeof(SSlab)) / kSlotBytes);
static_assert(kSlotsPerSlab >= 16, "a slab holds a useful number of polygons");

bool Full(const SSlab* slab) { return slab->freeSlots == nullptr && slab->used == kSlotsPerSlab; }

void ReleaseSlab(SSlab* slab) {
    if (slab->listed) Unlink(slab);
    WJ_UNPOISON(slab->SlotAt(0), kSlotBytes * kSlotsPerSlab);
    slab->~SSlab();
    std::free(slab);
    --g_slabs;
}

SSlab* NewSlab() {
    void* memory = std::malloc(kSlabBytes);
    if (memory == nullptr) return nullptr;
    // Its polygons are made one after another right away (by the million
    // when a world opens).
    PopulatePages(memory, kSlabBytes);
    SSlab* slab = new (memory) SSlab{};
    WJ_POISON(slab->SlotAt(0), kSlotBytes * kSlotsPerSlab);
    ++g_slabs;
    Link(slab);
    return slab;
}

}  // namespace

void* CClassHeap<CPolygon>::Alloc(std::size_t bytes) {
    if (bytes != sizeof(CPolygon)) {
        auto* head = static_cast<SSlotHead*>(HeapStateAlloc(g_otherSizes, sizeof(SSlotHead) + bytes));
        if (head == nullptr) return nullptr;
        head->slab = nullptr;
        head->nextFree = nullptr;
        ++g_live;
        return head + 1;
    }
    if (!AllocationPassesHook()) return nullptr;
    SSlab* slab = g_open != nullptr ? g_open : NewSlab();
    if (slab == nullptr) return nullptr;
    SSlotHead* slot = slab->freeSlots;
    if (slot != nullptr) {
        WJ_UNPOISON(slot + 1, kBodyBytes);
        slab->freeSlots = slot->nextFree;
    } else {
        slot = slab->SlotAt(slab->used++);
        WJ_UNPOISON(slot, kSlotBytes);
    }
    slot->slab = slab;
    slot->nextFree = nullptr;
    ++slab->live;
    ++g_live;
    if (Full(slab)) Unlink(slab);
    return slot + 1;
}

void CClassHeap<CPolygon>::Free(void* block) {
    if (block == nullptr) return;
    SSlotHead* slot = static_cast<SSlotHead*>(block) - 1;
    SSlab* slab = slot->slab;
    --g_live;
    if (slab == nullptr) {
        HeapStateFree(g_otherSizes, slot);
        return;
    }
    WJ_POISON(block, kBodyBytes);
    slot->nextFree = slab->freeSlots;
    slab->freeSlots = slot;
    if (--slab->live == 0) {
        ReleaseSlab(slab);
        return;
    }
    if (!slab->listed) Link(slab);
}

std::int32_t CClassHeap<CPolygon>::LiveBlocks() { return g_live; }

bool CClassHeap<CPolygon>::HasHeap() { return g_slabs > 0 || g_otherSizes.heap != nullptr; }
