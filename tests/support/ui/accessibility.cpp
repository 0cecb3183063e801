/*
 * Reads widgets through Qt's accessibility interface, moves the focus with Tab presses and records
 * announcements for tests. ExpectReadings compares what ReadAccessible returns with a table of
 * rows, and UnnamedPanesInReview walks the tree of accessible objects below a window.
 * HeardAnnouncements installs a listener for its lifetime, which its destructor replaces with an
 * empty one.
 */
#include "support/ui/accessibility.h"
#include "platform/ui/accessible.h"

#include <QAccessibleInterface>
#include <QApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

AccessibleReading ReadAccessible(QObject* object)
{
    AccessibleReading r;
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
    // An object without an interface gives the default reading: NoRole and empty texts.
    if (!iface)
        return r;
    r.role = iface->role();
    r.name = iface->text(QAccessible::Name);
    r.description = iface->text(QAccessible::Description);
    r.value = iface->text(QAccessible::Value);
    if (QAccessibleValueInterface* v = iface->valueInterface()) {
        r.current = v->currentValue();
        r.minimum = v->minimumValue();
        r.maximum = v->maximumValue();
    }
    return r;
}

void ExpectReadings(const std::vector<AccessibleRow>& rows)
{
    for (const AccessibleRow& row : rows) {
        SCOPED_TRACE(row.name.toStdString());
        // A null widget ends the whole function, so the rows after it go unchecked; a wrong role
        // or name lets the loop go on.
        ASSERT_NE(row.widget, nullptr);
        const AccessibleReading r = ReadAccessible(row.widget);
        EXPECT_EQ(r.role, row.role);
        EXPECT_EQ(r.name, row.name);
    }
}

std::vector<QWidget*> WalkTabOrder(int count, bool backwards)
{
    std::vector<QWidget*> seen;
    for (int i = 0; i < count; ++i) {
        // Without a focused widget the walk stops early, so the result can be shorter than count.
        QWidget* focus = QApplication::focusWidget();
        if (!focus)
            break;
        QTest::keyClick(focus, Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
        seen.push_back(QApplication::focusWidget());
    }
    return seen;
}

HeardAnnouncements::HeardAnnouncements()
{
    ListenToAnnouncements([this](QWidget* window, const QString& text) {
        heard_.push_back({window ? window->windowTitle() : QString(), text});
    });
}

// The listener captures this, so it has to go before heard_ does.
HeardAnnouncements::~HeardAnnouncements() { ListenToAnnouncements({}); }

std::vector<QString> HeardAnnouncements::Texts() const
{
    std::vector<QString> texts;
    for (const Heard& h : heard_)
        texts.push_back(h.text);
    return texts;
}

namespace {

void CollectUnnamedPanes(QAccessibleInterface* iface, QWidget* window, std::vector<QString>& found)
{
    for (int i = 0; i < iface->childCount(); ++i) {
        QAccessibleInterface* child = iface->child(i);
        // An invisible child is skipped with its whole subtree, while a named or unlisted one is
        // still searched.
        if (!child || child->state().invisible)
            continue;
        const QAccessible::Role role = child->role();
        const char* said = role == QAccessible::Border        ? "frame"
                           : role == QAccessible::LayeredPane ? "layered pane"
                           : role == QAccessible::Pane        ? "pane"
                           : role == QAccessible::Graphic     ? "image"
                                                              : nullptr;
        if (said && child->text(QAccessible::Name).trimmed().isEmpty()) {
            // Accessible rects are in screen coordinates: a pane at 108,279 in a window at 100,200
            // is reported at 8,79.
            const QPoint at = window->mapFromGlobal(child->rect().topLeft());
            found.push_back(QStringLiteral("%1 at %2,%3").arg(QString::fromLatin1(said)).arg(at.x()).arg(at.y()));
        }
        CollectUnnamedPanes(child, window, found);
    }
}

} // namespace

std::vector<QString> UnnamedPanesInReview(QWidget* window)
{
    std::vector<QString> found;
    if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(window))
        CollectUnnamedPanes(iface, window, found);
    return found;
}
