#pragma once
// A small text file that every running copy of the program reads and changes: the
// settings file.
//
// A change is one read-change-write under an exclusive lock that all copies take, so
// that two copies never lose each other's changes:
// - a lock file beside the file ("<name>.lock", held with flock(), so that the lock of
//   a process that died is free at once and the file left behind is simply taken over),
//   and flock() on the file itself, which is all a writer takes where the folder may
//   not be written;
// - the new content is complete in memory before anything is written;
// - where the folder may be written, it goes to a temporary file beside the file
//   ("<name>.writing.XXXXXX"), flushed to disk, given the old file's owner, group and
//   mode as far as the process may, and renamed over the file: readers see the old file
//   or the new one. A temporary that a killed writer left is removed by the next writer
//   that holds the lock;
// - where only the file may be written, it is rewritten in place: its space is
//   reserved first, so that a full disk refuses the write before the file is touched,
//   and a write that still fails puts the old bytes back;
// - a file that nobody may write counts as read-only, also for root; it is never
//   written.
// A symbolic link is followed: the file it names is changed, the link stays.
#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

// The file's bytes: empty for a missing file; nothing when it exists but is not a
// regular file (it is not opened then, so a pipe cannot block) or cannot be read.
std::optional<QByteArray> ReadSharedFile(const QString& file);

enum class SharedEdit {
    Keep,   // the bytes are as they should be; nothing is written
    Write,  // write the changed bytes
    Refuse, // the change cannot be made; nothing is written
};

// Reads the file (empty when missing), lets `edit` change its bytes and writes them
// back, under the lock. True when the file now holds what `edit` made (also for Keep);
// false when it was refused or could not be written, and the file is then as it was.
bool EditSharedFile(const QString& file, const std::function<SharedEdit(QByteArray&)>& edit);

// The name a temporary of `file` takes, without its six random characters.
QString SharedFileTemporaryPrefix(const QString& file);
