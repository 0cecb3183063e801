#include "print/print_queue.h"

#include "print/print_service.h"

#include "platform/quit_request.h"

#include <QDeadlineTimer>
#include <QSizeF>
#include <QStringList>
#include <QThread>

#include <iterator>
#include <vector>

#include <cups/cups.h>
#include <dlfcn.h>

namespace {

// The print service's library is loaded when the program first asks it something, not
// at start: with the libraries it brings it was a tenth of the program's start.
struct Cups {
#define QUORL_CUPS(f) decltype(&::f) f = nullptr;
#define QUORL_CUPS_ALL(X)                                                                                           \
    X(cupsGetNamedDest) X(cupsGetDests2) X(cupsGetOption) X(cupsFreeDests) X(cupsLastError) X(cupsLastErrorString) \
    X(cupsServer) X(cupsEncryption) X(ippPort) X(httpConnect2) X(httpClose) X(httpSetTimeout) X(httpShutdown)     \
    X(cupsCreateJob) X(cupsStartDocument) X(cupsWriteRequestData) X(cupsFinishDocument) X(cupsCancelJob2)         \
    X(cupsDoRequest) X(ippNewRequest) X(ippAddString) X(ippAddInteger) X(ippDelete) X(cupsAddOption)              \
    X(cupsFreeOptions) X(cupsUser) X(pwgMediaForPWG) X(pwgMediaForLegacy) X(pwgMediaForPPD) X(pwgMediaForSize)   \
    X(ippGetCollection) X(ippGetValueTag) X(ippGetBoolean) X(ippAddBoolean) X(ippFirstAttribute) \
    X(ippNextAttribute) X(ippGetName) X(ippGetGroupTag)
// What a job's state and its queue's are read with.
#define QUORL_CUPS_STATE(X) X(ippFindAttribute) X(ippGetInteger) X(ippGetString) X(ippGetCount) X(ippAddStrings)
    QUORL_CUPS_ALL(QUORL_CUPS)
    QUORL_CUPS_STATE(QUORL_CUPS)
#undef QUORL_CUPS
    bool loaded = false;
};

const Cups& Lib()
{
    static const Cups cups = [] {
        Cups c;
        void* library = dlopen("libcups.so.2", RTLD_NOW);
        if (!library)
            return c;
        bool all = true;
#define QUORL_CUPS(f)                                                                                               \
    c.f = reinterpret_cast<decltype(&::f)>(dlsym(library, #f));                                                     \
    all = all && c.f;
        QUORL_CUPS_ALL(QUORL_CUPS)
        QUORL_CUPS_STATE(QUORL_CUPS)
#undef QUORL_CUPS
        c.loaded = all;
        return c;
    }();
    return cups;
}

// A little longer than the window side waits: it is the window side that says the server
// is not answering, not a question that ran out of time just before.
int ConnectMs() { return PrintService::AnswerMs() + 2000; }

// A job's own connection waits this long for each answer: a job the window gave up on
// still hears a late answer, and cancels what the server made of it.
constexpr int kLateAnswerMs = 120000;

// How long the answer to Create-Job is waited for: kLateAnswerMs, unless a test set another.
std::atomic<int> createJobAnswerMs{0};
int CreateJobAnswerMs()
{
    const int ms = createJobAnswerMs.load();
    return ms > 0 ? ms : kLateAnswerMs;
}

// A connection of its own to this thread's server, whose every wait is bounded.
class Connection {
public:
    // `answerMs`: how long each answer is waited for (Restart() before each request),
    // the window's limit and a little when 0.
    explicit Connection(int answerMs = 0) : answerMs_(answerMs)
    {
        const Cups& c = Lib();
        if (!c.loaded)
            return;
        http_ = c.httpConnect2(c.cupsServer(), c.ippPort(), nullptr, AF_UNSPEC, c.cupsEncryption(), 1, ConnectMs(),
                               nullptr);
        if (!http_)
            return;
        if (answerMs_ > 0) {
            Restart();
            c.httpSetTimeout(http_, 1.0, &Connection::GoOn, this);
        } else {
            c.httpSetTimeout(http_, ConnectMs() / 1000.0, nullptr, nullptr);
        }
    }
    void Restart() { deadline_.setRemainingTime(answerMs_); }
    // The next answer is waited for `ms`, not the connection's own time.
    void Restart(int ms) { deadline_.setRemainingTime(ms); }
    // Whether the connection stopped waiting for an answer (its time ran out, or a logout).
    bool GaveUp() const { return gaveUp_; }
    ~Connection()
    {
        if (http_)
            Lib().httpClose(http_);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    http_t* get() const { return http_; }
    explicit operator bool() const { return http_ != nullptr; }

private:
    // Called by CUPS at each second without an answer: wait on while the answer's time
    // lasts, but not past a logout.
    static int GoOn(http_t*, void* self)
    {
        auto* connection = static_cast<Connection*>(self);
        const bool goOn = !connection->deadline_.hasExpired() && !QuitRequested();
        connection->gaveUp_ = connection->gaveUp_ || !goOn;
        return goOn;
    }

    http_t* http_ = nullptr;
    int answerMs_;
    QDeadlineTimer deadline_;
    bool gaveUp_ = false;
};

QString Server()
{
    const Cups& c = Lib();
    if (!c.loaded)
        return QStringLiteral("CUPS");
    const QString server = QString::fromLocal8Bit(c.cupsServer());
    // A local socket is its path; a server on the network is its host and port.
    if (server.startsWith(u'/'))
        return server;
    return QStringLiteral("%1:%2").arg(server).arg(c.ippPort());
}

QString Unreachable(const QString& printer)
{
    return QStringLiteral("The print server (%2) for the printer \"%1\" is not running or cannot be reached. "
                          "Nothing was printed.")
        .arg(printer, Server());
}

QString Refused(const QString& printer, ipp_status_t status)
{
    switch (status) {
    case IPP_STATUS_ERROR_NOT_FOUND:
        return QStringLiteral("The printer \"%1\" is no longer installed. Nothing was printed. Choose a printer with SETUP.")
            .arg(printer);
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
        return QStringLiteral("The printer \"%1\" is not accepting print jobs. Nothing was printed.").arg(printer);
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
        return Unreachable(printer);
    default:
        return QStringLiteral("The printer \"%1\" did not accept the print job (%2). Nothing was printed.")
            .arg(printer, QString::fromUtf8(Lib().cupsLastErrorString()));
    }
}

bool Succeeded(ipp_status_t status) { return status <= IPP_STATUS_OK_EVENTS_COMPLETE; }

// A queue's paper names (PWG "na_letter_8.5x11in", or the older "Letter", "A4").
QPageSize Paper(const char* name)
{
    if (!name || !*name)
        return QPageSize();
    const Cups& c = Lib();
    const pwg_media_t* media = c.pwgMediaForPWG(name);
    if (!media)
        media = c.pwgMediaForLegacy(name);
    if (!media)
        media = c.pwgMediaForPPD(name);
    if (!media || media->width <= 0 || media->length <= 0)
        return QPageSize();
    // Hundredths of a millimetre; a standard size is matched by its measures.
    return QPageSize(QSizeF(media->width / 100.0, media->length / 100.0), QPageSize::Millimeter, QString(),
                     QPageSize::FuzzyMatch);
}

// What the server itself says of a queue: the defaults and sizes of its driver (a PPD's
// DefaultPageSize and PageSize list, or a driverless printer's own), and its state. The
// destination's options lack them: they hold only what an administrator or lpoptions set.
struct QueueAttributes {
    QPageSize paper;
    QList<QPageSize> papers;
    QString state;
};

QPageSize PaperOfCollection(ipp_t* col)
{
    const Cups& c = Lib();
    ipp_attribute_t* size = col ? c.ippFindAttribute(col, "media-size", IPP_TAG_BEGIN_COLLECTION) : nullptr;
    ipp_t* dims = size ? c.ippGetCollection(size, 0) : nullptr;
    ipp_attribute_t* x = dims ? c.ippFindAttribute(dims, "x-dimension", IPP_TAG_INTEGER) : nullptr;
    ipp_attribute_t* y = dims ? c.ippFindAttribute(dims, "y-dimension", IPP_TAG_INTEGER) : nullptr;
    const pwg_media_t* media = x && y ? c.pwgMediaForSize(c.ippGetInteger(x, 0), c.ippGetInteger(y, 0)) : nullptr;
    return media ? Paper(media->pwg) : QPageSize();
}

QString StateText(int state, const QString& message, bool accepting)
{
    QString text;
    switch (state) {
    case IPP_PSTATE_IDLE:
        text = QStringLiteral("idle");
        break;
    case IPP_PSTATE_PROCESSING:
        text = QStringLiteral("printing");
        break;
    case IPP_PSTATE_STOPPED:
        text = QStringLiteral("stopped (paused)");
        break;
    default:
        break;
    }
    if (!accepting)
        text += text.isEmpty() ? QStringLiteral("not accepting jobs") : QStringLiteral(", not accepting jobs");
    if (!message.isEmpty())
        text += (text.isEmpty() ? QString() : QStringLiteral(": ")) + message;
    return text;
}

QueueAttributes AttributesOf(http_t* http, const cups_dest_t& dest)
{
    const Cups& c = Lib();
    QueueAttributes out;
    if (!http)
        return out;
    ipp_t* request = c.ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    const char* uri = c.cupsGetOption("printer-uri-supported", dest.num_options, dest.options);
    const QByteArray fallback = "ipp://localhost/printers/" + QByteArray(dest.name);
    c.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri ? uri : fallback.constData());
    c.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, c.cupsUser());
    static const char* const wanted[] = {"media-default",   "media-col-default",   "media-supported",
                                         "printer-state",   "printer-state-message", "printer-is-accepting-jobs"};
    c.ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", int(std::size(wanted)),
                    nullptr, wanted);
    ipp_t* response = c.cupsDoRequest(http, request, "/");
    if (!response)
        return out;
    if (ipp_attribute_t* a = c.ippFindAttribute(response, "media-col-default", IPP_TAG_BEGIN_COLLECTION))
        out.paper = PaperOfCollection(c.ippGetCollection(a, 0));
    if (ipp_attribute_t* a = c.ippFindAttribute(response, "media-default", IPP_TAG_ZERO); a && !out.paper.isValid())
        out.paper = Paper(c.ippGetString(a, 0, nullptr));
    if (ipp_attribute_t* a = c.ippFindAttribute(response, "media-supported", IPP_TAG_ZERO)) {
        for (int i = 0; i < c.ippGetCount(a); ++i) {
            const QPageSize size = Paper(c.ippGetString(a, i, nullptr));
            bool known = !size.isValid();
            for (const QPageSize& s : out.papers)
                known = known || s.isEquivalentTo(size);
            if (!known)
                out.papers << size;
        }
    }
    ipp_attribute_t* state = c.ippFindAttribute(response, "printer-state", IPP_TAG_ENUM);
    ipp_attribute_t* message = c.ippFindAttribute(response, "printer-state-message", IPP_TAG_TEXT);
    ipp_attribute_t* accepting = c.ippFindAttribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
    out.state = StateText(state ? c.ippGetInteger(state, 0) : 0,
                          message ? QString::fromUtf8(c.ippGetString(message, 0, nullptr)).trimmed() : QString(),
                          !accepting || c.ippGetBoolean(accepting, 0) != 0);
    c.ippDelete(response);
    return out;
}

// The queue's own paper as CUPS itself puts it together: the "media" option of the
// destination (the user's lpoptions over the administrator's, over a default set with
// lpadmin) before the queue's own default, that of its PPD or of the driverless printer.
PrintQueue::Queue QueueOf(const cups_dest_t& dest, http_t* http)
{
    const Cups& c = Lib();
    PrintQueue::Queue q;
    q.name = QString::fromLocal8Bit(dest.name);
    if (dest.instance)
        q.name += u'/' + QString::fromLocal8Bit(dest.instance);
    q.isDefault = dest.is_default;
    q.description = QString::fromUtf8(c.cupsGetOption("printer-info", dest.num_options, dest.options));
    q.location = QString::fromUtf8(c.cupsGetOption("printer-location", dest.num_options, dest.options));
    const QueueAttributes own = AttributesOf(http, dest);
    q.state = own.state;
    q.papers = own.papers;
    q.paper = Paper(c.cupsGetOption("media", dest.num_options, dest.options));
    if (!q.paper.isValid())
        q.paper = Paper(c.cupsGetOption("media-default", dest.num_options, dest.options));
    if (!q.paper.isValid())
        q.paper = own.paper;
    const QByteArray supported = c.cupsGetOption("media-supported", dest.num_options, dest.options);
    for (const QByteArray& name : supported.split(',')) {
        const QPageSize size = Paper(name.trimmed().constData());
        bool known = !size.isValid();
        for (const QPageSize& s : q.papers)
            known = known || s.isEquivalentTo(size);
        if (!known)
            q.papers << size;
    }
    return q;
}

ipp_status_t Release(http_t* http, int job)
{
    const Cups& c = Lib();
    ipp_t* request = c.ippNewRequest(IPP_OP_RELEASE_JOB);
    const QByteArray uri = "ipp://localhost/jobs/" + QByteArray::number(job);
    c.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.constData());
    c.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, c.cupsUser());
    c.ippDelete(c.cupsDoRequest(http, request, "/jobs/"));
    return c.cupsLastError();
}

