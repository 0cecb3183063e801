#include "support/package_build.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <unistd.h>

#include "support/permissions.h"

QString Tool(const char* name) { return QStandardPaths::findExecutable(QString::fromLatin1(name)); }

QString MissingPackageTools()
{
    for (const char* tool : {"dpkg-buildpackage", "dpkg-deb", "dh", "git"})
        if (Tool(tool).isEmpty())
            return QString::fromLatin1(tool);
    return QString();
}

bool ExportSource(const QString& folder)
{
    const QString source = QStringLiteral(QUORL_SOURCE_DIR);
    const CommandResult files = RunCommand(Tool("git"), {QStringLiteral("-C"), source, QStringLiteral("ls-files"), QStringLiteral("-z"),
                                                         QStringLiteral("--cached"), QStringLiteral("--others"),
                                                         QStringLiteral("--exclude-standard")});
    if (files.exitCode != 0 || !QDir().mkpath(folder))
        return false;
    // -z ends names with a NUL and leaves them unquoted: "a\0b/c\0" splits into "a", "b/c" and an
    // empty last piece, which is skipped.
    for (const QByteArray& name : files.out.split('\0')) {
        if (name.isEmpty())
            continue;
        const QString relative = QFile::decodeName(name);
        const QString from = source + u'/' + relative, to = folder + u'/' + relative;
        if (!QFileInfo::exists(from))
            continue; // deleted, not yet committed
        // QFile::copy() does not overwrite, so a file already in the folder makes the export fail:
        // the folder has to be fresh.
        if (!QDir().mkpath(QFileInfo(to).path()) || !QFile::copy(from, to))
            return false;
    }
    return true;
}

CommandResult BuildPackage(const QString& source, PackageChecks checks)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"MAKEFLAGS", "MFLAGS", "MAKELEVEL", "CFLAGS", "CXXFLAGS", "CPPFLAGS", "LDFLAGS",
                             "DEB_BUILD_OPTIONS", "DEB_BUILD_MAINT_OPTIONS", "SOURCE_DATE_EPOCH", "CMAKE_GENERATOR",
                             "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS", "XDG_CONFIG_HOME", "XDG_DATA_HOME",
                             "XDG_STATE_HOME", "XDG_RUNTIME_DIR"})
        env.remove(QString::fromLatin1(name));
    // The suite runs many tests at once: a share of the machine, not all of it.
    env.insert(QStringLiteral("DEB_BUILD_OPTIONS"),
               checks == PackageChecks::Run ? QStringLiteral("parallel=4") : QStringLiteral("parallel=4 nocheck"));
    QString program = Tool("dpkg-buildpackage");
    QStringList arguments{QStringLiteral("-us"), QStringLiteral("-uc")};
    if (geteuid() == 0) {
        // As Debian's build machines build: an ordinary user whose home does not exist,
        // owning the tree and the folder the results land in, and nothing else.
        const QString results = QFileInfo(source).absolutePath();
        const QString owner = QStringLiteral("%1:%1").arg(UnprivilegedUser);
        if (RunCommand(Tool("chown"), {QStringLiteral("-R"), owner, results}).exitCode != 0)
            return CommandResult{};
        for (QDir up(results); up.cdUp() && !up.isRoot();)
            QFile::setPermissions(up.path(), QFile::permissions(up.path()) | QFileDevice::ExeOther);
        env.insert(QStringLiteral("HOME"), QStringLiteral("/nonexistent"));
        arguments.prepend(program);
        arguments = QStringList{QStringLiteral("--reuid=%1").arg(UnprivilegedUser), QStringLiteral("--regid=%1").arg(UnprivilegedUser),
                                QStringLiteral("--clear-groups")}
                    + arguments;
        program = Tool("setpriv");
    }
    return RunWithEnvironment(program, arguments, env, 900000, source);
}

QString DebianArchitecture()
{
    return QString::fromLatin1(RunCommand(Tool("dpkg"), {QStringLiteral("--print-architecture")}).out.trimmed());
}

CommandResult RunAutopkgtest(const QString& deb, const QString& source, const QString& root, const QString& output)
{
    // The program finds its own folder through /proc, as on any booted system; the
    // chroot runner mounts nothing itself.
    const QString proc = root + QStringLiteral("/proc");
    if (RunCommand(Tool("mount"), {QStringLiteral("-t"), QStringLiteral("proc"), QStringLiteral("proc"), proc}).exitCode != 0)
        return CommandResult{};
    // The tests and what names them, without the built tree beside them.
    const QString tests = output + QStringLiteral(".source");
    if (!QDir().mkpath(tests)
        || RunCommand(Tool("cp"), {QStringLiteral("-r"), source + QStringLiteral("/debian"), tests}).exitCode != 0)
        return CommandResult{};
    // The tests' environment is the testbed's own, not the suite's (no offscreen
    // platform, no private print server).
    QProcessEnvironment env;
    env.insert(QStringLiteral("PATH"), QStringLiteral("/usr/sbin:/usr/bin:/sbin:/bin"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    const CommandResult r = RunWithEnvironment(Tool("autopkgtest"),
                                       {QStringLiteral("--user=nobody"), QStringLiteral("--output-dir"), output, deb, tests,
                                        QStringLiteral("--"), QStringLiteral("chroot"), root},
                                       env, 900000);
    if (RunCommand(Tool("umount"), {proc}).exitCode != 0)
        RunCommand(Tool("umount"), {QStringLiteral("-l"), proc});
    return r;
}
