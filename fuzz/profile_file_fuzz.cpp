// The profile-file service: any bytes as the file, one edit, then the edit must read
// back as made while every other line and every other entry stays as it was. Lines end
// at CR LF, CR or LF; a UTF-16 byte-order mark makes the file UTF-16.
//
// Input: an operation letter ("S" set, "E" erase an entry, "X" erase a section; any
// other byte sets), then section, key, value and the file's bytes, separated by 0x1F.
#include "fuzz_support.h"
#include "platform/profile_file.h"

#include <QStringDecoder>
#include <QStringList>
#include <optional>

namespace {

bool IsBlank(QChar c) { return c == u' ' || c == u'\t'; }

QString Trim(QString s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && IsBlank(s[b]))
        ++b;
    while (e > b && IsBlank(s[e - 1]))
        --e;
    return s.mid(b, e - b);
}

// What a value reads back as: up to its first line break, without blanks around it.
QString Expected(const QString& value)
{
    qsizetype n = 0;
    while (n < value.size() && value[n] != u'\r' && value[n] != u'\n' && value[n] != QChar(0))
        ++n;
    return Trim(value.left(n));
}

QString Cut255(QString s)
{
    if (s.size() > 255)
        s.truncate(s[254].isHighSurrogate() ? 254 : 255);
    return s;
}

QString FlipAsciiCase(QString s)
{
    for (QChar& c : s) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
        else if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    }
    return s;
}

bool SameName(const QString& a, const QString& b)
{
    return Trim(a).compare(Trim(b), Qt::CaseInsensitive) == 0;
}

// The file as the format reads it: after a byte-order mark, UTF-16 code units when the
// mark is a UTF-16 one, else the bytes one for one (as Latin-1 characters, so that every
// byte stays itself).
struct Text {
    bool utf16 = false;
    QString units;
};

Text UnitsOf(const QByteArray& bytes)
{
    Text t;
    const bool le = bytes.startsWith("\xFF\xFE"), be = bytes.startsWith("\xFE\xFF");
    if (le || be) {
        t.utf16 = true;
        for (qsizetype i = 2; i + 1 < bytes.size(); i += 2) {
            const auto a = uint8_t(bytes[i]), b = uint8_t(bytes[i + 1]);
            t.units += QChar(char16_t(be ? a << 8 | b : b << 8 | a));
        }
    } else {
        t.units = QString::fromLatin1(bytes.startsWith("\xEF\xBB\xBF") ? bytes.sliced(3) : bytes);
    }
    return t;
}

