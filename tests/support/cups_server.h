#pragma once
// A private CUPS scheduler for tests that print real jobs (Debian package cups-daemon).
// It runs as a child process with its own configuration, spool, cache, state and log
// folders in a temporary folder, listens on a Unix-domain socket only, and has the
// queues it is given, the first the server's default: raw queues whose backend
// (tests/support/cups/spool-backend) stores each job's document, unchanged, in a folder
// (or fails it, on a queue made to fail). Nothing of the
// machine's own CUPS set-up is read or changed, and no network port is opened.
//
// Qt's CUPS client keeps the server it first talked to for the rest of the process, so
// a test that points it here needs a process of its own (ctest runs each test so).
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <vector>

class PrivateCupsServer {
public:
    // Starts cupsd and waits (bounded) until it answers on its socket. An empty `queue`
    // gives a server without any printer. Check Running(); WhyNotRunning() says why not.
    // QUORL_CUPSD, when set, names the cupsd to run (empty: none, as on a machine without CUPS).
    explicit PrivateCupsServer(const QString& queue = QStringLiteral("Quorl_Spool"));
    // A queue given as "name@na_letter_8.5x11in" has that paper as its own default, set
    // by the administrator (lpadmin -o media=...); "name@ppd:A5" is a queue with a driver
    // (a PPD of the sizes Letter, Legal, A4 and A5) whose DefaultPageSize is A5. Both
    // may be given ("name@ppd:Legal@iso_a5_148x210mm").
    explicit PrivateCupsServer(const QStringList& queues);
    // Stops the server (bounded) and removes its folders.
    ~PrivateCupsServer();
    PrivateCupsServer(const PrivateCupsServer&) = delete;
    PrivateCupsServer& operator=(const PrivateCupsServer&) = delete;

    bool Running() const;
    const QString& WhyNotRunning() const { return why_; }

    QString SocketPath() const;
    QString QueueName() const { return queues_.value(0); }
    const QStringList& QueueNames() const { return queues_; }
    // An empty folder for the client's own configuration (no client.conf, no lpoptions).
    QString ClientRoot() const;
    // Where the backend stores the jobs.
    QString JobFolder() const;

    struct Job {
        int id = 0;
        QString document; // path of the document as the queue received it
        QString title;    // the job's name in the queue
        QString contentType;
        QString options;
        QString queue; // the queue it was printed on
    };
    // The next stored job not yet returned, waited for up to `timeoutMs`.
    std::optional<Job> WaitForJob(int timeoutMs);

    // The end of the scheduler's log, for failure messages.
    QString LogTail(int lines = 40) const;

    // What an administrator does to the server, asked of it directly on its socket
    // (whatever this process's CUPS client points at); false with the reason in
    // `why` when the server refused. Reject: the queue takes no more jobs (cupsreject).
    bool RejectJobs(const QString& queue, QString* why = nullptr);
    bool DeleteQueue(const QString& queue, QString* why = nullptr);
    // Adds a driverless queue for the IPP Everywhere printer at `uri`, its driver made by
    // the scheduler from what the printer says of itself (lpadmin -m everywhere).
    bool AddDriverlessQueue(const QString& queue, const QString& uri, QString* why = nullptr);
    // Every job the server has been given (pending, printing or done); -1 when it does not answer.
    int JobCount();
    // Halts the scheduler as SIGSTOP does (it keeps its socket and answers nothing) and
    // lets it go on again.
    bool Pause();
    bool Resume();
    // Stops the scheduler now (bounded); the folders stay until the object goes.
    void Stop();

    // A queue's state as its printer makes it. PauseQueue: the queue keeps taking jobs
    // and prints none (cupsdisable). MakeQueueFail: from now on the queue's printer fails
    // every job ("printer on fire"), which gives the job up, or, with `stopQueue`, stops
    // the queue with the job in it. JobStates: every job's IPP job-state (3 pending,
    // 4 held, ... 9 completed), empty when the server does not answer.
    bool PauseQueue(const QString& queue, QString* why = nullptr);
    bool MakeQueueFail(const QString& queue, bool stopQueue = false, QString* why = nullptr);
    std::vector<int> JobStates();

private:
    // The steps of starting the server; each says why_ where it fails.
    struct Installation;
    bool Start();
    bool FindInstallation(Installation& cups);
    bool MakeFolders();
    bool InstallBackend(const Installation& cups);
    bool WriteConfiguration(const Installation& cups);
    bool WritePpd(const QString& queue, const QString& defaultSize);
    bool Launch(const Installation& cups);
    bool WaitUntilAnswering(const Installation& cups);
    bool Admin(int operation, const QString& queue, QString* why);
    QString Path(const QString& relative) const;

