#pragma once
// The time-of-day seam: the program reads the clock only through Clock::Instance(),
// so tests can fix or step it.
#include <QDateTime>

struct TimeOfDay {
    int Hour = 0;       // 0..23
    int Minute = 0;     // 0..59
    int Second = 0;     // 0..59
    int Hundredths = 0; // 0..99
};

class Clock {
public:
    virtual ~Clock() = default;
    // Local date and time, with at least hundredths of a second.
    virtual QDateTime Now() const = 0;

    static Clock& Instance();
    // Passing nullptr restores the system clock. The caller keeps ownership.
    static void SetInstance(Clock* clock);
};

TimeOfDay CurrentTimeOfDay();

