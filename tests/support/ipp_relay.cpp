/*
 * Runs a single background thread that accepts Unix-domain connections, opens a matching one to
 * the server for each, and shuttles bytes between the two through per-connection buffers. It reads
 * just enough of each request to learn its IPP operation, and sets aside the answer to the first
 * one that matches. The constructor starts the thread only once the socket listens, and the
 * destructor joins it before closing that socket. While the thread runs, it and the test talk
 * through atomic flags alone, so the buffers and connections need no lock.
 */
#include "support/ipp_relay.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

namespace {

bool Address(const QByteArray& path, sockaddr_un* addr)
{
    *addr = {};
    addr->sun_family = AF_UNIX;
    // The path must leave room for a closing zero byte, which the clearing above supplies. Where
    // sun_path holds 108 bytes, a path of 107 fits and one of 108 is refused.
    if (size_t(path.size()) >= sizeof addr->sun_path)
        return false;
    std::memcpy(addr->sun_path, path.constData(), size_t(path.size()));
    return true;
}

int ConnectTo(const QByteArray& path)
{
    sockaddr_un addr;
    if (!Address(path, &addr))
        return -1;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A leading interim answer: it lets the client send a request's body, and passes.
qsizetype InterimLength(const QByteArray& bytes)
{
    if (!bytes.startsWith("HTTP/1.1 100") && !bytes.startsWith("HTTP/1.0 100"))
        return 0;
    const qsizetype end = bytes.indexOf("\r\n\r\n");
    // The count includes the blank line: for "HTTP/1.1 100 Continue" the end is found at 21, so 25
    // bytes pass.
    return end < 0 ? 0 : end + 4;
}

// One client's connection and the relay's own to the server.
struct Pair {
    int client = -1, server = -1;
    QByteArray toServer, toClient, held;
    // The start of the client's next request, read until its IPP operation is known.
    bool reading = true;
    QByteArray request;
    bool holding = false;
    bool serverGone = false;

    // Closes both sockets, so dropping a pair is all it takes to hang up. Run keeps pairs behind
    // unique_ptr, so each descriptor is closed once.
    ~Pair()
    {
        if (client >= 0)
            ::close(client);
        if (server >= 0)
            ::close(server);
    }

    // The operation of the request begun in `request`, 0 for one without an IPP body,
    // -1 while more must be read.
    int Operation() const
    {
        const qsizetype end = request.indexOf("\r\n\r\n");
        if (end < 0)
            return -1;
        const QByteArray head = request.left(end).toLower();
        if (!head.startsWith("post"))
            return 0;
        QByteArray body = request.mid(end + 4);
        if (head.contains("transfer-encoding: chunked")) {
            const qsizetype line = body.indexOf("\r\n");
            if (line < 0)
                return -1;
            // A chunked body starts with a line giving the chunk's size; the IPP message begins
            // after it.
            body = body.mid(line + 2);
        }
        if (body.size() < 4)
            return -1;
        // IPP puts two version bytes first, then the operation, high byte first: 02 00 00 05 gives
        // 5, Create-Job.
        return (uchar(body[2]) << 8) | uchar(body[3]);
    }
};

// Sends what the socket takes now and leaves the rest in `bytes`, for which Run then polls
// POLLOUT. False means the connection failed; a full socket is no failure. MSG_NOSIGNAL turns a
// vanished peer into an error instead of a signal that would end the test program.
bool Send(int fd, QByteArray& bytes)
{
    while (!bytes.isEmpty()) {
        const ssize_t n = ::send(fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
        bytes.remove(0, n);
    }
    return true;
}

} // namespace

IppRelay::IppRelay(const QString& serverSocket, int heldOperation)
    : server_(QFile::encodeName(serverSocket)), held_(heldOperation)
{
    path_ = dir_.filePath(QStringLiteral("relay.sock"));
    sockaddr_un addr;
    if (!dir_.isValid() || !Address(QFile::encodeName(path_), &addr))
        return;
    listen_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listen_ < 0)
        return;
    if (::bind(listen_, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listen_, 64) != 0) {
        ::close(listen_);
        listen_ = -1;
        return;
    }
    thread_ = std::thread([this] { Run(); });
}

IppRelay::~IppRelay()
{
    released_ = true;
    stop_ = true;
    // Without a listening socket no thread was started, and there is nothing to join.
    if (thread_.joinable())
        thread_.join();
    if (listen_ >= 0)
        ::close(listen_);
}

bool IppRelay::WaitForRequest(int timeoutMs) const
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!requested_ && !deadline.hasExpired())
        QThread::msleep(5);
    return requested_;
}

