// The settings file's writes as a file system sees them: who owns the new file, what a
// killed writer leaves and who cleans it up, what is never opened.
#include "platform/profile_file.h"
#include "platform/shared_file.h"
#include "support/fixtures.h"
#include "support/permissions.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <random>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

class SharedFileTest : public ::testing::Test {
protected:
    TempUserFolders user; // the journal's folder among them
    QTemporaryDir dir;
    QString file = dir.filePath(QStringLiteral("QUORL.INI"));

    void Put(const QString& path, const QByteArray& bytes) const
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    QByteArray Get(const QString& path) const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    QStringList Names() const { return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot); }
    // The file and its lock file, which stays so that scripts can take it.
    const QStringList fileAndLock = {"QUORL.INI", "QUORL.INI.lock"};
    struct stat Stat(const QString& path) const
    {
        struct stat st {};
        EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0);
        return st;
    }
};

TEST_F(SharedFileTest, AReplaceKeepsOwnerGroupAndMode)
{
    Put(file, "[A]\nK=1\n");
    const bool root = geteuid() == 0;
    // Root gives the file to another user, as a user's file that root then writes.
    const uid_t owner = root ? 65534 : geteuid();
    const gid_t group = root ? 65534 : getegid();
    ASSERT_EQ(::chown(QFile::encodeName(file).constData(), owner, group), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0640), 0);
    const ino_t inode = Stat(file).st_ino;

    ASSERT_TRUE(ProfileFile::WriteEntry(file, "A", "K", "2"));
    const struct stat after = Stat(file);
    EXPECT_NE(after.st_ino, inode) << "the file was not replaced";
    EXPECT_EQ(after.st_uid, owner);
    EXPECT_EQ(after.st_gid, group);
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(Get(file), "[A]\nK=2\n");
    EXPECT_EQ(Names(), fileAndLock);
}

TEST_F(SharedFileTest, ANewFileHasTheModeOfAnyNewFile)
{
    const mode_t mask = ::umask(022);
    ASSERT_TRUE(ProfileFile::WriteEntry(file, "A", "K", "1"));
    ::umask(mask);
    EXPECT_EQ(Stat(file).st_mode & 07777, 0644u);
}

// What killed writers leave: a lock file and a temporary of the settings file. The next
// write takes the lock over (it stays, for the next) and removes the temporaries, and
// nothing else.
TEST_F(SharedFileTest, TheNextWriteRemovesWhatKilledWritersLeft)
{
    Put(file, "[A]\nK=1\n");
    const QStringList left = {"QUORL.INI.lock", "QUORL.INI.writing.Ab12Cd", "QUORL.INI.writing.zzzzzz"};
    const QStringList kept = {"QUORL.INI.backup", "QUORL.INI.writing.toolong", "OTHER.INI.writing.Ab12Cd",
                              "QUORL.INI.writing."};
    for (const QString& name : left + kept)
        Put(dir.filePath(name), "[A]\nK=0\n");

    ASSERT_TRUE(ProfileFile::WriteEntry(file, "A", "K", "2"));
    EXPECT_EQ(Get(file), "[A]\nK=2\n");
    QStringList expected = kept + fileAndLock;
    expected.sort();
    EXPECT_EQ(Names(), expected);
}

// A writer killed while it holds the lock: the lock is free at once, and the next write
// does not wait for it.
TEST_F(SharedFileTest, AWriterKilledHoldingTheLockStopsNoOne)
{
    Put(file, "[A]\nK=1\n");
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        EditSharedFile(file, [&](QByteArray&) {
            (void)!write(ready[1], "x", 1);
            for (;;)
                pause();
            return SharedEdit::Keep;
        });
        _exit(0);
    }
    close(ready[1]);
    char c;
    ASSERT_EQ(read(ready[0], &c, 1), 1) << "the writer never held the lock";
    close(ready[0]);
    EXPECT_TRUE(QFile::exists(dir.filePath("QUORL.INI.lock")));
    kill(writer, SIGKILL);
    waitpid(writer, nullptr, 0);

    ASSERT_TRUE(ProfileFile::WriteEntry(file, "A", "K", "2"));
    EXPECT_EQ(Get(file), "[A]\nK=2\n");
    EXPECT_EQ(Names(), fileAndLock);
}

