// Catches what the toolkit underneath wx (GTK, GDK and GLib's object system)
// reports as a critical message or a warning: a control given a size it
// cannot be drawn in, a call on a widget in the wrong state. While an object
// of this class lives, each such message goes to the handler (and no longer
// to stderr); the handler before it comes back when it goes.
#pragma once

#include <functional>
#include <string>

namespace ui {

class ToolkitDiagnostics {
public:
    // handler receives "<domain>-CRITICAL: <text>" or "<domain>-WARNING: <text>".
    explicit ToolkitDiagnostics(std::function<void(const std::string&)> handler);
    ~ToolkitDiagnostics();
    ToolkitDiagnostics(const ToolkitDiagnostics&) = delete;
    ToolkitDiagnostics& operator=(const ToolkitDiagnostics&) = delete;

    // False when the toolkit's log could not be reached (nothing is caught).
    bool IsActive() const { return m_active; }

private:
    std::function<void(const std::string&)> m_handler;
    const void* m_previous = nullptr;
    bool m_active = false;
};

}  // namespace ui
