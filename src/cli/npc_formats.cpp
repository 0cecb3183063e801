/*
 * Turns a batch of character records into one byte array in three layouts: captioned text blocks,
 * a JSON array and CSV rows. Each writer walks the records in order and appends field by field, so
 * the order of the statements is the order of the output. Names of characters are free text and go
 * through the helper that suits the layout, while class, race, sex and alignment come from name
 * tables by index. SpellLevelsShown decides for each class how many spell levels appear.
 */
#include "cli/npc_formats.h"

#include <array>
#include <charconv>
#include <cstdio>

namespace {

// Indexed by spell level minus one, so a class may show nine spell levels at most.
const std::array<const char*, 9> kOrdinals{"1st", "2nd", "3rd", "4th", "5th", "6th", "7th", "8th", "9th"};

// A name is the user's text: on a terminal its control characters would be commands.
QString Printable(const QString& text)
{
    QString s = text;
    for (QChar& c : s)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = u'?';
    return s;
}

// The name's UTF-8 with JSON's escapes; U+2028 and U+2029 escaped too, for readers
// that take JSON as JavaScript.
void JsonString(QByteArray& out, const QString& text)
{
    // Going byte by byte is sound because every byte of a multi-byte UTF-8 character is 0x80 or
    // more, so none can pass for a quote, a backslash or a control character.
    const QByteArray utf8 = text.toUtf8();
    out += '"';
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(utf8[i]);
        if (b == '"' || b == '\\') {
            out += '\\';
            out += char(b);
        } else if (b < 0x20 || b == 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", unsigned(b));
            // U+2028 is the bytes E2 80 A8 and U+2029 is E2 80 A9. The size test comes first so
            // that a name ending early is not read past its end.
            out += escape;
        } else if (b == 0xE2 && i + 2 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) == 0x80
                   && (static_cast<unsigned char>(utf8[i + 2]) == 0xA8 || static_cast<unsigned char>(utf8[i + 2]) == 0xA9)) {
            out += static_cast<unsigned char>(utf8[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
            // With the loop's own step this passes all three bytes of the character.
            i += 2;
        } else {
            out += char(b);
        }
    }
    out += '"';
}

// A table's name for an index, as the record's texts are: plain ASCII, nothing to escape.
template <class Index, std::size_t N>
const char* NameOf(const TNameTable<Index, N>& table, Index index)
{
    return table.Names[CheckedIndex(index, int(N))];
}

// std::to_chars ignores the locale, so no digit grouping can get into the JSON. It writes no
// terminator, hence the explicit length; the longest 64-bit value takes 20 characters.
void Number(QByteArray& out, long long value)
{
    char digits[24];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, end - digits);
}

// Quotes a field only when a comma, quote, line break or outer space would make it ambiguous.
// Inner quotes are doubled before the outer pair is added, otherwise that pair would be doubled
// too: Al "Red" becomes "Al ""Red""" when written.
void CsvField(QByteArray& out, const QString& text)
{
    QString s = text;
    if (s.contains(u',') || s.contains(u'"') || s.contains(u'\n') || s.contains(u'\r') || s.startsWith(u' ')
        || s.endsWith(u' ')) {
        s.replace(QStringLiteral("\""), QStringLiteral("\"\""));
        s = u'"' + s + u'"';
    }
    out += s.toUtf8();
}

} // namespace

// Writes one block per character with an empty line between blocks; an empty batch gives empty
// output.
QByteArray CharactersAsText(const std::vector<TNpcRecord>& characters)
{
    QByteArray out;
    bool first = true;
    for (const TNpcRecord& c : characters) {
        if (!first)
            out += '\n';
        first = false;
        const std::array<std::pair<const char*, QString>, 16> lines{{
            {"Name :", Printable(c.Name)},
            {"Class :", ClassNames[c.CharClass]},
            {"Race :", RaceNames[c.Race]},
            {"Level :", QString::number(c.Level)},
            {"HP :", QString::number(c.HitPoints)},
            {"AC :", QString::number(c.ArmorClass)},
            {"Gold :", QString::number(c.Gold)},
            {"Sex :", SexNames[c.Sex]},
            {"Align :", AlignmentNames[c.Alignment]},
            {"Str :", QString::number(c.Strength)},
            {"Int :", QString::number(c.Intelligence)},
            {"Wis :", QString::number(c.Wisdom)},
            {"Dex :", QString::number(c.Dexterity)},
            {"Con :", QString::number(c.Constitution)},
            {"Chr :", QString::number(c.Charisma)},
            {"THAC0 :", QString::number(c.Thac0)},
        }};
        for (const auto& [caption, value] : lines)
            out += QByteArray(caption) + ' ' + value.toUtf8() + '\n';
        out += "Saving Throws\n";
        // The order must match SaveWindowLabels, which is read with the same index.
        const std::array<int, 5> saves{c.SaveParalyzation, c.SaveRod, c.SavePetrification, c.SaveBreath, c.SaveSpell};
        for (size_t i = 0; i < saves.size(); ++i)
            out += "  " + QByteArray::number(saves[i]) + ' ' + SaveWindowLabels[i] + '\n';
        // A class with no spell levels gets no line at all. With three levels shown and slots 2,
        // 1, 0 the line reads "Spells : 1st : 2, 2nd : 1, 3rd : 0".
        if (const int shown = SpellLevelsShown(c.CharClass); shown > 0) {
            out += "Spells :";
            for (int level = 1; level <= shown; ++level)
                out += QByteArray(" ") + kOrdinals[size_t(level - 1)] + " : "
                    + QByteArray::number(c.SpellSlots[size_t(level - 1)]) + (level < shown ? "," : "");
            out += '\n';
        }
    }
    return out;
}

