// The desktop program: the main window and its tools, and the sheets the command line
// prints. Built as the module the executable loads (cli/desktop_module.h).
#include "app/dm_form.h"
#include "app/quorl_art.h"
#include "cli/desktop_module.h"
#include "npc/ui/sheet_book.h"
#include "platform/errors.h"
#include "platform/dialogs.h"
#include "platform/program_path.h"
#include "platform/quit_request.h"
#include "platform/shared_file.h"
#include "platform/ui/application.h"
#include "platform/ui/handler.h"
#include "platform/ui/look.h"
#include "platform/ui/qt_dialogs.h"
#include "print/print_service.h"
#include "run/run_state.h"
#include "settings/settings_save.h"
#include "settings/ui/settings_file_forms.h"

#include <QDialog>
#include <QGuiApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <cstdio>
#include <unistd.h>

namespace {
// A logout or `kill` (platform/quit_request.h) ends the program from wherever it is:
// every dialog and message box is closed as its close box does, the main window as its
// close button does, and every event loop ends, so that the program's end writes the
// settings and the places, within the grace of the request.
void EndOnQuitRequest(const QPointer<QWidget>* mainWindow)
{
    if (QuitRequestFd() < 0)
        return;
    auto* notifier = new QSocketNotifier(QuitRequestFd(), QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [notifier, mainWindow] {
        notifier->setEnabled(false);
        QWidget* mainForm = *mainWindow;
        char byte;
        while (read(QuitRequestFd(), &byte, 1) > 0) {
        }
        // From the top of the stack of modal windows down; one that will not close ends
        // the loop, its event loop ends anyway below.
        for (int i = 0; i < 64; ++i) {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || dialog == mainForm)
                break;
            Guard([&] { dialog->reject(); });
            if (QApplication::activeModalWidget() == dialog)
                break;
        }
        if (mainForm && mainForm->isVisible())
            Guard([&] { mainForm->close(); });
        QCoreApplication::exit(0);
    });
}
} // namespace

extern "C" __attribute__((visibility("default"))) int QuorlDesktopMain(int* argcp, char** argv)
{
    int& argc = *argcp;
    RememberProgramArgument(argv[0]);
    // Caught from the start; a request before the windows can act waits in its pipe.
    CatchQuitSignals();
    if (!ChooseWindowSystem())
        return RefuseWithoutDisplay(argv[0]);
    TApplication app(argc, argv);
    UseSettingsFileForWindows();
    SetApplicationTitle(QStringLiteral("Quorl 1.2 for Windows"));
    QApplication::setWindowIcon(QuorlArt::QuorlIcon());
    QtDialogs dialogs;
    Dialogs::SetInstance(&dialogs);
    // A write in place that a killed copy left half done is completed before anything reads.
    FinishInterruptedWrites(SettingsFilePath());

    TRunState run;
    QPointer<QWidget> shown;
    EndOnQuitRequest(&shown);
    auto* mainForm = new TDM_FORM(run);
    shown = mainForm;
    mainForm->show();
    // A request that came while the window was made is not lost in a loop that starts
    // after it: exec() would forget that it was asked to end.
    const int result = QuitRequested() ? 0 : app.exec();
    SetProgramEnding(true);
    if (QuitRequested() && mainForm->isVisible())
        Guard([&] { mainForm->close(); });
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

extern "C" __attribute__((visibility("default"))) int QuorlFinishSheetJobs()
{
    return PrintService::WaitForJobsInFlight(PrintService::AnswerMs()) ? 0 : 1;
}
