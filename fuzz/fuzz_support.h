#pragma once
// Small helpers shared by the fuzz targets. A finding is a crash, a sanitizer report or
// a broken invariant; FUZZ_CHECK turns the last into an abort that libFuzzer records.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#define FUZZ_CHECK(cond)                                                                           \
    do {                                                                                           \
        if (!(cond)) {                                                                             \
            std::fprintf(stderr, "%s:%d: invariant broken: %s\n", __FILE__, __LINE__, #cond);      \
            std::abort();                                                                          \
        }                                                                                          \
    } while (0)

namespace fuzz {

// Hand-written seeds separate their fields with the unit separator (0x1F); a missing
// field is empty. The last field takes the rest of the input, separators and all.
inline std::vector<QByteArray> Fields(const uint8_t* data, size_t size, int count)
{
    std::vector<QByteArray> out;
    const QByteArray all(reinterpret_cast<const char*>(data), qsizetype(size));
    qsizetype pos = 0;
    for (int i = 0; i < count - 1; ++i) {
        const qsizetype sep = pos <= all.size() ? all.indexOf('\x1f', pos) : -1;
        if (sep < 0) {
            out.push_back(all.mid(pos));
            pos = all.size() + 1;
        } else {
            out.push_back(all.mid(pos, sep - pos));
            pos = sep + 1;
        }
    }
    out.push_back(pos <= all.size() ? all.mid(pos) : QByteArray());
    return out;
}

// A folder for the files a target writes: in memory when /dev/shm is there, so that
// file round trips stay fast. Removed when the fuzzer exits.
inline QString ScratchFolder()
{
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                 ? QStringLiteral("/dev/shm/quorl-fuzz-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/quorl-fuzz-XXXXXX"));
    if (!dir.isValid()) {
        std::fprintf(stderr, "cannot create a scratch folder\n");
        std::abort();
    }
    return dir.path() + u'/';
}

inline void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_CHECK(f.write(bytes) == bytes.size());
}

inline QByteArray ReadBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

// The input as UTF-16 code units, two bytes each, so that text outside Latin-1 (other
// digits, separators, lone surrogates) reaches the grammars too.
inline QString Utf16(const QByteArray& bytes)
{
    QString s;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        s += QChar(char16_t(uint8_t(bytes[i]) | (uint8_t(bytes[i + 1]) << 8)));
    return s;
}

} // namespace fuzz
