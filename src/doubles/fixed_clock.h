#pragma once
// A clock that tests, benchmarks and fuzzers put in the place of the system clock.
#include "platform/clock.h"

// A clock that always reads the same moment, unless a test moves it.
class FixedClock : public Clock {
public:
    explicit FixedClock(QDateTime moment) : moment_(std::move(moment)) {}
    QDateTime Now() const override { return moment_; }
    void Set(const QDateTime& moment) { moment_ = moment; }

private:
    QDateTime moment_;
};
