/*
 * Reads and edits INI-style text in place, so that comments, order and spacing outside the edited
 * part survive. ProfileDocument::Parse sets a byte order mark aside and chooses a byte or a UTF-16
 * form, and OnBody runs the same Body template over either. Body keeps no index: each call scans
 * the text line by line, and the offsets in a Line hold only until the text changes. ProfileFile
 * applies this to files, with edits running inside EditSharedFile and new bytes handed over only
 * when an edit reports Changed.
 */
#include "platform/profile_file.h"

#include "platform/shared_file.h"

#include <QStringDecoder>
#include <cstring>
#include <string>

namespace {

bool IsBlank(QChar c) { return c == u' ' || c == u'\t'; }
bool IsBlankUnit(char16_t c) { return c == u' ' || c == u'\t'; }
bool IsBreak(char16_t c) { return c == u'\r' || c == u'\n'; }

// Strips spaces and tabs only, the same set LineAt trims, so that a trimmed name can match a
// stored one. A text of blanks alone gives an empty view.
QStringView TrimBlanks(QStringView s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && IsBlank(s[b]))
        ++b;
    while (e > b && IsBlank(s[e - 1]))
        --e;
    return s.sliced(b, e - b);
}

// The document's text as units: bytes of a byte file, code units of a UTF-16 one. The
// format's own characters are all ASCII, so both are parsed alike.
template <class Text>
struct Units;

template <>
struct Units<QByteArray> {
    // Without the unsigned cast, a byte such as 0xE9 would become 0xFFE9 where char is signed.
    static char16_t At(const QByteArray& t, qsizetype i) { return static_cast<unsigned char>(t[i]); }
    // The result is an index into the whole text, not one relative to `from`, and `to` is
    // exclusive. Narrowing `c` to a char loses nothing, as the characters searched for are ASCII.
    static qsizetype Find(const QByteArray& t, char16_t c, qsizetype from, qsizetype to)
    {
        const void* hit = std::memchr(t.constData() + from, char(c), size_t(to - from));
        return hit ? static_cast<const char*>(hit) - t.constData() : -1;
    }
    // UTF-8 where the bytes are UTF-8, else Latin-1: every byte then stays one character,
    // so that a value written back as read is recognised as unchanged.
    static QString Decode(const QByteArray& t, qsizetype b, qsizetype e)
    {
        const QByteArrayView bytes(t.constData() + b, e - b);
        // A mark at the start of a value is a character of it, as every other byte is.
        QStringDecoder utf8(QStringConverter::Utf8,
                            QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
        QString text = utf8(bytes);
        if (utf8.hasError())
            return QString::fromLatin1(bytes);
        return text;
    }
    static QByteArray Encode(QStringView s) { return s.toUtf8(); }
    static QByteArray Ascii(const char* s) { return QByteArray(s); }
    // How many units the name may take at most and at least: UTF-8 takes up to three
    // bytes per UTF-16 unit, Latin-1 one.
    static bool MayBeName(qsizetype units, qsizetype nameSize)
    {
        // A cheap filter ahead of the real comparison: for a name of five units it lets 2 to 15
        // bytes through.
        return units <= 3 * nameSize && units >= nameSize / 2;
    }
};

template <>
struct Units<QString> {
    static char16_t At(const QString& t, qsizetype i) { return t[i].unicode(); }
    static qsizetype Find(const QString& t, char16_t c, qsizetype from, qsizetype to)
    {
        const char16_t* d = reinterpret_cast<const char16_t*>(t.constData());
        const char16_t* hit = std::char_traits<char16_t>::find(d + from, size_t(to - from), c);
        return hit ? hit - d : -1;
    }
    static QString Decode(const QString& t, qsizetype b, qsizetype e) { return t.mid(b, e - b); }
    static QString Encode(QStringView s) { return s.toString(); }
    static QString Ascii(const char* s) { return QString::fromLatin1(s); }
    static bool MayBeName(qsizetype units, qsizetype nameSize) { return units == nameSize; }
};

// One line of the file, as offsets into the document's units.
struct Line {
    enum Kind { Other, Header, Entry };
    qsizetype begin = 0;
    qsizetype textEnd = 0; // before the line end
    qsizetype next = 0;    // where the next line begins
    Kind kind = Other;
    qsizetype nameBegin = 0, nameEnd = 0;   // section name or key, trimmed
    qsizetype valueBegin = 0, valueEnd = 0; // value of an entry, trimmed
};

// The text of a document with the format's rules over it.
template <class Text>
class Body {
    using U = Units<Text>;

public:
    explicit Body(Text& t) : t_(t) {}

