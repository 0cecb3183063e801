#include "print/print_service.h"

#include "platform/quit_request.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <condition_variable>

namespace {
int waiting = 0;
std::atomic<int> answerMs{0};

std::mutex jobsLock;
std::condition_variable jobDone;
int jobsInFlight = 0;
} // namespace

namespace PrintService {

JobInFlight::JobInFlight()
{
    const std::lock_guard<std::mutex> hold(jobsLock);
    ++jobsInFlight;
}

JobInFlight::~JobInFlight()
{
    {
        const std::lock_guard<std::mutex> hold(jobsLock);
        --jobsInFlight;
    }
    jobDone.notify_all();
}

bool WaitForJobsInFlight(int ms)
{
    const QDeadlineTimer deadline(ms);
    std::unique_lock<std::mutex> hold(jobsLock);
    // Looked at now and then as well: a logout ends the wait.
    while (jobsInFlight > 0 && !deadline.hasExpired() && !QuitRequested())
        jobDone.wait_for(hold, std::chrono::milliseconds(std::clamp<qint64>(deadline.remainingTime(), 0, 50)));
    return jobsInFlight == 0;
}

bool Busy() { return waiting > 0; }

int AnswerMs()
{
    const int ms = answerMs.load();
    return ms > 0 ? ms : kAnswerMs;
}

void SetAnswerMsForTests(int ms) { answerMs = ms > 0 ? ms : 0; }

bool WaitWhileFlowing(const std::function<bool()>& done, int ms)
{
    const QDeadlineTimer deadline(ms);
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) {
        while (!done() && !deadline.hasExpired() && !QuitRequested())
            QThread::msleep(5);
        return done();
    }
    ++waiting;
    struct Leave {
        ~Leave() { --waiting; }
    } leave;
    if (done())
        return true;
    if (QuitRequested())
        return false;
    QEventLoop loop;
    QTimer tick;
    // The answer comes on another thread; looking every few milliseconds costs nothing
    // beside the print service's own time.
    tick.setInterval(5);
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        // At a logout nobody waits for the print service any longer.
        if (done() || deadline.hasExpired() || QuitRequested())
            loop.quit();
    });
    tick.start();
    loop.exec();
    return done();
}

} // namespace PrintService
