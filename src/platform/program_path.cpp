#include "platform/program_path.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
class RealProgramPath : public ProgramPath {
public:
    QString ProgramFile() const override
    {
        if (QCoreApplication::instance())
            return QCoreApplication::applicationFilePath();
        // Without an application object (a bare tool), /proc still knows.
        return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    }
};

RealProgramPath realPath;
ProgramPath* current = &realPath;
} // namespace

QString ProgramPath::SystemSettingsFile() const { return QStringLiteral("/etc/quorl/QUORL.INI"); }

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
    QString base = qEnvironmentVariable(variable);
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
    return ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
}

} // namespace

QString HomeFolder()
{
    // HOME as the user set it, when it names a folder; else the account's own.
    QString home = qEnvironmentVariable("HOME");
    if (!home.startsWith(u'/') || !QFileInfo(home).isDir()) {
        home.clear();
        if (const struct passwd* account = ::getpwuid(::getuid()); account && account->pw_dir)
            home = QFile::decodeName(account->pw_dir);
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
    return QFileInfo(shared).isDir() ? shared + u'/' : folder;
}

QString UserStateFolder() { return UserFolder("XDG_STATE_HOME", QStringLiteral(".local/state")); }

QString SettingsFilePath()
{
    const QString folder = ApplicationFolder();
    const QString beside = folder + kSettingsFileName;
    if (folder.isEmpty() || QFileInfo::exists(beside) || MayWriteInto(folder))
        return beside;
    const QString system = ProgramPath::Instance().SystemSettingsFile();
    if (!system.isEmpty() && QFileInfo::exists(system))
        return system;
    return UserSettingsFolder() + kSettingsFileName;
}

bool MakeUserFolder(const QString& folder)
{
    if (QFileInfo(folder).isDir())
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
    bool allowed = home != u"/" && QFileInfo(home).isDir() && below(home);
    for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"})
        allowed = allowed || below(FolderOfPath(QDir::cleanPath(qEnvironmentVariable(variable))));
    if (!allowed)
        return false;
    // Each missing level from the top down; one that appears meanwhile is as good.
    for (qsizetype slash = folder.indexOf(u'/', 1); slash >= 0; slash = folder.indexOf(u'/', slash + 1)) {
        const QByteArray level = QFile::encodeName(folder.left(slash));
        if (::mkdir(level.constData(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return QFileInfo(folder).isDir();
}

void PrepareSettingsFolder(const QString& file)
{
    const QString folder = UserSettingsFolder();
    if (FolderOfPath(file) != folder)
        return;
    (void)MakeUserFolder(folder);
}
