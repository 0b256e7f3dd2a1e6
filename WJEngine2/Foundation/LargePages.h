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
