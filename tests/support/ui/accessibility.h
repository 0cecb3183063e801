#pragma once
// Reading widgets as a screen reader does, through Qt's accessibility interface, and
// walking a window's tab order with real key presses.
#include <QAccessible>
#include <QString>
#include <QVariant>
#include <vector>

class QObject;
class QWidget;

struct AccessibleReading {
    QAccessible::Role role = QAccessible::NoRole;
    QString name;
    QString description;
    QString value;          // the Value text
    QVariant current, minimum, maximum; // from the value interface, when there is one
};
AccessibleReading ReadAccessible(QObject* object);

// One expected line of a window's table: the control, its role and its name.
struct AccessibleRow {
    QWidget* widget;
    QAccessible::Role role;
    QString name;
};
// Checks each row against what the control reads as (a failure names the row).
void ExpectReadings(const std::vector<AccessibleRow>& rows);

// Presses Tab (or Shift+Tab) on the focused widget `count` times and returns the widget
// that has the focus after each press.
std::vector<QWidget*> WalkTabOrder(int count, bool backwards = false);

// What the windows announce while it lives, in order, as a screen reader would be told
// (the window's title beside each message).
class HeardAnnouncements {
public:
    struct Heard {
        QString window;
        QString text;
        bool operator==(const Heard&) const = default;
    };
    HeardAnnouncements();
    ~HeardAnnouncements();
    HeardAnnouncements(const HeardAnnouncements&) = delete;
    HeardAnnouncements& operator=(const HeardAnnouncements&) = delete;

    const std::vector<Heard>& All() const { return heard_; }
    // The messages only, oldest first.
    std::vector<QString> Texts() const;
    void Clear() { heard_.clear(); }

private:
    std::vector<Heard> heard_;
};

// The objects of `window` a screen reader's review meets (those not read as invisible,
// at any depth) that are read as a frame, a layered pane, a plain pane or a picture and
// have no name: noise between the controls. Each as "role at x,y" ("frame at 8,79").
std::vector<QString> UnnamedPanesInReview(QWidget* window);
