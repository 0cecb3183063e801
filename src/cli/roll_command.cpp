/*
 * Rolls the dice expressions given as arguments or on standard input and prints one line for each.
 * Roll first reorders the arguments so that the parser cannot take "-1+d4" for options, then
 * gathers the texts, parses them all, seeds the dice and rolls in the order given. Output is
 * collected and emitted at the end, so a fault at any stage prints no results.
 */
#include "cli/roll_command.h"

#include "cli/command_options.h"
#include "dice/dice.h"
#include "dice/notation.h"

#include <QHash>
#include <vector>

namespace {

// The notation's own rows (NotationHelp) stand between these two.
const char* const kRollHelp = R"(Usage: quorl roll [--at HH:MM:SS.cc] EXPR...
Rolls each dice expression with the program's own dice and prints its total and
its dice, one line each: "4d6kh3: 11 = [5 3 3 (1)]". A die that does not count
is in parentheses; an exploded die shows its throws, "6+1".

)";
const char* const kRollHelpEnd = R"(
Options:
  --at HH:MM:SS.cc  seed the dice as at that time of day, as the main window
                    seeds them when it starts: the same time gives the same
                    dice. Without it the dice are seeded from the system's
                    random bytes, so runs never share or chain their dice
  -h, --help        show this help and stop

An EXPR of "-" reads expressions from standard input, one a line (blank lines
are skipped). An expression may start with a minus ("-1+d4"); after "--" every
argument is an expression.
A faulty expression is refused with its column, and nothing is rolled.
Examples:
  quorl roll 3d6
  quorl roll 4d6kh3 4d6kh3 4d6kh3 4d6kh3 4d6kh3 4d6kh3
  quorl roll '2d20kh1 + 5' d% 3d6! --at 20:15:00.00
  quorl roll 'floor(8d6/2)' '(2d6+1)*2' '{4d6+2d8, 3d20}k1'
  quorl roll -1+d4
  printf '3d6\n2d8+1\n' | quorl roll -
)";

// The roll's help with the notation's rows, made once.
QByteArray RollHelp()
{
    static const QByteArray text = QByteArray(kRollHelp) + NotationHelp().toUtf8() + kRollHelpEnd;
    return text;
}

// The arguments with the expressions last, after "--".
QStringList ExpressionsLast(const QStringList& args)
{
    // The program's name stays first, as the parser expects: "-1+d4 --at 20:15:00.00 3d6" becomes
    // "--at 20:15:00.00 -- -1+d4 3d6".
    QStringList options{args.value(0)}, expressions;
    bool ended = false;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        if (ended || !a.startsWith(u'-') || a == QStringLiteral("-") || StartsAsExpression(a)) {
            expressions << a;
        } else if (a == QStringLiteral("--")) {
            // The user's "--" is dropped because one is added below; a second one is an expression
            // like any other argument after it.
            ended = true;
        } else {
            options << a;
            // The time has to move along with its option, or it would be taken for an expression.
            if (a == QStringLiteral("--at") && i + 1 < args.size())
                options << args[++i];
        }
    }
    return options + QStringList{QStringLiteral("--")} + expressions;
}

// The expressions of "-": standard input's lines, blank ones left out.
QStringList StandardInputExpressions(TCommandStreams& io, QStringList* where)
{
    QByteArray all;
    QString why;
    if (!io.In(&all, &why))
        throw TRefusal{QStringLiteral("standard input: %1").arg(why)};
    QStringList found;
    const QList<QByteArray> lines = all.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // A line of a file written on another system ends in a carriage return too.
        const QString line = QString::fromUtf8(lines[i].endsWith('\r') ? lines[i].chopped(1) : lines[i]);
        if (line.trimmed().isEmpty())
            continue;
        // Blank lines are counted though skipped, so the number matches the line in the user's
        // input.
        found << line;
        *where << QStringLiteral("standard input line %1: ").arg(i + 1);
    }
    return found;
}

// An expression's fault, with where it came from and its column.
TRefusal ExpressionFault(const QString& where, const QString& text, const TNotationFault& fault)
{
    return TRefusal{QStringLiteral("%1\"%2\": column %3: %4")
                        .arg(where, Excerpt(text, fault.Column))
                        .arg(fault.Column)
                        .arg(fault.Message)};
}

void Roll(TCommand& c)
{
    c.Arguments() = ExpressionsLast(c.Arguments());
    QCommandLineParser& p = c.Parser();
    const QCommandLineOption at = ValueOption("at");
    p.addOption(at);
    if (!c.Parse(RollHelp, QStringLiteral("To roll an expression that starts with '-', put '--' before it.")))
        return;
    const QStringList given = p.positionalArguments();
    if (given.isEmpty())
        throw TUsageFault{QStringLiteral("give a dice expression, such as 3d6")};
    // Where each expression came from, for its fault: empty for an argument.
    QStringList texts, where;
    // Standard input is read to its end the first time, so a repeated "-" adds nothing.
    bool inputRead = false;
    for (const QString& t : given) {
        if (t != QStringLiteral("-")) {
            texts << t;
            where << QString();
        } else if (!inputRead) {
            inputRead = true;
            // The call appends to `where` as many entries as it returns, which keeps both lists
            // the same length: where[i] belongs to texts[i].
            texts += StandardInputExpressions(c.Streams(), &where);
        }
    }
    // Every expression is read before any die is thrown: a fault rolls nothing.
    // A text given many times is read once.
    std::vector<TDiceExpression> expressions;
    // Maps each text to its parsed expression: for "3d6 d% 3d6" two expressions are kept and this
    // holds 0, 1, 0. The repeated text is still rolled anew each time.
    std::vector<size_t> of;
    QHash<QString, size_t> read;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const QString& t = texts[i];
        if (const auto seen = read.constFind(t); seen != read.cend()) {
            of.push_back(*seen);
            continue;
        }
        TNotationParse parsed = ParseDiceNotation(t);
        if (!parsed.Expression)
            throw ExpressionFault(where[i], t, parsed.Fault);
        // The size before push_back is the index the new expression will get, so both uses must
        // come before it.
        read.insert(t, expressions.size());
        of.push_back(expressions.size());
        expressions.push_back(std::move(*parsed.Expression));
    }
    // The clock is set from --at before Reseed, since that time is to decide the seed. Seeding
    // happens once for the whole run; doing it per expression would make equal expressions repeat
    // their dice.
    TSteppedClock clock(StartTime(p, at));
    Reseed();
    QByteArray out;
    TExpressionRoll roll;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const TDiceExpression& e = expressions[of[size_t(i)]];
        RollDiceExpression(e, roll);
        // Some faults show only once dice are thrown; column 0 means there was none. Lines already
        // gathered in `out` are lost with the exception.
        if (roll.Fault.Column)
            throw ExpressionFault(where[i], texts[i], roll.Fault);
        // The line break is added after Escaped, so it stays a real one.
        out += (Escaped(texts[i].trimmed() + QStringLiteral(": ") + DescribeRoll(e, roll)) + u'\n').toUtf8();
    }
    c.Emit(out);
}

} // namespace

const TCommandEntry kRollCommand{"roll", RollHelp, Roll};

bool StartsAsExpression(const QString& a)
{
    // "-1+d4" and "-d6" qualify; "-" alone, "--at" and "-h" do not. The size test guards the reads
    // of the second character.
    return a.size() > 1 && a[0] == u'-' && (a[1].isDigit() || a[1] == u'd' || a[1] == u'D');
}
