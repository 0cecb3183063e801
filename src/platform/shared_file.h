#pragma once
// A small text file that every running copy of the program reads and changes: the
// settings file.
//
// A change is one read-change-write under an exclusive lock that all copies take, so
// that two copies never lose each other's changes:
// - flock() on the file itself, which every writer takes, and a lock file beside it
//   ("<name>.lock", held with flock(), so that the lock of a process that died is free
//   at once) that guards every change, the making of a new file too. A lock file that cannot be opened or
//   is no regular file (another user's, a link, a folder) locks no one out: a lock in
//   the user's runtime folder stands in for it. A lock file that this program makes
//   takes the settings file's permissions, so every user who may write the file may
//   open it. It is never removed: a script that edits the file beside running copies
//   takes `flock QUORL.INI.lock` for its whole read-change-write, and a lock file
//   removed while the script waited would let a copy in beside it;
// - the waits for both locks together are bounded (LockWaits()); the event loop runs
//   meanwhile, so windows keep painting. Past the wait the change is refused as locked;
// - the new content is complete in memory before anything is written;
// - where the folder may be written and the file has one name, the content goes to a
//   temporary file beside the file, flushed to disk, given the old file's owner, group,
//   mode, user extended attributes and access control list as far as the process may,
//   and renamed over the file: readers see the old file or the new one;
// - where only the file may be written, or the file has more names than one (hard
//   links, each of which must see the change), it is rewritten in place: the new content
//   is first written to a journal in the user's state folder and flushed, so that a
//   writer killed halfway leaves a journal from which the next access (or the next start,
//   FinishInterruptedWrites) completes the write; the file's space is reserved first, so
//   that a full disk refuses the write before the file is touched. The journal keeps
//   what the file held before, and is applied (or read in place of the file) only while
//   the file holds exactly that or a state the write itself went through: a file that
//   was edited or copied back since is the user's, and the journal is dropped;
// - a file larger than kLargestSettingsFile, or with holes, is never written;
// - a file that nobody may write counts as read-only, also for root; it is never
//   written.
// A symbolic link, also one whose target does not exist yet, is followed: the file it
// names is changed (or made, in a folder that exists), the link stays.
#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

// How long a change waits for the locks in all, and a read for the file's lock before
// it reads without it (safe: a replace is atomic, and a write in place is journaled).
struct LockWaits {
    int saveMs = 2000;
    int readMs = 1000;
};
// The waits in force; tests shorten them.
LockWaits& SharedFileLockWaits();

// The program never writes a settings file near this size; a larger file is no settings
// file of its own, and is neither read nor written, so that it costs neither memory nor
// a dense copy of a sparse file.
constexpr qint64 kLargestSettingsFile = qint64(64) << 20;

// The file's bytes: empty for a missing file; nothing when it exists but is not a
// regular file (it is not opened then, so a pipe cannot block), is larger than
// kLargestSettingsFile or cannot be read.
std::optional<QByteArray> ReadSharedFile(const QString& file);

enum class SharedEdit {
    Keep,   // the bytes are as they should be; nothing is written
    Write,  // write the changed bytes
    Refuse, // the change cannot be made; nothing is written
};

// What became of a change: done, or why not.
struct SharedFileOutcome {
    enum class Why {
        Done,
        Locked,        // another program held the lock past the wait
        ReadOnly,      // the file may not be written
        NotRegular,    // the name is no regular file
        Refused,       // the edit refused the change
        NoJournal,     // a write in place had nowhere to keep its journal
        TooLarge,      // larger than kLargestSettingsFile
        Sparse,        // the file has holes, which a rewrite would fill
        System,        // the system refused: `error` says why
    };
    Why why = Why::Done;
    int error = 0; // errno, for System and NoJournal

    explicit operator bool() const { return why == Why::Done; }
    // The reason in words, for a message: "QUORL.INI is locked by another program",
    // "the disk is full", "permission denied", "read-only file system", ...
    QString Reason(const QString& file) const;
};

// Reads the file (empty when missing), lets `edit` change its bytes and writes them
// back, under the lock. Done when the file now holds what `edit` made (also for Keep);
// otherwise the file is as it was and the outcome says why.
SharedFileOutcome EditSharedFile(const QString& file, const std::function<SharedEdit(QByteArray&)>& edit);

// The name a temporary of `file` takes, without its six random characters.
QString SharedFileTemporaryPrefix(const QString& file);

// Where the journal of a write in place of `file` lies (in UserStateFolder()).
QString SharedFileJournal(const QString& file);

// Completes the write in place of `settingsFile` that a killed writer left journaled,
// where the file still is as that write left it. Run at start. Journals for other
// files are dropped, except those of a settings file of that name elsewhere (another
// copy of the program's), which are left for the copy that uses it.
void FinishInterruptedWrites(const QString& settingsFile);
