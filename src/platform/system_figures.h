#pragma once
// The seam for what the program reports about the machine: lock keys, free
// resources, versions, processor, memory, disk and user. The program reads these
// only through SystemFigures::Instance(), so tests can fix them.
#include <QString>
#include <cstdint>

// The three free-resource percentages of the clock panel and the about box, each
// 0..100. What each one measures on this platform is told at ResourcesFrom().
struct FreeResources {
    int16_t Graphics = 0;
    int16_t System = 0;
    int16_t User = 0;
    friend bool operator==(const FreeResources&, const FreeResources&) = default;
};

struct VersionNumber {
    int Major = 0;
    int Minor = 0;
    friend bool operator==(const VersionNumber&, const VersionNumber&) = default;
};

// Lock-key bits: Num Lock, Caps Lock, Scroll Lock.
namespace LockKey {
inline constexpr uint16_t Num = 0x0001;
inline constexpr uint16_t Caps = 0x0002;
inline constexpr uint16_t Scroll = 0x0004;
} // namespace LockKey

// Processor flags, with the values the old system's flag word used, so that the
// about box can test them in its own order.
namespace ProcessorFlag {
inline constexpr uint32_t Cpu286 = 0x0002;
inline constexpr uint32_t Cpu386 = 0x0004;
inline constexpr uint32_t Cpu486 = 0x0008;
inline constexpr uint32_t Coprocessor = 0x0400;
} // namespace ProcessorFlag

class SystemFigures {
public:
    virtual ~SystemFigures() = default;

    // The lit lock keys (LockKey bits).
    virtual uint16_t LockKeys() const = 0;
    virtual FreeResources Resources() const = 0;
    // The "Windows Version" line: the kernel's release.
    virtual VersionNumber OsVersion() const = 0;
    // The "DOS Version" line: the C library's version.
    virtual VersionNumber LibraryVersion() const = 0;
    // ProcessorFlag bits.
    virtual uint32_t ProcessorFlags() const = 0;
    // Memory available to a new program, in bytes.
    virtual int64_t FreeMemory() const = 0;
    // Free bytes on the file system that holds the settings file (SettingsFilePath());
    // -1 when unreadable.
    virtual int64_t FreeDiskSpace() const = 0;
    // Empty when the system has none.
    virtual QString UserName() const = 0;
    virtual QString CompanyName() const = 0;

    static SystemFigures& Instance();
    // Passing nullptr restores the real figures. The caller keeps ownership.
    static void SetInstance(SystemFigures* figures);
};

// The real figures read the lock keys through this reader, which the widget side
// installs (the keyboard state lives with the display connection). Without one, no
// lock key is lit.
using LockKeyReader = uint16_t (*)();
void SetLockKeyReader(LockKeyReader reader);

// Figures that only change when a test changes them.
class FixedSystemFigures : public SystemFigures {
public:
    uint16_t lockKeys = 0;
    FreeResources resources{100, 100, 100};
    VersionNumber osVersion{3, 10};
    VersionNumber libraryVersion{6, 22};
    uint32_t processorFlags = ProcessorFlag::Cpu486 | ProcessorFlag::Coprocessor;
    int64_t freeMemory = 0;
    int64_t freeDiskSpace = -1;
    QString userName;
    QString companyName;

    uint16_t LockKeys() const override { return lockKeys; }
    FreeResources Resources() const override { return resources; }
    VersionNumber OsVersion() const override { return osVersion; }
    VersionNumber LibraryVersion() const override { return libraryVersion; }
    uint32_t ProcessorFlags() const override { return processorFlags; }
    int64_t FreeMemory() const override { return freeMemory; }
    int64_t FreeDiskSpace() const override { return freeDiskSpace; }
    QString UserName() const override { return userName; }
    QString CompanyName() const override { return companyName; }
};

// The parsing behind the real figures, open to tests with made-up system files.

// "6.1.0-18-amd64" -> 6.1, "2.36" -> 2.36: the numbers before the first and
// second dot; a part that is not a number reads as 0.
VersionNumber ParseVersion(const QString& text);

// ProcessorFlag bits from the text of /proc/cpuinfo.
uint32_t ProcessorFlagsFromCpuInfo(const QString& cpuinfo);

// A /proc/meminfo entry in bytes ("MemAvailable"), or -1 when it is missing.
int64_t MemInfoBytes(const QString& meminfo, const QString& key);

// free * 100 / total, truncated and kept in 0..100; `whenNoTotal` when total <= 0.
int16_t FreePercent(int64_t free, int64_t total, int16_t whenNoTotal);

// The three resource figures from /proc/meminfo's text and the process's open
// and allowed file handles.
FreeResources ResourcesFrom(const QString& meminfo, int64_t openFiles, int64_t fileLimit);

struct UserStrings {
    QString Name;
    QString Company;
};
// The user and company from a password entry's GECOS field ("full name,office,...")
// and login name.
UserStrings UserFromGecos(const QString& gecos, const QString& login);