// --- a job's state and its queue's ------------------------------------------------

struct State {
    bool answered = false;
    int state = 0; // ipp_pstate_t or ipp_jstate_t
    QString message;
    QStringList reasons;
    int time = 0; // a queue's printer-up-time: the server's clock, which its jobs' times read
};

State AskState(http_t* http, ipp_t* request, const char* path, const char* stateName, const char* messageName,
               const char* reasonsName, const char* timeName = nullptr)
{
    const Cups& c = Lib();
    const char* wanted[] = {stateName, messageName, reasonsName, timeName};
    c.ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", timeName ? 4 : 3, nullptr,
                    wanted);
    c.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, c.cupsUser());
    State out;
    ipp_t* response = c.cupsDoRequest(http, request, path);
    if (!response)
        return out;
    out.answered = Succeeded(c.cupsLastError());
    if (ipp_attribute_t* a = c.ippFindAttribute(response, stateName, IPP_TAG_ENUM))
        out.state = c.ippGetInteger(a, 0);
    if (ipp_attribute_t* a = c.ippFindAttribute(response, messageName, IPP_TAG_TEXT))
        out.message = QString::fromUtf8(c.ippGetString(a, 0, nullptr)).trimmed();
    if (ipp_attribute_t* a = c.ippFindAttribute(response, reasonsName, IPP_TAG_KEYWORD))
        for (int i = 0; i < c.ippGetCount(a); ++i)
            out.reasons << QString::fromUtf8(c.ippGetString(a, i, nullptr));
    if (ipp_attribute_t* a = timeName ? c.ippFindAttribute(response, timeName, IPP_TAG_INTEGER) : nullptr)
        out.time = c.ippGetInteger(a, 0);
    c.ippDelete(response);
    return out;
}

