#include "platform/clock.h"

namespace {
class SystemClock : public Clock {
public:
    QDateTime Now() const override { return QDateTime::currentDateTime(); }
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
