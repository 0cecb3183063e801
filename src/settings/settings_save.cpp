/*
 * Gathers setting changes, writes them to their files and keeps what a file refuses for a later
 * try. While a Joining lives, Write only adds to its save, and Commit then writes file by file;
 * otherwise Write goes to the file at once. Both put the kept changes of that file in front of the
 * new ones. ReadSetting lays the kept changes over the file's content, so a refused write still
 * reads back. The kept changes and the snapshots are shared by all saves and readings of the
 * program.
 */
#include "settings/settings_save.h"

#include "platform/errors.h"
#include "platform/program_path.h"
#include "platform/quit_request.h"

#include <QStringList>
#include <algorithm>
#include <map>

namespace {

// The save that Write adds to, or null when a write goes straight to its file.
SettingsSave* gathering = nullptr;

// What saves could not write, per file, in the order it was asked.
std::map<QString, std::vector<SettingsSave::Item>>& Pending()
{
    static std::map<QString, std::vector<SettingsSave::Item>> pending;
    return pending;
}

// How many SettingsReading objects live; only while there are some does ReadSetting use the
// snapshots.
int readings = 0;
std::map<QString, ProfileDocument>& Snapshots()
{
    static std::map<QString, ProfileDocument> snapshots;
    return snapshots;
}

bool SameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Whether a later change `by` makes an earlier `change` of no account.
bool Covers(const ProfileChange& by, const ProfileChange& change)
{
    if (!SameName(by.section, change.section))
        return false;
    // Deleting a section covers every earlier change in it. A change of one key covers only that
    // key, so an earlier deletion of its section stays and is still applied before it.
    return by.key.isEmpty() && !by.value ? true : !change.key.isEmpty() && SameName(by.key, change.key);
}

void Keep(const QString& file, std::vector<SettingsSave::Item> items)
{
    std::vector<SettingsSave::Item>& kept = Pending()[file];
    for (SettingsSave::Item& item : items) {
        // Covered changes go and the new one joins at the end, so two writes of one key leave the
        // later one, and applying the list in order gives the last state asked for.
        std::erase_if(kept, [&](const SettingsSave::Item& k) { return Covers(item.change, k.change); });
        kept.push_back(std::move(item));
    }
    // A snapshot taken before lacks these changes; the next read builds a new one.
    Snapshots().erase(file);
}

QString Sections(const std::vector<SettingsSave::Item>& items, SettingsPart part)
{
    QStringList names;
    // Each section is named once, whatever the case of its letters, in the order first asked.
    for (const SettingsSave::Item& item : items)
        if (item.part == part && !names.contains(item.change.section, Qt::CaseInsensitive))
            names << item.change.section;
    return names.join(QStringLiteral(", "));
}

QString Unsaved(const QString& file, const SharedFileOutcome& outcome, const std::vector<SettingsSave::Item>& items,
                const QString& after)
{
    const QString tool = Sections(items, SettingsPart::Tool), place = Sections(items, SettingsPart::Place);
    QString what;
    if (!tool.isEmpty())
        what = QStringLiteral("the settings of ") + tool;
    if (!place.isEmpty())
        what += (what.isEmpty() ? QString() : QStringLiteral(" and ")) + QStringLiteral("the place of the window ")
            + place;
    return QStringLiteral("Unable to write to %1: %2.\nNot saved: %3. %4")
        .arg(file, outcome.Reason(file), what, after);
}

// Writes `items` after what is kept for `file`; on failure keeps them all and says so.
std::optional<QString> WriteFile(const QString& file, std::vector<SettingsSave::Item> items, const QString& after)
{
    std::vector<SettingsSave::Item> all;
    // The kept changes are older and go first, so that a new change of the same key wins. They
    // leave Pending here, and after a failure Keep puts them back with the new ones.
    if (auto kept = Pending().find(file); kept != Pending().end()) {
        all = std::move(kept->second);
        Pending().erase(kept);
    }
    for (SettingsSave::Item& item : items)
        all.push_back(std::move(item));
    QList<ProfileChange> changes;
    bool adds = false;
    for (const SettingsSave::Item& item : all) {
        changes << item.change;
        adds = adds || item.change.value;
    }
    // A deletion has nothing to write, so it makes no folder.
    if (adds)
        PrepareSettingsFolder(file);
    const SharedFileOutcome outcome = ProfileFile::Apply(file, changes);
    Snapshots().erase(file);
    if (outcome)
        return std::nullopt;
    // Made before Keep, which takes the items away.
    const QString message = Unsaved(file, outcome, all, after);
    Keep(file, std::move(all));
    return message;
}

const QString kKeptForNextSave = QStringLiteral("They are kept and written at the next save.");
const QString kLost = QStringLiteral("The program ends without them.");

bool ending = false;

} // namespace

