#pragma once
// The seam for the program's own file: the settings file and the name files lie
// beside it. Tests point it into a temporary folder.
#include <QString>

class ProgramPath {
public:
    virtual ~ProgramPath() = default;
    // Full path of the running program's file.
    virtual QString ProgramFile() const = 0;

    static ProgramPath& Instance();
    static void SetInstance(ProgramPath* path); // nullptr restores the real one
};

class FixedProgramPath : public ProgramPath {
public:
    explicit FixedProgramPath(QString file) : file_(std::move(file)) {}
    QString ProgramFile() const override { return file_; }

private:
    QString file_;
};

// The folder of the program's file, ending with its separator ("/" here; a backslash
// or a colon is honoured as well); empty when the path holds none.
QString ApplicationFolder();

// Cuts a path after its last "/", "\" or ":" (that character kept).
QString FolderOfPath(const QString& path);

// The program's settings file, "QUORL.INI". It stands beside the program when one is
// already there (an administrator's fixed settings win, writable or not) or when the
// program's folder may be written (a portable folder, a build tree). A system-wide
// install leaves the user no such folder, so there it is in UserSettingsFolder().
// Without a folder in the program's path it is "QUORL.INI" as it stands.
QString SettingsFilePath();

// The user's own folders, each ending with "/": $XDG_CONFIG_HOME/quorl/ (else
// ~/.config/quorl/) for the settings file, and $XDG_DATA_HOME/quorl/ (else
// ~/.local/share/quorl/) for name files that take the place of the shipped ones. A
// relative XDG variable is ignored, as the XDG rules ask.
QString UserSettingsFolder();
QString UserDataFolder();

// Before a write to `file`: when it lies in UserSettingsFolder() and that folder is
// missing, makes it (and its missing parents, private to the user). Any other missing
// folder is left missing, so that a write there is refused as before.
void PrepareSettingsFolder(const QString& file);
