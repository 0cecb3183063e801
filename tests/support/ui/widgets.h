#pragma once
// Helpers for driving real widgets on the offscreen platform.
#include <QColor>
#include <QPoint>
#include <QString>

class QWidget;
class QAbstractSpinBox;

// Shows a top-level window, makes it the active window and lets queued work
// (a form's activation) run.
void ShowActive(QWidget* window);

// Lets posted events and zero-time timers run.
void ProcessEvents();

// A left click in the middle of a widget (or at `pos`).
void Click(QWidget* widget);
void ClickAt(QWidget* widget, QPoint pos);

// A click in the text area of a spin box, away from its arrows.
void ClickText(QAbstractSpinBox* spin);
// A click on a spin box's up or down arrow.
void ClickArrow(QAbstractSpinBox* spin, bool up);

// Moves the keyboard focus away with Tab, as a user does.
void PressTab(QWidget* widget);

// The widget's background (Base role) in its current state.
QColor FieldColor(const QWidget* widget);

// Saves a picture of a widget to `path` (for looking at a window).
bool GrabToPng(QWidget* widget, const QString& path);
