#include "platform/profile_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cstring>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsBlank(QChar c) { return c == u' ' || c == u'\t'; }

QStringView TrimBlanks(QStringView s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && IsBlank(s[b]))
        ++b;
    while (e > b && IsBlank(s[e - 1]))
        --e;
    return s.sliced(b, e - b);
}

// One line of the file, as offsets into the document's bytes.
struct Line {
    enum Kind { Other, Header, Entry };
    qsizetype begin = 0;
    qsizetype textEnd = 0; // before the line end (LF, CR LF, or a CR closing the file)
    qsizetype next = 0;    // where the next line begins
    Kind kind = Other;
    qsizetype nameBegin = 0, nameEnd = 0;   // section name or key, trimmed
    qsizetype valueBegin = 0, valueEnd = 0; // value of an entry, trimmed
};

qsizetype Find(const QByteArray& b, char c, qsizetype from, qsizetype to)
{
    const void* hit = std::memchr(b.constData() + from, c, size_t(to - from));
    return hit ? static_cast<const char*>(hit) - b.constData() : -1;
}

Line LineAt(const QByteArray& b, qsizetype begin)
{
    Line l;
    l.begin = begin;
    const qsizetype lf = Find(b, '\n', begin, b.size());
    l.next = lf < 0 ? b.size() : lf + 1;
    l.textEnd = lf < 0 ? b.size() : lf;
    if (l.textEnd > begin && b[l.textEnd - 1] == '\r')
        --l.textEnd;

    qsizetype i = begin;
    while (i < l.textEnd && IsBlank(b[i]))
        ++i;
    if (i >= l.textEnd || b[i] == ';')
        return l;
    auto trim = [&](qsizetype from, qsizetype to, qsizetype& outB, qsizetype& outE) {
        while (from < to && IsBlank(b[from]))
            ++from;
        while (to > from && IsBlank(b[to - 1]))
            --to;
        outB = from;
        outE = to;
    };
    if (b[i] == '[') {
        // A "[" without "]" opens no section: the lines below stay where they were.
        const qsizetype close = Find(b, ']', i + 1, l.textEnd);
        if (close >= 0) {
            l.kind = Line::Header;
            trim(i + 1, close, l.nameBegin, l.nameEnd);
        }
        return l;
    }
    const qsizetype eq = Find(b, '=', i, l.textEnd);
    if (eq < 0)
        return l;
    trim(i, eq, l.nameBegin, l.nameEnd);
    if (l.nameEnd == l.nameBegin)
        return l;
    l.kind = Line::Entry;
    trim(eq + 1, l.textEnd, l.valueBegin, l.valueEnd);
    return l;
}

bool NameIs(const QByteArray& b, const Line& l, QStringView name)
{
    const qsizetype len = l.nameEnd - l.nameBegin;
    // UTF-8 takes at most three bytes per UTF-16 unit; spare decoding a huge name.
    if (len > 3 * name.size() || len < name.size() / 2)
        return false;
    const QString text = QString::fromUtf8(b.constData() + l.nameBegin, len);
    return text.compare(name, Qt::CaseInsensitive) == 0;
}

bool HasLineBreak(QStringView s)
{
    for (QChar c : s)
        if (c == u'\r' || c == u'\n' || c == QChar(0))
            return true;
    return false;
}

bool ValidSection(QStringView s) { return !s.isEmpty() && !s.contains(u']') && !HasLineBreak(s); }

bool ValidKey(QStringView k)
{
    return !k.isEmpty() && k[0] != u';' && k[0] != u'[' && !k.contains(u'=') && !HasLineBreak(k);
}

// A value ends at its first line break, so that it cannot add lines to the file.
QStringView CutAtBreak(QStringView v)
{
    for (qsizetype i = 0; i < v.size(); ++i)
        if (v[i] == u'\r' || v[i] == u'\n' || v[i] == QChar(0))
            return v.first(i);
    return v;
}

// The header line of the first section `name` at or after `from`.
std::optional<Line> FindSection(const QByteArray& b, QStringView name, qsizetype from = 0)
{
    for (qsizetype pos = from; pos < b.size();) {
        const Line l = LineAt(b, pos);
        if (l.kind == Line::Header && NameIs(b, l, name))
            return l;
        pos = l.next;
    }
    return std::nullopt;
}

} // namespace

