#include "platform/quit_request.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <thread>
#include <time.h>
#include <unistd.h>

namespace {

int requestPipe[2] = {-1, -1};
int stopPipe[2] = {-1, -1};
std::atomic<bool> caught{false};
std::atomic<bool> requested{false};
std::atomic<qint64> requestedAtNs{0};

qint64 NowNs()
{
    timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Async-signal-safe throughout: a flag, the clock, two writes.
void OnQuitSignal(int)
{
    const int saved = errno;
    if (!caught.exchange(true)) {
        requestedAtNs.store(NowNs());
        requested.store(true);
        const char byte = 1;
        [[maybe_unused]] ssize_t n = ::write(requestPipe[1], &byte, 1);
        n = ::write(stopPipe[1], &byte, 1);
    }
    errno = saved;
}

// Waits for the request, then for the hard stop: a save that hangs in the kernel, or a
// library that waits in its own clean-up (a print server that stopped answering), does
// not keep the session's logout waiting.
void HardStop()
{
    char byte;
    while (::read(stopPipe[0], &byte, 1) < 0 && errno == EINTR) {
    }
    const qint64 end = requestedAtNs.load() + qint64(kQuitHardStopMs) * 1000000;
    for (qint64 left = end - NowNs(); left > 0; left = end - NowNs()) {
        const timespec pause {time_t(left / 1000000000), long(left % 1000000000)};
        ::nanosleep(&pause, nullptr);
    }
    static const char message[] = "quorl: ended at the logout before it could finish\n";
    [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, message, sizeof message - 1);
    ::_exit(1);
}

} // namespace

void CatchQuitSignals()
{
    if (requestPipe[0] >= 0)
        return;
    if (::pipe2(requestPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    if (::pipe2(stopPipe, O_CLOEXEC) != 0)
        return;
    std::thread(HardStop).detach();
    struct sigaction action = {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}

int QuitRequestFd() { return requestPipe[0]; }

bool QuitRequested() { return requested.load(); }

qint64 QuitGraceLeftMs()
{
    if (!requested.load())
        return -1;
    const qint64 left = qint64(kQuitGraceMs) - (NowNs() - requestedAtNs.load()) / 1000000;
    return left > 0 ? left : 0;
}