    // `begin` must be the start of a line. For any `begin` inside the text, `next` lies beyond it,
    // and that is what ends the loops that walk from line to line.
    Line LineAt(qsizetype begin) const
    {
        Line l;
        l.begin = begin;
        const qsizetype n = t_.size();
        qsizetype end = begin;
        while (end < n && !IsBreak(U::At(t_, end)))
            ++end;
        l.textEnd = end;
        l.next = end;
        // CR LF counts as one line end: for "a=1\r\n" textEnd is 3 and next is 5.
        if (end < n)
            l.next = end + (U::At(t_, end) == u'\r' && end + 1 < n && U::At(t_, end + 1) == u'\n' ? 2 : 1);

        qsizetype i = begin;
        while (i < l.textEnd && IsBlankUnit(U::At(t_, i)))
            ++i;
        // Blank lines and comments stay Other, so lookups pass over them and edits copy them as
        // they are.
        if (i >= l.textEnd || U::At(t_, i) == u';')
            return l;
        auto trim = [&](qsizetype from, qsizetype to, qsizetype& outB, qsizetype& outE) {
            while (from < to && IsBlankUnit(U::At(t_, from)))
                ++from;
            while (to > from && IsBlankUnit(U::At(t_, to - 1)))
                --to;
            outB = from;
            outE = to;
        };
        if (U::At(t_, i) == u'[') {
            // A "[" without "]" opens no section: the lines below stay where they were.
            const qsizetype close = U::Find(t_, u']', i + 1, l.textEnd);
            if (close >= 0) {
                // The first "]" closes the name and the rest of the line is ignored: "[ a ] x"
                // opens section "a".
                l.kind = Line::Header;
                trim(i + 1, close, l.nameBegin, l.nameEnd);
            }
            return l;
        }
        // The first "=" divides the line, so "k = a=b" has the key "k" and the value "a=b".
        const qsizetype eq = U::Find(t_, u'=', i, l.textEnd);
        if (eq < 0)
            return l;
        trim(i, eq, l.nameBegin, l.nameEnd);
        // A line such as "=5" has no key and stays Other; it is never matched, listed or replaced.
        if (l.nameEnd == l.nameBegin)
            return l;
        l.kind = Line::Entry;
        trim(eq + 1, l.textEnd, l.valueBegin, l.valueEnd);
        return l;
    }

    QString Name(const Line& l) const { return U::Decode(t_, l.nameBegin, l.nameEnd); }
    QString ValueOf(const Line& l) const { return U::Decode(t_, l.valueBegin, l.valueEnd); }

    bool NameIs(const Line& l, QStringView name) const
    {
        // Spare decoding a huge name.
        if (!U::MayBeName(l.nameEnd - l.nameBegin, name.size()))
            return false;
        return Name(l).compare(name, Qt::CaseInsensitive) == 0;
    }

    // The header line of the first section `name`.
    std::optional<Line> FindSection(QStringView name) const
    {
        // The first match wins. Entries under a later section of the same name are not reached by
        // Value, SetValue or RemoveEntry, while RemoveSection drops every section of that name.
        for (qsizetype pos = 0; pos < t_.size();) {
            const Line l = LineAt(pos);
            if (l.kind == Line::Header && NameIs(l, name))
                return l;
            pos = l.next;
        }
        return std::nullopt;
    }

    // The line end of the file's first line that has one; LF for a file without.
    Text LineEnd() const
    {
        const qsizetype n = t_.size();
        for (qsizetype i = 0; i < n; ++i) {
            const char16_t c = U::At(t_, i);
            if (c == u'\n')
                return U::Ascii("\n");
            if (c == u'\r')
                return U::Ascii(i + 1 < n && U::At(t_, i + 1) == u'\n' ? "\r\n" : "\r");
        }
        return U::Ascii("\n");
    }

