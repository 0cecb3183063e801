// The Debian package, built from the install rules, installed into a scratch root and
// run there by an ordinary user, as a system-wide install is.
#include "support/permissions.h"
#include "support/program_run.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

QString Tool(const char* name) { return QStandardPaths::findExecutable(QString::fromLatin1(name)); }

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every path below `root`, relative to it.
QStringList Listing(const QString& root)
{
    QStringList out;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(root).relativeFilePath(it.next());
    out.sort();
    return out;
}

// The font packages that the set-up script installs for running the program.
QStringList FontPackages()
{
    const QString script = QString::fromUtf8(ReadAll(QStringLiteral(QUORL_SOURCE_DIR "/scripts/setup.sh")));
    const QRegularExpression line(QStringLiteral("^run_packages=\\((.*)\\)$"), QRegularExpression::MultilineOption);
    QStringList fonts;
    for (const QString& p : line.match(script).captured(1).split(u' ', Qt::SkipEmptyParts))
        if (p.startsWith(QStringLiteral("fonts-")))
            fonts << p;
    return fonts;
}

class Package : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (Tool("dpkg").isEmpty() || Tool("dpkg-deb").isEmpty())
            GTEST_SKIP() << "dpkg is missing: no Debian package can be built or installed here";
        ASSERT_TRUE(work.isValid());
        // The unprivileged user must reach the installed program and its home.
        QFile::setPermissions(work.path(), ReadOnlyFolder() | QFileDevice::WriteOwner | QFileDevice::WriteUser);
    }

    // Builds the package; its file's path.
    QString Build()
    {
        const QString out = work.filePath(QStringLiteral("out"));
        const CommandResult r = RunCommand(QStringLiteral(QUORL_CPACK),
                                           {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("-B"), out,
                                            QStringLiteral("--config"), QStringLiteral(QUORL_BUILD_DIR "/CPackConfig.cmake")},
                                           300000, QStringLiteral(QUORL_BUILD_DIR));
        EXPECT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
        const QString arch = QString::fromLatin1(
            RunCommand(Tool("dpkg"), {QStringLiteral("--print-architecture")}).out.trimmed());
        return out + QStringLiteral("/quorl_" QUORL_VERSION "_") + arch + QStringLiteral(".deb");
    }

    // Installs the package into a scratch root with dpkg, or unpacks it where dpkg
    // cannot install (without root); the root's path.
    QString Install(const QString& deb)
    {
        const QString root = work.filePath(QStringLiteral("root"));
        CommandResult r;
        if (geteuid() == 0) {
            for (const char* d : {"var/lib/dpkg/info", "var/lib/dpkg/updates"})
                EXPECT_TRUE(QDir(root).mkpath(QString::fromLatin1(d)));
            QFile status(root + QStringLiteral("/var/lib/dpkg/status"));
            EXPECT_TRUE(status.open(QIODevice::WriteOnly));
            status.close();
            // The scratch root has none of the libraries and fonts that the program
            // finds on this machine; only this package's own files are put there. It has
            // no shell either, so the package is unpacked and not configured: CPack gives
            // a package with a shared object under /usr/lib an ldconfig call, which a
            // private module does not need and which cannot run there.
            r = RunCommand(Tool("dpkg"), {QStringLiteral("--root=") + root, QStringLiteral("--force-depends"),
                                          QStringLiteral("--unpack"), deb});
        } else {
            r = RunCommand(Tool("dpkg-deb"), {QStringLiteral("-x"), deb, root});
        }
        EXPECT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
        QFile::setPermissions(root, ReadOnlyFolder() | QFileDevice::WriteOwner | QFileDevice::WriteUser);
        return root;
    }

    // Starts the installed command as an ordinary user with `home` and closes it.
    void RunInstalled(const QString& root, const QString& home)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR", "DISPLAY", "WAYLAND_DISPLAY"})
            env.remove(QString::fromLatin1(name));
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess program;
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(home);
        StartUnprivileged(program);
        program.start(root + QStringLiteral("/usr/games/quorl"), {});
        EXPECT_TRUE(CloseAndWait(program)) << program.readAllStandardError().toStdString();
    }

    QTemporaryDir work;
};

