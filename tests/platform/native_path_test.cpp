// File names are bytes: a name that is no UTF-8 (HOME, an XDG variable, the program's
// own folder) comes back from the program's strings as the same bytes, and the
// settings and the name files are found and written under it, never under a look-alike.
#include "doubles/fixed_program_path.h"
#include "platform/native_path.h"
#include "platform/program_path.h"
#include "settings/ini_editor.h"
#include "support/fixtures.h"

#include <QDir>
#include <QTemporaryDir>
#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct NameCase {
    const char* name;
    QByteArray bytes;
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

class NativeNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(NativeNames, SurviveTheTripThroughAString)
{
    const QByteArray& bytes = GetParam().bytes;
    const QString held = PathFromNative(bytes);
    EXPECT_EQ(NativePath(held), bytes);
    // A name that is UTF-8 reads as Qt reads it.
    if (QString::fromUtf8(bytes).toUtf8() == bytes) {
        EXPECT_EQ(held, QString::fromUtf8(bytes));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NativeNames,
    ::testing::Values(NameCase{"Ascii", "/home/gm/.config"}, NameCase{"Utf8", "/srv/caf\xc3\xa9/\xf0\x9f\x8e\xb2"},
                      NameCase{"Latin1", "/tmp/latin\xe9"}, NameCase{"LoneHighBytes", "\xff\xfe/\x80"},
                      NameCase{"AnEncodedSurrogate", "/a\xed\xa0\x80z"}, NameCase{"Overlong", "/a\xc0\xaf"},
                      NameCase{"CutShort", "/euro\xe2\x82"}, NameCase{"BeyondUnicode", "/x\xf4\x90\x80\x80"},
                      NameCase{"Empty", ""}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return std::string(info.param.name); });

// Sets a variable to bytes for the life of the object.
class ScopedBytesEnv {
public:
    ScopedBytesEnv(const char* name, const QByteArray& value) : name_(name)
    {
        if (qEnvironmentVariableIsSet(name))
            old_ = qgetenv(name);
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~ScopedBytesEnv()
    {
        if (old_)
            qputenv(name_, *old_);
        else
            qunsetenv(name_);
    }
    ScopedBytesEnv(const ScopedBytesEnv&) = delete;
    ScopedBytesEnv& operator=(const ScopedBytesEnv&) = delete;

private:
    const char* name_;
    std::optional<QByteArray> old_;
};

QByteArray ReadBytes(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    QByteArray bytes;
    if (fd < 0)
        return bytes;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, n);
    ::close(fd);
    return bytes;
}

bool WriteBytes(const QByteArray& path, const QByteArray& bytes)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    ::close(fd);
    return written;
}

// Every name in a folder, as bytes.
QList<QByteArray> Entries(const QByteArray& folder)
{
    QList<QByteArray> names;
    if (DIR* dir = ::opendir(folder.constData())) {
        while (const dirent* entry = ::readdir(dir))
            if (qstrcmp(entry->d_name, ".") != 0 && qstrcmp(entry->d_name, ".."))
                names << QByteArray(entry->d_name);
        ::closedir(dir);
    }
    return names;
}

void RemoveTree(const QByteArray& folder)
{
    ::nftw(
        folder.constData(), [](const char* path, const struct stat*, int, FTW*) { return ::remove(path); }, 16,
        FTW_DEPTH | FTW_PHYS);
}

// The user's settings under a folder whose name is no UTF-8: the file already there is
// read and written, as XDG_CONFIG_HOME names it and as the home below which
// ~/.config lies.
struct OddFolderCase {
    const char* name;
    const char* variable; // the variable that holds the odd name
    const char* below;    // where the settings lie below it
};

void PrintTo(const OddFolderCase& c, std::ostream* os) { *os << c.name; }

class OddFolders : public ::testing::TestWithParam<OddFolderCase> {};

TEST_P(OddFolders, HoldTheUsersOwnSettings)
{
    const OddFolderCase& c = GetParam();
    TempUserFolders user;
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    const QByteArray odd = NativePath(base.path()) + "/latin\xe9";
    ASSERT_EQ(::mkdir(odd.constData(), 0700), 0);
    ScopedBytesEnv named(c.variable, odd);
    ScopedBytesEnv config("XDG_CONFIG_HOME", c.variable == QByteArray("XDG_CONFIG_HOME") ? odd : QByteArray());
    const QByteArray folder = odd + c.below;
    ASSERT_EQ(NativePath(UserSettingsFolder()), folder + "/quorl/");
    // The settings that are there are read; a save lands in the same file.
    ASSERT_EQ(::mkdir(folder.constData(), 0700) == 0 || errno == EEXIST, true);
    ASSERT_EQ(::mkdir((folder + "/quorl").constData(), 0700), 0);
    ASSERT_TRUE(WriteBytes(folder + "/quorl/QUORL.INI", "[DICE]\nDICE.SIDES=12\n"));
    FixedProgramPath installed(base.path() + "/games/quorl");
    installed.SetSystemInstall(true);
    ProgramPath::SetInstance(&installed);
    TIniEditor store;
    store.SetFileName(SettingsFilePath());
    store.SetFileLocation(TFileLocation::PathInFileName);
    EXPECT_EQ(store.ReadInt("DICE", "DICE.SIDES", 20), 12);
    store.WriteInt("DICE", "DICE.SIDES", 8);
    ProgramPath::SetInstance(nullptr);
    EXPECT_EQ(ReadBytes(folder + "/quorl/QUORL.INI"), "[DICE]\nDICE.SIDES=8\n");
    // Nothing under the name Qt would have made of it.
    EXPECT_EQ(Entries(NativePath(base.path())), QList<QByteArray>{"latin\xe9"});
    RemoveTree(odd); // Qt cannot name it to remove it
}

INSTANTIATE_TEST_SUITE_P(Cases, OddFolders,
                         ::testing::Values(OddFolderCase{"InXdgConfigHome", "XDG_CONFIG_HOME", ""},
                                           OddFolderCase{"InHome", "HOME", "/.config"}),
                         [](const ::testing::TestParamInfo<OddFolderCase>& info) { return std::string(info.param.name); });

} // namespace
