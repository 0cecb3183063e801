/*
 * Talks to the X server through Xlib, over the connection Qt already holds, to read and set the
 * place of top-level windows in device pixels. Each public function first takes the display and
 * the native window from XDisplay and NativeWindow, and gives nothing or false when either is
 * missing or the build has no X11. AskNativeFrame and PlaceUnmappedNativeWindow serve the time
 * before a window is mapped; NativePlace reads and MoveNativeFrame changes its place afterwards.
 * Requests are flushed but not waited for, so a true result means that one was sent or none was
 * needed, not that the window manager has granted it.
 */
#include "platform/ui/native_frame.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <algorithm>

#ifdef QUORL_HAVE_X11
#include <QElapsedTimer>
#include <QThread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

#ifdef QUORL_HAVE_X11
namespace {

// Null when Qt runs on another platform than X11, even in a build that has X11. The connection
// belongs to Qt and must not be closed here.
Display* XDisplay()
{
    if (auto* app = qGuiApp)
        if (auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>())
            return x11->display();
    return nullptr;
}

// None for a child widget or one without a native window yet. The handle is checked before
// winId(), because winId() would create the native window just by being asked.
Window NativeWindow(const QWidget* w)
{
    if (!w || !w->isWindow() || !w->windowHandle() || !w->windowHandle()->handle())
        return None;
    return Window(w->windowHandle()->winId());
}

// The extents the window manager announces for the frame it draws (left, right, top,
// bottom); it may draw more than it announces: invisible borders, shadows.
std::optional<QMargins> AnnouncedExtents(Display* dpy, Window window)
{
    const Atom extents = XInternAtom(dpy, "_NET_FRAME_EXTENTS", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::optional<QMargins> margins;
    // An absent property also returns Success, with type None and no items, so type, format and
    // count are checked before the data is read.
    if (XGetWindowProperty(dpy, window, extents, 0, 4, False, XA_CARDINAL, &type, &format, &count, &after, &data)
            == Success
        && data && type == XA_CARDINAL && format == 32 && count == 4) {
        // Xlib hands over format 32 items as longs, which take 8 bytes each on 64-bit Linux, not
        // as 32-bit integers.
        const long* e = reinterpret_cast<const long*>(data);
        // The property runs left, right, top, bottom, but QMargins takes left, top, right, bottom:
        // 4, 5, 24, 6 becomes QMargins(4, 24, 5, 6).
        margins = QMargins(int(e[0]), int(e[2]), int(e[1]), int(e[3]));
    }
    if (data)
        XFree(data);
    return margins;
}

// False also when the attributes cannot be read, so the callers then leave the window alone. A
// mapped window inside an unmapped parent is not unmapped either.
bool Unmapped(Display* dpy, Window window)
{
    XWindowAttributes attributes;
    return XGetWindowAttributes(dpy, window, &attributes) && attributes.map_state == IsUnmapped;
}

// Whether the window manager says it supports `what` (_NET_SUPPORTED).
bool WindowManagerSupports(Display* dpy, const char* what)
{
    const Atom supported = XInternAtom(dpy, "_NET_SUPPORTED", False);
    const Atom wanted = XInternAtom(dpy, what, False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool found = false;
    // Reads at most 4096 atoms; one listed beyond that would count as not supported.
    if (XGetWindowProperty(dpy, DefaultRootWindow(dpy), supported, 0, 4096, False, XA_ATOM, &type, &format, &count,
                           &after, &data)
            == Success
        && data && type == XA_ATOM && format == 32) {
        const Atom* atoms = reinterpret_cast<const Atom*>(data);
        found = std::find(atoms, atoms + count, wanted) != atoms + count;
    }
    if (data)
        XFree(data);
    return found;
}

// Only turns flags on and never clears one, so `place` must come in fresh. Without the property
// the flags stay as they were.
void ReadStates(Display* dpy, Window window, TNativePlace& place)
{
    const Atom state = XInternAtom(dpy, "_NET_WM_STATE", False);
    const Atom maxV = XInternAtom(dpy, "_NET_WM_STATE_MAXIMIZED_VERT", False);
    const Atom maxH = XInternAtom(dpy, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
    const Atom shaded = XInternAtom(dpy, "_NET_WM_STATE_SHADED", False);
    const Atom hidden = XInternAtom(dpy, "_NET_WM_STATE_HIDDEN", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy, window, state, 0, 64, False, XA_ATOM, &type, &format, &count, &after, &data) == Success
        && data && type == XA_ATOM && format == 32) {
        const Atom* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count; ++i) {
            place.maximized = place.maximized || atoms[i] == maxV || atoms[i] == maxH;
            place.shaded = place.shaded || atoms[i] == shaded;
            place.hidden = place.hidden || atoms[i] == hidden;
        }
    }
    if (data)
        XFree(data);
}

} // namespace
#endif

// Takes the client area from the server, then the frame from the announced extents or, failing
// those, from the outermost window around it. With neither, the margins stay zero. A query that
// fails on the way gives nothing rather than a half-filled place.
std::optional<TNativePlace> NativePlace(const QWidget* widget)
{
#ifdef QUORL_HAVE_X11
    Display* dpy = XDisplay();
    const Window window = NativeWindow(widget);
    if (!dpy || window == None)
        return std::nullopt;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(dpy, window, &attributes) || attributes.map_state != IsViewable)
        return std::nullopt;
    const Window root = attributes.root;
    int x = 0, y = 0;
    Window child = None;
    // The window's own x and y count from its parent, which is the frame once it has been
    // reparented. Translating its corner (0, 0) to the root gives the place on the screen.
    if (!XTranslateCoordinates(dpy, window, root, 0, 0, &x, &y, &child))
        return std::nullopt;
    TNativePlace place;
    place.client = QRect(x, y, attributes.width, attributes.height);
    ReadStates(dpy, window, place);

