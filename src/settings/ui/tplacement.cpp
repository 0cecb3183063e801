#include "settings/ui/tplacement.h"

#include "platform/errors.h"
#include "platform/ui/native_frame.h"
#include "settings/placement.h"

#include <QCursor>
#include <QEvent>
#include <QWindowStateChangeEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <climits>

namespace {

constexpr Qt::WindowStates kSizeStates = Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;

// The platform's show codes that leave a window minimized; every other code shows it,
// so that a window never opens hidden.
bool IsMinimizedCode(uint16_t show) { return show == 2 || show == 6 || show == 7; }

// The frame the window manager gave the last window it framed: tool windows all get the
// same, so it is the best guess for a window not yet framed.
std::optional<QMargins> lastFrame;
// Whether the window manager announced that frame. One that does not (i3) puts a new
// window's frame, not the window, where the window asks to be.
bool lastFrameAnnounced = false;
// Whether the window manager puts the window's own corner, not its frame's, where a move
// asks for the frame's (i3 takes the request for the window's own).
bool movesPlaceClient = false;

// A client area smaller than this leaves nothing to use or grab.
constexpr QSize kSmallestClient(100, 30);
// A frame as the window system tells it. While a window manager reparents a window, Qt
// can read a half-made frame (negative, or as large as the window): not a frame.
bool IsFrame(const QMargins& m)
{
    constexpr int kThickest = 200;
    auto fits = [](int side) { return side >= 0 && side <= kThickest; };
    return !m.isNull() && fits(m.left()) && fits(m.top()) && fits(m.right()) && fits(m.bottom());
}

QRect Client(const QRect& frame, const QMargins& m) { return frame.marginsRemoved(m); }
QRect Frame(const QRect& client, const QMargins& m) { return client.marginsAdded(m); }

qint64 Area(const QRect& r) { return r.isEmpty() ? 0 : qint64(r.width()) * r.height(); }

qint64 Distance(const QRect& area, QPoint p)
{
    const qint64 dx = std::max({area.left() - p.x(), 0, p.x() - area.right()});
    const qint64 dy = std::max({area.top() - p.y(), 0, p.y() - area.bottom()});
    return dx * dx + dy * dy;
}

// The screen a frame is on the most, else the one nearest to it.
QRect NearestScreen(const QRect& frame, const QList<QRect>& screens)
{
    QRect best = screens.first();
    qint64 bestArea = -1, bestDistance = LLONG_MAX;
    for (const QRect& area : screens) {
        const qint64 overlap = Area(frame & area);
        const qint64 distance = Distance(area, frame.center());
        if (overlap > bestArea || (overlap == 0 && bestArea == 0 && distance < bestDistance)) {
            best = area;
            bestArea = overlap;
            bestDistance = distance;
        }
    }
    return best;
}

// The stored rectangle is in screen pixels; Qt's geometry is in logical ones, the screen
// pixels divided by the scale factor.
double Ratio(const QWidget* w)
{
    const QWindow* window = w->windowHandle();
    return window ? window->devicePixelRatio() : w->devicePixelRatioF();
}

QRect Scaled(const QRect& r, double by)
{
    if (by == 1.0)
        return r;
    const int left = qRound(r.left() * by), top = qRound(r.top() * by);
    return QRect(left, top, qRound((r.left() + r.width()) * by) - left, qRound((r.top() + r.height()) * by) - top);
}

QMargins Scaled(const QMargins& m, double by)
{
    return by == 1.0 ? m : QMargins(qRound(m.left() * by), qRound(m.top() * by), qRound(m.right() * by), qRound(m.bottom() * by));
}

// The screens that are monitors. Where RandR monitors split one output (xrandr
// --setmonitor), the output stays a screen of its own, across them: no monitor shows it
// whole, and a window on it may be cut in two by the seam.
QList<QScreen*> Monitors()
{
    const QList<QScreen*> all = QGuiApplication::screens();
    QList<QScreen*> monitors;
    for (QScreen* s : all) {
        const QRect g = s->geometry();
        const bool spans = std::any_of(all.begin(), all.end(), [&](const QScreen* other) {
            return other != s && g.contains(other->geometry()) && g != other->geometry();
        });
        if (!spans)
            monitors << s;
    }
    return monitors.isEmpty() ? all : monitors;
}

// The monitors' available areas (without panels and task bars) in screen pixels.
QList<QRect> AvailableAreas()
{
    QList<QRect> areas;
    for (const QScreen* s : Monitors())
        if (!s->availableGeometry().isEmpty())
            areas << Scaled(s->availableGeometry(), s->devicePixelRatio());
    return areas;
}

// The monitor a window with no place of its own goes to: the one with the pointer, else
// the primary one (or the first of those it spans).
QScreen* MonitorForANewWindow()
{
    const QList<QScreen*> monitors = Monitors();
    if (monitors.isEmpty())
        return nullptr;
    const QPoint pointer = QCursor::pos();
    for (QScreen* m : monitors)
        if (m->geometry().contains(pointer) && !m->availableGeometry().isEmpty())
            return m;
    QScreen* primary = QGuiApplication::primaryScreen();
    if (monitors.contains(primary) && !primary->availableGeometry().isEmpty())
        return primary;
    for (QScreen* m : monitors)
        if (primary && primary->geometry().contains(m->geometry()))
            return m;
    return monitors.first();
}

// The smallest client area that shows every control of the window, as the design
// places them.
QSize ShowsEveryControl(const QWidget* w)
{
    QSize size = w->minimumSize().expandedTo(kSmallestClient);
    const QRect controls = w->childrenRect();
    if (controls.isValid())
        size = size.expandedTo(QSize(controls.right() + 1, controls.bottom() + 1));
    return size;
}

// How long after its first paint a new window may still be moved by the window manager
// without being told (icewm); well past the last mending.
constexpr qint64 kSettlingMs = 1000;

// How long the first window of a run waits for the window manager to say which frame it
// will get (it answers in a millisecond or two).
constexpr int kAskFrameMs = 100;

// How long after a window appears the window manager may still move it on its own
// (fluxbox and icewm settle a new frame in more than one step, icewm on a slow machine
// later than a quarter of a second).
constexpr int kSettleChecksMs[] = {0, 60, 250, 700};

// Owned by another window, or modal: minimized, it would take its owner along.
bool IsToolWindow(const QWidget* w) { return w->parentWidget() || w->isModal(); }

// A place no normal window has: the maximized window's own area (with whatever frame),
// or a frame that fills a monitor's free area both ways (a restore leaves a normal one a
// row short of that).
bool IsMaximizedPlace(const TNativePlace& seen, const std::optional<QRect>& maximizedClient)
{
    if (maximizedClient && seen.client == *maximizedClient)
        return true;
    const QRect frame = seen.Frame();
    const QList<QRect> areas = AvailableAreas();
    return std::any_of(areas.begin(), areas.end(), [&](const QRect& a) {
        return frame.contains(a);
    });
}

} // namespace

