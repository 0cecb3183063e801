/*
 * Keeps typed values as text in a settings file and reads them back, with the caller's default as
 * the fallback. The typed writes pass through WriteStr and the typed reads through ReadStr, which
 * hand the work to SettingsSave::Write and ReadSetting. FullFileName joins the folder and the name
 * anew for each access, so a changed name or location counts from the next one. RealToText and
 * TextToReal convert reals with the separator of the current locale.
 */
#include "settings/ini_editor.h"

#include "platform/profile_file.h"
#include "platform/program_path.h"
#include "settings/settings_save.h"

#include <QLocale>
#include <QStandardPaths>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace {

QString Cut(const QString& s)
{
    // Never half of a surrogate pair: written alone it would come back as another character.
    qsizetype n = TIniEditor::kMaxText;
    // A high surrogate in the last place kept would lose its partner, so the text then ends at 254
    // units instead of 255.
    if (s.size() > n && s[n - 1].isHighSurrogate())
        --n;
    return s.left(n);
}

// Asked anew at each call, so text must be read under the separator it was written with: "2.5" is
// no number where the separator is a comma.
QString DecimalSeparator() { return QLocale().decimalPoint(); }

// Letters a to z only, as the Boolean words are compared.
QString UpperAscii(QString s)
{
    for (QChar& c : s)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - (u'a' - u'A'));
    return s;
}

} // namespace

QString RealToText(long double value)
{
    // TextToReal refuses these words, so in ReadReal they lead back to the caller's default.
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    // Negative zero takes this way too and loses its sign.
    if (value == 0)
        return QStringLiteral("0");

    // 15 significant digits, rounded, in a form that ignores the C locale.
    char buf[64];
    // One digit before the point and 14 after it make the 15; 1234.5 becomes 1.23450000000000e+03.
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
    const std::string sci(buf, res.ptr);
    const bool negative = sci[0] == '-';
    const size_t start = negative ? 1 : 0;
    const size_t e = sci.find('e');
    // The digits are joined without their point, so that the branches below can set the separator
    // themselves; 1234.5 leaves "12345" and exponent 3.
    std::string digits = sci.substr(start, 1) + sci.substr(start + 2, e - start - 2);
    const int exponent = std::stoi(sci.substr(e + 1));
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    const QString sep = DecimalSeparator();
    QString out = negative ? QStringLiteral("-") : QString();
    if (exponent < -4 || exponent >= 15) {
        out += QChar(digits[0]);
        if (digits.size() > 1)
            out += sep + QString::fromLatin1(digits.substr(1));
        out += u'E' + QString::number(exponent);
    } else if (exponent < 0) {
        // For 0.0025 the exponent is -3 and the digits are "25": two zeros follow the separator,
        // then the digits.
        out += u'0' + sep + QString(-exponent - 1, u'0') + QString::fromLatin1(digits);
    } else {
        const size_t whole = size_t(exponent) + 1;
        // For 1200 the digits are "12" and whole is 4, so two zeros are added. For 1234.5 the five
        // digits are split after the fourth.
        if (digits.size() <= whole) {
            out += QString::fromLatin1(digits) + QString(qsizetype(whole - digits.size()), u'0');
        } else {
            out += QString::fromLatin1(digits.substr(0, whole)) + sep
                   + QString::fromLatin1(digits.substr(whole));
        }
    }
    return out;
}

// Checks the text by hand and rebuilds it in number with a plain point, the form std::from_chars
// reads whatever the locale. Text that breaks the grammar at some step gives no value.
std::optional<long double> TextToReal(QStringView text)
{
    const QString sep = DecimalSeparator();
    const qsizetype n = text.size();
    qsizetype i = 0;
    auto digitsAt = [&](std::string& into) {
        while (i < n && text[i] >= u'0' && text[i] <= u'9')
            into += char(text[i++].unicode());
    };

    while (i < n && text[i] == u' ')
        ++i;
    std::string number;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        if (text[i] == u'-')
            number += '-';
        // A plus is passed over without being copied, since std::from_chars takes no leading plus.
        ++i;
    }
    std::string whole, fraction;
    digitsAt(whole);
    bool point = false;
    if (!sep.isEmpty() && text.sliced(i).startsWith(sep)) {
        point = true;
        i += sep.size();
        digitsAt(fraction);
    }
    if (whole.empty() && !point && fraction.empty())
        return std::nullopt;
    // A bare separator is a mantissa too; it reads as zero.
    number += (whole.empty() ? "0" : whole) + '.' + (fraction.empty() ? "0" : fraction);
    if (i < n && (text[i] == u'E' || text[i] == u'e')) {
        ++i;
        number += 'e';
        if (i < n && (text[i] == u'+' || text[i] == u'-'))
            number += char(text[i++].unicode());
        std::string exponent;
        digitsAt(exponent);
        // An "E" without digits, as in "1E", spoils the whole number.
        if (exponent.empty())
            return std::nullopt;
        number += exponent;
    }
    while (i < n && text[i] == u' ')
        ++i;
    // Something is left over, as in "12 px"; the leading 12 is not used.
    if (i != n)
        return std::nullopt;

    long double value = 0;
    const auto res = std::from_chars(number.data(), number.data() + number.size(), value);
    // A number too large or too small for long double ends here as well, as no value.
    if (res.ec != std::errc() || res.ptr != number.data() + number.size())
        return std::nullopt;
    return value;
}

