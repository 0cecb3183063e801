/*
 * Runs an X server and a window manager as child processes for tests, and speaks plain Xlib to
 * them to read and change what a user would see. PrivateXDesktop::Start takes or starts a server,
 * lays out monitors, starts a session bus where one is needed, then the window manager, and waits
 * until that frames a probe window. A step that fails leaves its reason in why_, and an empty why_
 * is what counts as running. The free functions work over one kept connection per display name,
 * which Stop closes before it ends the children. FrameWatch keeps a connection to itself, so its
 * queued events are its own record.
 */
#include "support/desktop/x_desktop.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <map>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// One budget for all of Start(): server, bus and window manager draw on the same deadline, so a
// slow server leaves less time for the rest.
constexpr int kStartMs = 20000; // both are up in well under a second
// Per child: Stop() ends up to three in turn, so it can take about 15 s before the last one is
// killed.
constexpr int kStopMs = 5000;

// Set and read through SetTestDesktop() and TestDesktop(); nothing here deletes it, so whoever
// made the desktop still owns it.
PrivateXDesktop* testDesktop = nullptr;

// Gives a full path, which Spawn needs since execv does not search PATH. The second search covers
// a PATH without these two folders; an empty result means the program is in neither place.
QString Find(const QString& name)
{
    QString found = QStandardPaths::findExecutable(name);
    if (found.isEmpty())
        found = QStandardPaths::findExecutable(name, {QStringLiteral("/usr/bin"), QStringLiteral("/usr/local/bin")});
    return found;
}

// Starts `argv` as a child that dies with this process; `keepFd` stays open in it, and
// `home` (when given) is its home and configuration folder.
pid_t Spawn(const QList<QByteArray>& argv, const QByteArray& display, int keepFd = -1, const QByteArray& home = {},
            const QByteArray& bus = {})
{
    // The pointers lead into the byte arrays of `argv`, which outlive the fork: the child has its
    // own copy of that memory until execv replaces it. execv wants the list closed by a null
    // pointer.
    std::vector<char*> args;
    for (const QByteArray& a : argv)
        args.push_back(const_cast<char*>(a.constData()));
    args.push_back(nullptr);
    // Taken before the fork, so that the child can compare it with its parent's id below.
    const pid_t parent = getpid();
    const pid_t pid = fork();
    // The parent gets the child's id, or -1 when the fork failed; End() passes over a -1.
    if (pid != 0)
        return pid;
    // The kernel sends this signal when the parent ends, and the setting outlives execv. A parent
    // that ended before this call would send nothing: the child would then have another parent,
    // which the next check finds.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent)
        _exit(127);
    if (!display.isEmpty())
        setenv("DISPLAY", display.constData(), 1);
    // A child without a home keeps the environment of the tests; Xvfb is started that way, the bus
    // and the window manager with a home.
    if (!home.isEmpty()) {
        // Nothing of the user's own desktop: no configuration, no session bus, no
        // session manager; settings kept in memory.
        setenv("HOME", home.constData(), 1);
        setenv("XDG_CONFIG_HOME", (home + "/.config").constData(), 1);
        setenv("XDG_CACHE_HOME", (home + "/.cache").constData(), 1);
        setenv("XDG_DATA_HOME", (home + "/.local/share").constData(), 1);
        setenv("XDG_RUNTIME_DIR", home.constData(), 1);
        setenv("GSETTINGS_BACKEND", "memory", 1);
        // With no bus given the address leads nowhere on purpose: a variable merely unset could
        // let a client look for the user's bus by other ways.
        setenv("DBUS_SESSION_BUS_ADDRESS", bus.isEmpty() ? "unix:path=/dev/null/no-session-bus" : bus.constData(), 1);
        unsetenv("SESSION_MANAGER");
        unsetenv("WAYLAND_DISPLAY");
    }
    // Quiet: their chatter would fill every test's output.
    const int devNull = open("/dev/null", O_RDWR);
    if (devNull >= 0) {
        dup2(devNull, STDIN_FILENO);
        dup2(devNull, STDOUT_FILENO);
        dup2(devNull, STDERR_FILENO);
    }
    // A fork copies the parent's open descriptors, among them its X connections and pipe ends.
    // Held open here, they would keep a connection or pipe alive after the parent closed its own
    // end.
    for (int fd = 3; fd < 1024; ++fd)
        if (fd != keepFd)
            close(fd);
    execv(args[0], args.data());
    // Reached when execv failed. _exit and not exit: the exit handlers and unwritten buffers
    // copied from the parent must not run a second time here.
    _exit(127);
}

// A poll, through WNOHANG: waitpid gives 0 while the child runs and its id once it has ended,
// which also reaps it so that no zombie stays.
bool Exited(pid_t pid)
{
    int status = 0;
    return waitpid(pid, &status, WNOHANG) == pid;
}

