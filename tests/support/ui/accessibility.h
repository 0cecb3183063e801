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
