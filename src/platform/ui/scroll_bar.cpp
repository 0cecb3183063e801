#include "platform/ui/scroll_bar.h"

#include "platform/errors.h"

#include <QKeyEvent>

TScrollBar::TScrollBar(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent)
{
    setSingleStep(1);
    setPageStep(1);
    // A stop of the tab order like any control: the arrow keys, Page Up/Down, Home and End move it.
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QScrollBar::valueChanged, this, [this] { emit Changed(); });
}

void TScrollBar::SetMin(int value)
{
    if (value > maximum())
        throw QuorlError("Scroll bar property out of range");
    setMinimum(value);
}

void TScrollBar::SetMax(int value)
{
    if (value < minimum())
        throw QuorlError("Scroll bar property out of range");
    setMaximum(value);
}

void TScrollBar::SetRange(int lo, int hi)
{
    SetMin(lo);
    SetMax(hi);
}

void TScrollBar::SetPosition(int position) { setValue(position); }

// Qt turns a scroll bar's keys round so that Up moves a vertical thumb up; on a horizontal
// bar that makes Right move the thumb left. Left and Right go the way they point; Up, Page
// Up and Home still go towards the lower end, as they do on a vertical bar.
void TScrollBar::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (orientation() == Qt::Horizontal && (key == Qt::Key_Left || key == Qt::Key_Right)) {
        const bool towardsUpper = (key == Qt::Key_Right) != isRightToLeft();
        triggerAction(towardsUpper ? SliderSingleStepAdd : SliderSingleStepSub);
        event->accept();
        return;
    }
    QScrollBar::keyPressEvent(event);
}
