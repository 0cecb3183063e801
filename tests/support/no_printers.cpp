#include "support/no_printers.h"

#include <QByteArray>
#include <QtGlobal>

namespace {
// /dev/null is a file, so nothing can ever be created below it: the path names a
// socket nobody can listen on, on any machine.
const QByteArray kNowhere = QByteArrayLiteral("/dev/null/quorl-tests-have-no-print-server");
} // namespace

void CutOffFromSystemPrinters()
{
    qputenv("CUPS_SERVER", kNowhere);
    qputenv("CUPS_SERVERROOT", kNowhere);
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", QByteArray("unix:path=") + kNowhere);
    qunsetenv("LPDEST");
    qunsetenv("PRINTER");
}