// Asks with SIGTERM, looks every 10 ms, and kills after kStopMs; the last waitpid may block
// because SIGKILL cannot be ignored. The id is set to -1 so that a second call does nothing: a
// failed constructor calls Stop(), and the destructor calls it again.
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

// The first of two checks, before WindowManagerFrames: whether the root carries the property in
// which a window manager names its check window. Only the property is read, not whether the window
// it names still exists.
bool WindowManagerRunning(::Display* dpy)
{
    const Atom check = XInternAtom(dpy, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(dpy, DefaultRootWindow(dpy), check, 0, 1, False, XA_WINDOW, &type, &format,
                                          &count, &after, &data);
    // A missing property also returns Success, but with type None and count 0, so all three have
    // to hold.
    const bool found = status == Success && type == XA_WINDOW && count == 1;
    if (data)
        XFree(data);
    return found;
}

// Whether a client manages the screen: only one may redirect the root's map requests,
// and the X server refuses a second. (A window manager that ended leaves its
// _NET_SUPPORTING_WM_CHECK behind.)
bool ScreenManaged(::Display* dpy)
{
    // Static because Xlib takes a plain function pointer, to which a lambda with captures does not
    // convert; set back on each call, as it keeps the answer of the last one.
    static bool refused = false;
    refused = false;
    // Brings in errors of earlier requests while the previous handler is still in place, so that
    // they are not taken for the answer here.
    XSync(dpy, False);
    const auto previous = XSetErrorHandler([](::Display*, XErrorEvent* e) {
        refused = refused || e->error_code == BadAccess;
        return 0;
    });
    XSelectInput(dpy, DefaultRootWindow(dpy), SubstructureRedirectMask);
    // XSelectInput has no reply, and its error arrives later. The round trip makes sure a
    // BadAccess comes while the handler above is set.
    XSync(dpy, False);
    // Gives the redirect back if it was granted; kept, it would shut out the window manager the
    // tests start next.
    XSelectInput(dpy, DefaultRootWindow(dpy), NoEventMask);
    XSync(dpy, False);
    XSetErrorHandler(previous);
    return refused;
}

// Whether the window manager frames a window mapped now: it has set itself up and
// handles requests. Openbox announces itself a moment before it takes over the map
// requests, and a window mapped in that moment stays unframed: the probe is mapped
// again until it is framed.
bool WindowManagerFrames(::Display* dpy, const QDeadlineTimer& deadline)
{
    // A reparenting window manager puts a mapped window inside a frame, so the probe's parent
    // stops being the root. That change is the sign waited for.
    const Window root = DefaultRootWindow(dpy);
    const Window probe = XCreateSimpleWindow(dpy, root, 0, 0, 10, 10, 0, 0, 0);
    bool framed = false;
    for (int tries = 0; !framed && !deadline.hasExpired(); ++tries) {
        // Mapped at once on try 0, then again every tenth try: with 20 ms between tries, about
        // every 200 ms. The unmap is needed because mapping a window already mapped asks for
        // nothing.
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

// One connection of our own to each display (this process's by default), beside Qt's.
// Held to the end of the process (not destroyed at exit, so never lost), or until the
// desktop ends: a later desktop may get the same display number, and a call on the
// connection to the ended one would end the process (Xlib's I/O error).
std::map<QString, ::Display*>& Connections()
{
    static auto* connections = new std::map<QString, ::Display*>;
    return *connections;
}

::Display* OwnConnection(const QString& display = QString())
{
    ::Display*& dpy = Connections()[display];
    // A failed open leaves null in the map, so the next call tries again. An empty name stands for
    // the display in DISPLAY and has an entry apart from that of the same display given by name.
    if (!dpy)
        dpy = XOpenDisplay(display.isEmpty() ? nullptr : display.toLatin1().constData());
    return dpy;
}

// Must run while the server still answers. RandR monitors made over the connection go with it.
void ForgetConnection(const QString& display)
{
    const auto found = Connections().find(display);
    if (found == Connections().end())
        return;
    // The entry may hold null from a failed open, which XCloseDisplay does not take.
    if (found->second)
        XCloseDisplay(found->second);
    Connections().erase(found);
}

// How to start one window manager: `name` is both the program looked for and the name a test run
// selects it by, `package` appears in the message when it is missing (i3 comes in i3-wm), and
// `args` follow the program's path.
struct WindowManagerCommand {
    const char* name;
    const char* package;
    QList<QByteArray> args;
    bool needsBus = false; // keeps its settings in a service on the session bus
};

// Each as its Debian package sets it up, without a session manager.
QList<WindowManagerCommand> Commands()
{
    QList<QByteArray> openbox = {"--sm-disable"};
    // The configuration Debian ships, not whatever the user running the tests made.
    if (QFileInfo::exists(QStringLiteral("/etc/xdg/openbox/rc.xml")))
        openbox << "--config-file" << "/etc/xdg/openbox/rc.xml";
    // i3 tiles a window unless a rule of the user's floats it: the tests' rule floats
    // every window, as a user does who keeps these windows where they put them. Its own
    // configuration also keeps i3 from starting its first-run wizard and the tray tools.
    const QByteArray i3Config = QByteArray(QUORL_SOURCE_DIR) + "/tests/support/desktop/i3.config";
    QList<QByteArray> awesome;
    if (QFileInfo::exists(QStringLiteral("/etc/xdg/awesome/rc.lua")))
        awesome << "--config" << "/etc/xdg/awesome/rc.lua";
    return {
        {"openbox", "openbox", openbox},
        {"fluxbox", "fluxbox", {}},
        {"icewm", "icewm", {}},
        {"xfwm4", "xfwm4", {"--sm-client-disable"}, true},
        {"metacity", "metacity", {"--sm-disable"}},
        {"i3", "i3-wm", {"-c", i3Config}},
        {"awesome", "awesome", awesome},
    };
}

// SetMonitors and RemoveMonitor both build the name here, since the server finds a monitor by its
// name: index 1 is QUORL-1 in both.
QByteArray MonitorName(int index) { return "QUORL-" + QByteArray::number(index); }

// RandR monitors live as long as the connection that made them: this one is held until
// the desktop ends. The first takes the screen's output and is the primary one, unless
// they split it: then the output stays a monitor of its own, across them.
bool SetMonitors(::Display* dpy, const QList<QRect>& monitors, bool splitOutput)
{
    if (!dpy)
        return false;
    const Window root = DefaultRootWindow(dpy);
    XRRScreenResources* resources = XRRGetScreenResources(dpy, root);
    // The first output stands for the screen; with none, the monitors are made without an output
    // and none is marked primary.
    const RROutput output = resources && resources->noutput > 0 ? resources->outputs[0] : None;
    if (resources)
        XRRFreeScreenResources(resources);
    for (int i = 0; i < monitors.size(); ++i) {
        const bool first = i == 0 && output != None && !splitOutput;
        // The second argument is the number of outputs to make room for: outputs[0] below may be
        // written only where it was 1.
        XRRMonitorInfo* m = XRRAllocateMonitor(dpy, first ? 1 : 0);
        if (!m)
            return false;
        m->name = XInternAtom(dpy, MonitorName(i).constData(), False);
        m->primary = first;
        m->automatic = False;
        m->x = monitors[i].x();
        m->y = monitors[i].y();
        m->width = monitors[i].width();
        m->height = monitors[i].height();
        // At 96 dots an inch.
        m->mwidth = monitors[i].width() * 254 / 960;
        // Millimetres, as for the width: 25.4 to the inch over 96 dots is 254/960. Multiplying
        // first matters in whole numbers, as 254 / 960 alone is 0; 1280 x 1024 gives 338 x 270.
        m->mheight = monitors[i].height() * 254 / 960;
        if (first)
            m->outputs[0] = output;
        XRRSetMonitor(dpy, root, m);
        XRRFreeMonitors(m);
    }
    // Split, the output stays the primary screen: the one Qt centres windows on.
    if (splitOutput && output != None)
        XRRSetOutputPrimary(dpy, root, output);
    XSync(dpy, False);
    int count = 0;
    if (XRRMonitorInfo* list = XRRGetMonitors(dpy, root, False, &count))
        XRRFreeMonitors(list);
    // Asks the server what it made of the requests. Two monitors that took the output count 2;
    // split, the output's own monitor comes on top, so 3.
    return count == monitors.size() + (splitOutput ? 1 : 0);
}

} // namespace

QStringList TestWindowManagers()
{
    // Taken from the same table Start() looks in, so a name listed here is one it knows.
    QStringList names;
    for (const WindowManagerCommand& c : Commands())
        names << QString::fromLatin1(c.name);
    return names;
}

bool TestWindowManagerFramesInSteps() { return TestWindowManagerName() == QLatin1String("awesome"); }

QList<QRect> TestMonitors()
{
    // Both values give the same two places, 2 x 1280 = 2560 wide together; how they share the
    // output is told apart by TestMonitorsSplitTheOutput(). Any other value, or none, means one
    // plain screen.
    const QString wanted = qEnvironmentVariable("QUORL_TEST_MONITORS");
    if (wanted != QLatin1String("2") && wanted != QLatin1String("split"))
        return {};
    return {QRect(0, 0, 1280, 1024), QRect(1280, 0, 1280, 1024)};
}

bool TestMonitorsSplitTheOutput() { return qEnvironmentVariable("QUORL_TEST_MONITORS") == QLatin1String("split"); }

QString TestWindowManagerName()
{
    // Not checked here: an unknown name is refused by PrivateXDesktop::Start, with the list of
    // known ones.
    const QString wanted = qEnvironmentVariable("QUORL_TEST_WM");
    return wanted.isEmpty() ? QStringLiteral("openbox") : wanted;
}

PrivateXDesktop* TestDesktop() { return testDesktop; }
void SetTestDesktop(PrivateXDesktop* desktop) { testDesktop = desktop; }

// Does not throw: after a failure the children already started are ended, and why_ keeps the
// reason for WhyNotRunning().
PrivateXDesktop::PrivateXDesktop(const QString& wm, QSize size, const QList<QRect>& monitors, bool splitOutput)
    : wm_name_(wm), size_(size), monitors_(monitors), splitOutput_(splitOutput)
{
    if (!Start())
        Stop();
}

// Members are destroyed after this body, so the children have ended by the time QTemporaryDir
// removes the home folder they write to.
PrivateXDesktop::~PrivateXDesktop() { Stop(); }

QString WaitUntilXServerAnswers(const QString& display, QSize size, int ms)
{
    const QByteArray name = display.toLatin1();
    const QDeadlineTimer deadline(ms);
    // Holds the latest reason; a later try that reaches a server of another size replaces it, so
    // the message tells the last thing learnt.
    QString seen = QStringLiteral("no connection could be opened");
    // Tested at the end, so that even a tiny `ms` gets one try.
    do {
        if (::Display* dpy = XOpenDisplay(name.constData())) {
            const QSize found(DisplayWidth(dpy, DefaultScreen(dpy)), DisplayHeight(dpy, DefaultScreen(dpy)));
            XCloseDisplay(dpy);
            // An invalid `size` accepts any screen. Otherwise a wrong size is not final: the loop
            // goes on until the deadline, with the mismatch noted.
            if (found == size || !size.isValid())
                return QString();
            seen = QStringLiteral("its screen is %1x%2, not the %3x%4 started: another server answers there")
                       .arg(found.width()).arg(found.height()).arg(size.width()).arg(size.height());
        }
        QThread::msleep(20);
    } while (!deadline.hasExpired());
    return QStringLiteral("Xvfb named %1, but within %2 s %3").arg(display).arg(ms / 1000).arg(seen);
}

bool PrivateXDesktop::Start()
{
    // Kept in a local because `command` points into it to the end of the function.
    const QList<WindowManagerCommand> commands = Commands();
    const auto command = std::find_if(commands.begin(), commands.end(),
                                      [&](const WindowManagerCommand& c) { return wm_name_ == QLatin1String(c.name); });
    if (command == commands.end()) {
        why_ = QStringLiteral("%1 is not one of the window managers the tests know (%2)")
                   .arg(wm_name_, TestWindowManagers().join(QStringLiteral(", ")));
        return false;
    }
    // With a given display Xvfb is not even looked for, so it need not be installed. All these
    // checks come before anything is started.
    const QString given = GivenTestDisplay();
    const QString xvfb = given.isEmpty() ? Find(QStringLiteral("Xvfb")) : QString();
    const bool noXvfb = given.isEmpty() && xvfb.isEmpty();
    const QString wmProgram = Find(wm_name_);
    if (noXvfb || wmProgram.isEmpty()) {
        why_ = QStringLiteral("%1 is not installed (Debian package %2; scripts/setup.sh test installs it)")
                   .arg(noXvfb ? QStringLiteral("Xvfb") : wm_name_,
                        noXvfb ? QStringLiteral("xvfb") : QString::fromLatin1(command->package));
        return false;
    }
    if (!home_.isValid()) {
        why_ = QStringLiteral("no home folder for %1").arg(wm_name_);
        return false;
    }
    const QDeadlineTimer deadline(kStartMs);
    if (!given.isEmpty()) {
        if (!UseGivenDisplay(given))
            return false;
    } else if (!StartXvfb(xvfb, deadline)) {
        return false;
    }

    const QByteArray display = display_.toLatin1();
    // Before the window manager starts, so that it finds the monitors in place. Made over the kept
    // connection, as they would vanish with one closed here.
    if (!monitors_.isEmpty() && !SetMonitors(OwnConnection(display_), monitors_, splitOutput_)) {
        why_ = QStringLiteral("Xvfb %1 took no RandR monitors").arg(display_);
        return false;
    }
    const QByteArray home = QFile::encodeName(home_.path());
    QByteArray bus;
    if (command->needsBus) {
        const QString daemon = Find(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty()) {
            why_ = QStringLiteral("%1 needs a session bus, and dbus-daemon is not installed (Debian package "
                                  "dbus-daemon)")
                       .arg(wm_name_);
            return false;
        }
        const QByteArray socket = home + "/bus";
        // Started without a DISPLAY, and before the window manager, which is handed its address.
        // The socket lies in the private home, so desktops side by side do not share one.
        bus_ = Spawn({QFile::encodeName(daemon), "--session", "--nofork", "--address=unix:path=" + socket}, QByteArray(),
                     -1, home);
        // The daemon makes the socket file itself, and a client started earlier would find no bus
        // there.
        while (!QFileInfo::exists(QFile::decodeName(socket)) && !deadline.hasExpired() && !Exited(bus_))
            QThread::msleep(10);
        bus = "unix:path=" + socket;
    }
    const QList<QByteArray> wmArgs = QList<QByteArray>{QFile::encodeName(wmProgram)} + command->args;
    wm_ = Spawn(wmArgs, display, -1, home, bus);

    ::Display* dpy = XOpenDisplay(display.constData());
    // A connection just for the two checks below; it is closed on both outcomes before the result
    // is looked at.
    if (!dpy) {
        why_ = QStringLiteral("Xvfb started on %1, but no connection to it could be opened").arg(display_);
        return false;
    }
    bool up = false;
    while (!(up = WindowManagerRunning(dpy)) && !deadline.hasExpired() && !Exited(wm_))
        QThread::msleep(20);
    // Kept apart from `up`, which the next line may clear, so that the message can tell a window
    // manager that never announced itself from one that framed nothing.
    const bool announced = up;
    up = up && WindowManagerFrames(dpy, deadline);
    XCloseDisplay(dpy);
    if (!up) {
        why_ = QStringLiteral("%1 did not take the screen of Xvfb %2 (%3)")
                   .arg(wm_name_, display_, Exited(wm_) ? QStringLiteral("it ended")
                                  : announced ? QStringLiteral("it announced itself but framed no window")
                                              : QStringLiteral("it never announced itself"));
        return false;
    }
    return true;
}

// An Xvfb of the desktop's own, on a display it picks.
bool PrivateXDesktop::StartXvfb(const QString& xvfb, const QDeadlineTimer& deadline)
{
    const QByteArray screen = QStringLiteral("%1x%2x24").arg(size_.width()).arg(size_.height()).toLatin1();
    // Xvfb picks a free display and writes its number to the descriptor given by -displayfd: the
    // pipe carries it back.
    int fds[2];
    if (pipe(fds) != 0) {
        why_ = QStringLiteral("no pipe for Xvfb's display number");
        return false;
    }
    // Only the pipe's write end stays open in the child, under the same number as in its
    // arguments. -noreset keeps the server from resetting each time its last client leaves, as
    // happens between the short connections made here.
    xvfb_ = Spawn({QFile::encodeName(xvfb), "-displayfd", QByteArray::number(fds[1]), "-screen", "0", screen,
                   "-nolisten", "tcp", "-noreset"},
                  QByteArray(), fds[1]);
    // With the parent's copy closed, the end of Xvfb closes the last write end and the read below
    // returns 0; otherwise a dead Xvfb would be waited for until the deadline.
    close(fds[1]);
    QByteArray number;
    while (!number.endsWith('\n')) {
        pollfd p{fds[0], POLLIN, 0};
        // At least 1 ms, since poll takes a negative time as no limit at all.
        const int ready = poll(&p, 1, int(std::max<qint64>(1, deadline.remainingTime())));
        char c;
        // A timeout, an error and the end of the pipe all stop here; the missing newline then
        // tells of the failure. A number cut short is thus not taken for a display.
        if (ready <= 0 || read(fds[0], &c, 1) != 1)
            break;
        number += c;
    }
    close(fds[0]);
    if (!number.endsWith('\n')) {
        why_ = QStringLiteral("Xvfb did not start (it named no display)");
        return false;
    }
    // "99" and a newline become ":99".
    display_ = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
    // Empty means ready, so the answer serves as why_ directly: Running() reads the same string.
    why_ = WaitUntilXServerAnswers(display_, size_, int(std::max<qint64>(1, deadline.remainingTime())));
    return why_.isEmpty();
}

// The developer's display, as it stands: the tests' places assume its screen's size, and
// the window manager they start there needs it free of one.
bool PrivateXDesktop::UseGivenDisplay(const QString& given)
{
    const QString setting = QStringLiteral("QUORL_TEST_DISPLAY=") + given;
    if (!monitors_.isEmpty()) {
        why_ = setting + QStringLiteral(" gives one screen, and the tests of two monitors split a screen of an X server of "
                                        "their own");
        return false;
    }
    if (::Display* dpy = XOpenDisplay(given.toLatin1().constData())) {
        const QSize found(DisplayWidth(dpy, DefaultScreen(dpy)), DisplayHeight(dpy, DefaultScreen(dpy)));
        // Asked even if the size is wrong, but the size is reported first; one reason at a time
        // goes into why_.
        const bool managed = ScreenManaged(dpy);
        XCloseDisplay(dpy);
        if (found != size_)
            why_ = QStringLiteral("%1 has a screen of %2x%3; these tests want %4x%5 (Xvfb %6 -screen 0 %4x%5x24)")
                       .arg(setting).arg(found.width()).arg(found.height()).arg(size_.width()).arg(size_.height())
                       .arg(given);
        else if (managed)
            why_ = QStringLiteral("%1 has a window manager already; the tests start %2 there themselves")
                       .arg(setting, wm_name_);
    } else {
        why_ = QStringLiteral("no connection to the X server of %1").arg(setting);
    }
    if (!why_.isEmpty())
        return false;
    // Set only once the display is accepted. xvfb_ stays -1 on this path, which is why Stop()
    // leaves the given server running.
    display_ = given;
    return true;
}

bool PrivateXDesktop::RemoveMonitor(int index)
{
    ::Display* dpy = Running() ? OwnConnection(display_) : nullptr;
    // Checked against the monitors it was made with; the list is not shortened, so after monitor 0
    // is gone, index 1 still means QUORL-1.
    if (!dpy || index < 0 || index >= monitors_.size())
        return false;
    XRRDeleteMonitor(dpy, DefaultRootWindow(dpy), XInternAtom(dpy, MonitorName(index).constData(), False));
    XSync(dpy, False);
    return true;
}

void PrivateXDesktop::Stop()
{
    // The connection first, while its server lives; then the clients before the server, so that
    // the window manager is not cut off from its display while it ends.
    if (!display_.isEmpty())
        ForgetConnection(display_);
    End(wm_);
    End(bus_);
    End(xvfb_);
}

QRect FrameOnScreen(unsigned long window, const QString& display)
{
    ::Display* dpy = OwnConnection(display);
    if (!dpy)
        return QRect();
    // A round trip, so that requests sent earlier on this connection have been handled before the
    // window is looked at.
    XSync(dpy, False);
    XWindowAttributes attributes;
    // IsViewable asks that every ancestor is mapped too: a window in an unmapped frame counts as
    // not on the screen.
    if (!XGetWindowAttributes(dpy, window, &attributes) || attributes.map_state != IsViewable)
        return QRect();
    const Window root = DefaultRootWindow(dpy);
    int x = 0, y = 0;
    Window child = None;
    if (!XTranslateCoordinates(dpy, window, root, 0, 0, &x, &y, &child))
        return QRect();
    // The translated point is the corner inside the X border, so the border is taken off the place
    // and added twice to the size: x 100, width 300 and border 2 give 98 and 304.
    const QRect client(x - attributes.border_width, y - attributes.border_width,
                       attributes.width + 2 * attributes.border_width, attributes.height + 2 * attributes.border_width);
    // The frame the user sees: where the window manager tells its extents, by them (a
    // frame window may be wider, with invisible borders to grab or a shadow).
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom extents = XInternAtom(dpy, "_NET_FRAME_EXTENTS", False);
    if (XGetWindowProperty(dpy, window, extents, 0, 4, False, XA_CARDINAL, &type, &format, &count, &after, &data)
            == Success
        && data && type == XA_CARDINAL && format == 32 && count == 4) {
        // Xlib hands format 32 data over as an array of long, even where a long has 64 bits. The
        // order is left, right, top, bottom: a client at (105, 125) of 300 x 200 with 5, 5, 25, 5
        // gives a frame at (100, 100) of 310 x 230.
        const long* e = reinterpret_cast<const long*>(data);
        const QRect frame = client.adjusted(-int(e[0]), -int(e[2]), int(e[1]), int(e[3]));
        XFree(data);
        return frame;
    }
    if (data)
        XFree(data);
    // Else up to the window that is a child of the root: the window manager's frame.
    Window w = window, r = None, parent = None;
    for (;;) {
        Window* children = nullptr;
        unsigned int n = 0;
        if (!XQueryTree(dpy, w, &r, &parent, &children, &n))
            return QRect();
        if (children)
            XFree(children);
        // The parent is the root once `w` is a top-level window; it is None if the root itself was
        // passed in.
        if (parent == r || parent == None)
            break;
        w = parent;
    }
    XWindowAttributes frame;
    if (!XGetWindowAttributes(dpy, w, &frame))
        return QRect();
    // A child of the root has its outer corner, border included, in x and y already, so only the
    // size grows.
    const int border = frame.border_width;
    return QRect(frame.x, frame.y, frame.width + 2 * border, frame.height + 2 * border);
}

void AskWindowManagerToMove(unsigned long window, QPoint framePos, QSize clientSize, const QString& display)
{
    ::Display* dpy = OwnConnection(display);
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
    // Together 0x2f01: gravity in the low byte, one bit each for x, y, width and height from bit
    // 8, the source from bit 12.
    e.xclient.data.l[0] = kNorthWest | kAll | kFromUser;
    e.xclient.data.l[1] = framePos.x();
    e.xclient.data.l[2] = framePos.y();
    e.xclient.data.l[3] = clientSize.width();
    e.xclient.data.l[4] = clientSize.height();
    // Sent to the root with these masks so that it reaches the window manager, which holds the
    // redirect there. XFlush sends it without waiting for an answer, so a test has to wait for the
    // effect itself.
    XSendEvent(dpy, DefaultRootWindow(dpy), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XFlush(dpy);
}

namespace {
// Depth first, a window before its children, and the first match ends the search. XFetchName reads
// WM_NAME, not _NET_WM_NAME, and the title is compared byte for byte.
Window Search(::Display* dpy, Window w, const QByteArray& title, int depth)
{
    char* name = nullptr;
    if (XFetchName(dpy, w, &name) && name) {
        const bool found = title == name;
        XFree(name);
        if (found)
            return w;
    }
    // Tested after the name, so windows at the last level are still compared: a depth of 4 covers
    // the root and four levels below it.
    if (depth == 0)
        return None;
    Window root = None, parent = None, *children = nullptr;
    unsigned int count = 0;
    Window found = None;
    if (XQueryTree(dpy, w, &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count && found == None; ++i)
            found = Search(dpy, children[i], title, depth - 1);
        if (children)
            XFree(children);
    }
    return found;
}
} // namespace

unsigned long FindWindowTitled(const QString& title, const QString& display)
{
    ::Display* dpy = OwnConnection(display);
    if (!dpy)
        return 0;
    XSync(dpy, False);
    // A window manager's frames are a few levels deep at most.
    return Search(dpy, DefaultRootWindow(dpy), title.toUtf8(), 4);
}

void AskWindowManagerForState(unsigned long window, bool add, const char* first, const char* second)
{
    ::Display* dpy = OwnConnection();
    if (!dpy)
        return;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(dpy, "_NET_WM_STATE", False);
    e.xclient.format = 32;
    // 1 adds the state and 0 removes it, as _NET_WM_STATE defines; two states can go in one
    // message, and 0 in place of the second means there is just one.
    e.xclient.data.l[0] = add ? 1 : 0;
    e.xclient.data.l[1] = long(XInternAtom(dpy, first, False));
    e.xclient.data.l[2] = second ? long(XInternAtom(dpy, second, False)) : 0;
    e.xclient.data.l[3] = 2; // from a pager: what the user asks for
    XSendEvent(dpy, DefaultRootWindow(dpy), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XFlush(dpy);
}

void AskWindowManagerToMaximize(unsigned long window, bool maximize)
{
    if (maximize) {
        AskWindowManagerForState(window, true, "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ");
        return;
    }
    // One direction after the other: icewm takes only the first of two in one request.
    AskWindowManagerForState(window, false, "_NET_WM_STATE_MAXIMIZED_VERT");
    AskWindowManagerForState(window, false, "_NET_WM_STATE_MAXIMIZED_HORZ");
}

void AskWindowManagerToShade(unsigned long window, bool shade)
{
    AskWindowManagerForState(window, shade, "_NET_WM_STATE_SHADED");
}

void MovePointer(QPoint at)
{
    ::Display* dpy = OwnConnection();
    if (!dpy)
        return;
    // With no source window the move is unconditional, and with the root as target `at` is a place
    // on the screen. The sync returns once the server has handled it.
    XWarpPointer(dpy, None, DefaultRootWindow(dpy), 0, 0, 0, 0, at.x(), at.y());
    XSync(dpy, False);
}

QSize ClientSize(unsigned long window, const QString& display)
{
    ::Display* dpy = OwnConnection(display);
    XWindowAttributes attributes;
    // Width and height leave out the X border. Without a connection or an answer the result is an
    // invalid QSize, not one of 0 x 0.
    if (!dpy || !XGetWindowAttributes(dpy, window, &attributes))
        return QSize();
    return QSize(attributes.width, attributes.height);
}

struct FrameWatch::State {
    ::Display* dpy = nullptr;
    // One top-level window: `place` is the last one told, border included, mapped or not; `seen`
    // collects places while it is mapped, with no two equal ones in a row.
    struct Top {
        QRect place;
        bool mapped = false;
        QList<QRect> seen;
    };
    // Keyed by the window that was a child of the root, so a frame and the client inside it have
    // separate histories.
    std::map<Window, Top> tops;

    // Replays the events waiting in Xlib's queue, in the server's order. Nothing has to listen
    // meanwhile: events gather until the next call, and places passed through in between are not
    // lost.
    void Drain()
    {
        while (XPending(dpy) > 0) {
            XEvent e;
            XNextEvent(dpy, &e);
            switch (e.type) {
            // Only the place is noted, as a new window is not mapped yet; a map without a move
            // before it then has a place to record.
            case CreateNotify: {
                Top& t = tops[e.xcreatewindow.window];
                t.place = QRect(e.xcreatewindow.x, e.xcreatewindow.y, e.xcreatewindow.width + 2 * e.xcreatewindow.border_width,
                                e.xcreatewindow.height + 2 * e.xcreatewindow.border_width);
                break;
            }
            case ConfigureNotify: {
                if (e.xconfigure.event != DefaultRootWindow(dpy))
                    break;
                Top& t = tops[e.xconfigure.window];
                t.place = QRect(e.xconfigure.x, e.xconfigure.y, e.xconfigure.width + 2 * e.xconfigure.border_width,
                                e.xconfigure.height + 2 * e.xconfigure.border_width);
                // A move while unmapped changes `place` alone, since nobody could see it; the next
                // MapNotify records where the window then appears.
                if (t.mapped && (t.seen.isEmpty() || t.seen.last() != t.place))
                    t.seen << t.place;
                break;
            }
            case MapNotify: {
                if (e.xmap.event != DefaultRootWindow(dpy))
                    break;
                Top& t = tops[e.xmap.window];
                t.mapped = true;
                // Mapped again at the same place adds nothing; mapped at A, hidden, moved to B and
                // mapped again gives A, B.
                if (t.seen.isEmpty() || t.seen.last() != t.place)
                    t.seen << t.place;
                break;
            }
            case UnmapNotify:
                if (e.xunmap.event == DefaultRootWindow(dpy))
                    tops[e.xunmap.window].mapped = false;
                break;
            case ReparentNotify:
                // Taken into a frame: no longer a top-level window of its own.
                if (e.xreparent.event == DefaultRootWindow(dpy) && e.xreparent.parent != DefaultRootWindow(dpy))
                    tops[e.xreparent.window].mapped = false;
                break;
            default:
                break;
            }
        }
    }
};

FrameWatch::FrameWatch(const QString& display)
    : state_(std::make_unique<State>())
{
    state_->dpy = XOpenDisplay(display.isEmpty() ? nullptr : display.toLatin1().constData());
    if (state_->dpy) {
        // Asks for news of the root's children, which are the top-level windows. The sync puts
        // this in force before the constructor returns, so a watch must be made before the window
        // it is to follow.
        XSelectInput(state_->dpy, DefaultRootWindow(state_->dpy), SubstructureNotifyMask);
        XSync(state_->dpy, False);
    }
}

FrameWatch::~FrameWatch()
{
    if (state_->dpy)
        XCloseDisplay(state_->dpy);
}

QList<QRect> FrameWatch::PlacesWhileMapped(unsigned long window)
{
    ::Display* dpy = state_->dpy;
    if (!dpy)
        return {};
    // Brings in the events the server has sent up to now, so that Drain() sees the latest moves as
    // well.
    XSync(dpy, False);
    state_->Drain();
    // Climbs to the child of the root, as FrameOnScreen does, because the history is kept under
    // that window. For a framed window the places are the frame's; those from before it was framed
    // stay under its own id.
    Window top = window, r = None, parent = None;
    for (;;) {
        Window* children = nullptr;
        unsigned int n = 0;
        if (!XQueryTree(dpy, top, &r, &parent, &children, &n))
            return {};
        if (children)
            XFree(children);
        if (parent == r || parent == None)
            break;
        top = parent;
    }
    const auto found = state_->tops.find(top);
    return found == state_->tops.end() ? QList<QRect>() : found->second.seen;
}

bool WaitForWindowManager(const QString& display, int ms)
{
    ::Display* dpy = XOpenDisplay(display.toLatin1().constData());
    // A server that does not answer is not tried again; WaitUntilXServerAnswers does that kind of
    // waiting.
    if (!dpy)
        return false;
    const QDeadlineTimer deadline(ms);
    bool up = false;
    while (!(up = WindowManagerRunning(dpy)) && !deadline.hasExpired())
        QThread::msleep(20);
    // Both waits share the deadline: what the announcement used up is missing here.
    up = up && WindowManagerFrames(dpy, deadline);
    XCloseDisplay(dpy);
    return up;
}
