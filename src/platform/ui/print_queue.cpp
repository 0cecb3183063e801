/*
 * Talks to CUPS directly: it says why a queue cannot take a job, lists the queues with their
 * papers, finds the default one and sends a PDF document as a job. Calls go through the function
 * table from Lib() and over a Connection opened for the question; without the library or the
 * server the Connection is empty and the caller gets a text to show. Submit creates its job on
 * hold, streams the document into it and releases it last, and cancels it after a failure or when
 * the waiting side has given up.
 */
#include "platform/ui/print_queue.h"

#include "platform/ui/print_service.h"

#include <QSizeF>

#include <cups/cups.h>
#include <dlfcn.h>

namespace {

// The print service's library is loaded when the program first asks it something, not
// at start: with the libraries it brings it was a tenth of the program's start.
struct Cups {
// Each name becomes a pointer member with the exact type cups.h declares for it, null until Lib()
// fills it in.
#define QUORL_CUPS(f) decltype(&::f) f = nullptr;
// The one list of CUPS functions used here. It is expanded once to declare the pointers and once
// to look them up, so a function added here gets both, and a call through the table to one that is
// not listed does not compile.
#define QUORL_CUPS_ALL(X)                                                                                           \
    X(cupsGetNamedDest) X(cupsGetDests2) X(cupsGetOption) X(cupsFreeDests) X(cupsLastError) X(cupsLastErrorString) \
    X(cupsServer) X(cupsEncryption) X(ippPort) X(httpConnect2) X(httpClose) X(httpSetTimeout) X(httpShutdown)     \
    X(cupsCreateJob) X(cupsStartDocument) X(cupsWriteRequestData) X(cupsFinishDocument) X(cupsCancelJob2)         \
    X(cupsDoRequest) X(ippNewRequest) X(ippAddString) X(ippAddInteger) X(ippDelete) X(cupsAddOption)              \
    X(cupsFreeOptions) X(cupsUser) X(pwgMediaForPWG) X(pwgMediaForLegacy) X(pwgMediaForPPD)
    QUORL_CUPS_ALL(QUORL_CUPS)
#undef QUORL_CUPS
    bool loaded = false;
};

const Cups& Lib()
{
    // Runs once, even when several threads ask first at the same time. A failed load is remembered
    // too, so it is not tried again until the program restarts.
    static const Cups cups = [] {
        Cups c;
        void* library = dlopen("libcups.so.2", RTLD_NOW);
        if (!library)
            return c;
        // A single missing symbol leaves `loaded` false, so callers test one flag instead of each
        // pointer.
        bool all = true;
#define QUORL_CUPS(f)                                                                                               \
    c.f = reinterpret_cast<decltype(&::f)>(dlsym(library, #f));                                                     \
    all = all && c.f;
        QUORL_CUPS_ALL(QUORL_CUPS)
#undef QUORL_CUPS
        c.loaded = all;
        // The library is not closed after this, because the pointers in the table point into it.
        return c;
    }();
    return cups;
}

// A little longer than the window side waits: it is the window side that says the server
// is not answering, not a question that ran out of time just before.
int ConnectMs() { return PrintService::AnswerMs() + 2000; }

// A connection of its own to this thread's server, whose every wait is bounded.
class Connection {
public:
    Connection()
    {
        const Cups& c = Lib();
        if (!c.loaded)
            return;
        // Connects over IPv4 or IPv6, whichever the server's address gives, and waits at most
        // ConnectMs() for it.
        http_ = c.httpConnect2(c.cupsServer(), c.ippPort(), nullptr, AF_UNSPEC, c.cupsEncryption(), 1, ConnectMs(),
                               nullptr);
        // This limit covers the later reads and writes, and it is given in seconds where the
        // connect above takes milliseconds: an AnswerMs() of 5000 gives 7000 there and 7.0 here.
        // Without a callback a wait that runs out ends in failure.
        if (http_)
            c.httpSetTimeout(http_, ConnectMs() / 1000.0, nullptr, nullptr);
    }
    ~Connection()
    {
        if (http_)
            Lib().httpClose(http_);
    }
    // The destructor closes the handle, so a copy would close it twice.
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    http_t* get() const { return http_; }
    explicit operator bool() const { return http_ != nullptr; }

private:
    http_t* http_ = nullptr;
};

QString Server()
{
    const Cups& c = Lib();
    if (!c.loaded)
        return QStringLiteral("CUPS");
    // For example "/run/cups/cups.sock" comes back as it is, while "printhost" with port 631
    // becomes "printhost:631".
    const QString server = QString::fromLocal8Bit(c.cupsServer());
    // A local socket is its path; a server on the network is its host and port.
    if (server.startsWith(u'/'))
        return server;
    return QStringLiteral("%1:%2").arg(server).arg(c.ippPort());
}

QString Unreachable(const QString& printer)
{
    // Both values go in with a single arg call, so a "%1" or "%2" inside a printer's name is left
    // as text and not filled in.
    return QStringLiteral("The print server (%2) for the printer \"%1\" is not running or cannot be reached. "
                          "Nothing was printed.")
        .arg(printer, Server());
}

// Turns a CUPS status into a text for the user. The default case also reads the thread's last CUPS
// error text, so call this before another request replaces it.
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

// IPP numbers its success codes from zero up to events-complete, below the redirections and
// errors, so "OK with ignored attributes" counts as success as well.
bool Succeeded(ipp_status_t status) { return status <= IPP_STATUS_OK_EVENTS_COMPLETE; }

// A queue's paper names (PWG "na_letter_8.5x11in", or the older "Letter", "A4").
QPageSize Paper(const char* name)
{
    if (!name || !*name)
        return QPageSize();
    const Cups& c = Lib();
    // The names are tried from the newest form to the oldest, and the first table that knows the
    // name decides.
    const pwg_media_t* media = c.pwgMediaForPWG(name);
    if (!media)
        media = c.pwgMediaForLegacy(name);
    if (!media)
        media = c.pwgMediaForPPD(name);
    // A name without two positive measures gives an invalid size, which QueueOf takes as "no
    // paper". For Letter the measures are 21590 by 27940, that is 215.9 by 279.4 mm.
    if (!media || media->width <= 0 || media->length <= 0)
        return QPageSize();
    // Hundredths of a millimetre; a standard size is matched by its measures.
    return QPageSize(QSizeF(media->width / 100.0, media->length / 100.0), QPageSize::Millimeter, QString(),
                     QPageSize::FuzzyMatch);
}

// Copies everything it needs out of `dest`, so the caller can free the destination straight
// afterwards. An option the queue does not have reads as null and becomes an empty text or an
// invalid paper.
PrintQueue::Queue QueueOf(const cups_dest_t& dest)
{
    const Cups& c = Lib();
    PrintQueue::Queue q;
    q.name = QString::fromLocal8Bit(dest.name);
    // Gives "queue/draft", the form that Problem takes apart again.
    if (dest.instance)
        q.name += u'/' + QString::fromLocal8Bit(dest.instance);
    q.isDefault = dest.is_default;
    q.description = QString::fromUtf8(c.cupsGetOption("printer-info", dest.num_options, dest.options));
    q.location = QString::fromUtf8(c.cupsGetOption("printer-location", dest.num_options, dest.options));
    // The paper set for this destination comes first; the queue's own default serves only when
    // that is absent or unknown.
    q.paper = Paper(c.cupsGetOption("media", dest.num_options, dest.options));
    if (!q.paper.isValid())
        q.paper = Paper(c.cupsGetOption("media-default", dest.num_options, dest.options));
    const QByteArray supported = c.cupsGetOption("media-supported", dest.num_options, dest.options);
    for (const QByteArray& name : supported.split(',')) {
        const QPageSize size = Paper(name.trimmed().constData());
        // An unreadable name starts as "known" and is thereby skipped, as is the single empty
        // entry that splitting an absent list gives. Two names for one size, such as a PWG and an
        // older one, are kept once.
        bool known = !size.isValid();
        for (const QPageSize& s : q.papers)
            known = known || s.isEquivalentTo(size);
        if (!known)
            q.papers << size;
    }
    return q;
}

// Lifts the hold that Submit put on the job, after which the service may print it.
ipp_status_t Release(http_t* http, int job)
{
    const Cups& c = Lib();
    ipp_t* request = c.ippNewRequest(IPP_OP_RELEASE_JOB);
    const QByteArray uri = "ipp://localhost/jobs/" + QByteArray::number(job);
    c.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.constData());
    c.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, c.cupsUser());
    // cupsDoRequest frees the request, so only the response is left to delete, and deleting a null
    // one does nothing.
    c.ippDelete(c.cupsDoRequest(http, request, "/jobs/"));
    return c.cupsLastError();
}

} // namespace

