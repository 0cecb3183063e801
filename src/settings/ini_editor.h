#pragma once
// The settings store: typed values in sections of the settings file. Every read and
// every write is one complete access to the file (platform/profile_file.h), but within
// a window's opening, whose reads come from one read, and within its save, which
// writes the window's settings and its place at once (settings/settings_save.h). Reads
// give the caller's default when anything is missing or wrong. A write that the file
// refuses is kept and written at the next save; within a window's save the refusal is
// shown. A write to the program's settings file in the user's settings folder
// (platform/program_path.h) makes that folder first.
#include <QChar>
#include <QObject>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>

// Where the settings file's folder comes from.
enum class TFileLocation {
    ApplicationPath, // the folder of the program's own file
    WindowsPath,     // the old system's Windows folder: here the user's configuration folder (XDG_CONFIG_HOME, usually ~/.config/)
    PathInFileName,  // no folder: FileName is used as it is
};

class TIniEditor : public QObject {
    Q_OBJECT
public:
    // Strings are held to this many characters, as the file format's names and values are.
    static constexpr qsizetype kMaxText = 255;

    explicit TIniEditor(QObject* owner = nullptr);

    QString FileName() const { return fileName_; }
    void SetFileName(const QString& name);
    TFileLocation FileLocation() const { return fileLocation_; }
    // Every assignment, also of the value already held, recomputes the folder.
    void SetFileLocation(TFileLocation location);

    // The file that the next read or write goes to.
    QString FullFileName() const;

    void WriteBool(const QString& section, const QString& key, bool value);
    void WriteInt(const QString& section, const QString& key, int32_t value);
    // An empty value deletes the entry; an empty key as well deletes the section.
    void WriteStr(const QString& section, const QString& key, const QString& value);

    bool ReadBool(const QString& section, const QString& key, bool defaultValue) const;
    int32_t ReadInt(const QString& section, const QString& key, int32_t defaultValue) const;
    long double ReadReal(const QString& section, const QString& key, long double defaultValue) const;
    QString ReadStr(const QString& section, const QString& key, const QString& defaultValue) const;

    void EraseSection(const QString& section);

private:
    QString fileName_;
    QString folder_;
    TFileLocation fileLocation_ = TFileLocation::ApplicationPath;
};

// A real as the store writes it: at most 15 significant digits, no trailing zeros, the
// decimal separator of QLocale(), "E" notation below 1E-4 and from 1E15 on ("1E20",
// "1.5E-10").
QString RealToText(long double value);

// The store's number grammar: blanks, an optional sign, digits with QLocale()'s decimal
// separator, an optional exponent, blanks, nothing else. Locale independent otherwise.
std::optional<long double> TextToReal(QStringView text);
