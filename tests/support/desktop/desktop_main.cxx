// The main of the tests that run on a real X server under a real window manager: it
// starts a private desktop first and makes it this process's display. Where that cannot
// start, the tests run offscreen and each skips, saying why.
#include "platform/ui/application.h"
#include "platform/utf8_locale.h"
#include "settings/ui/settings_file_forms.h"
#include "support/desktop/x_desktop.h"
#include "support/no_printers.h"

#include <QApplication>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>

int main(int argc, char** argv)
{
    UseUtf8Characters();
    CutOffFromSystemPrinters();
    bool listing = false;
    for (int i = 1; i < argc; ++i)
        listing = listing || std::strcmp(argv[i], "--gtest_list_tests") == 0;
    std::unique_ptr<PrivateXDesktop> desktop;
    if (!listing) {
        const QList<QRect> monitors = TestMonitors();
        desktop = monitors.isEmpty() ? std::make_unique<PrivateXDesktop>()
                                     : std::make_unique<PrivateXDesktop>(TestWindowManagerName(), QSize(2560, 1024),
                                                                         monitors, TestMonitorsSplitTheOutput());
        SetTestDesktop(desktop.get());
    }
    if (desktop && desktop->Running()) {
        qputenv("DISPLAY", desktop->Display().toLatin1());
        qputenv("QT_QPA_PLATFORM", "xcb");
        qunsetenv("WAYLAND_DISPLAY");
        // Nor the user's session bus: the desktop's themes, portals and screen reader
        // would answer there, and nothing of them belongs to the private desktop.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/dev/null/quorl-tests-have-no-session-bus");
    } else {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    int result = 0;
    {
        TApplication app(argc, argv);
        UseSettingsFileForWindows();
        ::testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    SetTestDesktop(nullptr);
    return result;
}
