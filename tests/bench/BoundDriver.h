// The built driver bound and one view made on a window of the benchmark's
// (a Window, which takes the view's frames); the view destroyed and the
// driver unbound when it goes. table is null when either failed.
#pragma once

#include "platform/win32/WindowHandle.h"
#include "render-driver/DriverBinding.h"

template <class Window>
struct BoundDriver {
    BoundDriver() {
        BindRenderDriver(WJ_KESTREL_LIBRARY, &binding);
        viewMade = binding.table != nullptr && binding.table->CreateView(0, Key(), &window, 1) == 0;
        table = viewMade ? binding.table : nullptr;
    }
    ~BoundDriver() {
        if (viewMade) binding.table->DestroyView(0, Key());
        UnbindRenderDriver(&binding);
    }
    BoundDriver(const BoundDriver&) = delete;
    BoundDriver& operator=(const BoundDriver&) = delete;
    DriverWindowKey Key() { return reinterpret_cast<DriverWindowKey>(&window); }

    DriverBinding binding;
    DriverTable* table = nullptr;
    bool viewMade = false;
    Window window;
};
