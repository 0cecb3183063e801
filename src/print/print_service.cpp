#include "print/print_service.h"

#include "platform/quit_request.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QPromise>
#include <QSocketNotifier>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <dlfcn.h>

namespace {
int waiting = 0;
std::atomic<int> answerMs{0};

// What a thread left behind at the program's end may still touch is never destroyed.
struct Jobs {
    std::mutex lock;
    std::condition_variable done;
    int inFlight = 0;
};
Jobs& JobsInFlight()
{
    static Jobs* jobs = new Jobs;
    return *jobs;
}

QThreadPool& Pool()
{
    // Owned by no one and never destroyed: a pool's destructor waits for its threads, and
    // one stuck on a silent server would hold up the program's end past a logout. Idle
    // threads end after the pool's expiry time.
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        // A question each; those stuck on a silent server must not keep the next from starting.
        p->setMaxThreadCount(64);
        return p;
    }();
    return *pool;
}

// The print service's client keeps, per thread, the server it was pointed at and a
// connection to it: a question on a thread used before starts as on a new one. Only a
// client already loaded has anything to forget.
void FreshPrintClient()
{
    using SetServer = void (*)(const char*);
    // Looked for again until found: the client is loaded by a question, often after the
    // first one began, and a thread that question pointed at no server is used again.
    static std::atomic<SetServer> found{nullptr};
    SetServer set = found.load();
    if (!set) {
        void* library = dlopen("libcups.so.2", RTLD_NOW | RTLD_NOLOAD);
        if (!library)
            return;
        set = reinterpret_cast<SetServer>(dlsym(library, "cupsSetServer"));
        found = set;
    }
    if (set)
        set(nullptr);
}

} // namespace

namespace PrintService {

JobInFlight::JobInFlight()
{
    const std::lock_guard<std::mutex> hold(JobsInFlight().lock);
    ++JobsInFlight().inFlight;
}

JobInFlight::~JobInFlight()
{
    {
        const std::lock_guard<std::mutex> hold(JobsInFlight().lock);
        --JobsInFlight().inFlight;
    }
    JobsInFlight().done.notify_all();
}

bool WaitForJobsInFlight(int ms)
{
    Jobs& jobs = JobsInFlight();
    const QDeadlineTimer deadline(ms);
    std::unique_lock<std::mutex> hold(jobs.lock);
    // Looked at now and then as well: a logout ends the wait.
    while (jobs.inFlight > 0 && !deadline.hasExpired() && !QuitRequested())
        jobs.done.wait_for(hold, std::chrono::milliseconds(std::clamp<qint64>(deadline.remainingTime(), 0, 50)));
    return jobs.inFlight == 0;
}

bool Busy() { return waiting > 0; }

int AnswerMs()
{
    const int ms = answerMs.load();
    return ms > 0 ? ms : kAnswerMs;
}

void SetAnswerMsForTests(int ms) { answerMs = ms > 0 ? ms : 0; }

QFuture<void> Begin(std::shared_ptr<Question> question, std::function<void()> body)
{
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> done = promise->future();
    Pool().start([question = std::move(question), promise, body = std::move(body)] {
        try {
            FreshPrintClient();
            body();
        } catch (...) {
            // Nothing leaves a thread of the pool: std::terminate would end the program.
        }
        {
            const std::lock_guard<std::mutex> hold(question->endLock);
            question->finished = true;
        }
        question->ended.notify_all();
        promise->finish();
    });
    return done;
}

bool Wait(Question& question, const QFuture<void>& done, int ms)
{
    const QDeadlineTimer deadline(ms);
    const auto over = [&] {
        if (!question.finished)
            question.abandoned = true;
        return question.finished.load();
    };
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) {
        std::unique_lock<std::mutex> hold(question.endLock);
        // Looked at now and then as well: a logout ends the wait.
        while (!question.finished && !deadline.hasExpired() && !QuitRequested())
            question.ended.wait_for(hold, std::chrono::milliseconds(std::clamp<qint64>(deadline.remainingTime(), 0, 50)));
        hold.unlock();
        return over();
    }
    ++waiting;
    struct Leave {
        ~Leave() { --waiting; }
    } leave;
    if (question.finished || QuitRequested())
        return over();
    QEventLoop loop;
    // The question's end, the limit and a logout each end the wait.
    QFutureWatcher<void> end;
    QObject::connect(&end, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    end.setFuture(done);
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    limit.start(int(std::clamp<qint64>(deadline.remainingTime(), 0, ms)));
    std::unique_ptr<QSocketNotifier> logout;
    if (QuitRequestFd() >= 0) {
        logout = std::make_unique<QSocketNotifier>(QuitRequestFd(), QSocketNotifier::Read);
        QObject::connect(logout.get(), &QSocketNotifier::activated, &loop, [&] {
            logout->setEnabled(false);
            loop.quit();
        });
    }
    if (!question.finished)
        loop.exec();
    return over();
}

} // namespace PrintService