TPlacement::TPlacement(QWidget* owner, const QString& section)
    : QObject(owner)
{
    clock_.start();
    SetSection(section.isEmpty() && owner ? owner->objectName() : section);
    if (owner)
        owner->installEventFilter(this);
}

void TPlacement::SetIniFileName(const QString& name) { iniFileName_ = name.left(kMaxText); }

void TPlacement::SetSection(const QString& section) { section_ = section.left(kMaxText); }

QWidget* TPlacement::Owner() const { return qobject_cast<QWidget*>(parent()); }

QSize TPlacement::MinimumClient() const
{
    // Taken at the restore, while the controls stand where the design puts them: some
    // stretch with the window later.
    if (minimum_)
        return *minimum_;
    const QWidget* owner = Owner();
    return owner ? Scaled(QRect(QPoint(), ShowsEveryControl(owner)), Ratio(owner)).size() : kSmallestClient;
}

QMargins TPlacement::CurrentMargins() const
{
    const QWidget* owner = Owner();
    const QWindow* window = owner ? owner->windowHandle() : nullptr;
    if (!window || !window->handle())
        return QMargins();
    if (const auto native = NativePlace(owner))
        return native->framed ? native->frame : QMargins();
    return Scaled(window->frameMargins(), Ratio(owner));
}

