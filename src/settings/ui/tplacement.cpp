#include "settings/ui/tplacement.h"

#include "platform/errors.h"
#include "settings/placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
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

// A client area smaller than this leaves nothing to use or grab.
constexpr QSize kSmallestClient(100, 30);
// How much of a title bar must be on a screen for a user to take hold of it, and the
// height assumed for it where no frame is known.
constexpr int kGrip = 100;
constexpr int kTitleHeight = 20;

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

QRect TitleBar(const QRect& frame, const QMargins& margins)
{
    return QRect(frame.left(), frame.top(), frame.width(), std::min(frame.height(), std::max(margins.top(), kTitleHeight)));
}

bool CanBeGrabbed(const QRect& frame, const QMargins& margins, const QList<QRect>& screens)
{
    const QRect title = TitleBar(frame, margins);
    for (const QRect& area : screens) {
        const QRect seen = title & area;
        if (seen.height() == title.height() && seen.width() >= std::min(kGrip, title.width()))
            return true;
    }
    return false;
}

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

QList<QRect> AvailableAreas()
{
    QList<QRect> areas;
    for (const QScreen* s : QGuiApplication::screens())
        if (!s->availableGeometry().isEmpty())
            areas << s->availableGeometry();
    return areas;
}

// Owned by another window, or modal: minimized, it would take its owner along.
bool IsToolWindow(const QWidget* w) { return w->parentWidget() || w->isModal(); }

} // namespace

TPlacement::TPlacement(QWidget* owner, const QString& section)
    : QObject(owner)
{
    SetSection(section.isEmpty() && owner ? owner->objectName() : section);
    if (owner)
        owner->installEventFilter(this);
}

void TPlacement::SetIniFileName(const QString& name) { iniFileName_ = name.left(MaxText); }

void TPlacement::SetSection(const QString& section) { section_ = section.left(MaxText); }

QWidget* TPlacement::Owner() const { return qobject_cast<QWidget*>(parent()); }

QMargins TPlacement::CurrentMargins() const
{
    const QWidget* owner = Owner();
    const QWindow* window = owner ? owner->windowHandle() : nullptr;
    return window && window->handle() ? window->frameMargins() : QMargins();
}

void TPlacement::NoteMargins()
{
    // Only the frame of the normal state: a maximized window loses its borders.
    const QWidget* owner = Owner();
    if (!owner || !owner->isVisible() || (owner->windowState() & kSizeStates))
        return;
    const QMargins m = CurrentMargins();
    if (!IsFrame(m))
        return;
    margins_ = m;
    lastFrame = m;
}

QRect TPlacement::UsablePlace(const QRect& frame, QSize minimum, const QMargins& margins, const QList<QRect>& screens)
{
    if (screens.isEmpty())
        return frame;
    const QRect screen = NearestScreen(frame, screens);
    const QSize smallest = Frame(QRect(QPoint(), minimum), margins).size().boundedTo(screen.size());
    const QSize size = frame.size().expandedTo(smallest).boundedTo(screen.size());
    if (size == frame.size() && CanBeGrabbed(frame, margins, screens))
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
    const TWindowPlacement p = ReadPlacement(iniFileName_, section_);
    QWidget* owner = Owner();
    if (!PlacementApplies(p) || !owner)
        return;

    // The frame the window will have: its own if a window manager has framed it already,
    // else the one the last framed window got.
    QMargins margins = CurrentMargins();
    const bool framed = IsFrame(margins);
    if (!framed)
        margins = lastFrame.value_or(QMargins());

    const QRect stored(QPoint(p.NormPosL, p.NormPosT), QSize(p.NormPosR - p.NormPosL, p.NormPosB - p.NormPosT));
    const QSize minimum = owner->minimumSize().expandedTo(kSmallestClient);
    const QRect frame = UsablePlace(stored, minimum, margins, AvailableAreas());

    Qt::WindowStates target = owner->windowState() & ~kSizeStates;
    if (IsMinimizedCode(p.ShowCmd)) {
        if (!IsToolWindow(owner))
            target |= Qt::WindowMinimized;
        if (p.Flags & PlaceRestoreToMaximized)
            target |= Qt::WindowMaximized;
    } else if (p.ShowCmd == ShowMaximized) {
        target |= Qt::WindowMaximized;
    }

    // The rectangle is the normal one: set it in the normal state, then the state.
    if (owner->windowState() & kSizeStates)
        owner->setWindowState(owner->windowState() & ~kSizeStates);
    owner->setGeometry(Client(frame, margins));
    restored_.reset();
    pending_.reset();
    if (target & kSizeStates) {
        owner->setWindowState(target);
        restored_ = Applied{frame, owner->normalGeometry()};
    } else if (!framed) {
        pending_ = frame;
    }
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
    default:
        return false;
    }
    if (!owner->isVisible())
        return false;
    NoteMargins();
    // Painted: mapped, so framed by now if anything frames it.
    if (!pending_ || event->type() != QEvent::Paint)
        return false;
    const QMargins m = CurrentMargins();
    if (m.isNull()) {
        pending_.reset(); // on the screen, and nothing frames it
    } else if (IsFrame(m)) {
        // Where the guess of the frame was wrong, put the frame where the restore meant
        // it, once.
        const QRect meant = *pending_;
        pending_.reset();
        if (!(owner->windowState() & kSizeStates) && Frame(owner->geometry(), m) != meant)
            owner->setGeometry(Client(meant, m));
    }
    return false;
}

void TPlacement::SavePlacement()
{
    if (iniFileName_.isEmpty())
        return;
    QWidget* owner = Owner();
    if (!owner || !owner->isWindow() || !owner->windowHandle())
        throw SilentAbort(QStringLiteral("Unable to retrieve window placement"));
    NoteMargins();
    const Qt::WindowStates state = owner->windowState();
    // The frame of the normal state. A hidden window has lost its frame, and a maximized
    // one has another: the one it had while shown in the normal state counts.
    QMargins margins = CurrentMargins();
    if (!margins.isNull() && !IsFrame(margins))
        margins = QMargins();
    if (!owner->isVisible() || (state & kSizeStates))
        margins = margins_.value_or(lastFrame.value_or(margins));

    TWindowPlacement p;
    if (state & Qt::WindowMinimized) {
        p.ShowCmd = ShowMinimized;
        if (state & (Qt::WindowMaximized | Qt::WindowFullScreen))
            p.Flags |= PlaceRestoreToMaximized;
    } else if (state & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
        p.ShowCmd = ShowMaximized;
    } else {
        p.ShowCmd = ShowNormal;
    }

    QRect frame = Frame(owner->geometry(), margins);
    if (state & kSizeStates) {
        const QRect normal = owner->normalGeometry();
        if (restored_ && normal == restored_->normalGeometry)
            frame = restored_->frame; // still where the restore put it
        else if (normal.isValid())
            frame = Frame(normal, margins);
    }
    p.NormPosL = CheckedNarrow<int16_t>(frame.left());
    p.NormPosT = CheckedNarrow<int16_t>(frame.top());
    p.NormPosR = CheckedNarrow<int16_t>(frame.left() + frame.width());
    p.NormPosB = CheckedNarrow<int16_t>(frame.top() + frame.height());

    WritePlacement(iniFileName_, section_, p);
}
