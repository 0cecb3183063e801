/*
 * Turns a batch of character records into text, JSON or CSV, and finds the writer for a format's
 * name. Two tables, kCharacterFields and kSaveFields, hold each value's captions and a function
 * that reads it from the record; the three writers walk them in order, so the outputs agree in
 * content and sequence. Spell slots stand outside the tables, because how many are shown depends
 * on the class. The writers keep no state between calls and return the whole document as UTF-8
 * bytes.
 */
#include "cli/npc_formats.h"

#include <charconv>
#include <cstdio>

namespace {

// The index is the spell level less one: level 1 is at 0, level 9 at 8.
const std::array<const char*, kSpellLevels> kOrdinals{"1st", "2nd", "3rd", "4th", "5th", "6th", "7th", "8th", "9th"};

// A name is the user's text: on a terminal its control characters would be commands.
QString Printable(const QString& text)
{
    // Each control character gives exactly one "?", so the length stays the same and a line break
    // in a name cannot split its line in the text block.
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
    // Working on bytes is sound here: every byte of a multi-byte UTF-8 sequence is 0x80 or above,
    // so none can be mistaken for a quote, a backslash or a control character.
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
            out += escape;
        } else if (b == 0xE2 && i + 2 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) == 0x80
                   && (static_cast<unsigned char>(utf8[i + 2]) == 0xA8 || static_cast<unsigned char>(utf8[i + 2]) == 0xA9)) {
            // In UTF-8 the two separators are E2 80 A8 and E2 80 A9, so the third byte tells them
            // apart.
            out += static_cast<unsigned char>(utf8[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
            // The loop's own step passes the third byte. The size test above keeps these reads
            // inside the array when the text ends early.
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
    // N is deduced from the table, so the bound given to CheckedIndex follows the table's size by
    // itself.
    return table.Names[CheckedIndex(index, int(N))];
}

// Appends the decimal digits straight into the buffer, without a temporary array. The longest long
// long takes 20 characters with its sign, so 24 always suffice and the error code needs no look.
// to_chars writes no terminator, which is why the length is passed.
void Number(QByteArray& out, long long value)
{
    char digits[24];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, end - digits);
}

// Quotes a field only when a comma, a quote, a line break or a space at either end would otherwise
// change how it is read.
void CsvField(QByteArray& out, const QString& text)
{
    QString s = text;
    if (s.contains(u',') || s.contains(u'"') || s.contains(u'\n') || s.contains(u'\r') || s.startsWith(u' ')
        || s.endsWith(u' ')) {
        // The inner quotes are doubled before the outer ones are added, or the outer ones would be
        // doubled too: Ann "Red" Bo, with a comma after it, becomes "Ann ""Red"" Bo,".
        s.replace(QStringLiteral("\""), QStringLiteral("\"\""));
        s = u'"' + s + u'"';
    }
    out += s.toUtf8();
}

using F = TCharacterField;
// Fillers for the two readers a field does not have. Kind must match the one reader that is set,
// since the code picks the pointer to call by Kind without testing it for null.
constexpr QString (*kNoText)(const TNpcRecord&) = nullptr;
constexpr const char* (*kNoChoice)(const TNpcRecord&) = nullptr;
constexpr long long (*kNoNumber)(const TNpcRecord&) = nullptr;

// Builds a row whose value is a name from a table. Those names go into JSON unescaped, so a reader
// given here must return plain text without quotes or backslashes.
constexpr F Choice(const char* caption, const char* json, const char* csv, const char* roster,
                   const char* (*of)(const TNpcRecord&))
{
    return F{caption, json, csv, roster, F::Choice, kNoText, of, kNoNumber};
}
// Builds a row whose value is a number; the readers are cast to long long so that one pointer type
// serves every numeric member of the record.
constexpr F Count(const char* caption, const char* json, const char* csv, const char* roster,
                  long long (*of)(const TNpcRecord&))
{
    return F{caption, json, csv, roster, F::Number, kNoText, kNoChoice, of};
}

// The spell slot of a level the class shows.
int SpellSlot(const TNpcRecord& c, int level)
{
    // Levels count from 1 and the array from 0: level 3 reads element 2.
    return c.SpellSlots[CheckedIndex(level - 1, kSpellLevels)];
}

} // namespace