    QStringList queues_;
    QStringList papers_; // each queue's own default paper, or empty
    QStringList ppds_;   // each queue's PPD default page size, or empty for a raw queue
    QString why_;
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<QProcess> cupsd_;
    int nextJob_ = 1;
};

// Points this process's CUPS client at `server` for the life of the object (the socket,
// an empty client configuration, no user default printer from the environment, no
// system bus and so no browsing for network printers), and restores the environment
// afterwards.
class ScopedCupsClient {
public:
    ScopedCupsClient(const QString& socketPath, const QString& clientRoot);
    explicit ScopedCupsClient(const PrivateCupsServer& server)
        : ScopedCupsClient(server.SocketPath(), server.ClientRoot())
    {
    }
    ~ScopedCupsClient();
    ScopedCupsClient(const ScopedCupsClient&) = delete;
    ScopedCupsClient& operator=(const ScopedCupsClient&) = delete;

private:
    struct Saved {
        const char* name;
        std::optional<QByteArray> value;
    };
    std::vector<Saved> saved_;
};

// CUPS's reference IPP Everywhere printer (ippeveprinter, Debian package cups-ipp-utils) on a
// port of its own on the loopback, defaulting to Letter: a driverless printer for a queue
// of the private scheduler, or, pointed at directly, a server that is a printer and no
// scheduler. It needs a D-Bus system bus even when it advertises nothing: it gets a
// private bus of its own, never the machine's. Check Running(); WhyNotRunning() says why not.
class IppEvePrinter {
public:
    explicit IppEvePrinter(const QString& name = QStringLiteral("Quorl_Eve"));
    ~IppEvePrinter();
    IppEvePrinter(const IppEvePrinter&) = delete;
    IppEvePrinter& operator=(const IppEvePrinter&) = delete;

    bool Running() const;
    const QString& WhyNotRunning() const { return why_; }
    // "localhost:port", as CUPS_SERVER names it.
    QString ServerAddress() const { return QStringLiteral("localhost:%1").arg(port_); }
    QString Uri() const { return QStringLiteral("ipp://localhost:%1/ipp/print").arg(port_); }
    // An empty folder for the client's own configuration.
    QString ClientRoot() const { return dir_.filePath(QStringLiteral("client")); }

private:
    bool Start(const QString& name);
    QTemporaryDir dir_{QStringLiteral("/tmp/quorl-ipp-XXXXXX")};
    QString why_;
    int port_ = 0;
    std::unique_ptr<QProcess> bus_, printer_;
};

// A print server that takes connections (the kernel queues them) and never answers: a
// local socket nobody reads, with an empty client configuration beside it.
class SilentPrintServer {
public:
    SilentPrintServer();
    ~SilentPrintServer();
    SilentPrintServer(const SilentPrintServer&) = delete;
    SilentPrintServer& operator=(const SilentPrintServer&) = delete;
    bool Listening() const { return listening_; }
    QString SocketPath() const { return path_; }
    QString ClientRoot() const { return dir_.path(); }
    // Whether anyone has connected since the server was made (it looks, it never waits).
    bool Connected();

private:
    QTemporaryDir dir_{QStringLiteral("/tmp/quorl-silent-XXXXXX")};
    bool connected_ = false;
    QString path_;
    int fd_ = -1;
    bool listening_ = false;
};

// True when Qt's print support has already been loaded in this process: CUPS has been
// asked then, and its client keeps that answer.
bool PrintSupportLoaded();

// Why a test that must be its process's first to reach CUPS is skipped.
inline constexpr const char* kPrintSupportAlreadyLoaded =
    "Qt's print support was loaded earlier in this process, and its CUPS client keeps the "
    "server it found then: run this test in a process of its own (ctest does; by hand, "
    "choose it alone with --gtest_filter)";

// In a test body: skips the test, with the reason, when the private server did not start.
#define SKIP_UNLESS_CUPS_RUNNING(server)                                                           \
    if (!(server).Running())                                                                       \
    GTEST_SKIP() << "no private CUPS server: " << (server).WhyNotRunning().toStdString()
