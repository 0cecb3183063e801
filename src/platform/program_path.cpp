#include "platform/program_path.h"

#include "platform/native_path.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QByteArray rememberedArgument;

QByteArray ReadLink(const char* link)
{
    QByteArray target(4096, Qt::Uninitialized);
    const ssize_t n = ::readlink(link, target.data(), size_t(target.size()));
    return n > 0 && n < target.size() ? target.left(n) : QByteArray();
}

// The real path of an existing executable file, or empty.
QByteArray RealExecutable(const QByteArray& path)
{
    char resolved[PATH_MAX];
    if (!::realpath(path.constData(), resolved))
        return {};
    struct stat st {};
    if (::stat(resolved, &st) != 0 || !S_ISREG(st.st_mode) || ::access(resolved, X_OK) != 0)
        return {};
    return QByteArray(resolved);
}

class RealProgramPath : public ProgramPath {
public:
    QString ProgramFile() const override
    {
        // Found once: the current folder, which a relative argv[0] depends on, is the
        // start's.
        static const QString file = [] {
            QByteArray argument = rememberedArgument;
            if (argument.isEmpty() && QCoreApplication::instance() && !QCoreApplication::arguments().isEmpty())
                argument = NativePath(QCoreApplication::arguments().constFirst());
            return FindProgramFile(ReadLink("/proc/self/exe"), argument, qgetenv("PATH"));
        }();
        return file;
    }
};

RealProgramPath realPath;
ProgramPath* current = &realPath;
} // namespace

QString ProgramPath::SystemSettingsFile() const { return QStringLiteral("/etc/quorl/QUORL.INI"); }

bool ProgramPath::SystemInstall() const
{
#ifdef QUORL_SYSTEM_INSTALL
    return true;
#else
    return false;
#endif
}

QString FindProgramFile(const QByteArray& procSelfExe, const QByteArray& argument0, const QByteArray& searchPath)
{
    // The kernel's link names the file itself; " (deleted)" marks one replaced since.
    if (procSelfExe.startsWith('/') && !procSelfExe.endsWith(" (deleted)"))
        return PathFromNative(procSelfExe);
    QByteArray found;
    if (argument0.contains('/')) {
        found = RealExecutable(argument0);
    } else if (!argument0.isEmpty()) {
        // As the shell found it; an empty or relative PATH entry means the current
        // folder, which is nobody's to put a program's module in.
        for (const QByteArray& folder : searchPath.split(':')) {
            if (!folder.startsWith('/'))
                continue;
            found = RealExecutable(folder + '/' + argument0);
            if (!found.isEmpty())
                break;
        }
    }
    return found.startsWith('/') ? PathFromNative(found) : QString();
}

void RememberProgramArgument(const char* argument0) { rememberedArgument = argument0 ? QByteArray(argument0) : QByteArray(); }

ProgramPath& ProgramPath::Instance() { return *current; }

void ProgramPath::SetInstance(ProgramPath* path) { current = path ? path : &realPath; }

QString FolderOfPath(const QString& path)
{
    for (qsizetype i = path.size() - 1; i >= 0; --i) {
        const QChar c = path.at(i);
        if (c == u'/' || c == u'\\' || c == u':')
            return path.left(i + 1);
    }
    return QString();
}

QString ApplicationFolder() { return FolderOfPath(ProgramPath::Instance().ProgramFile()); }

namespace {

const QString kSettingsFileName = QStringLiteral("QUORL.INI");

// An XDG base folder: the variable when it holds an absolute path, else the default
// below the home folder; then the program's own subfolder.
QString UserFolder(const char* variable, const QString& fallback)
{
    QString base = PathFromEnvironment(variable);
    if (!base.startsWith(u'/'))
        base = HomeFolder() + fallback;
    if (!base.endsWith(u'/'))
        base += u'/';
    return base + QStringLiteral("quorl/");
}

// Whether this user may make files in the folder: the test the settings store's write
// will meet.
bool MayWriteInto(const QString& folder)
{
    return ::access(NativePath(folder).constData(), W_OK | X_OK) == 0;
}

} // namespace

