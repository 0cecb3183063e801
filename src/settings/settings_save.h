#pragma once
// Writes to the settings file gathered into one save, and what a save could not write.
//
// A window's close writes its settings and its place in one locked read-change-write
// of the file (SettingsSave), not one per key. When the file cannot be written (locked
// by another program past the wait, read-only, the disk full), nothing is lost: the
// changes are kept, every later read of the file sees them, and the next save of that
// file writes them first; the program's end writes whatever is still kept
// (FlushPendingSettings). A window's opening reads the file once (SettingsReading).
#include "platform/profile_file.h"

#include <QString>
#include <optional>
#include <vector>

// What a change belongs to, for the message of a save that failed.
enum class SettingsPart { Tool, Place };

class SettingsSave {
public:
    SettingsSave() = default;
    // What was never committed is kept, as a refused write is.
    ~SettingsSave();
    SettingsSave(const SettingsSave&) = delete;
    SettingsSave& operator=(const SettingsSave&) = delete;

    // While it lives, the writes of the settings store and of the placements join
    // `save` instead of being written at once.
    class Joining {
    public:
        explicit Joining(SettingsSave& save);
        ~Joining();
        Joining(const Joining&) = delete;
        Joining& operator=(const Joining&) = delete;

    private:
        SettingsSave* previous_;
    };

    // Writes what was gathered, after what earlier saves of the same files could not
    // write, one locked write per file. Raises QuorlError when a file refused: "Unable to
    // write to <file>: <reason>." and what was not saved; that is kept for the next save.
    void Commit();

    // A change that joins the save being gathered, or with none is written at once
    // (after what is kept for its file). The outcome of a write at once; Done when the
    // change joined a save. A refused write at once is kept.
    static SharedFileOutcome Write(const QString& file, const ProfileChange& change, SettingsPart part);

    // Whether a save is gathering.
    static bool Gathering();

    struct Item {
        QString file;
        ProfileChange change;
        SettingsPart part;
    };

private:
    std::vector<Item> items_;
};

// Writes everything that earlier saves could not write; raises QuorlError as Commit does.
void FlushPendingSettings();

// From the program's end on (its main window closed), a save that fails says that what
// it could not write is lost, and drops it: no later save would write it.
void SetProgramEnding(bool ending);

// Whether changes to `file` are waiting to be written.
bool HasPendingSettings(const QString& file);

// While one lives, every read of a file comes from one read of it, taken at the first.
class SettingsReading {
public:
    SettingsReading();
    ~SettingsReading();
    SettingsReading(const SettingsReading&) = delete;
    SettingsReading& operator=(const SettingsReading&) = delete;
};

// The value of an entry as the file holds it, with the changes still waiting to be
// written over it; where the file lacks it, as the administrator's file beneath it
// holds it (SettingsFileBeneath); nothing when it is missing or the file cannot be read.
std::optional<QString> ReadSetting(const QString& file, const QString& section, const QString& key);
