#pragma once
// The seam for the program's own file: the settings file and the name files lie
// beside it. Tests point it into a temporary folder.
#include <QString>

class ProgramPath {
public:
    virtual ~ProgramPath() = default;
    // Full path of the running program's file.
    virtual QString ProgramFile() const = 0;
    // The administrator's settings for every user of an installed program,
    // "/etc/quorl/QUORL.INI"; empty where there is none to look for.
    virtual QString SystemSettingsFile() const;

    static ProgramPath& Instance();
    static void SetInstance(ProgramPath* path); // nullptr restores the real one
};

// The folder of the program's file, ending with its separator ("/" here; a backslash
// or a colon is honoured as well); empty when the path holds none.
QString ApplicationFolder();

// Cuts a path after its last "/", "\" or ":" (that character kept).
QString FolderOfPath(const QString& path);

// The folder of the files shipped with the program, ending with "/": share/quorl/ beside
// the program's folder where there is one (a system-wide install: /usr/games/quorl
// reads /usr/share/quorl/), else ApplicationFolder() (a portable folder, a build tree).
QString ShippedDataFolder();

// The program's settings file, "QUORL.INI". It stands beside the program when one is
// already there (it wins, writable or not) or when the program's folder may be written
// (a portable folder, a build tree). A system-wide install leaves the user no such
// folder: there it is the administrator's SystemSettingsFile() when that exists (fixed
// settings for every user, read-only for them), else in UserSettingsFolder(). Without a
// folder in the program's path it is "QUORL.INI" as it stands.
QString SettingsFilePath();

// The user's home folder, ending with "/": HOME where it names a folder, else the
// account's home from the password database; "/" when neither is known.
QString HomeFolder();

// The user's own folders, each ending with "/": $XDG_CONFIG_HOME/quorl/ (else
// ~/.config/quorl/) for the settings file, $XDG_DATA_HOME/quorl/ (else
// ~/.local/share/quorl/) for name files that take the place of the shipped ones, and
// $XDG_STATE_HOME/quorl/ (else ~/.local/state/quorl/) for the journal of writes in
// place. A relative XDG variable is ignored, as the XDG rules ask.
QString UserSettingsFolder();
QString UserDataFolder();
QString UserStateFolder();

// Makes `folder` (ending with "/") and its missing parents, private to the user, but
// only below HomeFolder(): nothing is ever made outside the user's home. True when the
// folder is there.
bool MakeUserFolder(const QString& folder);

// Before a write to `file`: when it lies in UserSettingsFolder() and that folder is
// missing, makes it (MakeUserFolder). Any other missing folder is left missing, so
// that a write there is refused as before.
void PrepareSettingsFolder(const QString& file);
