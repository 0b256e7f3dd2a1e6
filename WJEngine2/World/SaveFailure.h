// What a track builder is told when a save fails: which file could not be
// written, why, and that the files on disk were left as they were; and what
// a save stopped part way (the editor killed, a crash, a power cut) left,
// completed or removed before the world is next read or saved.
#pragma once

#include <string>
#include <vector>

class CReplacingFileSet;

// "There was an error, on saving file" with the file and the reason (the
// system's text for `error`; for 0, where the log holds the reason).
std::string SaveFailureText(const std::string& path, int error);

// The failure noted by the set, logged and shown in a box (OK only); the
// set's temporaries are removed first, so that the disk holds nothing of the
// failed save while the box is up. Only the outer set's owner tells: a set
// that joined another one shows nothing.
void ShowSaveFailure(CReplacingFileSet& set, const std::string& fallbackPath);

// Before the world project `name` in `folder` is read or saved: a save of
// it that was stopped after its files were all written is completed (only
// the record of that file is obeyed), and what a save stopped earlier left
// there, in `others` (the world's folders below it) and in the start-up
// folder's "Temp" (copies no running editor is writing) is removed; all
// logged. False when the stopped save's record cannot be used or the save
// cannot be completed (logged): its files may be a mix.
bool FinishInterruptedSaves(const std::string& folder, const std::string& name,
                            const std::vector<std::string>& others);
// The same for a world kept as the one object file `file` (its folder, and
// the Textures folder below it where its packs are saved).
bool FinishInterruptedSaveOf(const std::string& file);
