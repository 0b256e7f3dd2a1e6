/*
 * Keeps entries back to back in one malloc block, as raw bytes or as pointers, and copies them
 * with memcpy. Add takes memory through DriverMalloc, whose countdown can force a failure, and
 * Destroy gives it back. Growth moves the block, so an address At returned for a value entry holds
 * only until then.
 */
#include "render-driver/DriverArray.h"

#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

int g_failAfter = 0;

}  // namespace

void* DriverMalloc(std::size_t bytes) noexcept {
    // A count of 1 fails the next call; the counter then rests at 0 and later calls succeed.
    if (g_failAfter > 0 && --g_failAfter == 0) return nullptr;
    // malloc(0) may return null, which callers would take for a failure.
    return std::malloc(bytes == 0 ? 1 : bytes);
}

void DriverMallocFree(void* block) noexcept { std::free(block); }

void DriverFailAllocationAfter(int calls) noexcept { g_failAfter = calls < 0 ? 0 : calls; }

DriverArray::DriverArray(DriverArray&& other) noexcept { *this = std::move(other); }

DriverArray& DriverArray::operator=(DriverArray&& other) noexcept {
    if (this != &other) {
        Destroy();
        m_entrySize = other.m_entrySize;
        m_pointers = other.m_pointers;
        m_count = other.m_count;
        m_capacity = other.m_capacity;
        m_data = other.m_data;
        // The source keeps its entry size and mode, so it is an empty array that can be filled
        // again.
        other.m_count = other.m_capacity = 0;
        other.m_data = nullptr;
    }
    return *this;
}

HRESULT DriverArray::Add(const void* entry) noexcept {
    if (m_entrySize == 0) return E_FAIL;
    if (m_count == m_capacity) {
        std::size_t capacity = m_capacity == 0 ? 16 : m_capacity * 2;
        auto* data = static_cast<unsigned char*>(DriverMalloc(capacity * m_entrySize));
        // The old block is still untouched here, so a failed growth loses no entries.
        if (data == nullptr) return E_OUTOFMEMORY;
        if (m_count > 0) std::memcpy(data, m_data, m_count * m_entrySize);
        DriverMallocFree(m_data);
        m_data = data;
        m_capacity = capacity;
    }
    // A pointer array stores the pointer itself, hence the address of the parameter.
    if (m_pointers)
        std::memcpy(m_data + m_count * m_entrySize, &entry, sizeof(void*));
    else
        std::memcpy(m_data + m_count * m_entrySize, entry, m_entrySize);
    ++m_count;
    return D3D_OK;
}

void* DriverArray::At(std::size_t index) const noexcept {
    if (index >= m_count) return nullptr;
    unsigned char* slot = m_data + index * m_entrySize;
    if (!m_pointers) return slot;
    void* stored;
    std::memcpy(&stored, slot, sizeof(void*));
    return stored;
}

bool DriverArray::Contains(const void* entry) const noexcept {
    for (std::size_t i = 0; i < m_count; ++i) {
        // Values compare byte by byte, padding included; pointers compare by address, not by what
        // they point to.
        if (m_pointers ? At(i) == entry : std::memcmp(m_data + i * m_entrySize, entry, m_entrySize) == 0)
            return true;
    }
    return false;
}

void DriverArray::Destroy() noexcept {
    DriverMallocFree(m_data);
    m_data = nullptr;
    m_count = m_capacity = 0;
}
