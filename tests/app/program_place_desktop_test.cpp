// The program's main window as a user meets it, started anew each time under a real
// window manager: it reopens at its frame at every start, also after the user moved it,
// in screen pixels at any scale factor, and wholly on a screen smaller than the one it
// was left on.
#include "support/desktop/installed_program.h"
#include "support/desktop/x_desktop.h"
#include "support/qt_printers.h"

#include <QProcess>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The program's environment on `display`, the platform left to the program's choice.
QProcessEnvironment OnDisplay(const QString& display)
{
    // Starts from the test's own environment and changes only what selects a display. A platform
    // name left in it would decide for the program, and a Wayland display could draw it away from
    // the X display given here.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("DISPLAY"), display);
    return env;
}

TEST(ProgramPlace, TheMainWindowReopensAtItsFrameAtEveryStart)
{
    SKIP_WITHOUT_DESKTOP();
    const InstalledProgram quorl;
    ASSERT_TRUE(quorl.Installed());
    const QString display = TestDesktop()->Display();
    // This is the place expected at the next start. It changes during the second run, so starts 1
    // and 2 check the stored place and starts 3 and 4 the one the user chose.
    QRect wanted(210, 160, 700, 500);
    ASSERT_TRUE(quorl.StoreMainPlace(wanted));
    for (int start = 1; start <= 4; ++start) {
        QProcess program;
        program.setProcessEnvironment(OnDisplay(display));
        program.start(quorl.Program(), {});
        ASSERT_TRUE(program.waitForStarted(10000));
        // The frame is the outer rectangle, with the window manager's borders and title bar. The
        // client area measured below is the part inside them.
        const auto [window, frame] = SettledMainWindow(display);
        EXPECT_EQ(frame, wanted) << "start " << start;
        if (start == 2 && window) {
            // The user moves and resizes it through the window manager.
            const QSize client = ClientSize(window, display) + QSize(40, 30);
            // The margins are what the window manager adds around the client area. They depend on
            // the window manager, so they are measured and not assumed.
            const QSize margins = frame.size() - ClientSize(window, display);
            // The client area grows by 40 by 30 and the margins stay, so a frame of 700 by 500
            // becomes one of 740 by 530 at (131, 97).
            wanted = QRect(QPoint(131, 97), client + margins);
            AskWindowManagerToMove(window, wanted.topLeft(), client, display);
            // The window manager acts in its own time, so the new frame is polled for up to ten
            // seconds before the program is closed.
            EXPECT_TRUE(QTest::qWaitFor([&] { return FrameOnScreen(window, display) == wanted; }, 10000))
                << FrameOnScreen(window, display);
        }
        EXPECT_TRUE(CloseAndWait(program));
        // The settings are read only after the program has ended, so they hold what this run left
        // behind.
        const QByteArray saved = quorl.Settings();
        EXPECT_TRUE(saved.contains(MainPlaceText(wanted))) << "start " << start << ":\n" << saved.toStdString();
    }
}

// Started again and again without being touched: neither moved (a window manager that
// announces no frame) nor grown by its frame (one that places the frame around the size
// asked for), however often.
TEST(ProgramPlace, TheMainWindowKeepsItsFrameOverTenStarts)
{
    SKIP_WITHOUT_DESKTOP();
    const InstalledProgram quorl;
    ASSERT_TRUE(quorl.Installed());
    const QString display = TestDesktop()->Display();
    const QRect wanted(210, 160, 700, 500);
    ASSERT_TRUE(quorl.StoreMainPlace(wanted));
    for (int start = 1; start <= 10; ++start) {
        QProcess program;
        program.setProcessEnvironment(OnDisplay(display));
        program.start(quorl.Program(), {});
        ASSERT_TRUE(program.waitForStarted(10000));
        EXPECT_EQ(SettledMainWindow(display).second, wanted) << "start " << start;
        EXPECT_TRUE(CloseAndWait(program));
        const QByteArray saved = quorl.Settings();
        ASSERT_TRUE(saved.contains(MainPlaceText(wanted))) << "start " << start << ":\n" << saved.toStdString();
    }
}

TEST(ProgramPlace, TheMainWindowLeftMaximizedStartsMaximizedAndReturnsToItsPlace)
{
    SKIP_WITHOUT_DESKTOP();
    const InstalledProgram quorl;
    ASSERT_TRUE(quorl.Installed());
    const QString display = TestDesktop()->Display();
    const QRect normal(230, 170, 700, 500);
    ASSERT_TRUE(quorl.StoreMainPlace(normal));
    {
        QProcess program;
        program.setProcessEnvironment(OnDisplay(display));
        program.start(quorl.Program(), {});
        ASSERT_TRUE(program.waitForStarted(10000));
        const auto [window, frame] = SettledMainWindow(display);
        ASSERT_EQ(frame, normal);
        AskWindowManagerToMaximize(window, true);
        const auto [same, maximized] = SettledMainWindow(display);
        EXPECT_NE(maximized, normal) << "the window manager did not maximize it";
        EXPECT_TRUE(CloseAndWait(program));
    }
    QByteArray saved = quorl.Settings();
    EXPECT_TRUE(saved.contains("PlaceShowCmd=3\r\n")) << saved.toStdString();
    EXPECT_TRUE(saved.contains(MainPlaceText(normal))) << "the normal place, not the maximized one:\n"
                                                       << saved.toStdString();

    QProcess program;
    program.setProcessEnvironment(OnDisplay(display));
    program.start(quorl.Program(), {});
    ASSERT_TRUE(program.waitForStarted(10000));
    const auto [window, maximized] = SettledMainWindow(display);
    EXPECT_NE(maximized, normal) << "it starts maximized";
    AskWindowManagerToMaximize(window, false);
    // Left the maximized frame first, however long a loaded machine takes to get there.
    EXPECT_TRUE(QTest::qWaitFor([&] { return FrameOnScreen(window, display) != maximized; }, 10000));
    EXPECT_EQ(SettledMainWindow(display).second, normal) << "un-maximized, it is back at its place";
    EXPECT_TRUE(CloseAndWait(program));
    saved = quorl.Settings();
    EXPECT_TRUE(saved.contains("PlaceShowCmd=1\r\n")) << saved.toStdString();
    EXPECT_TRUE(saved.contains(MainPlaceText(normal))) << saved.toStdString();
}

