// The Debian package on each release it is built for: built as Debian builds it in a
// minimal root of the release, checked with the release's own tools, installed with
// apt-get into another fresh root of it, run there by an ordinary user as a system-wide
// install is, then removed and purged. Where no root can be made, this machine builds it
// and it is installed with dpkg alone.
#include "support/debian_root.h"
#include "support/package_build.h"
#include "support/permissions.h"
#include "support/program_run.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <unistd.h>

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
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

// A PNG file's width, from its header.
int PngWidth(const QString& path)
{
    const QByteArray head = ReadAll(path).left(24);
    if (head.size() < 24 || !head.startsWith("\x89PNG"))
        return -1;
    int width = 0;
    for (int i = 16; i < 20; ++i)
        width = width << 8 | quint8(head[i]);
    return width;
}

const QString GameUserHome = QStringLiteral("/home/gm");

class Package : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        release = QString::fromLatin1(GetParam());
        // Roots are large: on the disk, not in a memory-backed /tmp.
        work = std::make_unique<QTemporaryDir>(QStringLiteral("/var/tmp/quorl-package-XXXXXX"));
        ASSERT_TRUE(work->isValid());
        // The unprivileged user must reach the installed program and its home.
        QFile::setPermissions(work->path(), ReadOnlyFolder() | QFileDevice::WriteOwner | QFileDevice::WriteUser);
        root = work->filePath(QStringLiteral("root"));
        std::string why, note;
        if (CopyCachedRoot(release, BuildDependencies() + QStringList{QStringLiteral("blhc"), QStringLiteral("lintian"), QStringLiteral("appstream"),
                                                                      QStringLiteral("desktop-file-utils")},
                           work->filePath(QStringLiteral("build-root")), why, note)) {
            buildRoot = work->filePath(QStringLiteral("build-root"));
            std::cout << "built in " << note << '\n';
            return;
        }
        if (release != ThisDebianRelease())
            GTEST_SKIP() << "no " << release.toStdString() << " root to build in: " << why;
        if (const QString missing = MissingPackageTools(); !missing.isEmpty())
            GTEST_SKIP() << missing.toStdString() << " is missing: no Debian package can be built here";
        std::cout << "built on this machine: no root to build in: " << why << '\n';
    }

    // Builds the packages; the folder they are in.
    QString Build()
    {
        const QString top = buildRoot.isEmpty() ? work->filePath(QStringLiteral("build")) : buildRoot + QStringLiteral("/build");
        EXPECT_TRUE(ExportSource(top + QStringLiteral("/quorl")));
        // With the tests Debian's build runs, as the ordinary user without a home it
        // builds as.
        CommandResult r;
        if (buildRoot.isEmpty()) {
            r = BuildPackage(top + QStringLiteral("/quorl"), PackageChecks::Run);
        } else {
            const RootProcMount proc(buildRoot);
            const QString user = QString::number(UnprivilegedUser);
            r = InDebianRoot(buildRoot, {QStringLiteral("sh"), QStringLiteral("-c"),
                                         QStringLiteral("chown -R %1:%1 /build && cd /build/quorl && setpriv --reuid=%1 --regid=%1 "
                                                        "--clear-groups env HOME=/nonexistent DEB_BUILD_OPTIONS=parallel=4 "
                                                        "dpkg-buildpackage -us -uc")
                                             .arg(user)},
                             1800000);
        }
        EXPECT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
        EXPECT_TRUE(r.out.contains("100% tests passed")) << r.out.right(4000).toStdString();
        // Every compile and link line with the release's hardening flags, as the
        // release's blhc reads the log.
        if (!buildRoot.isEmpty() || !Tool("blhc").isEmpty()) {
            const QString log = work->filePath(QStringLiteral("build.log"));
            WriteFile(log, r.out + r.err);
            const CommandResult blhc = Check({QStringLiteral("blhc"), QStringLiteral("--all")}, log);
            EXPECT_EQ(blhc.exitCode, 0) << blhc.out.toStdString() << blhc.err.toStdString();
        }
        return top + u'/';
    }

    // A release's own check of a file: in the root it was built in, else here.
    CommandResult Check(const QStringList& command, const QString& path)
    {
        if (buildRoot.isEmpty())
            return RunCommand(Tool(command.first().toLatin1().constData()), command.mid(1) + QStringList{path}, 300000);
        const QString inside = QStringLiteral("/check/") + QFileInfo(path).fileName();
        QDir().mkpath(buildRoot + QStringLiteral("/check"));
        QFile::remove(buildRoot + inside);
        QFile::copy(path, buildRoot + inside);
        return InDebianRoot(buildRoot, command + QStringList{inside});
    }

    // A command run inside the fresh root, as root there.
    CommandResult InRoot(const QStringList& command, int ms = 300000) { return InDebianRoot(root, command, ms); }

    CommandResult Apt(const QStringList& arguments)
    {
        return InRoot(QStringList{QStringLiteral("apt-get"), QStringLiteral("-o"), QStringLiteral("DPkg::Lock::Timeout=600"),
                                  QStringLiteral("-y"), QStringLiteral("-q"), QStringLiteral("--no-install-recommends")}
                      + arguments);
    }

    // The installed packages of the fresh root.
    QStringList Installed()
    {
        QStringList names = QString::fromUtf8(InRoot({QStringLiteral("dpkg-query"), QStringLiteral("-W"),
                                                      QStringLiteral("-f=${db:Status-Abbrev}${Package}\\n")})
                                                  .out)
                                .split(u'\n', Qt::SkipEmptyParts)
                                .filter(QRegularExpression(QStringLiteral("^ii ")));
        for (QString& n : names)
            n = n.mid(3).trimmed();
        return names;
    }

    // Starts the installed command as an ordinary user with the home GameUserHome (or as
    // root, with the home `rootHome`) and closes it; what it said on standard error.
    QByteArray RunInstalled(const char* what, const QString& rootHome = QString())
    {
        SCOPED_TRACE(what);
        QProcess program;
        QProcessEnvironment env;
        const QString home = rootHome.isEmpty() ? GameUserHome : rootHome;
        env.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin:/usr/games"));
        env.insert(QStringLiteral("HOME"), inRoot ? home : root + home);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        program.setProcessEnvironment(env);
        if (inRoot) {
            QStringList arguments{root, QStringLiteral("/usr/games/quorl")};
            if (rootHome.isEmpty())
                arguments.prepend(QStringLiteral("--userspec=%1:%1").arg(UnprivilegedUser));
            program.start(Tool("chroot"), arguments);
        } else {
            program.setWorkingDirectory(root + home);
            if (rootHome.isEmpty())
                StartUnprivileged(program);
            program.start(root + QStringLiteral("/usr/games/quorl"), {});
        }
        const bool closed = CloseAndWait(program);
        const QByteArray err = program.readAllStandardError();
        EXPECT_TRUE(closed) << err.toStdString();
        return err;
    }

    QString release;
    std::unique_ptr<QTemporaryDir> work;
    QString root;
    QString buildRoot; // built in a root of the release, else on this machine
    bool inRoot = false; // installed into a fresh Debian root with apt-get
};