// The order of the rows is the order in every output, CSV columns included, so moving a row
// changes what readers of the CSV see. The size is written out here and in the header; raising it
// without adding a row would leave an entry with null captions and readers.
const std::array<TCharacterField, 16> kCharacterFields{{
    {"Name :", "name", "name", "Name", F::Text, [](const TNpcRecord& c) { return c.Name; }, kNoChoice, kNoNumber},
    Choice("Class :", "class", "class", "Class", [](const TNpcRecord& c) { return NameOf(ClassNames, c.CharClass); }),
    Choice("Race :", "race", "race", "Race", [](const TNpcRecord& c) { return NameOf(RaceNames, c.Race); }),
    Count("Level :", "level", "level", "Lvl", [](const TNpcRecord& c) { return (long long)c.Level; }),
    Count("HP :", "hitPoints", "hit_points", "HP", [](const TNpcRecord& c) { return (long long)c.HitPoints; }),
    Count("AC :", "armorClass", "armor_class", "AC", [](const TNpcRecord& c) { return (long long)c.ArmorClass; }),
    Count("Gold :", "gold", "gold", "Gold", [](const TNpcRecord& c) { return (long long)c.Gold; }),
    Choice("Sex :", "sex", "sex", "Sex", [](const TNpcRecord& c) { return NameOf(SexNames, c.Sex); }),
    Choice("Align :", "alignment", "alignment", "Alignment",
           [](const TNpcRecord& c) { return NameOf(AlignmentNames, c.Alignment); }),
    Count("Str :", "strength", "strength", "Str", [](const TNpcRecord& c) { return (long long)c.Strength; }),
    Count("Int :", "intelligence", "intelligence", "Int", [](const TNpcRecord& c) { return (long long)c.Intelligence; }),
    Count("Wis :", "wisdom", "wisdom", "Wis", [](const TNpcRecord& c) { return (long long)c.Wisdom; }),
    Count("Dex :", "dexterity", "dexterity", "Dex", [](const TNpcRecord& c) { return (long long)c.Dexterity; }),
    Count("Con :", "constitution", "constitution", "Con", [](const TNpcRecord& c) { return (long long)c.Constitution; }),
    Count("Chr :", "charisma", "charisma", "Chr", [](const TNpcRecord& c) { return (long long)c.Charisma; }),
    Count("THAC0 :", "thac0", "thac0", "THAC0", [](const TNpcRecord& c) { return (long long)c.Thac0; }),
}};

// Every row must stay a Count, as the text and CSV writers call NumberOf on these without looking
// at Kind. CSV has no nesting, so its columns carry a save_ prefix where JSON groups the values in
// an object.
const std::array<TCharacterField, 5> kSaveFields{{
    Count(SaveWindowLabels[0], "paralyzationPoisonDeath", "save_paralyzation_poison_death", nullptr,
          [](const TNpcRecord& c) { return (long long)c.SaveParalyzation; }),
    Count(SaveWindowLabels[1], "rodStaffWand", "save_rod_staff_wand", nullptr,
          [](const TNpcRecord& c) { return (long long)c.SaveRod; }),
    Count(SaveWindowLabels[2], "petrificationPolymorph", "save_petrification_polymorph", nullptr,
          [](const TNpcRecord& c) { return (long long)c.SavePetrification; }),
    Count(SaveWindowLabels[3], "breathWeapon", "save_breath_weapon", nullptr,
          [](const TNpcRecord& c) { return (long long)c.SaveBreath; }),
    Count(SaveWindowLabels[4], "spell", "save_spell", nullptr, [](const TNpcRecord& c) { return (long long)c.SaveSpell; }),
}};

