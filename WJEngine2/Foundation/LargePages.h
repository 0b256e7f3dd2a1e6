// Fresh memory for data made in bulk (polygon slabs, files read and
// unpacked). Each first touch of a small page costs a fault, and on some
// systems (virtual machines above all) a fault costs far more than filling
// the page, so memory about to be written whole is asked for in one request
// or taken on large pages where the system has them. Where it has neither
// (another system, an older kernel, large pages switched off) the pages come
// one by one on first touch.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

// The size and alignment of a large page (the usual 2 MiB of x86-64 and
// ARM64 with 4 KiB pages).
constexpr std::size_t kLargePageBytes = 2u << 20;

// Asks the system for the pages of fresh memory in one go, for memory about
// to be written whole: one request costs far less than a fault on every
// page. Only the whole pages inside the range are asked for.
inline void PopulatePages(void* memory, std::size_t bytes) {
#if defined(__linux__)
#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif
    static const std::uintptr_t page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    if (memory == nullptr || page == 0 || (page & (page - 1)) != 0) return;
    const std::uintptr_t start = (reinterpret_cast<std::uintptr_t>(memory) + page - 1) & ~(page - 1);
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(memory) + bytes) & ~(page - 1);
    if (end > start) ::madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE);
#else
    (void)memory;
    (void)bytes;
#endif
}

// Marks the large pages inside a block (of any allocator) as wanted on large
// pages: the block's first touch then faults once per large page. Only the
// whole large pages inside the range are marked; nothing else changes.
inline void PreferLargePages(void* memory, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (memory == nullptr) return;
    const std::uintptr_t start =
        (reinterpret_cast<std::uintptr_t>(memory) + kLargePageBytes - 1) & ~(kLargePageBytes - 1);
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(memory) + bytes) & ~(kLargePageBytes - 1);
    if (end > start) ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#else
    (void)memory;
    (void)bytes;
#endif
}

// A run of `bytes` (a multiple of kLargePageBytes) aligned to a large page,
// straight from the system and on large pages where it has them; null
// without memory. Freed with FreeLargeRun and the same size.
inline void* AllocateLargeRun(std::size_t bytes) {
#if defined(__linux__)
    // Mapped with a large page to spare, then trimmed to the aligned run.
    const std::size_t mapped = bytes + kLargePageBytes;
    void* map = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (map == MAP_FAILED) return nullptr;
    const std::uintptr_t base = reinterpret_cast<std::uintptr_t>(map);
    const std::uintptr_t start = (base + kLargePageBytes - 1) & ~(kLargePageBytes - 1);
    if (start > base) ::munmap(map, start - base);
    const std::uintptr_t end = base + mapped;
    if (end > start + bytes) ::munmap(reinterpret_cast<void*>(start + bytes), end - (start + bytes));
    PreferLargePages(reinterpret_cast<void*>(start), bytes);
    return reinterpret_cast<void*>(start);
#else
    return std::aligned_alloc(kLargePageBytes, bytes);
#endif
}

// Hands the pages of a range (small-page aligned) back to the system, which
// takes them only when it needs memory; until then the next use finds them
// in place (their content is then undefined). Where the system cannot,
// nothing happens.
inline void OfferLargeRun(void* run, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_FREE)
    ::madvise(run, bytes, MADV_FREE);
#else
    (void)run;
    (void)bytes;
#endif
}

inline void FreeLargeRun(void* run, std::size_t bytes) {
    if (run == nullptr) return;
#if defined(__linux__)
    ::munmap(run, bytes);
#else
    (void)bytes;
    std::free(run);
#endif
}