void TPlacement::NoteMargins()
{
    const QWidget* owner = Owner();
    if (!owner || !owner->isVisible())
        return;
    const auto native = NativePlace(owner);
    toldPlaces_ = toldPlaces_ || native.has_value();
    if (native && native->maximized)
        maximizedClient_ = native->client;
    if (!(owner->windowState() & kSizeStates) && !(native && native->maximized))
        qtNormal_ = owner->geometry();
    // Only the frame of the normal state: a maximized window loses its borders, and a
    // rolled-up one its lower edge.
    // (A rolled-up window's own area may be unmapped: then the window system is asked.)
    shaded_ = native ? native->shaded : NativeShaded(owner);
    if ((owner->windowState() & kSizeStates) || shaded_ || (native && (native->maximized || native->hidden)))
        return;
    const QMargins m = native ? (native->framed ? native->frame : QMargins()) : CurrentMargins();
    if (native && (IsFrame(m) || !native->framed)) {
        const QRect frame = native->Frame();
        if (normals_.isEmpty() || normals_.last().Frame() != frame) {
            // Room for the steps of a maximize besides the place before it.
            normals_.append(*native);
            if (normals_.size() > 8)
                normals_.removeFirst();
        }
    }
    if (!IsFrame(m))
        return;
    margins_ = m;
    lastFrame = m;
    lastFrameAnnounced = native && native->announced;
}

void TPlacement::NoteShownPlace()
{
    QWidget* owner = Owner();
    if (owner && owner->isVisible())
        NoteMargins();
}

void TPlacement::Mend()
{
    // Where the window manager put the window elsewhere than the restore meant (it
    // framed it after, or placed it its own way), the frame goes where it was meant.
    QWidget* owner = Owner();
    if (!meant_ || !owner || !owner->isVisible() || (owner->windowState() & kSizeStates))
        return;
    const auto native = NativePlace(owner);
    if (native) {
        if (native->maximized || native->hidden || !native->framed || !IsFrame(native->frame))
            return;
        // With the frame now known, the place still shows every control, on the screen.
        const QRect target = UsablePlace(*meant_, MinimumClient(), native->frame, AvailableAreas());
        const QPoint inset(native->frame.left(), native->frame.top());
        if (asked_ && !inset.isNull() && native->client.topLeft() == *asked_)
            movesPlaceClient = true;
        if (native->Frame() != target) {
            const QRect ask = movesPlaceClient ? target.translated(inset) : target;
            if (MoveNativeFrame(owner, ask, native->frame) && ask.topLeft() != native->Frame().topLeft())
                asked_ = ask.topLeft();
        }
        return;
    }
    const QMargins m = CurrentMargins();
    if (IsFrame(m)) {
        const double k = Ratio(owner);
        const QRect target = UsablePlace(*meant_, MinimumClient(), m, AvailableAreas());
        if (Frame(Scaled(owner->geometry(), k), m) != target)
            owner->setGeometry(Scaled(Client(target, m), 1.0 / k));
    }
}

void TPlacement::MendSoon(const QRect& meant)
{
    meant_ = meant;
    const int round = ++mendRound_;
    for (const int ms : kSettleChecksMs)
        QTimer::singleShot(ms, this, [this, round] {
            if (round == mendRound_)
                Mend();
        });
    QTimer::singleShot(kSettleChecksMs[std::size(kSettleChecksMs) - 1] + 1, this, [this, round] {
        if (round == mendRound_)
            meant_.reset();
    });
}

