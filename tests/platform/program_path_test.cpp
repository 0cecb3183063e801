#include "platform/program_path.h"
#include "settings/ini_editor.h"
#include "settings/placement.h"
#include "settings/settings_save.h"
#include "support/fixtures.h"
#include "support/permissions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Sets (or with nullptr unsets) an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name)
    {
        if (qEnvironmentVariableIsSet(name))
            old_ = qgetenv(name);
        if (value)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
    ~ScopedEnv()
    {
        if (old_)
            qputenv(name_, *old_);
        else
            qunsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<QByteArray> old_;
};

struct UserFolderCase {
    const char* variable; // nullptr: unset
    const char* expected; // "~" stands for HOME
};

void PrintTo(const UserFolderCase& c, std::ostream* os) { *os << (c.variable ? c.variable : "(unset)"); }

class UserFolders : public ::testing::TestWithParam<UserFolderCase> {};

TEST_P(UserFolders, FollowTheXdgVariablesElseTheHomeFolder)
{
    const UserFolderCase& c = GetParam();
    QTemporaryDir gm;
    ScopedEnv home("HOME", QFile::encodeName(gm.path()).constData());
    ScopedEnv config("XDG_CONFIG_HOME", c.variable);
    ScopedEnv data("XDG_DATA_HOME", c.variable);
    ScopedEnv state("XDG_STATE_HOME", c.variable);
    auto expected = [&](const char* fallback) {
        return c.expected ? QString::fromUtf8(c.expected) : gm.path() + u'/' + QString::fromUtf8(fallback);
    };
    EXPECT_EQ(UserSettingsFolder(), expected(".config/quorl/"));
    EXPECT_EQ(UserDataFolder(), expected(".local/share/quorl/"));
    EXPECT_EQ(UserStateFolder(), expected(".local/state/quorl/"));
}

// Without a usable HOME the folders lie in the account's own home, never at "/".
TEST(HomeFolder, UnsetOrWrongIsTheAccountsHome)
{
    const struct passwd* account = getpwuid(getuid());
    ASSERT_NE(account, nullptr);
    QString own = QDir::cleanPath(QFile::decodeName(account->pw_dir));
    own = own.endsWith(u'/') ? own : own + u'/';
    ScopedEnv config("XDG_CONFIG_HOME", nullptr);
    for (const char* value : {static_cast<const char*>(nullptr), "", "relative/home", "/nonexistent/quorl-home"}) {
        SCOPED_TRACE(value ? value : "(unset)");
        ScopedEnv home("HOME", value);
        EXPECT_EQ(HomeFolder(), own);
        EXPECT_EQ(UserSettingsFolder(), own + ".config/quorl/");
        EXPECT_FALSE(UserSettingsFolder().startsWith(QStringLiteral("//")));
    }
}

// Folders are made below the home or below a folder the user named, and nowhere else.
TEST(HomeFolder, NoFolderIsMadeOutsideTheHome)
{
    QTemporaryDir base;
    const QString home = base.filePath("home/");
    ASSERT_TRUE(QDir().mkpath(home));
    ScopedEnv homeVariable("HOME", QFile::encodeName(home).constData());
    ScopedEnv config("XDG_CONFIG_HOME", nullptr);
    ScopedEnv data("XDG_DATA_HOME", nullptr);
    ScopedEnv state("XDG_STATE_HOME", nullptr);
    EXPECT_TRUE(MakeUserFolder(home + ".config/quorl/"));
    EXPECT_TRUE(QFileInfo(home + ".config/quorl").isDir());
    EXPECT_FALSE(QFileInfo(home + ".config/quorl").permissions() & QFileDevice::ReadOther);
    for (const QString& outside : {base.filePath("elsewhere/quorl/"), home + "../escape/quorl/", QStringLiteral("/quorl-never-made/"),
                                   QStringLiteral("//.config/quorl/"), QStringLiteral(".config/quorl/")}) {
        SCOPED_TRACE(outside.toStdString());
        EXPECT_FALSE(MakeUserFolder(outside));
    }
    EXPECT_FALSE(QFileInfo::exists(base.filePath("elsewhere")));
    EXPECT_FALSE(QFileInfo::exists(base.filePath("escape")));
    // A folder the user named in an XDG variable is the user's to have made.
    ScopedEnv named("XDG_STATE_HOME", QFile::encodeName(base.filePath("named/state")).constData());
    EXPECT_TRUE(MakeUserFolder(UserStateFolder()));
    EXPECT_TRUE(QFileInfo(base.filePath("named/state/quorl")).isDir());
}

INSTANTIATE_TEST_SUITE_P(Cases, UserFolders,
                         ::testing::Values(UserFolderCase{"/srv/gm/xdg", "/srv/gm/xdg/quorl/"},
                                           UserFolderCase{"/srv/gm/xdg/", "/srv/gm/xdg/quorl/"},
                                           UserFolderCase{nullptr, nullptr},
                                           UserFolderCase{"", nullptr},
                                           // Relative paths are not valid XDG folders.
                                           UserFolderCase{"xdg", nullptr},
                                           UserFolderCase{"./xdg", nullptr}));

// A program folder that exists and may be written: the file stands beside the program.
TEST(SettingsFile, BesideAProgramWhoseFolderMayBeWritten)
{
    TempProgramFolder program;
    EXPECT_EQ(SettingsFilePath(), program.IniPath());
    program.Write("QUORL.INI", "[MAIN]\n");
    EXPECT_EQ(SettingsFilePath(), program.IniPath());
}

TEST(SettingsFile, WithoutAFolderInTheProgramsPathItIsTheBareName)
{
    TempUserFolders user;
    FixedProgramPath bare(QStringLiteral("quorl"));
    ProgramPath::SetInstance(&bare);
    EXPECT_EQ(SettingsFilePath(), QStringLiteral("QUORL.INI"));
    ProgramPath::SetInstance(nullptr);
}

// The shipped files: in share/quorl/ beside the program's folder where the system's
// layout puts them, else beside the program.
TEST(ShippedData, IsTheSharedFolderOfASystemLayoutElseTheProgramsFolder)
{
    QTemporaryDir prefix;
    ASSERT_TRUE(QDir(prefix.path()).mkpath("games"));
    FixedProgramPath installed(prefix.filePath("games/quorl"));
    ProgramPath::SetInstance(&installed);
    EXPECT_EQ(ShippedDataFolder(), prefix.filePath("games/"));
    ASSERT_TRUE(QDir(prefix.path()).mkpath("share/quorl"));
    EXPECT_EQ(ShippedDataFolder(), prefix.filePath("share/quorl/"));
    // A file of that name is no folder of shipped files.
    ASSERT_TRUE(QDir(prefix.filePath("share/quorl")).removeRecursively());
    {
        QFile notAFolder(prefix.filePath("share/quorl"));
        ASSERT_TRUE(notAFolder.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(ShippedDataFolder(), prefix.filePath("games/"));
    FixedProgramPath bare(QStringLiteral("quorl"));
    ProgramPath::SetInstance(&bare);
    EXPECT_EQ(ShippedDataFolder(), QString());
    ProgramPath::SetInstance(nullptr);
}

// The real program looks for the administrator's file where a system keeps it.
TEST(SettingsFile, TheAdministratorsFileIsInEtc)
{
    EXPECT_EQ(ProgramPath::Instance().SystemSettingsFile(), QStringLiteral("/etc/quorl/QUORL.INI"));
}

// A portable folder that may be written keeps its own settings, whatever the system's.
TEST(SettingsFile, AWritableFolderKeepsItsOwnDespiteTheAdministratorsFile)
{
    TempUserFolders user;
    QTemporaryDir base;
    QFile system(base.filePath("QUORL.INI"));
    ASSERT_TRUE(system.open(QIODevice::WriteOnly));
    system.close();
    FixedProgramPath portable(base.filePath("program/quorl"), system.fileName());
    ASSERT_TRUE(QDir(base.path()).mkdir("program"));
    ProgramPath::SetInstance(&portable);
    EXPECT_EQ(SettingsFilePath(), base.filePath("program/QUORL.INI"));
    ProgramPath::SetInstance(nullptr);
}

// A folder nobody may write, as a system-wide install has it. Root writes through
// permission bits, so the rule is checked as an unprivileged user.
class ReadOnlyProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The unprivileged user must reach the folders to be refused only the write.
        QFile::setPermissions(base.path(), WritableFolder());
        ASSERT_TRUE(QDir(base.path()).mkdir("program"));
        ASSERT_TRUE(QDir(base.path()).mkdir("xdg"));
        QFile::setPermissions(base.filePath("xdg"), WritableFolder());
    }

    void Check(const std::function<bool()>& check)
    {
        switch (RunUnprivileged(check)) {
        case Unprivileged::Passed:
            break;
        case Unprivileged::Failed:
            ADD_FAILURE() << "failed as an unprivileged user";
            break;
        case Unprivileged::Unavailable:
            GTEST_SKIP() << "no unprivileged user to run the check as";
        }
    }

    QTemporaryDir base;
    QString folder = base.filePath("program/");
    FixedProgramPath path{folder + "quorl"};
    ScopedEnv config{"XDG_CONFIG_HOME", QFile::encodeName(base.filePath("xdg")).constData()};
    QString userFile = base.filePath("xdg/quorl/QUORL.INI");

    // Whether the settings file is `file`, holds DICE.SIDES=12 and refuses a write.
    static bool IsFixedAt(const QString& file)
    {
        if (SettingsFilePath() != file)
            return false;
        TIniEditor store;
        store.SetFileName(SettingsFilePath());
        store.SetFileLocation(TFileLocation::PathInFileName);
        store.WriteInt("DICE", "DICE.SIDES", 8);
        // Refused, and kept for a later save: the program goes on with the user's value,
        // and the file keeps its own.
        QFile fixed(file);
        return store.ReadInt("DICE", "DICE.SIDES", 20) == 8 && fixed.open(QIODevice::ReadOnly)
            && fixed.readAll() == "[DICE]\nDICE.SIDES=12\n";
    }
};

TEST_F(ReadOnlyProgram, SettingsGoToTheUsersFolderMadeAtTheFirstWrite)
{
    ProgramPath::SetInstance(&path);
    ScopedPermissions readOnly(folder, ReadOnlyFolder());
    Check([&] {
        if (SettingsFilePath() != userFile)
            return false;
        TIniEditor store;
        store.SetFileName(SettingsFilePath());
        store.SetFileLocation(TFileLocation::PathInFileName);
        // Reading makes nothing.
        if (store.ReadStr("DICE", "DICE.SIDES", "20") != "20" || QFileInfo::exists(base.filePath("xdg/quorl")))
            return false;
        store.WriteInt("DICE", "DICE.SIDES", 8);
        return store.ReadInt("DICE", "DICE.SIDES", 20) == 8 && !QFileInfo::exists(folder + "QUORL.INI");
    });
    ProgramPath::SetInstance(nullptr);
    if (IsSkipped())
        return;
    QFile written(userFile);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), "[DICE]\nDICE.SIDES=8\n");
    // Private to its user, as the XDG rules ask of a folder made for a write.
    EXPECT_EQ(QFileInfo(base.filePath("xdg/quorl")).permissions() & QFileDevice::ReadOther, 0);
}

