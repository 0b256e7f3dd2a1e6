// Sets of objects known by their addresses: an array of pointers sorted by
// address, then asked whether it holds a pointer. The sorting and searching
// are the C library's, and the comparison is kept out of a coverage-guided
// build's counts: how many steps a sort or a search of addresses takes
// follows where the allocator placed the objects, which changes with
// everything else the process holds (a fuzz entry reached other figures as
// the folders it ran from changed). Only whether a pointer is in the set may
// lead the caller.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace address_set {

#if defined(__clang__)
#define WJ_ADDRESS_SET_UNCOUNTED __attribute__((no_sanitize("coverage")))
#else
#define WJ_ADDRESS_SET_UNCOUNTED
#endif

WJ_ADDRESS_SET_UNCOUNTED inline int CompareAddresses(const void* a, const void* b) {
    const auto x = reinterpret_cast<std::uintptr_t>(*static_cast<const void* const*>(a));
    const auto y = reinterpret_cast<std::uintptr_t>(*static_cast<const void* const*>(b));
    return static_cast<int>(x > y) - static_cast<int>(x < y);
}

// Sorts the pointers by address.
template <class T>
void Sort(T** items, std::size_t count) {
    if (count > 1) std::qsort(items, count, sizeof *items, CompareAddresses);
}

// Whether the sorted pointers hold the pointer (compared, never followed).
template <class T>
bool Contains(T* const* sorted, std::size_t count, const void* item) {
    if (count == 0) return false;
    const void* key = item;
    return std::bsearch(&key, sorted, count, sizeof *sorted, CompareAddresses) != nullptr;
}

#undef WJ_ADDRESS_SET_UNCOUNTED

}  // namespace address_set
