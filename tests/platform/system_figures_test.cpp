#include "platform/system_figures.h"
#include "support/fixtures.h"
#include "support/qt_printers.h"

#include <QSysInfo>
#include <gtest/gtest.h>

namespace {

// The real figures, read once on this machine.
TEST(SystemFigures, RealFiguresAreSane)
{
    const SystemFigures& real = SystemFigures::Instance();
    const FreeResources r = real.Resources();
    for (int16_t percent : {r.Graphics, r.System, r.User}) {
        EXPECT_GE(percent, 0);
        EXPECT_LE(percent, 100);
    }
    // A test run has memory and file handles to spare.
    EXPECT_GT(r.Graphics, 0);
    EXPECT_GT(r.System, 0);
    EXPECT_GT(real.FreeMemory(), 0);
    EXPECT_GT(real.FreeDiskSpace(), 0) << qPrintable(ApplicationFolder());
    EXPECT_GE(real.OsVersion().Major, 2);
    EXPECT_EQ(real.LibraryVersion().Major, 2); // glibc has been 2.x for decades
    EXPECT_FALSE(real.UserName().isEmpty());
    if (QSysInfo::currentCpuArchitecture().startsWith(QStringLiteral("x86"))) {
        EXPECT_EQ(real.ProcessorFlags(), ProcessorFlag::Cpu486 | ProcessorFlag::Coprocessor);
    }
    // The core alone has no display to ask.
    EXPECT_EQ(real.LockKeys(), 0);
}

// The disk is the one the settings file is written to. /proc, which has no free space
// at all, stands in for a full disk to tell which one was measured.
TEST(SystemFigures, DiskIsTheOneTheSettingsAreWrittenTo)
{
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", "/proc/no-such-folder");
    {
        // A program folder that cannot be written sends the settings to the user's
        // folder, not made yet: its nearest existing parent is measured.
        FixedProgramPath nowhere(QStringLiteral("/no/such/folder/quorl"));
        ProgramPath::SetInstance(&nowhere);
        EXPECT_EQ(SystemFigures::Instance().FreeDiskSpace(), 0);
        FixedProgramPath noFolder(QStringLiteral("quorl"));
        ProgramPath::SetInstance(&noFolder);
        EXPECT_EQ(SystemFigures::Instance().FreeDiskSpace(), -1);
        ProgramPath::SetInstance(nullptr);
    }
    {
        // A writable program folder keeps the settings, and so the disk, beside it.
        TempProgramFolder folder;
        qputenv("XDG_CONFIG_HOME", "/proc/no-such-folder");
        EXPECT_GT(SystemFigures::Instance().FreeDiskSpace(), 0);
    }
    qputenv("XDG_CONFIG_HOME", oldConfig);
}

TEST(SystemFigures, ScopedFiguresReplaceAndRestoreTheRealOnes)
{
    SystemFigures* real = &SystemFigures::Instance();
    {
        ScopedSystemFigures fixed;
        fixed.freeMemory = 1234;
        EXPECT_EQ(&SystemFigures::Instance(), &fixed);
        EXPECT_EQ(SystemFigures::Instance().FreeMemory(), 1234);
    }
    EXPECT_EQ(&SystemFigures::Instance(), real);
}

TEST(SystemFigures, VersionIsTheNumbersBeforeTheFirstTwoDots)
{
    const struct {
        const char* text;
        int major, minor;
    } cases[] = {
        {"6.1.0-18-amd64", 6, 1}, {"2.36", 2, 36},      {"3.10", 3, 10},  {"5", 5, 0},
        {"4.19-rc1", 4, 19},      {"5.15.0+deb", 5, 15}, {"", 0, 0},       {"abc.def", 0, 0},
        {" 2.31\n", 2, 31},
    };
    for (const auto& c : cases) {
        const VersionNumber v = ParseVersion(QString::fromLatin1(c.text));
        EXPECT_EQ(v, (VersionNumber{c.major, c.minor})) << c.text;
    }
}

TEST(SystemFigures, ProcessorFlagsFromCpuInfo)
{
    const uint32_t k486 = ProcessorFlag::Cpu486, k386 = ProcessorFlag::Cpu386, kFpu = ProcessorFlag::Coprocessor;
    const struct {
        const char* cpuinfo;
        uint32_t flags;
    } cases[] = {
        {"processor\t: 0\nflags\t\t: fpu vme de pse tsc msr cx8 lm cpuid\nbogomips\t: 5000\n", k486 | kFpu},
        // Old kernels do not list cpuid; the time-stamp counter tells as much.
        {"flags\t\t: fpu vme de tsc\n", k486 | kFpu},
        {"flags\t\t: vme de pse\n", k386},
        {"flags\t\t: fpu vme\n", k386 | kFpu},
        // Only the first processor's line counts.
        {"flags\t: fpu cpuid\nflags\t: vme\n", k486 | kFpu},
        {"Processor\t: ARMv7\nFeatures\t: half thumb fastmult vfp edsp neon vfpv3\n", kFpu},
        {"Features\t: fp asimd evtstrm aes\n", kFpu},
        {"Features\t: swp half thumb\n", 0},
        // "fpu_exception" is a field of its own, not the flag.
        {"fpu_exception\t: yes\nflags\t\t: vme\n", k386},
        {"", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProcessorFlagsFromCpuInfo(QString::fromLatin1(c.cpuinfo)), c.flags) << c.cpuinfo;
}

TEST(SystemFigures, MemInfoEntriesInBytes)
{
    const QString meminfo = QStringLiteral("MemTotal:       24680648 kB\n"
                                           "MemFree:        23564480 kB\n"
                                           "MemAvailable:   24238020 kB\n"
                                           "HugePages_Total:       7\n");
    EXPECT_EQ(MemInfoBytes(meminfo, QStringLiteral("MemAvailable")), 24238020LL * 1024);
    EXPECT_EQ(MemInfoBytes(meminfo, QStringLiteral("MemTotal")), 24680648LL * 1024);
    EXPECT_EQ(MemInfoBytes(meminfo, QStringLiteral("HugePages_Total")), 7);
    EXPECT_EQ(MemInfoBytes(meminfo, QStringLiteral("Mem")), -1);
    EXPECT_EQ(MemInfoBytes(meminfo, QStringLiteral("SwapTotal")), -1);
    EXPECT_EQ(MemInfoBytes(QStringLiteral("MemFree: lots kB\n"), QStringLiteral("MemFree")), -1);
}

TEST(SystemFigures, ResourcePercentages)
{
    const struct {
        const char* meminfo;
        int64_t open, limit;
        FreeResources expected;
    } cases[] = {
        // Truncated, not rounded: 999 of 1000 is 99.
        {"MemTotal: 1000 kB\nMemAvailable: 999 kB\nSwapTotal: 400 kB\nSwapFree: 200 kB\n", 10, 1000, {99, 99, 50}},
        // No swap: none to run out of.
        {"MemTotal: 1000 kB\nMemAvailable: 250 kB\nSwapTotal: 0 kB\nSwapFree: 0 kB\n", 0, 1024, {25, 100, 100}},
        // Kernels before MemAvailable: the strictly free memory.
        {"MemTotal: 1000 kB\nMemFree: 100 kB\n", 512, 1024, {10, 50, 100}},
        // More handles open than the limit now allows (it was lowered): none free.
        {"MemTotal: 1000 kB\nMemAvailable: 0 kB\n", 2000, 1024, {0, 0, 100}},
        // Unlimited handles, or an uncountable process: nothing to run out of.
        {"MemTotal: 1000 kB\nMemAvailable: 1000 kB\n", 5, -1, {100, 100, 100}},
        {"MemTotal: 1000 kB\nMemAvailable: 1000 kB\n", -1, 1024, {100, 100, 100}},
        // An unreadable meminfo: no memory to speak of.
        {"", 5, 1024, {0, 99, 100}},
    };
    for (const auto& c : cases) {
        const FreeResources r = ResourcesFrom(QString::fromLatin1(c.meminfo), c.open, c.limit);
        EXPECT_EQ(r.Graphics, c.expected.Graphics) << c.meminfo;
        EXPECT_EQ(r.System, c.expected.System) << c.meminfo;
        EXPECT_EQ(r.User, c.expected.User) << c.meminfo;
    }
    EXPECT_EQ(FreePercent(150, 100, 7), 100);
    EXPECT_EQ(FreePercent(-3, 100, 7), 0);
    EXPECT_EQ(FreePercent(3, 0, 7), 7);
}

TEST(SystemFigures, UserAndCompanyFromGecos)
{
    const struct {
        const char* gecos;
        const char* login;
        const char* name;
        const char* company;
    } cases[] = {
        {"Jane Doe,Dragon Inn,555-1234,555-9876", "jdoe", "Jane Doe", "Dragon Inn"},
        {"Jane Doe", "jdoe", "Jane Doe", ""},
        {"Jane Doe,,555-1234", "jdoe", "Jane Doe", ""},
        {"", "jdoe", "jdoe", ""},
        {",Dragon Inn", "jdoe", "jdoe", "Dragon Inn"},
        {"root", "root", "root", ""},
    };
    for (const auto& c : cases) {
        const UserStrings u = UserFromGecos(QString::fromLatin1(c.gecos), QString::fromLatin1(c.login));
        EXPECT_EQ(u.Name, QString::fromLatin1(c.name)) << c.gecos;
        EXPECT_EQ(u.Company, QString::fromLatin1(c.company)) << c.gecos;
    }
}

} // namespace
