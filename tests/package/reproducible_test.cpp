// The same source gives the same package to the byte, built in another folder at
// another time: what the build writes carries neither.
#include "support/package_build.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <utility>

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The files of two packages that differ, and the control parts where they do, for the
// failure message.
QStringList DifferingMembers(const QString& a, const QString& b, const QString& scratch)
{
    QStringList out;
    const QString left = scratch + QStringLiteral("/left"), right = scratch + QStringLiteral("/right");
    for (const auto& [deb, folder] : {std::pair{a, left}, std::pair{b, right}}) {
        QDir(folder).removeRecursively();
        RunCommand(Tool("dpkg-deb"), {QStringLiteral("-R"), deb, folder});
    }
    QDirIterator it(left, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(left).relativeFilePath(path);
        if (ReadAll(path) != ReadAll(right + u'/' + relative))
            out << relative;
    }
    if (out.isEmpty())
        out << QStringLiteral("(only the archive's own headers or times)");
    return out;
}

TEST(PackageBuild, TwiceInTwoFoldersAtTwoTimesGivesTheSameBytes)
{
    if (const QString missing = MissingPackageTools(); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString() << " is missing: no Debian package can be built here";
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    // Folders of different names and depths, so that no path can agree by chance.
    const QStringList sources{work.filePath(QStringLiteral("first/quorl")),
                              work.filePath(QStringLiteral("second/a/deeper/place"))};
    const QString arch = DebianArchitecture();
    // One export, copied (with new file times): the same source, however the tree is
    // edited meanwhile.
    ASSERT_TRUE(ExportSource(sources[0]));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(sources[1]).path()));
    ASSERT_EQ(RunCommand(Tool("cp"), {QStringLiteral("-r"), sources[0], sources[1]}).exitCode, 0);
    for (const QString& source : sources) {
        const CommandResult r = BuildPackage(source, PackageChecks::Skip);
        ASSERT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
        // Whole seconds apart at least, which is what archive times count in.
        QThread::msleep(1100);
    }
    for (const QString& name : {QStringLiteral("quorl_" QUORL_VERSION "_%1.deb"), QStringLiteral("quorl-dbgsym_" QUORL_VERSION "_%1.deb")}) {
        const QString file = name.arg(arch);
        const QByteArray first = ReadAll(QFileInfo(sources[0]).path() + u'/' + file);
        const QByteArray second = ReadAll(QFileInfo(sources[1]).path() + u'/' + file);
        ASSERT_FALSE(first.isEmpty()) << file.toStdString();
        EXPECT_TRUE(first == second) << file.toStdString() << " differs between the two builds: "
                                     << DifferingMembers(QFileInfo(sources[0]).path() + u'/' + file,
                                                         QFileInfo(sources[1]).path() + u'/' + file, work.path())
                                            .join(u' ')
                                            .toStdString();
    }
}

} // namespace