ProfileDocument::ProfileDocument(QByteArray bytes) : bytes_(std::move(bytes)) {}

ProfileDocument ProfileDocument::Parse(const QByteArray& bytes) { return ProfileDocument(bytes); }

QByteArray ProfileDocument::LineEnd() const
{
    const qsizetype lf = bytes_.indexOf('\n');
    if (lf > 0 && bytes_[lf - 1] == '\r')
        return QByteArrayLiteral("\r\n");
    return QByteArrayLiteral("\n");
}

std::optional<QString> ProfileDocument::Value(QStringView section, QStringView key) const
{
    section = TrimBlanks(section);
    key = TrimBlanks(key);
    if (section.isEmpty() || key.isEmpty())
        return std::nullopt;
    const auto header = FindSection(bytes_, section);
    if (!header)
        return std::nullopt;
    for (qsizetype pos = header->next; pos < bytes_.size();) {
        const Line l = LineAt(bytes_, pos);
        if (l.kind == Line::Header)
            break;
        if (l.kind == Line::Entry && NameIs(bytes_, l, key))
            return QString::fromUtf8(bytes_.constData() + l.valueBegin, l.valueEnd - l.valueBegin);
        pos = l.next;
    }
    return std::nullopt;
}

ProfileEdit ProfileDocument::SetValue(QStringView section, QStringView key, QStringView value)
{
    section = TrimBlanks(section);
    key = TrimBlanks(key);
    if (!ValidSection(section) || !ValidKey(key))
        return ProfileEdit::Refused;
    // Stored as it reads back: blanks around a value would be trimmed by every read and
    // make each write of the same value a change.
    const QByteArray text = TrimBlanks(CutAtBreak(value)).toUtf8();
    const QByteArray eol = LineEnd();
    // What must precede a line added at `pos`: a line end, when the last line has none.
    auto closeLastLine = [&](qsizetype pos) -> QByteArray {
        if (pos == 0 || bytes_[pos - 1] == '\n')
            return {};
        return bytes_[pos - 1] == '\r' ? QByteArrayLiteral("\n") : eol;
    };

    const auto header = FindSection(bytes_, section);
    if (!header) {
        QByteArray add = closeLastLine(bytes_.size());
        if (!bytes_.isEmpty()) {
            // Keep a blank line between sections, unless the file already ends with one.
            const QByteArray closed = bytes_ + add;
            qsizetype lastBegin = closed.size() - 1;
            while (lastBegin > 0 && closed[lastBegin - 1] != '\n')
                --lastBegin;
            bool blank = true;
            for (qsizetype i = lastBegin; i < closed.size(); ++i)
                if (!IsBlank(closed[i]) && closed[i] != '\r' && closed[i] != '\n')
                    blank = false;
            if (!blank)
                add += eol;
        }
        add += '[' + section.toUtf8() + ']' + eol + key.toUtf8() + '=' + text + eol;
        bytes_ += add;
        return ProfileEdit::Changed;
    }

    qsizetype insertAt = header->next;
    for (qsizetype pos = header->next; pos < bytes_.size();) {
        const Line l = LineAt(bytes_, pos);
        if (l.kind == Line::Header)
            break;
        if (l.kind == Line::Entry) {
            if (NameIs(bytes_, l, key)) {
                const qsizetype len = l.valueEnd - l.valueBegin;
                if (len == text.size()
                    && std::memcmp(bytes_.constData() + l.valueBegin, text.constData(), size_t(len)) == 0)
                    return ProfileEdit::Unchanged;
                bytes_.replace(l.valueBegin, len, text);
                return ProfileEdit::Changed;
            }
            insertAt = l.next;
        }
        pos = l.next;
    }
    bytes_.insert(insertAt, closeLastLine(insertAt) + key.toUtf8() + '=' + text + eol);
    return ProfileEdit::Changed;
}

