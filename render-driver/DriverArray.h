// A growable array that never throws: pointers or fixed-size values, grown to
// 16 entries first and doubled when full. A failed growth reports
// E_OUTOFMEMORY and leaves the array as it was.
#pragma once

#include <cstddef>

#include "platform/d3d9/d3d9.h"

class DriverArray {
public:
    // A pointer array (entries are pointers) or a value array of entrySize bytes.
    static DriverArray Pointers() noexcept { return DriverArray(sizeof(void*), true); }
    static DriverArray Values(std::size_t entrySize) noexcept { return DriverArray(entrySize, false); }

    DriverArray() noexcept = default;
    DriverArray(DriverArray&& other) noexcept;
    DriverArray& operator=(DriverArray&& other) noexcept;
    DriverArray(const DriverArray&) = delete;
    DriverArray& operator=(const DriverArray&) = delete;
    ~DriverArray() { Destroy(); }

    // Appends a pointer (pointer array) or copies entrySize bytes (value
    // array). E_FAIL for entry size 0, E_OUTOFMEMORY when it cannot grow.
    HRESULT Add(const void* entry) noexcept;
    // The stored pointer (pointer array) or the entry's address (value array);
    // null outside the array.
    void* At(std::size_t index) const noexcept;
    bool Contains(const void* entry) const noexcept;
    std::size_t Count() const noexcept { return m_count; }
    void Clear() noexcept { m_count = 0; }
    // Frees the storage only (not what stored pointers point to).
    void Destroy() noexcept;

    template <typename T>
    T* PointerAt(std::size_t index) const noexcept {
        return static_cast<T*>(At(index));
    }
    template <typename T>
    T ValueAt(std::size_t index) const noexcept {
        return *static_cast<const T*>(At(index));
    }

private:
    DriverArray(std::size_t entrySize, bool pointers) noexcept : m_entrySize(entrySize), m_pointers(pointers) {}

    std::size_t m_entrySize = 0;
    bool m_pointers = false;
    std::size_t m_count = 0;
    std::size_t m_capacity = 0;
    unsigned char* m_data = nullptr;
};

// Allocation used by the driver's lists and enumeration records: malloc that
// a test can make fail (the n-th call from now, counting from 1; 0 never).
void* DriverMalloc(std::size_t bytes) noexcept;
void DriverMallocFree(void* block) noexcept;
void DriverFailAllocationAfter(int calls) noexcept;
