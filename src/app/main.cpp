#include "app/dm_form.h"
#include "app/quorl_art.h"
#include "platform/dialogs.h"
#include "platform/ui/application.h"
#include "platform/ui/qt_dialogs.h"

#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {
int signalPipe[2] = {-1, -1};

void OnTerminate(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = write(signalPipe[1], &byte, 1);
}

// A logout or `kill` closes the main window as its close button does, so the settings
// and the window's place are saved. The signals are caught from the start; the request
// waits in the pipe until the main window can act on it.
void CatchTermination()
{
    if (pipe(signalPipe) != 0)
        return;
    struct sigaction action = {};
    action.sa_handler = OnTerminate;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
}

void CloseOnTermination(QWidget* mainForm)
{
    if (signalPipe[0] < 0)
        return;
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, mainForm);
    QObject::connect(notifier, &QSocketNotifier::activated, mainForm, [mainForm] {
        char byte;
        [[maybe_unused]] const ssize_t n = read(signalPipe[0], &byte, 1);
        mainForm->close();
    });
}
} // namespace

int main(int argc, char** argv)
{
    const bool haveDisplay = !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
    if (!haveDisplay) {
        std::fprintf(stderr,
                     "Quorl is a desktop program and needs a display, but none was found.\n"
                     "Start it from a desktop session, or without one under a virtual X server:\n"
                     "    xvfb-run -a %s\n",
                     argv[0]);
        return 1;
    }
    CatchTermination();
    TApplication app(argc, argv);
    SetApplicationTitle(QStringLiteral("Quorl 1.2 for Windows"));
    QApplication::setWindowIcon(QuorlArt::QuorlIcon());
    QtDialogs dialogs;
    Dialogs::SetInstance(&dialogs);

    auto* mainForm = new TDM_FORM();
    CloseOnTermination(mainForm);
    mainForm->show();
    const int result = app.exec();
    mainForm->Destroy();
    Dialogs::SetInstance(nullptr);
    return result;
}
