#include "platform/ui/application.h"

#include "platform/ui/handler.h"

namespace {
QString applicationTitle;
}

QString ApplicationTitle() { return applicationTitle; }

void SetApplicationTitle(const QString& title)
{
    applicationTitle = title;
    // Not the display name: Qt would append that to every window caption.
    QCoreApplication::setApplicationName(title);
}

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ReportHandlerError(std::current_exception());
        return false;
    }
}
