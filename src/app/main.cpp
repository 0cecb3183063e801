// The program's start. It links only QtCore and the core: a command runs here, with no
// display and none of the toolkit's other libraries loaded; the windows come from the
// desktop module beside the program (cli/desktop_module.h).
#include "cli/command_line.h"
#include "cli/command_messages.h"
#include "cli/desktop_module.h"
#include "platform/program_path.h"
#include "platform/utf8_locale.h"

#include <QStringList>
#include <csignal>
#include <cstdio>

int main(int argc, char** argv)
{
    // Before the arguments are decoded.
    UseUtf8Characters();
    // Where /proc is missing, the program's folder is found from how it was started.
    RememberProgramArgument(argv[0]);
    if (ProgramPath::Instance().ProgramFile().isEmpty()) {
        std::fprintf(stderr, "quorl: cannot find the program's own folder: /proc/self/exe cannot be read and "
                             "the program was not started by a path or from PATH\n");
        return 1;
    }
    const QStringList arguments = DecodedArguments(argc, argv);
    if (WantsCommandLine(arguments)) {
        // A closed pipe is an error a write reports, not a signal that ends the program.
        std::signal(SIGPIPE, SIG_IGN);
        // To the end of the process: the toolkit's plug-ins speak as they unload, too.
        qInstallMessageHandler(CommandQtMessage);
        TStandardStreams streams;
        const int code = RunCommandLine(arguments, streams, WriteSheetsThroughModule);
        // Its message said, a print job it gave up on may still need cancelling.
        FinishSheetJobs();
        if (code == kExitClosedOutput) {
            // Ended as the pipe's signal ends other tools, so a pipeline reads it alike.
            std::signal(SIGPIPE, SIG_DFL);
            std::raise(SIGPIPE);
        }
        return code;
    }

    const bool haveDisplay = !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
    if (!haveDisplay)
        return RefuseWithoutDisplay(argv[0]);
    QString why;
    auto desktop = reinterpret_cast<TQuorlDesktopMain>(DesktopModuleSymbol(kDesktopMainSymbol, &why));
    if (!desktop) {
        std::fprintf(stderr, "quorl: %s\n", qPrintable(why));
        return 1;
    }
    return desktop(&argc, argv);
}
