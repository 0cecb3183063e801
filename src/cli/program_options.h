#pragma once
// The program's own options, before any command: which side starts, and "quorl --help",
// "quorl help COMMAND" and "quorl --version".
#include "cli/command.h"

#include <QStringList>
#include <span>

// True when the arguments ask for the command line rather than the windows: any
// argument but the window system's own ("-platform offscreen", "-style fusion" ...).
bool WantsCommandLine(const QStringList& arguments);

// Answers arguments[1] when it names no command: the help of the program or of one of
// `commands`, the version, else a usage fault for an unknown option or command.
void RunProgramOptions(const QStringList& arguments, TCommandStreams& io, std::span<const TCommandEntry* const> commands);
