// Another program's save into a folder, under way: a child process that
// holds the folder's lock, as a running save of an editor holds it, from
// Start until End (or until the object goes). A process of its own, so that
// the lock is another program's in every way the editor can look at it
// (the system lets it go when that process ends, however it ends).
#pragma once

#include <string>

#include <sys/types.h>

class COtherProgramSaving {
public:
    COtherProgramSaving() = default;
    ~COtherProgramSaving() { End(); }
    COtherProgramSaving(const COtherProgramSaving&) = delete;
    COtherProgramSaving& operator=(const COtherProgramSaving&) = delete;

    // Starts the child; returns once it holds the folder's lock (false,
    // nothing left running, when it could not take it). The child keeps no
    // other descriptor of this process, so that no lock of this process
    // outlives it there.
    bool Start(const std::string& folder);
    // The save ends: the child goes, and with it its lock.
    void End();
    bool Running() const { return m_child > 0; }

private:
    pid_t m_child = -1;
    int m_go = -1;  // closed by End: the child's signal to end
};
