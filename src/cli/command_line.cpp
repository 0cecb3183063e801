#include "cli/command_line.h"

#include "cli/command_messages.h"
#include "cli/monsters_command.h"
#include "cli/npc_command.h"
#include "cli/roll_command.h"
#include "run/run_state.h"

#include <array>

namespace {

// The commands, in the order the completion offers them.
const std::array<const TCommandEntry*, 3> kCommands{&kRollCommand, &kNpcCommand, &kMonstersCommand};

const TCommandEntry* CommandNamed(const QString& name)
{
    for (const TCommandEntry* c : kCommands)
        if (name == QLatin1String(c->Name))
            return c;
    return nullptr;
}

} // namespace

QStringList CommandNames()
{
    QStringList names;
    for (const TCommandEntry* c : kCommands)
        names << QString::fromLatin1(c->Name);
    return names;
}

int RunCommandLine(const QStringList& arguments, TCommandStreams& io, TSheetWriter sheets)
{
    // Standard error says only what the command says, whatever the environment.
    TCommandMessages quiet;
    const QString first = arguments.value(1);
    const TCommandEntry* command = CommandNamed(first);
    if (!command)
        return AnsweredRun(io, QStringLiteral("quorl"), QStringLiteral("Try 'quorl --help'."),
                           [&] { RunProgramOptions(arguments, io, kCommands); });
    return AnsweredRun(io, QStringLiteral("quorl ") + first, QStringLiteral("Try 'quorl %1 --help'.").arg(first), [&] {
        // A command is a run of its own: its dice come from a source of its own.
        TRunState run;
        TCommand c(QStringList{arguments.value(0)} + arguments.mid(2), io, sheets);
        command->Run(c);
    });
}