TEST_P(Package, BuildsInstallsRunsAsAnOrdinaryUserAndPurgesWithoutATrace)
{
    const QString out = Build();
    const QString arch = DebianArchitecture();
    const QString deb = out + QStringLiteral("quorl_" QUORL_VERSION "_") + arch + QStringLiteral(".deb");
    ASSERT_TRUE(QFileInfo(deb).isFile()) << deb.toStdString() << " in " << Listing(out).join(u' ').toStdString();
    for (const QString& f : {QStringLiteral("quorl_" QUORL_VERSION ".dsc"), QStringLiteral("quorl-dbgsym_" QUORL_VERSION "_") + arch + ".deb",
                             QStringLiteral("quorl_" QUORL_VERSION "_") + arch + ".changes"})
        EXPECT_TRUE(QFileInfo(out + f).isFile()) << f.toStdString();

    auto field = [&](const char* name) {
        return QString::fromUtf8(RunCommand(Tool("dpkg-deb"), {QStringLiteral("-f"), deb, QString::fromLatin1(name)}).out.trimmed());
    };
    EXPECT_EQ(field("Package"), QStringLiteral("quorl"));
    EXPECT_EQ(field("Version"), QStringLiteral(QUORL_VERSION));
    EXPECT_EQ(field("Section"), QStringLiteral("games"));
    // The command has no interface other packages could build on; printing is optional.
    EXPECT_EQ(field("Multi-Arch"), QStringLiteral("foreign"));
    EXPECT_EQ(field("Suggests"), QStringLiteral("cups"));
    const QString depends = field("Depends");
    // Computed from the program's libraries; the library it loads itself, and the fonts
    // that the faces fall back on, named.
    for (const QString& needed : QStringList{QStringLiteral("libqt6widgets6"), QStringLiteral("libcups2")} + FontPackages())
        EXPECT_TRUE(depends.contains(needed)) << needed.toStdString() << " not in " << depends.toStdString();
    ASSERT_FALSE(FontPackages().isEmpty());

    // The package's files, and the command hardened as Debian hardens it.
    const QString unpacked = work->filePath(QStringLiteral("unpacked"));
    ASSERT_EQ(RunCommand(Tool("dpkg-deb"), {QStringLiteral("-x"), deb, unpacked}).exitCode, 0);
    const QStringList shipped = Listing(unpacked);
    // The command and the desktop module it loads, both hardened.
    for (const QString& program : {unpacked + QStringLiteral("/usr/games/quorl"),
                                   unpacked + QStringLiteral("/usr/lib/quorl/quorl_desktop.so")}) {
        ASSERT_TRUE(QFileInfo(program).isFile()) << program.toStdString();
        if (Tool("readelf").isEmpty())
            break;
        QByteArray elf = RunCommand(Tool("readelf"), {QStringLiteral("-lWd"), QStringLiteral("--dyn-syms"), program}).out;
        EXPECT_TRUE(elf.contains("Elf file type is DYN")) << program.toStdString() << ": not position-independent";
        EXPECT_TRUE(elf.contains("GNU_RELRO")) << program.toStdString() << ": no read-only relocations";
        EXPECT_TRUE(elf.contains("BIND_NOW")) << program.toStdString() << ": no immediate binding";
        EXPECT_TRUE(elf.contains("__stack_chk_fail")) << program.toStdString() << ": no stack protector";
        EXPECT_TRUE(QRegularExpression(QStringLiteral("__\\w+_chk\\b")).match(QString::fromLatin1(elf.replace("__stack_chk_fail", ""))).hasMatch())
            << program.toStdString() << ": no fortified functions";
    }

    // A distribution's checks of such a package, by the release's own lintian: no tag at
    // all, not even an experimental one.
    const CommandResult lintian = buildRoot.isEmpty()
        ? RunCommand(Tool("lintian"), {QStringLiteral("--pedantic"), QStringLiteral("--info"), QStringLiteral("--display-experimental"),
                                       out + QStringLiteral("quorl_" QUORL_VERSION "_") + arch + ".changes"},
                     300000)
        : InDebianRoot(buildRoot, {QStringLiteral("lintian"), QStringLiteral("--pedantic"), QStringLiteral("--info"),
                                   QStringLiteral("--display-experimental"),
                                   QStringLiteral("/build/quorl_" QUORL_VERSION "_") + arch + ".changes"});
    EXPECT_FALSE(QRegularExpression(QStringLiteral("^[A-Z]: "), QRegularExpression::MultilineOption)
                     .match(QString::fromUtf8(lintian.out)).hasMatch())
        << lintian.out.toStdString();
    EXPECT_EQ(lintian.exitCode, 0) << lintian.out.toStdString() << lintian.err.toStdString();
    const CommandResult entry = Check({QStringLiteral("desktop-file-validate")},
                                      unpacked + QStringLiteral("/usr/share/applications/io.github.quorl.quorl.desktop"));
    EXPECT_EQ(entry.exitCode, 0) << entry.out.toStdString() << entry.err.toStdString();
    const CommandResult appstream = Check({QStringLiteral("appstreamcli"), QStringLiteral("validate"), QStringLiteral("--pedantic"),
                                           QStringLiteral("--no-net")},
                                          unpacked + QStringLiteral("/usr/share/metainfo/io.github.quorl.quorl.metainfo.xml"));
    EXPECT_EQ(appstream.exitCode, 0) << appstream.out.toStdString() << appstream.err.toStdString();

    // Installed into a fresh Debian with what it depends on, or with dpkg alone where
    // no such root can be made (then the machine's own libraries run it).
    std::string why, note;
    inRoot = CopyCachedRoot(release, {}, root, why, note);
    const QStringList before = inRoot ? Listing(root) : QStringList();
    const QStringList packagesBefore = inRoot ? Installed() : QStringList();
    if (inRoot) {
        std::cout << "installed into " << note << '\n';
        ASSERT_TRUE(QFile::copy(deb, root + QStringLiteral("/tmp/") + QFileInfo(deb).fileName()));
        // What it depends on from the downloads of earlier runs, else from the archive.
        BringCachedDownloads(release, root);
        const QStringList install{QStringLiteral("install"), QStringLiteral("/tmp/") + QFileInfo(deb).fileName()};
        CommandResult r = Apt(install);
        if (r.exitCode != 0) {
            std::cout << "the cached package lists are out of date: fetched anew from the archive\n";
            r = Apt({QStringLiteral("update")});
            ASSERT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
            r = Apt(install);
        }
        ASSERT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
        if (QRegularExpression(QStringLiteral("^Get:\\d+ https?://"), QRegularExpression::MultilineOption)
                .match(QString::fromUtf8(r.out))
                .hasMatch())
            std::cout << "its dependencies were downloaded from the archive, kept for the next runs\n";
        KeepDownloads(release, root);
        InRoot({QStringLiteral("apt-get"), QStringLiteral("clean")});
        ASSERT_TRUE(QFile::remove(root + QStringLiteral("/tmp/") + QFileInfo(deb).fileName()));
    } else if (geteuid() == 0) {
        std::cout << "installed with dpkg alone: " << why << '\n';
        for (const char* d : {"var/lib/dpkg/info", "var/lib/dpkg/updates"})
            ASSERT_TRUE(QDir(root).mkpath(QString::fromLatin1(d)));
        WriteFile(root + QStringLiteral("/var/lib/dpkg/status"), QByteArray());
        const CommandResult r = RunCommand(Tool("dpkg"), {QStringLiteral("--root=") + root, QStringLiteral("--force-depends"),
                                                          QStringLiteral("--force-script-chrootless"), QStringLiteral("-i"), deb});
        ASSERT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    } else {
        std::cout << "unpacked only: " << why << '\n';
        ASSERT_EQ(RunCommand(Tool("dpkg-deb"), {QStringLiteral("-x"), deb, root}).exitCode, 0);
    }
    QFile::setPermissions(root, ReadOnlyFolder() | QFileDevice::WriteOwner | QFileDevice::WriteUser);

    // Laid out as a game: the command itself in /usr/games, the shipped names with the
    // other shared files, an icon for every size a desktop asks for.
    const QFileInfo command(root + QStringLiteral("/usr/games/quorl"));
    EXPECT_TRUE(command.isFile() && !command.isSymLink());
    for (const char* f : {"MNAMES.DTA", "FNAMES.DTA"})
        EXPECT_TRUE(QFileInfo(root + QStringLiteral("/usr/share/quorl/") + QLatin1String(f)).isFile()) << f;
    const QString desktop = root + QStringLiteral("/usr/share/applications/io.github.quorl.quorl.desktop");
    const QString metainfo = root + QStringLiteral("/usr/share/metainfo/io.github.quorl.quorl.metainfo.xml");
    QStringList files{desktop, metainfo, root + QStringLiteral("/usr/share/icons/hicolor/scalable/apps/quorl.svg"),
                      root + QStringLiteral("/usr/share/doc/quorl/copyright"), root + QStringLiteral("/usr/share/man/man6/quorl.6.gz"),
                      root + QStringLiteral("/usr/share/bash-completion/completions/quorl")};
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        files << root + QStringLiteral("/usr/share/icons/hicolor/%1x%1/apps/quorl.png").arg(size);
    for (const QString& f : files)
        EXPECT_TRUE(QFileInfo(f).isFile()) << f.toStdString();
    for (int size : {16, 256})
        EXPECT_EQ(PngWidth(root + QStringLiteral("/usr/share/icons/hicolor/%1x%1/apps/quorl.png").arg(size)), size);
    // The manual page names the administrator's file, which the package leaves to them.
    EXPECT_TRUE(RunCommand(Tool("gzip"), {QStringLiteral("-dc"), root + QStringLiteral("/usr/share/man/man6/quorl.6.gz")})
                    .out.contains("/etc/quorl/QUORL.INI"));
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/etc/quorl")));

    // An ordinary user, whom the system's folders refuse, with a home of their own.
    const QString home = root + GameUserHome;
    ASSERT_TRUE(QDir().mkpath(home));
    const uid_t user = geteuid() == 0 ? UnprivilegedUser : geteuid();
    const gid_t group = geteuid() == 0 ? gid_t(UnprivilegedUser) : getegid();
    ASSERT_EQ(::chown(QFile::encodeName(home).constData(), user, group), 0);
    const QStringList usr = Listing(root + QStringLiteral("/usr"));

    RunInstalled("the first run");
    const QString settings = home + QStringLiteral("/.config/quorl/QUORL.INI");
    QByteArray first = ReadAll(settings);
    EXPECT_TRUE(first.contains("[MAIN]\nLASTRUN=")) << first.toStdString();
    EXPECT_TRUE(first.contains("FONT.NAME=ARIEL")) << first.toStdString();
    EXPECT_TRUE(first.contains("[DM_FORM]")) << first.toStdString();
    EXPECT_EQ(QFileInfo(settings).ownerId(), user);
    EXPECT_EQ(Listing(root + QStringLiteral("/usr")), usr) << "written into /usr";

    // The user changes a setting while Quorl is closed, as the README allows; the next
    // run reads it from the user's folder and keeps it there.
    first.replace("FONT.NAME=ARIEL", "FONT.NAME=Courier");
    WriteFile(settings, first);
    RunInstalled("the run after the user's edit");
    const QByteArray second = ReadAll(settings);
    EXPECT_TRUE(second.contains("FONT.NAME=Courier")) << second.toStdString();
    EXPECT_TRUE(second.contains("[DM_FORM]")) << second.toStdString();
    EXPECT_EQ(Listing(home + QStringLiteral("/.config/quorl")),
              (QStringList{QStringLiteral("QUORL.INI"), QStringLiteral("QUORL.INI.lock")}));

    if (geteuid() == 0) {
        // Root, who may write /usr/games, keeps its settings in its own folder too, with
        // the administrator's file beneath them as their starting values, which no save
        // writes and none is refused for.
        ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/etc/quorl")));
        const QByteArray admin = "[PRINTER]\nFONT.SIZE=17\n";
        WriteFile(root + QStringLiteral("/etc/quorl/QUORL.INI"), admin);
        const QString rootHome = QStringLiteral("/home/root-gm");
        ASSERT_TRUE(QDir().mkpath(root + rootHome));
        const QByteArray said = RunInstalled("the run as root", rootHome);
        EXPECT_FALSE(said.contains("Unable to write")) << said.toStdString();
        EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/usr/games/QUORL.INI")));
        EXPECT_EQ(Listing(root + QStringLiteral("/usr")), usr) << "written into /usr";
        EXPECT_EQ(ReadAll(root + QStringLiteral("/etc/quorl/QUORL.INI")), admin);
        const QByteArray own = ReadAll(root + rootHome + QStringLiteral("/.config/quorl/QUORL.INI"));
        EXPECT_TRUE(own.contains("[DM_FORM]")) << own.toStdString();
        // Outside a root of its own, the program reads this machine's /etc.
        if (inRoot) {
            EXPECT_TRUE(own.contains("FONT.SIZE=17")) << own.toStdString();
        }
        ASSERT_TRUE(QDir(root + QStringLiteral("/etc/quorl")).removeRecursively());
    }

    if (geteuid() != 0)
        return; // nothing was installed, so nothing is removed
    // Removed, then purged: nothing of the package is left but the folders that others
    // own; with what it pulled in taken away too, the root is as it was.
    auto left = [&] {
        QStringList out;
        for (const QString& path : shipped) {
            const QFileInfo there(root + u'/' + path);
            if (!there.exists() && !there.isSymLink())
                continue;
            const bool others = there.isDir() && !there.isSymLink()
                && (inRoot ? InRoot({QStringLiteral("dpkg-query"), QStringLiteral("-S"), u'/' + path}).exitCode == 0
                           : QDir(there.filePath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size() > 0);
            if (!others)
                out << path;
        }
        return out;
    };
    CommandResult r = inRoot ? Apt({QStringLiteral("remove"), QStringLiteral("quorl")})
                             : RunCommand(Tool("dpkg"), {QStringLiteral("--root=") + root, QStringLiteral("--force-script-chrootless"),
                                                         QStringLiteral("-r"), QStringLiteral("quorl")});
    ASSERT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    EXPECT_EQ(left(), QStringList());
    // dpkg, as apt no longer knows a package that left no files to purge.
    r = inRoot ? InRoot({QStringLiteral("dpkg"), QStringLiteral("--purge"), QStringLiteral("quorl")})
               : RunCommand(Tool("dpkg"), {QStringLiteral("--root=") + root, QStringLiteral("--force-script-chrootless"),
                                           QStringLiteral("--purge"), QStringLiteral("quorl")});
    ASSERT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    if (inRoot) {
        r = Apt({QStringLiteral("autoremove"), QStringLiteral("--purge")});
        ASSERT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    }
    EXPECT_EQ(left(), QStringList());
    EXPECT_FALSE(ReadAll(root + QStringLiteral("/var/lib/dpkg/status")).contains("Package: quorl\n"));
    if (inRoot) {
        // What it brought in is gone again, but for what the base system itself
        // recommends, which apt keeps once there (trixie's libc6: libidn2-0 and its
        // library): the base system's wish, not a trace of this package.
        QStringList recommended;
        for (const QString& line : QString::fromUtf8(InRoot({QStringLiteral("dpkg-query"), QStringLiteral("-W"),
                                                              QStringLiteral("-f=${Recommends}, ${Depends}\\n")})
                                                          .out)
                                       .split(u'\n'))
            for (const QString& item : line.split(QRegularExpression(QStringLiteral("[,|]")), Qt::SkipEmptyParts))
                recommended << item.trimmed().section(QRegularExpression(QStringLiteral("[\\s:(]")), 0, 0);
        QStringList kept, keptFiles;
        for (const QString& p : Installed())
            if (!packagesBefore.contains(p))
                kept << p;
        for (const QString& p : kept) {
            EXPECT_TRUE(recommended.contains(p)) << p.toStdString() << " was brought in and stays, wanted by nothing of the base";
            for (const QString& f : QString::fromUtf8(InRoot({QStringLiteral("dpkg-query"), QStringLiteral("-L"), p}).out)
                                        .split(u'\n', Qt::SkipEmptyParts))
                keptFiles << f.mid(1);
        }
        // Besides those, the user's home and the runtime folder Qt makes in /tmp, only the
        // package tools' logs, caches and records may differ.
        QStringList after;
        for (const QString& path : Listing(root))
            if (!path.startsWith(QStringLiteral("home")) && !path.startsWith(QStringLiteral("var/log/"))
                && !path.startsWith(QStringLiteral("var/cache/")) && !path.startsWith(QStringLiteral("var/lib/apt/"))
                && !path.startsWith(QStringLiteral("var/lib/dpkg/")) && !path.startsWith(QStringLiteral("etc/ld.so.cache"))
                && !path.startsWith(QStringLiteral("tmp/")) && !keptFiles.contains(path))
                after << path;
        QStringList added;
        for (const QString& path : after)
            if (!before.contains(path))
                added << path;
        EXPECT_EQ(added, QStringList());

        // The package's own autopkgtests, as Debian's CI runs them, in the same root
        // (the checks above are done: what the tests install may stay there).
        if (Tool("autopkgtest").isEmpty()) {
            std::cout << "autopkgtest is not installed: the package's own tests did not run\n";
            return;
        }
        const CommandResult tests = RunAutopkgtest(deb, out + QStringLiteral("quorl"), root,
                                                   work->filePath(QStringLiteral("autopkgtest")));
        EXPECT_EQ(tests.exitCode, 0) << tests.out.right(6000).toStdString() << tests.err.right(6000).toStdString();
        const QByteArray summary = ReadAll(work->filePath(QStringLiteral("autopkgtest/summary")));
        for (const char* name : {"commands", "main-window"})
            EXPECT_TRUE(QRegularExpression(QStringLiteral("^%1 +PASS").arg(QLatin1String(name)), QRegularExpression::MultilineOption)
                            .match(QString::fromUtf8(summary)).hasMatch())
                << name << " did not pass:\n" << summary.toStdString()
                << ReadAll(work->filePath(QStringLiteral("autopkgtest/%1-stderr").arg(QLatin1String(name)))).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Release, Package, ::testing::Values("bookworm", "trixie"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

} // namespace
