// Private heaps with the semantics the engine's allocators rely on: a heap owns
// every block allocated from it, and destroying the heap frees them all.
// Nothing here throws: an allocation that cannot be satisfied returns null,
// whatever options the heap was created with.
#pragma once

#include <cstddef>

namespace win32 {

using HANDLE = void*;

// Creation options. HEAP_GENERATE_EXCEPTIONS is accepted and ignored: failure
// is always reported as a null result.
constexpr unsigned HEAP_NO_SERIALIZE = 0x00000001;
constexpr unsigned HEAP_GENERATE_EXCEPTIONS = 0x00000004;
constexpr unsigned HEAP_ZERO_MEMORY = 0x00000008;

// A maximumSize of 0 means the heap grows without limit; otherwise the live
// bytes of the heap never exceed it. initialSize is a hint and may be ignored.
HANDLE HeapCreate(unsigned options, std::size_t initialSize, std::size_t maximumSize);
// Null when the heap is null, or the block cannot be had.
void* HeapAlloc(HANDLE heap, unsigned flags, std::size_t bytes);
// False (and nothing freed) for a null heap or a block that is not this heap's.
bool HeapFree(HANDLE heap, unsigned flags, void* block);
// Frees every block still owned by the heap; false for a null heap.
bool HeapDestroy(HANDLE heap);

// Number of heaps currently alive in the process (for tests of the allocators
// built on top of this layer).
int LiveHeapCount();

}  // namespace win32