QString FieldText(const TCharacterField& field, const TNpcRecord& character)
{
    switch (field.Kind) {
    case TCharacterField::Text:
        return Printable(field.TextOf(character));
    case TCharacterField::Choice:
        return QString::fromLatin1(field.ChoiceOf(character));
    // Number leaves the switch for the return below it, so the function ends in a return whatever
    // Kind holds.
    case TCharacterField::Number:
        break;
    }
    return QString::number(field.NumberOf(character));
}

QString SpellsInBrief(const TNpcRecord& character)
{
    // The levels without a slot after the last with one say nothing at a glance.
    int shown = SpellLevelsShown(character.CharClass);
    // Only trailing zeros go, and the first level stays even when it is zero: 4, 3, 0, 1, 0 gives
    // "4/3/0/1", and all zeros give "0". A class that shows no levels skips both loops and gives
    // an empty string.
    while (shown > 1 && SpellSlot(character, shown) == 0)
        --shown;
    QStringList counts;
    for (int level = 1; level <= shown; ++level)
        counts << QString::number(SpellSlot(character, level));
    return counts.join(u'/');
}

QByteArray CharactersAsText(const std::vector<TNpcRecord>& characters)
{
    QByteArray out;
    // The blank line goes before each block but the first, so none trails the last and an empty
    // batch gives empty output.
    bool first = true;
    for (const TNpcRecord& c : characters) {
        if (!first)
            out += '\n';
        first = false;
        for (const TCharacterField& f : kCharacterFields)
            out += QByteArray(f.Caption) + ' ' + FieldText(f, c).toUtf8() + '\n';
        out += "Saving Throws\n";
        for (const TCharacterField& f : kSaveFields)
            out += "  " + QByteArray::number(f.NumberOf(c)) + ' ' + f.Caption + '\n';
        // A class without spells gets no line at all. Otherwise every shown level is listed,
        // trailing zeros too, unlike in SpellsInBrief: "Spells : 1st : 2, 2nd : 0".
        if (const int shown = SpellLevelsShown(c.CharClass); shown > 0) {
            out += "Spells :";
            for (int level = 1; level <= shown; ++level)
                out += QByteArray(" ") + kOrdinals[CheckedIndex(level - 1, kSpellLevels)] + " : "
                    + QByteArray::number(SpellSlot(c, level)) + (level < shown ? "," : "");
            out += '\n';
        }
    }
    return out;
}

namespace {
// `"key": value, ` for each field; the last without its comma when asked.
void JsonFields(QByteArray& out, const TCharacterField* begin, const TCharacterField* end, const TNpcRecord& c,
                bool lastComma)
{
    for (const TCharacterField* f = begin; f != end; ++f) {
        out += '"';
        out += f->JsonKey;
        out += "\": ";
        switch (f->Kind) {
        case TCharacterField::Text:
            JsonString(out, f->TextOf(c));
            break;
        case TCharacterField::Choice:
            out += '"';
            out += f->ChoiceOf(c);
            out += '"';
            break;
        case TCharacterField::Number:
            Number(out, f->NumberOf(c));
            break;
        }
        // The caller says whether more members follow in the same object: yes after the
        // character's fields, where the saves come next, no after the saves, where a comma before
        // the closing brace would be invalid JSON.
        if (lastComma || f + 1 != end)
            out += ", ";
    }
}
} // namespace

