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
// - a line ends at CR LF, at a lone CR or at a lone LF;
// - the text is UTF-8, and a value or name that is not valid UTF-8 is read as Latin-1;
//   a UTF-8 byte-order mark is skipped; a file that starts with a UTF-16 byte-order
//   mark (either byte order) is UTF-16 throughout and is written back so.
//
// Every byte that an edit does not change is kept as it was: comments, blank lines,
// order, unknown sections, garbage, line ends, the byte-order mark. Writing the value an
// entry reads as changes nothing. New lines take the line end of the file's first line
// (LF for a new file); new text is UTF-8, or UTF-16 in a UTF-16 file.
//
// Copies of the program share the file: every change is made under a lock that they
// all take (platform/shared_file.h), and the file is replaced atomically, keeping its
// owner, group and mode, so a crash or a refused write leaves the old file or the new
// one, never a torn or empty one. Only where the folder may not be written is the file
// rewritten in place, with the new content complete before the file is touched.
#include "platform/shared_file.h"

#include <QByteArray>
#include <QString>
#include <QList>
#include <QStringView>
#include <optional>
#include <utility>

// The outcome of an edit of a document.
enum class ProfileEdit {
    Unchanged, // the document already was as asked; nothing to write
    Changed,   // the document was changed and must be written
    Refused,   // the names cannot be written without breaking the format
};

// The file's text with the edits the service makes, as bytes in and bytes out, so that
// a fuzzer can drive it without a file. Serialize() of a parsed document gives back the
// exact bytes it was parsed from, and so does setting an entry to the value it reads as.
class ProfileDocument {
public:
    static ProfileDocument Parse(const QByteArray& bytes);
    QByteArray Serialize() const;

    // The trimmed value of the first entry `key` in the first section `section`.
    std::optional<QString> Value(QStringView section, QStringView key) const;

    // Every entry of every section, as (section, key) in the order of the file.
    QList<std::pair<QString, QString>> Entries() const;

    // Replaces the value of that entry, or adds the entry (and the section) where it is
    // missing. A value equal to what Value() gives changes nothing, whatever bytes the
    // entry holds. A value is cut at its first CR, LF or NUL, so it cannot add lines, and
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
    enum class Form { Bytes, Utf16LE, Utf16BE };
    ProfileDocument() = default;
    template <class F>
    auto OnBody(F f) const;

    Form form_ = Form::Bytes;
    QByteArray mark_;  // the byte-order mark the file starts with, kept as it was
    QByteArray bytes_; // the text after it, for Form::Bytes
    QString units_;    // the UTF-16 code units after it, as they were, for the UTF-16 forms
    QByteArray odd_;   // a last byte of a UTF-16 file that makes no whole unit
};

// One change of a file's entries: set a value, delete an entry, or delete a section
// (an empty key).
struct ProfileChange {
    QString section;
    QString key;
    std::optional<QString> value; // nothing: delete

    // Applies the change to the document.
    ProfileEdit ApplyTo(ProfileDocument& doc) const;
};

class ProfileFile {
public:
    // The longest text a read gives back; longer values are cut.
    static constexpr qsizetype kMaxText = 255;

    // The entry's value, or `defaultText` when the file, the section or the entry is
    // missing or the file cannot be read (also one far larger than any settings file,
    // which is never read); cut to kMaxText characters either way.
    static QString ReadEntry(const QString& file, const QString& section, const QString& key,
                             const QString& defaultText);

    // Writes one entry, creating the file and the section where missing. Returns whether
    // the file now holds the entry: false when the file cannot be read or written (a
    // read-only file, a new file in a read-only or missing folder, a full disk, another
    // copy holding the lock far too long, a file far larger than any settings file or
    // one with holes), and the file is then left as it was. A write
    // that changes nothing does not touch the file.
    static bool WriteEntry(const QString& file, const QString& section, const QString& key,
                           const QString& value);

    // Deletes one entry, or one section with all its entries. Deleting something that
    // is not there leaves the file untouched and succeeds.
    static bool DeleteEntry(const QString& file, const QString& section, const QString& key);
    static bool DeleteSection(const QString& file, const QString& section);

    // Makes every change, in order, in one locked read-change-write. A change whose
    // names the format cannot hold is left out; the others are made. The outcome says
    // why the file could not be written, and the file is then as it was.
    static SharedFileOutcome Apply(const QString& file, const QList<ProfileChange>& changes);
};