// An administrator's QUORL.INI beside the program wins, writable or not; when it is
// read-only, writes are refused as ever and nothing lands in the user's folder.
TEST_F(ReadOnlyProgram, AFileBesideTheProgramWinsAndStaysAsItWas)
{
    {
        QFile shipped(folder + "QUORL.INI");
        ASSERT_TRUE(shipped.open(QIODevice::WriteOnly));
        shipped.write("[DICE]\nDICE.SIDES=12\n");
    }
    ProgramPath::SetInstance(&path);
    ScopedPermissions fileReadOnly(folder + "QUORL.INI", ReadOnlyForAll());
    ScopedPermissions readOnly(folder, ReadOnlyFolder());
    Check([&] { return IsFixedAt(folder + "QUORL.INI"); });
    ProgramPath::SetInstance(nullptr);
    EXPECT_FALSE(QFileInfo::exists(base.filePath("xdg/quorl")));
    QFile shipped(folder + "QUORL.INI");
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    EXPECT_EQ(shipped.readAll(), "[DICE]\nDICE.SIDES=12\n");
}

// The administrator's file in /etc gives every user's own file its starting values: what
// the user's file lacks is read from it, a save goes to the user's file, and the
// administrator's is never written, so no save is refused for it. As an unprivileged
// user and as root, who could write it.
TEST_F(ReadOnlyProgram, TheAdministratorsFileLiesBeneathTheUsersOwnAndIsNeverWritten)
{
    ASSERT_TRUE(QDir(base.path()).mkdir("etc"));
    const QString admin = base.filePath("etc/QUORL.INI");
    const QByteArray fixed = "[DICE]\nDICE.SIDES=12\nDICE.COUNT=3\n";
    {
        QFile file(admin);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(fixed);
    }
    // As the Debian package installs the program: root too keeps its own file.
    FixedProgramPath installed(folder + "quorl", admin);
    installed.SetSystemInstall(true);
    ProgramPath::SetInstance(&installed);
    ScopedPermissions readOnly(folder, ReadOnlyFolder());
    auto startsFromTheAdministrators = [&] {
        if (SettingsFilePath() != userFile)
            return false;
        TIniEditor store;
        store.SetFileName(SettingsFilePath());
        store.SetFileLocation(TFileLocation::PathInFileName);
        if (store.ReadInt("DICE", "DICE.SIDES", 20) != 12 || store.ReadInt("DICE", "DICE.COUNT", 1) != 3)
            return false;
        const SharedFileOutcome saved
            = SettingsSave::Write(SettingsFilePath(), {"DICE", "DICE.SIDES", QStringLiteral("8")}, SettingsPart::Tool);
        QFile own(userFile);
        return saved && store.ReadInt("DICE", "DICE.SIDES", 20) == 8 && store.ReadInt("DICE", "DICE.COUNT", 1) == 3
            && own.open(QIODevice::ReadOnly) && own.readAll() == "[DICE]\nDICE.SIDES=8\n";
    };
    {
        // Root could write it: a save still does not.
        SCOPED_TRACE("as root or the test's own user");
        EXPECT_TRUE(startsFromTheAdministrators());
        ASSERT_TRUE(QDir(base.filePath("xdg/quorl")).removeRecursively());
    }
    {
        ScopedPermissions fileReadOnly(admin, ReadOnlyForAll());
        ScopedPermissions etcReadOnly(base.filePath("etc"), ReadOnlyFolder());
        Check(startsFromTheAdministrators);
    }
    ProgramPath::SetInstance(nullptr);
    QFile file(admin);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), fixed);
    // A file that is not the user's own has nothing beneath it.
    EXPECT_EQ(SettingsFileBeneath(folder + "QUORL.INI"), QString());
}

