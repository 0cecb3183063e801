#pragma once
// The command line: "quorl roll", "quorl npc", "quorl monsters", --help and --version.
// It needs no display and loads no toolkit beyond QtCore, except to make sheets. Each
// command is a file of its own (cli/*_command.h), and all speak by cli/command.h.
#include "cli/command.h"
#include "cli/program_options.h"
#include "cli/sheet_job.h"

#include <QStringList>

// The commands, as "quorl help" and the completion know them.
QStringList CommandNames();

// Runs the command line; arguments[0] is the program. `sheets` draws --pdf and --print
// jobs (the desktop module's writer in the program).
int RunCommandLine(const QStringList& arguments, TCommandStreams& streams, TSheetWriter sheets);
