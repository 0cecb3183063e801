// The name-file reader on any file bytes: it must give "ERROR" after its message, or
// the drawn line's first 25 characters, as a plain reading of the format gives them.
//
// Input: three bytes for the time of day (they fix the draw), one byte of flags (bit 0:
// a female character; bit 1: the file lies under the other sex's name, so this one is
// missing), then the file's bytes.
#include "dice/dice.h"
#include "doubles/fixed_clock.h"
#include "doubles/fixed_program_path.h"
#include "fuzz_support.h"
#include "integer_reference.h"
#include "npc/names.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/program_path.h"

#include <QStringDecoder>
#include <QStringList>

namespace {

class RecordingDialogs : public Dialogs {
public:
    void ShowMessage(const QString& text) override { messages << text; }
    void ShowError(const QString& text) override { messages << QStringLiteral("error:") + text; }
    QString InputBox(const QString&, const QString&, const QString& text) override { return text; }
    void Beep() override {}
    bool PrinterSetup(QPrinter&, QWidget*) override { return false; }
    QStringList messages;
};

// The format read plainly: byte 26 ends the file; a line ends at CR, and an LF right
// after the CR belongs to that line end.
QList<QByteArray> NameLines(QByteArray bytes)
{
    const qsizetype eof = bytes.indexOf('\x1a');
    if (eof >= 0)
        bytes.truncate(eof);
    QList<QByteArray> lines;
    qsizetype start = 0;
    while (start < bytes.size()) {
        const qsizetype cr = bytes.indexOf('\r', start);
        if (cr < 0) {
            lines << bytes.mid(start);
            break;
        }
        lines << bytes.mid(start, cr - start);
        start = cr + 1;
        if (start < bytes.size() && bytes[start] == '\n')
            ++start;
    }
    return lines;
}

// A name's first 25 characters: as UTF-8 when those are valid UTF-8, else as Latin-1.
QString FirstCharacters(const QByteArray& line)
{
    qsizetype end = 0;
    int characters = 0;
    while (end < line.size()) {
        if ((uchar(line[end]) & 0xC0) != 0x80 && ++characters > kNameLength)
            break;
        ++end;
    }
    QStringDecoder utf8(QStringConverter::Utf8,
                        QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    const QString text = utf8(QByteArrayView(line.constData(), end));
    return utf8.hasError() ? QString::fromLatin1(line.left(kNameLength)) : text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    static RecordingDialogs dialogs;
    static FixedClock clock{QDateTime()};
    static FixedProgramPath path(fuzz::ScratchFolder() + QStringLiteral("quorl"));
    Dialogs::SetInstance(&dialogs);
    Clock::SetInstance(&clock);
    ProgramPath::SetInstance(&path);
    dialogs.messages.clear();

    const int ms = int(((data[0] << 16) | (data[1] << 8) | data[2]) % 86400000);
    clock.Set(QDateTime(QDate(2026, 12, 22), QTime::fromMSecsSinceStartOfDay(ms)));
    const TSex sex = (data[3] & 1) ? sxFemale : sxMale;
    const bool elsewhere = data[3] & 2;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 4), qsizetype(size - 4));

    const QString folder = ApplicationFolder();
    QFile::remove(folder + QStringLiteral("MNAMES.DTA"));
    QFile::remove(folder + QStringLiteral("FNAMES.DTA"));
    const QString file = folder + NameFileFor(sex);
    fuzz::WriteBytes(elsewhere ? folder + NameFileFor(sex == sxMale ? sxFemale : sxMale) : file, bytes);

    const QString name = ReadRandomName(sex);

    if (elsewhere) {
        FUZZ_CHECK(name == u"ERROR");
        FUZZ_CHECK(dialogs.messages == QStringList{QStringLiteral("Name data file ") + file + QStringLiteral(" is missing!")});
        return 0;
    }
    const QList<QByteArray> lines = NameLines(bytes);
    const QByteArray countLine = lines.value(0);
    // The reader gives up on a count line longer than 64 bytes; no count needs that many.
    const auto count = countLine.size() <= 64 ? fuzz::ReferenceInteger(QString::fromLatin1(countLine), 1, 32767)
                                              : std::nullopt;
    if (!count) {
        FUZZ_CHECK(name == u"ERROR");
        FUZZ_CHECK(dialogs.messages == QStringList{QStringLiteral("Unknown data file format or file corrupted.")});
        return 0;
    }
    FUZZ_CHECK(dialogs.messages.isEmpty());
    // The same clock gives the same draw.
    const uint32_t seedAfter = Seed();
    Reseed();
    const int k = RollDie(int32_t(*count));
    FUZZ_CHECK(Seed() == seedAfter);
    FUZZ_CHECK(k >= 1 && k <= *count);
    FUZZ_CHECK(name == FirstCharacters(lines.value(k)));
    FUZZ_CHECK(name.toUcs4().size() <= kNameLength);
    return 0;
}
