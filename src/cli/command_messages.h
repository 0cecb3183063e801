#pragma once
// A command's standard error carries the command's own messages and nothing else: the
// toolkit's and its plug-ins' warnings ("QStandardPaths: XDG_RUNTIME_DIR not set ...",
// a missing display or print server) are not the user's business, and a script reads
// standard error as the command's answer.
#include <QtGlobal>

// Qt's message handler while a command runs: drops every message but a fatal one,
// which is said before Qt ends the process. One place to decide what may pass.
void CommandQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message);

// Installs CommandQtMessage for its lifetime and puts the previous handler back.
class TCommandMessages {
public:
    TCommandMessages();
    ~TCommandMessages();
    TCommandMessages(const TCommandMessages&) = delete;
    TCommandMessages& operator=(const TCommandMessages&) = delete;

private:
    QtMessageHandler previous_;
};
