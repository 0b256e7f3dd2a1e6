// A file written under a temporary name beside its target and renamed over
// the target only when every byte was written, so that a failed write never
// leaves a half-written file in place of a good one.
//
// Usage: construct with the target path, write to File() (null when the
// temporary file could not be made), then Commit(). Without a successful
// Commit the temporary file is removed and the target is left as it was.
//
// Files that belong together (the files of one save) are written in a
// CReplacingFileSet: every replacing file made while a set is open joins it
// and is renamed over its target only when the set commits, after every
// file of the set was written and flushed.
//
// Names: the temporary of a target is the target's name followed by
// ".wjsave-" and six letters or digits; where a set keeps a replaced file
// until all are in place, that copy is the temporary's name followed by
// ".old"; a set's commit record is "<name>.wjsave" in its folder.
// Files of these names are the editor's own, and what a process that died
// while saving left of them is completed or removed by
// CReplacingFileSet::FinishInterrupted.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

class CReplacingFile {
public:
    explicit CReplacingFile(const char* path);
    ~CReplacingFile();
    CReplacingFile(const CReplacingFile&) = delete;
    CReplacingFile& operator=(const CReplacingFile&) = delete;

    std::FILE* File() const { return m_file; }
    // Flushes, closes and renames the file over the target; false when any
    // step fails (the temporary file is then removed). In a set, the file
    // is flushed and closed here and renamed when the set commits.
    bool Commit();
    // Why the file fails: the system's error number of a write that failed
    // (errno); the first one other than 0 is kept. A file that goes without
    // a successful Commit tells the open set its path and this error (0 when
    // no system call failed: the writer gave up for a reason it logged).
    void SetError(int error);
    int Error() const { return m_error; }

    // True for a name (without folder) that a replacing file or a set gives
    // to what it keeps only while it saves: a temporary or a kept old copy.
    static bool IsLeftoverName(const std::string& name);

    // For tests: the `n`-th replacing file made from now on (1: the next
    // one) writes to a device that is always full, so that its writes fail
    // as on a full disk ("No space left on device"); 0 turns it off.
    static void FailNthFileForTesting(int n);
    // For tests, in a child process: the process is killed at its `n`-th
    // file-system step of a save from now on (1: the next one), as a crash
    // or a power cut would stop it; 0 turns it off.
    static void StopAtStepForTesting(int n);
    // For tests: hard links fail, as on file systems without them (FAT
    // media, some network shares).
    static void NoHardLinksForTesting(bool on);
    // For tests whose processes are killed, never the machine: what a
    // killed process wrote stays in the system's cache, so the saves need
    // not wait for the disk.
    static void SkipSyncsForTesting(bool on);
    // For tests: every rename, removal, link, copy and record write of a
    // save or of its completion fails as in a folder that cannot be written
    // ("Read-only file system").
    static void ReadOnlyForTesting(bool on);
    // For tests: every copy a save or its completion makes fails as on a
    // full disk ("No space left on device").
    static void FailCopiesForTesting(bool on);
    // For tests: how long an open waits for another process's save into the
    // folder (milliseconds; below 0 as long as that save runs, 0 not at
    // all), and a call made before each try of a wait for the folder, and
    // before the first try of a save's lock of it (null: none).
    static void LockWaitForTesting(int milliseconds, void (*beforeTry)());
    // For tests that must run the same every time (the fuzz entries): the
    // temporaries and records written from now on are named from a count
    // started afresh by each call with `on` ("000000", "000001", ...; a name
    // taken is passed over) instead of by mkstemp's random characters; off:
    // the random names again.
    static void CountedNamesForTesting(bool on);
    // For tests whose files all lie in `folder` (an existing folder; null or
    // "" the root again): records of stopped saves are looked for up to that
    // folder and no higher, so that what other programs keep above it (a
    // shared temporary folder) changes nothing a test does.
    static void RecordsWithinForTesting(const char* folder);
    // A file-system step of a save made outside these classes (the backup
    // copy into "Temp"): counted by StopAtStepForTesting.
    static void Step();

private:
    void Abandon();

    static constexpr int kMaxPath = 4096;
    char m_path[kMaxPath];
    char m_temporary[kMaxPath + 16];
    std::FILE* m_file;
    int m_error = 0;
    // Renamed over the target, or handed to the set: nothing to report.
    bool m_done = false;
};

