#include "app/panel_clock.h"

#include "platform/ui/look.h"

#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/locale_text.h"
#include "platform/ui/accessible.h"
#include "platform/ui/handler.h"
#include "platform/ui/lock_keys.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QTimer>
#include <algorithm>
#include <mutex>

namespace {
// Five looks a second, so a new second appears at most about a fifth of a second late.
constexpr int kTickMs = 200;
constexpr int kTimeTextLength = 20;
constexpr int kHintLength = 255;
// Entry i belongs to bit 1u << i of lastLockKeys_, so the order here must follow the order of the
// lock key bits.
const char* const kLockTexts[3] = {"NUM", "CAPS", "SCRL"};
// Graphics, system, user: the same order as the figures arrays in paintEvent and AccessibleText.
const char* const kResourceTexts[3] = {"GDI:", "SYS:", "USR:"};
const char* const kResourceWords[3] = {"GDI", "SYS", "USR"};

// The panel as a screen reader meets it: a named display whose text is what the
// boxes show, with a press action that switches the mode as a click does.
class PanelClockAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit PanelClockAccessible(TPanelClock* panel) : QAccessibleWidget(panel, QAccessible::StaticText) {}
    // The cast holds because the constructor accepts nothing but a TPanelClock.
    TPanelClock* Panel() const { return static_cast<TPanelClock*>(widget()); }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The pointer travels as void*, so it must be cast to the text interface first: with two
        // base classes that part lies at another address than the object itself.
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text t) const override
    {
        // What it is and what it shows, as one: a label's text is not read on its own.
        if (t == QAccessible::Name && Panel()->accessibleName().isEmpty())
            return Panel()->AccessibleName() + QStringLiteral(": ") + Panel()->AccessibleText();
        if (t == QAccessible::Value)
            return Panel()->AccessibleText();
        return QAccessibleWidget::text(t);
    }

    // Orca says a window's unrelated labels (a label with no relation) before each
    // message the window announces: the switch made on the focused panel would be heard
    // twice, once there and once in its message. So while it has the focus the panel is
    // related, as what it is: the control of what it shows, a press switching it.
    QList<std::pair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match = QAccessible::AllRelations) const override
    {
        auto all = QAccessibleWidget::relations(match);
        if (Panel()->hasFocus() && (match & QAccessible::Controller))
            all.append({const_cast<PanelClockAccessible*>(this), QAccessible::Controller});
        return all;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override
    {
        if (action == pressAction())
            Panel()->Press();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    // Read-only text without a caret or selection.
    QString text(int start, int end) const override { return Panel()->AccessibleText().mid(start, end - start); }
    int characterCount() const override { return int(Panel()->AccessibleText().size()); }
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* start, int* end) const override
    {
        *start = *end = offset;
        return {};
    }
};

// Qt asks this for objects of every class; null means "not mine" and lets the other factories
// answer.
QAccessibleInterface* PanelClockFactory(const QString&, QObject* object)
{
    if (auto* panel = qobject_cast<TPanelClock*>(object))
        return new PanelClockAccessible(panel);
    return nullptr;
}
} // namespace

// Gives four boxes in the clock mode, the time box first, and three in the resources mode;
// paintEvent indexes them on that promise. With width 219, clock width 96, space 1 and bevel 1,
// the clock mode gives 0-96, 97-136, 137-176 and 177-218, the last box taking the two pixels left
// by the division. The resources mode gives 0-72, 73-145 and 146-218.
std::vector<PanelBox> PanelBoxes(TPanelMode mode, int width, int clockWidth, int space, int bevelWidth)
{
    // Right edges are exclusive, and the last box reaches to one gap short of the
    // panel's edge whatever the division left over.
    const int right = width;
    std::vector<PanelBox> boxes;
    int left = 0;
    if (mode == pmClock) {
        boxes.push_back({0, std::min(right, clockWidth), true});
        left = clockWidth + space;
    }
    // Three gaps: two between the boxes and one at the right edge. At width 96 with a 96-pixel
    // clock this is (96 - 97 - 3) / 3 = -1, so the lock boxes end left of where they start and are
    // marked as not drawn.
    int w = (right - left - 3 * space) / 3; // truncates toward zero, also when negative
    for (int i = 1; i <= 3; ++i) {
        if (i == 3)
            w = right;
        const int boxRight = std::min(left + w, right - space);
        const bool drawn = mode == pmResources || boxRight - left > 2 * bevelWidth;
        boxes.push_back({left, boxRight, drawn});
        left = boxRight + space;
    }
    return boxes;
}