// A system install (the Debian package) keeps every user's settings in the user's own
// folder, root's too: never beside the program, even where the folder may be written or
// an old QUORL.INI already stands there.
TEST_F(ReadOnlyProgram, ASystemInstallNeverKeepsSettingsBelowItsOwnFolder)
{
    const QString stale = folder + "QUORL.INI";
    {
        QFile old(stale);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("[DICE]\nDICE.SIDES=4\n");
    }
    FixedProgramPath installed(folder + "quorl");
    installed.SetSystemInstall(true);
    ProgramPath::SetInstance(&installed);
    ScopedPermissions writable(folder, WritableFolder());
    ScopedPermissions staleWritable(stale, WritableForAll());
    auto inTheUsersFolder = [&] {
        if (SettingsFilePath() != userFile)
            return false;
        TIniEditor store;
        store.SetFileName(SettingsFilePath());
        store.SetFileLocation(TFileLocation::PathInFileName);
        store.WriteInt("DICE", "DICE.SIDES", 8);
        return store.ReadInt("DICE", "DICE.SIDES", 20) == 8 && QFileInfo::exists(userFile);
    };
    {
        SCOPED_TRACE("as root or the test's own user");
        EXPECT_TRUE(inTheUsersFolder());
        ASSERT_TRUE(QDir(base.filePath("xdg/quorl")).removeRecursively());
    }
    Check(inTheUsersFolder);
    ProgramPath::SetInstance(nullptr);
    QFile old(stale);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "[DICE]\nDICE.SIDES=4\n");
}