QRect TPlacement::UsablePlace(const QRect& frame, QSize minimum, const QMargins& margins, const QList<QRect>& screens)
{
    if (screens.isEmpty())
        return frame;
    const QRect screen = NearestScreen(frame, screens);
    const QSize smallest = Frame(QRect(QPoint(), minimum), margins).size().boundedTo(screen.size());
    QSize size = frame.size().expandedTo(smallest).boundedTo(screen.size());
    // A window manager may take a window that fills the free area both ways for one the
    // user maximized (xfwm4 maximizes it as it maps it): one row short, it is a normal one.
    if (size == screen.size() && size.height() > smallest.height())
        size.rheight() -= 1;
    const bool wholly = std::any_of(screens.begin(), screens.end(), [&](const QRect& a) { return a.contains(frame); });
    if (size == frame.size() && wholly)
        return frame;
    // Mended: then wholly onto the screen it is nearest to.
    QRect place(frame.topLeft(), size);
    const QRect on = NearestScreen(place, screens);
    place.moveLeft(std::clamp(place.left(), on.left(), on.right() + 1 - place.width()));
    place.moveTop(std::clamp(place.top(), on.top(), on.bottom() + 1 - place.height()));
    return place;
}

void TPlacement::RestorePlacement()
{
    if (iniFileName_.isEmpty())
        return;
    QWidget* owner = Owner();
    // At a scale factor Qt asks the window manager for resize steps from a base size of
    // minus two screen pixels, which fluxbox turns into a window 65536 pixels wide.
    if (QWindow* window = owner ? owner->windowHandle() : nullptr; window && window->baseSize() != QSize(0, 0))
        window->setBaseSize(QSize(0, 0));
    TWindowPlacement p = ReadPlacement(iniFileName_, section_);
    if (!owner)
        return;
    if (!PlacementApplies(p)) {
        // No place of its own: where it opens of itself, unless that is not wholly on one
        // screen (centred on a desktop of two monitors, or over an owner on a monitor that
        // is gone): then centred on the screen with the pointer, else the primary one.
        const auto centred = CentredOnOneScreen();
        if (!centred)
            return;
        p = TWindowPlacement{};
        p.NormPosL = CheckedNarrow<int16_t>(centred->left());
        p.NormPosT = CheckedNarrow<int16_t>(centred->top());
        p.NormPosR = CheckedNarrow<int16_t>(centred->left() + centred->width());
        p.NormPosB = CheckedNarrow<int16_t>(centred->top() + centred->height());
    }

    // The frame the window will have: its own if a window manager has framed it already,
    // else the one the last framed window got.
    QMargins margins = CurrentMargins();
    const bool framed = IsFrame(margins);
    if (!framed && !lastFrame) {
        // The first window of a run: the window manager tells the frame it will give it,
        // so that the window is mapped at its place already.
        if (const auto asked = AskNativeFrame(owner, kAskFrameMs); asked && IsFrame(*asked)) {
            lastFrame = *asked;
            lastFrameAnnounced = true;
        }
    }
    // Where the frame is not known still, the window manager is asked to put the frame's
    // corner (not the window's own) at the place's corner: the size is mended once the
    // frame is known, the position is right from the first map.
    const bool frameKnown = framed || lastFrame.has_value();
    if (!framed)
        margins = lastFrame.value_or(QMargins());
    // A window manager that announces no frame puts the frame's corner where the window
    // asks to be: the window asks for the frame's corner there too.
    const bool byCorner = !framed && (!frameKnown || !lastFrameAnnounced);

    const double k = Ratio(owner);
    const QRect stored(QPoint(p.NormPosL, p.NormPosT), QSize(p.NormPosR - p.NormPosL, p.NormPosB - p.NormPosT));
    minimum_.reset();
    minimum_ = MinimumClient();
    const QRect frame = UsablePlace(stored, *minimum_, margins, AvailableAreas());

    Qt::WindowStates target = owner->windowState() & ~kSizeStates;
    if (IsMinimizedCode(p.ShowCmd)) {
        if (!IsToolWindow(owner))
            target |= Qt::WindowMinimized;
        if (p.Flags & kPlaceRestoreToMaximized)
            target |= Qt::WindowMaximized;
    } else if (p.ShowCmd == kShowMaximized) {
        target |= Qt::WindowMaximized;
    }

    // The rectangle is the normal one: set it in the normal state, then the state.
    if (owner->windowState() & kSizeStates)
        owner->setWindowState(owner->windowState() & ~kSizeStates);
    const QRect client = Client(frame, margins);
    // Asked by the frame's corner, the window itself is put there before it is framed.
    const QRect asked = byCorner && frameKnown ? QRect(frame.topLeft(), client.size()) : client;
    owner->setGeometry(Scaled(asked, 1.0 / k));
    QWindow* window = owner->windowHandle();
    if (!frameKnown && window)
        window->setFramePosition(Scaled(frame, 1.0 / k).topLeft());
    // Qt names every other screen pixel at a scale factor: to the pixel, while the window
    // is not yet mapped (after that, the window manager moves it).
    if (k != 1.0)
        PlaceUnmappedNativeWindow(owner, QRect(byCorner ? frame.topLeft() : client.topLeft(), client.size()));
    asked_.reset();
    meant_.reset();
    ++mendRound_;
    pending_ = stored;
    restored_.reset();
    normals_.clear();
    qtNormal_.reset();
    maximizedClient_.reset();
    if (target & kSizeStates)
        owner->setWindowState(target);
    // Also for the normal state: a window manager may maximize a window that fills the
    // screen's free area on its own (xfwm4).
    restored_ = Applied{frame, owner->normalGeometry()};
}

