// The settings file under faults: a writer process killed at any moment, a full disk, a
// folder it may not write. The file must always be the old one or the new one, never
// torn, empty or short of an entry it held; a refused write is lost silently.
#include "platform/profile_file.h"
#include "platform/shared_file.h"
#include "settings/ini_editor.h"
#include "settings/placement.h"
#include "settings/settings_save.h"
#include "support/fixtures.h"
#include "support/permissions.h"
#include "tools/churn_value.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <csignal>
#include <map>
#include <optional>
#include <poll.h>
#include <random>
#include <string>
#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

const char* const Writer = QUORL_SETTINGS_WRITER;

// What the child does between fork and exec, with async-signal-safe calls only.
enum class ChildSetup { None, FileSizeLimit, Unprivileged };

// In a child: gives up root for UnprivilegedUser, where this process is root.
bool DropRoot()
{
    return geteuid() != 0
        || (setgroups(0, nullptr) == 0 && setgid(UnprivilegedUser) == 0 && setuid(UnprivilegedUser) == 0);
}

struct Child {
    pid_t pid = -1;
    int out = -1; // the read end of its standard output
};

Child Spawn(const std::vector<std::string>& args, ChildSetup setup = ChildSetup::None, rlim_t limit = 0)
{
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(Writer));
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return {};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFds[1], STDOUT_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        if (setup == ChildSetup::FileSizeLimit) {
            // The disk is "full" at `limit` bytes: writes beyond fail with EFBIG instead
            // of the signal that would end the process.
            signal(SIGXFSZ, SIG_IGN);
            const rlimit rl{limit, limit};
            if (setrlimit(RLIMIT_FSIZE, &rl) != 0)
                _exit(98);
        }
        if (setup == ChildSetup::Unprivileged && !DropRoot())
            _exit(97);
        execv(Writer, argv.data());
        _exit(127);
    }
    close(pipeFds[1]);
    return {pid, pipeFds[0]};
}

