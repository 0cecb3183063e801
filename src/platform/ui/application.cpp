#include "platform/ui/application.h"

#include "platform/ui/accessible.h"
#include "platform/ui/handler.h"
#include "platform/ui/look.h"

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

void ChooseWindowSystem()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
}

namespace {
// Runs before the base class is built, so that its default font finds the stand-ins.
int& BeforeApplication(int& argc)
{
    InstallFaceSubstitutes();
    return argc;
}
} // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(BeforeApplication(argc), argv)
{
    setStyle(MakeQuorlStyle());
    InstallAccessibleReadings();
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ReportHandlerError(std::current_exception());
        return false;
    }
}
