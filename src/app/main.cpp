// The program's start. It links only QtCore and the core: a command runs here, with no
// display and none of the toolkit's other libraries loaded; the windows come from the
// desktop module beside the program (cli/desktop_module.h).
#include "cli/command_line.h"
#include "cli/desktop_module.h"
#include "platform/utf8_locale.h"

#include <QStringList>
#include <csignal>
#include <cstdio>

int main(int argc, char** argv)
{
    // Before the arguments are decoded.
    UseUtf8Characters();
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (WantsCommandLine(arguments)) {
        // A closed pipe is an error a write reports, not a signal that ends the program.
        std::signal(SIGPIPE, SIG_IGN);
        TStandardStreams streams;
        return RunCommandLine(arguments, streams, WriteSheetsThroughModule);
    }

    const bool haveDisplay = !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
    if (!haveDisplay) {
        std::fprintf(stderr,
                     "Quorl is a desktop program and needs a display, but none was found.\n"
                     "Start it from a desktop session, or without one under a virtual X server:\n"
                     "    xvfb-run -a %s\n"
                     "Its commands need no display: %s --help lists them.\n",
                     argv[0], argv[0]);
        return 1;
    }
    QString why;
    auto desktop = reinterpret_cast<TQuorlDesktopMain>(DesktopModuleSymbol(kDesktopMainSymbol, &why));
    if (!desktop) {
        std::fprintf(stderr, "quorl: %s\n", qPrintable(why));
        return 1;
    }
    return desktop(&argc, argv);
}
