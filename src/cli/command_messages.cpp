/*
 * Swaps Qt's process-wide message handler for a guard's lifetime, so nested guards must end in the
 * reverse order of their making.
 */
#include "cli/command_messages.h"

#include <QString>
#include <unistd.h>

void CommandQtMessage(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type != QtFatalMsg)
        return;
    const QByteArray line = "quorl: " + message.toLocal8Bit() + '\n';
    // Written straight to descriptor 2, with no buffer left to flush.
    [[maybe_unused]] const ssize_t written = ::write(2, line.constData(), size_t(line.size()));
}

TCommandMessages::TCommandMessages() : previous_(qInstallMessageHandler(CommandQtMessage)) {}

TCommandMessages::~TCommandMessages() { qInstallMessageHandler(previous_); }