TEST_F(ReadOnlyProgram, AFileBesideTheProgramComesBeforeTheAdministratorsFile)
{
    for (const QString& f : {folder + "QUORL.INI", base.filePath("QUORL.INI")}) {
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    FixedProgramPath installed(folder + "quorl", base.filePath("QUORL.INI"));
    ProgramPath::SetInstance(&installed);
    ScopedPermissions readOnly(folder, ReadOnlyFolder());
    Check([&] { return SettingsFilePath() == folder + "QUORL.INI"; });
    ProgramPath::SetInstance(nullptr);
}

// The folder that a write makes is the user's settings folder and no other: a missing
// folder anywhere else still refuses the write.
TEST(SettingsFile, OnlyTheUsersSettingsFolderIsMadeForAWrite)
{
    TempUserFolders user;
    QTemporaryDir elsewhere;
    TIniEditor store;
    store.SetFileLocation(TFileLocation::PathInFileName);
    store.SetFileName(elsewhere.filePath("missing/QUORL.INI"));
    store.WriteStr("MAIN", "LASTRUN", "now");
    EXPECT_FALSE(QFileInfo::exists(elsewhere.filePath("missing")));
    store.SetFileName(user.SettingsFolder() + "OTHER/QUORL.INI");
    store.WriteStr("MAIN", "LASTRUN", "now");
    EXPECT_FALSE(QFileInfo::exists(user.SettingsFolder()));

    // A deletion has nothing to write, so it makes nothing either.
    store.SetFileName(user.SettingsFolder() + "QUORL.INI");
    store.EraseSection("MAIN");
    EXPECT_FALSE(QFileInfo::exists(user.SettingsFolder()));

    // The placements reach the file without the store and make the folder as well.
    WritePlacement(user.SettingsFolder() + "QUORL.INI", "DM_FORM", TWindowPlacement{});
    EXPECT_EQ(ReadPlacement(user.SettingsFolder() + "QUORL.INI", "DM_FORM"), TWindowPlacement{});
    EXPECT_TRUE(QFileInfo(user.SettingsFolder()).isDir());
}

// The program's own file where /proc is missing: from argv[0] with a "/", else from an
// absolute folder of PATH; never from the current folder.
struct ProgramFileCase {
    const char* name;
    const char* exeLink;  // what /proc/self/exe reads as ("" without /proc)
    const char* argument; // argv[0]; "@" stands for the test's folder
    const char* path;     // PATH; "@" stands for the test's folder
    const char* expected; // "@" stands for the test's folder; "" for none
};

void PrintTo(const ProgramFileCase& c, std::ostream* os) { *os << c.name; }

class ProgramFile : public ::testing::TestWithParam<ProgramFileCase> {};

TEST_P(ProgramFile, IsAnAbsolutePathOrNone)
{
    const ProgramFileCase& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("bin"));
    ASSERT_TRUE(QDir(dir.path()).mkpath("here"));
    for (const char* name : {"bin/quorl", "here/quorl"}) {
        QFile program(dir.filePath(name));
        ASSERT_TRUE(program.open(QIODevice::WriteOnly));
        program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    auto fill = [&](const char* text) { return QByteArray(text).replace("@", QFile::encodeName(dir.path())); };
    // A relative argv[0] is relative to the current folder, as the shell started it there.
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.filePath("here")));
    const QString found = FindProgramFile(fill(c.exeLink), fill(c.argument), fill(c.path));
    QDir::setCurrent(before);
    EXPECT_EQ(found, QFile::decodeName(fill(c.expected)));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramFile,
    ::testing::Values(
        ProgramFileCase{"ProcKnowsIt", "/usr/games/quorl", "quorl", "", "/usr/games/quorl"},
        ProgramFileCase{"AReplacedFileIsNotTrusted", "/usr/games/quorl (deleted)", "@/bin/quorl", "", "@/bin/quorl"},
        ProgramFileCase{"AnAbsoluteArgument", "", "@/bin/quorl", "", "@/bin/quorl"},
        ProgramFileCase{"ARelativeArgumentWithASlash", "", "./quorl", "", "@/here/quorl"},
        ProgramFileCase{"ABareNameFromPath", "", "quorl", "/nonexistent:@/bin", "@/bin/quorl"},
        ProgramFileCase{"ARelativePathEntryIsSkipped", "", "quorl", ".::bin", ""},
        ProgramFileCase{"ABareNameNotOnPath", "", "quorl", "/nonexistent", ""},
        ProgramFileCase{"AMissingFile", "", "@/bin/none", "", ""},
        ProgramFileCase{"NothingAtAll", "", "", "@/bin", ""}),
    [](const ::testing::TestParamInfo<ProgramFileCase>& info) { return std::string(info.param.name); });

