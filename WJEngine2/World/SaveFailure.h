// What a track builder is told when a save fails: which file could not be
// written, why, and that the files on disk were left as they were.
#pragma once

#include <string>

class CReplacingFileSet;

// "There was an error, on saving file" with the file and the reason (the
// system's text for `error`; for 0, where the log holds the reason).
std::string SaveFailureText(const std::string& path, int error);

// The failure noted by the set, logged and shown in a box (OK only); the
// set's temporaries are removed first, so that the disk holds nothing of the
// failed save while the box is up. Only the outer set's owner tells: a set
// that joined another one shows nothing.
void ShowSaveFailure(CReplacingFileSet& set, const std::string& fallbackPath);