    // The outermost window below the root: the window manager's frame, or the window.
    Window top = window, r = None, parent = None;
    // Climbs until the parent is the root. With window, frame, root the first pass moves `top` to
    // the frame and the second stops there; an unframed window stops at once, with `top` still the
    // window.
    for (;;) {
        Window* children = nullptr;
        unsigned int n = 0;
        if (!XQueryTree(dpy, top, &r, &parent, &children, &n))
            return std::nullopt;
        // Only the parent is wanted, but the list of children is allocated with it at each step.
        if (children)
            XFree(children);
        if (parent == r || parent == None)
            break;
        top = parent;
    }
    place.framed = top != window;
    if (const auto announced = AnnouncedExtents(dpy, window)) {
        place.frame = *announced;
        place.announced = true;
    } else if (place.framed) {
        XWindowAttributes outer;
        if (!XGetWindowAttributes(dpy, top, &outer))
            return std::nullopt;
        // X leaves the border out of width and height, so it is added on both sides. An outer
        // window at x 98, 804 wide with a border of 2, spans 808 pixels; a client at x 102, 800
        // wide, then has margins of 4 on the left and on the right.
        const QRect frame(outer.x, outer.y, outer.width + 2 * outer.border_width, outer.height + 2 * outer.border_width);
        place.frame = QMargins(place.client.left() - frame.left(), place.client.top() - frame.top(),
                               frame.right() - place.client.right(), frame.bottom() - place.client.bottom());
    }
    return place;
#else
    Q_UNUSED(widget);
    return std::nullopt;
#endif
}

// Reads the states directly instead of through NativePlace, which gives nothing for a window that
// is not viewable.
bool NativeShaded(const QWidget* widget)
{
#ifdef QUORL_HAVE_X11
    Display* dpy = XDisplay();
    const Window window = NativeWindow(widget);
    if (!dpy || window == None)
        return false;
    TNativePlace place;
    ReadStates(dpy, window, place);
    return place.shaded;
#else
    Q_UNUSED(widget);
    return false;
#endif
}