TEST_F(Package, InstallsSystemWideAndKeepsTheUsersSettingsInTheUsersFolder)
{
    const QString deb = Build();
    ASSERT_TRUE(QFileInfo(deb).isFile()) << deb.toStdString() << " in " << Listing(work.path()).join(u' ').toStdString();

    auto field = [&](const char* name) {
        return QString::fromUtf8(RunCommand(Tool("dpkg-deb"), {QStringLiteral("-f"), deb, QString::fromLatin1(name)}).out.trimmed());
    };
    EXPECT_EQ(field("Package"), QStringLiteral("quorl"));
    EXPECT_EQ(field("Version"), QStringLiteral(QUORL_VERSION));
    EXPECT_EQ(field("Section"), QStringLiteral("games"));
    const QString depends = field("Depends");
    // Computed from the program's libraries, and the fonts that the faces fall back on.
    EXPECT_TRUE(depends.contains(QStringLiteral("libqt6widgets6"))) << depends.toStdString();
    const QStringList fonts = FontPackages();
    ASSERT_FALSE(fonts.isEmpty());
    for (const QString& font : fonts)
        EXPECT_TRUE(depends.contains(font)) << font.toStdString() << " not in " << depends.toStdString();
    const QStringList description = field("Description").split(u'\n');
    ASSERT_GE(description.size(), 3);
    EXPECT_FALSE(description[0].isEmpty());

    const QString root = Install(deb);
    const QString lib = root + QStringLiteral("/usr/lib/quorl/");
    for (const char* f : {"quorl", "quorl_desktop.so", "MNAMES.DTA", "FNAMES.DTA"})
        EXPECT_TRUE(QFileInfo(lib + QString::fromLatin1(f)).isFile()) << f;
    const QFileInfo command(root + QStringLiteral("/usr/games/quorl"));
    EXPECT_TRUE(command.isSymLink());
    EXPECT_EQ(command.canonicalFilePath(), QFileInfo(lib + QStringLiteral("quorl")).canonicalFilePath());
    const QString desktop = root + QStringLiteral("/usr/share/applications/quorl.desktop");
    const QString metainfo = root + QStringLiteral("/usr/share/metainfo/io.github.quorl.Quorl.metainfo.xml");
    for (const QString& f : {desktop, metainfo, root + QStringLiteral("/usr/share/icons/hicolor/scalable/apps/quorl.svg"),
                             root + QStringLiteral("/usr/share/doc/quorl/copyright")})
        EXPECT_TRUE(QFileInfo(f).isFile()) << f.toStdString();

    // The three checks a distribution makes of such a package.
    const CommandResult entry = RunCommand(Tool("desktop-file-validate"), {desktop});
    EXPECT_EQ(entry.exitCode, 0) << entry.out.toStdString() << entry.err.toStdString();
    const CommandResult appstream = RunCommand(Tool("appstreamcli"), {QStringLiteral("validate"), QStringLiteral("--no-net"), metainfo});
    EXPECT_EQ(appstream.exitCode, 0) << appstream.out.toStdString() << appstream.err.toStdString();
    const CommandResult lintian = RunCommand(Tool("lintian"), {deb});
    EXPECT_FALSE(lintian.out.contains("E: ")) << lintian.out.toStdString();
    EXPECT_EQ(lintian.exitCode, 0) << lintian.out.toStdString() << lintian.err.toStdString();

    // An ordinary user, whom the system's folder refuses, with a home of their own.
    const QString home = work.filePath(QStringLiteral("home"));
    ASSERT_TRUE(QDir().mkpath(home));
    const uid_t user = geteuid() == 0 ? UnprivilegedUser : geteuid();
    const gid_t group = geteuid() == 0 ? gid_t(UnprivilegedUser) : getegid();
    ASSERT_EQ(::chown(QFile::encodeName(home).constData(), user, group), 0);
    const QStringList installed = Listing(lib);

    RunInstalled(root, home);
    const QString settings = home + QStringLiteral("/.config/quorl/QUORL.INI");
    QByteArray first = ReadAll(settings);
    EXPECT_TRUE(first.contains("[MAIN]\nLASTRUN=")) << first.toStdString();
    EXPECT_TRUE(first.contains("FONT.NAME=ARIEL")) << first.toStdString();
    EXPECT_TRUE(first.contains("[DM_FORM]")) << first.toStdString();
    EXPECT_EQ(QFileInfo(settings).ownerId(), user);
    EXPECT_EQ(Listing(lib), installed) << "written beside the program";

    // The user changes a setting while Quorl is closed, as the README allows; the next
    // run reads it from the user's folder and keeps it there.
    first.replace("FONT.NAME=ARIEL", "FONT.NAME=Courier");
    {
        QFile f(settings);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(first);
    }
    RunInstalled(root, home);
    const QByteArray second = ReadAll(settings);
    EXPECT_TRUE(second.contains("FONT.NAME=Courier")) << second.toStdString();
    EXPECT_TRUE(second.contains("[DM_FORM]")) << second.toStdString();
    EXPECT_EQ(Listing(lib), installed) << "written beside the program";
    EXPECT_EQ(Listing(home + QStringLiteral("/.config/quorl")), QStringList{QStringLiteral("QUORL.INI")});
}

} // namespace
