#include "platform/clock.h"

#include <QDateTime>
#include <QTimeZone>
#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

// Sets TZ for the life of the object and puts back what was there.
class ScopedZone {
public:
    explicit ScopedZone(const char* zone)
    {
        if (const char* old = std::getenv("TZ"))
            old_ = old;
        Set(zone);
    }
    ~ScopedZone()
    {
        if (old_)
            setenv("TZ", old_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    void Set(const char* zone)
    {
        setenv("TZ", zone, 1);
        tzset();
    }

private:
    std::optional<std::string> old_;
};

// The system clock against Qt's own reading of the local time.
void ExpectLocalTime(int offsetSeconds)
{
    const QDateTime ours = Clock::Instance().Now();
    const QDateTime qt = QDateTime::currentDateTime();
    EXPECT_EQ(ours.offsetFromUtc(), offsetSeconds);
    EXPECT_EQ(qt.offsetFromUtc(), offsetSeconds);
    EXPECT_LE(std::abs(ours.msecsTo(qt)), 2000);
    // The wall-clock fields are the zone's, not UTC's.
    const QDateTime wall(ours.date(), ours.time(), QTimeZone::utc());
    const QDateTime qtWall(qt.date(), qt.time(), QTimeZone::utc());
    EXPECT_LE(std::abs(wall.msecsTo(qtWall)), 2000);
}

TEST(SystemClock, ReadsTheLocalTimeOfTheCurrentZone)
{
    Clock::SetInstance(nullptr);
    ScopedZone zone("QRL-5:30");
    ExpectLocalTime(5 * 3600 + 30 * 60);
    // A change of zone shows at the next reading.
    zone.Set("QRL+3");
    ExpectLocalTime(-3 * 3600);
}

TEST(SystemClock, TimeOfDayCarriesHundredths)
{
    Clock::SetInstance(nullptr);
    ScopedZone zone("UTC0");
    const TimeOfDay t = CurrentTimeOfDay();
    const QTime qt = QDateTime::currentDateTimeUtc().time();
    EXPECT_GE(t.Hundredths, 0);
    EXPECT_LE(t.Hundredths, 99);
    // Within two seconds of Qt's reading, across midnight too.
    const int ours = ((t.Hour * 60 + t.Minute) * 60 + t.Second) * 1000 + t.Hundredths * 10;
    const int diff = std::abs(ours - qt.msecsSinceStartOfDay());
    EXPECT_LE(std::min(diff, 86400000 - diff), 2000);
}

} // namespace
