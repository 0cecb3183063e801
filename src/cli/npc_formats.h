#pragma once
// A batch of characters as text: blocks with the generator's MAIN page captions, a
// JSON array (docs/npc.schema.json), CSV with one header row, or a roster's rows. All
// are UTF-8. One table of fields and one table of formats drive every output and what
// the help says of them, so a field or a format is added in one place.
#include "npc/character.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

// One value of a character, with its name in every output that shows it (nullptr: that
// output leaves it out).
struct TCharacterField {
    enum TKind { Text, Choice, Number };
    const char* Caption;       // the text block's, the MAIN page's caption
    const char* JsonKey;       // docs/npc.schema.json's property
    const char* CsvColumn;     // the CSV header's column
    const char* RosterHeading; // the roster's column heading
    TKind Kind;
    QString (*TextOf)(const TNpcRecord&);     // Text
    const char* (*ChoiceOf)(const TNpcRecord&); // Choice: a table's name, looked up checked
    long long (*NumberOf)(const TNpcRecord&); // Number
};

// The values in the order every output gives them.
extern const std::array<TCharacterField, 16> kCharacterFields;
// The five saving throws: the text's labels are the window's, JSON nests them in "saves".
extern const std::array<TCharacterField, 5> kSaveFields;
// The spell slots, one per spell level, given only for the levels a class shows.
inline constexpr int kSpellLevels = 9;
inline constexpr const char* kSpellsJsonKey = "spells";
inline constexpr const char* kSavesJsonKey = "saves";

// The value as a person reads it: a name's control characters shown as "?".
QString FieldText(const TCharacterField& field, const TNpcRecord& character);
// The spell slots per level, "4/3/2", up to the last level with a slot; empty for a
// class without spells.
QString SpellsInBrief(const TNpcRecord& character);

QByteArray CharactersAsText(const std::vector<TNpcRecord>& characters);
QByteArray CharactersAsJson(const std::vector<TNpcRecord>& characters);
QByteArray CharactersAsCsv(const std::vector<TNpcRecord>& characters);

// The formats of standard output (--format), the first the default. The monsters'
// command offers the same names.
enum class TOutputFormat { Text, Json, Csv };
struct TOutputFormatEntry {
    TOutputFormat Format;
    const char* Name;  // --format's, the documents'
    const char* Title; // as a sentence names it: "JSON"
    QByteArray (*Characters)(const std::vector<TNpcRecord>&);
};
extern const std::array<TOutputFormatEntry, 3> kOutputFormats;
// The names as a list to read: "text, json or csv"; `marked` adds " (default)" to the first.
QString OutputFormatNames(bool marked = false);
// The format of that name (any case, spaces around), else nullptr.
const TOutputFormatEntry* OutputFormatNamed(const QString& name);
