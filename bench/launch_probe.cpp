// Starts a program on the X server of $DISPLAY and measures it from outside:
// - start: from just before fork until the X server maps a window with the given title
//   (MapNotify on the root, so there is no polling delay);
// - peak memory: VmHWM (and VmRSS) of the process a moment after that (--settle-ms),
//   so that the first paint is included;
// - idle cost: CPU time of the process over --idle-s seconds left alone, from the
//   kernel's per-thread run time (nanoseconds) and from utime+stime (clock ticks),
//   and of the X server (--server-pid) over the same seconds.
// Prints one line of key=value pairs and ends the program.
//
// usage: quorl_launch_probe --title TEXT [--settle-ms N] [--idle-s S] [--server-pid P] -- PROGRAM [ARGS...]
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Steady = std::chrono::steady_clock;

[[noreturn]] void Fail(const std::string& what)
{
    std::fprintf(stderr, "launch_probe: %s\n", what.c_str());
    std::exit(2);
}

std::string TitleOf(Display* d, Window w)
{
    static const Atom netName = XInternAtom(d, "_NET_WM_NAME", False);
    static const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(d, w, netName, 0, 1024, False, utf8, &type, &format, &count, &after, &data) == Success
        && data && type == utf8)
        title.assign(reinterpret_cast<char*>(data), count);
    if (data)
        XFree(data);
    if (title.empty()) {
        char* name = nullptr;
        if (XFetchName(d, w, &name) && name) {
            title = name;
            XFree(name);
        }
    }
    return title;
}

// Fields of /proc/PID/stat after the command name: utime and stime in clock ticks.
long long TicksOf(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(in, line);
    const auto close = line.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::istringstream fields(line.substr(close + 2));
    std::vector<std::string> f;
    for (std::string s; fields >> s;)
        f.push_back(s);
    if (f.size() < 13)
        return -1;
    return std::stoll(f[11]) + std::stoll(f[12]); // utime, stime (fields 14 and 15)
}

// Run time of every thread of the process, in nanoseconds (/proc/PID/task/*/schedstat).
long long RunNanosOf(pid_t pid)
{
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(tasks.c_str());
    if (!dir)
        return -1;
    long long total = 0;
    while (dirent* e = readdir(dir)) {
        if (e->d_name[0] == '.')
            continue;
        std::ifstream in(tasks + "/" + e->d_name + "/schedstat");
        long long ns = 0;
        if (in >> ns)
            total += ns;
    }
    closedir(dir);
    return total;
}

long StatusKb(pid_t pid, const char* field)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    const std::string prefix = std::string(field) + ":";
    for (std::string line; std::getline(in, line);)
        if (line.rfind(prefix, 0) == 0)
            return std::atol(line.c_str() + prefix.size());
    return -1;
}

} // namespace

int main(int argc, char** argv)
{
    std::string title;
    long settleMs = 500;
    double idleSeconds = 0;
    pid_t serverPid = 0;
    int i = 1;
    for (; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc)
                Fail("missing value for " + a);
            return argv[++i];
        };
        if (a == "--title")
            title = value();
        else if (a == "--settle-ms")
            settleMs = std::stol(value());
        else if (a == "--idle-s")
            idleSeconds = std::stod(value());
        else if (a == "--server-pid")
            serverPid = pid_t(std::stol(value()));
        else if (a == "--") {
            ++i;
            break;
        } else
            Fail("unknown argument " + a);
    }
    if (title.empty() || i >= argc)
        Fail("usage: quorl_launch_probe --title TEXT [--settle-ms N] [--idle-s S] [--server-pid P] -- PROGRAM [ARGS...]");

    Display* d = XOpenDisplay(nullptr);
    if (!d)
        Fail("cannot open the display");
    const Window root = DefaultRootWindow(d);
    XSelectInput(d, root, SubstructureNotifyMask);
    XSync(d, False);

    const auto t0 = Steady::now();
    const pid_t pid = fork();
    if (pid < 0)
        Fail("fork failed");
    if (pid == 0) {
        close(ConnectionNumber(d));
        execv(argv[i], argv + i);
        std::fprintf(stderr, "launch_probe: cannot run %s: %s\n", argv[i], std::strerror(errno));
        _exit(127);
    }

    // Wait for the window: mapped with the title, or titled after it was mapped.
    bool mapped = false;
    const auto deadline = t0 + std::chrono::seconds(30);
    while (!mapped) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            Fail("the program ended before its window was mapped");
        if (Steady::now() > deadline) {
            kill(pid, SIGKILL);
            Fail("no window titled \"" + title + "\" within 30 s");
        }
        if (!XPending(d)) {
            pollfd p{ConnectionNumber(d), POLLIN, 0};
            poll(&p, 1, 50);
            continue;
        }
        XEvent e;
        XNextEvent(d, &e);
        if (e.type == MapNotify) {
            if (TitleOf(d, e.xmap.window) == title)
                mapped = true;
            else
                XSelectInput(d, e.xmap.window, PropertyChangeMask);
        } else if (e.type == PropertyNotify && e.xproperty.state == PropertyNewValue) {
            XWindowAttributes attrs;
            if (XGetWindowAttributes(d, e.xproperty.window, &attrs) && attrs.map_state == IsViewable
                && TitleOf(d, e.xproperty.window) == title)
                mapped = true;
        }
    }
    const double startMs = std::chrono::duration<double, std::milli>(Steady::now() - t0).count();
    const long long startCpuNs = RunNanosOf(pid);

    std::this_thread::sleep_for(std::chrono::milliseconds(settleMs));
    const long hwm = StatusKb(pid, "VmHWM"), rss = StatusKb(pid, "VmRSS");

    std::printf("start_ms=%.1f start_cpu_ms=%.1f vmhwm_kb=%ld vmrss_kb=%ld", startMs, startCpuNs / 1e6, hwm, rss);
    if (idleSeconds > 0) {
        const long long ns0 = RunNanosOf(pid), ticks0 = TicksOf(pid);
        const long long server0 = serverPid ? RunNanosOf(serverPid) : 0;
        const auto i0 = Steady::now();
        std::this_thread::sleep_for(std::chrono::duration<double>(idleSeconds));
        const long long ns1 = RunNanosOf(pid), ticks1 = TicksOf(pid);
        const long long server1 = serverPid ? RunNanosOf(serverPid) : 0;
        const double wall = std::chrono::duration<double>(Steady::now() - i0).count();
        const double perMinute = 60.0 / wall;
        std::printf(" idle_s=%.1f idle_cpu_s_per_min=%.4f idle_ticks_s_per_min=%.3f", wall,
                    (ns1 - ns0) / 1e9 * perMinute, double(ticks1 - ticks0) / double(sysconf(_SC_CLK_TCK)) * perMinute);
        if (serverPid)
            std::printf(" server_cpu_s_per_min=%.4f", (server1 - server0) / 1e9 * perMinute);
    }
    std::printf("\n");
    std::fflush(stdout);

    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    XCloseDisplay(d);
    return 0;
}
