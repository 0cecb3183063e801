#include "platform/system_figures.h"

#include "platform/native_path.h"
#include "platform/program_path.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <dirent.h>
#include <gnu/libc-version.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <sys/utsname.h>
#include <unistd.h>
#include <vector>

namespace {

QString ReadProcFile(const char* path)
{
    // /proc files report a size of 0, so read to the end rather than by size.
    QFile f(QString::fromLatin1(path));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLatin1(f.readAll());
}

// Entries in /proc/self/fd, less the one this listing holds open itself; -1 when
// the folder cannot be read.
int64_t OpenFileCount()
{
    DIR* dir = opendir("/proc/self/fd");
    if (!dir)
        return -1;
    int64_t count = 0;
    while (const dirent* entry = readdir(dir))
        if (entry->d_name[0] != '.')
            ++count;
    closedir(dir);
    return std::max<int64_t>(count - 1, 0);
}

int64_t FileHandleLimit()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return -1;
    return static_cast<int64_t>(limit.rlim_cur);
}

LockKeyReader lockKeyReader = nullptr;

class LinuxSystemFigures : public SystemFigures {
public:
    uint16_t LockKeys() const override { return lockKeyReader ? lockKeyReader() : 0; }

    FreeResources Resources() const override
    {
        return ResourcesFrom(ReadProcFile("/proc/meminfo"), OpenFileCount(), FileHandleLimit());
    }

    VersionNumber OsVersion() const override
    {
        utsname names{};
        if (uname(&names) != 0)
            return {};
        return ParseVersion(QString::fromLocal8Bit(names.release));
    }

    VersionNumber LibraryVersion() const override
    {
        return ParseVersion(QString::fromLatin1(gnu_get_libc_version()));
    }

    uint32_t ProcessorFlags() const override
    {
        return ProcessorFlagsFromCpuInfo(ReadProcFile("/proc/cpuinfo"));
    }

    int64_t FreeMemory() const override
    {
        const QString meminfo = ReadProcFile("/proc/meminfo");
        int64_t bytes = MemInfoBytes(meminfo, QStringLiteral("MemAvailable"));
        if (bytes < 0) // kernels before 3.14 know only the strictly free pages
            bytes = MemInfoBytes(meminfo, QStringLiteral("MemFree"));
        return std::max<int64_t>(bytes, 0);
    }

    int64_t FreeDiskSpace() const override
    {
        // The disk that the settings are written to; the user's settings folder is
        // made at the first write, and until then the disk is that of its parent.
        QString path = FolderOfPath(SettingsFilePath());
        while (!path.isEmpty() && !IsFolderPath(path))
            path = FolderOfPath(path.chopped(1));
        const QByteArray folder = NativePath(path);
        struct statvfs fs{};
        if (folder.isEmpty() || statvfs(folder.constData(), &fs) != 0)
            return -1;
        // What an ordinary user may still write, not the blocks kept for root.
        return static_cast<int64_t>(fs.f_bavail) * static_cast<int64_t>(fs.f_frsize);
    }

    QString UserName() const override { return ReadUser().Name; }
    QString CompanyName() const override { return ReadUser().Company; }

private:
    static UserStrings ReadUser()
    {
        long size = sysconf(_SC_GETPW_R_SIZE_MAX);
        std::vector<char> buffer(size > 0 ? size_t(size) : 16384);
        passwd entry{};
        passwd* found = nullptr;
        if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
            return {};
        return UserFromGecos(QString::fromLocal8Bit(found->pw_gecos ? found->pw_gecos : ""),
                             QString::fromLocal8Bit(found->pw_name ? found->pw_name : ""));
    }
};

LinuxSystemFigures realFigures;
SystemFigures* current = &realFigures;

} // namespace

SystemFigures& SystemFigures::Instance() { return *current; }

void SystemFigures::SetInstance(SystemFigures* figures) { current = figures ? figures : &realFigures; }

void SetLockKeyReader(LockKeyReader reader) { lockKeyReader = reader; }

VersionNumber ParseVersion(const QString& text)
{
    // Only the leading digits of each part count: "0-18-amd64" is 0.
    auto leadingNumber = [](QStringView part) {
        qsizetype n = 0;
        while (n < part.size() && n < 9 && part[n].isDigit())
            ++n;
        return n ? part.left(n).toInt() : 0;
    };
    const QStringList parts = text.trimmed().split(u'.');
    VersionNumber v;
    v.Major = leadingNumber(parts.value(0));
    v.Minor = leadingNumber(parts.value(1));
    return v;
}

