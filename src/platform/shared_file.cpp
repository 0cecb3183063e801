#include "platform/shared_file.h"

#include "platform/native_path.h"
#include "platform/program_path.h"
#include "platform/quit_request.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/falloc.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

LockWaits waits;

QByteArray Native(const QString& path) { return NativePath(path); }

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

using Why = SharedFileOutcome::Why;

SharedFileOutcome Done() { return {}; }
SharedFileOutcome Failed(Why why, int error = 0) { return {why, error}; }
SharedFileOutcome SystemError(int error) { return {Why::System, error ? error : EIO}; }

// While a lock is awaited the program's windows go on painting and its clock ticks;
// nothing the user does is taken until the wait is over.
void WhileWaiting()
{
    static bool inside = false;
    const QCoreApplication* app = QCoreApplication::instance();
    if (inside || !app || QThread::currentThread() != app->thread())
        return;
    inside = true;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
    inside = false;
}

enum class Locking { Held, Busy, Failed };

Locking LockBy(int fd, int operation, const QDeadlineTimer& deadline)
{
    int pauseMs = 1;
    for (;;) {
        if (::flock(fd, operation | LOCK_NB) == 0)
            return Locking::Held;
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK)
            return Locking::Failed;
        // A logout cuts every wait short: what cannot be written in its grace is lost.
        const qint64 grace = QuitGraceLeftMs();
        if (deadline.hasExpired() || grace == 0)
            return Locking::Busy;
        WhileWaiting();
        qint64 left = std::max<qint64>(1, deadline.remainingTime());
        if (grace > 0)
            left = std::min(left, grace);
        ::usleep(useconds_t(std::min<qint64>(pauseMs, left)) * 1000);
        pauseMs = std::min(pauseMs * 2, 10);
    }
}

