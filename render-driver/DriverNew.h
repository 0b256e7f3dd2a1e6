// Objects of the driver's lists, made and destroyed without throwing.
#pragma once

#include <new>
#include <utility>

#include "render-driver/DriverArray.h"

template <typename T, typename... Args>
T* DriverNew(Args&&... args) noexcept {
    void* block = DriverMalloc(sizeof(T));
    return block == nullptr ? nullptr : new (block) T(std::forward<Args>(args)...);
}

template <typename T>
void DriverDelete(T* object) noexcept {
    if (object == nullptr) return;
    object->~T();
    DriverMallocFree(object);
}