TEST(ProgramPlace, ASettingsFileFromALargerScreenOpensWhollyOnASmallerOne)
{
    SKIP_WITHOUT_DESKTOP();
    SKIP_WITH_A_GIVEN_DISPLAY();
    const PrivateXDesktop small(TestWindowManagerName(), QSize(800, 600));
    ASSERT_TRUE(small.Running()) << small.WhyNotRunning().toStdString();
    const InstalledProgram quorl;
    ASSERT_TRUE(quorl.Installed());
    // Where the main window was left on a 1280 x 1024 screen.
    const QRect stored(319, 263, 700, 520);
    ASSERT_TRUE(quorl.StoreMainPlace(stored));
    QProcess program;
    program.setProcessEnvironment(OnDisplay(small.Display()));
    program.start(quorl.Program(), {});
    ASSERT_TRUE(program.waitForStarted(10000));
    const auto [window, frame] = SettledMainWindow(small.Display());
    EXPECT_TRUE(QRect(0, 0, 800, 600).contains(frame)) << frame;
    EXPECT_EQ(frame.size(), stored.size()) << "moved on, keeping its size";
    EXPECT_TRUE(CloseAndWait(program));
}

// The scale factor is kept as text because it is handed to the program in an environment variable.
class AtScale : public ::testing::TestWithParam<const char*> {};

TEST_P(AtScale, TheStoredFrameIsInScreenPixelsAndRoundTripsExactly)
{
    SKIP_WITHOUT_DESKTOP();
    SKIP_WITH_A_GIVEN_DISPLAY();
    // Large enough for the main window at twice its size.
    const PrivateXDesktop large(TestWindowManagerName(), QSize(1920, 1440));
    ASSERT_TRUE(large.Running()) << large.WhyNotRunning().toStdString();
    const InstalledProgram quorl;
    ASSERT_TRUE(quorl.Installed());
    QProcessEnvironment env = OnDisplay(large.Display());
    env.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::fromLatin1(GetParam()));
    // A first start learns the frame's margins.
    ASSERT_TRUE(quorl.StoreMainPlace(QRect(100, 100, 1500, 1100)));
    QSize margins;
    {
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(quorl.Program(), {});
        ASSERT_TRUE(program.waitForStarted(10000));
        const auto [window, frame] = SettledMainWindow(large.Display());
        ASSERT_FALSE(frame.isEmpty());
        margins = frame.size() - ClientSize(window, large.Display());
        EXPECT_TRUE(CloseAndWait(program));
    }
    // Odd screen pixels, which no logical position or size names at 1.5 or 2, and even
    // ones; the window's own area is what Qt would size in steps.
    struct Case {
        QPoint corner;
        QSize client;
    };
    for (const Case c : {Case{{211, 161}, {1401, 977}}, Case{{210, 160}, {1400, 976}}, Case{{213, 160}, {1400, 979}}}) {
        const QRect stored(c.corner, c.client + margins);
        ASSERT_TRUE(quorl.StoreMainPlace(stored));
        for (int start = 1; start <= 2; ++start) {
            FrameWatch watch(large.Display());
            QProcess program;
            program.setProcessEnvironment(env);
            program.start(quorl.Program(), {});
            ASSERT_TRUE(program.waitForStarted(10000));
            const auto [window, frame] = SettledMainWindow(large.Display());
            EXPECT_EQ(frame, stored) << "start " << start;
            // Mapped at its place, to the screen pixel, from the first.
            const QList<QRect> seen = watch.PlacesWhileMapped(window);
            for (const QRect& place : seen)
                EXPECT_EQ(place.topLeft(), seen.last().topLeft())
                    << "start " << start << ": the frame was seen at " << ::testing::PrintToString(seen);
            EXPECT_EQ(ClientSize(window, large.Display()), c.client) << "start " << start;
            EXPECT_TRUE(CloseAndWait(program));
            const QByteArray saved = quorl.Settings();
            EXPECT_TRUE(saved.contains(MainPlaceText(stored))) << "start " << start << ":\n" << saved.toStdString();
        }
    }
}

// GoogleTest allows only letters, digits and underscores in these names, so the dot is replaced
// and "1.5" becomes "x1_5".
INSTANTIATE_TEST_SUITE_P(Factors, AtScale, ::testing::Values("1", "1.5", "2"), [](const auto& info) {
    std::string name = info.param;
    for (char& c : name)
        c = c == '.' ? '_' : c;
    return "x" + name;
});

} // namespace