State QueueState(http_t* http, const QByteArray& queue)
{
    ipp_t* request = Lib().ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    const QByteArray uri = "ipp://localhost/printers/" + queue;
    Lib().ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.constData());
    return AskState(http, request, "/", "printer-state", "printer-state-message", "printer-state-reasons",
                    "printer-up-time");
}

State JobState(http_t* http, int job)
{
    ipp_t* request = Lib().ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    const QByteArray uri = "ipp://localhost/jobs/" + QByteArray::number(job);
    Lib().ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.constData());
    return AskState(http, request, "/", "job-state", "job-printer-state-message", "job-state-reasons");
}

// --- a job made after its maker stopped waiting ------------------------------------

// Cancels the jobs on `queue` that this user's Create-Job of `jobName`, sent when the
// server's clock read `since` and never answered, may have made: held as it holds them
// ("indefinite"), of that name, made since. How many it cancelled; -1 when the server did
// not answer.
int CancelUnansweredJobs(const QByteArray& queue, const QByteArray& jobName, int since)
{
    const Cups& c = Lib();
    Connection http;
    if (!http)
        return -1;
    ipp_t* request = c.ippNewRequest(IPP_OP_GET_JOBS);
    const QByteArray uri = "ipp://localhost/printers/" + queue;
    c.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.constData());
    c.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, c.cupsUser());
    c.ippAddBoolean(request, IPP_TAG_OPERATION, "my-jobs", 1);
    c.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "not-completed");
    static const char* const wanted[] = {"job-id", "job-name", "job-state", "job-hold-until", "time-at-creation"};
    c.ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", int(std::size(wanted)),
                    nullptr, wanted);
    ipp_t* response = c.cupsDoRequest(http.get(), request, "/");
    if (!response)
        return -1;
    if (!Succeeded(c.cupsLastError())) {
        c.ippDelete(response);
        return -1;
    }
    struct Job {
        int id = 0, state = 0, created = 0;
        QByteArray name, hold;
    };
    std::vector<Job> jobs;
    Job job;
    const auto flush = [&] {
        if (job.id > 0)
            jobs.push_back(job);
        job = Job();
    };
    for (ipp_attribute_t* a = c.ippFirstAttribute(response); a; a = c.ippNextAttribute(response)) {
        const char* name = c.ippGetName(a);
        if (c.ippGetGroupTag(a) != IPP_TAG_JOB || !name) {
            flush();
            continue;
        }
        const QByteArray n(name);
        if (n == "job-id")
            job.id = c.ippGetInteger(a, 0);
        else if (n == "job-state")
            job.state = c.ippGetInteger(a, 0);
        else if (n == "time-at-creation")
            job.created = c.ippGetInteger(a, 0);
        else if (n == "job-name")
            job.name = c.ippGetString(a, 0, nullptr);
        else if (n == "job-hold-until")
            job.hold = c.ippGetString(a, 0, nullptr);
    }
    flush();
    c.ippDelete(response);
    int cancelled = 0;
    for (const Job& j : jobs) {
        if (j.state != IPP_JSTATE_HELD || j.name != jobName || j.created < since
            || (!j.hold.isEmpty() && j.hold != "indefinite"))
            continue;
        if (c.cupsCancelJob2(http.get(), queue.constData(), j.id, 0) == IPP_STATUS_OK)
            ++cancelled;
    }
    return cancelled;
}