// A pipe would block the program on opening it; a folder or a device is no settings file.
TEST_F(SharedFileTest, WhatIsNoRegularFileIsNeitherOpenedNorReplaced)
{
    const QString fifo = dir.filePath(QStringLiteral("FIFO.INI"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0666), 0);
    const QString folder = dir.filePath(QStringLiteral("FOLDER.INI"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("FOLDER.INI")));
    for (const QString& path : {fifo, folder, QStringLiteral("/dev/null")}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_FALSE(ReadSharedFile(path));
        EXPECT_EQ(ProfileFile::ReadEntry(path, "A", "K", "default"), "default");
        EXPECT_FALSE(ProfileFile::WriteEntry(path, "A", "K", "1"));
    }
    EXPECT_TRUE(S_ISFIFO(Stat(fifo).st_mode));
    EXPECT_TRUE(S_ISDIR(Stat(folder).st_mode));
    EXPECT_TRUE(S_ISCHR(Stat(QStringLiteral("/dev/null")).st_mode));
}

TEST_F(SharedFileTest, ALinkIsFollowedAndKept)
{
    QDir(dir.path()).mkdir(QStringLiteral("real"));
    const QString real = dir.filePath(QStringLiteral("real/QUORL.INI"));
    Put(real, "[A]\nK=1\n");
    ASSERT_TRUE(QFile::link(real, file));
    ASSERT_TRUE(ProfileFile::WriteEntry(file, "A", "K", "2"));
    EXPECT_TRUE(S_ISLNK(Stat(file).st_mode));
    EXPECT_EQ(Get(real), "[A]\nK=2\n");
    EXPECT_EQ(QDir(dir.filePath("real")).entryList(QDir::Files | QDir::Hidden), fileAndLock);
}


QList<ProfileChange> SetK(const char* value) { return {ProfileChange{"A", "K", QString::fromLatin1(value)}}; }

// Another program holds a lock for as long as it likes: a save gives up after its
// bounded wait and says why, a read still reads.
TEST_F(SharedFileTest, ALockHeldByAnotherProgramIsWaitedForABoundedTime)
{
    Put(file, "[A]\nK=1\n");
    const ScopedLockWaits waits(300, 200);
    for (const QString& locked : {file + ".lock", file}) {
        SCOPED_TRACE(locked.toStdString());
        LockHolder holder(locked);
        ASSERT_TRUE(holder.Holding());
        QElapsedTimer clock;
        clock.start();
        const SharedFileOutcome outcome = ProfileFile::Apply(file, SetK("2"));
        const qint64 saveMs = clock.elapsed();
        EXPECT_EQ(outcome.why, SharedFileOutcome::Why::Locked);
        EXPECT_EQ(outcome.Reason(file), "QUORL.INI is locked by another program");
        EXPECT_GE(saveMs, 250);
        EXPECT_LT(saveMs, 1500) << "one bounded wait, not one per lock";
        EXPECT_EQ(Get(file), "[A]\nK=1\n");
        clock.restart();
        EXPECT_EQ(ReadSharedFile(file), QByteArray("[A]\nK=1\n"));
        EXPECT_LT(clock.elapsed(), 1000);
        holder.Release();
        EXPECT_TRUE(ProfileFile::Apply(file, SetK("2")));
        EXPECT_EQ(Get(file), "[A]\nK=2\n");
        ASSERT_TRUE(ProfileFile::Apply(file, SetK("1")));
    }
    EXPECT_EQ(Names(), fileAndLock);
}

// A lock file that cannot be opened or is no file keeps no one from saving; what stands
// there is left as it is.
TEST_F(SharedFileTest, ALockFileThatCannotBeUsedLocksNoOneOut)
{
    Put(file, "[A]\nK=1\n");
    const QString lock = file + ".lock";
    const QString target = dir.filePath("elsewhere");
    struct Case {
        const char* name;
        std::function<void()> make;
        std::function<bool()> kept;
    };
    const std::vector<Case> cases{
        {"folder", [&] { QDir(dir.path()).mkdir("QUORL.INI.lock"); }, [&] { return QFileInfo(lock).isDir(); }},
        {"dangling link", [&] { QFile::link(target, lock); },
         [&] { return QFileInfo(lock).isSymLink() && !QFileInfo::exists(target); }},
        {"link to a file",
         [&] {
             Put(target, "mine");
             QFile::link(target, lock);
         },
         [&] { return QFileInfo(lock).isSymLink() && Get(target) == "mine"; }},
        {"pipe", [&] { ::mkfifo(QFile::encodeName(lock).constData(), 0600); },
         [&] { return S_ISFIFO(Stat(lock).st_mode); }},
    };
    int value = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        const QByteArray v = QByteArray::number(value++);
        EXPECT_TRUE(ProfileFile::Apply(file, SetK(v.constData())));
        EXPECT_EQ(Get(file), "[A]\nK=" + v + "\n");
        EXPECT_TRUE(c.kept());
        QDir(dir.path()).rmdir("QUORL.INI.lock");
        QFile::remove(lock);
        QFile::remove(target);
    }
}

