#include "platform/ui/ToolkitDiagnostics.h"

#include <dlfcn.h>

#include <cstring>

namespace ui {
namespace {

// GLib's structured log interface, found in the process (the toolkit loaded
// GLib); the C signatures, the field record and the level bits are GLib's
// stable interface. Every message, structured or not, reaches the writer
// unless a handler of its own was set for its domain.
struct LogField {
    const char* key;
    const void* value;
    long length;
};
using Writer = int (*)(int level, const LogField* fields, std::size_t count, void* data);
using SetWriter = void (*)(Writer writer, void* data, void (*destroy)(void*));
constexpr int kLevelCritical = 1 << 3;
constexpr int kLevelWarning = 1 << 4;
constexpr int kHandled = 1;

const char* const kDomains[] = {"Gtk", "Gdk", "GLib-GObject", "GLib"};

// The writer can be set once per process: it stays and serves whichever
// object lives.
const std::function<void(const std::string&)>* g_handler = nullptr;
Writer g_default = nullptr;
bool g_installed = false;

std::string FieldText(const LogField& field) {
    if (field.value == nullptr) return {};
    const char* text = static_cast<const char*>(field.value);
    return field.length < 0 ? std::string(text) : std::string(text, static_cast<std::size_t>(field.length));
}

int Write(int level, const LogField* fields, std::size_t count, void* data) {
    if (g_handler != nullptr && (level & (kLevelCritical | kLevelWarning)) != 0) {
        std::string domain;
        std::string message;
        for (std::size_t i = 0; i < count; ++i) {
            if (std::strcmp(fields[i].key, "GLIB_DOMAIN") == 0) domain = FieldText(fields[i]);
            if (std::strcmp(fields[i].key, "MESSAGE") == 0) message = FieldText(fields[i]);
        }
        for (const char* watched : kDomains) {
            if (domain != watched) continue;
            (*g_handler)(domain + ((level & kLevelCritical) != 0 ? "-CRITICAL: " : "-WARNING: ") + message);
            return kHandled;
        }
    }
    return g_default != nullptr ? g_default(level, fields, count, data) : kHandled;
}

}  // namespace

ToolkitDiagnostics::ToolkitDiagnostics(std::function<void(const std::string&)> handler)
    : m_handler(std::move(handler)) {
    if (!g_installed) {
        const auto set = reinterpret_cast<SetWriter>(dlsym(RTLD_DEFAULT, "g_log_set_writer_func"));
        g_default = reinterpret_cast<Writer>(dlsym(RTLD_DEFAULT, "g_log_writer_default"));
        if (set == nullptr || g_default == nullptr) return;
        set(&Write, nullptr, nullptr);
        g_installed = true;
    }
    if (!m_handler) return;
    m_previous = g_handler;
    g_handler = &m_handler;
    m_active = true;
}

ToolkitDiagnostics::~ToolkitDiagnostics() {
    if (m_active) g_handler = static_cast<const std::function<void(const std::string&)>*>(m_previous);
}

}  // namespace ui
