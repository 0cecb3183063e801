#pragma once
// What a window changes on its own (a result shown where the focus is not) told to
// assistive technology as it happens, and what is only layout kept out of its reading.
#include <QString>

#include <functional>

class QAccessibleEvent;
class QObject;
class QLabel;
class QWidget;

// Shows or hides `widget`, and tells a screen reader that it and what it holds came into
// view or left it: a screen reader keeps what it was told, and would go on reviewing a
// panel as hidden that has appeared since.
void SetShown(QWidget* widget, bool shown);

// Sets the text `label` shows and tells a screen reader its new name and value, so that
// a review after the change reads the new text.
void SetShownText(QLabel* label, const QString& text);

// Reads `widget` (a frame, a separator, the stack of a notebook's pages) as layout
// only: an unnamed filler that a screen reader passes over, neither in a review nor as
// an ancestor of the focus ("frame", "layered pane").
void ReadAsLayout(QWidget* widget);

// Keeps `decoration` (a frame drawn round a group of controls, a picture) out of what a
// screen reader reviews: it is no control and has no name of its own, and would be read
// as an unnamed "frame" or "image" between the controls.
void ReadAsDecoration(QWidget* decoration);

// Qt reads an object already while it is made, and keeps that reading: one whose
// reading the program has changed since (marked as layout, a label become a caption)
// is read afresh when next asked.
void ReadAfresh(QObject* object);

// Also hands each event the functions above send to `listener`, whether or not an
// assistive technology listens (Qt hands events on, also to its update handler, only
// while one does): how a window's own tests see what it tells. One listener at a time;
// an empty one stops.
using ReadingChangeListener = std::function<void(QAccessibleEvent& event)>;
void ListenToReadingChanges(ReadingChangeListener listener);