namespace PrintQueue {

// A bare failure ("No such file or directory" for a socket that is gone, or a queue
// deleted under the job): the queue as it is now says why, if it can.
QString Explained(const QString& printer, const QString& why)
{
    if (why.isEmpty())
        return why;
    // Opens a connection of its own, so an explanation can cost another wait for the server. When
    // the queue shows nothing wrong now, the first reason stands.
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
    // A name without a slash leaves this empty, and the lookup below then gets null, which asks
    // for the queue itself.
    const QByteArray instance = printer.section(u'/', 1).toLocal8Bit();
    const Cups& c = Lib();
    Connection http;
    if (!http)
        return Unreachable(printer);
    cups_dest_t* dest = c.cupsGetNamedDest(http.get(), name.constData(), instance.isEmpty() ? nullptr : instance.constData());
    if (!dest) {
        // Kept before the second connection is tried, since that is a new exchange with the
        // server.
        const ipp_status_t status = c.cupsLastError();
        // CUPS says "not found" also when the server went away while it asked.
        if (!Connection())
            return Unreachable(printer);
        // No destination together with a success status still means that the queue is not there.
        return Refused(printer, Succeeded(status) ? IPP_STATUS_ERROR_NOT_FOUND : status);
    }
    const char* accepting = c.cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
    // Only an explicit "false" counts as a refusal; a queue that does not report the option is
    // taken as accepting.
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
    // "Not found" is how a server without queues may answer, so it gives an empty list and no
    // problem text.
    if (count == 0 && !Succeeded(c.cupsLastError()) && c.cupsLastError() != IPP_STATUS_ERROR_NOT_FOUND)
        out.problem = QStringLiteral("The print server (%1) did not answer (%2).")
                          .arg(Server(), QString::fromUtf8(c.cupsLastErrorString()));
    for (int i = 0; i < count; ++i)
        out.queues << QueueOf(dests[i]);
    c.cupsFreeDests(count, dests);
    return out;
}

// `problem` must not be null. No queue with an empty text means that no default printer exists; no
// queue with a text means that the server could not be asked.
std::optional<Queue> DefaultQueue(QString* problem)
{
    const Cups& c = Lib();
    Connection http;
    if (!http) {
        *problem = QStringLiteral("The print server (%1) is not running or cannot be reached, so no printer can be "
                                  "found. Nothing was printed. Choose printing to a PDF file with SETUP.")
                       .arg(Server());
        return std::nullopt;
    }
    problem->clear();
    // A null name asks CUPS for the default destination.
    cups_dest_t* dest = c.cupsGetNamedDest(http.get(), nullptr, nullptr);
    if (!dest) {
        // No default queue, or no answer: only the first means there is no printer.
        const ipp_status_t status = c.cupsLastError();
        if (!Succeeded(status) && status != IPP_STATUS_ERROR_NOT_FOUND)
            *problem = QStringLiteral("The print server (%1) did not answer (%2), so no printer can be found. "
                                      "Nothing was printed.")
                           .arg(Server(), QString::fromUtf8(c.cupsLastErrorString()));
        return std::nullopt;
    }
    Queue q = QueueOf(*dest);
    c.cupsFreeDests(1, dest);
    return q;
}

// Returns why the job was not accepted. For an abandoned question the text can be empty although
// the job was cancelled, so the caller must not take it as printed.
QString Submit(const QString& printer, const QByteArray& document, const QString& title, const QPageSize& paper,
               int copies, PrintService::Question& question)
{
    const Cups& c = Lib();
    const QByteArray name = printer.section(u'/', 0, 0).toLocal8Bit();
    Connection http;
    if (!http)
        return Unreachable(printer);

    cups_option_t* options = nullptr;
    int count = 0;
    // Held until the whole document is in: a job the waiting side gave up on is cancelled
    // before it can print.
    count = c.cupsAddOption("job-hold-until", "indefinite", count, &options);
    // An invalid paper sends no media option, which leaves the choice to the queue. cupsAddOption
    // copies its strings, so the temporaries here may go.
    const QByteArray media = paper.isValid() ? paper.key().toLatin1() : QByteArray();
    if (!media.isEmpty())
        count = c.cupsAddOption("media", media.constData(), count, &options);
    if (copies > 1)
        count = c.cupsAddOption("copies", QByteArray::number(copies).constData(), count, &options);
    const QByteArray jobName = title.toUtf8();
    const int job = c.cupsCreateJob(http.get(), name.constData(), jobName.constData(), count, options);
    c.cupsFreeOptions(count, options);
    if (job <= 0) {
        const QString why = Refused(printer, c.cupsLastError());
        // Once nobody is waiting, the further question to the server is spared.
        return question.abandoned ? why : Explained(printer, why);
    }

    // Uses a new connection, because the first may have failed in the middle of the document.
    auto cancel = [&] {
        Connection again;
        if (again)
            c.cupsCancelJob2(again.get(), name.constData(), job, 0);
    };
    QString why;
    if (c.cupsStartDocument(http.get(), name.constData(), job, jobName.constData(), CUPS_FORMAT_PDF, 1)
        != HTTP_STATUS_CONTINUE) {
        why = Refused(printer, c.cupsLastError());
    } else {
        constexpr qsizetype kChunk = 64 * 1024;
        bool written = true;
        // A document of 150000 bytes goes out as 65536, 65536 and 18928; the first failed write
        // ends the loop.
        for (qsizetype at = 0; written && at < document.size(); at += kChunk)
            written = c.cupsWriteRequestData(http.get(), document.constData() + at,
                                             size_t(std::min(kChunk, document.size() - at)))
                == HTTP_STATUS_CONTINUE;
        // Called after a failed write too, so that the document request begun above is ended.
        const ipp_status_t status = c.cupsFinishDocument(http.get(), name.constData());
        if (!written || !Succeeded(status))
            why = Refused(printer, written ? status : c.cupsLastError());
    }
    // The last moment at which giving up keeps the job on hold; from the release on it may print.
    if (why.isEmpty() && !question.abandoned) {
        const ipp_status_t status = Release(http.get(), job);
        if (!Succeeded(status))
            why = Refused(printer, status);
    }
    // `abandoned` is read again, so giving up during the release also cancels the job.
    if (!why.isEmpty() || question.abandoned)
        cancel();
    return question.abandoned ? why : Explained(printer, why);
}

} // namespace PrintQueue
