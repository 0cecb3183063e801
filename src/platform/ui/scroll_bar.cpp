#include "platform/ui/scroll_bar.h"

#include "platform/errors.h"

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
