/*
 * Records accessibility events in the order they arrive: the constructor registers a listener that
 * appends to heard_, and the queries scan that list, so they answer for the time since
 * construction or the last Clear.
 */
#include "support/ui/reading_events.h"

#include "platform/ui/reading_changes.h"

#include <QAccessibleInterface>

HeardReadingChanges::HeardReadingChanges()
{
    ListenToReadingChanges([this](QAccessibleEvent& event) {
        QString name;
        // The name is read now because the object may be renamed later; for other event types it
        // stays empty.
        if (event.type() == QAccessible::NameChanged)
            if (QAccessibleInterface* iface = event.accessibleInterface())
                name = iface->text(QAccessible::Name);
        heard_.push_back({event.type(), event.object(), name});
    });
}

// The listener captures this, so it is replaced with an empty one before heard_ goes away.
HeardReadingChanges::~HeardReadingChanges() { ListenToReadingChanges({}); }

bool HeardReadingChanges::Told(QAccessible::Event type, const QObject* object) const
{
    for (const Heard& h : heard_)
        if (h.type == type && h.object == object)
            return true;
    return false;
}

int HeardReadingChanges::LastShown(const QObject* object) const
{
    // Searching from the newest event back makes a show followed by a hide give -1.
    for (auto h = heard_.rbegin(); h != heard_.rend(); ++h)
        if (h->object == object && (h->type == QAccessible::ObjectShow || h->type == QAccessible::ObjectHide))
            return h->type == QAccessible::ObjectShow ? 1 : -1;
    return 0;
}

std::vector<QString> HeardReadingChanges::NamesTold(const QObject* object) const
{
    std::vector<QString> names;
    for (const Heard& h : heard_)
        if (h.type == QAccessible::NameChanged && h.object == object)
            names.push_back(h.name);
    return names;
}
