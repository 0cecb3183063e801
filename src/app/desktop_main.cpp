// The desktop program: the main window and its tools, and the sheets the command line
// prints. Built as the module the executable loads (cli/desktop_module.h).
#include "app/dm_form.h"
#include "app/quorl_art.h"
#include "cli/desktop_module.h"
#include "npc/ui/sheet_book.h"
#include "platform/errors.h"
#include "platform/dialogs.h"
#include "platform/program_path.h"
#include "platform/shared_file.h"
#include "platform/ui/application.h"
#include "platform/ui/handler.h"
#include "platform/ui/look.h"
#include "platform/ui/qt_dialogs.h"
#include "run/run_state.h"
#include "settings/settings_save.h"
#include "settings/ui/form_settings.h"

#include <QGuiApplication>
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

extern "C" __attribute__((visibility("default"))) int QuorlDesktopMain(int* argcp, char** argv)
{
    int& argc = *argcp;
    CatchTermination();
    ChooseWindowSystem();
    TApplication app(argc, argv);
    UseSettingsFileForWindows();
    SetApplicationTitle(QStringLiteral("Quorl 1.2 for Windows"));
    QApplication::setWindowIcon(QuorlArt::QuorlIcon());
    QtDialogs dialogs;
    Dialogs::SetInstance(&dialogs);
    // A write in place that a killed copy left half done is completed before anything reads.
    FinishInterruptedWrites(SettingsFilePath());

    TRunState run;
    auto* mainForm = new TDM_FORM(run);
    CloseOnTermination(mainForm);
    mainForm->show();
    const int result = app.exec();
    SetProgramEnding(true);
    DestroyForm(mainForm);
    // What a locked or refused save kept is written now at the latest.
    Guard([] { FlushPendingSettings(); });
    Dialogs::SetInstance(nullptr);
    return result;
}

extern "C" __attribute__((visibility("default"))) int QuorlWriteSheets(const TSheetJob* job, QString* why)
{
    // The sheets are drawn off screen: printing needs no display.
    InstallFaceSubstitutes();
    static char program[] = "quorl", platform[] = "-platform", offscreen[] = "offscreen";
    char* argv[] = {program, platform, offscreen, nullptr};
    int argc = 3;
    QGuiApplication app(argc, argv);
    try {
        WriteSheets(*job);
        return 0;
    } catch (const QuorlError& e) {
        *why = e.Text();
    } catch (const std::exception& e) {
        *why = QString::fromLocal8Bit(e.what());
    }
    return 2;
}