// Another user's private lock file in a shared folder (a killed writer's, with umask
// 077) stops no save of a user who may write the settings file.
TEST_F(SharedFileTest, AnotherUsersPrivateLockFileLocksNoOneOut)
{
    Put(file, "[A]\nK=1\n");
    const QString lock = file + ".lock";
    Put(lock, "");
    const ScopedPermissions shared(dir.path(), QFileDevice::Permissions(0x7777));
    const ScopedPermissions writable(file, WritableForAll());
    if (geteuid() == 0) {
        ASSERT_EQ(::chown(QFile::encodeName(lock).constData(), 1, 1), 0); // another user's
    }
    ASSERT_EQ(::chmod(QFile::encodeName(lock).constData(), 0600), 0);
    const Unprivileged saved = RunUnprivileged([&] { return bool(ProfileFile::Apply(file, SetK("2"))); });
    if (saved == Unprivileged::Unavailable)
        GTEST_SKIP() << "no unprivileged user to run the save as";
    EXPECT_EQ(saved, Unprivileged::Passed);
    EXPECT_EQ(Get(file), "[A]\nK=2\n");
}

// A lock file the program makes opens for every user who may write the settings file,
// whatever the umask, and stays with those permissions when the write is done.
TEST_F(SharedFileTest, ALockFileTakesTheSettingsFilesPermissionsAndStays)
{
    const mode_t mask = ::umask(077);
    for (const auto& [fileMode, lockMode] : std::vector<std::pair<mode_t, mode_t>>{
             {0664, 0664}, {0644, 0644}, {0600, 0600}, {0620, 0660}, {0666, 0666}}) {
        SCOPED_TRACE(fileMode);
        Put(file, "[A]\nK=1\n");
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), fileMode), 0);
        mode_t seen = 0;
        EXPECT_TRUE(EditSharedFile(file, [&](QByteArray& bytes) {
            seen = Stat(file + ".lock").st_mode & 07777;
            bytes += "L=1\n";
            return SharedEdit::Write;
        }));
        EXPECT_EQ(seen, lockMode);
        EXPECT_EQ(Stat(file).st_mode & 07777, fileMode);
        EXPECT_EQ(Names(), fileAndLock);
        EXPECT_EQ(Stat(file + ".lock").st_mode & 07777, lockMode);
        QFile::remove(file + ".lock");
    }
    ::umask(mask);
}

// A dotfile manager's link made before the first save: the save makes the link's
// target and the link stays; a target in a folder that does not exist is refused.
TEST_F(SharedFileTest, ADanglingLinkGetsItsTargetMadeAndStaysALink)
{
    ASSERT_TRUE(QDir(dir.path()).mkpath("home/dotfiles"));
    ASSERT_TRUE(QDir(dir.path()).mkpath("home/.config"));
    const QString link = dir.filePath("home/.config/QUORL.INI");
    ASSERT_EQ(::symlink("../dotfiles/new.ini", QFile::encodeName(link).constData()), 0);
    ASSERT_TRUE(ProfileFile::Apply(link, SetK("1")));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), dir.filePath("home/dotfiles/new.ini"));
    EXPECT_EQ(Get(dir.filePath("home/dotfiles/new.ini")), "[A]\nK=1\n");
    // A chain of links, written again: still the same target.
    const QString second = dir.filePath("home/QUORL.INI");
    ASSERT_TRUE(QFile::link(link, second));
    ASSERT_TRUE(ProfileFile::Apply(second, SetK("2")));
    EXPECT_TRUE(QFileInfo(second).isSymLink() && QFileInfo(link).isSymLink());
    EXPECT_EQ(Get(dir.filePath("home/dotfiles/new.ini")), "[A]\nK=2\n");
    EXPECT_EQ(QDir(dir.filePath("home/dotfiles")).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"new.ini", "new.ini.lock"}));

    const QString nowhere = dir.filePath("home/NOWHERE.INI");
    ASSERT_EQ(::symlink("missing/new.ini", QFile::encodeName(nowhere).constData()), 0);
    const SharedFileOutcome refused = ProfileFile::Apply(nowhere, SetK("1"));
    EXPECT_FALSE(refused);
    EXPECT_EQ(refused.Reason(nowhere), "the folder does not exist");
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("home/missing")));
    EXPECT_TRUE(QFileInfo(nowhere).isSymLink());
}

