/*
 * Converts file names between the system's raw bytes and QString without loss, and asks the file
 * system about paths in that form. PathFromNative decodes valid UTF-8 and turns each other byte
 * into a lone low surrogate, which valid UTF-8 never yields; NativePath turns those back into the
 * bytes. The queries below pass their paths through NativePath, so names that are not UTF-8 can
 * still be opened.
 */
#include "platform/native_path.h"

#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace {
// ASCII bytes are valid by themselves, so only bytes from 0x80 up are escaped, giving 0xDC80 to
// 0xDCFF: byte 0xE9 becomes 0xDCE9.
constexpr char16_t kEscape = 0xDC00;

// The length of the valid UTF-8 sequence at `at` with its code point, or 0.
int ValidSequence(const QByteArray& bytes, qsizetype at, char32_t& point)
{
    const auto byte = [&](qsizetype i) { return uchar(bytes.at(i)); };
    const uchar lead = byte(at);
    int length = 0;
    // The smallest code point that needs this length: C0 AF would decode to 0x2F, below 0x80, and
    // is refused.
    char32_t min = 0;
    if (lead < 0x80) {
        point = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, point = lead & 0x1F, min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, point = lead & 0x0F, min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, point = lead & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (at + length > bytes.size())
        return 0;
    // For C3 A9 the lead leaves 3, and (3 << 6) | 0x29 gives 0xE9.
    for (int i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
        point = (point << 6) | (byte(at + i) & 0x3F);
    }
    // Overlong forms, surrogates and what lies beyond Unicode are no UTF-8.
    if (point < min || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
        return 0;
    return length;
}
} // namespace

QString PathFromNative(const QByteArray& name)
{
    QString path;
    path.reserve(name.size());
    for (qsizetype at = 0; at < name.size();) {
        char32_t point = 0;
        if (const int length = ValidSequence(name, at, point)) {
            path += QString::fromUcs4(&point, 1);
            at += length;
        } else {
            // Only one byte is consumed, so a valid character right after a bad byte is still
            // decoded.
            path += QChar(char16_t(kEscape | uchar(name.at(at))));
            ++at;
        }
    }
    return path;
}

QByteArray NativePath(const QString& path)
{
    QByteArray name;
    name.reserve(path.size());
    qsizetype run = 0;
    for (qsizetype i = 0; i < path.size(); ++i) {
        const char16_t c = path.at(i).unicode();
        // A low surrogate after a high one is half of an ordinary character, such as U+1F480 (D83D
        // DC80), and must not be taken for an escaped byte.
        const bool escaped = c >= 0xDC80 && c <= 0xDCFF && !(i > 0 && path.at(i - 1).isHighSurrogate());
        if (!escaped)
            continue;
        // Ordinary text is converted in whole runs, which keeps surrogate pairs together.
        name += QStringView(path).mid(run, i - run).toUtf8();
        name += char(c & 0xFF);
        run = i + 1;
    }
    name += QStringView(path).mid(run).toUtf8();
    return name;
}

QString PathFromEnvironment(const char* variable) { return PathFromNative(qgetenv(variable)); }

namespace {
bool Stat(const QString& path, struct stat& st) { return !path.isEmpty() && ::stat(NativePath(path).constData(), &st) == 0; }
} // namespace

bool PathExists(const QString& path)
{
    struct stat st {};
    return Stat(path, st);
}

bool IsFolderPath(const QString& path)
{
    struct stat st {};
    return Stat(path, st) && S_ISDIR(st.st_mode);
}

bool IsFilePath(const QString& path)
{
    struct stat st {};
    return Stat(path, st) && S_ISREG(st.st_mode);
}

// Gives an empty string when the path cannot be resolved, for instance because it does not exist.
QString RealPath(const QString& path)
{
    char resolved[PATH_MAX];
    if (path.isEmpty() || !::realpath(NativePath(path).constData(), resolved))
        return QString();
    return PathFromNative(QByteArray(resolved));
}

// Returns bare names in the order the system lists them, unsorted. A folder that cannot be opened
// gives an empty list, just as an empty one does.
QStringList FilesInFolder(const QString& folder)
{
    QStringList names;
    DIR* dir = ::opendir(NativePath(folder).constData());
    if (!dir)
        return names;
    while (const dirent* entry = ::readdir(dir)) {
        struct stat st {};
        // Flag 0 follows symbolic links, so a link to a regular file is listed too.
        if (::fstatat(::dirfd(dir), entry->d_name, &st, 0) == 0 && S_ISREG(st.st_mode))
            names << PathFromNative(QByteArray(entry->d_name));
    }
    ::closedir(dir);
    return names;
}