std::optional<QRect> TPlacement::CentredOnOneScreen() const
{
    const QWidget* owner = Owner();
    const QList<QRect> areas = AvailableAreas();
    if (!owner || areas.isEmpty())
        return std::nullopt;
    const QMargins current = CurrentMargins();
    const QMargins margins = IsFrame(current) ? current : lastFrame.value_or(QMargins());
    const QRect frame = Frame(Scaled(owner->geometry(), Ratio(owner)), margins);
    if (std::any_of(areas.begin(), areas.end(), [&](const QRect& a) { return a.contains(frame); }))
        return std::nullopt;
    const QScreen* screen = MonitorForANewWindow();
    if (!screen)
        return std::nullopt;
    const QRect area = Scaled(screen->availableGeometry(), screen->devicePixelRatio());
    QRect centred(QPoint(), frame.size().boundedTo(area.size()));
    centred.moveCenter(area.center());
    return centred;
}

bool TPlacement::eventFilter(QObject* watched, QEvent* event)
{
    QWidget* owner = Owner();
    if (watched != owner)
        return false;
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Paint:
        break;
    case QEvent::WindowStateChange: {
        // Back from maximized: to the normal place it had, wherever the window manager
        // means to put it.
        const auto* change = static_cast<QWindowStateChangeEvent*>(event);
        if ((change->oldState() & kSizeStates) && !(owner->windowState() & kSizeStates) && owner->isVisible()) {
            if (const auto normal = NormalFrame())
                MendSoon(*normal);
        }
        return false;
    }
    default:
        return false;
    }
    if (!owner->isVisible())
        return false;
    // Also at a paint while the window settles: a window manager places a new frame
    // without telling the window (icewm). Later moves are told, and a paint asks nothing.
    if (event->type() == QEvent::Show)
        firstPaintAt_.reset();
    if (event->type() == QEvent::Paint) {
        const qint64 now = clock_.elapsed();
        if (!firstPaintAt_)
            firstPaintAt_ = now;
        const bool settling = pending_ || meant_ || normals_.isEmpty() || now - *firstPaintAt_ < kSettlingMs;
        if (!settling)
            return false;
    }
    NoteMargins();
    // Moved or resized by the window manager while it settles the window: back at once
    // to where it is meant to be.
    if (meant_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        Mend();
    // Painted: mapped, so framed by now if anything frames it.
    if (pending_ && event->type() == QEvent::Paint) {
        const QRect meant = *pending_;
        pending_.reset();
        // Qt has asked for its size steps again in the show: to the pixel, also for the
        // user's own resizing.
        FreeNativeSizeSteps(owner);
        MendSoon(meant);
    }
    return false;
}