bool IppRelay::WaitUntilHolding(int timeoutMs) const
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!holding_ && !deadline.hasExpired())
        QThread::msleep(5);
    return holding_;
}

void IppRelay::Run()
{
    std::vector<std::unique_ptr<Pair>> pairs;
    bool heldOnce = false;
    char buffer[64 * 1024];
    while (!stop_) {
        // Slot 0 is the listener; pair i has its client at 1 + 2i and its server at 2 + 2i. The
        // loop below relies on this layout.
        std::vector<pollfd> fds{{listen_, POLLIN, 0}};
        for (const auto& p : pairs) {
            fds.push_back({p->client, short(POLLIN | (p->toClient.isEmpty() ? 0 : POLLOUT)), 0});
            fds.push_back({p->server, short((p->serverGone ? 0 : POLLIN) | (p->toServer.isEmpty() ? 0 : POLLOUT)), 0});
        }
        // A short wait: a release is seen within it.
        if (::poll(fds.data(), fds.size(), 10) < 0 && errno != EINTR)
            return;
        if (fds[0].revents & POLLIN) {
            auto p = std::make_unique<Pair>();
            p->client = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
            // When the server can't be reached, the pair is dropped here and its destructor hangs
            // up on the client.
            p->server = p->client >= 0 ? ConnectTo(server_) : -1;
            if (p->server >= 0)
                pairs.push_back(std::move(p));
        }
        for (size_t i = 0; i < pairs.size(); ++i) {
            Pair& p = *pairs[i];
            // A pair accepted in this round has no slots yet, so it gets an empty entry and is
            // first read in the next round.
            const pollfd& c = fds.size() > 1 + 2 * i ? fds[1 + 2 * i] : pollfd{};
            const pollfd& s = fds.size() > 2 + 2 * i ? fds[2 + 2 * i] : pollfd{};
            bool closed = false;
            if (c.fd == p.client && (c.revents & (POLLIN | POLLHUP | POLLERR))) {
                const ssize_t n = ::recv(p.client, buffer, sizeof buffer, MSG_DONTWAIT);
                if (n <= 0 && !(n < 0 && (errno == EAGAIN || errno == EINTR))) {
                    closed = true;
                } else if (n > 0) {
                    p.toServer.append(buffer, n);
                    if (p.reading) {
                        p.request.append(buffer, n);
                        const int op = p.Operation();
                        if (op >= 0) {
                            p.reading = false;
                            p.request.clear();
                            if (op == held_ && !heldOnce) {
                                heldOnce = true;
                                p.holding = true;
                                requested_ = true;
                            }
                        }
                    }
                }
            }
            if (s.fd == p.server && (s.revents & (POLLIN | POLLHUP | POLLERR)) && !p.serverGone) {
                const ssize_t n = ::recv(p.server, buffer, sizeof buffer, MSG_DONTWAIT);
                if (n <= 0 && !(n < 0 && (errno == EAGAIN || errno == EINTR))) {
                    // The client may still be owed buffered or held bytes, so the pair outlives
                    // the server's end until they are delivered.
                    p.serverGone = true;
                } else if (n > 0) {
                    QByteArray bytes(buffer, n);
                    const qsizetype interim = InterimLength(bytes);
                    p.toClient.append(bytes.left(interim));
                    bytes.remove(0, interim);
                    if (!bytes.isEmpty()) {
                        if (p.holding) {
                            p.held.append(bytes);
                            // Set by the first bytes of the answer, not its end, and never
                            // cleared, so WaitUntilHolding stays true after a release.
                            holding_ = true;
                        } else {
                            p.toClient.append(bytes);
                            // An answer: what the client sends next is a new request.
                            p.reading = true;
                            p.request.clear();
                        }
                    }
                }
            }
            // A release that comes before the answer just ends the holding, and the answer then
            // passes straight through.
            if (p.holding && released_) {
                p.holding = false;
                if (!p.held.isEmpty()) {
                    p.toClient.append(p.held);
                    p.held.clear();
                    p.reading = true;
                    p.request.clear();
                }
            }
            if (!Send(p.server, p.toServer) || !Send(p.client, p.toClient))
                closed = true;
            if (p.serverGone && p.toClient.isEmpty() && !p.holding)
                closed = true;
            if (closed) {
                pairs.erase(pairs.begin() + qsizetype(i));
                // The pair's two slots go with it, or later pairs would read their neighbour's
                // events. Stepping i back makes the loop visit the pair that moved into this
                // place; at 0 it wraps and the increment brings it back to 0.
                fds.erase(fds.begin() + 1 + 2 * qsizetype(i), fds.begin() + 3 + 2 * qsizetype(i));
                --i;
            }
        }
    }
}