// Waits for the child to end; its exit status, or -signal when a signal ended it.
int Wait(Child& child)
{
    int status = 0;
    while (waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (child.out >= 0)
        close(child.out);
    child.out = -1;
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    return WIFSIGNALED(status) ? -WTERMSIG(status) : -1000;
}

int RunWriter(const std::vector<std::string>& args, ChildSetup setup = ChildSetup::None, rlim_t limit = 0)
{
    Child child = Spawn(args, setup, limit);
    return child.pid > 0 ? Wait(child) : -2000;
}

// Reads the child's first line of output, for at most `seconds`: a safety net against
// a writer that never starts, not a timing requirement.
bool WaitForReady(const Child& child, int seconds = 60)
{
    pollfd p{child.out, POLLIN, 0};
    if (poll(&p, 1, seconds * 1000) <= 0)
        return false;
    char buf[16];
    return read(child.out, buf, sizeof buf) > 0;
}

QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

std::string S(const QString& s) { return s.toStdString(); }

// The churn file, read strictly: every line a section header or a whole churn entry in
// its own section, the last line closed. Entry -> its counter.
struct ChurnFile {
    bool ok = true;
    QString fault;
    std::map<int, long> counters;
};

ChurnFile ParseChurnFile(const QByteArray& bytes)
{
    ChurnFile f;
    auto fail = [&](const QString& why) {
        f.ok = false;
        f.fault = why;
        return f;
    };
    if (bytes.isEmpty())
        return fail(QStringLiteral("the file is empty"));
    if (!bytes.endsWith('\n'))
        return fail(QStringLiteral("the last line is cut"));
    static const QRegularExpression header(QStringLiteral("^\\[(S[0-6])\\]$"));
    static const QRegularExpression entry(QStringLiteral("^K\\.(\\d+)=(\\d+)/(\\d+)/(\\d+)/(p*)\\.$"));
    QString section;
    const QList<QByteArray> lines = bytes.chopped(1).split('\n');
    for (const QByteArray& raw : lines) {
        const QString line = QString::fromLatin1(raw);
        if (line.isEmpty())
            continue; // the blank line between sections
        if (const auto h = header.match(line); h.hasMatch()) {
            section = h.captured(1);
            continue;
        }
        const auto e = entry.match(line);
        if (!e.hasMatch())
            return fail(QStringLiteral("not an entry: ") + line);
        const int n = e.captured(1).toInt();
        const long counter = e.captured(2).toLong();
        if (n >= ChurnEntries || e.captured(3).toInt() != n || e.captured(4).toLong() != (counter ^ 0x5a5a5L)
            || e.captured(5).size() != ChurnPadding(n) || section != ChurnSection(n))
            return fail(QStringLiteral("a damaged entry: ") + line);
        if (f.counters.count(n))
            return fail(QStringLiteral("an entry twice: ") + line);
        f.counters[n] = counter;
    }
    return f;
}

// The files of a folder besides the settings file: what a failed write left behind.
// What a writer left beside the file: the lock file stays by design (scripts lock it),
// so it is no leftover.
QStringList Leftovers(const QString& folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    names.removeAll(QStringLiteral("QUORL.INI"));
    names.removeAll(QStringLiteral("QUORL.INI.lock"));
    return names;
}

TEST(SettingsFaults, AWriterKilledAtAnyMomentLeavesTheOldFileOrTheNew)
{
    TempProgramFolder folder;
    const QString ini = folder.IniPath();
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> pause(0, 4000); // microseconds after "ready"

    std::map<int, long> seen;
    int temporariesLeft = 0;
    static const QRegularExpression temporary(QStringLiteral("^QUORL\\.INI\\.writing\\.[A-Za-z0-9]{6}$"));
    for (int round = 0; round < 200; ++round) {
        Child writer = Spawn({"churn", S(ini), std::to_string(round)});
        ASSERT_GT(writer.pid, 0);
        // However this round ends, the writer does not outlive it.
        struct Reaper {
            Child& child;
            ~Reaper()
            {
                if (child.out >= 0) {
                    kill(child.pid, SIGKILL);
                    Wait(child);
                }
            }
        } reaper{writer};
        ASSERT_TRUE(WaitForReady(writer)) << "the writer did not start in round " << round;
        std::this_thread::sleep_for(std::chrono::microseconds(pause(random)));
        kill(writer.pid, SIGKILL);
        ASSERT_EQ(Wait(writer), -SIGKILL);

        const ChurnFile now = ParseChurnFile(ReadFile(ini));
        ASSERT_TRUE(now.ok) << "round " << round << ": " << S(now.fault);
        for (const auto& [entry, counter] : seen) {
            ASSERT_TRUE(now.counters.count(entry)) << "round " << round << ": entry " << entry << " is gone";
            ASSERT_GE(now.counters.at(entry), counter) << "round " << round << ": entry " << entry << " went back";
        }
        // Each writer finished one write before it was killed.
        ASSERT_NE(now.counters, seen) << "round " << round;
        seen = now.counters;

        // At most what this writer left: each removed what the one before had left.
        const QStringList left = Leftovers(folder.Folder());
        if (!left.isEmpty()) {
            ++temporariesLeft;
            ASSERT_EQ(left.size(), 1) << "round " << round << ": " << S(left.join(u' '));
            ASSERT_TRUE(temporary.match(left[0]).hasMatch()) << S(left[0]);
        }
    }
    std::printf("killed writers left a temporary %d times in 200 kills\n", temporariesLeft);
    // The next write cleans up.
    ASSERT_EQ(RunWriter({"write", S(ini), "MAIN", "AFTER", "1"}), 0);
    EXPECT_EQ(Leftovers(folder.Folder()), QStringList());
    // The store reads what the strict reading found.
    TIniEditor store;
    store.SetFileName(QStringLiteral("QUORL.INI"));
    store.SetFileLocation(TFileLocation::ApplicationPath);
    for (const auto& [entry, counter] : seen)
        EXPECT_EQ(S(store.ReadStr(ChurnSection(entry), ChurnKey(entry), QString())),
                  S(ChurnValue(counter, entry)));
}

// Two copies of the program writing at the same time into one section: of a file large
// enough that each write takes a while, and of a file that neither finds at first.
TEST(SettingsFaults, TwoWritersAtOnceLoseNoKey)
{
    QByteArray big = "[PAD]\n";
    for (int i = 0; i < 2000; ++i)
        big += "P." + QByteArray::number(i) + "=" + QByteArray(100, 'p') + "\n";
    for (const QByteArray& before : {big, QByteArray()}) {
        SCOPED_TRACE(before.isEmpty() ? "no file at first" : "a file of 200 kB");
        TempProgramFolder folder;
        const QString ini = folder.IniPath();
        if (!before.isEmpty())
            folder.Write(QStringLiteral("QUORL.INI"), before);

        constexpr int Keys = 200;
        Child one = Spawn({"keys", S(ini), "NPC", "ONE", std::to_string(Keys)});
        Child two = Spawn({"keys", S(ini), "npc", "TWO", std::to_string(Keys)});
        ASSERT_GT(one.pid, 0);
        ASSERT_GT(two.pid, 0);
        EXPECT_EQ(Wait(one), 0);
        EXPECT_EQ(Wait(two), 0);

        TIniEditor store;
        store.SetFileName(QStringLiteral("QUORL.INI"));
        store.SetFileLocation(TFileLocation::ApplicationPath);
        int lost = 0;
        for (const char* prefix : {"ONE", "TWO"})
            for (int n = 0; n < Keys; ++n)
                if (store.ReadStr(QStringLiteral("NPC"), QStringLiteral("%1.%2").arg(prefix).arg(n), QString())
                    != u'v' + QString::number(n))
                    ++lost;
        EXPECT_EQ(lost, 0) << "of " << 2 * Keys << " keys";
        EXPECT_TRUE(folder.Read(QStringLiteral("QUORL.INI")).startsWith(before));
        EXPECT_EQ(Leftovers(folder.Folder()), QStringList());
    }
}

// Window placements saved by two copies at once: every section of both is whole.
TEST(SettingsFaults, TwoCopiesSavingPlacementsAtOnceLoseNone)
{
    TempProgramFolder folder;
    const QString ini = folder.IniPath();
    constexpr int Windows = 20;
    Child one = Spawn({"placements", S(ini), "ONE_FORM", std::to_string(Windows)});
    Child two = Spawn({"placements", S(ini), "TWO_FORM", std::to_string(Windows)});
    ASSERT_GT(one.pid, 0);
    ASSERT_GT(two.pid, 0);
    EXPECT_EQ(Wait(one), 0);
    EXPECT_EQ(Wait(two), 0);
    int lost = 0;
    for (const char* prefix : {"ONE_FORM", "TWO_FORM"})
        for (int n = 0; n < Windows; ++n) {
            TWindowPlacement expected;
            expected.NormPosL = int16_t(n);
            expected.NormPosR = int16_t(n + 300);
            if (ReadPlacement(ini, QStringLiteral("%1.%2").arg(prefix).arg(n)) != expected)
                ++lost;
        }
    EXPECT_EQ(lost, 0) << "of " << 2 * Windows << " placements";
    EXPECT_EQ(Leftovers(folder.Folder()), QStringList());
}

// Runs a shell command line, as a user or a script would; its exit status.
int Shell(const QString& command, ChildSetup setup = ChildSetup::None)
{
    const pid_t pid = fork();
    if (pid == 0) {
        if (setup == ChildSetup::Unprivileged && !DropRoot())
            _exit(97);
        execl("/bin/sh", "sh", "-c", command.toLocal8Bit().constData(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

QString Quoted(const QString& path) { return u'\'' + path + u'\''; }

ino_t Inode(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// Kills a churning writer of `file` until one dies in the middle of a write in place and
// leaves its journal; `file` has a second name, so every write goes in place. True when
// a journal was left. Kills land at random moments; each try is as good as the last,
// whatever the machine's speed.
bool KillAWriterMidWrite(const QString& file, std::mt19937& random)
{
    std::uniform_int_distribution<int> pause(0, 20000); // microseconds after "ready"
    for (int round = 0; round < 300; ++round) {
        Child writer = Spawn({"churn", S(file), std::to_string(round)});
        if (writer.pid <= 0 || !WaitForReady(writer))
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(pause(random)));
        kill(writer.pid, SIGKILL);
        Wait(writer);
        if (QFileInfo::exists(SharedFileJournal(file)))
            return true;
    }
    return false;
}

// A save in place (the file has a second name) is killed, and then the user, another
// program or nobody acts on the file before the program comes back: at its next start,
// or at its next save, made by another process. The journal completes the killed write
// only where the file is still as that write left it; what anyone else put there stays,
// and no read serves the journal over it.
TEST(SettingsFaults, AJournalNeverOverwritesWhatSomeoneElseWrote)
{
    const QByteArray mine = "; my own settings\n[MINE]\nKEEP=1\n";
    const QByteArray edited = "; edited by hand\n[MINE]\nKEEP=2\n";
    struct Case {
        const char* name;
        const char* command; // on FILE, with BACKUP and EDIT; empty: nobody acts
        bool sameInode;      // the command keeps the file's inode
        const QByteArray* then; // what the file holds then
    };
    const Case cases[] = {
        {"nobody touches it", "", true, nullptr},
        {"an editor rewrites it in place", "cat EDIT > FILE", true, &edited},
        {"a backup is copied back over it", "cp BACKUP FILE", true, &mine},
        {"it is deleted and a backup copied back", "rm FILE && cp BACKUP FILE", false, &mine},
    };
    std::mt19937 random(std::random_device{}());
    for (const Case& c : cases) {
        for (const bool atStart : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (atStart ? ", then the next start" : ", then the next save"));
            TempProgramFolder folder;
            const QString ini = folder.IniPath();
            folder.Write(QStringLiteral("QUORL.INI"), mine);
            folder.Write(QStringLiteral("BACKUP.INI"), mine);
            folder.Write(QStringLiteral("EDIT.TXT"), edited);
            const QByteArray second = QFile::encodeName(folder.File(QStringLiteral("SECOND.INI")));
            ASSERT_EQ(::link(QFile::encodeName(ini).constData(), second.constData()), 0);
            ASSERT_TRUE(KillAWriterMidWrite(ini, random)) << "no kill landed within a write";
            const ino_t inode = Inode(ini);

            QByteArray base;
            if (*c.command) {
                ASSERT_EQ(Shell(QString::fromLatin1(c.command)
                                    .replace(QStringLiteral("FILE"), Quoted(ini))
                                    .replace(QStringLiteral("BACKUP"), Quoted(folder.File("BACKUP.INI")))
                                    .replace(QStringLiteral("EDIT"), Quoted(folder.File("EDIT.TXT")))),
                          0);
                if (c.sameInode) {
                    ASSERT_EQ(Inode(ini), inode) << "the premise: the file kept its inode";
                }
                base = folder.Read(QStringLiteral("QUORL.INI"));
                ASSERT_EQ(base, *c.then);
                EXPECT_EQ(ReadSharedFile(ini), base) << "a read served the journal over the user's file";
            } else {
                // Read as the killed write would have left it.
                const auto read = ReadSharedFile(ini);
                ASSERT_TRUE(read);
                base = *read;
                const ChurnFile churned = ParseChurnFile(base.mid(mine.size()));
                ASSERT_TRUE(base.startsWith(mine) && churned.ok) << S(churned.fault);
            }

            QByteArray expected = base;
            if (atStart) {
                FinishInterruptedWrites(ini);
            } else {
                ASSERT_EQ(RunWriter({"write", S(ini), "MAIN", "AFTER", "1"}), 0);
                ProfileDocument doc = ProfileDocument::Parse(base);
                ASSERT_EQ(doc.SetValue(u"MAIN", u"AFTER", u"1"), ProfileEdit::Changed);
                expected = doc.Serialize();
            }
            EXPECT_EQ(folder.Read(QStringLiteral("QUORL.INI")), expected);
            EXPECT_FALSE(QFileInfo::exists(SharedFileJournal(ini))) << "the journal was kept";
        }
    }
}

// The journal of a write in place of another file, left by a killed writer: the next
// start mends the program's own settings file only. A journal of a file of any other
// name is dropped; one of a settings file elsewhere (another copy's) is left for that
// copy. Neither file is touched.
TEST(SettingsFaults, AStartMendsOnlyItsOwnSettingsFile)
{
    std::mt19937 random(std::random_device{}());
    for (const char* name : {"other.txt", "elsewhere/QUORL.INI"}) {
        SCOPED_TRACE(name);
        TempProgramFolder folder;
        ASSERT_TRUE(QDir(folder.Folder()).mkpath(QStringLiteral("elsewhere")));
        const QString other = folder.File(QString::fromLatin1(name));
        folder.Write(QString::fromLatin1(name), "; the user's own file\n");
        ASSERT_EQ(::link(QFile::encodeName(other).constData(), QFile::encodeName(other + ".2").constData()), 0);
        ASSERT_TRUE(KillAWriterMidWrite(other, random)) << "no kill landed within a write";
        const QByteArray left = ReadFile(other);
        folder.Write(QStringLiteral("QUORL.INI"), "[MAIN]\nK=1\n");

        FinishInterruptedWrites(folder.IniPath());
        EXPECT_EQ(ReadFile(other), left) << "the start wrote into a file that is not its settings file";
        EXPECT_EQ(folder.Read(QStringLiteral("QUORL.INI")), "[MAIN]\nK=1\n");
        const bool aSettingsFile = QFileInfo(other).fileName() == u"QUORL.INI";
        EXPECT_EQ(QFileInfo::exists(SharedFileJournal(other)), aSettingsFile);
    }
}

// A script that follows the README (flock QUORL.INI.lock around its read-change-write)
// beside two copies of the program writing keys: nobody's key is lost, whether the
// script replaces the file or rewrites it in place, also in a folder that neither the
// script nor the copies may write (the copies write in place there, and the lock file
// that stands there is still the one they all take).
struct ScriptForm {
    const char* name;
    const char* write; // from $NEW to QUORL.INI
    bool closedFolder;
};
void PrintTo(const ScriptForm& form, std::ostream* os) { *os << form.name; }

class ScriptBesideTwoCopies : public ::testing::TestWithParam<ScriptForm> {};

TEST_P(ScriptBesideTwoCopies, AScriptThatTakesTheLockFileLosesNothing)
{
    constexpr int Keys = 100;
    QTemporaryDir scratch;
    ASSERT_TRUE(QFile::setPermissions(scratch.path(), WritableFolder()));
    const ScriptForm& form = GetParam();
    TempProgramFolder folder;
    const QString ini = folder.IniPath();
    folder.Write(QStringLiteral("QUORL.INI"), "; kept\n[NPC]\n");
    std::optional<ScopedPermissions> file, lock, closed;
    const QString next = form.closedFolder ? scratch.filePath(QStringLiteral("new")) : folder.File("QUORL.INI.new");
    const ChildSetup as = form.closedFolder ? ChildSetup::Unprivileged : ChildSetup::None;
    if (form.closedFolder) {
        folder.Write(QStringLiteral("QUORL.INI.lock"), QByteArray());
        file.emplace(ini, WritableForAll());
        lock.emplace(ini + ".lock", WritableForAll());
        closed.emplace(QDir::cleanPath(folder.Folder()), ReadOnlyFolder());
    }
    const ino_t inode = Inode(ini);
    // Each round adds a section of its own to what it read.
    const QString script = QStringLiteral(
        "export NEW=%4; cd %1 && i=0; while [ $i -lt %2 ]; do "
        "flock QUORL.INI.lock sh -c "
        "'{ cat QUORL.INI; printf \"[SCRIPT.%s]\\nK=v%s\\n\" '$i' '$i'; } > \"$NEW\" && %3' "
        "|| exit 1; i=$((i+1)); done")
                               .arg(Quoted(folder.Folder()))
                               .arg(Keys)
                               .arg(QString::fromLatin1(form.write), Quoted(next));
    Child one = Spawn({"keys", S(ini), "NPC", "ONE", std::to_string(Keys)}, as);
    Child two = Spawn({"keys", S(ini), "NPC", "TWO", std::to_string(Keys)}, as);
    ASSERT_GT(one.pid, 0);
    ASSERT_GT(two.pid, 0);
    EXPECT_EQ(Shell(script, as), 0);
    EXPECT_EQ(Wait(one), 0);
    EXPECT_EQ(Wait(two), 0);

    const ProfileDocument doc = ProfileDocument::Parse(folder.Read(QStringLiteral("QUORL.INI")));
    int lost = 0;
    for (int n = 0; n < Keys; ++n) {
        const QString v = u'v' + QString::number(n);
        lost += doc.Value(u"NPC", QStringLiteral("ONE.%1").arg(n)) != v;
        lost += doc.Value(u"NPC", QStringLiteral("TWO.%1").arg(n)) != v;
        lost += doc.Value(QStringLiteral("SCRIPT.%1").arg(n), u"K") != v;
    }
    EXPECT_EQ(lost, 0) << "of " << 3 * Keys << " keys";
    EXPECT_TRUE(folder.Read(QStringLiteral("QUORL.INI")).startsWith("; kept\n"));
    if (form.closedFolder) {
        EXPECT_EQ(Inode(ini), inode) << "the file was replaced in a folder nobody may write";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Forms, ScriptBesideTwoCopies,
    ::testing::Values(ScriptForm{"replacing the file", "mv \"$NEW\" QUORL.INI", false},
                      ScriptForm{"rewriting it in place", "cat \"$NEW\" > QUORL.INI", false},
                      ScriptForm{"rewriting it in place in a folder nobody may write", "cat \"$NEW\" > QUORL.INI",
                                 true}));

// A settings file far larger than any the program writes, or one with holes: a save is
// refused with a message that names it, nothing is written (the holes stay holes), and
// the writer never holds the file in memory.
TEST(SettingsFaults, AHugeOrSparseFileIsRefusedAndLeftAsItIs)
{
    const QByteArray head = "; mine\n[DICE_FORM]\nPlaceFlags=0\n";
    const struct {
        const char* name;
        off_t size;
        const char* reason;
    } cases[] = {
        {"500 MB, nearly all of it a hole", off_t(500) << 20,
         "the file is larger than any settings file (over 64 MB), so it is left as it is"},
        {"1 MB with a hole", off_t(1) << 20, "the file has holes, as no settings file has, so it is left as it is"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempProgramFolder folder;
        const QString ini = folder.IniPath();
        folder.Write(QStringLiteral("QUORL.INI"), head);
        ASSERT_EQ(::truncate(QFile::encodeName(ini).constData(), c.size), 0);
        struct stat before {};
        ASSERT_EQ(::stat(QFile::encodeName(ini).constData(), &before), 0);
        ASSERT_LT(before.st_blocks * 512, c.size / 4) << "the premise: the file is sparse";

        Child child = Spawn({"placement", S(ini), "DICE_FORM"});
        ASSERT_GT(child.pid, 0);
        QByteArray said;
        char buf[512];
        for (ssize_t n; (n = read(child.out, buf, sizeof buf)) > 0;)
            said.append(buf, n);
        close(child.out);
        int status = 0;
        rusage usage {};
        ASSERT_EQ(wait4(child.pid, &status, 0, &usage), child.pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3);
        EXPECT_EQ(said.trimmed().toStdString(), "Unable to write to " + S(ini) + ": " + c.reason
                                                    + ".\nNot saved: the place of the window DICE_FORM. "
                                                      "They are kept and written at the next save.");
        // Far below the file's size (ru_maxrss is in kB).
        EXPECT_LT(usage.ru_maxrss, 250 * 1024) << "the writer read the file into memory";

        struct stat after {};
        ASSERT_EQ(::stat(QFile::encodeName(ini).constData(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_size, before.st_size);
        EXPECT_EQ(after.st_blocks, before.st_blocks) << "the holes were filled";
        EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
        EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.read(head.size()), head);
        // A read gives what a missing entry gives, without reading it all either.
        EXPECT_EQ(ProfileFile::ReadEntry(ini, "DICE_FORM", "PlaceFlags", "none"),
                  c.size > kLargestSettingsFile ? "none" : "0");
    }
}

class SettingsFaultsFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        store.SetFileName(QStringLiteral("QUORL.INI"));
        store.SetFileLocation(TFileLocation::ApplicationPath);
        store.WriteStr(QStringLiteral("MAIN"), QStringLiteral("LAST.RUN"), QStringLiteral("12/22/26 10:00:00 AM"));
        store.WriteInt(QStringLiteral("DICE"), QStringLiteral("USER.DIE"), 20);
        store.WriteBool(QStringLiteral("DICE"), QStringLiteral("RESET.WEIGHT"), true);
        old = folder.Read(QStringLiteral("QUORL.INI"));
        ASSERT_FALSE(old.isEmpty());
    }

    TempProgramFolder folder;
    TIniEditor store;
    QByteArray old;
};

// Limits in bytes, from nothing at all to the old file's size; the new file is larger.
TEST_F(SettingsFaultsFile, AFullDiskLosesTheNewValueSilentlyAndKeepsTheOldFile)
{
    for (const rlim_t limit : {rlim_t(0), rlim_t(1), rlim_t(old.size() / 2), rlim_t(old.size())}) {
        SCOPED_TRACE("limit " + std::to_string(limit));
        const int status = RunWriter({"write", S(folder.IniPath()), "DICE", "USER.DIE", "12345"},
                               ChildSetup::FileSizeLimit, limit);
        EXPECT_EQ(status, 0) << "the writer must neither fail nor die";
        EXPECT_EQ(folder.Read(QStringLiteral("QUORL.INI")), old);
        EXPECT_EQ(store.ReadInt(QStringLiteral("DICE"), QStringLiteral("USER.DIE"), -1), 20);
        EXPECT_EQ(Leftovers(folder.Folder()), QStringList());
    }
    // With room enough the same writer does write: the limit was what stopped it.
    EXPECT_EQ(RunWriter({"write", S(folder.IniPath()), "DICE", "USER.DIE", "12345"}, ChildSetup::FileSizeLimit,
                  1 << 20),
              0);
    EXPECT_EQ(store.ReadInt(QStringLiteral("DICE"), QStringLiteral("USER.DIE"), -1), 12345);
}

TEST_F(SettingsFaultsFile, AFullDiskNeverLeavesAnEmptyFileWhereThereWasNone)
{
    const QString fresh = folder.File(QStringLiteral("NEW.INI"));
    EXPECT_EQ(RunWriter({"write", S(fresh), "DICE", "USER.DIE", "12"}, ChildSetup::FileSizeLimit, 0), 0);
    EXPECT_FALSE(QFileInfo::exists(fresh));
}

TEST_F(SettingsFaultsFile, AFullDiskStopsAPlacementSaveWithItsErrorAndKeepsTheOldFile)
{
    Child child = Spawn({"placement", S(folder.IniPath()), "DICE_FORM"}, ChildSetup::FileSizeLimit, 0);
    ASSERT_GT(child.pid, 0);
    QByteArray said;
    char buf[512];
    for (ssize_t n; (n = read(child.out, buf, sizeof buf)) > 0;)
        said.append(buf, n);
    EXPECT_EQ(Wait(child), 3);
    EXPECT_EQ(said.trimmed().toStdString(), "Unable to write to " + S(folder.IniPath())
                                                 + ": the disk is full.\nNot saved: the place of the window DICE_FORM. "
                                                   "They are kept and written at the next save.");
    EXPECT_EQ(folder.Read(QStringLiteral("QUORL.INI")), old);
    EXPECT_EQ(Leftovers(folder.Folder()), QStringList());
}

// A folder without write permission: no temporary can be made beside the settings file,
// but the file itself may be written, so it is, in place. Root writes regardless, so the
// store runs as a user without privileges.
TEST_F(SettingsFaultsFile, AReadOnlyFolderStillWritesAWritableFileInPlace)
{
    ScopedPermissions ini(folder.IniPath(), WritableForAll());
    ScopedPermissions dir(QDir::cleanPath(folder.Folder()), ReadOnlyFolder());
    const Unprivileged written = RunUnprivileged([&] {
        store.WriteInt(QStringLiteral("DICE"), QStringLiteral("USER.DIE"), 12345);
        return store.ReadInt(QStringLiteral("DICE"), QStringLiteral("USER.DIE"), -1) == 12345;
    });
    if (written == Unprivileged::Unavailable)
        GTEST_SKIP() << "running as root, and root cannot be given up here: a read-only folder "
                        "would not stop a replace";
    EXPECT_EQ(written, Unprivileged::Passed);
    EXPECT_EQ(folder.Read(QStringLiteral("QUORL.INI")), QByteArray(old).replace("USER.DIE=20", "USER.DIE=12345"));
    EXPECT_EQ(Leftovers(folder.Folder()), QStringList());
}

// The soft limit on file size for the life of the object: writes beyond it fail with
// EFBIG, as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t limit)
    {
        getrlimit(RLIMIT_FSIZE, &old_);
        oldSignal_ = signal(SIGXFSZ, SIG_IGN);
        const rlimit rl{limit, old_.rlim_max};
        setrlimit(RLIMIT_FSIZE, &rl);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &old_);
        signal(SIGXFSZ, oldSignal_);
    }

private:
    rlimit old_{};
    void (*oldSignal_)(int) = nullptr;
};

// Written in place, a full disk must be found before the file is touched.
TEST_F(SettingsFaultsFile, AFullDiskInAReadOnlyFolderKeepsTheOldFile)
{
    ScopedPermissions ini(folder.IniPath(), WritableForAll());
    ScopedPermissions dir(QDir::cleanPath(folder.Folder()), ReadOnlyFolder());
    for (const rlim_t limit : {rlim_t(0), rlim_t(1), rlim_t(old.size() / 2), rlim_t(old.size())}) {
        SCOPED_TRACE("limit " + std::to_string(limit));
        const Unprivileged lost = RunUnprivileged([&] {
            const FileSizeLimit full(limit);
            store.WriteInt(QStringLiteral("DICE"), QStringLiteral("USER.DIE"), 12345);
            // Not written, but kept for the next save: the program still has it.
            return HasPendingSettings(store.FullFileName())
                && store.ReadInt(QStringLiteral("DICE"), QStringLiteral("USER.DIE"), -1) == 12345;
        });
        if (lost == Unprivileged::Unavailable)
            GTEST_SKIP() << "running as root, and root cannot be given up here";
        EXPECT_EQ(lost, Unprivileged::Passed);
        EXPECT_EQ(folder.Read(QStringLiteral("QUORL.INI")), old);
    }
}

} // namespace
