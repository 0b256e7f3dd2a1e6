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
// Slabs of one large page each, straight from the system: a world opens its
// polygons by the million, and a fault per small page of them cost more than
// making the polygons.
constexpr std::size_t kSlabBytes = kLargePageBytes;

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

// An emptied slab's pages go back to the system at once (offered: taken when
// the system needs them), but its run is kept for the next polygons while
// any block lives, so a world deleted beside another and opened again finds
// its pages still in place; the runs are unmapped with the last block.
struct SSpareSlab {
    SSpareSlab* next;
};
SSpareSlab* g_spares = nullptr;
std::int32_t g_spareCount = 0;

void FreeSpares() {
    while (g_spares != nullptr) {
        SSpareSlab* spare = g_spares;
        g_spares = spare->next;
        spare->~SSpareSlab();
        FreeLargeRun(spare, kSlabBytes);
        --g_spareCount;
    }
}

void ReleaseSlab(SSlab* slab) {
    if (slab->listed) Unlink(slab);
    WJ_UNPOISON(slab->SlotAt(0), kSlotBytes * kSlotsPerSlab);
    slab->~SSlab();
    --g_slabs;
    if (g_live == 0) {
        FreeLargeRun(slab, kSlabBytes);
        FreeSpares();
        return;
    }
    g_spares = new (static_cast<void*>(slab)) SSpareSlab{g_spares};
    ++g_spareCount;
}

SSlab* NewSlab() {
    void* memory = nullptr;
    if (g_spares != nullptr) {
        SSpareSlab* spare = g_spares;
        g_spares = spare->next;
        spare->~SSpareSlab();
        --g_spareCount;
        memory = spare;
    } else {
        memory = AllocateLargeRun(kSlabBytes);
        if (memory == nullptr) return nullptr;
    }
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
        if (g_live == 0) FreeSpares();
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

bool CClassHeap<CPolygon>::HasHeap() { return g_slabs > 0 || g_spareCount > 0 || g_otherSizes.heap != nullptr; }
