/*
 * Holds options as groups of named text values in one wxFileConfig in memory, kept with its file
 * path in a single static Store. Open chooses the path and loads the file; Read, Write and
 * CreateGroup then work on memory, and Save, which Close also calls, puts the values on disk.
 * Until Open has run, and again after Close, there is no configuration and these calls return
 * false.
 */
#include "platform/ui/OptionsStore.h"

#include <wx/fileconf.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/sstream.h>
#include <wx/stream.h>
#include <wx/wfstream.h>

#include <cstdlib>
#include <memory>

namespace ui {
namespace {

struct Store {
    std::unique_ptr<wxFileConfig> config;
    std::string path;
    bool reportedWriteFailure = false;
};

Store& TheStore() {
    static Store store;
    return store;
}

// Only an absolute XDG_CONFIG_HOME counts: "/tmp/c" gives "/tmp/c/WJEdit2", while a relative or
// empty one falls back to .config under HOME.
std::string ConfigFolder() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/WJEdit2";
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr ? home : "") + "/.config/WJEdit2";
}

wxString GroupPath(const std::string& group) { return "/" + wxString::FromUTF8(group); }

}  // namespace

void OptionsStore::Open() {
    Store& store = TheStore();
    // A second Open starts afresh from the file, so changes not yet saved are dropped here.
    store.config.reset();
    store.reportedWriteFailure = false;
    const std::string folder = ConfigFolder();
    store.path = folder + "/WJEdit2.conf";

    // Read through a stream so that a damaged file never stops the start:
    // the lines the reader cannot take are logged and skipped.
    std::unique_ptr<wxFileInputStream> input;
    if (wxFileExists(wxString::FromUTF8(store.path))) input = std::make_unique<wxFileInputStream>(wxString::FromUTF8(store.path));
    if (input && input->IsOk()) {
        store.config = std::make_unique<wxFileConfig>(*input);
    } else {
        // From an empty stream: a configuration tied to no file of the
        // toolkit's choosing (Save writes ours).
        wxStringInputStream empty(wxString{});
        store.config = std::make_unique<wxFileConfig>(empty);
    }
    // Without expansion a value holding text such as $HOME reads back exactly as it was written.
    store.config->SetExpandEnvVars(false);
    store.config->SetRecordDefaults(false);
}

void OptionsStore::Close() {
    Store& store = TheStore();
    if (!store.config) return;
    Save();
    store.config.reset();
}

bool OptionsStore::IsOpen() { return TheStore().config != nullptr; }

std::string OptionsStore::FilePath() { return TheStore().path; }

wxFileConfig* OptionsStore::Config() { return TheStore().config.get(); }

bool OptionsStore::GroupExists(const std::string& group) {
    wxFileConfig* config = Config();
    return config != nullptr && config->HasGroup(GroupPath(group));
}

bool OptionsStore::CreateGroup(const std::string& group) {
    wxFileConfig* config = Config();
    if (config == nullptr) return false;
    if (config->HasGroup(GroupPath(group))) return true;
    // A group is written with its first value: one written and deleted again
    // leaves the group, empty, in the file.
    const wxString probe = GroupPath(group) + "/.created";
    config->Write(probe, wxString());
    // The false keeps the group: by default DeleteEntry also removes a group whose last entry
    // goes.
    config->DeleteEntry(probe, false);
    return config->HasGroup(GroupPath(group));
}

// The value is assigned only on success, so a caller's default survives a missing group or name.
bool OptionsStore::Read(const std::string& group, const std::string& name, std::string& value) {
    wxFileConfig* config = Config();
    if (config == nullptr || !config->HasGroup(GroupPath(group))) return false;
    wxString text;
    if (!config->Read(GroupPath(group) + "/" + wxString::FromUTF8(name), &text)) return false;
    value = text.utf8_string();
    return true;
}

bool OptionsStore::Write(const std::string& group, const std::string& name, const std::string& value) {
    wxFileConfig* config = Config();
    // The toolkit would create a missing group on writing; here the write is refused, so
    // CreateGroup has to come first.
    if (config == nullptr || !config->HasGroup(GroupPath(group))) return false;
    return config->Write(GroupPath(group) + "/" + wxString::FromUTF8(name), wxString::FromUTF8(value));
}

bool OptionsStore::Save() {
    Store& store = TheStore();
    if (!store.config) return false;
    bool written = false;
    {
        // Silences the toolkit's own messages until this block ends. The warning below must stay
        // outside the block, or it would be silenced too.
        wxLogNull quiet;
        const wxFileName folder = wxFileName::DirName(wxString::FromUTF8(store.path.substr(0, store.path.rfind('/'))));
        if (folder.DirExists() || folder.Mkdir(wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL)) {
            // wxTempFile writes beside the target and renames it over the old file.
            wxTempFileOutputStream output(wxString::FromUTF8(store.path));
            // Commit is reached only when the whole configuration was written; otherwise the
            // temporary file is discarded and the old one stays.
            written = output.IsOk() && store.config->Save(output) && output.Commit();
        }
    }
    // One warning for each Open, however many saves fail after it.
    if (!written && !store.reportedWriteFailure) {
        store.reportedWriteFailure = true;
        wxLogWarning("Options cannot be written to %s; they are kept until the editor ends.",
                     wxString::FromUTF8(store.path));
    }
    return written;
}

}  // namespace ui