// The files of one save, replaced together. While a set is open (on this
// thread), every CReplacingFile made joins it: its Commit only writes and
// flushes the temporary file. The set's Commit then renames every temporary
// over its target, all or none; a set that goes without a successful Commit
// removes every temporary, so the targets stay as they were.
//
// A set given a folder (a world's folder, which holds every file the set
// may replace) replaces its files as one also when the process dies among
// the renames: before the first rename a commit record naming the set is
// made durable in the folder, and the next FinishInterrupted there
// completes the renames. Each replaced file is kept under a second name
// until all are in place, so that a rename that fails puts back the files
// already replaced.
//
// A set opened while another is open joins that one: its Commit does
// nothing (the outer set commits) and what fails is the outer set's.
class CReplacingFileSet {
public:
    CReplacingFileSet();
    // `folder`: where every file of the set lies (in it or below it); the
    // commit record is `folder`/`name`.wjsave. Other saves into the
    // folder by other processes wait until this set goes. While another
    // process saves there, this waits until it has ended; where the user
    // gives that wait up, the set has failed from the start (Failed(), the
    // reason noted for `folder`/`name`): nothing of it is to be written.
    CReplacingFileSet(const char* folder, const char* name);
    ~CReplacingFileSet();
    CReplacingFileSet(const CReplacingFileSet&) = delete;
    CReplacingFileSet& operator=(const CReplacingFileSet&) = delete;

    // True when this set is the outer one: the one that commits, and whose
    // owner tells the user what failed.
    bool IsOutermost() const { return m_outer == nullptr; }
    // Renames every file over its target, all or none; false (the targets
    // as they were, the temporaries removed) when a file of the set failed
    // or a rename fails. Nothing for a set that joined another.
    bool Commit();
    // Removes the temporaries now; the targets stay as they were.
    void Abandon();
    // Abandon, and lets the folder go: other programs may save into it and
    // read it again. What a failed save tells the user is told after it,
    // so that no box holds the folder while it is up.
    void Release();

    // The first file that could not be written and its error number (0 when
    // no system call failed); kept by the outer set.
    void NoteFailure(const char* path, int error);
    // The same where the reason is no system error: `reason` in words for
    // the user's box (whole sentences).
    void NoteFailure(const char* path, const std::string& reason);
    bool Failed() const { return Outer().m_failed; }
    const std::string& FailedPath() const { return Outer().m_failedPath; }
    int FailedError() const { return Outer().m_failedError; }
    // The reason noted in words; empty when the error number tells it.
    const std::string& FailedReason() const { return Outer().m_failedReason; }

    // The set files join now; null when none is open.
    static CReplacingFileSet* Open();

    // Before the world saved as `name` in `folder` is read or saved: a save
    // of it whose process died after its commit record was made durable is
    // completed or taken back (its renames done or undone, its record and
    // the second names it left removed); only that world's record is
    // obeyed, and it renames and removes only in folders that lie inside
    // `folder` without a link, only files the save is proven to have made.
    // A file is completed only where its new bytes are proven in place or
    // waiting, and taken back only where its old bytes are; the record says
    // at every step what the next open must do. Each step's result is
    // checked and each outcome logged once. True when the world's files are
    // whole (no record, a save completed or taken back, or a record that
    // cannot be removed from files left whole: logged); false (logged, and
    // in `why`, when given, words for the user's box) when they may be a
    // mix and must not be read. Another process saving into the folder is
    // waited for as long as it saves, in the progress window. A save taken
    // back, and a refusal for what the record says or what is on disk (the
    // user may set the record aside), are noted for the user's box
    // (TakeStoppedSaves).
    static bool CompleteInterrupted(const std::string& folder, const std::string& name, std::string* why);
    // Where a save's record naming a file may lie: a save leaves the record
    // of a world only in the world's folder, beside the world's file, and
    // names only files in that folder or below it (a project's block files
    // in whichever folders it names). So the records of a file are looked
    // for in its folder and in every folder above it, as its path reaches
    // them and as the system finds them, under the names of worlds of a
    // kind whose saves record themselves (replacing::kRecordedKinds) that
    // lie there (their file or, while a first save of one waits, its
    // temporary beside the record), made by this user; no other name is
    // read, and none keeps a file from being saved. A record governs only
    // the files it names (compared as the system finds them).
    //
    // Before the file `path` is read or written other than by its own
    // world's open or save: every stopped save whose record names the file
    // (a project's record names its block files) is completed or taken back
    // first, by that record's own completion (CompleteInterrupted). False, with words for the
    // user's box in `why` (the world, the record's entry, why, what to do),
    // when one cannot be: the file must then be neither read nor written.
    // A record that cannot be read is passed over here (the file is whole;
    // no save writes over what it may name).
    static bool CompleteSavesNaming(const std::string& path, std::string* why);
    // The world (its file) whose stopped save's record names `path` and
    // waits; empty when none does. Nothing is changed.
    static std::string WaitingSaveNaming(const std::string& path);
    // True when a set replacing `targets` would be refused at its commit:
    // a stopped save's record names one of them, or one that cannot be read
    // may name it. Then `target` is that file and `why` the words of the
    // user's box, as the commit gives them (logged). Nothing is changed: a
    // check before work whose files a commit would refuse after it.
    static bool RefusedByWaitingSave(const std::vector<std::string>& targets, std::string* target, std::string* why);
    // When no record of the world `name` is in `folder`: removes every
    // leftover of a save that died before its record (temporaries, kept
    // copies, by their names, of this user) from `folder` and from `others`
    // (folders below it where the world's files lie), but the ones a record
    // names (looked for as CompleteSavesNaming looks); while such a record
    // cannot be read, what it may name stays (one line logged). Nothing is
    // done while another process saves into the folder.
    static void RemoveLeftovers(const std::string& folder, const std::string& name,
                                const std::vector<std::string>& others);
    // CompleteInterrupted, then, when it gives true, RemoveLeftovers.
    static bool FinishInterrupted(const std::string& folder, const std::string& name,
                                  const std::vector<std::string>& others, std::string* why = nullptr);
    // True while what is on disk of the world `name` in `folder` is not
    // known to be whole, without changing anything: a record of its stopped
    // save is there, or another process is saving into the folder.
    static bool SaveWaits(const std::string& folder, const std::string& name);
    // True while another process saves into `folder` (holds its lock).
    static bool OtherProcessSaves(const std::string& folder);
    // True when this thread's last wait for another process's save into a
    // folder (an open's, a save's) ended with the user giving it up; false
    // once a later wait or lock of a folder succeeds or starts.
    static bool LastWaitGivenUp();
    // True when the record of a stopped save of the world kept as the file
    // `file` lies beside it: one look at the disk, for files read by the
    // hundred (a project's block files); nothing changed, no lock taken.
    static bool RecordBeside(const std::string& file);

