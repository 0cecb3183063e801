#pragma once
// The clock panel as a test reads it: the boxes it shows, read from its picture (each
// box's frame) and from what its paint draws (each box's text, font and colour), and
// the ticks of its timer, delivered as the event loop delivers them.
#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <QStringList>
#include <vector>

class QTimer;
class TPanelClock;

struct ShownBox {
    QRect rect; // the box with its frame
    QString text; // empty for a framed box that shows nothing
    QFont font;
    QColor color;
};

// The framed boxes the panel shows now, left to right (a panel without a bevel shows
// no frames, hence no boxes).
std::vector<ShownBox> ShownBoxes(TPanelClock* panel);
// Their texts alone.
QStringList ShownTexts(TPanelClock* panel);

// The panel's refresh timer, as it runs.
QTimer* RefreshTimer(TPanelClock* panel);
// One tick of that timer, delivered at once.
void Tick(TPanelClock* panel);
