/*
 * Builds one radio button per caption and keeps the selected index in step with them. Clicks,
 * arrow keys and SetItemIndex with a valid new index all end in a button's toggled signal, which
 * Toggled turns into the new index and one Changed. An event filter on the buttons takes the arrow
 * keys and reapplies the single tab stop after focus or enabled changes. Geometry is worked out by
 * hand, at construction and on each resize.
 */
#include "platform/ui/radio_group.h"

#include <QAccessible>
#include <algorithm>
#include <QButtonGroup>
#include <QKeyEvent>
#include <QRadioButton>
#include <QResizeEvent>

TRadioGroup::TRadioGroup(const QString& caption, const QStringList& items, QWidget* parent, int columns)
    : QGroupBox(caption, parent), group_(new QButtonGroup(this)), columns_(std::max(1, columns))
{
    group_->setExclusive(true);
    // A button's place in buttons_, its group id and the index captured for Toggled are the same
    // number.
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], this);
        group_->addButton(b, i);
        buttons_.push_back(b);
        connect(b, &QRadioButton::toggled, this, [this, i](bool checked) { Toggled(i, checked); });
        b->installEventFilter(this);
    }
    Layout();
    FixTabStop();
}

// A checked but disabled item cannot take focus, so the first enabled one stands in. With all
// disabled it is the first item, and null only for an empty group.
QRadioButton* TRadioGroup::TabStop() const
{
    if (buttons_.empty())
        return nullptr;
    if (index_ >= 0 && buttons_[size_t(index_)]->isEnabled())
        return buttons_[size_t(index_)];
    for (QRadioButton* b : buttons_)
        if (b->isEnabled())
            return b;
    return buttons_.front();
}

void TRadioGroup::FixTabStop()
{
    // One item of the group is a stop of the tab order; a click still focuses any.
    QRadioButton* stop = TabStop();
    for (QRadioButton* b : buttons_)
        b->setFocusPolicy(b == stop ? Qt::StrongFocus : Qt::ClickFocus);
}

bool TRadioGroup::Step(int from, int direction)
{
    const int n = Count();
    for (int k = 1; k < n; ++k) {
        // Adding n before the second remainder keeps the index from going negative: from 0 going
        // back among 3 items, -1 becomes 2. As k stops at n - 1, the search never comes back to
        // where it started.
        QRadioButton* b = buttons_[size_t(((from + direction * k) % n + n) % n)];
        if (!b->isEnabled() || !b->isVisibleTo(this))
            continue;
        b->setFocus(Qt::TabFocusReason);
        if (!b->isChecked())
            b->click();
        return true;
    }
    return false;
}

bool TRadioGroup::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* button = qobject_cast<QRadioButton*>(watched);
        const auto at = std::find(buttons_.begin(), buttons_.end(), button);
        auto* key = static_cast<QKeyEvent*>(event);
        // Arrows on the numeric keypad carry this modifier and must count as plain arrows.
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        if (at != buttons_.end() && mods == Qt::NoModifier) {
            int direction = 0;
            switch (key->key()) {
            case Qt::Key_Up:
            case Qt::Key_Left:
                direction = -1;
                break;
            case Qt::Key_Down:
            case Qt::Key_Right:
                direction = 1;
                break;
            default:
                break;
            }
            if (direction != 0) {
                Step(int(at - buttons_.begin()), direction);
                return true;
            }
        }
    } else if (event->type() == QEvent::FocusIn || event->type() == QEvent::EnabledChange) {
        // Qt gives the tab stop to whichever item took the focus last; here it stays
        // with the checked one.
        FixTabStop();
    }
    return QGroupBox::eventFilter(watched, event);
}

void TRadioGroup::changeEvent(QEvent* event)
{
    QGroupBox::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        FixTabStop();
}

void TRadioGroup::Toggled(int index, bool checked)
{
    // The button losing its check also reports here, with checked false, and is ignored, so one
    // move raises one Changed.
    if (checked && index != index_) {
        index_ = index;
        FixTabStop();
        emit Changed();
    }
}

void TRadioGroup::SetItemIndex(int index)
{
    // The upper bound goes first: in an empty group, 0 becomes -1, equals index_ and returns
    // before any button is looked up.
    if (index >= Count())
        index = Count() - 1;
    if (index < -1)
        index = -1;
    if (index == index_)
        return;
    if (index < 0) {
        // An exclusive group cannot uncheck its last button.
        group_->setExclusive(false);
        for (auto* b : buttons_)
            b->setChecked(false);
        group_->setExclusive(true);
        index_ = -1;
        FixTabStop();
        emit Changed();
        return;
    }
    buttons_[size_t(index)]->setChecked(true); // raises Changed through Toggled
}

void TRadioGroup::resizeEvent(QResizeEvent* event)
{
    QGroupBox::resizeEvent(event);
    Layout();
}

void TRadioGroup::Layout()
{
    // Items fill the columns top to bottom, spread evenly over the box below its caption.
    const int n = Count();
    if (n == 0)
        return;
    // Rounded up: 5 items in 2 columns give 3 rows, so item 3 starts the second column.
    const int rows = (n + columns_ - 1) / columns_;
    const QRect area = contentsRect().adjusted(8, fontMetrics().height(), -4, -4);
    const int colWidth = std::max(1, area.width() / columns_);
    const int rowHeight = std::max(1, area.height() / rows);
    for (int i = 0; i < n; ++i) {
        const int col = i / rows;
        const int row = i % rows;
        const int h = std::min(rowHeight, buttons_[size_t(i)]->sizeHint().height() + 4);
        buttons_[size_t(i)]->setGeometry(area.left() + col * colWidth,
                                         area.top() + row * rowHeight + (rowHeight - h) / 2, colWidth, h);
    }
}