// After a Create-Job whose answer never came: the server may have made the job, or make
// it once it goes on, and would hold it for good. Asked again every little while, for as
// long as the answer was waited for (not past a logout), until the one job is found and
// cancelled, or the server has twice said there is none.
void CancelJobOfUnansweredCreate(const QByteArray& queue, const QByteArray& jobName, int since)
{
    constexpr int kStepMs = 1000;
    const QDeadlineTimer deadline(CreateJobAnswerMs());
    int none = 0;
    while (!QuitRequested()) {
        const int cancelled = CancelUnansweredJobs(queue, jobName, since);
        if (cancelled > 0)
            return;
        if (cancelled == 0 && ++none >= 2)
            return;
        if (deadline.hasExpired())
            return;
        QThread::msleep(kStepMs);
    }
}

// Why a stopped queue stopped, in its own words where it has them.
QString Reason(const State& queue)
{
    if (!queue.message.isEmpty() && queue.message.compare(QStringLiteral("Paused"), Qt::CaseInsensitive) != 0)
        return queue.message;
    for (const QString& r : queue.reasons)
        if (r != QStringLiteral("none") && r != QStringLiteral("paused"))
            return r;
    return QString();
}

bool Paused(const State& queue) { return queue.reasons.contains(QStringLiteral("paused")) && Reason(queue).isEmpty(); }

