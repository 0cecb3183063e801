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