TIniEditor::TIniEditor(QObject* owner) : QObject(owner) {}

void TIniEditor::SetFileName(const QString& name)
{
    const QString cut = Cut(name);
    if (cut != fileName_)
        fileName_ = cut;
}

void TIniEditor::SetFileLocation(TFileLocation location)
{
    fileLocation_ = location;
    switch (location) {
    case TFileLocation::ApplicationPath:
        folder_ = FolderOfPath(ProgramPath::Instance().ProgramFile());
        break;
    case TFileLocation::WindowsPath:
        // There is no Windows directory here; the user's configuration folder is the
        // system-wide place for settings files that this location stands for.
        folder_ = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        // FullFileName puts folder and name together without a separator, so the folder has to end
        // in one.
        if (!folder_.isEmpty() && !folder_.endsWith(u'/') && !folder_.endsWith(u'\\'))
            folder_ += u'/';
        break;
    case TFileLocation::PathInFileName:
        folder_.clear();
        break;
    }
    folder_ = Cut(folder_);
}

QString TIniEditor::FullFileName() const
{
    const QString& f = fileName_;
    QString name;
    // A name with a colon in second place, as in "C:x.ini", carries its own drive and leaves the
    // folder out.
    if (!folder_.isEmpty() && !(f.size() >= 2 && f[1] == u':')) {
        // The leading slash is dropped, so with folder "/a/" the name "/b.ini" gives "/a/b.ini".
        if (f.startsWith(u'/') || f.startsWith(u'\\'))
            name = folder_ + f.mid(1);
        else
            name = folder_ + f;
    } else {
        name = f;
    }
    if (!name.contains(u'.'))
        name += QStringLiteral(".INI");
    return Cut(name);
}

void TIniEditor::WriteBool(const QString& section, const QString& key, bool value)
{
    WriteStr(section, key, value ? QStringLiteral("True") : QStringLiteral("False"));
}

void TIniEditor::WriteInt(const QString& section, const QString& key, int32_t value)
{
    WriteStr(section, key, QString::number(value));
}

void TIniEditor::WriteStr(const QString& section, const QString& key, const QString& value)
{
    const QString cutSection = Cut(section), cutKey = Cut(key), cutValue = Cut(value);
    // Without a section or a file name there is nowhere to write, and the call does nothing.
    if (cutSection.isEmpty() || fileName_.isEmpty())
        return;
    // A change without a value is a deletion, so the value is set only when there is text.
    ProfileChange change{cutSection, cutKey, std::nullopt};
    if (!cutValue.isEmpty())
        change.value = cutValue;
    // Within a window's save the write joins it, and a refused save is shown there; a
    // write on its own that the file refuses is kept for the next save, without a word.
    (void)SettingsSave::Write(FullFileName(), change, SettingsPart::Tool);
}

bool TIniEditor::ReadBool(const QString& section, const QString& key, bool defaultValue) const
{
    // The default goes through the same test as stored text, so a missing entry gives it back.
    // Stored text other than the three accepted forms reads as false.
    const QString text = ReadStr(section, key, defaultValue ? QStringLiteral("True") : QStringLiteral("False"));
    const QString upper = UpperAscii(text);
    return upper == u"TRUE" || upper == u"YES" || text == u"1";
}

int32_t TIniEditor::ReadInt(const QString& section, const QString& key, int32_t defaultValue) const
{
    // Read as a real and cut towards zero, so "1E3" gives 1000 and "-7.9" gives -7.
    const long double whole = std::trunc(ReadReal(section, key, defaultValue));
    // Outside the 32-bit range the read fails like any other, to the default.
    if (!(whole >= std::numeric_limits<int32_t>::min() && whole <= std::numeric_limits<int32_t>::max()))
        return defaultValue;
    return static_cast<int32_t>(whole);
}

long double TIniEditor::ReadReal(const QString& section, const QString& key, long double defaultValue) const
{
    // The default travels as text, so for a missing entry it comes back rounded to 15 digits.
    const auto read = TextToReal(ReadStr(section, key, RealToText(defaultValue)));
    return read ? *read : defaultValue;
}

QString TIniEditor::ReadStr(const QString& section, const QString& key, const QString& defaultValue) const
{
    const QString cutSection = Cut(section), cutKey = Cut(key), defaultText = Cut(defaultValue);
    if (cutSection.isEmpty() || cutKey.isEmpty() || fileName_.isEmpty())
        return defaultText;
    const auto value = ReadSetting(FullFileName(), cutSection, cutKey);
    return value ? Cut(*value) : defaultText;
}

// With no key and no value WriteStr passes on a deletion of the whole section.
void TIniEditor::EraseSection(const QString& section) { WriteStr(section, QString(), QString()); }