uint32_t ProcessorFlagsFromCpuInfo(const QString& cpuinfo)
{
    // The first processor's feature line speaks for all of them: "flags" on x86,
    // "Features" on ARM.
    QStringList features;
    bool x86 = false;
    for (const QString& line : cpuinfo.split(u'\n')) {
        const qsizetype colon = line.indexOf(u':');
        if (colon < 0)
            continue;
        const QString key = line.left(colon).trimmed();
        if (key == u"flags" || key == u"Features") {
            x86 = key == u"flags";
            features = line.mid(colon + 1).split(u' ', Qt::SkipEmptyParts);
            break;
        }
    }
    uint32_t flags = 0;
    // A floating-point unit of its own: "fpu" on x86, "fp" or "vfp..." on ARM.
    for (const QString& f : features)
        if (f == u"fpu" || f == u"fp" || f.startsWith(u"vfp"))
            flags |= ProcessorFlag::Coprocessor;
    if (x86) {
        // The old flag word called every processor from the 486 on a 486. The
        // self-identification (cpuid), the time-stamp counter (tsc), the 8-byte
        // compare-exchange (cx8) and long mode (lm) all came with the 486 or later;
        // an x86 flag line with none of them can only be a 386. No 286 ever ran
        // this system, so that flag is never set.
        static const QStringList later486 = {QStringLiteral("cpuid"), QStringLiteral("tsc"),
                                             QStringLiteral("cx8"), QStringLiteral("lm")};
        const bool is486 = std::any_of(later486.begin(), later486.end(),
                                       [&](const QString& f) { return features.contains(f); });
        flags |= is486 ? ProcessorFlag::Cpu486 : ProcessorFlag::Cpu386;
    }
    return flags;
}

int64_t MemInfoBytes(const QString& meminfo, const QString& key)
{
    for (const QString& line : meminfo.split(u'\n')) {
        const qsizetype colon = line.indexOf(u':');
        if (colon < 0 || QStringView(line).left(colon).trimmed() != key)
            continue;
        const QStringList value = line.mid(colon + 1).split(u' ', Qt::SkipEmptyParts);
        bool ok = false;
        const qint64 n = value.value(0).toLongLong(&ok);
        if (!ok || n < 0)
            return -1;
        const bool kilobytes = value.value(1).compare(u"kB", Qt::CaseInsensitive) == 0;
        return kilobytes ? n * 1024 : n;
    }
    return -1;
}

int16_t FreePercent(int64_t free, int64_t total, int16_t whenNoTotal)
{
    if (total <= 0)
        return whenNoTotal;
    const int64_t percent = std::clamp<int64_t>(free, 0, total) * 100 / total;
    return static_cast<int16_t>(percent);
}

FreeResources ResourcesFrom(const QString& meminfo, int64_t openFiles, int64_t fileLimit)
{
    FreeResources r;
    // Graphics: the share of memory still available to programs, where the old
    // graphics heap ran out first.
    int64_t available = MemInfoBytes(meminfo, QStringLiteral("MemAvailable"));
    if (available < 0)
        available = MemInfoBytes(meminfo, QStringLiteral("MemFree"));
    r.Graphics = FreePercent(available, MemInfoBytes(meminfo, QStringLiteral("MemTotal")), 0);
    // System: the share of this process's file handles still unopened (soft
    // RLIMIT_NOFILE); with no limit or no count there is nothing to run out of.
    r.System = openFiles < 0 ? 100 : FreePercent(fileLimit - openFiles, fileLimit, 100);
    // User: the share of swap still free; a machine without swap has none to run
    // out of (running out of memory shows in the graphics figure).
    r.User = FreePercent(MemInfoBytes(meminfo, QStringLiteral("SwapFree")),
                         MemInfoBytes(meminfo, QStringLiteral("SwapTotal")), 100);
    return r;
}

UserStrings UserFromGecos(const QString& gecos, const QString& login)
{
    // GECOS is "full name,office,office phone,home phone,other"; the office is the
    // nearest thing the system keeps to a company.
    const QStringList fields = gecos.split(u',');
    UserStrings u;
    u.Name = fields.value(0).trimmed();
    if (u.Name.isEmpty())
        u.Name = login; // there is always someone logged in, if only by login name
    u.Company = fields.value(1).trimmed();
    return u;
}
