#pragma once
// Where a top-level window and the window manager's frame around it are on the screen,
// in screen (device) pixels, asked of the window system itself. Qt's own idea lags where
// a window manager moves a frame without telling the window (icewm places a dialog so),
// and it is in logical pixels, which at a fractional scale cannot name every screen
// pixel. Only X11 answers; elsewhere (Wayland, offscreen) there is no answer.
#include <QMargins>
#include <QRect>
#include <optional>

class QWidget;

struct TNativePlace {
    QRect client;     // the window's own area
    QMargins frame;   // the frame the user sees around it; none where nothing frames it
    bool framed = false; // a window manager has taken the window into a frame of its own
    // The window manager announced the frame (_NET_FRAME_EXTENTS); else it is the frame
    // window the window was reparented into (i3 announces none).
    bool announced = false;
    // What the window manager says of the window's state (_NET_WM_STATE).
    bool maximized = false; // in either direction
    bool shaded = false;    // rolled up into its title bar: still on the screen
    bool hidden = false;

    QRect Frame() const { return client.marginsAdded(frame); }
};

// The place of `window` (a shown top-level widget) now; nothing when it is not mapped
// or the platform does not tell.
std::optional<TNativePlace> NativePlace(const QWidget* window);

// Whether the window manager has rolled `window` up into its title bar (shaded), which
// Qt takes for minimized where the window manager also calls it hidden.
bool NativeShaded(const QWidget* window);

// Asks the window manager to put `window`'s frame at `frame` (screen pixels) with the
// frame margins `margins`, as a user's move does, to the pixel (FreeNativeSizeSteps
// first). Where the window manager announces no frame, only what differs from the
// frame's place now is asked for: i3 takes the position of such a request for the
// window's own. Where the window manager takes no such request (awesome), the window
// asks for its place itself.
// Returns false where it cannot be asked (not X11, not mapped).
bool MoveNativeFrame(const QWidget* window, const QRect& frame, const QMargins& margins);

// At a scale factor Qt asks the window manager to size `window` in steps of whole
// logical pixels (two screen pixels at 2, and at 1.5): this takes the steps back, so
// that the window, and the user, may give it any size in screen pixels. Qt asks for
// them again at each show. Returns whether there were steps to take back.
bool FreeNativeSizeSteps(const QWidget* window);

// The frame the window manager will put round `window`, shown but not yet mapped, as it
// answers when asked (_NET_REQUEST_FRAME_EXTENTS); waits for the answer at most
// `waitMs`. Nothing where it does not answer, or the window is mapped already.
std::optional<QMargins> AskNativeFrame(const QWidget* window, int waitMs);

// Puts `window`, not yet mapped, with its own area at `client` in screen pixels, exactly:
// at a scale factor Qt can only name even (or every other) screen pixels. Returns false
// where the window is mapped or the platform does not tell.
bool PlaceUnmappedNativeWindow(const QWidget* window, const QRect& client);
