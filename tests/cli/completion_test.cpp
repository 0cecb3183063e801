// The bash completion the packages install, run by bash as it completes: it offers the
// commands, options and choice values the program itself has.
#include "cli/command_line.h"
#include "cli/npc_formats.h"
#include "npc/rules.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// Standard error is dropped because only the help text, which goes to standard output, is read
// back here.
class NoOutput : public TCommandStreams {
public:
    bool Out(QByteArrayView bytes) override
    {
        out += bytes.toByteArray();
        return true;
    }
    void Err(QByteArrayView) override {}
    QByteArray out;
};

QString NoSheets(const TSheetJob&) { return QStringLiteral("none"); }

// What bash offers for the last of `words` (the word being completed).
QSet<QString> Offered(const QStringList& words)
{
    // The word after the script becomes $0, the completion file $1, and the shift leaves just the
    // words being completed. For "quorl mo" COMP_WORDS is (quorl mo) and COMP_CWORD is 1. The
    // quotes around $@ keep an empty last word, which stands for a word not yet begun.
    QProcess bash;
    bash.start(QStringLiteral("bash"),
               QStringList{QStringLiteral("--norc"), QStringLiteral("-c"),
                           QStringLiteral(R"(source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _quorl;)"
                                          R"( printf '%s\n' "${COMPREPLY[@]}")"),
                           QStringLiteral("bash"), QStringLiteral(QUORL_SOURCE_DIR "/packaging/quorl.bash-completion")}
                   + words);
    // Also false when bash can't be started. The marker is in no expected set, so even the case
    // that expects no offers fails instead of passing on missing output.
    if (!bash.waitForFinished(30000))
        return {QStringLiteral("<bash did not finish>")};
    // A set, so the order of the offers and any repeats don't matter. With an empty COMPREPLY
    // printf still writes one blank line, which SkipEmptyParts removes.
    QSet<QString> offered;
    for (const QString& line : QString::fromUtf8(bash.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts))
        offered << line;
    return offered;
}

// The long options a command's help lists.
QSet<QString> HelpOptions(const QString& command)
{
    NoOutput o;
    RunCommandLine({QStringLiteral("quorl"), command, QStringLiteral("--help")}, o, NoSheets);
    // Takes a line indented by exactly two spaces, steps over a short form such as "-h, " and
    // captures the long name. The multiline option lets ^ match at each line of the help, not just
    // at its start.
    static const QRegularExpression option(QStringLiteral(R"(^  (?:-[a-z], )?(--[a-z][a-z-]*))"),
                                           QRegularExpression::MultilineOption);
    // A help laid out differently would give an empty set here. The minimum of two options per
    // command at the end of the test catches that.
    QSet<QString> found;
    for (auto it = option.globalMatch(QString::fromUtf8(o.out)); it.hasNext();)
        found << it.next().captured(1);
    return found;
}

// A table's names as a shell types them: lower case, "-" for a space.
template <class Index, std::size_t N>
QSet<QString> Typed(const TNameTable<Index, N>& table)
{
    QSet<QString> names;
    for (const char* name : table.Names)
        names << QString::fromLatin1(name).toLower().replace(u' ', u'-');
    return names;
}

TEST(BashCompletion, OffersTheCommandsOptionsAndChoicesTheProgramHas)
{
    const QStringList names = CommandNames();
    const QSet<QString> commands(names.begin(), names.end());
    // The first word may also be help or one of two options, while the word after "help" may only
    // be a command, so the plain set is kept beside this one.
    QSet<QString> first = commands;
    first << QStringLiteral("help") << QStringLiteral("--help") << QStringLiteral("--version");
    QSet<QString> formats;
    for (const TOutputFormatEntry& f : kOutputFormats)
        formats << QString::fromLatin1(f.Name);

    // The last word of each row is the one being completed: "" asks for everything that fits
    // there, "mo" only for what begins so.
    const struct {
        QStringList words;
        QSet<QString> offered;
    } cases[] = {
        {{"quorl", ""}, first},
        {{"quorl", "mo"}, {QStringLiteral("monsters")}},
        {{"quorl", "help", ""}, commands},
        {{"quorl", "roll", "--"}, HelpOptions(QStringLiteral("roll"))},
        {{"quorl", "npc", "--"}, HelpOptions(QStringLiteral("npc"))},
        {{"quorl", "monsters", "--count", "3", "--"}, HelpOptions(QStringLiteral("monsters"))},
        {{"quorl", "npc", "--race", ""}, Typed(RaceNames)},
        {{"quorl", "npc", "--class", ""}, Typed(ClassNames)},
        {{"quorl", "npc", "--sex", ""}, Typed(SexNames)},
        {{"quorl", "npc", "--align", ""}, Typed(AlignmentNames)},
        {{"quorl", "npc", "--align", "chaotic-"},
         {QStringLiteral("chaotic-good"), QStringLiteral("chaotic-neutral"), QStringLiteral("chaotic-evil")}},
        {{"quorl", "npc", "--format", ""}, formats},
        {{"quorl", "monsters", "--format", ""}, formats},
        {{"quorl", "npc", "--count", ""}, {}},
    };
    for (const auto& c : cases) {
        const QSet<QString> offered = Offered(c.words);
        // Equality works both ways: an offer the program doesn't know fails just as a missing one
        // does.
        EXPECT_EQ(offered, c.offered) << c.words.join(u' ').toStdString() << "\noffered: "
                                      << QStringList(offered.begin(), offered.end()).join(u' ').toStdString();
    }
    // Every option the help lists is offered (the help's own "-h" aside).
    for (const QString& command : CommandNames())
        EXPECT_GE(HelpOptions(command).size(), 2) << command.toStdString();
}

} // namespace