QString HomeFolder()
{
    // HOME as the user set it, when it names a folder; else the account's own.
    QString home = PathFromEnvironment("HOME");
    if (!home.startsWith(u'/') || !IsFolderPath(home)) {
        home.clear();
        if (const struct passwd* account = ::getpwuid(::getuid()); account && account->pw_dir)
            home = PathFromNative(account->pw_dir);
    }
    home = QDir::cleanPath(home);
    if (!home.startsWith(u'/'))
        return QStringLiteral("/"); // no home at all: nothing is made below "/"
    return home.endsWith(u'/') ? home : home + u'/';
}

QString UserSettingsFolder() { return UserFolder("XDG_CONFIG_HOME", QStringLiteral(".config")); }

QString UserDataFolder() { return UserFolder("XDG_DATA_HOME", QStringLiteral(".local/share")); }

QString ShippedDataFolder()
{
    const QString folder = ApplicationFolder();
    if (folder.isEmpty())
        return folder;
    const QString shared = QDir::cleanPath(folder + QStringLiteral("../share/quorl"));
    return IsFolderPath(shared) ? shared + u'/' : folder;
}

QString UserStateFolder() { return UserFolder("XDG_STATE_HOME", QStringLiteral(".local/state")); }

QString SettingsFilePath()
{
    // A system install is the system's, root's saves included: nothing lands in /usr.
    if (ProgramPath::Instance().SystemInstall())
        return UserSettingsFolder() + kSettingsFileName;
    const QString folder = ApplicationFolder();
    const QString beside = folder + kSettingsFileName;
    if (folder.isEmpty() || PathExists(beside) || MayWriteInto(folder))
        return beside;
    return UserSettingsFolder() + kSettingsFileName;
}

QString SettingsFileBeneath(const QString& file)
{
    if (file != UserSettingsFolder() + kSettingsFileName)
        return QString();
    const QString system = ProgramPath::Instance().SystemSettingsFile();
    return !system.isEmpty() && system != file && PathExists(system) ? system : QString();
}

bool MakeUserFolder(const QString& folder)
{
    if (IsFolderPath(folder))
        return true;
    if (!folder.startsWith(u'/') || folder.contains(QStringLiteral("/../")) || folder.contains(QStringLiteral("/./")))
        return false;
    // Only below the home folder (never the home folder itself, nor anything when the
    // home is "/"), or below a base folder that the user named in an XDG variable: a
    // folder anywhere else is not the program's to make.
    auto below = [&](QString base) {
        if (!base.startsWith(u'/') || QDir::cleanPath(base) == u"/")
            return false;
        if (!base.endsWith(u'/'))
            base += u'/';
        return folder.startsWith(base) && folder.size() > base.size();
    };
    const QString home = HomeFolder();
    bool allowed = home != u"/" && IsFolderPath(home) && below(home);
    // The named folder itself may lie at the top (XDG_CONFIG_HOME=/srv2test): quorl/ is
    // made in it; the named folder is made only below a folder other than "/".
    for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"}) {
        const QString named = QDir::cleanPath(PathFromEnvironment(variable));
        allowed = allowed || (IsFolderPath(named) && below(named)) || below(FolderOfPath(named));
    }
    if (!allowed)
        return false;
    // Each missing level from the top down; one that appears meanwhile is as good.
    for (qsizetype slash = folder.indexOf(u'/', 1); slash >= 0; slash = folder.indexOf(u'/', slash + 1)) {
        const QByteArray level = NativePath(folder.left(slash));
        if (::mkdir(level.constData(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return IsFolderPath(folder);
}

void PrepareSettingsFolder(const QString& file)
{
    const QString folder = UserSettingsFolder();
    if (FolderOfPath(file) != folder)
        return;
    (void)MakeUserFolder(folder);
}

QString MissingFolderReason(const QString& file)
{
    // The nearest level that is there says why the rest is not.
    QString below;
    for (QString level = QDir::cleanPath(FolderOfPath(file)); level.startsWith(u'/');
         below = level, level = QDir::cleanPath(FolderOfPath(level))) {
        const QByteArray native = NativePath(level);
        struct stat st {};
        if (::stat(native.constData(), &st) == 0) {
            if (!S_ISDIR(st.st_mode))
                return QStringLiteral("%1 is a file, not a folder").arg(level);
            if (!below.isEmpty() && ::access(native.constData(), W_OK | X_OK) != 0)
                return QStringLiteral("the folder %1 cannot be made (permission denied)").arg(below);
            break;
        }
        if (level == u"/")
            break;
    }
    return QStringLiteral("the folder does not exist");
}
