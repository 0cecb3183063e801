/*
 * Rolls a roster of monsters and writes it as text, CSV or JSON. The options are read and checked
 * first; then a stepped clock is installed at the start time, the dice are reseeded and the roster
 * generates its hit points. The whole answer is gathered in one buffer and emitted once at the
 * end, so a refused option leaves standard output empty.
 */
#include "cli/monsters_command.h"

#include "cli/command_options.h"
#include "combat/monster_roster.h"
#include "dice/dice.h"

namespace {

const char* const kMonstersHelp = R"(Usage: quorl monsters [--count N] [--hit-dice H] [OPTIONS]
Rolls monsters' hit points as the combat tracker's GENERATE does: each monster
gets H eight-sided dice; the monsters are named by the tracker's slots A, B,
C ... The last line (text), the "totalHitPoints" (JSON) or the "Total" row
(CSV) is the sum of their hit points.

Options:
  --count N         how many monsters, 1 to 25 (default 1)
  --hit-dice H      hit dice of each, 1 to 50 (default 1)
  --format F        {formats}
  --at HH:MM:SS.cc  seed the dice as at that time of day, as the main window
                    seeds them when it starts; without it, from the system's
                    random bytes
  -h, --help        show this help and stop

Examples:
  quorl monsters --count 6 --hit-dice 3
  quorl monsters --count 25 --hit-dice 8 --format csv
)";

QByteArray MonstersHelp() { return HelpWithFormats(kMonstersHelp).toUtf8(); }

void Monsters(TCommand& c)
{
    QCommandLineParser& p = c.Parser();
    const QCommandLineOption count = ValueOption("count"), hitDice = ValueOption("hit-dice"),
                             format = ValueOption("format"), at = ValueOption("at");
    p.addOptions({count, hitDice, format, at});
    if (!c.Parse(MonstersHelp))
        return;
    c.RefuseArguments();
    MonsterRoster roster;
    // The range's lower end is also the default, here and for the hit dice; the help states these
    // figures by hand, so change them together.
    const int32_t n = p.isSet(count) ? IntegerOption(QStringLiteral("count"), p.value(count), MonsterRoster::kQuantityMin,
                                                     MonsterRoster::kQuantityMax)
                                     : MonsterRoster::kQuantityMin;
    const int32_t dice = p.isSet(hitDice) ? IntegerOption(QStringLiteral("hit-dice"), p.value(hitDice),
                                                          MonsterRoster::kHitDiceMin, MonsterRoster::kHitDiceMax)
                                          : MonsterRoster::kHitDiceMin;
    const TOutputFormat f = p.isSet(format) ? FormatOption(p.value(format)).Format : TOutputFormat::Text;
    // The clock must be in place before Reseed, because with --at the seed comes from that time.
    // Its step stays 0, so the whole roster is rolled as at one moment.
    TSteppedClock clock(StartTime(p, at));
    Reseed();
    // GenerateMonsters takes no arguments: it works from what is set here, so these calls come
    // first.
    roster.SetAutoMode(true);
    roster.SetHitDice(dice);
    roster.SetQuantity(n);
    roster.GenerateMonsters();

    // The total is what the tracker's fight is against: the last line of the text, the
    // last row of the CSV (under its slot column), a member of the JSON object.
    QByteArray out;
    if (f == TOutputFormat::Csv)
        out += "slot,hit_points\r\n";
    if (f == TOutputFormat::Json)
        out += "{\"hitDice\": " + QByteArray::number(dice) + ", \"monsters\": [";
    qint64 total = 0;
    // Slots count from 1, so k goes up to and including n.
    for (int k = 1; k <= n; ++k) {
        const QByteArray letter = MonsterRoster::SlotLetter(k).toLatin1();
        const QByteArray hp = QByteArray::number(roster.Slot(k));
        total += roster.Slot(k);
        switch (f) {
        case TOutputFormat::Text:
            out += letter + ' ' + hp + '\n';
            break;
        case TOutputFormat::Csv:
            out += letter + ',' + hp + "\r\n";
            break;
        case TOutputFormat::Json:
            // The comma goes before each object but the first, which leaves none trailing. The
            // QByteArray in the middle is needed: two plain C strings cannot be added.
            out += (k > 1 ? ",\n  " : "\n  ") + QByteArray("{\"slot\": \"") + letter + "\", \"hitPoints\": " + hp + '}';
            break;
        }
    }
    switch (f) {
    case TOutputFormat::Text:
        out += "Total " + QByteArray::number(total) + '\n';
        break;
    case TOutputFormat::Csv:
        out += "Total," + QByteArray::number(total) + "\r\n";
        break;
    case TOutputFormat::Json:
        // The count is at least 1, so the array closed here is never empty.
        out += "\n], \"totalHitPoints\": " + QByteArray::number(total) + "}\n";
        break;
    }
    c.Emit(out);
}

} // namespace

// The header's extern declaration gives this const object external linkage; without it the command
// table could not link to it.
const TCommandEntry kMonstersCommand{"monsters", MonstersHelp, Monsters};
