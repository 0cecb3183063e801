#pragma once
// Helpers for driving real widgets on the offscreen platform.
#include <QColor>
#include <QPoint>
#include <QString>

class QAbstractSpinBox;
class QImage;
class QWidget;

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

// Turns the mouse wheel by `notches` (up when positive) with the pointer over the middle
// of `widget`: the event goes, as the window system's does, to the innermost widget
// under the pointer and counts as spontaneous, so that Qt gives focus on the wheel
// where a focus policy asks for it.
void TurnWheel(QWidget* widget, int notches);

// Moves the keyboard focus away with Tab, as a user does.
void PressTab(QWidget* widget);

// The widget's background (Base role) in its current state.
QColor FieldColor(const QWidget* widget);

// How a widget looks on screen now, as an image of its own pixels.
QImage Rendered(QWidget* widget);
// The darkest grey level (0 black .. 255 white) among an image's pixels.
int DarkestGrey(const QImage& image);
// Whether any pixel of the image has exactly this colour.
bool HasPixel(const QImage& image, const QColor& color);

// Whether a control's text is drawn, on screen now, in the platform's disabled text
// colour with nothing in black; or in black.
bool ShowsDisabledText(QWidget* control);
bool ShowsBlackText(QWidget* control);

// Saves a picture of a widget to `path` (for looking at a window).
bool GrabToPng(QWidget* widget, const QString& path);
