#pragma once
// The options more than one command takes, read alike by each: whole numbers in a
// range, --at's time of day and --format's name.
#include "cli/npc_formats.h"
#include "platform/clock.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QDateTime>
#include <QString>

// A whole number in lo..hi, else a refusal naming the option.
int32_t IntegerOption(const QString& option, const QString& text, int32_t lo, int32_t hi);

// --at's time of day, HH:MM:SS.cc, else a refusal.
QTime TimeOption(const QString& text);

// The time a command rolls as at: --at's, else the clock's now (to the hundredth).
// Without --at the run's dice are seeded from the system's random bytes: a clock reading
// would link runs made together or one after another.
QDateTime StartTime(const QCommandLineParser& p, const QCommandLineOption& at);

// Reads as the clock at `base` plus `step` hundredths: character k of a batch is rolled
// as at the batch's time plus k hundredths.
class TSteppedClock : public Clock {
public:
    explicit TSteppedClock(const QDateTime& base);
    ~TSteppedClock() override;
    TSteppedClock(const TSteppedClock&) = delete;
    TSteppedClock& operator=(const TSteppedClock&) = delete;
    QDateTime Now() const override { return base_.addMSecs(qint64(step_) * 10); }
    void SetStep(int step) { step_ = step; }

private:
    QDateTime base_;
    int step_ = 0;
    Clock* previous_;
};

// The format of that name, else a refusal that lists the formats.
const TOutputFormatEntry& FormatOption(const QString& text);

// A help text with "{formats}" made the list of --format's names, the default marked.
QString HelpWithFormats(const char* text);