ProfileEdit ProfileDocument::RemoveEntry(QStringView section, QStringView key)
{
    section = TrimBlanks(section);
    key = TrimBlanks(key);
    if (section.isEmpty() || key.isEmpty())
        return ProfileEdit::Unchanged;
    const auto header = FindSection(bytes_, section);
    if (!header)
        return ProfileEdit::Unchanged;
    QByteArray kept = bytes_.first(header->next);
    bool removed = false;
    qsizetype pos = header->next;
    while (pos < bytes_.size()) {
        const Line l = LineAt(bytes_, pos);
        if (l.kind == Line::Header)
            break;
        if (l.kind == Line::Entry && NameIs(bytes_, l, key))
            removed = true;
        else
            kept.append(bytes_.constData() + l.begin, l.next - l.begin);
        pos = l.next;
    }
    if (!removed)
        return ProfileEdit::Unchanged;
    kept.append(bytes_.constData() + pos, bytes_.size() - pos);
    bytes_ = std::move(kept);
    return ProfileEdit::Changed;
}

ProfileEdit ProfileDocument::RemoveSection(QStringView section)
{
    section = TrimBlanks(section);
    if (section.isEmpty())
        return ProfileEdit::Unchanged;
    QByteArray kept;
    bool removed = false;
    bool skipping = false;
    for (qsizetype pos = 0; pos < bytes_.size();) {
        const Line l = LineAt(bytes_, pos);
        if (l.kind == Line::Header)
            skipping = NameIs(bytes_, l, section);
        if (skipping)
            removed = true;
        else
            kept.append(bytes_.constData() + l.begin, l.next - l.begin);
        pos = l.next;
    }
    if (!removed)
        return ProfileEdit::Unchanged;
    bytes_ = std::move(kept);
    return ProfileEdit::Changed;
}

namespace {

// The file's bytes: empty for a missing file, nothing when it exists but cannot be read
// (then it must not be replaced either, or its content would be lost).
std::optional<QByteArray> Load(const QString& file)
{
    if (file.isEmpty())
        return std::nullopt;
    const QFileInfo info(file);
    if (!info.exists())
        return QByteArray();
    if (!info.isFile())
        return std::nullopt;
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

// Renaming over a read-only file succeeds on this platform, so the mark is honoured
// here. A file that nobody may write counts as read-only also for root, as the
// read-only attribute does on the system the format comes from.
bool MayReplace(const QString& file)
{
    const QFileInfo info(file);
    if (!info.exists())
        return true;
    constexpr auto anyWrite = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    return info.isWritable() && (info.permissions() & anyWrite);
}

bool Store(const QString& file, const QByteArray& bytes)
{
    if (!MayReplace(file))
        return false;
    QSaveFile out(file);
    // Unbuffered, so that a write that fails (a full disk) fails here. Buffered, the
    // bytes would reach the file only inside commit(), whose flush error QSaveFile does
    // not look at: it would put the short file in place of the good one.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    if (out.write(bytes) != bytes.size() || out.error() != QFileDevice::NoError) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

template <class Edit>
bool Modify(const QString& file, Edit edit)
{
    const auto bytes = Load(file);
    if (!bytes)
        return false;
    ProfileDocument doc = ProfileDocument::Parse(*bytes);
    switch (edit(doc)) {
    case ProfileEdit::Unchanged:
        return true;
    case ProfileEdit::Refused:
        return false;
    case ProfileEdit::Changed:
        break;
    }
    return Store(file, doc.Serialize());
}

QString Cut(QString text)
{
    if (text.size() > ProfileFile::MaxText) {
        qsizetype n = ProfileFile::MaxText;
        // Never leave half of a surrogate pair behind.
        if (text[n - 1].isHighSurrogate())
            --n;
        text.truncate(n);
    }
    return text;
}

} // namespace

QString ProfileFile::ReadEntry(const QString& file, const QString& section, const QString& key,
                               const QString& defaultText)
{
    const auto bytes = Load(file);
    if (!bytes)
        return Cut(defaultText);
    const auto value = ProfileDocument::Parse(*bytes).Value(section, key);
    return Cut(value ? *value : defaultText);
}

bool ProfileFile::WriteEntry(const QString& file, const QString& section, const QString& key,
                             const QString& value)
{
    return Modify(file, [&](ProfileDocument& doc) { return doc.SetValue(section, key, value); });
}

bool ProfileFile::DeleteEntry(const QString& file, const QString& section, const QString& key)
{
    return Modify(file, [&](ProfileDocument& doc) { return doc.RemoveEntry(section, key); });
}

bool ProfileFile::DeleteSection(const QString& file, const QString& section)
{
    return Modify(file, [&](ProfileDocument& doc) { return doc.RemoveSection(section); });
}