TPanelClock::TPanelClock(QWidget* owner)
    : QWidget(owner), alertFont_(QApplication::font()), alertColor_(Qt::black),
      hint2_(QStringLiteral("Click to see clock"))
{
    // First: setting the panel up already asks for its accessible reading.
    static std::once_flag accessible;
    // The factory serves the whole process, so it is installed once however many panels are made.
    std::call_once(accessible, [] { QAccessible::installFactory(&PanelClockFactory); });
    InstallLockKeyReader();
    // Tab reaches it; a mouse click does not take the focus, as before.
    setFocusPolicy(Qt::TabFocus);
    setToolTip(QStringLiteral("Click to see system resources"));
    setMinimumWidth(clockWidth_);
    setGeometry(0, 0, 219, 16);
    timer_ = new QTimer(this);
    timer_->setInterval(kTickMs);
    Bind(timer_, &QTimer::timeout, this, &TPanelClock::Tick);
    timer_->start();
}

// Worked out at each call while matching, so a later change of the panel's font is followed
// without touching alertFont_.
QFont TPanelClock::AlertFont() const { return alertMatchFont_ ? font() : alertFont_; }

QColor TPanelClock::AlertColor() const { return alertMatchFont_ ? QColor(Qt::red) : alertColor_; }

void TPanelClock::SetAlertFont(const QFont& font, const QColor& color)
{
    alertFont_ = font;
    alertColor_ = color;
    // Cleared directly: SetAlertMatchFont(false) would overwrite the font and colour just stored
    // with the panel's font and red.
    alertMatchFont_ = false;
    update();
}

void TPanelClock::SetAlertLevel(int level)
{
    if (level == alertLevel_)
        return;
    // A figure alerts when it is strictly below the level: at 20, 19% alerts and 20% does not. A
    // level of 150 is kept as 100.
    alertLevel_ = std::clamp(level, 0, 100);
    update();
}

void TPanelClock::SetAlertMatchFont(bool match)
{
    // Freezes the look the match gave until now. Nothing changes on screen at that moment, which
    // is why only turning the match on asks for a repaint.
    if (alertMatchFont_ && !match) {
        alertFont_ = font();
        alertColor_ = Qt::red;
    }
    alertMatchFont_ = match;
    if (match)
        update();
}

void TPanelClock::SetBevel(TPanelBevel bevel)
{
    bevel_ = bevel;
    update();
}

void TPanelClock::SetBevelWidth(int width)
{
    // A width out of range raises the error before the assignment, so the old width stays.
    bevelWidth_ = CheckedRange(width, 1, 32767);
    update();
}

void TPanelClock::SetClockWidth(int width)
{
    clockWidth_ = CheckedNarrow<int16_t>(width);
    // The panel is never narrower than its time box: Qt holds every later resize
    // to the minimum, and a panel now too narrow grows to it.
    setMinimumWidth(std::max(clockWidth_, 0));
    update();
}

void TPanelClock::SetSpace(int space)
{
    space_ = CheckedNarrow<int16_t>(space);
    update();
}

void TPanelClock::SetHint2(const QString& hint) { hint2_ = hint.left(kHintLength); }

void TPanelClock::SetPanelMode(TPanelMode mode) { ChangeMode(mode); }

QColor TPanelClock::Color() const { return palette().color(QPalette::Window); }

void TPanelClock::SetColor(const QColor& color) { SetPaletteColor(this, QPalette::Window, color); }

QColor TPanelClock::FontColor() const { return palette().color(QPalette::WindowText); }

void TPanelClock::SetFontColor(const QColor& color) { SetPaletteColor(this, QPalette::WindowText, color); }

QString TPanelClock::TimeText() const
{
    return LongTimeText(Clock::Instance().Now().time()).left(kTimeTextLength);
}

void TPanelClock::Tick() { Refresh(false); }

