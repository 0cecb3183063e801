// The settings store's typed reads on any text: the number grammar against a regular
// expression of it, ReadInt as the truncated ReadReal, ReadBool's words, and typed
// writes that read back as written.
//
// Input: one byte picks the locale (its decimal separator is part of the grammar),
// then the entry's text. The first 24 bytes of the text also give a real, an integer
// and a Boolean to write and read back.
#include "doubles/fixed_program_path.h"
#include "fuzz_support.h"
#include "platform/profile_file.h"
#include "platform/program_path.h"
#include "settings/ini_editor.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

const QLocale& LocaleFor(uint8_t pick)
{
    static const QLocale locales[] = {
        QLocale::c(),
        QLocale(QLocale::German, QLocale::Germany),     // ","
        QLocale(QLocale::Arabic, QLocale::Egypt),       // U+066B
        QLocale(QLocale::English, QLocale::UnitedStates),
    };
    return locales[pick % 4];
}

// The grammar as written down: blanks, a sign, digits, the separator, digits (the
// three optional but not all missing), an exponent, blanks.
bool MatchesGrammar(QString text, const QString& sep)
{
    static QString cachedSep;
    static QRegularExpression re;
    if (sep != cachedSep || !re.isValid() || re.pattern().isEmpty()) {
        cachedSep = sep;
        re = QRegularExpression(QStringLiteral("\\A *[+-]?([0-9]+(%1[0-9]*)?|%1[0-9]*)([eE][+-]?[0-9]+)? *\\z")
                                    .arg(QRegularExpression::escape(sep)));
    }
    // Surrogates are no part of the grammar; a stand-in keeps the subject valid UTF-16.
    for (QChar& c : text)
        if (c.isSurrogate())
            c = u'?';
    return re.match(text).hasMatch();
}

// Whether a text that the grammar accepts lies so far out that no extended real holds
// it (then the read fails to the default, as any failed conversion does).
bool OutOfRange(const QString& text, const QString& sep)
{
    QString c = text.trimmed();
    c.replace(sep, QStringLiteral("."));
    const QByteArray bytes = c.toLatin1();
    errno = 0;
    char* end = nullptr;
    const long double v = std::strtold(bytes.constData(), &end);
    (void)v;
    return errno == ERANGE;
}

bool Close(long double a, long double b)
{
    if (a == b)
        return true;
    return std::fabs(a - b) <= std::fabs(b) * 1e-14L;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static FixedProgramPath path(fuzz::ScratchFolder() + QStringLiteral("quorl"));
    ProgramPath::SetInstance(&path);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    QLocale::setDefault(LocaleFor(data[0]));
    const QString sep = QLocale().decimalPoint();
    const QByteArray raw(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));

    // The grammar itself, on any text: UTF-8 and raw UTF-16 alike.
    for (const QString& text : {QString::fromUtf8(raw), fuzz::Utf16(raw)}) {
        const auto value = TextToReal(text);
        const bool grammar = MatchesGrammar(text, sep);
        if (value)
            FUZZ_CHECK(grammar);
        else
            FUZZ_CHECK(!grammar || OutOfRange(text, sep));
    }

    TIniEditor ini;
    ini.SetFileName(QStringLiteral("NUMBERS.INI"));
    ini.SetFileLocation(TFileLocation::ApplicationPath);
    const QString file = ini.FullFileName();
    const QString sec = QStringLiteral("N"), key = QStringLiteral("V");

    // The text as an entry of the file, as a user might have typed it.
    QByteArray line = raw;
    for (char& c : line)
        if (c == '\r' || c == '\n')
            c = ' ';
    fuzz::WriteBytes(file, "[N]\nV=" + line + "\n");
    const QString stored = ProfileFile::ReadEntry(file, sec, key, QString());
    const auto parsed = TextToReal(stored);

    const long double r1 = ini.ReadReal(sec, key, 1.5L), r2 = ini.ReadReal(sec, key, -7.25L);
    if (parsed) {
        FUZZ_CHECK(r1 == *parsed && r2 == *parsed);
    } else {
        FUZZ_CHECK(r1 == 1.5L && r2 == -7.25L);
    }
    for (const int32_t def : {int32_t(0), int32_t(-77), std::numeric_limits<int32_t>::min()}) {
        const int32_t i = ini.ReadInt(sec, key, def);
        const long double whole = parsed ? std::trunc(*parsed) : 0;
        if (parsed && whole >= std::numeric_limits<int32_t>::min()
            && whole <= std::numeric_limits<int32_t>::max())
            FUZZ_CHECK(i == int32_t(whole));
        else
            FUZZ_CHECK(i == def);
    }
    QString upper = stored;
    for (QChar& c : upper)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    const bool word = upper == u"TRUE" || upper == u"YES" || stored == u"1";
    FUZZ_CHECK(ini.ReadBool(sec, key, false) == word);
    FUZZ_CHECK(ini.ReadBool(sec, key, true) == word);

    // Typed writes read back as written.
    uint8_t bits[24] = {};
    std::memcpy(bits, raw.constData(), std::min<size_t>(sizeof bits, size_t(raw.size())));
    double d;
    int32_t n;
    std::memcpy(&d, bits, sizeof d);
    std::memcpy(&n, bits + 8, sizeof n);
    const bool b = bits[12] & 1;
    if (std::isfinite(d)) {
        ini.WriteStr(sec, key, RealToText(d));
        FUZZ_CHECK(Close(ini.ReadReal(sec, key, 0), d));
        // A missing entry reads as its default, through the default's own text.
        FUZZ_CHECK(Close(ini.ReadReal(sec, QStringLiteral("MISSING"), d), d));
    }
    ini.WriteInt(sec, key, n);
    FUZZ_CHECK(ini.ReadInt(sec, key, n ^ 1) == n);
    FUZZ_CHECK(ini.ReadInt(sec, QStringLiteral("MISSING"), n) == n);
    ini.WriteBool(sec, key, b);
    FUZZ_CHECK(ini.ReadBool(sec, key, !b) == b);

    // A string reads back as written, held to 255 characters and without the blanks
    // around it (the file format keeps none).
    const QString text = QString::fromUtf8(raw);
    ini.WriteStr(sec, key, text);
    const QString back = ini.ReadStr(sec, key, QStringLiteral("\n"));
    FUZZ_CHECK(back.size() <= TIniEditor::kMaxText);
    // Held to 255 characters, never splitting a surrogate pair.
    QString expect = text.left(TIniEditor::kMaxText);
    if (expect.size() == TIniEditor::kMaxText && expect.back().isHighSurrogate())
        expect.chop(1);
    for (qsizetype i = 0; i < expect.size(); ++i)
        if (expect[i] == u'\r' || expect[i] == u'\n' || expect[i] == QChar(0)) {
            expect.truncate(i);
            break;
        }
    while (!expect.isEmpty() && (expect.back() == u' ' || expect.back() == u'\t'))
        expect.chop(1);
    while (!expect.isEmpty() && (expect.front() == u' ' || expect.front() == u'\t'))
        expect.remove(0, 1);
    if (text.left(TIniEditor::kMaxText).isEmpty())
        FUZZ_CHECK(back == u"\n"); // an empty value deletes the entry
    else
        FUZZ_CHECK(back == expect);
    return 0;
}