    // Looks from the header down to the next header of whatever name, and the first entry with the
    // key wins. An entry with nothing after its "=" gives an empty string, not nullopt.
    std::optional<QString> Value(QStringView section, QStringView key) const
    {
        const auto header = FindSection(section);
        if (!header)
            return std::nullopt;
        for (qsizetype pos = header->next; pos < t_.size();) {
            const Line l = LineAt(pos);
            if (l.kind == Line::Header)
                break;
            if (l.kind == Line::Entry && NameIs(l, key))
                return ValueOf(l);
            pos = l.next;
        }
        return std::nullopt;
    }

    QList<std::pair<QString, QString>> Entries() const
    {
        QList<std::pair<QString, QString>> out;
        // Stays unset until the first header, so entries above it are left out, as Value cannot
        // reach them either. Repeated keys are listed as often as they occur.
        std::optional<QString> section;
        for (qsizetype pos = 0; pos < t_.size();) {
            const Line l = LineAt(pos);
            if (l.kind == Line::Header)
                section = Name(l);
            else if (l.kind == Line::Entry && section)
                out.append({*section, Name(l)});
            pos = l.next;
        }
        return out;
    }

    // Works in one of three ways: without the section, a header and entry are added at the end of
    // the text; with the key present, only its value is replaced; otherwise a new line goes in
    // after the section's last entry. An equal value reports Unchanged, which spares the file a
    // write.
    ProfileEdit SetValue(QStringView section, QStringView key, QStringView value)
    {
        // `wanted` is left uncut on purpose. A stored value may hold a NUL, at which `text` is
        // cut, and writing such a value back as read must still compare equal.
        const QStringView wanted = TrimBlanks(value);
        const Text text = U::Encode(TrimBlanks(CutAtBreak(value)));
        const Text eol = LineEnd();
        const qsizetype n = t_.size();
        // Position 0 counts as following a line end, so nothing is put before the first line of a
        // text.
        auto endsLine = [&](qsizetype pos) { return pos == 0 || IsBreak(U::At(t_, pos - 1)); };
        // A line end for a line that `pos` follows: a CR alone before an LF would take
        // the LF into its own line end.
        auto eolBefore = [&](qsizetype pos) {
            if (eol == U::Ascii("\r") && pos < t_.size() && U::At(t_, pos) == u'\n')
                return U::Ascii("\r\n");
            return eol;
        };

        const auto header = FindSection(section);
        if (!header) {
            Text add;
            if (n > 0) {
                if (!endsLine(n))
                    add += eol;
                // Keep a blank line between sections, unless the file already ends with one.
                qsizetype lastBegin = n;
                // Steps back over the final line end so that the last line itself is measured.
                // "x=1\n" ends in a line with text and gets one more "\n"; "x=1\n\n" ends in an
                // empty line and gets none. "x=1" without a line end gets two, one to close the
                // line and one for the gap.
                if (add.isEmpty()) {
                    lastBegin = n - 1; // the last line end, a unit or the LF of a CR LF
                    if (lastBegin > 0 && U::At(t_, lastBegin) == u'\n' && U::At(t_, lastBegin - 1) == u'\r')
                        --lastBegin;
                }
                const qsizetype lastEnd = lastBegin;
                while (lastBegin > 0 && !IsBreak(U::At(t_, lastBegin - 1)))
                    --lastBegin;
                bool blank = true;
                for (qsizetype i = lastBegin; i < lastEnd; ++i)
                    if (!IsBlankUnit(U::At(t_, i)))
                        blank = false;
                if (!blank) {
                    // After a CR alone an LF would join it; the blank line then ends as
                    // the line before it does.
                    const bool afterCr = add.isEmpty() ? U::At(t_, n - 1) == u'\r' : add.endsWith(U::Ascii("\r"));
                    add += afterCr && eol == U::Ascii("\n") ? U::Ascii("\r") : eol;
                }
            }
            add += U::Ascii("[") + U::Encode(section) + U::Ascii("]") + eol + U::Encode(key) + U::Ascii("=") + text
                   + eol;
            t_ += add;
            return ProfileEdit::Changed;
        }

        // Moves on past each entry but not past blank lines or comments. In "[a]\nx=1\n\n[b]\n" a
        // new key therefore lands right below x=1, and the gap before [b] stays. A section without
        // entries takes it directly under its header.
        qsizetype insertAt = header->next;
        for (qsizetype pos = header->next; pos < n;) {
            const Line l = LineAt(pos);
            if (l.kind == Line::Header)
                break;
            if (l.kind == Line::Entry) {
                if (NameIs(l, key)) {
                    // Compares decoded text first: a Latin-1 byte 0xE9 equals the "é" asked for,
                    // although encoding that would give the two bytes 0xC3 0xA9 and so look like a
                    // change.
                    if (ValueOf(l) == wanted)
                        return ProfileEdit::Unchanged;
                    const qsizetype len = l.valueEnd - l.valueBegin;
                    // Catches what the first test misses: "5" followed by a line break and more
                    // text is cut to "5", which may be what is stored already.
                    if (t_.sliced(l.valueBegin, len) == text)
                        return ProfileEdit::Unchanged;
                    // Only the trimmed value is replaced, so the blanks around it stay: "k =  5"
                    // set to 7 becomes "k =  7". The offsets in `l` are stale afterwards, hence
                    // the immediate return.
                    t_.replace(l.valueBegin, len, text);
                    return ProfileEdit::Changed;
                }
                insertAt = l.next;
            }
            pos = l.next;
        }
        // Only the last line of the text can lack a line end. "[a]\nx=1" first gets "\n" and then
        // "y=2\n", where without it the new key would run on from the value of x.
        Text add = endsLine(insertAt) ? Text() : eol;
        add += U::Encode(key) + U::Ascii("=") + text + eolBefore(insertAt);
        t_.insert(insertAt, add);
        return ProfileEdit::Changed;
    }

