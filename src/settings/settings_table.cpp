/*
 * Builds a list of setting entries through chained calls and runs it in two directions: from an
 * ini editor into setter callbacks, and from getter callbacks back to the editor. The typed adders
 * wrap their callbacks to pass a QVariant, so that one entry type serves every kind, and Add
 * stamps the current section on each. Read follows the order that ReadOrder works out, while Write
 * takes the entries as they were added.
 */
#include "settings/settings_table.h"

#include "platform/errors.h"
#include "settings/ini_editor.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

// Holds for later entries until the next call; those already added keep their section.
TSettingsTable& TSettingsTable::InSection(const QString& section)
{
    current_ = section;
    return *this;
}

TSettingsTable& TSettingsTable::Add(TSettingEntry entry)
{
    entry.section = current_;
    // Names are compared without case, so "Left" and "left" clash in one section, while the same
    // key in two sections is fine. A refused entry leaves the table unchanged.
    for (const TSettingEntry& e : entries_)
        if (e.section.compare(entry.section, Qt::CaseInsensitive) == 0
            && e.key.compare(entry.key, Qt::CaseInsensitive) == 0)
            throw std::logic_error("a setting is listed twice");
    entries_.push_back(std::move(entry));
    return *this;
}

TSettingsTable& TSettingsTable::Int(const char* key, int32_t design, std::function<int32_t()> value,
                                    std::function<void(int32_t)> apply)
{
    // Add fills in the empty section; the 0 is the read step until ReadAt sets one.
    return Add({{}, QString::fromLatin1(key), TSettingKind::Int, design, 0,
                [apply](const QVariant& v) { apply(v.value<int32_t>()); }, [value] { return QVariant(value()); }});
}

TSettingsTable& TSettingsTable::Int16(const char* key, int16_t design, std::function<int32_t()> value,
                                      std::function<void(int16_t)> apply)
{
    return Add({{}, QString::fromLatin1(key), TSettingKind::Int16, int32_t(design), 0,
                [apply](const QVariant& v) { apply(int16_t(v.value<int32_t>())); },
                [value] { return QVariant(value()); }});
}

TSettingsTable& TSettingsTable::Int16Clamped(const char* key, int16_t design, std::function<int32_t()> value,
                                             std::function<void(int16_t)> apply)
{
    return Add({{}, QString::fromLatin1(key), TSettingKind::Int16Clamped, int32_t(design), 0,
                [apply](const QVariant& v) { apply(int16_t(v.value<int32_t>())); },
                [value] { return QVariant(value()); }});
}

TSettingsTable& TSettingsTable::Bool(const char* key, bool design, std::function<bool()> value,
                                     std::function<void(bool)> apply)
{
    return Add({{}, QString::fromLatin1(key), TSettingKind::Bool, design, 0,
                [apply](const QVariant& v) { apply(v.toBool()); }, [value] { return QVariant(value()); }});
}

TSettingsTable& TSettingsTable::Str(const char* key, const QString& design, std::function<QString()> value,
                                    std::function<void(const QString&)> apply)
{
    // An empty callback must stay empty: a lambda wrapped round it would count as set, so
    // ReadOrder would not skip the entry and Read would call an empty function, which throws.
    std::function<void(const QVariant&)> set;
    if (apply)
        set = [apply](const QVariant& v) { apply(v.toString()); };
    return Add({{}, QString::fromLatin1(key), TSettingKind::Str, design, 0, set,
                [value] { return QVariant(value()); }});
}

TSettingsTable& TSettingsTable::ReadAt(int step)
{
    entries_.back().readStep = step;
    return *this;
}

// The pointers lead into entries_, so adding another entry may leave them dangling.
std::vector<const TSettingEntry*> TSettingsTable::ReadOrder() const
{
    std::vector<const TSettingEntry*> order;
    bool stepped = false;
    for (const TSettingEntry& e : entries_) {
        if (!e.apply)
            continue;
        order.push_back(&e);
        stepped = stepped || e.readStep != 0;
    }
    if (!stepped)
        return order;
    std::stable_sort(order.begin(), order.end(),
                     [](const TSettingEntry* a, const TSettingEntry* b) { return a->readStep < b->readStep; });
    // After sorting, index i must hold step i + 1: steps 3, 1, 2 pass, while 1, 1, 3 fail at the
    // second place. Once one entry has a step, a read entry left at 0 sorts first and fails too.
    for (size_t i = 0; i < order.size(); ++i)
        if (order[i]->readStep != int(i + 1))
            throw std::logic_error("the read order of a settings table has a gap or a repeat");
    return order;
}

bool TSettingsTable::Read(const TIniEditor& ini) const
{
    bool fits = true;
    for (const TSettingEntry* e : ReadOrder()) {
        switch (e->kind) {
        case TSettingKind::Int:
            e->apply(ini.ReadInt(e->section, e->key, e->design.value<int32_t>()));
            break;
        case TSettingKind::Int16:
            // When the range error is raised, the entries read earlier are already applied. The
            // value is widened again because the setter takes an int32_t out of the QVariant.
            e->apply(int32_t(CheckedNarrow<int16_t>(ini.ReadInt(e->section, e->key, e->design.value<int32_t>()))));
            break;
        case TSettingKind::Int16Clamped: {
            const int32_t v = ini.ReadInt(e->section, e->key, e->design.value<int32_t>());
            // 40000 is applied as 32767 and -40000 as -32768; either makes the result false, and
            // the reading goes on.
            if (!std::in_range<int16_t>(v))
                fits = false;
            e->apply(std::clamp<int32_t>(v, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
            break;
        }
        case TSettingKind::Bool:
            e->apply(ini.ReadBool(e->section, e->key, e->design.toBool()));
            break;
        case TSettingKind::Str:
            e->apply(ini.ReadStr(e->section, e->key, e->design.toString()));
            break;
        }
    }
    return fits;
}

void TSettingsTable::Write(TIniEditor& ini) const
{
    for (const TSettingEntry& e : entries_) {
        const QVariant v = e.value();
        switch (e.kind) {
        case TSettingKind::Int:
        case TSettingKind::Int16:
        case TSettingKind::Int16Clamped:
            // The getters give 32 bits for the 16-bit kinds too, and nothing is narrowed here:
            // their range is enforced on reading.
            ini.WriteInt(e.section, e.key, v.value<int32_t>());
            break;
        case TSettingKind::Bool:
            ini.WriteBool(e.section, e.key, v.toBool());
            break;
        case TSettingKind::Str:
            ini.WriteStr(e.section, e.key, v.toString());
            break;
        }
    }
}
