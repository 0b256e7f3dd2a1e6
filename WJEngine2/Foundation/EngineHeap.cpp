/*
 * Creates a heap on the first allocation, counts its live blocks and destroys it when the last one
 * is freed. The engine heap and the class heaps share these two functions, and one failure hook
 * counts down across all of them.
 */
#include "WJEngine2/Foundation/EngineHeap.h"

namespace {

SHeapState g_engineHeap{};

int g_passBeforeFailure = -1;
int g_failuresLeft = 0;

// With 2 to pass and 1 failure, two calls pass, the third fails and the hook switches itself off
// at -1.
bool InjectedFailure() {
    if (g_passBeforeFailure < 0) return false;
    if (g_passBeforeFailure > 0) {
        --g_passBeforeFailure;
        return false;
    }
    if (--g_failuresLeft <= 0) g_passBeforeFailure = -1;
    return true;
}

}  // namespace

void* HeapStateAlloc(SHeapState& state, std::size_t bytes, unsigned flags) {
    if (InjectedFailure()) return nullptr;
    if (state.heap == nullptr) {
        state.heap = win32::HeapCreate(win32::HEAP_GENERATE_EXCEPTIONS, 0, 0);
        if (state.heap == nullptr) return nullptr;
    }
    void* block = win32::HeapAlloc(state.heap, flags, bytes);
    if (block != nullptr) ++state.liveBlocks;
    return block;
}

void HeapStateFree(SHeapState& state, void* block) {
    if (block == nullptr || state.heap == nullptr) return;
    if (win32::HeapFree(state.heap, 0, block)) --state.liveBlocks;
    // The handle is cleared only when the heap is really destroyed; otherwise the next allocation
    // uses it again.
    if (state.liveBlocks == 0 && win32::HeapDestroy(state.heap)) state.heap = nullptr;
}

void* EngineAlloc(std::size_t bytes) { return HeapStateAlloc(g_engineHeap, bytes); }

void* EngineAllocZeroedBytes(std::size_t bytes) { return HeapStateAlloc(g_engineHeap, bytes, win32::HEAP_ZERO_MEMORY); }

void EngineFree(void* block) { HeapStateFree(g_engineHeap, block); }

const SHeapState& EngineHeapState() { return g_engineHeap; }

// Each call uses up one step of the hook, so ask once per allocation.
bool AllocationPassesHook() { return !InjectedFailure(); }

void InjectAllocationFailure(int allocationsToPass, int failures) {
    g_passBeforeFailure = allocationsToPass;
    g_failuresLeft = failures;
}
