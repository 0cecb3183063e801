#pragma once
// A relay between a program's CUPS client and a private CUPS server
// (tests/support/cups_server.h), for tests of a server that answers late: a Unix-domain
// socket of its own that passes every byte on both ways, but holds back the server's
// answer to the first request of one chosen IPP operation (Create-Job, Send-Document,
// ...) until the test lets it go. The server has done what was asked by then; only the
// program does not know it yet. An interim "100 Continue" passes, so the request itself
// goes through whole.
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <atomic>
#include <thread>

class IppRelay {
public:
    IppRelay(const QString& serverSocket, int heldOperation);
    // Lets a held answer go and stops.
    ~IppRelay();
    IppRelay(const IppRelay&) = delete;
    IppRelay& operator=(const IppRelay&) = delete;

    bool Listening() const { return listen_ >= 0; }
    // Where the program's client is pointed (CUPS_SERVER).
    QString SocketPath() const { return path_; }

    // The held operation's request came; its answer is here, held (bounded waits).
    bool WaitForRequest(int timeoutMs) const;
    bool WaitUntilHolding(int timeoutMs) const;
    // The held answer goes on to the program; later answers pass as they come.
    void Release() { released_ = true; }

private:
    void Run();

    QTemporaryDir dir_{QStringLiteral("/tmp/quorl-relay-XXXXXX")};
    QString path_;
    QByteArray server_;
    int held_;
    int listen_ = -1;
    std::atomic<bool> requested_{false}, holding_{false}, released_{false}, stop_{false};
    std::thread thread_;
};
