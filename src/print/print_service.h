#pragma once
// Questions to the print service are asked on threads of the service's own: a server that
// is stopped, or that takes connections and never answers, would otherwise hold the window
// thread for a minute in every call. The window thread waits for the answer with its
// events flowing (windows repaint and move, clicks are handled), and for a bounded time;
// the question's end wakes it. Nobody waits for those threads at the program's end: one
// stuck on a silent server is left behind, holding only what it shares with its asker.
#include <QFuture>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>

namespace PrintService {

// How long the program waits for the print service before it says it is not answering.
inline constexpr int kAnswerMs = 5000;

// The limit in force: kAnswerMs, unless a test set another. A test that needs a job
// printed on a loaded machine gives a private server longer than the program would.
int AnswerMs();
// 0 restores kAnswerMs.
void SetAnswerMsForTests(int ms);

// True while the window thread waits for an answer: another print job, or a change of
// the current printer, would run into the one that waits.
bool Busy();

// What a question on its own thread shares with the window thread. When the window
// thread stops waiting, `abandoned` is set: the question's answer is thrown away, and
// work that would change something (a job) must undo what it began.
struct Question {
    std::atomic<bool> finished{false};
    std::atomic<bool> abandoned{false};
    // How a waiter off the window thread hears the end.
    std::mutex endLock;
    std::condition_variable ended;
};

// A job's work, which the waiting side may have given up on while it still runs: a
// program about to end waits for it (bounded, and not past a logout), so that a job the
// server made after all is still cancelled. False when some job's work still runs.
class JobInFlight {
public:
    JobInFlight();
    ~JobInFlight();
    JobInFlight(const JobInFlight&) = delete;
    JobInFlight& operator=(const JobInFlight&) = delete;
};
bool WaitForJobsInFlight(int ms);

// Starts `body` on one of the service's threads, each question with the print service's
// client as a fresh thread has it; `question->finished` is set when it is done, and the
// future ends then (a QFutureWatcher on the window thread hears it). `body` must throw
// nothing: what it throws is lost.
QFuture<void> Begin(std::shared_ptr<Question> question, std::function<void()> body);

// Waits until `question` is finished (the future Begin gave) or `ms` have passed, with the
// window thread's events flowing, and not past a logout; sets `abandoned` and returns
// false when it did not finish in time.
bool Wait(Question& question, const QFuture<void>& done, int ms);

// Runs `work(question)` on one of the service's threads and waits up to `ms` for its
// result; std::nullopt when it did not come in time. What the work throws is thrown
// here, on the waiting side, as if it had been thrown there. The work must hold only what
// it was given by value: it may outlive the wait.
template <class F>
auto Ask(F work, int ms = AnswerMs()) -> std::optional<std::invoke_result_t<F&, Question&>>
{
    using R = std::invoke_result_t<F&, Question&>;
    struct Shared : Question {
        std::mutex lock;
        std::optional<R> result;
        std::exception_ptr error;
    };
    auto shared = std::make_shared<Shared>();
    auto job = std::make_shared<F>(std::move(work));
    const QFuture<void> done = Begin(shared, [shared, job] {
        try {
            R r = (*job)(*shared);
            const std::lock_guard<std::mutex> hold(shared->lock);
            shared->result.emplace(std::move(r));
        } catch (...) {
            const std::lock_guard<std::mutex> hold(shared->lock);
            shared->error = std::current_exception();
        }
    });
    if (!Wait(*shared, done, ms))
        return std::nullopt;
    const std::lock_guard<std::mutex> hold(shared->lock);
    if (shared->error)
        std::rethrow_exception(shared->error);
    return std::move(shared->result);
}

} // namespace PrintService