    // Drops every entry with the key in the section, not just the first. Otherwise a repeated key
    // further down would show up as the value once the first was gone.
    ProfileEdit RemoveEntry(QStringView section, QStringView key)
    {
        const auto header = FindSection(section);
        if (!header)
            return ProfileEdit::Unchanged;
        Text kept = t_.first(header->next);
        bool removed = false;
        qsizetype pos = header->next;
        while (pos < t_.size()) {
            const Line l = LineAt(pos);
            if (l.kind == Line::Header)
                break;
            if (l.kind == Line::Entry && NameIs(l, key))
                removed = true;
            else
                kept += t_.sliced(l.begin, l.next - l.begin);
            pos = l.next;
        }
        if (!removed)
            return ProfileEdit::Unchanged;
        // `pos` stands at the next header or at the end of the text, so the rest is copied without
        // being looked at. At the end this adds an empty piece.
        kept += t_.sliced(pos);
        t_ = std::move(kept);
        return ProfileEdit::Changed;
    }

    ProfileEdit RemoveSection(QStringView section)
    {
        Text kept;
        bool removed = false;
        bool skipping = false;
        for (qsizetype pos = 0; pos < t_.size();) {
            const Line l = LineAt(pos);
            // Each header decides anew, so skipping runs from a matching header to the next one
            // that differs and takes the comments and blank lines between them along. Lines above
            // the first header are kept.
            if (l.kind == Line::Header)
                skipping = NameIs(l, section);
            if (skipping)
                removed = true;
            else
                kept += t_.sliced(l.begin, l.next - l.begin);
            pos = l.next;
        }
        if (!removed)
            return ProfileEdit::Unchanged;
        t_ = std::move(kept);
        return ProfileEdit::Changed;
    }

private:
    // A value ends at its first line break, so that it cannot add lines to the file.
    static QStringView CutAtBreak(QStringView v)
    {
        // A NUL ends the value here and is refused in names by HasLineBreak, though LineAt treats
        // it as ordinary text.
        for (qsizetype i = 0; i < v.size(); ++i)
            if (v[i] == u'\r' || v[i] == u'\n' || v[i] == QChar(0))
                return v.first(i);
        return v;
    }

