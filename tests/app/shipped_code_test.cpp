// What the program is built from: the test doubles (src/doubles/) stay out of it.
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

TEST(ShippedCode, NoSourceOfTheProgramIncludesATestDouble)
{
    const QString src = QStringLiteral(QUORL_SOURCE_DIR "/src/");
    const QRegularExpression include(QStringLiteral(R"(^\s*#\s*include\s*[<"]doubles/)"),
                                     QRegularExpression::MultilineOption);
    int files = 0;
    QDirIterator it(src, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.startsWith(src + QStringLiteral("doubles/")))
            continue;
        ++files;
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        EXPECT_FALSE(include.match(QString::fromUtf8(f.readAll())).hasMatch()) << path.toStdString();
    }
    EXPECT_GT(files, 50);
}

TEST(ShippedCode, TheProgramHoldsNoTestDouble)
{
    // The program and its desktop module; the real seams are there, by the same kind of
    // name the doubles would have.
    const struct {
        const char* file;
        const char* real;
    } shipped[] = {{QUORL_PROGRAM, "SteppedClock"}, {QUORL_DESKTOP_MODULE, "TPrinterCanvas"}};
    for (const auto& s : shipped) {
        QFile program(QString::fromUtf8(s.file));
        ASSERT_TRUE(program.open(QIODevice::ReadOnly)) << s.file;
        const QByteArray bytes = program.readAll();
        ASSERT_TRUE(bytes.contains(s.real)) << s.file;
        for (const char* name : {"TRecordingCanvas", "TImageCanvas", "FixedClock", "FixedProgramPath", "FixedSystemFigures"})
            EXPECT_FALSE(bytes.contains(name)) << s.file << ": " << name;
    }
}

TEST(ShippedCode, TheProgramLinksNoToolkitLibraryButQtCore)
{
    // A command must start without the widget, painting or print libraries: the
    // program's own file names none of them; the module beside it holds them.
    QFile program(QStringLiteral(QUORL_PROGRAM));
    ASSERT_TRUE(program.open(QIODevice::ReadOnly));
    const QByteArray bytes = program.readAll();
    EXPECT_TRUE(bytes.contains("libQt6Core.so"));
    for (const char* library : {"libQt6Gui", "libQt6Widgets", "libQt6PrintSupport", "libcups", "libX11"})
        EXPECT_FALSE(bytes.contains(library)) << library;
    QFile module(QStringLiteral(QUORL_DESKTOP_MODULE));
    ASSERT_TRUE(module.open(QIODevice::ReadOnly));
    EXPECT_TRUE(module.readAll().contains("libQt6Widgets.so"));
}

} // namespace
