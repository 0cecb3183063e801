#include "platform/clock.h"

#include <QTimeZone>
#include <atomic>
#include <cstdlib>
#include <ctime>

namespace {

// QDateTime::currentDateTime() calls tzset() on every reading, and with TZ unset the C
// library then re-reads /etc/localtime each time: microseconds per reading, paid at
// every roll and every clock tick. The zone is re-checked at most once a second
// instead (at once when TZ is set or changes between set and unset, where tzset() is
// cheap), so a change of the system's zone still shows within a second.
void RefreshZone()
{
    static std::atomic<time_t> lastCheck{-1};
    static std::atomic<bool> hadTz{false};
    timespec mono{};
    clock_gettime(CLOCK_MONOTONIC, &mono);
    const bool haveTz = std::getenv("TZ") != nullptr;
    if (haveTz || haveTz != hadTz.load() || mono.tv_sec != lastCheck.load()) {
        tzset();
        lastCheck = mono.tv_sec;
        hadTz = haveTz;
    }
}

class SystemClock : public Clock {
public:
    QDateTime Now() const override
    {
        RefreshZone();
        timespec now{};
        tm local{};
        if (clock_gettime(CLOCK_REALTIME, &now) != 0 || !localtime_r(&now.tv_sec, &local))
            return QDateTime::currentDateTime();
        // The local date and time, held with its offset from UTC: no zone lookup.
        const qint64 ms = qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
        return QDateTime::fromMSecsSinceEpoch(ms, QTimeZone(int(local.tm_gmtoff)));
    }
};

SystemClock systemClock;
Clock* current = &systemClock;
} // namespace

Clock& Clock::Instance() { return *current; }

void Clock::SetInstance(Clock* clock) { current = clock ? clock : &systemClock; }

TimeOfDay CurrentTimeOfDay()
{
    const QTime t = Clock::Instance().Now().time();
    return TimeOfDay{t.hour(), t.minute(), t.second(), t.msec() / 10};
}