std::optional<QRect> TPlacement::NormalFrame() const
{
    // The last frame the window had in the normal state, but never one it had maximized
    // or on its way there, however long the way took: a window manager moves and resizes
    // a window before it says that it maximized it (fluxbox moves it to the corner first,
    // then sizes it), and a loaded machine sees each step. Decided by what the places
    // are, never by when they were seen.
    const QWidget* owner = Owner();
    const auto native = owner ? NativePlace(owner) : std::nullopt;
    const std::optional<QRect> maximized = native && native->maximized ? native->client : maximizedClient_;
    bool onTheWay = true;
    for (qsizetype i = normals_.size() - 1; i >= 0; --i) {
        const TNativePlace& seen = normals_[i];
        if (IsMaximizedPlace(seen, maximized))
            continue;
        // The steps just before the maximize that put the window's own corner where the
        // maximized window has it. A normal window there would have its frame off the
        // screen (a maximized one loses its borders), so no user's place is lost.
        onTheWay = onTheWay && maximized && seen.client.topLeft() == maximized->topLeft();
        if (!onTheWay)
            return seen.Frame();
    }
    if (restored_)
        return restored_->frame;
    return std::nullopt;
}

void TPlacement::SavePlacement()
{
    if (iniFileName_.isEmpty())
        return;
    QWidget* owner = Owner();
    if (!owner || !owner->isWindow() || !owner->windowHandle())
        throw SilentAbort(QStringLiteral("Unable to retrieve window placement"));
    NoteMargins();
    Qt::WindowStates state = owner->windowState();
    // Rolled up is not minimized, though a window manager may say hidden for both.
    if ((state & Qt::WindowMinimized) && (shaded_ || NativeShaded(owner)))
        state &= ~Qt::WindowMinimized;
    const double k = Ratio(owner);
    // The frame of the normal state. A hidden window has lost its frame, and a maximized
    // one has another: the one it had while shown in the normal state counts.
    QMargins margins = CurrentMargins();
    if (!margins.isNull() && !IsFrame(margins))
        margins = QMargins();
    if (!owner->isVisible() || (state & kSizeStates))
        margins = margins_.value_or(lastFrame.value_or(margins));

    TWindowPlacement p;
    if (state & Qt::WindowMinimized) {
        p.ShowCmd = kShowMinimized;
        if (state & (Qt::WindowMaximized | Qt::WindowFullScreen))
            p.Flags |= kPlaceRestoreToMaximized;
    } else if (state & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
        p.ShowCmd = kShowMaximized;
    } else {
        p.ShowCmd = kShowNormal;
    }

    QRect frame = Frame(Scaled(owner->geometry(), k), margins);
    const auto native = owner->isVisible() ? NativePlace(owner) : std::nullopt;
    if (!(state & kSizeStates)) {
        // What the window system says: Qt's own idea of the place may lag behind it.
        if (native && !native->maximized && (!native->framed || IsFrame(native->frame)))
            frame = native->Frame();
        else if (!owner->isVisible() && !normals_.isEmpty())
            frame = normals_.last().Frame(); // as it was last seen
    } else {
        // Where the window system tells places, the last normal one it told (or the
        // restored one); else Qt's normal geometry, unless that is still the restored one,
        // or a step of the maximize Qt took for normal (told before the state): then where
        // Qt had the window before.
        const QRect normal = owner->normalGeometry();
        const auto seen = NormalFrame();
        const bool maximizing = maximizedClient_ && Scaled(normal, k).topLeft() == maximizedClient_->topLeft();
        if (toldPlaces_ && seen)
            frame = *seen;
        else if (restored_ && normal == restored_->normalGeometry)
            frame = restored_->frame;
        else if (normal.isValid() && !maximizing)
            frame = Frame(Scaled(normal, k), margins);
        else if (qtNormal_)
            frame = Frame(Scaled(*qtNormal_, k), margins);
    }
    p.NormPosL = CheckedNarrow<int16_t>(frame.left());
    p.NormPosT = CheckedNarrow<int16_t>(frame.top());
    p.NormPosR = CheckedNarrow<int16_t>(frame.left() + frame.width());
    p.NormPosB = CheckedNarrow<int16_t>(frame.top() + frame.height());

    WritePlacement(iniFileName_, section_, p);
}
