// A fresh folder under the system's temporary folder, removed with everything
// in it when the object goes.
#pragma once

#include <map>
#include <string>

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return m_path; }
    // Path() + "/" + name.
    std::string File(const std::string& name) const;
    // Writes bytes to Path()/name (creating the folders on the way); false on failure.
    bool Write(const std::string& name, const std::string& bytes) const;
    // Links every entry of the folder (but the one named except) into this
    // one, each under its own name: a start folder made of the build's bin
    // folder whose log and settings land here. False when one cannot be linked.
    bool LinkEntriesOf(const std::string& folder, const std::string& except = "") const;
    // The whole content of a file; empty when it cannot be read.
    static std::string Read(const std::string& path);
    // Every file and folder under the folder, by its path there: a file's
    // bytes, "<folder>" for a folder. What the disk holds, temporaries
    // included.
    static std::map<std::string, std::string> DiskOf(const std::string& folder);

private:
    std::string m_path;
};