bool MoveNativeFrame(const QWidget* widget, const QRect& frame, const QMargins& margins)
{
#ifdef QUORL_HAVE_X11
    Display* dpy = XDisplay();
    const Window window = NativeWindow(widget);
    if (!dpy || window == None)
        return false;
    const QRect client = frame.marginsRemoved(margins);
    // A size between two steps would be rounded down.
    FreeNativeSizeSteps(widget);
    const auto now = NativePlace(widget);
    // The size is compared as well, because `margins` may differ from those read just now: the
    // same outer frame would then hold a client area of another size.
    if (now && now->Frame() == frame && now->client.size() == client.size())
        return true;
    // A window manager that announces no frame (i3) takes a request's position for the
    // window's own: a new size alone is asked for alone. (Others are asked for both: one
    // asked for a size alone moves the frame by its border, openbox.)
    const bool partly = now && !now->announced;
    // When the place now is unknown, `partly` is false and both position and size are asked for;
    // `now` is read only when `partly` is true.
    const bool move = !partly || now->Frame().topLeft() != frame.topLeft();
    const bool resize = !partly || now->client.size() != client.size();
    if (!WindowManagerSupports(dpy, "_NET_MOVERESIZE_WINDOW")) {
        // The window's own request, which the window manager reads by the window's
        // gravity: the frame's corner for north-west, else the window's own corner.
        XSizeHints* hints = XAllocSizeHints();
        long supplied = 0;
        const bool northWest = hints && XGetWMNormalHints(dpy, window, hints, &supplied)
                            && (hints->flags & PWinGravity) && hints->win_gravity == NorthWestGravity;
        if (hints)
            XFree(hints);
        XWindowChanges changes{};
        const QPoint corner = northWest ? frame.topLeft() : client.topLeft();
        changes.x = corner.x();
        changes.y = corner.y();
        changes.width = client.width();
        changes.height = client.height();
        // Only the fields named in the mask count. A window manager that has claimed the parent's
        // redirection receives this as a request and decides on it.
        XConfigureWindow(dpy, window, (move ? CWX | CWY : 0) | (resize ? CWWidth | CWHeight : 0), &changes);
        XFlush(dpy);
        return true;
    }
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(dpy, "_NET_MOVERESIZE_WINDOW", False);
    e.xclient.format = 32;
    // North-west gravity: the position is the frame's outer corner; x, y, width and
    // height given.
    constexpr long kNorthWest = 1, kPosition = 0x3 << 8, kSize = 0xc << 8, kFromApplication = 1 << 12;
    // Position and size together make 0x1f01, a size alone 0x1c01. The flags keep the receiver
    // from reading the fields that are not asked for.
    e.xclient.data.l[0] = kNorthWest | (move ? kPosition : 0) | (resize ? kSize : 0) | kFromApplication;
    e.xclient.data.l[1] = frame.x();
    e.xclient.data.l[2] = frame.y();
    // The size is that of the window's own area, although the position above is that of the frame.
    e.xclient.data.l[3] = client.width();
    e.xclient.data.l[4] = client.height();
    // The message goes to the root window, where the window manager listens under these two masks,
    // though it names `window` as its subject.
    XSendEvent(dpy, DefaultRootWindow(dpy), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    // Without this the request could wait in Xlib's buffer until something else talks to the
    // server.
    XFlush(dpy);
    return true;
#else
    Q_UNUSED(widget);
    Q_UNUSED(frame);
    Q_UNUSED(margins);
    return false;
#endif
}

// Reads the hints, clears only the flags for the steps and writes all of them back, so the
// window's other hints, such as its limits and gravity, survive.
bool FreeNativeSizeSteps(const QWidget* widget)
{
#ifdef QUORL_HAVE_X11
    Display* dpy = XDisplay();
    const Window window = NativeWindow(widget);
    if (!dpy || window == None)
        return false;
    XSizeHints* hints = XAllocSizeHints();
    if (!hints)
        return false;
    long supplied = 0;
    bool freed = false;
    // Steps of one pixel restrict nothing; they are left as they are and not reported as freed.
    if (XGetWMNormalHints(dpy, window, hints, &supplied) && (hints->flags & PResizeInc)
        && (hints->width_inc > 1 || hints->height_inc > 1)) {
        // The base size only counts with steps: without one it is the minimum size.
        hints->flags &= ~(PResizeInc | PBaseSize);
        XSetWMNormalHints(dpy, window, hints);
        XFlush(dpy);
        freed = true;
    }
    XFree(hints);
    return freed;
#else
    Q_UNUSED(widget);
    return false;
#endif
}

std::optional<QMargins> AskNativeFrame(const QWidget* widget, int waitMs)
{
#ifdef QUORL_HAVE_X11
    Display* dpy = XDisplay();
    const Window window = NativeWindow(widget);
    if (!dpy || window == None || !Unmapped(dpy, window))
        return std::nullopt;
    // An answer may be there already, which saves the request and the wait.
    if (const auto told = AnnouncedExtents(dpy, window))
        return told;
    // Nobody would answer the message, and the whole of `waitMs` would be spent for nothing.
    if (!WindowManagerSupports(dpy, "_NET_REQUEST_FRAME_EXTENTS"))
        return std::nullopt;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(dpy, "_NET_REQUEST_FRAME_EXTENTS", False);
    e.xclient.format = 32;
    XSendEvent(dpy, DefaultRootWindow(dpy), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XFlush(dpy);
    // The window manager answers in a millisecond or two, by setting the property.
    QElapsedTimer waited;
    waited.start();
    // The property is read before the clock, so even a `waitMs` of 0 gets one look after asking.
    // The loop blocks the calling thread and runs no Qt events; it can overrun the limit by about
    // one pause.
    for (;;) {
        if (const auto told = AnnouncedExtents(dpy, window))
            return told;
        if (waited.elapsed() >= waitMs)
            return std::nullopt;
        QThread::usleep(500);
    }
#else
    Q_UNUSED(widget);
    Q_UNUSED(waitMs);
    return std::nullopt;
#endif
}

bool PlaceUnmappedNativeWindow(const QWidget* widget, const QRect& client)
{
#ifdef QUORL_HAVE_X11
    Display* dpy = XDisplay();
    const Window window = NativeWindow(widget);
    // An empty area is refused because X allows no zero width or height, and a negative one would
    // turn into a huge number in the unsigned conversion below.
    if (!dpy || window == None || !Unmapped(dpy, window) || client.isEmpty())
        return false;
    XMoveResizeWindow(dpy, window, client.x(), client.y(), unsigned(client.width()), unsigned(client.height()));
    XFlush(dpy);
    return true;
#else
    Q_UNUSED(widget);
    Q_UNUSED(client);
    return false;
#endif
}
