// The settings file's writes as a file system sees them: who owns the new file, what a
// killed writer leaves and who cleans it up, what is never opened.
#include "platform/profile_file.h"
#include "platform/shared_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class SharedFileTest : public ::testing::Test {
protected:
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
    EXPECT_EQ(Names(), QStringList{"QUORL.INI"});
}

TEST_F(SharedFileTest, ANewFileHasTheModeOfAnyNewFile)
{
    const mode_t mask = ::umask(022);
    ASSERT_TRUE(ProfileFile::WriteEntry(file, "A", "K", "1"));
    ::umask(mask);
    EXPECT_EQ(Stat(file).st_mode & 07777, 0644u);
}

// What killed writers leave: a lock file and a temporary of the settings file. The next
// write takes the lock over and removes the temporaries, and nothing else.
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
    QStringList expected = kept + QStringList{"QUORL.INI"};
    expected.sort();
    EXPECT_EQ(Names(), expected);
}

// A writer killed while it holds the lock: the lock is free at once, and the next write
// neither waits for it nor leaves it behind.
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
    EXPECT_EQ(Names(), QStringList{"QUORL.INI"});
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
    EXPECT_EQ(QDir(dir.filePath("real")).entryList(QDir::Files | QDir::Hidden), QStringList{"QUORL.INI"});
}

} // namespace
