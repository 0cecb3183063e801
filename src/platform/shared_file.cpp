#include "platform/shared_file.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// How long a copy waits for another to finish its change, or for a writer in place
// before reading. A change takes milliseconds; a copy stuck longer than this must not
// hang the others, which then refuse their write (or read without the lock).
constexpr int LockWaitMs = 15000;

QByteArray Native(const QString& path) { return QFile::encodeName(path); }

class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    Fd& operator=(Fd&& other) noexcept
    {
        Reset();
        fd_ = std::exchange(other.fd_, -1);
        return *this;
    }
    ~Fd() { Reset(); }
    int Get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    void Reset()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }
    int Release() { return std::exchange(fd_, -1); }

private:
    int fd_ = -1;
};

bool LockWithin(int fd, int operation)
{
    const QDeadlineTimer deadline(LockWaitMs);
    int pauseMs = 1;
    for (;;) {
        if (::flock(fd, operation | LOCK_NB) == 0)
            return true;
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK || deadline.hasExpired())
            return false;
        ::usleep(useconds_t(pauseMs) * 1000);
        pauseMs = std::min(pauseMs * 2, 16);
    }
}

// Whether `fd` is still the file that `path` names: a writer may have replaced or
// removed it while this one waited for its lock.
bool SameFile(int fd, const QByteArray& path)
{
    struct stat a {}, b {};
    return ::fstat(fd, &a) == 0 && ::stat(path.constData(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

enum class Opened { Ok, Missing, Failed };

// Opens a regular file only: anything else is looked at, never opened, as opening a
// pipe would wait for a writer and a device may do something on being opened.
Opened OpenRegular(const QByteArray& path, int flags, Fd& out)
{
    struct stat st {};
    if (::stat(path.constData(), &st) != 0)
        return errno == ENOENT ? Opened::Missing : Opened::Failed;
    if (!S_ISREG(st.st_mode))
        return Opened::Failed;
    Fd fd(::open(path.constData(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!fd)
        return errno == ENOENT ? Opened::Missing : Opened::Failed;
    // It may have been swapped for something else between the look and the opening.
    if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode))
        return Opened::Failed;
    const int fl = ::fcntl(fd.Get(), F_GETFL);
    if (fl < 0 || ::fcntl(fd.Get(), F_SETFL, fl & ~O_NONBLOCK) != 0)
        return Opened::Failed;
    out = std::move(fd);
    return Opened::Ok;
}

std::optional<QByteArray> ReadAll(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return std::nullopt;
    QByteArray bytes;
    bytes.reserve(qsizetype(st.st_size));
    char buf[64 * 1024];
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(fd, buf, sizeof buf, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            return bytes;
        bytes.append(buf, n);
        at += n;
    }
}

bool WriteAllAt(int fd, const QByteArray& bytes, off_t at)
{
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::pwrite(fd, bytes.constData() + done, size_t(bytes.size() - done), at + done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// "<name>.lock" beside the file, held for the life of the object and removed when
// given up. A lock file left by a killed process holds no lock and is used as it is.
class LockFile {
public:
    bool Take(const QByteArray& path)
    {
        for (int attempt = 0; attempt < 1000; ++attempt) {
            Fd fd(::open(path.constData(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW, 0666));
            if (!fd || !LockWithin(fd.Get(), LOCK_EX))
                return false;
            // Its holder removed it just before giving it up: take the next one.
            if (SameFile(fd.Get(), path)) {
                fd_ = std::move(fd);
                path_ = path;
                return true;
            }
        }
        return false;
    }
    ~LockFile()
    {
        if (fd_)
            ::unlink(path_.constData());
    }

private:
    Fd fd_;
    QByteArray path_;
};

// Renaming over a read-only file succeeds on this platform, so the mark is honoured
// here. A file that nobody may write counts as read-only also for root, as the
// read-only attribute does on the system the format comes from.
bool MayWrite(const QByteArray& path, const struct stat& st)
{
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) && ::faccessat(AT_FDCWD, path.constData(), W_OK, AT_EACCESS) == 0;
}

void RemoveLeftovers(const QString& file)
{
    const QFileInfo info(file);
    const QString prefix = info.fileName() + QStringLiteral(".writing.");
    const QDir folder = info.absoluteDir();
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names)
        if (name.size() == prefix.size() + 6 && name.startsWith(prefix))
            ::unlink(Native(folder.filePath(name)).constData());
}

QString RandomName(const QString& prefix)
{
    static constexpr char Letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString name = prefix;
    for (int i = 0; i < 6; ++i)
        name += QChar(Letters[QRandomGenerator::global()->bounded(int(sizeof Letters - 1))]);
    return name;
}

// The new content in `fd`, with the old file's owner, group and mode, on the disk.
bool Prepare(int fd, const QByteArray& bytes, const struct stat* old)
{
    if (!WriteAllAt(fd, bytes, 0))
        return false;
    if (old) {
        // Owner and group where the process may give them (root may; a user may keep
        // a group of its own); then the mode, which a change of owner may have cut.
        if (::fchown(fd, old->st_uid, old->st_gid) != 0 && ::fchown(fd, uid_t(-1), old->st_gid) != 0) {
            // Neither may be given: the new file is this user's, in this user's group,
            // as any file the user makes is, and the write goes on.
        }
        if (::fchmod(fd, old->st_mode & 07777) != 0)
            return false;
    }
    return ::fsync(fd) == 0;
}

bool RenameOver(const QByteArray& temporary, const QString& file)
{
    if (::rename(temporary.constData(), Native(file).constData()) == 0)
        return true;
    ::unlink(temporary.constData());
    return false;
}

bool Replace(const QString& file, const QByteArray& bytes, const struct stat* old)
{
    const QString prefix = SharedFileTemporaryPrefix(file);
    // A new file gets the mode that creating any file gets; a replacement starts private
    // and takes the old file's mode once it is written.
    const mode_t mode = old ? 0600 : 0666;

    // Written without a name where the file system allows: a writer killed while writing
    // then leaves nothing behind. It is named only to be renamed over the file.
    if (Fd unnamed(::open(Native(QFileInfo(file).absolutePath()).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
        unnamed) {
        if (!Prepare(unnamed.Get(), bytes, old))
            return false;
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(unnamed.Get());
        for (int attempt = 0; attempt < 100; ++attempt) {
            const QByteArray temporary = Native(RandomName(prefix));
            if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, temporary.constData(), AT_SYMLINK_FOLLOW) == 0)
                return RenameOver(temporary, file);
            if (errno != EEXIST)
                break; // no /proc: write it again under a name
        }
    }

    QByteArray temporary;
    Fd fd;
    for (int attempt = 0; attempt < 100 && !fd; ++attempt) {
        temporary = Native(RandomName(prefix));
        fd = Fd(::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode));
        if (!fd && errno != EEXIST)
            return false;
    }
    if (!fd)
        return false;
    if (!Prepare(fd.Get(), bytes, old) || ::close(fd.Release()) != 0) {
        ::unlink(temporary.constData());
        return false;
    }
    return RenameOver(temporary, file);
}

// After a refused rewrite in place: puts back what the file held, as far as it goes
// (a reservation that failed part way may have grown it). The write is refused either
// way; where the old bytes do not all come back, nothing more can be done.
void PutBack(int fd, const QByteArray& old)
{
    if (WriteAllAt(fd, old, 0) && ::ftruncate(fd, off_t(old.size())) == 0)
        ::fsync(fd);
}

bool WriteInPlace(int fd, const QByteArray& old, const QByteArray& bytes)
{
    const off_t oldSize = off_t(old.size()), newSize = off_t(bytes.size());
    if (newSize > oldSize && ::posix_fallocate(fd, 0, newSize) != 0) {
        PutBack(fd, old);
        return false;
    }
    if (WriteAllAt(fd, bytes, 0) && ::ftruncate(fd, newSize) == 0 && ::fsync(fd) == 0)
        return true;
    PutBack(fd, old);
    return false;
}

} // namespace

QString SharedFileTemporaryPrefix(const QString& file) { return file + QStringLiteral(".writing."); }

std::optional<QByteArray> ReadSharedFile(const QString& file)
{
    if (file.isEmpty())
        return std::nullopt;
    Fd fd;
    switch (OpenRegular(Native(file), O_RDONLY, fd)) {
    case Opened::Missing:
        return QByteArray();
    case Opened::Failed:
        return std::nullopt;
    case Opened::Ok:
        break;
    }
    // Only a writer in place holds the file itself for longer than a moment; past the
    // wait the file is read as it is.
    (void)LockWithin(fd.Get(), LOCK_SH);
    return ReadAll(fd.Get());
}

bool EditSharedFile(const QString& file, const std::function<SharedEdit(QByteArray&)>& edit)
{
    if (file.isEmpty())
        return false;
    const QFileInfo info(file);
    const QString target = info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
    const QByteArray path = Native(target);

    const bool replace
        = ::faccessat(AT_FDCWD, Native(QFileInfo(target).absolutePath()).constData(), W_OK | X_OK, AT_EACCESS) == 0;
    struct stat st {};
    auto look = [&](bool& exists) {
        exists = ::stat(path.constData(), &st) == 0;
        return exists || errno == ENOENT;
    };
    bool exists = false;
    if (!look(exists) || (exists && !S_ISREG(st.st_mode)))
        return false;
    if (exists && !MayWrite(path, st)) {
        // A read-only file refuses every change, but asking for what it holds is no error.
        auto bytes = ReadSharedFile(target);
        return bytes && edit(*bytes) == SharedEdit::Keep;
    }

    LockFile lock;
    if (replace && !lock.Take(path + ".lock"))
        return false;
    // Looked at again under the lock: another copy may have made it meanwhile.
    if (!look(exists) || (exists && (!S_ISREG(st.st_mode) || !MayWrite(path, st))) || (!exists && !replace))
        return false;
    Fd current;
    while (exists) {
        switch (OpenRegular(path, replace ? O_RDONLY : O_RDWR, current)) {
        case Opened::Missing:
            exists = false;
            continue;
        case Opened::Failed:
            return false;
        case Opened::Ok:
            break;
        }
        if (!LockWithin(current.Get(), LOCK_EX))
            return false;
        if (SameFile(current.Get(), path))
            break;
        current.Reset(); // replaced meanwhile by a writer that did not need the lock file
    }
    if (!exists && !replace)
        return false;
    if (exists && ::fstat(current.Get(), &st) != 0)
        return false;
    if (replace)
        RemoveLeftovers(target);

    QByteArray bytes;
    if (exists) {
        auto read = ReadAll(current.Get());
        if (!read)
            return false;
        bytes = std::move(*read);
    }
    const QByteArray old = bytes;
    switch (edit(bytes)) {
    case SharedEdit::Keep:
        return true;
    case SharedEdit::Refuse:
        return false;
    case SharedEdit::Write:
        break;
    }
    if (replace)
        return Replace(target, bytes, exists ? &st : nullptr);
    return WriteInPlace(current.Get(), old, bytes);
}
