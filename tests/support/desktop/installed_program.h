#pragma once
// The program installed into a folder of its own (where it keeps its settings), started
// as a user starts it, on a desktop of the tests.
#include "support/desktop/x_desktop.h"
#include "support/program_run.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class InstalledProgram {
public:
    InstalledProgram()
    {
        const CommandResult r = RunCommand(QStringLiteral(QUORL_CMAKE), {QStringLiteral("--install"),
                                                                          QStringLiteral(QUORL_BUILD_DIR),
                                                                          QStringLiteral("--prefix"), prefix_.path()});
        installed_ = prefix_.isValid() && r.exitCode == 0;
    }
    bool Installed() const { return installed_; }
    QString Program() const { return prefix_.filePath(QStringLiteral("quorl")); }
    QString Ini() const { return prefix_.filePath(QStringLiteral("QUORL.INI")); }

    // Writes the main window's stored frame (and nothing else) into the settings file.
    bool StoreMainPlace(const QRect& frame, int showCmd = 1) const
    {
        QFile ini(Ini());
        if (!ini.open(QIODevice::WriteOnly))
            return false;
        ini.write(QStringLiteral("[DM_FORM]\r\nPlaceFlags=0\r\nPlaceShowCmd=%1\r\nPlaceNormPosL=%2\r\nPlaceNormPosT=%3\r\n"
                                 "PlaceNormPosR=%4\r\nPlaceNormPosB=%5\r\n")
                      .arg(showCmd)
                      .arg(frame.left())
                      .arg(frame.top())
                      .arg(frame.left() + frame.width())
                      .arg(frame.top() + frame.height())
                      .toLatin1());
        return true;
    }
    QByteArray Settings() const
    {
        QFile f(Ini());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private:
    QTemporaryDir prefix_;
    bool installed_ = false;
};

// The settings file's text for the main window's frame.
inline QByteArray MainPlaceText(const QRect& frame)
{
    return QStringLiteral("PlaceNormPosL=%1\r\nPlaceNormPosT=%2\r\nPlaceNormPosR=%3\r\nPlaceNormPosB=%4")
        .arg(frame.left())
        .arg(frame.top())
        .arg(frame.left() + frame.width())
        .arg(frame.top() + frame.height())
        .toLatin1();
}

// The title of the program's main window.
inline QString MainWindowTitle() { return QStringLiteral("Quorl for Windows 1.2"); }

// Waits (bounded) until the main window of a started program is on `display` and its
// frame has stayed the same for a while; returns its native id and that frame.
inline std::pair<unsigned long, QRect> SettledMainWindow(const QString& display, int ms = 20000)
{
    // Longer than the program mends a new window, with room for a slow (sanitizer) build.
    constexpr int kStillMs = 1000;
    unsigned long window = 0;
    QRect frame;
    QElapsedTimer still;
    still.start();
    [[maybe_unused]] const bool settled = QTest::qWaitFor(
        [&] {
            window = window ? window : FindWindowTitled(MainWindowTitle(), display);
            const QRect now = window ? FrameOnScreen(window, display) : QRect();
            if (now != frame) {
                frame = now;
                still.restart();
            }
            return !frame.isEmpty() && still.elapsed() >= kStillMs;
        },
        ms);
    return {window, frame};
}
