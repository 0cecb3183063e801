#include "support/desktop/x_desktop.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kStartMs = 20000; // both are up in well under a second
constexpr int kStopMs = 5000;

PrivateXDesktop* testDesktop = nullptr;

QString Find(const QString& name)
{
    QString found = QStandardPaths::findExecutable(name);
    if (found.isEmpty())
        found = QStandardPaths::findExecutable(name, {QStringLiteral("/usr/bin"), QStringLiteral("/usr/local/bin")});
    return found;
}

// Starts `argv` as a child that dies with this process; `keepFd` stays open in it.
pid_t Spawn(const QList<QByteArray>& argv, const QByteArray& display, int keepFd = -1)
{
    std::vector<char*> args;
    for (const QByteArray& a : argv)
        args.push_back(const_cast<char*>(a.constData()));
    args.push_back(nullptr);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent)
        _exit(127);
    if (!display.isEmpty())
        setenv("DISPLAY", display.constData(), 1);
    // Quiet: their chatter would fill every test's output.
    const int devNull = open("/dev/null", O_RDWR);
    if (devNull >= 0) {
        dup2(devNull, STDIN_FILENO);
        dup2(devNull, STDOUT_FILENO);
        dup2(devNull, STDERR_FILENO);
    }
    for (int fd = 3; fd < 1024; ++fd)
        if (fd != keepFd)
            close(fd);
    execv(args[0], args.data());
    _exit(127);
}

bool Exited(pid_t pid)
{
    int status = 0;
    return waitpid(pid, &status, WNOHANG) == pid;
}

void End(pid_t& pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    const QDeadlineTimer deadline(kStopMs);
    while (!Exited(pid)) {
        if (deadline.hasExpired()) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            break;
        }
        QThread::msleep(10);
    }
    pid = -1;
}

bool WindowManagerRunning(::Display* dpy)
{
    const Atom check = XInternAtom(dpy, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(dpy, DefaultRootWindow(dpy), check, 0, 1, False, XA_WINDOW, &type, &format,
                                          &count, &after, &data);
    const bool found = status == Success && type == XA_WINDOW && count == 1;
    if (data)
        XFree(data);
    return found;
}

// Whether the window manager frames a window mapped now: it has set itself up and
// handles requests. Openbox announces itself a moment before it takes over the map
// requests, and a window mapped in that moment stays unframed: the probe is mapped
// again until it is framed.
bool WindowManagerFrames(::Display* dpy, const QDeadlineTimer& deadline)
{
    const Window root = DefaultRootWindow(dpy);
    const Window probe = XCreateSimpleWindow(dpy, root, 0, 0, 10, 10, 0, 0, 0);
    bool framed = false;
    for (int tries = 0; !framed && !deadline.hasExpired(); ++tries) {
        if (tries % 10 == 0) {
            XUnmapWindow(dpy, probe);
            XMapWindow(dpy, probe);
            XSync(dpy, False);
        }
        Window r = None, parent = None, *children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(dpy, probe, &r, &parent, &children, &count)) {
            if (children)
                XFree(children);
            framed = parent != root;
        }
        if (!framed)
            QThread::msleep(20);
    }
    XDestroyWindow(dpy, probe);
    XSync(dpy, False);
    return framed;
}

// One connection of our own to the display, beside Qt's.
::Display* Connection()
{
    static ::Display* dpy = XOpenDisplay(nullptr);
    return dpy;
}

} // namespace

PrivateXDesktop* TestDesktop() { return testDesktop; }
void SetTestDesktop(PrivateXDesktop* desktop) { testDesktop = desktop; }

PrivateXDesktop::PrivateXDesktop()
{
    if (!Start())
        Stop();
}

PrivateXDesktop::~PrivateXDesktop() { Stop(); }