// Every name of a hard-linked file sees the change: it is written in place, journaled,
// and the journal is gone afterwards.
TEST_F(SharedFileTest, AHardLinkedFileIsChangedForEveryName)
{
    Put(file, "; mine\n[A]\nK=1\n");
    const QString other = dir.filePath("SHARED.INI");
    ASSERT_EQ(::link(QFile::encodeName(file).constData(), QFile::encodeName(other).constData()), 0);
    const ino_t inode = Stat(file).st_ino;
    ASSERT_TRUE(ProfileFile::Apply(file, {ProfileChange{"A", "K", QString("2")}, ProfileChange{"B", "J", QString("3")}}));
    EXPECT_EQ(Get(file), "; mine\n[A]\nK=2\n\n[B]\nJ=3\n");
    EXPECT_EQ(Get(other), Get(file));
    EXPECT_EQ(Stat(file).st_ino, inode);
    EXPECT_EQ(Stat(other).st_nlink, 2u);
    ASSERT_TRUE(ProfileFile::Apply(other, SetK("1")));
    EXPECT_EQ(Get(file), "; mine\n[A]\nK=1\n\n[B]\nJ=3\n");
    EXPECT_FALSE(QFileInfo::exists(SharedFileJournal(file)));
    EXPECT_EQ(QDir(user.StateFolder()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// A journal that an older copy of the program left holds no record of what the file
// held before its write, so nothing tells whether the file is still that write's: it is
// neither read in place of the file nor applied, and goes.
TEST_F(SharedFileTest, AJournalOfTheOlderFormIsNeverApplied)
{
    Put(file, "; mine\n[A]\nK=1\n");
    ASSERT_EQ(::link(QFile::encodeName(file).constData(), QFile::encodeName(dir.filePath("SECOND.INI")).constData()),
              0);
    const struct stat st = Stat(file);
    auto number = [](quint64 n) {
        QByteArray out;
        for (int i = 0; i < 8; ++i)
            out.append(char(n >> (8 * i)));
        return out;
    };
    const QByteArray path = QFile::encodeName(QFileInfo(file).canonicalFilePath());
    const QByteArray content = "[A]\nK=old journal\n";
    QByteArray journal = "QUORL JOURNAL 1\n" + number(st.st_dev) + number(st.st_ino) + number(path.size()) + path
        + number(content.size()) + content;
    journal += QCryptographicHash::hash(journal, QCryptographicHash::Sha1);
    ASSERT_TRUE(QDir().mkpath(user.StateFolder()));
    Put(SharedFileJournal(file), journal);

    EXPECT_EQ(ReadSharedFile(file), "; mine\n[A]\nK=1\n");
    FinishInterruptedWrites(file);
    EXPECT_EQ(Get(file), "; mine\n[A]\nK=1\n");
    EXPECT_FALSE(QFileInfo::exists(SharedFileJournal(file)));
}

// A write in place that can keep no journal, or a file whose folder is not one, says
// why in words that fit: a file where a folder should be is named as such, and only a
// folder that may not be written is "Permission denied".
TEST_F(SharedFileTest, ARefusalNamesAFileWhereAFolderShouldBe)
{
    Put(file, "[A]\nK=1\n");
    ASSERT_TRUE(QFile::setPermissions(file, WritableForAll()));
    ASSERT_EQ(::link(QFile::encodeName(file).constData(), QFile::encodeName(dir.filePath("SECOND.INI")).constData()),
              0);
    const QString plain = dir.filePath("plain");
    Put(plain, "not a folder");
    const QByteArray oldState = qgetenv("XDG_STATE_HOME");
    const struct {
        const char* name;
        QString state;    // XDG_STATE_HOME
        QString settings; // the file written
        bool unprivileged;
        QString reason; // %1: the journal's folder
    } cases[] = {
        {"a file where the state folder should be", plain, file, false,
         "no journal could be kept in %1 (" + plain + " is a file, not a folder)"},
        {"a file above the state folder", plain + "/deeper", file, false,
         "no journal could be kept in %1 (" + plain + " is a file, not a folder)"},
        {"a file where the settings file's folder should be", QString::fromLocal8Bit(oldState),
         plain + "/QUORL.INI", false, plain + " is a file, not a folder"},
        {"a state folder that may not be written", dir.filePath("closed"), file, true,
         "no journal could be kept in %1 (Permission denied)"},
    };
    ASSERT_TRUE(QDir().mkpath(dir.filePath("closed/quorl")));
    ScopedPermissions open(dir.path(), WritableFolder()); // for the unprivileged writer
    ScopedPermissions closed(dir.filePath("closed/quorl"), ReadOnlyFolder());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        qputenv("XDG_STATE_HOME", QFile::encodeName(c.state));
        QString reason;
        auto write = [&] {
            const SharedFileOutcome outcome = ProfileFile::Apply(c.settings, SetK("2"));
            reason = outcome.Reason(c.settings);
            return !outcome && reason == QString(c.reason).replace(QStringLiteral("%1"), UserStateFolder());
        };
        if (c.unprivileged) {
            const Unprivileged as = RunUnprivileged(write);
            if (as == Unprivileged::Unavailable)
                GTEST_SKIP() << "no unprivileged user to write as; root writes into any folder";
            EXPECT_EQ(as, Unprivileged::Passed);
        } else {
            EXPECT_TRUE(write()) << reason.toStdString();
        }
        EXPECT_EQ(Get(file), "[A]\nK=1\n");
    }
    qputenv("XDG_STATE_HOME", oldState);
}

// The replacement keeps the user's extended attributes and the access control list.
TEST_F(SharedFileTest, ExtendedAttributesAndTheAclGoWithTheReplacement)
{
    Put(file, "[A]\nK=1\n");
    const QByteArray path = QFile::encodeName(file);
    if (::setxattr(path.constData(), "user.quorl.tag", "kept", 4, 0) != 0)
        GTEST_SKIP() << "the file system keeps no user attributes: " << std::strerror(errno);
    // user::rw- user:65534:r-- group::r-- mask::r-- other::---, as the kernel stores it.
    auto entry = [](uint16_t tag, uint16_t perm, uint32_t id) {
        QByteArray e;
        for (int i = 0; i < 2; ++i)
            e.append(char(tag >> (8 * i)));
        for (int i = 0; i < 2; ++i)
            e.append(char(perm >> (8 * i)));
        for (int i = 0; i < 4; ++i)
            e.append(char(id >> (8 * i)));
        return e;
    };
    const QByteArray acl = QByteArray("\x02\0\0\0", 4) + entry(0x01, 6, 0xFFFFFFFF) + entry(0x02, 4, 65534)
        + entry(0x04, 4, 0xFFFFFFFF) + entry(0x10, 4, 0xFFFFFFFF) + entry(0x20, 0, 0xFFFFFFFF);
    const bool haveAcl = ::setxattr(path.constData(), "system.posix_acl_access", acl.constData(), size_t(acl.size()), 0) == 0;
    const ino_t inode = Stat(file).st_ino;
    ASSERT_TRUE(ProfileFile::Apply(file, SetK("2")));
    EXPECT_NE(Stat(file).st_ino, inode) << "the file was not replaced";
    char value[16] = {};
    EXPECT_EQ(::getxattr(path.constData(), "user.quorl.tag", value, sizeof value), 4);
    EXPECT_STREQ(value, "kept");
    if (haveAcl) {
        QByteArray got(256, '\0');
        const ssize_t n = ::getxattr(path.constData(), "system.posix_acl_access", got.data(), size_t(got.size()));
        ASSERT_GT(n, 0);
        EXPECT_EQ(got.left(n), acl);
    }
}

// A writer in place killed at any moment leaves the old file or, once a start finishes
// the journaled write, the new one; a reader meanwhile sees one of the two as well.
TEST_F(SharedFileTest, AWriteInPlaceKilledAtAnyMomentIsNeverTorn)
{
    // In memory where the machine has it, so that a hundred writes of 5 MB cost little;
    // the kills are what count. A build machine without /dev/shm writes to disk.
    QTemporaryDir inMemory(QStringLiteral("/dev/shm/quorl-kill-XXXXXX"));
    QTemporaryDir onDisk;
    const QTemporaryDir& shm = inMemory.isValid() ? inMemory : onDisk;
    ASSERT_TRUE(shm.isValid());
    QTemporaryDir state(shm.filePath("state-XXXXXX"));
    ASSERT_TRUE(state.isValid());
    const QByteArray oldState = qgetenv("XDG_STATE_HOME");
    qputenv("XDG_STATE_HOME", QFile::encodeName(state.path()));
    const QString big = shm.filePath("QUORL.INI");
    auto content = [](char letter, int lines) {
        QByteArray bytes = "[BIG]\n";
        for (int i = 0; i < lines; ++i)
            bytes += "KEY" + QByteArray::number(i) + "=" + QByteArray(40, letter) + "\n";
        return bytes;
    };
    const QByteArray small = content('a', 100000), large = content('b', 110000); // 5.2 MB and 5.7 MB
    Put(big, small);
    // A second name makes the write go in place.
    ASSERT_EQ(::link(QFile::encodeName(big).constData(), QFile::encodeName(shm.filePath("OTHER.INI")).constData()), 0);
    auto toggle = [&](QByteArray& bytes) {
        bytes = bytes == small ? large : small;
        return SharedEdit::Write;
    };
    // A kill at a moment counted from the writer's start, or from the moment its journal
    // gets its name (the write in place follows at once): a busy machine stretches the
    // steps unevenly, so kills at random moments alone may all miss the write in place.
    const QString journal = SharedFileJournal(big);
    auto runWriter = [&](long killAfterUs, bool fromJournal = false) {
        const int watch = fromJournal ? ::inotify_init1(IN_CLOEXEC) : -1;
        if (watch >= 0)
            ::inotify_add_watch(watch, QFile::encodeName(QFileInfo(journal).path()).constData(), IN_MOVED_TO | IN_CREATE);
        const pid_t writer = fork();
        if (writer == 0) {
            _exit(EditSharedFile(big, toggle) ? 0 : 1);
        }
        if (watch >= 0) {
            const QByteArray name = QFile::encodeName(QFileInfo(journal).fileName());
            alignas(inotify_event) char events[4096];
            for (bool named = false; !named;) {
                pollfd ready{watch, POLLIN, 0};
                if (::poll(&ready, 1, 10000) <= 0)
                    break;
                const ssize_t n = ::read(watch, events, sizeof events);
                for (ssize_t at = 0; at < n;) {
                    const auto* e = reinterpret_cast<const inotify_event*>(events + at);
                    named = named || (e->len > 0 && name == e->name);
                    at += ssize_t(sizeof(inotify_event) + e->len);
                }
            }
            ::close(watch);
        }
        if (killAfterUs >= 0) {
            ::usleep(useconds_t(killAfterUs));
            ::kill(writer, SIGKILL);
        }
        int status = 0;
        ::waitpid(writer, &status, 0);
        return status;
    };
    // How long a whole write takes, to kill within it.
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(runWriter(-1), 0);
    const long writeUs = long(clock.nsecsElapsed() / 2000);
    ASSERT_EQ(Get(big), small);

    std::mt19937 random(20261225);
    int torn = 0, readTorn = 0, finished = 0, grown = 0, shrunk = 0;
    // Every other kill falls shortly after the journal is named; more kills follow until
    // one has fallen into a write in place.
    for (int kill = 0; kill < 100 || (finished == 0 && kill < 400); ++kill) {
        const QByteArray before = Get(big);
        (before == small ? grown : shrunk) += 1;
        if (kill % 2)
            runWriter(long(std::uniform_int_distribution<long>(0, 2000)(random)), true);
        else
            runWriter(long(std::uniform_int_distribution<long>(0, writeUs + writeUs / 5)(random)));
        const auto read = ReadSharedFile(big);
        readTorn += !(read && (*read == small || *read == large));
        finished += QFileInfo::exists(SharedFileJournal(big));
        FinishInterruptedWrites(big); // as the next start does
        const QByteArray after = Get(big);
        torn += after != small && after != large;
        if (after != small && after != large)
            Put(big, small);
    }
    qputenv("XDG_STATE_HOME", oldState);
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(readTorn, 0);
    EXPECT_GT(finished, 0) << "no kill fell into a write in place";
    EXPECT_GT(grown, 20);
    EXPECT_GT(shrunk, 20);
    EXPECT_EQ(Get(shm.filePath("OTHER.INI")), Get(big));
    RecordProperty("finished_by_journal", finished);
}

} // namespace
