// Fresh memory for data made in bulk (polygon slabs, files read and
// unpacked). Each first touch of a small page costs a fault, and on some
// systems (virtual machines above all) a fault costs far more than filling
// the page, so memory about to be written whole is taken on large pages
// where the system has them. Where it has none (another system, large pages
// switched off) the pages come one by one on first touch, as before.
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

inline void FreeLargeRun(void* run, std::size_t bytes) {
    if (run == nullptr) return;
#if defined(__linux__)
    ::munmap(run, bytes);
#else
    (void)bytes;
    std::free(run);
#endif
}
