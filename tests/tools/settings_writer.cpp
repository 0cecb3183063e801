// A process that writes settings, for the fault tests to kill, to starve of disk space
// and to run without write permission. Built for the tests only.
//
//   settings_writer churn <file> <round>
//       writes entries for ever through the settings store; after the first write it
//       prints "ready" on standard output. Values are ChurnValue(counter, entry), with
//       counters rising from round * 1000000, so a reader can tell a torn or an old
//       value. The set of entries grows with the round and within it.
//   settings_writer write <file> <section> <key> <value>
//       one WriteStr; exit 0 (the store reports nothing).
//   settings_writer keys <file> <section> <prefix> <count>
//       writes <prefix>.0 ... <prefix>.<count - 1> into the section through the settings
//       store, each with the value "v<n>", one write each; exit 0.
//   settings_writer placements <file> <prefix> <count>
//       one WritePlacement into each of the sections <prefix>.0 ... <prefix>.<count - 1>,
//       left edge n; exit 0, or 3 with the error's text on standard output.
//   settings_writer placement <file> <section>
//       one WritePlacement; exit 0, or 3 with the error's text on standard output.
#include "platform/errors.h"
#include "platform/utf8_locale.h"
#include "settings/ini_editor.h"
#include "settings/placement.h"
#include "tools/churn_value.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

TIniEditor& Store(const char* file)
{
    static TIniEditor ini;
    ini.SetFileName(QString::fromLocal8Bit(file));
    ini.SetFileLocation(TFileLocation::PathInFileName);
    return ini;
}

int Churn(const char* file, long round)
{
    TIniEditor& ini = Store(file);
    for (long local = 0;; ++local) {
        const long entries = std::min<long>(ChurnEntries, 1 + round / 2 + local / 8);
        const int entry = int((local * 7 + round) % entries);
        const long counter = round * 1000000 + local;
        ini.WriteStr(ChurnSection(entry), ChurnKey(entry), ChurnValue(counter, entry));
        if (local == 0) {
            std::fputs("ready\n", stdout);
            std::fflush(stdout);
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    UseUtf8Characters();
    QCoreApplication app(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "churn") == 0)
        return Churn(argv[2], std::atol(argv[3]));
    if (argc == 6 && std::strcmp(argv[1], "write") == 0) {
        Store(argv[2]).WriteStr(QString::fromUtf8(argv[3]), QString::fromUtf8(argv[4]),
                                QString::fromUtf8(argv[5]));
        return 0;
    }
    if (argc == 6 && std::strcmp(argv[1], "keys") == 0) {
        TIniEditor& ini = Store(argv[2]);
        const QString section = QString::fromUtf8(argv[3]), prefix = QString::fromUtf8(argv[4]);
        const int count = std::atoi(argv[5]);
        for (int n = 0; n < count; ++n)
            ini.WriteStr(section, prefix + u'.' + QString::number(n), u'v' + QString::number(n));
        return 0;
    }
    if (argc == 5 && std::strcmp(argv[1], "placements") == 0) {
        const int count = std::atoi(argv[4]);
        try {
            for (int n = 0; n < count; ++n) {
                TWindowPlacement p;
                p.NormPosL = int16_t(n);
                p.NormPosR = int16_t(n + 300);
                WritePlacement(QString::fromLocal8Bit(argv[2]),
                               QString::fromUtf8(argv[3]) + u'.' + QString::number(n), p);
            }
        } catch (const QuorlError& e) {
            std::printf("%s\n", e.what());
            return 3;
        }
        return 0;
    }
    if (argc == 4 && std::strcmp(argv[1], "placement") == 0) {
        TWindowPlacement p;
        p.NormPosL = 100;
        p.NormPosT = 50;
        p.NormPosR = 400;
        p.NormPosB = 250;
        try {
            WritePlacement(QString::fromLocal8Bit(argv[2]), QString::fromUtf8(argv[3]), p);
        } catch (const QuorlError& e) {
            std::printf("%s\n", e.what());
            return 3;
        }
        return 0;
    }
    std::fprintf(stderr, "usage: settings_writer churn|write|placement ...\n");
    return 2;
}
