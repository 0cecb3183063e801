#include "settings/ui/tplacement.h"

#include "platform/errors.h"
#include "settings/placement.h"

#include <QWidget>

namespace {

constexpr Qt::WindowStates kSizeStates = Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;

// The platform's show codes that leave a window minimized; every other code shows it,
// so that a window never opens hidden.
bool IsMinimizedCode(uint16_t show) { return show == 2 || show == 6 || show == 7; }

} // namespace

TPlacement::TPlacement(QWidget* owner, const QString& section)
    : QObject(owner)
{
    SetSection(section.isEmpty() && owner ? owner->objectName() : section);
}

void TPlacement::SetIniFileName(const QString& name) { iniFileName_ = name.left(MaxText); }

void TPlacement::SetSection(const QString& section) { section_ = section.left(MaxText); }

QWidget* TPlacement::Owner() const { return qobject_cast<QWidget*>(parent()); }

void TPlacement::RestorePlacement()
{
    if (iniFileName_.isEmpty())
        return;
    const TWindowPlacement p = ReadPlacement(iniFileName_, section_);
    QWidget* owner = Owner();
    if (!PlacementApplies(p) || !owner)
        return;

    const QRect frame(QPoint(p.NormPosL, p.NormPosT), QSize(p.NormPosR - p.NormPosL, p.NormPosB - p.NormPosT));
    Qt::WindowStates target = owner->windowState() & ~kSizeStates;
    if (IsMinimizedCode(p.ShowCmd)) {
        target |= Qt::WindowMinimized;
        if (p.Flags & PlaceRestoreToMaximized)
            target |= Qt::WindowMaximized;
    } else if (p.ShowCmd == ShowMaximized) {
        target |= Qt::WindowMaximized;
    }

    // The rectangle is the normal one: set it in the normal state, then the state.
    if (owner->windowState() & kSizeStates)
        owner->setWindowState(owner->windowState() & ~kSizeStates);
    owner->move(frame.topLeft());
    owner->resize(frame.size());
    restored_.reset();
    if (target & kSizeStates) {
        owner->setWindowState(target);
        restored_ = Applied{frame, owner->normalGeometry()};
    }
}

void TPlacement::SavePlacement()
{
    if (iniFileName_.isEmpty())
        return;
    QWidget* owner = Owner();
    if (!owner || !owner->isWindow() || !owner->windowHandle())
        throw SilentAbort(QStringLiteral("Unable to retrieve window placement"));

    const Qt::WindowStates state = owner->windowState();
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

    QRect frame(owner->pos(), owner->size());
    if (state & kSizeStates) {
        const QRect normal = owner->normalGeometry();
        if (restored_ && normal == restored_->normalGeometry) {
            // Still where the restore put it; Qt's normal geometry of a window never
            // shown in the normal state holds the frame position uncorrected.
            frame = restored_->frame;
        } else if (normal.isValid()) {
            const QPoint margins = owner->geometry().topLeft() - owner->frameGeometry().topLeft();
            frame = QRect(normal.topLeft() - margins, normal.size());
        }
    }
    p.NormPosL = CheckedNarrow<int16_t>(frame.left());
    p.NormPosT = CheckedNarrow<int16_t>(frame.top());
    p.NormPosR = CheckedNarrow<int16_t>(frame.left() + frame.width());
    p.NormPosB = CheckedNarrow<int16_t>(frame.top() + frame.height());

    WritePlacement(iniFileName_, section_, p);
}
