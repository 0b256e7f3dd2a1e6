// What replacing files and their sets leave on disk while they save, and
// the commit record of a set: the names that prove a file the editor's own,
// the record's layout, and the folder operations both the commit and the
// completion of an interrupted commit use. For CReplacingFile.cpp and
// CReplacingFileRecovery.cpp only.
//
// Record layout (little-endian): 8 bytes "WJSAVE1\n"; uint8 kind (1 the set
// is being put in place: complete it; 2 a rename failed and the old files
// are being put back: take it back); uint32 entry count; per entry a uint16
// length and that many bytes of the target's path relative to the record's
// folder ("/" between parts, no "." or ".." part), the six random characters
// of its temporary's name, and a flags byte (1 the old file is kept under
// the temporary's name + ".old", 2 a file was at the target before); then
// the zlib CRC-32 of every byte before it. Nothing follows. A record names
// at most kMaxRecordEntries files in at most kMaxRecordBytes bytes: a save
// names a few dozen, so a larger one is refused, never walked.
//
// A file that did not exist before the save is put in place as a second
// name of its temporary (a hard link; a copy where the file system has
// none), and the temporary stays until the record is gone: so the recovery
// can prove that the file at the target is the one the save made before it
// removes it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace replacing {

constexpr char kTemporaryTag[] = ".wjsave-";
constexpr std::size_t kRandomLength = 6;
constexpr char kKeptSuffix[] = ".old";
constexpr char kRecordSuffix[] = ".wjsave";

constexpr std::uint8_t kForward = 1;
constexpr std::uint8_t kBack = 2;
constexpr std::uint8_t kKeptFlag = 1;
constexpr std::uint8_t kExistedFlag = 2;
constexpr std::uint32_t kMaxRecordEntries = 65536;
constexpr std::size_t kMaxRecordBytes = 8u << 20;

struct SRecordEntry {
    std::string relative;
    std::string random;
    std::uint8_t flags;
};

// The mkstemp pattern of a target's temporary: the path, the tag, "XXXXXX".
std::string TemporaryPattern(const std::string& target);
// Makes the file of a TemporaryPattern (mkstemp, or the counted names of
// CReplacingFile::CountedNamesForTesting): its descriptor, with the pattern's
// "XXXXXX" replaced by the name's characters; -1 with errno set on failure.
// With `far`, the name's first character is kFarMark; without, it never is.
int MakeTemporary(std::string& pattern, bool far = false);
// The first random character of the temporary of a file that a set saves
// outside its record's folder and that folder's Textures (a project's block
// files). Such a file may also be reached by a path from which its set's
// record cannot be found (its folder kept behind a link), so what a save
// left of it is removed only by the open of the world that record names,
// never by an open of the file alone (CReplacingFileSet::RemoveLeftovers).
constexpr char kFarMark = 'P';
// True for a leftover's name (CReplacingFile::IsLeftoverName) of such a file.
bool IsFarLeftover(const std::string& name);
// The six random characters that end a temporary's name.
std::string RandomPartOf(const std::string& temporary);
// Where a set keeps the old file of a temporary's target.
std::string KeptName(const std::string& temporary);
// The record of a set named `name` (a world's file name).
std::string RecordName(const std::string& name);
bool IsRecordName(const std::string& name);

// The kinds of file (by their names' endings, in any case) whose saves
// leave a record: only a set given a folder and a world's file records
// itself (CReplacingFileSet(folder, name)), and the editor gives one only
// to a project (".wld", with its environment, block files and packs) and
// to a world kept as one object file (".wjo", with its packs). Every other
// file it writes is replaced alone or within such a set, so a name ending
// ".wjsave" beside a file of another kind is no record of a save. A save
// of a new kind of world that records itself adds its kind here.
constexpr const char* kRecordedKinds[] = {".wld", ".wjo"};
// True when `name` (a file name or path) is of a kind in kRecordedKinds.
bool IsRecordedKind(const std::string& name);

std::string FolderOf(const std::string& path);
std::string JoinPath(const std::string& folder, const std::string& name);
void AddOnce(std::vector<std::string>& list, const std::string& item);
// `path` relative to `folder`, with "/" between its parts; "" when it does
// not lie below the folder (judged on the names, symbolic links not
// followed).
std::string RelativePath(const std::string& folder, const std::string& path);
// True for a relative path of plain parts (none empty, "." or "..").
bool IsPlainRelativePath(const std::string& path);

// Makes a file's bytes durable (fsync); false with errno set.
bool Sync(int descriptor);
// Makes the names in the folder durable (a counted step).
void SyncFolder(const std::string& folder);
// An exclusive lock on the folder between processes that save into it;
// waits for it as long as another process holds it (its lock goes with
// that process), the progress window saying so meanwhile, or with `wait`
// false gives -1 and errno EWOULDBLOCK while another holds it. -1 also
// where the folder cannot be locked, and with errno ECANCELED where the
// user gave the wait up.
int LockFolder(const std::string& folder, bool wait);
// The same, waiting, for an open; a test may bound the wait
// (CReplacingFile::LockWaitForTesting): past it -1 and errno EWOULDBLOCK.
int LockFolderWithin(const std::string& folder);
// Why an open or a save of a world in `folder` did nothing after the user
// gave up its wait for another program's save there (lower case, no full
// stop, for a box's sentence).
std::string WaitGivenUpWhy(const std::string& folder);
void UnlockFolder(int lock);

// A rename and a removal in open folders, counted as steps of a save
// (StopAtStepForTesting); false with errno set.
bool RenameAt(int fromFolder, const std::string& from, int toFolder, const std::string& to);
bool UnlinkAt(int folder, const std::string& name);
// True while a test makes every change fail as in a folder that cannot be
// written (CReplacingFile::ReadOnlyForTesting).
bool WritesFailForTesting();

// A second name `to` for the file `from` (a hard link, never replacing a
// file); false with errno set, EPERM where the file system has none.
bool LinkFile(int fromFolder, const std::string& from, int toFolder, const std::string& to);
// A copy of the bytes of `from` under the new name `to` (made, never
// replacing a file, with `from`'s permissions); false with errno set and
// nothing left under `to`. Neither name is followed when it is a link.
bool CopyFile(int fromFolder, const std::string& from, int toFolder, const std::string& to);
// True when the error of a failed LinkFile means the file system makes no
// hard links there (a copy is the way).
bool IsNoLinkError(int error);

// True when a record of a stopped save (where one naming the file may lie,
// as CReplacingFileSet::CompleteSavesNaming looks for it) names one of
// `targets`, or cannot be read and so may name it: a save that wrote over it would keep the stopped one from ever being
// completed. Then `target` is the file and `why` the words for the user's
// box (whole sentences: whose save, and what to do); logged.
bool NamedByWaitingSave(const std::vector<std::string>& targets, std::string* target, std::string* why);

// Writes the record durably: under a temporary name, synced, renamed over
// `path`, the folder synced. False with the system's error number.
bool WriteRecord(const std::string& path, std::uint8_t kind, const std::vector<SRecordEntry>& entries, int* error);
// Reads and checks the record `name` in the open folder `folder` (never
// through a link, never waiting on a pipe); false with what is wrong with it
// in `why` (empty when the file is no record of this editor at all, or not
// there: then *missing is true).
bool ReadRecordAt(int folder, const std::string& name, std::uint8_t* kind, std::vector<SRecordEntry>* entries,
                  std::string* why, bool* missing);
// The same for the record's bytes in memory.
bool ParseRecord(const void* data, std::size_t size, std::uint8_t* kind, std::vector<SRecordEntry>* entries,
                 std::string* why);

}  // namespace replacing
