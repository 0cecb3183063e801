// The print service's questions on threads of their own: what the work throws reaches the
// window's error box, the end of the work wakes the waiting window (its events flowing
// meanwhile), and work the window gave up on runs on to its end with nobody waiting.
// No limit here is meant to run out unless the test says so: each is far beyond the test's
// own bound, so that a loaded machine gives the same verdicts.
#include "platform/errors.h"
#include "platform/ui/handler.h"
#include "print/print_service.h"
#include "support/fixtures.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <new>
#include <thread>

namespace {

constexpr int kFarMs = 60000;

struct ThrowCase {
    const char* name;
    std::function<void()> raise;
    QString shown;
};

void PrintTo(const ThrowCase& c, std::ostream* os) { *os << c.name; }

class PrintServiceThrows : public ::testing::TestWithParam<ThrowCase> {};

// A button whose handler asks the service: as PRINT and SETUP do, through the Guard.
TEST_P(PrintServiceThrows, WhatTheWorkThrowsIsTheWindowsErrorAndTheProgramGoesOn)
{
    ScriptedDialogs dialogs;
    QPushButton button(QStringLiteral("Ask"));
    std::optional<int> answer;
    const ThrowCase& c = GetParam();
    Bind(&button, &QPushButton::clicked, &button, [&] {
        answer = PrintService::Ask(
            [raise = c.raise](PrintService::Question&) {
                raise();
                return 1;
            },
            kFarMs);
    });
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_FALSE(answer.has_value());
    EXPECT_EQ(dialogs.errors, QStringList{c.shown});
    EXPECT_FALSE(PrintService::Busy());

    // The next question is answered as ever.
    EXPECT_EQ(PrintService::Ask([](PrintService::Question&) { return 7; }, kFarMs), std::optional<int>(7));
}

INSTANTIATE_TEST_SUITE_P(
    , PrintServiceThrows,
    ::testing::Values(
        ThrowCase{"QuorlError", [] { throw QuorlError("The printer \"Q\" is on fire. Nothing was printed."); },
                  QStringLiteral("The printer \"Q\" is on fire. Nothing was printed.")},
        ThrowCase{"BadAlloc", [] { throw std::bad_alloc(); }, QString::fromLatin1(std::bad_alloc().what())},
        ThrowCase{"NoException", [] { throw 42; }, QStringLiteral("Unknown error")}),
    [](const ::testing::TestParamInfo<ThrowCase>& info) { return std::string(info.param.name); });

TEST(PrintService, TheEndOfTheWorkWakesTheWindowWhoseEventsFlowMeanwhile)
{
    std::atomic<bool> go{false};
    bool busyMeanwhile = false;
    // The work ends only once the window thread has handled an event during the wait.
    QTimer::singleShot(20, [&] {
        busyMeanwhile = PrintService::Busy();
        go = true;
    });
    QElapsedTimer asked;
    asked.start();
    const auto answer = PrintService::Ask(
        [&go](PrintService::Question&) {
            while (!go)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return QStringLiteral("answered");
        },
        kFarMs);
    EXPECT_EQ(answer, std::optional<QString>(QStringLiteral("answered")));
    EXPECT_TRUE(busyMeanwhile);
    EXPECT_FALSE(PrintService::Busy());
    EXPECT_LT(asked.elapsed(), kFarMs / 2) << "the wait ran to its limit";
}

// Given up on, the work hears it, runs to its end, and its answer goes nowhere; a wait
// on a thread other than the window's behaves alike.
TEST(PrintService, WorkTheWaiterGaveUpOnHearsItAndEndsWithNobodyWaiting)
{
    for (const bool windowThread : {true, false}) {
        SCOPED_TRACE(windowThread ? "window thread" : "another thread");
        auto release = std::make_shared<std::atomic<bool>>(false);
        auto heard = std::make_shared<std::atomic<bool>>(false);
        auto ended = std::make_shared<std::atomic<bool>>(false);
        auto work = [release, heard, ended](PrintService::Question& q) {
            while (!*release)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            *heard = q.abandoned.load();
            *ended = true;
            return 1;
        };
        std::optional<int> answer = 0;
        if (windowThread) {
            answer = PrintService::Ask(work, 50);
        } else {
            std::thread([&] { answer = PrintService::Ask(work, 50); }).join();
        }
        EXPECT_FALSE(answer.has_value());
        *release = true;
        EXPECT_TRUE(QTest::qWaitFor([&] { return ended->load(); }, kFarMs));
        EXPECT_TRUE(*heard);

        // Off the window thread, an answer in time is the answer.
        std::optional<int> off;
        std::thread([&] { off = PrintService::Ask([](PrintService::Question&) { return 3; }, kFarMs); }).join();
        EXPECT_EQ(off, std::optional<int>(3));
    }
}

} // namespace