bool PrivateXDesktop::Start()
{
    const QString xvfb = Find(QStringLiteral("Xvfb"));
    const QString openbox = Find(QStringLiteral("openbox"));
    if (xvfb.isEmpty() || openbox.isEmpty()) {
        why_ = QStringLiteral("%1 is not installed (Debian package %2; scripts/setup.sh test installs it)")
                   .arg(xvfb.isEmpty() ? QStringLiteral("Xvfb") : QStringLiteral("openbox"),
                        xvfb.isEmpty() ? QStringLiteral("xvfb") : QStringLiteral("openbox"));
        return false;
    }

    int fds[2];
    if (pipe(fds) != 0) {
        why_ = QStringLiteral("no pipe for Xvfb's display number");
        return false;
    }
    xvfb_ = Spawn({QFile::encodeName(xvfb), "-displayfd", QByteArray::number(fds[1]), "-screen", "0", "1280x1024x24",
                   "-nolisten", "tcp", "-noreset"},
                  QByteArray(), fds[1]);
    close(fds[1]);
    QByteArray number;
    const QDeadlineTimer deadline(kStartMs);
    while (!number.endsWith('\n')) {
        pollfd p{fds[0], POLLIN, 0};
        const int ready = poll(&p, 1, int(std::max<qint64>(1, deadline.remainingTime())));
        char c;
        if (ready <= 0 || read(fds[0], &c, 1) != 1)
            break;
        number += c;
    }
    close(fds[0]);
    if (!number.endsWith('\n')) {
        why_ = QStringLiteral("Xvfb did not start (it named no display)");
        return false;
    }
    display_ = QStringLiteral(":") + QString::fromLatin1(number.trimmed());

    const QByteArray display = display_.toLatin1();
    QList<QByteArray> wmArgs = {QFile::encodeName(openbox), "--sm-disable"};
    // The configuration Debian ships, not whatever the user running the tests made.
    if (QFileInfo::exists(QStringLiteral("/etc/xdg/openbox/rc.xml")))
        wmArgs << "--config-file" << "/etc/xdg/openbox/rc.xml";
    wm_ = Spawn(wmArgs, display);

    ::Display* dpy = XOpenDisplay(display.constData());
    if (!dpy) {
        why_ = QStringLiteral("Xvfb started on %1, but no connection to it could be opened").arg(display_);
        return false;
    }
    bool up = false;
    while (!(up = WindowManagerRunning(dpy)) && !deadline.hasExpired() && !Exited(wm_))
        QThread::msleep(20);
    const bool announced = up;
    up = up && WindowManagerFrames(dpy, deadline);
    XCloseDisplay(dpy);
    if (!up) {
        why_ = QStringLiteral("openbox did not take the screen of Xvfb %1 (%2)")
                   .arg(display_, Exited(wm_) ? QStringLiteral("it ended")
                                  : announced ? QStringLiteral("it announced itself but framed no window")
                                              : QStringLiteral("it never announced itself"));
        return false;
    }
    return true;
}

void PrivateXDesktop::Stop()
{
    End(wm_);
    End(xvfb_);
}

QRect FrameOnScreen(unsigned long window)
{
    ::Display* dpy = Connection();
    if (!dpy)
        return QRect();
    XSync(dpy, False);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(dpy, window, &attributes) || attributes.map_state != IsViewable)
        return QRect();
    // Up to the window that is a child of the root: the window manager's frame.
    Window w = window, root = None, parent = None;
    for (;;) {
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(dpy, w, &root, &parent, &children, &count))
            return QRect();
        if (children)
            XFree(children);
        if (parent == root || parent == None)
            break;
        w = parent;
    }
    XWindowAttributes frame;
    if (!XGetWindowAttributes(dpy, w, &frame))
        return QRect();
    const int border = frame.border_width;
    return QRect(frame.x, frame.y, frame.width + 2 * border, frame.height + 2 * border);
}

void AskWindowManagerToMove(unsigned long window, QPoint framePos, QSize clientSize)
{
    ::Display* dpy = Connection();
    if (!dpy)
        return;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(dpy, "_NET_MOVERESIZE_WINDOW", False);
    e.xclient.format = 32;
    // North-west gravity (the position is the frame's corner), x, y, width and height
    // given, from a pager: what a user's own move asks for.
    constexpr long kNorthWest = 1, kAll = 0xf << 8, kFromUser = 2 << 12;
    e.xclient.data.l[0] = kNorthWest | kAll | kFromUser;
    e.xclient.data.l[1] = framePos.x();
    e.xclient.data.l[2] = framePos.y();
    e.xclient.data.l[3] = clientSize.width();
    e.xclient.data.l[4] = clientSize.height();
    XSendEvent(dpy, DefaultRootWindow(dpy), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XFlush(dpy);
}
