#include "platform/ui/print_queue.h"

#include <cups/cups.h>

namespace {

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
            .arg(printer, QString::fromUtf8(cupsLastErrorString()));
    }
}

bool Succeeded(ipp_status_t status) { return status <= IPP_STATUS_OK_EVENTS_COMPLETE; }

// Whether the print server this process uses takes a connection at all.
bool ServerAnswers()
{
    constexpr int kConnectMs = 5000;
    http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, kConnectMs, nullptr);
    if (!http)
        return false;
    httpClose(http);
    return true;
}

} // namespace

namespace PrintQueue {

QString Problem(const QString& printer)
{
    // A queue name may carry an instance after a slash ("queue/draft").
    const QByteArray name = printer.section(u'/', 0, 0).toLocal8Bit();
    const QByteArray instance = printer.section(u'/', 1).toLocal8Bit();
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.constData(),
                                         instance.isEmpty() ? nullptr : instance.constData());
    if (!dest) {
        // CUPS says "not found" also when it could not ask anyone.
        const ipp_status_t status = cupsLastError();
        if (!ServerAnswers())
            return Refused(printer, IPP_STATUS_ERROR_SERVICE_UNAVAILABLE);
        return Refused(printer, Succeeded(status) ? IPP_STATUS_ERROR_NOT_FOUND : status);
    }
    const char* accepting = cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
    const bool refuses = accepting && qstrcmp(accepting, "false") == 0;
    cupsFreeDests(1, dest);
    if (refuses)
        return Refused(printer, IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS);
    return QString();
}

QString JobProblem(const QString& printer)
{
    // The service's answer to the last request of this thread: the job's creation and
    // its document, sent by Qt's printing as the page was ended.
    const ipp_status_t status = cupsLastError();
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
