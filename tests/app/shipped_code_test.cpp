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
    QFile program(QStringLiteral(QUORL_PROGRAM));
    ASSERT_TRUE(program.open(QIODevice::ReadOnly));
    const QByteArray bytes = program.readAll();
    // The real page is there, by the same kind of name the doubles would have.
    ASSERT_TRUE(bytes.contains("TPrinterCanvas"));
    for (const char* name : {"TRecordingCanvas", "TImageCanvas", "FixedClock", "FixedProgramPath", "FixedSystemFigures"})
        EXPECT_FALSE(bytes.contains(name)) << name;
}

} // namespace