// An XDG folder at the top of the tree is as good as one below the home: quorl/ is made
// in it. Making a folder in "/" needs root.
TEST(UserFolder, IsMadeInATopLevelXdgFolder)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "making a folder at the top of the tree needs root";
    QTemporaryDir top(QStringLiteral("/quorl-top-XXXXXX"));
    ASSERT_TRUE(top.isValid());
    ScopedEnv config("XDG_CONFIG_HOME", QFile::encodeName(top.path()).constData());
    EXPECT_EQ(UserSettingsFolder(), top.path() + "/quorl/");
    EXPECT_TRUE(MakeUserFolder(UserSettingsFolder()));
    EXPECT_TRUE(QFileInfo(top.filePath("quorl")).isDir());
    // Still nothing at the top itself, nor the named folder's own parent when that is "/".
    ScopedEnv missing("XDG_CONFIG_HOME", "/quorl-never-made-top");
    EXPECT_FALSE(MakeUserFolder(UserSettingsFolder()));
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/quorl-never-made-top")));
}

// A missing folder is named with what keeps it from being made.
TEST(MissingFolder, SaysWhatStandsInTheWay)
{
    QTemporaryDir dir;
    {
        QFile file(dir.filePath("plain"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QDir(dir.path()).mkdir("closed"));
    EXPECT_EQ(MissingFolderReason(dir.filePath("gone/deeper/QUORL.INI")), "the folder does not exist");
    EXPECT_EQ(MissingFolderReason(dir.filePath("plain/quorl/QUORL.INI")), dir.filePath("plain") + " is a file, not a folder");
    const QString closed = dir.filePath("closed");
    ScopedPermissions readOnly(closed, ReadOnlyFolder());
    QFile::setPermissions(dir.path(), WritableFolder());
    // A save into the user's folder, which cannot be made there, gives that reason.
    ScopedEnv config("XDG_CONFIG_HOME", QFile::encodeName(closed).constData());
    switch (RunUnprivileged([&] {
        const QString file = UserSettingsFolder() + "QUORL.INI";
        const QString expected = "the folder " + closed + "/quorl cannot be made (permission denied)";
        const SharedFileOutcome saved = SettingsSave::Write(file, {"DICE", "DICE.SIDES", QStringLiteral("8")}, SettingsPart::Tool);
        return MissingFolderReason(file) == expected && !saved && saved.Reason(file) == expected;
    })) {
    case Unprivileged::Passed:
        break;
    case Unprivileged::Failed:
        ADD_FAILURE() << "a folder that may not be made is not said to be so";
        break;
    case Unprivileged::Unavailable:
        GTEST_SKIP() << "no unprivileged user to run the check as";
    }
}

} // namespace