    Text& t_;
};

bool HasLineBreak(QStringView s)
{
    for (QChar c : s)
        if (c == u'\r' || c == u'\n' || c == QChar(0))
            return true;
    return false;
}

// A "]" inside the name would close the header early when read back, so that the section just
// written could not be found again.
bool ValidSection(QStringView s) { return !s.isEmpty() && !s.contains(u']') && !HasLineBreak(s); }

// Expects a trimmed key. Read back, a leading ";" would make the line a comment, a leading "["
// would make it a header, and a "=" in the key would move part of it into the value.
bool ValidKey(QStringView k)
{
    return !k.isEmpty() && k[0] != u';' && k[0] != u'[' && !k.contains(u'=') && !HasLineBreak(k);
}

constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";

// `bytes` must hold at least twice `count` bytes. Units are put together by shifts, so the host's
// byte order plays no part: 41 00 read as little-endian and 00 41 read as big-endian both give
// 0x0041.
QString UnitsFrom(const char* bytes, qsizetype count, bool bigEndian)
{
    QString units(count, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(units.data());
    for (qsizetype i = 0; i < count; ++i) {
        const auto a = static_cast<unsigned char>(bytes[2 * i]), b = static_cast<unsigned char>(bytes[2 * i + 1]);
        out[i] = bigEndian ? char16_t(a << 8 | b) : char16_t(b << 8 | a);
    }
    return units;
}

// The reverse of UnitsFrom, with the same flag, so units that were read and not edited give back
// their bytes.
void AppendUnits(QByteArray& out, const QString& units, bool bigEndian)
{
    const qsizetype at = out.size();
    out.resize(at + 2 * units.size());
    char* p = out.data() + at;
    for (const QChar c : units) {
        const char16_t u = c.unicode();
        *p++ = char(bigEndian ? u >> 8 : u & 0xFF);
        *p++ = char(bigEndian ? u & 0xFF : u >> 8);
    }
}

} // namespace

ProfileDocument ProfileDocument::Parse(const QByteArray& bytes)
{
    ProfileDocument doc;
    // UTF-16 is recognised by its mark alone; text without one is handled as bytes.
    const bool le = bytes.startsWith("\xFF\xFE"), be = bytes.startsWith("\xFE\xFF");
    if (le || be) {
        doc.form_ = le ? Form::Utf16LE : Form::Utf16BE;
        doc.mark_ = bytes.first(2);
        // Rounds down, and a byte left over is kept in odd_. With seven bytes, two are the mark,
        // four make two units and the last one is set aside.
        const qsizetype count = (bytes.size() - 2) / 2;
        doc.units_ = UnitsFrom(bytes.constData() + 2, count, be);
        doc.odd_ = bytes.sliced(2 + 2 * count);
    } else if (bytes.startsWith(kUtf8Mark)) {
        doc.mark_ = bytes.first(3);
        doc.bytes_ = bytes.sliced(3);
    } else {
        doc.bytes_ = bytes;
    }
    return doc;
}

// Puts mark, body and leftover byte back in the order Parse took them apart, so a document without
// edits serializes to the bytes it came from.
QByteArray ProfileDocument::Serialize() const
{
    if (form_ == Form::Bytes)
        return mark_.isEmpty() ? bytes_ : mark_ + bytes_;
    QByteArray out = mark_;
    AppendUnits(out, units_, form_ == Form::Utf16BE);
    return out + odd_;
}

// `f` is compiled for both body types, and both must return the same type, as `auto` deduces only
// one. The definition has to stand above its callers for the same reason: they need the deduced
// type.
template <class F>
auto ProfileDocument::OnBody(F f) const
{
    // The bodies are changed only by the edits, which are not const.
    auto* self = const_cast<ProfileDocument*>(this);
    if (form_ == Form::Bytes) {
        Body<QByteArray> body(self->bytes_);
        return f(body);
    }
    Body<QString> body(self->units_);
    return f(body);
}

std::optional<QString> ProfileDocument::Value(QStringView section, QStringView key) const
{
    section = TrimBlanks(section);
    key = TrimBlanks(key);
    // An empty name finds nothing, even though "[]" parses as a header with an empty name.
    if (section.isEmpty() || key.isEmpty())
        return std::nullopt;
    return OnBody([&](auto& body) { return body.Value(section, key); });
}

QList<std::pair<QString, QString>> ProfileDocument::Entries() const
{
    return OnBody([&](auto& body) { return body.Entries(); });
}

ProfileEdit ProfileDocument::SetValue(QStringView section, QStringView key, QStringView value)
{
    section = TrimBlanks(section);
    key = TrimBlanks(key);
    // Names are checked after trimming and before any scan, so a refused call leaves the document
    // as it was.
    if (!ValidSection(section) || !ValidKey(key))
        return ProfileEdit::Refused;
    return OnBody([&](auto& body) { return body.SetValue(section, key, value); });
}

ProfileEdit ProfileDocument::RemoveEntry(QStringView section, QStringView key)
{
    section = TrimBlanks(section);
    key = TrimBlanks(key);
    // Removing needs no stricter check than this: a name that no line can hold matches nothing and
    // ends as Unchanged.
    if (section.isEmpty() || key.isEmpty())
        return ProfileEdit::Unchanged;
    return OnBody([&](auto& body) { return body.RemoveEntry(section, key); });
}

ProfileEdit ProfileDocument::RemoveSection(QStringView section)
{
    section = TrimBlanks(section);
    // Without this guard an empty name would match "[]" headers and remove their sections.
    if (section.isEmpty())
        return ProfileEdit::Unchanged;
    return OnBody([&](auto& body) { return body.RemoveSection(section); });
}

namespace {

// Runs one edit on the bytes EditSharedFile passes in, not on an earlier read, and turns its
// result into keep, refuse or write. `bytes` is assigned only after Changed, so the other two
// results leave it untouched.
template <class Edit>
SharedFileOutcome Modify(const QString& file, Edit edit)
{
    return EditSharedFile(file, [&](QByteArray& bytes) {
        ProfileDocument doc = ProfileDocument::Parse(bytes);
        switch (edit(doc)) {
        case ProfileEdit::Unchanged:
            return SharedEdit::Keep;
        case ProfileEdit::Refused:
            return SharedEdit::Refuse;
        case ProfileEdit::Changed:
            break;
        }
        bytes = doc.Serialize();
        return SharedEdit::Write;
    });
}

QString Cut(QString text)
{
    // The limit counts UTF-16 units and covers the default text as well as stored values. The
    // result is one unit shorter when the cut would split a pair.
    if (text.size() > ProfileFile::kMaxText) {
        qsizetype n = ProfileFile::kMaxText;
        // Never leave half of a surrogate pair behind.
        if (text[n - 1].isHighSurrogate())
            --n;
        text.truncate(n);
    }
    return text;
}

} // namespace

// The default stands in for a file that gives no bytes, a missing section and a missing key alike.
// A key that is present with an empty value returns the empty text instead.
QString ProfileFile::ReadEntry(const QString& file, const QString& section, const QString& key,
                               const QString& defaultText)
{
    const auto bytes = ReadSharedFile(file);
    if (!bytes)
        return Cut(defaultText);
    const auto value = ProfileDocument::Parse(*bytes).Value(section, key);
    return Cut(value ? *value : defaultText);
}

bool ProfileFile::WriteEntry(const QString& file, const QString& section, const QString& key,
                             const QString& value)
{
    return bool(Modify(file, [&](ProfileDocument& doc) { return doc.SetValue(section, key, value); }));
}

bool ProfileFile::DeleteEntry(const QString& file, const QString& section, const QString& key)
{
    return bool(Modify(file, [&](ProfileDocument& doc) { return doc.RemoveEntry(section, key); }));
}

bool ProfileFile::DeleteSection(const QString& file, const QString& section)
{
    return bool(Modify(file, [&](ProfileDocument& doc) { return doc.RemoveSection(section); }));
}

ProfileEdit ProfileChange::ApplyTo(ProfileDocument& doc) const
{
    // The fields that are set choose the action: a value sets the entry, a key alone removes it,
    // and neither removes the whole section. A value that is present but empty still writes
    // "key=". A key of blanks alone goes to RemoveEntry, which trims it to nothing and changes
    // nothing, so it cannot take the section with it.
    if (value)
        return doc.SetValue(section, key, *value);
    if (!key.isEmpty())
        return doc.RemoveEntry(section, key);
    return doc.RemoveSection(section);
}

SharedFileOutcome ProfileFile::Apply(const QString& file, const QList<ProfileChange>& changes)
{
    return Modify(file, [&](ProfileDocument& doc) {
        bool changed = false;
        // ApplyTo stands first in the "||" so that it runs for each change; the other way round,
        // the first success would skip the rest. Changes apply in list order, and each sees what
        // the earlier ones did to the document.
        for (const ProfileChange& change : changes)
            changed = change.ApplyTo(doc) == ProfileEdit::Changed || changed;
        return changed ? ProfileEdit::Changed : ProfileEdit::Unchanged;
    });
}