QString Stopped(const QString& printer, const State& queue)
{
    if (Paused(queue))
        return QStringLiteral("The printer \"%1\" is paused, so the sheet would wait in its queue until the printer is "
                              "resumed. Nothing was printed.")
            .arg(printer);
    return QStringLiteral("The printer \"%1\" is stopped (%2), so the sheet would wait in its queue until the printer "
                          "is started again. Nothing was printed.")
        .arg(printer, Reason(queue).isEmpty() ? QStringLiteral("stopped") : Reason(queue));
}

// How long a job is watched once it is in: a queue whose printer fails (its backend
// gives up, the queue stops) does so within a few seconds of the job.
constexpr int kWatchMs = 3000;
constexpr int kWatchStepMs = 100;

} // namespace

namespace PrintQueue {

void SetCreateJobAnswerMsForTests(int ms) { createJobAnswerMs = ms > 0 ? ms : 0; }

// A bare failure ("No such file or directory" for a socket that is gone, or a queue
// deleted under the job): the queue as it is now says why, if it can.
QString Explained(const QString& printer, const QString& why)
{
    if (why.isEmpty())
        return why;
    const QString now = Problem(printer);
    return now.isEmpty() ? why : now;
}

QString ServerName() { return Server(); }

QString NotAnswering(const QString& printer)
{
    return QStringLiteral("The print server (%2) for the printer \"%1\" is not answering. Nothing was printed.")
        .arg(printer, Server());
}

QString NotAnsweringWithoutPrinter()
{
    return QStringLiteral("The print server (%1) is not answering, so no printer can be found. Nothing was printed.")
        .arg(Server());
}

QString Problem(const QString& printer)
{
    // A queue name may carry an instance after a slash ("queue/draft").
    const QByteArray name = printer.section(u'/', 0, 0).toLocal8Bit();
    const QByteArray instance = printer.section(u'/', 1).toLocal8Bit();
    const Cups& c = Lib();
    Connection http;
    if (!http)
        return Unreachable(printer);
    cups_dest_t* dest = c.cupsGetNamedDest(http.get(), name.constData(), instance.isEmpty() ? nullptr : instance.constData());
    if (!dest) {
        const ipp_status_t status = c.cupsLastError();
        // CUPS says "not found" also when the server went away while it asked.
        if (!Connection())
            return Unreachable(printer);
        return Refused(printer, Succeeded(status) ? IPP_STATUS_ERROR_NOT_FOUND : status);
    }
    const char* accepting = c.cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
    const bool refuses = accepting && qstrcmp(accepting, "false") == 0;
    c.cupsFreeDests(1, dest);
    if (refuses)
        return Refused(printer, IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS);
    return QString();
}

Queues List()
{
    Queues out;
    const Cups& c = Lib();
    Connection http;
    if (!http) {
        out.problem = QStringLiteral("The print server (%1) is not running or cannot be reached.").arg(Server());
        return out;
    }
    cups_dest_t* dests = nullptr;
    const int count = c.cupsGetDests2(http.get(), &dests);
    if (count == 0 && !Succeeded(c.cupsLastError()) && c.cupsLastError() != IPP_STATUS_ERROR_NOT_FOUND)
        // It answered, with an error: not a silence, and not a server without printers.
        out.problem = QStringLiteral("The print server (%1) answered with an error (%2).")
                          .arg(Server(), QString::fromUtf8(c.cupsLastErrorString()));
    for (int i = 0; i < count; ++i)
        out.queues << QueueOf(dests[i], http.get());
    c.cupsFreeDests(count, dests);
    return out;
}

std::optional<Queue> DefaultQueue(QString* problem)
{
    const Cups& c = Lib();
    Connection http;
    if (!http) {
        *problem = QStringLiteral("The print server (%1) is not running or cannot be reached, so no printer can be "
                                  "found. Nothing was printed.")
                       .arg(Server());
        return std::nullopt;
    }
    problem->clear();
    cups_dest_t* dest = c.cupsGetNamedDest(http.get(), nullptr, nullptr);
    if (!dest) {
        // No default queue, or no answer: only the first means there is no printer.
        ipp_status_t status = c.cupsLastError();
        QString why = QString::fromUtf8(c.cupsLastErrorString());
        if (status == IPP_STATUS_ERROR_NOT_FOUND) {
            // "No default destination" from a server that cannot list its printers either
            // (a printer, not a scheduler, answering as the server) is its error, not an
            // empty server.
            cups_dest_t* dests = nullptr;
            const int count = c.cupsGetDests2(http.get(), &dests);
            c.cupsFreeDests(count, dests);
            if (count == 0 && !Succeeded(c.cupsLastError()) && c.cupsLastError() != IPP_STATUS_ERROR_NOT_FOUND) {
                status = c.cupsLastError();
                why = QString::fromUtf8(c.cupsLastErrorString());
            }
        }
        if (!Succeeded(status) && status != IPP_STATUS_ERROR_NOT_FOUND)
            *problem = QStringLiteral("The print server (%1) answered with an error (%2), so no printer can be found. "
                                      "Nothing was printed.")
                           .arg(Server(), why);
        return std::nullopt;
    }
    Queue q = QueueOf(*dest, http.get());
    c.cupsFreeDests(1, dest);
    return q;
}

QString Submit(const QString& printer, const QByteArray& document, const QString& title, const QPageSize& paper,
               int copies, PrintService::Question& question, JobProgress& progress)
{
    const Cups& c = Lib();
    const PrintService::JobInFlight inFlight;
    const QByteArray name = printer.section(u'/', 0, 0).toLocal8Bit();
    progress.step = kAsking;
    Connection http(kLateAnswerMs);
    if (!http)
        return Unreachable(printer);

    // A paused or stopped queue takes a job and keeps it: said now, nothing is left there.
    const State queue = QueueState(http.get(), name);
    if (question.abandoned)
        return QString();
    if (queue.answered && queue.state == IPP_PSTATE_STOPPED)
        return Stopped(printer, queue);

    cups_option_t* options = nullptr;
    int count = 0;
    // Held until the whole document is in: a job the waiting side gave up on is cancelled
    // before it can print.
    count = c.cupsAddOption("job-hold-until", "indefinite", count, &options);
    const QByteArray media = paper.isValid() ? paper.key().toLatin1() : QByteArray();
    if (!media.isEmpty())
        count = c.cupsAddOption("media", media.constData(), count, &options);
    if (copies > 1)
        count = c.cupsAddOption("copies", QByteArray::number(copies).constData(), count, &options);
    const QByteArray jobName = title.toUtf8();
    progress.step = kCreating;
    http.Restart(CreateJobAnswerMs());
    const int job = c.cupsCreateJob(http.get(), name.constData(), jobName.constData(), count, options);
    c.cupsFreeOptions(count, options);
    if (job <= 0 && http.GaveUp()) {
        // Given up on, the request may still make a job on the server: it is not left held.
        CancelJobOfUnansweredCreate(name, jobName, queue.time);
        return NotAnswering(printer);
    }
    if (job <= 0) {
        const QString why = Refused(printer, c.cupsLastError());
        return question.abandoned ? why : Explained(printer, why);
    }
    progress.job = job;

    // Also after a late answer: the job the server made is not left held.
    auto cancel = [&] {
        Connection again;
        if (again)
            c.cupsCancelJob2(again.get(), name.constData(), job, 0);
    };
    if (question.abandoned) {
        cancel();
        return QString();
    }
    QString why;
    progress.step = kSending;
    http.Restart();
    if (c.cupsStartDocument(http.get(), name.constData(), job, jobName.constData(), CUPS_FORMAT_PDF, 1)
        != HTTP_STATUS_CONTINUE) {
        why = Refused(printer, c.cupsLastError());
    } else {
        constexpr qsizetype kChunk = 64 * 1024;
        bool written = true;
        for (qsizetype at = 0; written && at < document.size(); at += kChunk)
            written = c.cupsWriteRequestData(http.get(), document.constData() + at,
                                             size_t(std::min(kChunk, document.size() - at)))
                == HTTP_STATUS_CONTINUE;
        const ipp_status_t status = c.cupsFinishDocument(http.get(), name.constData());
        if (!written || !Succeeded(status))
            why = Refused(printer, written ? status : c.cupsLastError());
    }
    // The step is told before the window's verdict is read: either the window hears that
    // the sheet may print, or this side hears that the window gave up, and cancels.
    progress.step = kReleasing;
    if (!why.isEmpty() || question.abandoned) {
        cancel();
        return question.abandoned ? why : Explained(printer, why);
    }
    http.Restart();
    const ipp_status_t status = Release(http.get(), job);
    if (!Succeeded(status)) {
        // Still held: it goes.
        cancel();
        why = Refused(printer, status);
        return question.abandoned ? why : Explained(printer, why);
    }
    // Released, the sheet may print: it is never cancelled from here on.
    progress.step = kReleased;
    return QString();
}

QString Watch(const QString& printer, int job, PrintService::Question& question)
{
    const QByteArray name = printer.section(u'/', 0, 0).toLocal8Bit();
    Connection http(kLateAnswerMs);
    if (!http)
        return QString();
    const QDeadlineTimer watch(kWatchMs);
    for (;;) {
        http.Restart();
        const State state = JobState(http.get(), job);
        if (!state.answered || question.abandoned)
            return QString();
        const QString reason = state.message;
        switch (state.state) {
        case IPP_JSTATE_COMPLETED:
            return QString();
        case IPP_JSTATE_ABORTED:
            return QStringLiteral("The printer \"%1\" could not print the sheet: its print server (%2) gave the job up%3.")
                .arg(printer, Server(), reason.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(reason));
        case IPP_JSTATE_CANCELED:
            return QStringLiteral("The print job on the printer \"%1\" was cancelled on its print server (%2) before it "
                                  "was done.")
                .arg(printer, Server());
        default:
            break;
        }
        http.Restart();
        const State queue = QueueState(http.get(), name);
        if (question.abandoned)
            return QString();
        if (queue.answered && queue.state == IPP_PSTATE_STOPPED) {
            const QString why = Paused(queue) ? QStringLiteral("paused") : Reason(queue);
            return QStringLiteral("The printer \"%1\" stopped (%2) before it printed the sheet. The sheet waits in its "
                                  "queue and prints when the printer is started again.")
                .arg(printer, why.isEmpty() ? QStringLiteral("stopped") : why);
        }
        // A job still on its way after the watch is the printer's own time.
        if (watch.hasExpired())
            return QString();
        QThread::msleep(kWatchStepMs);
    }
}

QString GaveUp(const QString& printer, int step)
{
    if (step < kReleasing)
        return NotAnswering(printer);
    if (step == kReleasing)
        return QStringLiteral("The print server (%2) for the printer \"%1\" stopped answering once the sheet was handed "
                              "over, so the sheet may still print. Look in the printer's queue before printing it again.")
            .arg(printer, Server());
    return QStringLiteral("The sheet was handed to the printer \"%1\", but its print server (%2) did not say in time how "
                          "the job goes, so it may still print. Look in the printer's queue before printing it again.")
        .arg(printer, Server());
}

QString Print(const QString& printer, const QByteArray& pdf, const QString& title, const QPageSize& paper, int copies)
{
    auto progress = std::make_shared<JobProgress>();
    const auto why = PrintService::Ask(
        [=](PrintService::Question& q) { return Submit(printer, pdf, title, paper, copies, q, *progress); });
    if (!why)
        return GaveUp(printer, progress->step);
    if (!why->isEmpty())
        return *why;
    const int job = progress->job;
    const auto state = PrintService::Ask([=](PrintService::Question& q) { return Watch(printer, job, q); });
    if (!state)
        return GaveUp(printer, kReleased);
    return *state;
}

} // namespace PrintQueue
