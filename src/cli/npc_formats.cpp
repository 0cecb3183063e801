#include "cli/npc_formats.h"

#include <array>
#include <cstdio>

namespace {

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

void JsonString(QByteArray& out, const QString& text)
{
    out += '"';
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        switch (u) {
        case u'"':
            out += "\\\"";
            break;
        case u'\\':
            out += "\\\\";
            break;
        case u'\n':
            out += "\\n";
            break;
        case u'\t':
            out += "\\t";
            break;
        default:
            if (u < 0x20 || u == 0x7F || u == 0x2028 || u == 0x2029) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04x", unsigned(u));
                out += escape;
            } else {
                out += QString(c).toUtf8();
            }
        }
    }
    out += '"';
}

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
        const std::array<int, 5> saves{c.SaveParalyzation, c.SaveRod, c.SavePetrification, c.SaveBreath, c.SaveSpell};
        for (size_t i = 0; i < saves.size(); ++i)
            out += "  " + QByteArray::number(saves[i]) + ' ' + SaveWindowLabels[i] + '\n';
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
    QByteArray out = "[";
    bool first = true;
    for (const TNpcRecord& c : characters) {
        out += first ? "\n  {" : ",\n  {";
        first = false;
        auto number = [&out](const char* key, qint64 value, bool comma = true) {
            out += QByteArray("\"") + key + "\": " + QByteArray::number(value) + (comma ? ", " : "");
        };
        auto text = [&out](const char* key, const QString& value) {
            out += QByteArray("\"") + key + "\": ";
            JsonString(out, value);
            out += ", ";
        };
        text("name", c.Name);
        text("class", ClassNames[c.CharClass]);
        text("race", RaceNames[c.Race]);
        number("level", c.Level);
        number("hitPoints", c.HitPoints);
        number("armorClass", c.ArmorClass);
        number("gold", c.Gold);
        text("sex", SexNames[c.Sex]);
        text("alignment", AlignmentNames[c.Alignment]);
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
        number("spell", c.SaveSpell, false);
        out += "}, \"spells\": ";
        if (const int shown = SpellLevelsShown(c.CharClass); shown > 0) {
            out += '[';
            for (int level = 1; level <= shown; ++level)
                out += QByteArray::number(c.SpellSlots[size_t(level - 1)]) + (level < shown ? ", " : "");
            out += ']';
        } else {
            out += "null";
        }
        out += '}';
    }
    out += first ? "]\n" : "\n]\n";
    return out;
}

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
        for (int level = 1; level <= 9; ++level) {
            out += ',';
            if (level <= shown)
                out += QByteArray::number(c.SpellSlots[size_t(level - 1)]);
        }
        out += "\r\n";
    }
    return out;
}
