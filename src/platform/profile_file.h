#pragma once
// Our stand-in for the system's private profile strings: sections of "key=value"
// entries in a text file. Every call is one complete access to the file (read, change,
// replace, close); nothing is cached, so an edit made with a text editor is seen by
// the next call.
//
// Format as read:
// - a line whose first non-blank character is "[" and that holds a "]" opens a
//   section named by the text between them (blanks trimmed); a "[" line without "]"
//   opens nothing;
// - a line holding "=" is an entry of the section above it; key and value are trimmed
//   of blanks (spaces and tabs); entries above the first section belong to no section;
// - a line whose first non-blank character is ";" is a comment; every other line is
//   kept but means nothing;
// - section and key names are matched without regard to letter case; when a section
//   or a key appears twice, the first one is read and written;
// - lines end with LF or CR LF; the text is UTF-8.
//
// Every byte that an edit does not change is kept as it was: comments, blank lines,
// order, unknown sections, garbage. New lines take the line end the file already uses
// (LF for a new file). The file is replaced atomically (QSaveFile), so a crash or a
// refused write leaves the old file or the new one, never a torn or empty one.
#include <QByteArray>
#include <QString>
#include <QStringView>
#include <optional>

// The outcome of an edit of a document.
enum class ProfileEdit {
    Unchanged, // the document already was as asked; nothing to write
    Changed,   // the document was changed and must be written
    Refused,   // the names cannot be written without breaking the format
};

// The file's text with the edits the service makes, as bytes in and bytes out, so that
// a fuzzer can drive it without a file. Serialize() of a parsed document gives back the
// exact bytes it was parsed from.
class ProfileDocument {
public:
    static ProfileDocument Parse(const QByteArray& bytes);
    QByteArray Serialize() const { return bytes_; }

    // The trimmed value of the first entry `key` in the first section `section`.
    std::optional<QString> Value(QStringView section, QStringView key) const;

    // Replaces the value of that entry, or adds the entry (and the section) where it is
    // missing. A value is cut at its first CR, LF or NUL, so it cannot add lines, and
    // stored without the blanks around it, as a read gives it back. Names
    // that are empty or would change the meaning of the line ("]" in a section, "=" in
    // a key, a key starting with ";" or "[", any line break) are refused.
    ProfileEdit SetValue(QStringView section, QStringView key, QStringView value);

    // Removes every entry `key` of the first section `section`, so that a following
    // Value() finds none.
    ProfileEdit RemoveEntry(QStringView section, QStringView key);

    // Removes every section `section` with all its lines.
    ProfileEdit RemoveSection(QStringView section);

private:
    explicit ProfileDocument(QByteArray bytes);
    QByteArray LineEnd() const;

    QByteArray bytes_;
};

class ProfileFile {
public:
    // The longest text a read gives back; longer values are cut.
    static constexpr qsizetype MaxText = 255;

    // The entry's value, or `defaultText` when the file, the section or the entry is
    // missing or the file cannot be read; cut to MaxText characters either way.
    static QString ReadEntry(const QString& file, const QString& section, const QString& key,
                             const QString& defaultText);

    // Writes one entry, creating the file and the section where missing. Returns whether
    // the file now holds the entry: false when the file cannot be read or replaced (a
    // read-only file or folder, a missing folder, a full disk), and the file is then
    // left as it was. A write that changes nothing does not touch the file.
    static bool WriteEntry(const QString& file, const QString& section, const QString& key,
                           const QString& value);

    // Deletes one entry, or one section with all its entries. Deleting something that
    // is not there leaves the file untouched and succeeds.
    static bool DeleteEntry(const QString& file, const QString& section, const QString& key);
    static bool DeleteSection(const QString& file, const QString& section);
};
