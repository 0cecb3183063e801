#pragma once
// Questions to the print service are asked on a thread of their own: a server that is
// stopped, or that takes connections and never answers, would otherwise hold the window
// thread for a minute in every call. The window thread waits for the answer with its
// events flowing (windows repaint and move, clicks are handled), and for a bounded time.
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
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

// Waits, with the window thread's events flowing, until `done` holds or `ms` have passed.
// False when time ran out.
bool WaitWhileFlowing(const std::function<bool()>& done, int ms);

// What a question on its own thread shares with the window thread. When the window
// thread stops waiting, `abandoned` is set: the question's answer is thrown away, and
// work that would change something (a job) must undo what it began.
struct Question {
    std::atomic<bool> finished{false};
    std::atomic<bool> abandoned{false};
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

// Runs `work(question)` on a thread of its own and waits up to `ms` for its result;
// std::nullopt when it did not come in time. The work must hold only what it was given
// by value: it may outlive the wait.
template <class F>
auto Ask(F work, int ms = AnswerMs()) -> std::optional<std::invoke_result_t<F&, Question&>>
{
    using R = std::invoke_result_t<F&, Question&>;
    struct Shared : Question {
        std::mutex lock;
        std::optional<R> result;
    };
    auto shared = std::make_shared<Shared>();
    std::thread([shared, work = std::move(work)]() mutable {
        R r = work(*shared);
        {
            const std::lock_guard<std::mutex> hold(shared->lock);
            shared->result.emplace(std::move(r));
        }
        shared->finished = true;
    }).detach();
    const bool answered = WaitWhileFlowing([&] { return shared->finished.load(); }, ms);
    if (!answered) {
        shared->abandoned = true;
        return std::nullopt;
    }
    const std::lock_guard<std::mutex> hold(shared->lock);
    return std::move(shared->result);
}

} // namespace PrintService
