// What a track builder is told when a save fails: which file could not be
// written, why, and that the files on disk were left as they were; and what
// a save stopped part way (the editor killed, a crash, a power cut) left,
// completed or removed before the world is next read or saved.
#pragma once

#include <string>
#include <vector>

class CReplacingFileSet;
class CWorld;

// "There was an error, on saving file" with the file and the reason (the
// system's text for `error`; for 0, where the log holds the reason).
std::string SaveFailureText(const std::string& path, int error);
// The system's text for `error` as a sentence; for 0, where the log holds
// the reason.
std::string SaveFailureReason(int error);
// The same with the reason in words (whole sentences).
std::string SaveFailureText(const std::string& path, const std::string& reason);

// A save refused before it changed any file: the reason logged and shown
// in the box of a failed save, with the file the user saved (OK only).
void ShowSaveRefusal(const std::string& path, const std::string& reason);
// The reason of a save into `folder` that did nothing because the user gave
// up its wait for another program's save there (whole sentences).
std::string WaitGivenUpReason(const std::string& folder);

// A save of `path` that another program's save into `folder` kept waiting
// until the user gave the wait up, nothing of it written: logged and told
// in a box (OK only). `before`, when not empty, is whole sentences on what
// the save did before that wait (a stopped save it completed), so that the
// box claims no "nothing was changed" that the disk belies.
void ShowSaveGivenUp(const std::string& path, const std::string& folder, const std::string& before);
// Those sentences, for a save of `path` whose finishing of stopped saves
// completed one (CReplacingFileSet::CompletedSaves() moved on from
// `completedBefore`) or took back the saves of `takenBack`; "" when it did
// neither.
std::string ChangedBeforeWait(const std::string& path, int completedBefore, const std::vector<std::string>& takenBack);

// An unload of blocks ended by the user giving up a wait for another
// program's save into `folder`: one box (OK only, logged) naming the block
// files written (`written`) and the blocks kept in memory unsaved (`kept`,
// as the project lists them).
void ShowUnloadGivenUp(const std::string& folder, const std::vector<std::string>& written,
                       const std::vector<std::string>& kept);

// Every save taken back since the last telling, each told at once in a
// "Warning" box of its own, while its words ("its files are as they were
// before that save") are still true: by the action that took it back (a
// save before it writes, a block's read, an insertion). The worlds told.
std::vector<std::string> TellTakenBackSaves();

// A save of `path` refused by a stopped save of its world, or of a world
// holding its file, that can be neither completed nor taken back (`why`,
// lower case, from the completion): the box names the record and why, as
// an open's does. Where the record may be set aside (it is refused for
// what it says or what is on disk), the box asks whether to set it aside
// and save; true when the user said Yes and the record was set aside: the
// caller then tries the save again. Saves taken back on the way are told
// first. False after a box otherwise; nothing on disk changed.
bool RefuseSaveForStoppedSave(const std::string& path, const std::string& why);

// What a save of the world would lose, or could not put where the opening
// finds it, found before the save changes any file: the reason its box
// gives, empty when the save may go on. Of the main texture packs saved
// with a file in `folder` (two of one name; one to be written whose name is
// no plain file name), for a project and for an object file alike:
std::string TexturePacksSaveRefusal(const CWorld& world, const std::string& folder);
// ... and of a project's save also every object and every paint and
// shadow-map pack whose block the save does not write (a block the project
// does not have, one not loaded, one whose file could not be read), and a
// paint or shadow-map pack whose file lies outside the project's folder.
std::string ProjectSaveRefusal(const CWorld& world);

// The failure noted by the set, logged and shown in a box (OK only); the
// set's temporaries are removed and its folder let go first, so that the
// disk holds nothing of the failed save while the box is up, and another
// program's open or save of the world does not wait on the box. Only the
// outer set's owner tells: a set that joined another one shows nothing.
void ShowSaveFailure(CReplacingFileSet& set, const std::string& fallbackPath);

// Before the world project `name` in `folder` is read or saved: a save of
// it that was stopped after its files were all written is completed (only
// the record of that file is obeyed), and what a save stopped earlier left
// there, in `others` (the world's folders below it) and in the start-up
// folder's "Temp" (copies no running editor is writing) is removed; all
// logged. Another program saving there is waited for, in the progress
// window, as long as it saves. False when the stopped save can be neither
// completed nor taken back (logged, and in `why`, when given, the reason in
// words for the user's box): its files may be a mix.
bool FinishInterruptedSaves(const std::string& folder, const std::string& name,
                            const std::vector<std::string>& others, std::string* why = nullptr);
// The first half of it, for an open that learns the world's folders only
// from its files: the stopped save completed or taken back.
bool CompleteStoppedSave(const std::string& folder, const std::string& name, std::string* why);
// The second half: what saves stopped before their record left there, in
// `others` and in "Temp" removed (nothing while the world's record stays).
void RemoveStoppedSaveLeftovers(const std::string& folder, const std::string& name,
                                const std::vector<std::string>& others);
// FinishInterruptedSaves for a world kept as the one object file `file` (its
// folder, and the Textures folder below it where its packs are saved),
// after the stopped save of any other world whose record names the file (a
// project of one of its block files) is completed as that world's open
// completes it; false, with the reason naming that world, when it cannot be.
bool FinishInterruptedSaveOf(const std::string& file, std::string* why = nullptr);
// The same for a file a world reads by the hundred (a project's block
// files, whose project's own stopped save its open completed): only when
// the record of the file's own stopped save lies beside it, found with one
// look at the disk; true otherwise.
bool FinishOwnStoppedSaveOf(const std::string& file, std::string* why = nullptr);
// True, nothing changed, while a stopped save of the object file `file`
// waits for its completion or another program is saving beside it: what is
// on disk of it may be a mix; also while a stopped save of another world
// whose record names the file waits: then `world`, when given, is that
// world's file.
bool StoppedSaveWaits(const std::string& file, std::string* world = nullptr);