QByteArray CharactersAsJson(const std::vector<TNpcRecord>& characters)
{
    QByteArray out;
    // An estimate that spares most regrowing of the buffer; a longer document still fits, as the
    // array grows when needed.
    out.reserve(qsizetype(characters.size()) * 480 + 8);
    out += '[';
    bool first = true;
    for (const TNpcRecord& c : characters) {
        out += first ? "\n  {" : ",\n  {";
        first = false;
        JsonFields(out, kCharacterFields.data(), kCharacterFields.data() + kCharacterFields.size(), c, true);
        out += '"';
        out += kSavesJsonKey;
        out += "\": {";
        JsonFields(out, kSaveFields.data(), kSaveFields.data() + kSaveFields.size(), c, false);
        out += "}, \"";
        out += kSpellsJsonKey;
        out += "\": ";
        // A class without spells gives null rather than an empty array; otherwise the array has
        // one number per shown level, zeros included.
        if (const int shown = SpellLevelsShown(c.CharClass); shown > 0) {
            out += '[';
            for (int level = 1; level <= shown; ++level) {
                Number(out, SpellSlot(c, level));
                if (level < shown)
                    out += ", ";
            }
            out += ']';
        } else {
            out += "null";
        }
        out += '}';
    }
    // With no characters the opening bracket is closed at once, giving "[]", which is still a
    // valid document.
    out += first ? "]\n" : "\n]\n";
    return out;
}

QByteArray CharactersAsCsv(const std::vector<TNpcRecord>& characters)
{
    QByteArray out;
    for (const TCharacterField& f : kCharacterFields)
        out += QByteArray(f.CsvColumn) + ',';
    for (const TCharacterField& f : kSaveFields)
        out += QByteArray(f.CsvColumn) + ',';
    // The header names all nine levels whatever the classes in the batch, and is written even for
    // an empty batch.
    for (int level = 1; level <= kSpellLevels; ++level)
        out += "spells_" + QByteArray::number(level) + (level < kSpellLevels ? "," : "\r\n");
    for (const TNpcRecord& c : characters) {
        bool firstField = true;
        for (const TCharacterField& f : kCharacterFields) {
            if (!firstField)
                out += ',';
            firstField = false;
            // Digits and a minus sign never need quoting, so numbers bypass CsvField.
            if (f.Kind == TCharacterField::Number)
                out += QByteArray::number(f.NumberOf(c));
            else
                CsvField(out, f.Kind == TCharacterField::Text ? f.TextOf(c) : QString::fromLatin1(f.ChoiceOf(c)));
        }
        for (const TCharacterField& f : kSaveFields)
            out += ',' + QByteArray::number(f.NumberOf(c));
        const int shown = SpellLevelsShown(c.CharClass);
        // Levels the class does not show are left blank but keep their commas, so each row has the
        // header's 30 columns: 16 fields, 5 saves and 9 levels. A blank means no such level, a 0 a
        // level without slots.
        for (int level = 1; level <= kSpellLevels; ++level) {
            out += ',';
            if (level <= shown)
                out += QByteArray::number(SpellSlot(c, level));
        }
        out += "\r\n";
    }
    return out;
}

// The first row is the one OutputFormatNames marks as the default, so the order matters.
const std::array<TOutputFormatEntry, 3> kOutputFormats{{
    {TOutputFormat::Text, "text", "text", CharactersAsText},
    {TOutputFormat::Json, "json", "JSON", CharactersAsJson},
    {TOutputFormat::Csv, "csv", "CSV", CharactersAsCsv},
}};

QString OutputFormatNames(bool marked)
{
    QString list;
    for (size_t i = 0; i < kOutputFormats.size(); ++i) {
        if (i > 0)
            list += i + 1 == kOutputFormats.size() ? QStringLiteral(" or ") : QStringLiteral(", ");
        list += QString::fromLatin1(kOutputFormats[i].Name);
        if (marked && i == 0)
            list += QStringLiteral(" (default)");
    }
    return list;
}

const TOutputFormatEntry* OutputFormatNamed(const QString& name)
{
    // The table's names are lower case, so folding the request is enough: " JSON " finds "json".
    // The pointer returned leads into the table itself and stays valid for the whole run.
    const QString wanted = name.trimmed().toLower();
    for (const TOutputFormatEntry& f : kOutputFormats)
        if (wanted == QLatin1String(f.Name))
            return &f;
    return nullptr;
}