// What a line means: UTF-8 where its bytes are UTF-8, else Latin-1.
QString Meaning(const QString& line, bool utf16)
{
    if (utf16)
        return line;
    const QByteArray bytes = line.toLatin1();
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    const QString text = utf8(bytes);
    return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

// The file's lines without their line ends: CR LF, a lone CR and a lone LF each end one
// (a line end added to a last line that had none changes no line); a last line end
// opens no line of its own.
QList<QString> Lines(const QByteArray& bytes)
{
    const QString u = UnitsOf(bytes).units;
    QList<QString> lines;
    qsizetype begin = 0;
    for (qsizetype i = 0; i < u.size(); ++i) {
        if (u[i] != u'\r' && u[i] != u'\n')
            continue;
        lines << u.mid(begin, i - begin);
        if (u[i] == u'\r' && i + 1 < u.size() && u[i + 1] == u'\n')
            ++i;
        begin = i + 1;
    }
    if (begin < u.size())
        lines << u.mid(begin);
    return lines;
}

bool IsSubsequence(const QList<QString>& part, const QList<QString>& whole, QList<QString>* extra = nullptr)
{
    qsizetype i = 0;
    for (const QString& line : whole) {
        if (i < part.size() && line == part[i])
            ++i;
        else if (extra)
            extra->append(line);
    }
    return i == part.size();
}

// Section and key names that the file seems to hold, to probe before and after an edit.
struct Names {
    QStringList sections, keys;
};

Names NamesIn(const QByteArray& bytes)
{
    Names n;
    const bool utf16 = UnitsOf(bytes).utf16;
    for (const QString& raw : Lines(bytes)) {
        const QString line = Trim(Meaning(raw, utf16));
        if (line.startsWith(u'[') && line.contains(u']')) {
            if (n.sections.size() < 12)
                n.sections << line.mid(1, line.indexOf(u']') - 1);
        } else if (line.contains(u'=') && !line.startsWith(u';')) {
            if (n.keys.size() < 12)
                n.keys << line.left(line.indexOf(u'='));
        }
    }
    return n;
}

using Probe = std::vector<std::optional<QString>>;

Probe ProbeAll(const ProfileDocument& doc, const Names& names)
{
    Probe p;
    for (const QString& s : names.sections)
        for (const QString& k : names.keys)
            p.push_back(doc.Value(s, k));
    return p;
}

// Every probed entry except the edited one (or the edited section's) reads as before.
void CheckOthersKept(const Probe& before, const Probe& after, const Names& names,
                     const QString& section, const std::optional<QString>& key)
{
    size_t i = 0;
    for (const QString& s : names.sections)
        for (const QString& k : names.keys) {
            const bool edited = SameName(s, section) && (!key || SameName(k, *key));
            if (!edited)
                FUZZ_CHECK(before[i] == after[i]);
            ++i;
        }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const char op = char(data[0]);
    const auto f = fuzz::Fields(data + 1, size - 1, 4);
    const QString section = QString::fromUtf8(f[0]);
    const QString key = QString::fromUtf8(f[1]);
    const QString value = QString::fromUtf8(f[2]);
    const QByteArray original = f[3];

    ProfileDocument doc = ProfileDocument::Parse(original);
    FUZZ_CHECK(doc.Serialize() == original);
    const Names names = NamesIn(original);
    const Probe before = ProbeAll(doc, names);
    const QList<QString> oldLines = Lines(original);
    const bool utf16 = UnitsOf(original).utf16;

    ProfileEdit edit;
    if (op == 'E') {
        edit = doc.RemoveEntry(section, key);
        FUZZ_CHECK(edit != ProfileEdit::Refused);
        FUZZ_CHECK(!doc.Value(section, key));
        FUZZ_CHECK(IsSubsequence(Lines(doc.Serialize()), oldLines));
        CheckOthersKept(before, ProbeAll(doc, names), names, section, key);
        FUZZ_CHECK(doc.RemoveEntry(section, key) == ProfileEdit::Unchanged);
    } else if (op == 'X') {
        edit = doc.RemoveSection(section);
        FUZZ_CHECK(edit != ProfileEdit::Refused);
        for (const QString& k : names.keys)
            FUZZ_CHECK(!doc.Value(section, k));
        FUZZ_CHECK(IsSubsequence(Lines(doc.Serialize()), oldLines));
        CheckOthersKept(before, ProbeAll(doc, names), names, section, std::nullopt);
        FUZZ_CHECK(doc.RemoveSection(section) == ProfileEdit::Unchanged);
    } else {
        edit = doc.SetValue(section, key, value);
        const QByteArray now = doc.Serialize();
        if (edit == ProfileEdit::Refused) {
            FUZZ_CHECK(now == original);
        } else {
            const QString expect = Expected(value);
            FUZZ_CHECK(doc.Value(section, key) == expect);
            FUZZ_CHECK(doc.Value(FlipAsciiCase(section), FlipAsciiCase(key)) == expect);
            CheckOthersKept(before, ProbeAll(doc, names), names, section, key);

            const QList<QString> newLines = Lines(now);
            if (edit == ProfileEdit::Unchanged) {
                FUZZ_CHECK(now == original);
            } else if (newLines.size() == oldLines.size()) {
                // The value of an existing entry was replaced: one line changed, and only
                // behind its "=".
                int changed = 0;
                for (qsizetype i = 0; i < oldLines.size(); ++i) {
                    if (oldLines[i] == newLines[i])
                        continue;
                    ++changed;
                    const qsizetype eq = oldLines[i].indexOf('=');
                    FUZZ_CHECK(eq >= 0);
                    FUZZ_CHECK(newLines[i].left(eq + 1) == oldLines[i].left(eq + 1));
                }
                FUZZ_CHECK(changed == 1);
            } else {
                // Lines were added: the entry, and for a new section its header and maybe
                // a blank line before it.
                QList<QString> extra;
                FUZZ_CHECK(IsSubsequence(oldLines, newLines, &extra));
                FUZZ_CHECK(extra.size() >= 1 && extra.size() <= 3);
                for (const QString& line : extra) {
                    const QString text = Meaning(line, utf16);
                    const bool entry = text.contains(u'=') && SameName(text.left(text.indexOf(u'=')), key)
                                       && Trim(text.mid(text.indexOf(u'=') + 1)) == expect;
                    const bool header = text.startsWith(u'[') && text.endsWith(u']')
                                        && SameName(text.mid(1, text.size() - 2), section);
                    FUZZ_CHECK(entry || header || Trim(text).isEmpty());
                }
            }
            // Writing the same again changes nothing.
            FUZZ_CHECK(doc.SetValue(section, key, value) == ProfileEdit::Unchanged);
            FUZZ_CHECK(doc.Serialize() == now);
        }
    }

    // The same edit through the file, and the read back cut to 255 characters.
    const QString file = fuzz::ScratchFolder() + QStringLiteral("profile.ini");
    fuzz::WriteBytes(file, original);
    const QString missing = QStringLiteral("\n(missing)");
    bool ok;
    if (op == 'E')
        ok = ProfileFile::DeleteEntry(file, section, key);
    else if (op == 'X')
        ok = ProfileFile::DeleteSection(file, section);
    else
        ok = ProfileFile::WriteEntry(file, section, key, value);
    FUZZ_CHECK(ok == (edit != ProfileEdit::Refused));
    ProfileDocument pure = ProfileDocument::Parse(original);
    if (op == 'E')
        pure.RemoveEntry(section, key);
    else if (op == 'X')
        pure.RemoveSection(section);
    else
        pure.SetValue(section, key, value);
    FUZZ_CHECK(fuzz::ReadBytes(file) == pure.Serialize());
    const QString read = ProfileFile::ReadEntry(file, section, key, missing);
    if (op == 'E' || op == 'X' || edit == ProfileEdit::Refused)
        FUZZ_CHECK(read == Cut255(pure.Value(section, key).value_or(missing)));
    else
        FUZZ_CHECK(read == Cut255(Expected(value)));
    FUZZ_CHECK(read.size() <= ProfileFile::kMaxText);
    return 0;
}