    // What an open met of a stopped save that the user is to be told in a
    // box, kept (the last few, from any thread) until the shell takes them:
    // a save taken back, or a record that can be neither completed nor
    // taken back, which the user may set aside to go on with the files as
    // they are.
    struct SStoppedSave {
        std::string world;   // the file the world is saved as
        std::string record;  // the record's path
        // Taken back: whole sentences saying which save, why, and that its
        // files are as before it. Else the words CompleteInterrupted gave
        // in `why`.
        std::string text;
        bool takenBack = false;
        // A record set aside (SetRecordAside): `record` is the name it is
        // kept under, `text` says which bytes the files hold and where what
        // the save left is kept; told after the open, as a save taken back.
        bool setAside = false;
    };
    static std::vector<SStoppedSave> TakeStoppedSaves();
    // Only the saves taken back, the others left for their open: for an
    // action that tells a take-back it made at once, before it writes over
    // the files (a save, a block's unload, an insertion).
    static std::vector<SStoppedSave> TakeTakenBackSaves();
    // How many stopped saves this thread has completed so far: a caller
    // compares the counts before and after a completion to learn whether it
    // changed the files.
    static int CompletedSaves();
    // The name a record is set aside under: one that no open takes as a
    // record nor as a leftover, and no file has yet (nor that name with
    // ".files" after it).
    static std::string AsideName(const std::string& record);
    // Renames the record `record` (of a stopped save that can be neither
    // completed nor taken back) to its AsideName, beside it, so that the
    // world's files open as they are. What the save left beside the files
    // (the temporaries and kept copies the record names, or where it cannot
    // be read, every one below its folder that no readable record names) is
    // kept, not removed: in the folder named as the record set aside with
    // ".files" after it, under each file's path and ".before-the-save",
    // ".written-by-the-save" or, where what it left does not tell which,
    // ".before-or-written-by-the-save" after it. Which bytes each file
    // holds, as what the save left shows it, and where the rest is kept, is
    // noted for the user's box (TakeStoppedSaves, setAside). False (logged,
    // and in `why` words for the user's box) when the record cannot be
    // renamed or what the save left cannot be kept; nothing is changed then.
    static bool SetRecordAside(const std::string& record, std::string* aside, std::string* why);

private:
    friend class CReplacingFile;
    struct SEntry {
        std::string temporary;
        std::string target;
        std::string kept;  // the old file's second name; empty when none
        bool existed;      // a file was at the target before the commit
        bool placed = false;  // put in place by the commit
    };
    const CReplacingFileSet& Outer() const { return m_outer != nullptr ? *m_outer : *this; }
    // True for a file a recorded set saves outside its folder and that
    // folder's Textures (its temporary bears replacing::kFarMark).
    bool IsFar(const char* path) const;
    void Add(const char* temporary, const char* target);
    bool KeepOldFiles();
    bool PlaceNewFile(const SEntry& entry);
    bool WriteRecord(const std::string& record);
    void PutBack(std::size_t renamed);
    void RemoveKept();

    CReplacingFileSet* m_outer;
    std::vector<SEntry> m_entries;
    bool m_failed = false;
    std::string m_failedPath;
    int m_failedError = 0;
    std::string m_failedReason;
    std::string m_folder;
    std::string m_recordName;
    int m_lock = -1;
};