// Whether `fd` is still the file that `path` names: a writer may have replaced or
// removed it while this one waited for its lock.
bool SameFile(int fd, const QByteArray& path)
{
    struct stat a {}, b {};
    return ::fstat(fd, &a) == 0 && ::stat(path.constData(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

enum class Opened { Ok, Missing, NotRegular, Failed };

// Opens a regular file only: anything else is looked at, never opened, as opening a
// pipe would wait for a writer and a device may do something on being opened.
Opened OpenRegular(const QByteArray& path, int flags, Fd& out, int* error = nullptr)
{
    auto fail = [&](Opened why) {
        if (error)
            *error = errno;
        return why;
    };
    struct stat st {};
    if (::stat(path.constData(), &st) != 0)
        return fail(errno == ENOENT ? Opened::Missing : Opened::Failed);
    if (!S_ISREG(st.st_mode))
        return Opened::NotRegular;
    Fd fd(::open(path.constData(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!fd)
        return fail(errno == ENOENT ? Opened::Missing : Opened::Failed);
    // It may have been swapped for something else between the look and the opening.
    if (::fstat(fd.Get(), &st) != 0)
        return fail(Opened::Failed);
    if (!S_ISREG(st.st_mode))
        return Opened::NotRegular;
    const int fl = ::fcntl(fd.Get(), F_GETFL);
    if (fl < 0 || ::fcntl(fd.Get(), F_SETFL, fl & ~O_NONBLOCK) != 0)
        return fail(Opened::Failed);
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

bool WriteAllAt(int fd, const char* data, qsizetype size, off_t at)
{
    for (qsizetype done = 0; done < size;) {
        const ssize_t n = ::pwrite(fd, data + done, size_t(size - done), at + done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0)
            errno = ENOSPC;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

bool WriteAllAt(int fd, const QByteArray& bytes, off_t at) { return WriteAllAt(fd, bytes.constData(), bytes.size(), at); }

QString FolderOf(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

void SyncFolder(const QString& folder)
{
    if (Fd dir(::open(Native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)); dir)
        (void)::fsync(dir.Get());
}

// The file a name stands for: the end of its chain of symbolic links, also where that
// end does not exist yet, in the real path of its folder.
std::optional<QString> Resolve(const QString& file, int& error)
{
    QString path = QFileInfo(file).absoluteFilePath();
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st {};
        const QByteArray native = Native(path);
        if (::lstat(native.constData(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            const QFileInfo info(path);
            const QString folder = RealPath(info.path());
            if (folder.isEmpty())
                return path;
            return (folder == u"/" ? QString() : folder) + u'/' + info.fileName();
        }
        QByteArray target(4096, Qt::Uninitialized);
        const ssize_t n = ::readlink(native.constData(), target.data(), size_t(target.size()));
        if (n < 0 || n >= target.size()) {
            error = n < 0 ? errno : ENAMETOOLONG;
            return std::nullopt;
        }
        const QString to = PathFromNative(target.left(n));
        path = to.startsWith(u'/') ? to : FolderOf(path) + u'/' + to;
    }
    error = ELOOP;
    return std::nullopt;
}

QString Hex(const QString& path)
{
    return QString::fromLatin1(QCryptographicHash::hash(Native(path), QCryptographicHash::Sha1).toHex());
}

// The permissions of a lock file for the settings file `st`: whoever may write the file
// may open its lock.
mode_t LockMode(const struct stat& st)
{
    const mode_t mode = st.st_mode & 0666;
    return mode | ((mode & 0222) << 1);
}

// A lock file held for the life of the object. It stays when given up: a script that
// waits for it with flock(1) must get the lock everyone else takes, not one on a file
// removed meanwhile. One that a killed process left holds no lock and is taken over.
class LockFile {
public:
    // `file` is the settings file's state, for the permissions of a new lock file;
    // nullptr gives a new one the permissions a new settings file gets.
    Locking Take(const QByteArray& path, const struct stat* file, const QDeadlineTimer& deadline)
    {
        for (int attempt = 0; attempt < 100; ++attempt) {
            struct stat st {};
            if (::lstat(path.constData(), &st) == 0 && !S_ISREG(st.st_mode))
                return Locking::Failed;
            bool made = true;
            Fd fd(::open(path.constData(), O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY,
                         file ? 0600 : 0666));
            if (!fd && errno == EEXIST) {
                made = false;
                fd = Fd(::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
            }
            if (!fd) {
                if (errno == ENOENT)
                    continue; // removed between the two tries
                return Locking::Failed;
            }
            if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode))
                return Locking::Failed;
            if (made && file)
                (void)::fchmod(fd.Get(), LockMode(*file));
            // One this process made but another holds now is that one's to remove.
            if (const Locking locking = LockBy(fd.Get(), LOCK_EX, deadline); locking != Locking::Held)
                return locking;
            // Someone removed it meanwhile: take the one under the name now.
            if (SameFile(fd.Get(), path)) {
                fd_ = std::move(fd);
                return Locking::Held;
            }
        }
        return Locking::Failed;
    }

private:
    Fd fd_;
};

// The nearest part of `path` (itself or a folder above it) that exists but is no
// folder; empty when there is none.
QString FileInTheWay(const QString& path)
{
    for (QString part = QDir::cleanPath(path); !part.isEmpty() && part != u"/"; part = FolderOf(part)) {
        struct stat st {};
        if (::stat(Native(part).constData(), &st) == 0)
            return S_ISDIR(st.st_mode) ? QString() : part;
    }
    return QString();
}

// Why `folder` could not be made: a file in its place or above it, a folder above it
// that may not be written, or that it is missing.
int FolderError(const QString& folder)
{
    if (!FileInTheWay(folder).isEmpty())
        return ENOTDIR;
    for (QString part = QDir::cleanPath(folder); !part.isEmpty() && part != u"/"; part = FolderOf(part)) {
        if (::access(Native(part).constData(), F_OK) == 0)
            return ::faccessat(AT_FDCWD, Native(part).constData(), W_OK | X_OK, AT_EACCESS) == 0 ? ENOENT : EACCES;
    }
    return ENOENT;
}

// A file far larger than any the program writes, or one with holes (which a rewrite
// would fill): the program leaves it alone.
SharedFileOutcome NoSettingsFile(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return SystemError(errno);
    if (st.st_size > kLargestSettingsFile)
        return Failed(Why::TooLarge);
    if (st.st_size > 0) {
        const off_t hole = ::lseek(fd, 0, SEEK_HOLE);
        if (hole >= 0 && hole < st.st_size)
            return Failed(Why::Sparse);
    }
    return Done();
}

bool TooLarge(int fd)
{
    struct stat st {};
    return ::fstat(fd, &st) != 0 || st.st_size > kLargestSettingsFile;
}

// Where a lock file beside the settings file cannot serve, one in the user's runtime
// folder guards the making of a new file.
QByteArray RuntimeLock(const QString& target)
{
    const QString runtime = PathFromEnvironment("XDG_RUNTIME_DIR");
    if (!runtime.startsWith(u'/') || !IsFolderPath(runtime))
        return QByteArray();
    return Native(runtime + QStringLiteral("/quorl-") + Hex(target) + QStringLiteral(".lock"));
}

// Renaming over a read-only file succeeds on this platform, so the mark is honoured
// here. A file that nobody may write counts as read-only also for root, as the
// read-only attribute does on the system the format comes from.
SharedFileOutcome MayWrite(const QByteArray& path, const struct stat& st)
{
    if (!(st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)))
        return Failed(Why::ReadOnly);
    if (::faccessat(AT_FDCWD, path.constData(), W_OK, AT_EACCESS) != 0)
        return errno == EACCES ? Failed(Why::ReadOnly) : SystemError(errno);
    return Done();
}

void RemoveLeftovers(const QString& file)
{
    const QFileInfo info(file);
    const QString prefix = info.fileName() + QStringLiteral(".writing.");
    const QString folder = info.absolutePath();
    for (const QString& name : FilesInFolder(folder))
        if (name.size() == prefix.size() + 6 && name.startsWith(prefix))
            ::unlink(Native(folder + u'/' + name).constData());
}

QString RandomName(const QString& prefix)
{
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString name = prefix;
    for (int i = 0; i < 6; ++i)
        name += QChar(kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters - 1))]);
    return name;
}

// The user's extended attributes and the access control list of `from`, onto `to`, as
// far as the file system keeps them.
void CopyAttributes(int from, int to)
{
    QByteArray names(4096, Qt::Uninitialized);
    ssize_t size = ::flistxattr(from, names.data(), size_t(names.size()));
    if (size < 0 && errno == ERANGE) {
        size = ::flistxattr(from, nullptr, 0);
        if (size <= 0)
            return;
        names.resize(size);
        size = ::flistxattr(from, names.data(), size_t(names.size()));
    }
    if (size <= 0)
        return;
    QByteArray value;
    for (const char* name = names.constData(); name < names.constData() + size; name += std::strlen(name) + 1) {
        if (std::strncmp(name, "user.", 5) != 0 && std::strcmp(name, "system.posix_acl_access") != 0)
            continue;
        const ssize_t length = ::fgetxattr(from, name, nullptr, 0);
        if (length < 0)
            continue;
        value.resize(std::max<ssize_t>(length, 1));
        const ssize_t got = ::fgetxattr(from, name, value.data(), size_t(value.size()));
        if (got >= 0)
            (void)::fsetxattr(to, name, value.constData(), size_t(got), 0);
    }
}

// The new content in `fd`, with the old file's owner, group, mode and attributes, on
// the disk.
SharedFileOutcome Prepare(int fd, const QByteArray& bytes, const struct stat* old, int oldFd)
{
    if (!WriteAllAt(fd, bytes, 0))
        return SystemError(errno);
    if (old) {
        // Owner and group where the process may give them (root may; a user may keep
        // a group of its own); then the mode, which a change of owner may have cut.
        if (::fchown(fd, old->st_uid, old->st_gid) != 0 && ::fchown(fd, uid_t(-1), old->st_gid) != 0) {
            // Neither may be given: the new file is this user's, in this user's group,
            // as any file the user makes is, and the write goes on.
        }
        if (::fchmod(fd, old->st_mode & 07777) != 0)
            return SystemError(errno);
        if (oldFd >= 0)
            CopyAttributes(oldFd, fd);
    }
    return ::fsync(fd) == 0 ? Done() : SystemError(errno);
}

SharedFileOutcome RenameOver(const QByteArray& temporary, const QString& file)
{
    if (::rename(temporary.constData(), Native(file).constData()) == 0)
        return Done();
    const int error = errno;
    ::unlink(temporary.constData());
    return SystemError(error);
}

SharedFileOutcome Replace(const QString& file, const QByteArray& bytes, const struct stat* old, int oldFd)
{
    const QString prefix = SharedFileTemporaryPrefix(file);
    // A new file gets the mode that creating any file gets; a replacement starts private
    // and takes the old file's mode once it is written.
    const mode_t mode = old ? 0600 : 0666;

    // Written without a name where the file system allows: a writer killed while writing
    // then leaves nothing behind. It is named only to be renamed over the file.
    if (Fd unnamed(::open(Native(FolderOf(file)).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode)); unnamed) {
        if (const SharedFileOutcome prepared = Prepare(unnamed.Get(), bytes, old, oldFd); !prepared)
            return prepared;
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
            return SystemError(errno);
    }
    if (!fd)
        return SystemError(EEXIST);
    SharedFileOutcome prepared = Prepare(fd.Get(), bytes, old, oldFd);
    if (prepared && ::close(fd.Release()) != 0)
        prepared = SystemError(errno);
    if (!prepared) {
        ::unlink(temporary.constData());
        return prepared;
    }
    return RenameOver(temporary, file);
}

// The journal of a write in place: the file it is for (its path and its identity, so
// that it is never applied to another file of that name), what the file held before
// the write and what the write puts there, with a digest that tells a whole journal
// from a torn one. What the file held is the proof that it is still the write's to
// complete: a file edited since, or a backup copied back over it, is the user's.
// Journals of the first form hold no such proof and are never applied.
constexpr char kJournalMark[] = "QUORL JOURNAL 2\n";

struct Journal {
    quint64 device = 0, inode = 0;
    QString path;
    QByteArray before;  // the file's content when the write began
    QByteArray content; // the content the write puts there
};

void PutNumber(QByteArray& out, quint64 n)
{
    for (int i = 0; i < 8; ++i)
        out.append(char(n >> (8 * i)));
}

bool TakeNumber(const QByteArray& in, qsizetype& at, quint64& n)
{
    if (in.size() - at < 8)
        return false;
    n = 0;
    for (int i = 0; i < 8; ++i)
        n |= quint64(static_cast<unsigned char>(in[at + i])) << (8 * i);
    at += 8;
    return true;
}

bool TakeBytes(const QByteArray& in, qsizetype& at, qsizetype end, QByteArray& out)
{
    quint64 size = 0;
    if (!TakeNumber(in, at, size) || size > quint64(end - at))
        return false;
    out = in.mid(at, qsizetype(size));
    at += qsizetype(size);
    return true;
}

QByteArray JournalHeader(const QString& target, const struct stat& st)
{
    QByteArray head(kJournalMark);
    const QByteArray path = Native(target);
    PutNumber(head, quint64(st.st_dev));
    PutNumber(head, quint64(st.st_ino));
    PutNumber(head, quint64(path.size()));
    head += path;
    return head;
}

constexpr auto kJournalDigest = QCryptographicHash::Sha256;

enum class JournalRead { Ok, Missing, Unusable };

JournalRead ReadJournal(const QString& journalPath, Journal& j)
{
    Fd fd;
    switch (OpenRegular(Native(journalPath), O_RDONLY, fd)) {
    case Opened::Ok:
        break;
    case Opened::Missing:
        return JournalRead::Missing;
    case Opened::NotRegular:
    case Opened::Failed:
        return JournalRead::Unusable;
    }
    // Two settings files and a little: anything larger is no journal of this program.
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0 || st.st_size > 2 * kLargestSettingsFile + 8192)
        return JournalRead::Unusable;
    const auto bytes = ReadAll(fd.Get());
    if (!bytes || !bytes->startsWith(kJournalMark))
        return JournalRead::Unusable;
    const int digestSize = QCryptographicHash::hashLength(kJournalDigest);
    if (bytes->size() < qsizetype(sizeof kJournalMark) + digestSize)
        return JournalRead::Unusable;
    const qsizetype end = bytes->size() - digestSize;
    if (QCryptographicHash::hash(QByteArrayView(bytes->constData(), end), kJournalDigest) != bytes->right(digestSize))
        return JournalRead::Unusable;
    qsizetype at = qsizetype(sizeof kJournalMark - 1);
    QByteArray path;
    if (!TakeNumber(*bytes, at, j.device) || !TakeNumber(*bytes, at, j.inode) || !TakeBytes(*bytes, at, end, path)
        || !TakeBytes(*bytes, at, end, j.before) || !TakeBytes(*bytes, at, end, j.content) || at != end)
        return JournalRead::Unusable;
    j.path = PathFromNative(path);
    return JournalRead::Ok;
}

// How the file's content `now` stands to the write a journal holds.
enum class JournalFit {
    Before,  // the file holds what it held when the write began
    Partway, // the file holds a state that the write itself went through
    Done,    // the write is complete
    Foreign, // anything else: someone changed the file since; it is theirs
};

// Whether the file is still the journal's write's to complete.
bool Applies(JournalFit fit) { return fit == JournalFit::Before || fit == JournalFit::Partway; }

// The write in place puts the new bytes over the old from the start, then cuts the file
// to the new size: every state it goes through is the new content's first k bytes and
// the old content's bytes from k on. Where the common start of `now` and the new
// content ends, the old content must take over, to the end.
JournalFit Fit(const QByteArray& now, const Journal& j)
{
    if (now == j.content)
        return JournalFit::Done;
    if (now == j.before)
        return JournalFit::Before;
    const qsizetype limit = std::min(now.size(), j.content.size());
    qsizetype k = 0;
    while (k < limit && now[k] == j.content[k])
        ++k;
    const QByteArrayView rest = k < j.before.size() ? QByteArrayView(j.before).sliced(k) : QByteArrayView();
    return now.size() == k + rest.size() && QByteArrayView(now).sliced(k) == rest ? JournalFit::Partway
                                                                                 : JournalFit::Foreign;
}

// Writes and flushes the journal, and only then gives it its name: a journal under its
// name is always whole.
SharedFileOutcome WriteJournal(const QString& target, const struct stat& st, const QByteArray& old,
                               const QByteArray& bytes)
{
    const QString journal = SharedFileJournal(target);
    const QString folder = FolderOf(journal);
    if (!MakeUserFolder(folder + u'/'))
        return Failed(Why::NoJournal, FolderError(folder));
    QByteArray head = JournalHeader(target, st);
    PutNumber(head, quint64(old.size()));
    QByteArray middle;
    PutNumber(middle, quint64(bytes.size()));
    QCryptographicHash digest(kJournalDigest);
    digest.addData(head);
    digest.addData(old);
    digest.addData(middle);
    digest.addData(bytes);
    const QByteArray tail = digest.result();
    auto fill = [&](int fd) {
        off_t at = 0;
        for (const QByteArray* part : std::initializer_list<const QByteArray*>{&head, &old, &middle, &bytes, &tail}) {
            if (!WriteAllAt(fd, *part, at))
                return false;
            at += off_t(part->size());
        }
        return ::fsync(fd) == 0;
    };
    const QByteArray name = Native(journal);
    ::unlink(name.constData()); // one that nobody could apply
    if (Fd unnamed(::open(Native(folder).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600)); unnamed) {
        if (!fill(unnamed.Get()))
            return Failed(Why::NoJournal, errno);
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(unnamed.Get());
        if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0) {
            SyncFolder(folder);
            return Done();
        }
    }
    const QByteArray temporary = Native(RandomName(journal + QStringLiteral(".writing.")));
    Fd fd(::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!fd)
        return Failed(Why::NoJournal, errno);
    if (!fill(fd.Get()) || ::close(fd.Release()) != 0 || ::rename(temporary.constData(), name.constData()) != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        return Failed(Why::NoJournal, error);
    }
    SyncFolder(folder);
    return Done();
}

void RemoveJournal(const QString& target)
{
    const QString journal = SharedFileJournal(target);
    if (::unlink(Native(journal).constData()) == 0)
        SyncFolder(FolderOf(journal)); // a journal come back after a crash would undo later writes
}

// `bytes` in place of the content of `fd`, flushed.
bool Overwrite(int fd, const QByteArray& bytes) { return WriteAllAt(fd, bytes, 0) && ::ftruncate(fd, off_t(bytes.size())) == 0 && ::fsync(fd) == 0; }

// The journal of `target` when it is the file's, for the file open as `fd`: made for
// that path and that file, which still holds what the journal found or a state its
// write went through. One that is not is reported as Foreign.
std::optional<Journal> JournalFor(const QString& target, int fd, JournalFit& fit)
{
    fit = JournalFit::Foreign;
    Journal j;
    switch (ReadJournal(SharedFileJournal(target), j)) {
    case JournalRead::Missing:
        return std::nullopt;
    case JournalRead::Unusable:
        return Journal{};
    case JournalRead::Ok:
        break;
    }
    struct stat st {};
    if (j.path != target || ::fstat(fd, &st) != 0 || j.device != quint64(st.st_dev) || j.inode != quint64(st.st_ino)
        || st.st_size > kLargestSettingsFile)
        return j;
    if (const auto now = ReadAll(fd))
        fit = Fit(*now, j);
    return j;
}

// Completes the write that the journal of `target` holds, into `fd`, the file locked,
// where the file is still the write's to complete; otherwise the journal is dropped and
// the file left as it is.
void FinishJournal(const QString& target, int fd)
{
    JournalFit fit = JournalFit::Foreign;
    const auto j = JournalFor(target, fd, fit);
    if (!j)
        return;
    if (Applies(fit)) {
        if (Overwrite(fd, j->content))
            RemoveJournal(target);
        return;
    }
    RemoveJournal(target);
}

SharedFileOutcome WriteInPlace(const QString& target, int fd, const struct stat& st, const QByteArray& old,
                               const QByteArray& bytes)
{
    if (const SharedFileOutcome journaled = WriteJournal(target, st, old, bytes); !journaled)
        return journaled;
    // The room first, without changing the file's size, so that a full disk refuses the
    // write before the file is touched.
    if (bytes.size() > old.size() && ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, off_t(bytes.size())) != 0
        && errno != EOPNOTSUPP && errno != ENOSYS) {
        const int error = errno;
        RemoveJournal(target);
        return SystemError(error);
    }
    if (Overwrite(fd, bytes)) {
        RemoveJournal(target);
        return Done();
    }
    // Put back what was there, as far as it goes.
    const int error = errno;
    if (Overwrite(fd, old))
        RemoveJournal(target);
    return SystemError(error);
}

} // namespace

LockWaits& SharedFileLockWaits() { return waits; }

QString SharedFileOutcome::Reason(const QString& file) const
{
    switch (why) {
    case Why::Done:
        return QString();
    case Why::Locked:
        return QFileInfo(file).fileName() + QStringLiteral(" is locked by another program");
    case Why::ReadOnly:
        return QStringLiteral("the file is read-only");
    case Why::NotRegular:
        return QStringLiteral("it is not a regular file");
    case Why::Refused:
        return QStringLiteral("the change cannot be stored in the file");
    case Why::NoJournal: {
        const QString folder = UserStateFolder();
        const QString inTheWay = error == ENOTDIR ? FileInTheWay(folder) : QString();
        return QStringLiteral("no journal could be kept in %1 (%2)")
            .arg(QDir::toNativeSeparators(folder),
                 inTheWay.isEmpty() ? QString::fromLocal8Bit(std::strerror(error))
                                    : inTheWay + QStringLiteral(" is a file, not a folder"));
    }
    case Why::TooLarge:
        return QStringLiteral("the file is larger than any settings file (over %1 MB), so it is left as it is")
            .arg(kLargestSettingsFile >> 20);
    case Why::Sparse:
        return QStringLiteral("the file has holes, as no settings file has, so it is left as it is");
    case Why::System:
        break;
    }
    if (error == ENOTDIR)
        if (const QString inTheWay = FileInTheWay(FolderOf(file)); !inTheWay.isEmpty())
            return inTheWay + QStringLiteral(" is a file, not a folder");
    switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return QStringLiteral("the disk is full");
    case EACCES:
    case EPERM:
        return QStringLiteral("permission denied");
    case EROFS:
        return QStringLiteral("read-only file system");
    case ENOENT:
    case ENOTDIR:
        return MissingFolderReason(file);
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

QString SharedFileTemporaryPrefix(const QString& file) { return file + QStringLiteral(".writing."); }

QString SharedFileJournal(const QString& file)
{
    int error = 0;
    const QString target = Resolve(file, error).value_or(file);
    return UserStateFolder() + Hex(target) + QStringLiteral(".journal");
}

std::optional<QByteArray> ReadSharedFile(const QString& file)
{
    if (file.isEmpty())
        return std::nullopt;
    int error = 0;
    const auto target = Resolve(file, error);
    if (!target)
        return std::nullopt;
    Fd fd;
    switch (OpenRegular(Native(*target), O_RDONLY, fd)) {
    case Opened::Missing:
        return QByteArray();
    case Opened::NotRegular:
    case Opened::Failed:
        return std::nullopt;
    case Opened::Ok:
        break;
    }
    // Only a writer in place holds the file itself for longer than a moment; past the
    // wait the file is read as it is, or as its journal will make it.
    (void)LockBy(fd.Get(), LOCK_SH, QDeadlineTimer(waits.readMs));
    if (TooLarge(fd.Get()))
        return std::nullopt;
    JournalFit fit = JournalFit::Foreign;
    if (const auto j = JournalFor(*target, fd.Get(), fit); j && Applies(fit))
        return j->content;
    return ReadAll(fd.Get());
}

SharedFileOutcome EditSharedFile(const QString& file, const std::function<SharedEdit(QByteArray&)>& edit)
{
    if (file.isEmpty())
        return SystemError(ENOENT);
    int error = 0;
    const auto resolved = Resolve(file, error);
    if (!resolved)
        return SystemError(error);
    const QString target = *resolved;
    const QByteArray path = Native(target);
    const QDeadlineTimer deadline(waits.saveMs);

    const bool replaceable = ::faccessat(AT_FDCWD, Native(FolderOf(target)).constData(), W_OK | X_OK, AT_EACCESS) == 0;
    const int folderError = replaceable ? 0 : errno;
    struct stat st {};
    bool exists = false;
    auto look = [&] {
        exists = ::stat(path.constData(), &st) == 0;
        return exists || errno == ENOENT ? Done() : SystemError(errno);
    };
    auto check = [&] {
        if (const SharedFileOutcome looked = look(); !looked)
            return looked;
        if (exists && !S_ISREG(st.st_mode))
            return Failed(Why::NotRegular);
        if (exists)
            return MayWrite(path, st);
        return replaceable ? Done() : SystemError(folderError);
    };
    if (const SharedFileOutcome checked = check(); !checked) {
        if (checked.why != Why::ReadOnly && checked.why != Why::System)
            return checked;
        // A file that may not be written refuses every change, but asking for what it
        // holds is no error.
        if (!exists)
            return checked;
        auto bytes = ReadSharedFile(target);
        return bytes && edit(*bytes) == SharedEdit::Keep ? Done() : checked;
    }

    // Also where the folder may not be written: a lock file that stands there is the
    // lock a script takes.
    LockFile lock, runtimeLock;
    {
        switch (lock.Take(path + ".lock", exists ? &st : nullptr, deadline)) {
        case Locking::Held:
            break;
        case Locking::Busy:
            return Failed(Why::Locked);
        case Locking::Failed:
            // A lock file that cannot be used keeps no one out: another lock stands in
            // for it, and the file's own lock guards the change.
            if (const QByteArray other = RuntimeLock(target); !other.isEmpty()
                && runtimeLock.Take(other, nullptr, deadline) == Locking::Busy)
                return Failed(Why::Locked);
            break;
        }
    }
    // Looked at again under the lock: another copy may have made it meanwhile.
    if (const SharedFileOutcome checked = check(); !checked)
        return checked;
    Fd current;
    while (exists) {
        switch (OpenRegular(path, O_RDWR, current, &error)) {
        case Opened::Missing:
            if (const SharedFileOutcome checked = check(); !checked)
                return checked;
            continue;
        case Opened::NotRegular:
            return Failed(Why::NotRegular);
        case Opened::Failed:
            return SystemError(error);
        case Opened::Ok:
            break;
        }
        switch (LockBy(current.Get(), LOCK_EX, deadline)) {
        case Locking::Held:
            break;
        case Locking::Busy:
            return Failed(Why::Locked);
        case Locking::Failed:
            return SystemError(errno);
        }
        if (SameFile(current.Get(), path))
            break;
        current.Reset(); // replaced meanwhile by a writer that did not need the lock file
        if (const SharedFileOutcome checked = check(); !checked)
            return checked;
    }
    if (exists) {
        if (const SharedFileOutcome usable = NoSettingsFile(current.Get()); !usable)
            return usable;
        // A writer in place that was killed left its journal: its write is completed first.
        FinishJournal(target, current.Get());
        if (::fstat(current.Get(), &st) != 0)
            return SystemError(errno);
    }
    // Where every name of the file must see the change, or no file can be made beside
    // it, the file is rewritten in place.
    const bool inPlace = !replaceable || (exists && st.st_nlink > 1);
    if (replaceable)
        RemoveLeftovers(target);

    QByteArray bytes;
    if (exists) {
        auto read = ReadAll(current.Get());
        if (!read)
            return SystemError(errno);
        bytes = std::move(*read);
    }
    const QByteArray old = bytes;
    switch (edit(bytes)) {
    case SharedEdit::Keep:
        return Done();
    case SharedEdit::Refuse:
        return Failed(Why::Refused);
    case SharedEdit::Write:
        break;
    }
    if (!inPlace)
        return Replace(target, bytes, exists ? &st : nullptr, current.Get());
    return WriteInPlace(target, current.Get(), st, old, bytes);
}

void FinishInterruptedWrites(const QString& settingsFile)
{
    int error = 0;
    const auto target = Resolve(settingsFile, error);
    const QString folder = UserStateFolder();
    for (const QString& name : FilesInFolder(folder)) {
        if (!name.endsWith(QStringLiteral(".journal")))
            continue;
        const QString path = folder + name;
        Journal j;
        const JournalRead read = ReadJournal(path, j);
        if (read == JournalRead::Missing)
            continue;
        if (read == JournalRead::Unusable) {
            // Torn, of the first form (which holds no proof of what the file held), or no
            // journal at all: nothing that may be applied.
            ::unlink(Native(path).constData());
            continue;
        }
        // Only the program's own settings file is mended; the journal of a settings file
        // of another copy of the program is left for that copy, and any other is dropped.
        if (!target || j.path != *target) {
            if (QFileInfo(j.path).fileName() != QFileInfo(settingsFile).fileName()
                || SharedFileJournal(j.path) != path)
                ::unlink(Native(path).constData());
            continue;
        }
        if (SharedFileJournal(j.path) != path) {
            ::unlink(Native(path).constData());
            continue;
        }
        Fd fd;
        if (OpenRegular(Native(j.path), O_RDWR, fd) != Opened::Ok)
            continue;
        // A writer that holds the lock still is at work and finishes on its own.
        if (LockBy(fd.Get(), LOCK_EX, QDeadlineTimer(waits.readMs)) != Locking::Held
            || !SameFile(fd.Get(), Native(j.path)))
            continue;
        FinishJournal(j.path, fd.Get());
    }
}
