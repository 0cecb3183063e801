/*
 * Decides from the raw arguments whether the windows or the command line should start, and answers
 * the requests that belong to no single command. WantsCommandLine only inspects; RunProgramOptions
 * writes help or version text to the streams, or throws a TUsageFault. The program's help is built
 * from the format table and each command's help from its own entry.
 */
#include "cli/program_options.h"

#include "cli/npc_formats.h"
#include "cli/roll_command.h"

#include <algorithm>

#ifndef QUORL_VERSION_TEXT
// Must be a string literal, since the version line joins it to its neighbours at compile time.
#define QUORL_VERSION_TEXT "1.2"
#endif

namespace {

// The window system's options, which the desktop program's application object takes.
const QStringList kToolkitOptionsWithValue{
    QStringLiteral("platform"), QStringLiteral("platformpluginpath"), QStringLiteral("platformtheme"),
    QStringLiteral("plugin"), QStringLiteral("qwindowgeometry"), QStringLiteral("qwindowicon"),
    QStringLiteral("qwindowtitle"), QStringLiteral("display"), QStringLiteral("geometry"),
    QStringLiteral("style"), QStringLiteral("stylesheet"), QStringLiteral("session"), QStringLiteral("name"),
    QStringLiteral("title"), QStringLiteral("visual")};
// These take no value, so the argument after one is judged by itself.
const QStringList kToolkitFlags{QStringLiteral("reverse"), QStringLiteral("widgetcount"), QStringLiteral("nograb"),
                                QStringLiteral("dograb"), QStringLiteral("sync")};

// "{npc}" is the npc command's line, which names the formats of the table.
const char* const kTopHelp = R"(Usage: quorl [COMMAND] [OPTIONS]
Quorl, the game master's assistant. Without a command it opens its main window,
which needs a display; the commands need none.

Commands:
  roll EXPR...   roll dice written in dice notation, such as 3d6 or 2d20kh1+5
{npc}
  monsters       roll monsters' hit points as the combat tracker's GENERATE does
  help COMMAND   describe a command and its options

Options:
  -h, --help     show this help and stop
  -v, --version  show the version and stop

"quorl COMMAND --help" and "quorl help COMMAND" describe a command.
)";

// The column the commands' texts start in, in the program's help.
constexpr qsizetype kCommandTextColumn = 17;

// The formats' titles fill the sentence, "text, JSON, CSV", so a new row in kOutputFormats shows
// up here without an edit.
QByteArray TopHelp()
{
    QStringList formats;
    for (const TOutputFormatEntry& f : kOutputFormats)
        formats << QString::fromLatin1(f.Title);
    const QString npc = WrappedHelp(QStringLiteral("  npc").leftJustified(kCommandTextColumn - 1),
                                    QStringLiteral("roll characters under the NPC generator's rules, as %1, a PDF of "
                                                   "character sheets or of a roster, or a print job")
                                        .arg(formats.join(QStringLiteral(", "))),
                                    kCommandTextColumn);
    return QString::fromUtf8(kTopHelp).replace(QStringLiteral("{npc}"), npc).toUtf8();
}

} // namespace

bool WantsCommandLine(const QStringList& arguments)
{
    // Argument 0 is the program's own name. Without further arguments the loop does not run and
    // the windows start.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        QString a = arguments[i];
        if (!a.startsWith(u'-') || a == QStringLiteral("-") || a == QStringLiteral("--"))
            return true;
        // One dash or two are taken alike, so "-style" and "--style" match the same entry.
        a.remove(0, a.startsWith(QStringLiteral("--")) ? 2 : 1);
        if (kToolkitFlags.contains(a))
            continue;
        // The value is skipped with its option, or "offscreen" in "-platform offscreen" would pass
        // for a command. An option that lacks its value as the last argument falls through to the
        // command line.
        if (kToolkitOptionsWithValue.contains(a) && i + 1 < arguments.size()) {
            ++i;
            continue;
        }
        // The joined form: in "--style=fusion" the part before the sign, "style", is looked up.
        if (const qsizetype eq = a.indexOf(u'='); eq > 0 && kToolkitOptionsWithValue.contains(a.left(eq)))
            continue;
        return true;
    }
    return false;
}

void RunProgramOptions(const QStringList& arguments, TCommandStreams& io, std::span<const TCommandEntry* const> commands)
{
    // value() gives an empty string when the argument is absent, so a short list needs no test of
    // its own.
    const QString first = arguments.value(1);
    if (first == QStringLiteral("-h") || first == QStringLiteral("--help") || first == QStringLiteral("help")) {
        const QString topic = first == QStringLiteral("help") ? arguments.value(2) : QString();
        if (topic.isEmpty()) {
            EmitAll(io, TopHelp());
            return;
        }
        const auto named = std::find_if(commands.begin(), commands.end(),
                                        [&](const TCommandEntry* c) { return topic == QLatin1String(c->Name); });
        if (named == commands.end())
            throw TUsageFault{QStringLiteral("help: unknown command %1").arg(Quoted(topic))};
        // The program's name, "help" and the topic make three; a fourth argument is refused rather
        // than ignored.
        if (arguments.size() > 3)
            throw TUsageFault{QStringLiteral("help: unexpected argument %1").arg(Quoted(arguments[3]))};
        EmitAll(io, (*named)->Help());
        return;
    }
    if (first == QStringLiteral("-v") || first == QStringLiteral("--version")) {
        EmitAll(io, "Quorl " QUORL_VERSION_TEXT "\n");
        return;
    }
    if (first.startsWith(u'-')) {
        // Something like "-1+d4" is probably a roll given without its command, so the fault also
        // shows how to roll it.
        throw TUsageFault{QStringLiteral("Unknown option %1.").arg(u'\'' + Excerpt(first) + u'\'')
                          + (StartsAsExpression(first) ? QStringLiteral(" To roll it: quorl roll -- %1").arg(Excerpt(first)) : QString())};
    }
    throw TUsageFault{QStringLiteral("unknown command %1").arg(u'\'' + Excerpt(first) + u'\'')};
}