SettingsSave::~SettingsSave()
{
    // Write must not find a pointer to a save that is gone.
    if (gathering == this)
        gathering = nullptr;
    // Commit empties items_, so what is found here was never committed; it is kept for a later
    // write, not written now.
    std::map<QString, std::vector<Item>> byFile;
    for (Item& item : items_)
        byFile[item.file].push_back(std::move(item));
    for (auto& [file, items] : byFile)
        Keep(file, std::move(items));
}

// Remembers the save that was gathering before, so an inner save can take the writes for a while
// and the outer one goes on afterwards. Joinings must therefore end in the reverse order of their
// making.
SettingsSave::Joining::Joining(SettingsSave& save) : previous_(gathering) { gathering = &save; }

SettingsSave::Joining::~Joining() { gathering = previous_; }

bool SettingsSave::Gathering() { return gathering != nullptr; }

SharedFileOutcome SettingsSave::Write(const QString& file, const ProfileChange& change, SettingsPart part)
{
    if (gathering) {
        gathering->items_.push_back({file, change, part});
        // Nothing has been written yet, so this outcome tells nothing of the file; a refusal comes
        // out of Commit.
        return {};
    }
    std::vector<Item> all;
    if (auto kept = Pending().find(file); kept != Pending().end()) {
        all = std::move(kept->second);
        Pending().erase(kept);
    }
    all.push_back({file, change, part});
    QList<ProfileChange> changes;
    for (const Item& item : all)
        changes << item.change;
    if (change.value)
        PrepareSettingsFolder(file);
    const SharedFileOutcome outcome = ProfileFile::Apply(file, changes);
    Snapshots().erase(file);
    if (!outcome)
        Keep(file, std::move(all));
    return outcome;
}

void SettingsSave::Commit()
{
    // The map sorts by file name, so order holds the files as they were first asked for, and they
    // are written in that order.
    std::vector<QString> order;
    std::map<QString, std::vector<Item>> byFile;
    for (Item& item : items_) {
        if (!byFile.contains(item.file))
            order.push_back(item.file);
        byFile[item.file].push_back(std::move(item));
    }
    // The items have been moved from, and the destructor would otherwise keep their empty remains.
    items_.clear();
    QStringList messages;
    // A logout closes the windows before the program's own end: no later save comes then.
    const bool last = ending || QuitRequested();
    // A refused file does not stop the others; the messages are gathered and thrown together at
    // the end.
    for (const QString& file : order) {
        if (auto message = WriteFile(file, std::move(byFile[file]), last ? kLost : kKeptForNextSave)) {
            messages << *message;
            // No later save comes to write them, and the message says so.
            if (last)
                Pending().erase(file);
        }
    }
    if (!messages.isEmpty())
        throw QuorlError(messages.join(QStringLiteral("\n\n")));
}

void FlushPendingSettings()
{
    // The names are copied first because WriteFile removes entries from Pending and may add them
    // again, which would upset a loop over the map itself.
    std::vector<QString> files;
    for (const auto& [file, items] : Pending())
        files.push_back(file);
    QStringList messages;
    for (const QString& file : files)
        if (auto message = WriteFile(file, {}, kLost))
            messages << *message;
    if (!messages.isEmpty())
        throw QuorlError(messages.join(QStringLiteral("\n\n")));
}

void SetProgramEnding(bool end) { ending = end; }

bool HasPendingSettings(const QString& file)
{
    const auto kept = Pending().find(file);
    return kept != Pending().end() && !kept->second.empty();
}

SettingsReading::SettingsReading() { ++readings; }

SettingsReading::~SettingsReading()
{
    // Readings may be nested; the snapshots last until the outermost one ends, and later reads go
    // to the file again.
    if (--readings == 0)
        Snapshots().clear();
}

// Looks in the file with its kept changes first and then, if the key is not there, asks the same
// of the file beneath. Changes still gathered in an open save are not seen.
std::optional<QString> ReadSetting(const QString& file, const QString& section, const QString& key)
{
    auto load = [&] {
        const auto bytes = ReadSharedFile(file);
        // A file that gives no bytes counts as an empty document, on which the kept changes are
        // still laid.
        ProfileDocument doc = ProfileDocument::Parse(bytes ? *bytes : QByteArray());
        if (const auto kept = Pending().find(file); kept != Pending().end())
            for (const SettingsSave::Item& item : kept->second)
                (void)item.change.ApplyTo(doc);
        return doc;
    };
    std::optional<QString> value;
    if (readings == 0) {
        value = load().Value(section, key);
    } else {
        // The first read of a file loads it, and the further reads of the same reading see that
        // one state until a write or Keep drops the snapshot.
        auto snapshot = Snapshots().find(file);
        if (snapshot == Snapshots().end())
            snapshot = Snapshots().emplace(file, load()).first;
        value = snapshot->second.Value(section, key);
    }
    // What the user's own file lacks, the administrator's gives.
    if (!value)
        if (const QString beneath = SettingsFileBeneath(file); !beneath.isEmpty())
            return ReadSetting(beneath, section, key);
    return value;
}
