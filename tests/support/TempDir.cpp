/*
 * Owns one temporary folder for the life of an object and gives tests plain byte access to files
 * in it. The constructor makes the folder, the members build paths below it, and the destructor
 * removes it; the static readers work on any path.
 */
#include "tests/support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "wjtest-XXXXXX").string();
    // mkdtemp replaces the six X characters in place; on failure m_path stays empty, which the
    // destructor tests before removing anything.
    if (mkdtemp(pattern.data()) != nullptr) m_path = pattern;
}

TempDir::~TempDir() {
    if (!m_path.empty()) {
        std::error_code ignored;
        // remove_all deletes symbolic links themselves, not their targets, so what LinkEntriesOf
        // linked survives.
        std::filesystem::remove_all(m_path, ignored);
    }
}

std::string TempDir::File(const std::string& name) const { return m_path + "/" + name; }

bool TempDir::Write(const std::string& name, const std::string& bytes) const {
    const std::filesystem::path path = File(name);
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

std::string TempDir::Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool TempDir::LinkEntriesOf(const std::string& folder, const std::string& except) const {
    std::error_code error;
    bool linked = true;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name == except) continue;
        // symlink comes before the && so that one failure does not keep the remaining entries from
        // being linked.
        linked = symlink(entry.path().c_str(), File(name).c_str()) == 0 && linked;
    }
    return linked && !error;
}

std::map<std::string, std::string> TempDir::DiskOf(const std::string& folder) {
    std::map<std::string, std::string> disk;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        const std::string name = std::filesystem::relative(entry.path(), folder).string();
        disk[name] = entry.is_directory() ? "<folder>" : Read(entry.path().string());
    }
    return disk;
}
