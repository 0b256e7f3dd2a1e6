// Saves stopped part way, as a crash or a power cut leaves them, and checks
// of what a record set aside keeps and tells, for the tests of every folder
// that stops saves.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

// Runs `save` in a child process, which is killed at its `step`-th
// file-system step of a save (0: never), with hard links or without; true
// when it was killed there. The child draws nothing (no shell services) and
// does not wait for the disk: the machine does not stop.
bool SaveKilledInChild(const std::function<void()>& save, int step, bool links = true);

// Puts the folder back to `disk` (as TempDir::DiskOf gives it): nothing else
// is left in it.
void PutDisk(const std::string& folder, const std::map<std::string, std::string>& disk);

// The box after a set-aside, checked against the disk of the record's
// folder: each file it says holds the bytes from before the save, or the
// bytes the save wrote, holds them; each it says holds other bytes than
// before does; each it says is not there is not; each file it says is kept
// holds what it says. `before` and `written`: the bytes of the save's files
// (by their paths in the folder) before it and as it wrote them.
void ExpectSetAsideToldTruly(const std::string& folder, const std::string& text,
                             const std::map<std::string, std::string>& before,
                             const std::map<std::string, std::string>& written);

// Every byte of both sides of a save whose record was set aside is on disk:
// each file's bytes from before the save and the bytes it wrote are in the
// file, or kept in `kept` under the file's path and what they may be (but
// the bytes in `lost`, gone before the set-aside).
void ExpectNoByteLost(const std::string& folder, const std::string& kept,
                      const std::map<std::string, std::string>& before,
                      const std::map<std::string, std::string>& written, const std::vector<std::string>& lost);
