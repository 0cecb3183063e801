#pragma once
// How the platform's controls read to assistive technology (a screen reader through
// AT-SPI): a value label is read together with its caption, a named list box by its
// name and item. (A spin field's reading, its value and range and each change
// announced, is in spin_edit.cpp.)
#include "platform/ui/reading_changes.h" // ReadAsDecoration, with the other readings of what is no control

#include <QLabel>
#include <QPointer>

#include <functional>

// Puts the readings below in place; also some of Qt's own controls (a text box's
// viewport) are read here, and Qt keeps the first reading of each, so the application
// does this before it makes any window.
void InstallAccessibleReadings();

// Reads a list box as `name` with the item it shows ("Printer: Office"), each new item
// told as it is picked (and said, as AnnounceResult says it, when the user picks it),
// and not by the caption that stands beside it. Orca hears a closed list box's new item
// only from a selection interface, which Qt 6.4 does not offer: hence the telling.
class QComboBox;
void ReadComboByName(QComboBox* box, const QString& name);

// Makes `field` a read-only field that shows a value the program writes, read as
// read only (and not also as editable, as Qt reads every field).
class QLineEdit;
void ReadAsShownValue(QLineEdit* field);

// Reads a tab bar as a list of page tabs named by their texts, the current one
// selected, and focused only while the tab bar has the keyboard focus (Qt's own reading
// says its current tab is focused always, so two objects would be focused at once).
class QTabBar;
void ReadAsPageTabs(QTabBar* bar);

// Sends `event` to a listening assistive technology; with none listening it does
// nothing (Qt would still look up the object's accessible reading).
class QAccessibleEvent;
void Announce(QAccessibleEvent& event);

// Says `text` to a listening assistive technology without moving the focus: the result
// of a button such as ROLL, which otherwise shows only somewhere the focus is not. It
// shows, for the message, a notification of `window` that draws nothing; with no
// assistive technology listening it does nothing.
void AnnounceResult(QWidget* window, const QString& text);

// Also hands each message AnnounceResult says to `listener`, with its window, whether or
// not an assistive technology listens: how a window's own tests hear what it announces.
// One listener at a time; an empty one stops.
using AnnouncementListener = std::function<void(QWidget* window, const QString& text)>;
void ListenToAnnouncements(AnnouncementListener listener);

// A label that shows a value beside a caption label ("Str :" and "11"): it is read
// as the two together ("Str : 11"), and the caption names it as its buddy.
class TValueLabel : public QLabel {
    Q_OBJECT
public:
    explicit TValueLabel(QWidget* parent = nullptr);
    QLabel* Caption() const { return caption_; }
    void SetCaption(QLabel* caption);
    // The caption's text and the value's, as a screen reader says them.
    QString ReadAs() const;

private:
    QPointer<QLabel> caption_;
};
