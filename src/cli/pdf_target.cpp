/*
 * Reserves a temporary file beside the wanted PDF, then moves it into place. The caller constructs
 * the target, writes the document to TempFile and calls Commit last; if Commit is not reached or
 * throws, the temporary file's own destructor removes it.
 */
#include "cli/pdf_target.h"

#include "cli/command.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

TPdfTarget::TPdfTarget(const QString& option, const QString& file, bool force) : option_(option), file_(file), force_(force)
{
    CheckReplaceable();
    const QFileInfo info(file);
    // The same folder means the same file system, which a rename needs.
    temp_.setFileTemplate(info.absolutePath() + QStringLiteral("/.quorl-XXXXXX.pdf"));
    if (!temp_.open())
        throw TRefusal{QStringLiteral("%1: %2 cannot be written: %3").arg(option_, file, temp_.errorString())};
    temp_.close();
}

void TPdfTarget::Commit()
{
    // Again, as what stands there may have changed while the pages were drawn.
    CheckReplaceable();
    const QByteArray from = QFile::encodeName(temp_.fileName());
    const QByteArray to = QFile::encodeName(file_);
    // The mask can only be read by setting it, so it is put back at once. Temporary files are made
    // private to the owner; a mask of 022 gives the usual 0644 instead.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(from.constData(), 0666 & ~mask);
    int result;
    if (force_) {
        result = ::rename(from.constData(), to.constData());
    } else {
        // The kernel checks and renames in one step, so a file that appears after CheckReplaceable
        // is still not overwritten.
        result = ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
        if (result != 0 && (errno == EINVAL || errno == ENOSYS)) {
            // A file system without the flag: a hard link refuses an existing name too.
            result = ::link(from.constData(), to.constData());
            if (result == 0)
                ::unlink(from.constData());
        }
    }
    if (result != 0) {
        // Kept before later calls can change errno.
        const int error = errno;
        if (error == EEXIST)
            throw TRefusal{QStringLiteral("%1: %2 exists; give --force to replace it").arg(option_, file_)};
        throw TRefusal{QStringLiteral("%1: %2 cannot be written: %3").arg(option_, file_, SystemErrorText(error))};
    }
    temp_.setAutoRemove(false);
}

void TPdfTarget::CheckReplaceable() const
{
    // lstat looks at a link itself, so even a dangling one counts as existing.
    struct stat there{};
    if (::lstat(QFile::encodeName(file_).constData(), &there) != 0)
        return; // nothing there (or no folder, which making the file reports)
    if (S_ISDIR(there.st_mode))
        throw TRefusal{QStringLiteral("%1: %2 is a folder").arg(option_, file_)};
    if (!S_ISREG(there.st_mode) && !S_ISLNK(there.st_mode))
        throw TRefusal{QStringLiteral("%1: %2 is not a regular file; it is not replaced").arg(option_, file_)};
    if (!force_)
        throw TRefusal{QStringLiteral("%1: %2 exists; give --force to replace it").arg(option_, file_)};
}
