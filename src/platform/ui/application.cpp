#include "platform/ui/application.h"

#include "platform/ui/accessible.h"
#include "platform/ui/handler.h"
#include "platform/ui/look.h"

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#ifdef QUORL_HAVE_X11
// After Qt: Xlib defines macros (None, Bool, Status) that Qt's headers use as names.
#include <X11/Xlib.h>
#endif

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

namespace {
bool XServerAnswers()
{
#ifdef QUORL_HAVE_X11
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    XCloseDisplay(display);
#endif
    return true;
}

// Whether a compositor listens on WAYLAND_DISPLAY (a socket name in the runtime folder,
// or an absolute path).
bool WaylandAnswers()
{
    QByteArray name = qgetenv("WAYLAND_DISPLAY");
    if (name.isEmpty())
        return false;
    if (!name.startsWith('/')) {
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        if (!runtime.startsWith('/'))
            return false;
        name = runtime + '/' + name;
    }
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    if (size_t(name.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool answers = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return answers;
}
} // namespace

bool ChooseWindowSystem()
{
    const QByteArray named = qgetenv("QT_QPA_PLATFORM");
    if (!named.isEmpty() && named != "xcb")
        return true;
    if (!qEnvironmentVariableIsEmpty("DISPLAY") && XServerAnswers()) {
        qputenv("QT_QPA_PLATFORM", "xcb");
        return true;
    }
    if (named.isEmpty() && WaylandAnswers()) {
        qputenv("QT_QPA_PLATFORM", "wayland");
        return true;
    }
    return false;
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
