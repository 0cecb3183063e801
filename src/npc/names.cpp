#include "npc/names.h"

#include "dice/dice.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/native_path.h"
#include "platform/number_text.h"
#include "platform/program_path.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kCr = 13;
constexpr char kLf = 10;
constexpr char kEndOfFile = 26;

// A count line is a handful of characters; anything longer is not one.
constexpr qsizetype kCountLineLimit = 64;
// Enough bytes for 25 characters of UTF-8.
constexpr qsizetype kNameByteLimit = kNameLength * 4;

// Reads a name file line by line through a fixed buffer, keeping only as much of a
// line as the caller asks for. Past the end of the file every line is empty.
class NameFileReader {
public:
    NameFileReader(QFile& file, const QString& path)
        : file_(file), path_(path), buffer_(std::make_unique_for_overwrite<char[]>(kBufferSize))
    {
    }

    // Reads the next line, appending at most `keep` of its bytes to `kept` (if given).
    // False when the line was longer than that.
    bool ReadLine(QByteArray* kept, qsizetype keep)
    {
        bool whole = true;
        for (;;) {
            if (ended_)
                return whole;
            if (pos_ == len_) {
                Fill();
                continue;
            }
            const char* const begin = buffer_.get() + pos_;
            const char* const end = buffer_.get() + len_;
            // The first line end or byte 26, whichever comes first.
            const void* cr = std::memchr(begin, kCr, std::size_t(end - begin));
            const char* stop = cr ? static_cast<const char*>(cr) : end;
            if (ends_ != LineEnds::CarriageReturn) {
                if (const void* lf = std::memchr(begin, kLf, std::size_t(stop - begin)))
                    stop = static_cast<const char*>(lf);
            }
            if (const void* eof = std::memchr(begin, kEndOfFile, std::size_t(stop - begin)))
                stop = static_cast<const char*>(eof);
            const qsizetype run = stop - begin;
            const qsizetype room = kept ? keep - kept->size() : 0;
            if (run > room)
                whole = false;
            if (kept && room > 0)
                kept->append(begin, std::min(run, room));
            pos_ += run;
            if (stop == end)
                continue;
            const char lineEnd = *stop;
            if (lineEnd == kEndOfFile) {
                ended_ = true;
                return whole;
            }
            // The file's first line end tells its kind for good.
            if (ends_ == LineEnds::Unknown)
                ends_ = lineEnd == kLf ? LineEnds::LineFeedToo : LineEnds::CarriageReturn;
            ++pos_; // the CR or LF
            if (lineEnd == kCr && Peek() == kLf)
                ++pos_;
            return whole;
        }
    }

    void SkipLine() { ReadLine(nullptr, 0); }

    // Whether another line follows: the file has not ended (the last line needs no
    // line end, but a line end or byte 26 at the very end starts none).
    bool HasLine()
    {
        const int next = Peek();
        return next >= 0 && next != kEndOfFile;
    }

private:
    static constexpr qint64 kBufferSize = 64 * 1024;

    // A file whose first line ends in CR (or CR LF) is read as ever: only CR ends its
    // lines, a lone LF is text. One whose first line ends in a lone LF comes from a Linux
    // editor: there LF ends lines as well, so it reads as its CR LF twin.
    enum class LineEnds { Unknown, CarriageReturn, LineFeedToo };

    int Peek()
    {
        while (!ended_ && pos_ == len_)
            Fill();
        return ended_ ? -1 : static_cast<unsigned char>(buffer_[pos_]);
    }

    void Fill()
    {
        const qint64 n = file_.read(buffer_.get(), kBufferSize);
        if (n < 0)
            throw QuorlError(QStringLiteral("Unable to read %1: %2").arg(path_, file_.errorString()));
        pos_ = 0;
        len_ = n;
        if (n == 0)
            ended_ = true;
    }

    QFile& file_;
    const QString& path_;
    std::unique_ptr<char[]> buffer_;
    qint64 pos_ = 0;
    qint64 len_ = 0;
    bool ended_ = false;
    LineEnds ends_ = LineEnds::Unknown;
};

// The first 25 characters of a name line, as UTF-8 or, failing that, as Latin-1.
QString DecodeName(const QByteArray& bytes)
{
    // Up to the byte that starts the 26th character.
    qsizetype end = 0;
    int starts = 0;
    for (; end < bytes.size(); ++end)
        if ((static_cast<unsigned char>(bytes[end]) & 0xC0) != 0x80 && ++starts > kNameLength)
            break;
    QStringDecoder utf8(QStringConverter::Utf8,
                        QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    const QString name = utf8(QByteArrayView(bytes.constData(), end));
    if (!utf8.hasError())
        return name;
    return QString::fromLatin1(bytes.left(kNameLength));
}

} // namespace

QString NameFileFor(TSex sex)
{
    return sex == sxMale ? QStringLiteral("MNAMES.DTA") : QStringLiteral("FNAMES.DTA");
}

QString NameFilePath(TSex sex)
{
    // The user's own file wins as soon as there is one by that name, also a link that
    // leads nowhere: the user is told of it rather than given the shipped names.
    const QString own = UserDataFolder() + NameFileFor(sex);
    struct stat st {};
    if (::lstat(NativePath(own).constData(), &st) == 0)
        return own;
    return ShippedDataFolder() + NameFileFor(sex);
}

QString ReadRandomName(TSex sex)
{
    const QString path = NameFilePath(sex);
    if (!PathExists(path)) {
        Dialogs::Instance().ShowMessage(QStringLiteral("Name data file ") + path
                                        + QStringLiteral(" is missing!"));
        return QStringLiteral("ERROR");
    }
    // A folder, a pipe or a device of that name is there but holds no names. It is not
    // opened: opening a pipe waits for a writer, so it is looked at, then opened without
    // waiting and looked at again.
    auto notAFile = [&] {
        Dialogs::Instance().ShowMessage(QStringLiteral("Name data file ") + path
                                        + QStringLiteral(" is not a regular file!"));
        return QStringLiteral("ERROR");
    };
    if (!IsFilePath(path))
        return notAFile();
    const int fd = ::open(NativePath(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        throw QuorlError(
            QStringLiteral("Unable to read %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return notAFile();
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw QuorlError(QStringLiteral("Unable to read %1: %2").arg(path, file.errorString()));
    }
    NameFileReader reader(file, path);

    QByteArray countLine;
    const bool whole = reader.ReadLine(&countLine, kCountLineLimit);
    const std::optional<int16_t> count
        = whole ? ParseInteger16(QString::fromLatin1(countLine)) : std::nullopt;
    // A count below 1 names no line to draw.
    if (!count || *count < 1) {
        Dialogs::Instance().ShowMessage(QStringLiteral("Unknown data file format or file corrupted."));
        return QStringLiteral("ERROR");
    }

    Reseed();
    const int line = RollDie(*count);
    // Every name the count promises is looked for, and nothing after them is read.
    QByteArray name;
    for (int i = 1; i <= *count; ++i) {
        if (!reader.HasLine()) {
            Dialogs::Instance().ShowMessage(QStringLiteral("Unknown data file format or file corrupted."));
            return QStringLiteral("ERROR");
        }
        if (i == line)
            reader.ReadLine(&name, kNameByteLimit);
        else
            reader.SkipLine();
    }
    return DecodeName(name);
}