void TPanelClock::Refresh(bool force)
{
    if (mode_ == pmClock) {
        const uint16_t keys = SystemFigures::Instance().LockKeys() & (LockKey::Num | LockKey::Caps | LockKey::Scroll);
        const QString time = TimeText();
        if (force || time != lastTimeText_ || keys != lastLockKeys_) {
            lastTimeText_ = time;
            lastLockKeys_ = keys;
            repaint();
            AnnounceDisplay();
        }
    } else {
        const FreeResources figures = SystemFigures::Instance().Resources();
        if (force || figures != lastFigures_) {
            lastFigures_ = figures;
            repaint();
            AnnounceDisplay();
        }
    }
}

QString TPanelClock::AccessibleName() const
{
    return mode_ == pmClock ? QStringLiteral("Clock") : QStringLiteral("System resources");
}

// Reads the stored values, not fresh ones, so that what is spoken matches what is drawn. In the
// resources mode it reads like "GDI 85%, SYS 80%, USR 78%".
QString TPanelClock::AccessibleText() const
{
    QStringList parts;
    if (mode_ == pmClock) {
        parts << lastTimeText_;
        for (int i = 0; i < 3; ++i)
            if (lastLockKeys_ & (1u << i))
                parts << QString::fromLatin1(kLockTexts[i]);
    } else {
        const int16_t figures[3] = {lastFigures_.Graphics, lastFigures_.System, lastFigures_.User};
        for (int i = 0; i < 3; ++i)
            parts << QString::fromLatin1(kResourceWords[i]) + u' ' + QString::number(figures[i]) + u'%';
    }
    return parts.join(QStringLiteral(", "));
}

void TPanelClock::AnnounceDisplay()
{
    if (!QAccessible::isActive())
        return;
    const QString now = AccessibleText();
    QAccessibleTextUpdateEvent changed(this, 0, announcedText_, now);
    announcedText_ = now;
    Announce(changed);
    // The name carries the text too; a reader that keeps names learns the new one. The
    // focused panel is spoken from its text changes instead of being named each second.
    if (!hasFocus()) {
        QAccessibleEvent renamed(this, QAccessible::NameChanged);
        Announce(renamed);
    }
}

void TPanelClock::ChangeMode(TPanelMode mode)
{
    lastFigures_ = FreeResources{0, 0, 0};
    lastTimeText_.clear();
    if (mode == mode_)
        return;
    mode_ = mode;
    // Forced: figures that happen to read 0, 0, 0 would otherwise leave the old
    // mode's boxes on screen until a figure moved.
    Refresh(true);
    // A screen reader passes over a label's new name, or says it (Orca 43), so the
    // focused panel is not renamed (above): the switch the user made with the focus
    // here is said once, in this message.
    if (hasFocus())
        AnnounceResult(this, AccessibleName() + QStringLiteral(": ") + AccessibleText());
    const QString shown = toolTip();
    setToolTip(hint2_);
    hint2_ = shown.left(kHintLength);
    // The hint is the description a screen reader keeps (Orca 48 would go on saying what
    // a press did before); Qt tells no change of a tooltip.
    QAccessibleEvent described(this, QAccessible::DescriptionChanged);
    Announce(described);
}

void TPanelClock::Click()
{
    // Only the user's way in is barred; SetPanelMode goes straight to ChangeMode.
    if (allowClick_)
        ChangeMode(mode_ == pmClock ? pmResources : pmClock);
}

void TPanelClock::Press()
{
    Guard([this] { Click(); });
    // Sent after the switch, so a slot that asks for PanelMode gets the new mode.
    emit Clicked();
}