QByteArray CharactersAsJson(const std::vector<TNpcRecord>& characters)
{
    QByteArray out;
    // A rough size per record to spare reallocations; longer output still grows the array.
    out.reserve(qsizetype(characters.size()) * 480 + 8);
    out += '[';
    bool first = true;
    for (const TNpcRecord& c : characters) {
        // The separator goes before each record but the first, so no comma trails the last one,
        // which JSON forbids.
        out += first ? "\n  {" : ",\n  {";
        first = false;
        auto number = [&out](const char* key, long long value, bool comma = true) {
            out += '"';
            out += key;
            out += "\": ";
            Number(out, value);
            if (comma)
                out += ", ";
        };
        // Writes the value unescaped, so it suits table names but not user text. It also ends with
        // a comma, so it cannot write the last member of an object.
        auto name = [&out](const char* key, const char* value) {
            out += '"';
            out += key;
            out += "\": \"";
            out += value;
            out += "\", ";
        };
        out += "\"name\": ";
        JsonString(out, c.Name);
        out += ", ";
        name("class", NameOf(ClassNames, c.CharClass));
        name("race", NameOf(RaceNames, c.Race));
        number("level", c.Level);
        number("hitPoints", c.HitPoints);
        number("armorClass", c.ArmorClass);
        number("gold", c.Gold);
        name("sex", NameOf(SexNames, c.Sex));
        name("alignment", NameOf(AlignmentNames, c.Alignment));
        number("strength", c.Strength);
        number("intelligence", c.Intelligence);
        number("wisdom", c.Wisdom);
        number("dexterity", c.Dexterity);
        number("constitution", c.Constitution);
        number("charisma", c.Charisma);
        number("thac0", c.Thac0);
        out += "\"saves\": {";
        number("paralyzationPoisonDeath", c.SaveParalyzation);
        number("rodStaffWand", c.SaveRod);
        number("petrificationPolymorph", c.SavePetrification);
        number("breathWeapon", c.SaveBreath);
        // The last member of "saves" goes without its comma, since the closing brace follows.
        number("spell", c.SaveSpell, false);
        out += "}, \"spells\": ";
        // The array has one entry per level shown, the first for level 1. A class without spell
        // levels gets null, which a reader can tell from an array of zeros.
        if (const int shown = SpellLevelsShown(c.CharClass); shown > 0) {
            out += '[';
            for (int level = 1; level <= shown; ++level) {
                Number(out, c.SpellSlots[size_t(level - 1)]);
                if (level < shown)
                    out += ", ";
            }
            out += ']';
        } else {
            out += "null";
        }
        out += '}';
    }
    // An empty batch closes at once as "[]"; otherwise the bracket stands on its own line.
    out += first ? "]\n" : "\n]\n";
    return out;
}

// Writes the header even for an empty batch. Every row has the header's 30 columns in the same
// order, so a new field needs a change in both places. Lines end in CR LF, the usual CSV line
// ending.
QByteArray CharactersAsCsv(const std::vector<TNpcRecord>& characters)
{
    QByteArray out = "name,class,race,level,hit_points,armor_class,gold,sex,alignment,strength,intelligence,"
                     "wisdom,dexterity,constitution,charisma,thac0,save_paralyzation_poison_death,"
                     "save_rod_staff_wand,save_petrification_polymorph,save_breath_weapon,save_spell,"
                     "spells_1,spells_2,spells_3,spells_4,spells_5,spells_6,spells_7,spells_8,spells_9\r\n";
    for (const TNpcRecord& c : characters) {
        CsvField(out, c.Name);
        for (const QString& s : {ClassNames[c.CharClass], RaceNames[c.Race]}) {
            out += ',';
            CsvField(out, s);
        }
        for (qint64 n : {qint64(c.Level), qint64(c.HitPoints), qint64(c.ArmorClass), qint64(c.Gold)})
            out += ',' + QByteArray::number(n);
        for (const QString& s : {SexNames[c.Sex], AlignmentNames[c.Alignment]}) {
            out += ',';
            CsvField(out, s);
        }
        for (int n : {int(c.Strength), int(c.Intelligence), int(c.Wisdom), int(c.Dexterity), int(c.Constitution),
                      int(c.Charisma), int(c.Thac0), int(c.SaveParalyzation), int(c.SaveRod),
                      int(c.SavePetrification), int(c.SaveBreath), int(c.SaveSpell)})
            out += ',' + QByteArray::number(n);
        const int shown = SpellLevelsShown(c.CharClass);
        // All nine columns are written whatever the class, to keep the rows aligned. A level the
        // class does not show stays empty, while 0 means a level that is shown but has no slots.
        for (int level = 1; level <= 9; ++level) {
            out += ',';
            if (level <= shown)
                out += QByteArray::number(c.SpellSlots[size_t(level - 1)]);
        }
        out += "\r\n";
    }
    return out;
}
