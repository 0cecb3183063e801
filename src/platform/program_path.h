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
    // Whether the program was built for the system's places (QUORL_SYSTEM_INSTALL, the
    // Debian package): then nothing is ever written below its own install.
    virtual bool SystemInstall() const;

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

// The running program's file as an absolute path, for the real program path: the
// link /proc/self/exe, else (no /proc) argv[0] made absolute where it holds a "/", else
// the first executable of that name in an absolute folder of PATH. Empty when none is
// found: then no file is looked for relative to the current folder.
QString FindProgramFile(const QByteArray& procSelfExe, const QByteArray& argument0, const QByteArray& searchPath);

// Hands the real program path the start's argv[0], for where /proc is missing. Each
// half of the program (the executable and its module) calls it first thing.
void RememberProgramArgument(const char* argument0);

// The program's settings file, "QUORL.INI". A system install (SystemInstall()) keeps
// it in UserSettingsFolder() for every user, root too. A folder install keeps it beside
// the program when one is already there (it wins, writable or not) or when the
// program's folder may be written (a portable folder, a build tree), else in
// UserSettingsFolder(). Without a folder in the program's path it is "QUORL.INI" as it
// stands.
QString SettingsFilePath();

// The administrator's file that lies beneath `file`: SystemSettingsFile() when `file`
// is the user's own settings file (in UserSettingsFolder()) and the administrator's
// file exists, else empty. What the user's file lacks is read from it; it is never
// written.
QString SettingsFileBeneath(const QString& file);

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

// Why a file cannot be made where its folder is missing: "the folder does not exist", or
// what stands in the way of making it (a file where a folder should be, no permission
// to make it in the nearest folder that is there).
QString MissingFolderReason(const QString& file);
