/*
 * Copies the source tree and builds the Debian package in the copy. ExportSource must run first:
 * it fills the folder that BuildPackage then works in, and the folder's parent receives the
 * results. MissingPackageTools tells beforehand whether the programs these steps need can be
 * found.
 */
#include "support/package_build.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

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

CommandResult BuildPackage(const QString& source)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"MAKEFLAGS", "MFLAGS", "MAKELEVEL", "CFLAGS", "CXXFLAGS", "CPPFLAGS", "LDFLAGS",
                             "DEB_BUILD_OPTIONS", "DEB_BUILD_MAINT_OPTIONS", "SOURCE_DATE_EPOCH", "CMAKE_GENERATOR",
                             "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
        env.remove(QString::fromLatin1(name));
    // The suite runs many tests at once: a share of the machine, not all of it.
    env.insert(QStringLiteral("DEB_BUILD_OPTIONS"), QStringLiteral("parallel=4"));
    // -us and -uc leave the source and changes unsigned, so no key is needed. The limit is 900000
    // ms, 15 minutes.
    return RunWithEnvironment(Tool("dpkg-buildpackage"), {QStringLiteral("-us"), QStringLiteral("-uc")}, env,
                              900000, source);
}

QString DebianArchitecture()
{
    return QString::fromLatin1(RunCommand(Tool("dpkg"), {QStringLiteral("--print-architecture")}).out.trimmed());
}
