#include "platform/ui/print_queue.h"

#include <cups/cups.h>
#include <dlfcn.h>

namespace {

// The print service's library is loaded when the program first asks it something, not
// at start: with the libraries it brings it was a tenth of the program's start. Qt's
// own printing loads the same library, so both read the same per-thread answers.
struct Cups {
    decltype(&::cupsGetNamedDest) getNamedDest = nullptr;
    decltype(&::cupsGetOption) getOption = nullptr;
    decltype(&::cupsFreeDests) freeDests = nullptr;
    decltype(&::cupsLastError) lastError = nullptr;
    decltype(&::cupsLastErrorString) lastErrorString = nullptr;
    decltype(&::cupsServer) server = nullptr;
    decltype(&::cupsEncryption) encryption = nullptr;
    decltype(&::ippPort) port = nullptr;
    decltype(&::httpConnect2) connect = nullptr;
    decltype(&::httpClose) close = nullptr;
    bool loaded = false;
};

template <class F>
bool Resolve(void* library, F& function, const char* name)
{
    function = reinterpret_cast<F>(dlsym(library, name));
    return function != nullptr;
}

// The library's functions, or none (`loaded` false) where it cannot be loaded.
const Cups& CupsLibrary()
{
    static const Cups cups = [] {
        Cups c;
        void* library = dlopen("libcups.so.2", RTLD_NOW);
        if (!library)
            return c;
        c.loaded = Resolve(library, c.getNamedDest, "cupsGetNamedDest") && Resolve(library, c.getOption, "cupsGetOption")
            && Resolve(library, c.freeDests, "cupsFreeDests") && Resolve(library, c.lastError, "cupsLastError")
            && Resolve(library, c.lastErrorString, "cupsLastErrorString") && Resolve(library, c.server, "cupsServer")
            && Resolve(library, c.encryption, "cupsEncryption") && Resolve(library, c.port, "ippPort")
            && Resolve(library, c.connect, "httpConnect2") && Resolve(library, c.close, "httpClose");
        return c;
    }();
    return cups;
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
        return QStringLiteral("The print server for the printer \"%1\" is not running or cannot be reached. "
                              "Nothing was printed.")
            .arg(printer);
    default:
        return QStringLiteral("The printer \"%1\" did not accept the print job (%2). Nothing was printed.")
            .arg(printer, QString::fromUtf8(CupsLibrary().lastErrorString()));
    }
}

bool Succeeded(ipp_status_t status) { return status <= IPP_STATUS_OK_EVENTS_COMPLETE; }

// Whether the print server this process uses takes a connection at all.
bool ServerAnswers()
{
    constexpr int kConnectMs = 5000;
    const Cups& cups = CupsLibrary();
    http_t* http = cups.connect(cups.server(), cups.port(), nullptr, AF_UNSPEC, cups.encryption(), 1, kConnectMs, nullptr);
    if (!http)
        return false;
    cups.close(http);
    return true;
}

} // namespace

namespace PrintQueue {

QString Problem(const QString& printer)
{
    // A queue name may carry an instance after a slash ("queue/draft").
    const QByteArray name = printer.section(u'/', 0, 0).toLocal8Bit();
    const QByteArray instance = printer.section(u'/', 1).toLocal8Bit();
    const Cups& cups = CupsLibrary();
    if (!cups.loaded)
        return Refused(printer, IPP_STATUS_ERROR_SERVICE_UNAVAILABLE);
    cups_dest_t* dest = cups.getNamedDest(CUPS_HTTP_DEFAULT, name.constData(),
                                         instance.isEmpty() ? nullptr : instance.constData());
    if (!dest) {
        // CUPS says "not found" also when it could not ask anyone.
        const ipp_status_t status = cups.lastError();
        if (!ServerAnswers())
            return Refused(printer, IPP_STATUS_ERROR_SERVICE_UNAVAILABLE);
        return Refused(printer, Succeeded(status) ? IPP_STATUS_ERROR_NOT_FOUND : status);
    }
    const char* accepting = cups.getOption("printer-is-accepting-jobs", dest->num_options, dest->options);
    const bool refuses = accepting && qstrcmp(accepting, "false") == 0;
    cups.freeDests(1, dest);
    if (refuses)
        return Refused(printer, IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS);
    return QString();
}

QString JobProblem(const QString& printer)
{
    // The service's answer to the last request of this thread: the job's creation and
    // its document, sent by Qt's printing as the page was ended.
    const Cups& cups = CupsLibrary();
    if (!cups.loaded)
        return Refused(printer, IPP_STATUS_ERROR_SERVICE_UNAVAILABLE);
    const ipp_status_t status = cups.lastError();
    if (Succeeded(status))
        return QString();
    if (status == IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS || status == IPP_STATUS_ERROR_NOT_FOUND
        || status == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE)
        return Refused(printer, status);
    // A bare failure ("No such file or directory" for a socket that is gone): the queue
    // as it is now says why, if it can.
    const QString answer = Refused(printer, status);
    const QString now = Problem(printer);
    return now.isEmpty() ? answer : now;
}

} // namespace PrintQueue
