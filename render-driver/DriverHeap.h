// The driver's private heap for its DriverResource records: created on the
// first allocation, counted, destroyed when the last block is freed and
// destroyed unconditionally by Shutdown. Nothing throws; a failure gives null.
#pragma once

#include <cstddef>

void* DriverHeapAlloc(std::size_t bytes) noexcept;
void DriverHeapFree(void* block) noexcept;
void DriverHeapDestroy() noexcept;
// Blocks currently allocated (0 when the heap does not exist).
int DriverHeapLiveBlocks() noexcept;