void TPanelClock::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // The keypad's Enter carries the keypad modifier, so that one is let through; with Ctrl, Alt
    // or Shift held the key goes to the base class.
    if ((key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)
        && !(event->modifiers() & ~Qt::KeypadModifier)) {
        event->accept();
        // Repeats are swallowed, or holding the key down would flip the mode back and forth.
        if (!event->isAutoRepeat())
            Press();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TPanelClock::mousePressEvent(QMouseEvent* event)
{
    pressed_ = event->button() == Qt::LeftButton;
    QWidget::mousePressEvent(event);
}

void TPanelClock::mouseReleaseEvent(QMouseEvent* event)
{
    // A click needs the left button pressed and released on the panel; sliding off before the
    // release cancels it.
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    // Cleared before Press, since the owner's slots run inside that call.
    pressed_ = false;
    if (click)
        Press();
    QWidget::mouseReleaseEvent(event);
}

void TPanelClock::showEvent(QShowEvent* event)
{
    // What the first paint shows, before the first tick.
    lastTimeText_ = TimeText();
    QWidget::showEvent(event);
}

void TPanelClock::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The background under and between the boxes.
    painter.fillRect(rect(), Color());
    const QFont panelFont = font();
    const QColor panelFontColor = FontColor();
    const std::vector<PanelBox> boxes = PanelBoxes(mode_, width(), clockWidth_, space_, bevelWidth_);
    if (mode_ == pmClock) {
        DrawBox(painter, boxes[0], lastTimeText_, panelFont, panelFontColor);
        for (int i = 0; i < 3; ++i) {
            // One further on, because box 0 holds the time. An unlit key still gets its frame,
            // with no text in it.
            const PanelBox& box = boxes[size_t(i) + 1];
            const bool lit = lastLockKeys_ & (1u << i);
            if (box.Drawn)
                DrawBox(painter, box, lit ? QString::fromLatin1(kLockTexts[i]) : QString(), panelFont, panelFontColor);
        }
    } else {
        const QFont alertFont = AlertFont();
        const QColor alertColor = AlertColor();
        const int16_t figures[3] = {lastFigures_.Graphics, lastFigures_.System, lastFigures_.User};
        for (int i = 0; i < 3; ++i) {
            const bool alert = figures[i] < alertLevel_;
            const QString text = QString::fromLatin1(kResourceTexts[i]) + QString::number(figures[i]) + u'%';
            DrawBox(painter, boxes[size_t(i)], text, alert ? alertFont : panelFont, alert ? alertColor : panelFontColor);
        }
    }
    // In the resources mode box 0 is the graphics figure, so the mark sits there.
    if (hasFocus() && !boxes.empty())
        DrawFocus(painter, boxes[0]);
}

void TPanelClock::DrawBox(QPainter& painter, const PanelBox& box, const QString& text, const QFont& font,
                          const QColor& color) const
{
    int l = box.Left, t = 0, r = box.Right, b = height();
    if (bevel_ != bvNone) {
        const QColor highlight = palette().color(QPalette::Light);
        const QColor shadow = palette().color(QPalette::Dark);
        const QColor topLeft = bevel_ == bvRaised ? highlight : shadow;
        const QColor bottomRight = bevel_ == bvRaised ? shadow : highlight;
        // Each pass draws one ring and shrinks the box by a pixel on every side, stopping when no
        // room is left. A time box of 0-96 by 16 with bevel 1 leaves 94 by 14 for the text.
        for (int i = 0; i < bevelWidth_ && r - l > 0 && b - t > 0; ++i) {
            painter.fillRect(l, t, r - l - 1, 1, topLeft);
            painter.fillRect(l, t, 1, b - t, topLeft);
            painter.fillRect(r - 1, t, 1, b - t, bottomRight);
            painter.fillRect(l + 1, b - 1, r - l - 1, 1, bottomRight);
            ++l, ++t, --r, --b;
        }
    }
    if (r - l <= 0 || b - t <= 0)
        return;
    const QRect inner(l, t, r - l, b - t);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    // Centred, but at least one pixel in: a text wider than the box starts at its left and is
    // clipped on the right. In a 94-pixel space starting at 1, a 50-pixel text begins at 1 + 22 =
    // 23.
    const int x = l + std::max((r - l - metrics.horizontalAdvance(text)) / 2, 1);
    const int y = t + std::max((b - t - metrics.height()) / 2, 1);
    painter.fillRect(inner, Color());
    // Keeps the clip to this box; left in force, it would cut away the frame of the next one.
    painter.save();
    painter.setClipRect(inner);
    painter.setPen(color);
    // drawText wants the baseline, hence the ascent added to the top of the line.
    painter.drawText(x, y + metrics.ascent(), text);
    painter.restore();
}

void TPanelClock::DrawFocus(QPainter& painter, const PanelBox& timeBox) const
{
    // Only a keyboard user's Tab brings the focus here; the mark shows where it is.
    QStyleOptionFocusRect option;
    option.initFrom(this);
    // One pixel inside the bevel: with bevel 1 the inset is 2, and a 96 by 16 box gets a 92 by 12
    // mark.
    const int inset = (bevel_ == bvNone ? 0 : bevelWidth_) + 1;
    option.rect = QRect(timeBox.Left, 0, timeBox.Right - timeBox.Left, height()).adjusted(inset, inset, -inset, -inset);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
}
