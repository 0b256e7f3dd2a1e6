// The engine heap and the class heaps.
//
// Every variable-sized engine block (names, paths, index and pointer arrays,
// vertex and pixel buffers) lives on the engine heap (EngineAlloc/EngineFree);
// every engine class and small value type lives on a private heap of its own
// through WJ_CLASS_HEAP. A heap is created on its first allocation, counts its
// live blocks and is destroyed as soon as the count returns to zero, so a whole
// kind of memory goes back to the system when its last block is freed.
//
// Nothing here throws: allocation failure gives null, and the caller logs its
// own error line and returns its failure value. Single-threaded, like the
// editor that uses it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

#include "platform/win32/Heap.h"

// One heap: its handle (null while no block is live) and its live-block count.
struct SHeapState {
    win32::HANDLE heap;
    std::int32_t liveBlocks;
};

// Allocation and release on a heap state, with the create-on-first-allocation
// and destroy-at-zero rule; `flags` are the heap's allocation flags
// (win32::HEAP_ZERO_MEMORY for a zeroed block). HeapStateFree of null does
// nothing.
void* HeapStateAlloc(SHeapState& state, std::size_t bytes, unsigned flags = 0);
void HeapStateFree(SHeapState& state, void* block);

// The engine heap. EngineFree of null, or while no engine heap exists, does
// nothing. Blocks are not zeroed, but those of EngineAllocZeroedBytes: a
// large one is fresh pages the system gives zeroed, so it costs nothing
// until it is written (never zero it again).
void* EngineAlloc(std::size_t bytes);
void* EngineAllocZeroedBytes(std::size_t bytes);
void EngineFree(void* block);
const SHeapState& EngineHeapState();

// count zeroed elements of a plain value type (numbers, pointers, plain
// records) on the engine heap, a block also for 0 elements; null for a
// negative count or when the block cannot be had. Freed with EngineFree.
template <class T>
T* EngineAllocZeroed(int count) {
    if (count < 0) return nullptr;
    const std::size_t bytes = sizeof(T) * static_cast<std::size_t>(count);
    return static_cast<T*>(EngineAllocZeroedBytes(bytes));
}

// Test hook: after `allocationsToPass` more successful allocations (on any of
// these heaps), the next `failures` allocations return null. A negative
// `allocationsToPass` switches the hook off.
void InjectAllocationFailure(int allocationsToPass, int failures = 1);
// Counts one allocation against that hook, for allocators that hand out
// blocks without going through a heap state each time (pools): false when
// the hook makes this allocation fail.
bool AllocationPassesHook();

// The heap of one class. Each class that names itself in WJ_CLASS_HEAP gets
// its own state, shared by its four allocation operators and nobody else.
template <class T>
struct CClassHeap {
    static void* Alloc(std::size_t bytes) { return HeapStateAlloc(s_state, bytes); }
    static void Free(void* block) { HeapStateFree(s_state, block); }
    static std::int32_t LiveBlocks() { return s_state.liveBlocks; }
    static bool HasHeap() { return s_state.heap != nullptr; }
    static const SHeapState& State() { return s_state; }

private:
    static inline SHeapState s_state{};
};

// Put inside a class declaration: the class's scalar and array new and delete
// use the class's own heap. The operators are non-throwing, so a failed
// allocation makes the new-expression give null without running a constructor.
// "new (std::nothrow)" uses the same heap.
#define WJ_CLASS_HEAP(ClassName)                                                                      \
    static void* operator new(std::size_t bytes) noexcept { return CClassHeap<ClassName>::Alloc(bytes); }   \
    static void* operator new[](std::size_t bytes) noexcept { return CClassHeap<ClassName>::Alloc(bytes); } \
    static void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept {                         \
        return CClassHeap<ClassName>::Alloc(bytes);                                                        \
    }                                                                                                      \
    static void* operator new[](std::size_t bytes, const std::nothrow_t&) noexcept {                       \
        return CClassHeap<ClassName>::Alloc(bytes);                                                        \
    }                                                                                                      \
    static void operator delete(void* block) noexcept { CClassHeap<ClassName>::Free(block); }              \
    static void operator delete[](void* block) noexcept { CClassHeap<ClassName>::Free(block); }
