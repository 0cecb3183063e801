#include "platform/ui/reading_changes.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QWidget>
#include <mutex>

namespace {

ReadingChangeListener& Listener()
{
    static ReadingChangeListener listener;
    return listener;
}

void Send(QAccessibleEvent& event)
{
    if (Listener())
        Listener()(event);
    if (QAccessible::isActive())
        QAccessible::updateAccessibility(&event);
}

// What is no control (a frame, a separator, a picture) and stays out of what a screen
// reader reviews, and how: as layout, or as a decoration.
enum class OutOfReview { Layout = 1, Decoration };
const char* const kOutOfReview = "quorlOutOfReview";

class LayoutAccessible : public QAccessibleWidget {
public:
    explicit LayoutAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::Client) {}
    QString text(QAccessible::Text t) const override
    {
        // No name, no description: a frame's hint is not its contents'.
        if (t == QAccessible::Name || t == QAccessible::Description)
            return {};
        return QAccessibleWidget::text(t);
    }
};

// Read as Qt reads it, but never showing: a review passes it by.
class DecorationAccessible : public QAccessibleWidget {
public:
    DecorationAccessible(QWidget* w, QAccessible::Role role) : QAccessibleWidget(w, role) {}
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.invisible = true;
        return s;
    }
};

QAccessibleInterface* OutOfReviewFactory(const QString&, QObject* object)
{
    auto* w = qobject_cast<QWidget*>(object);
    if (!w)
        return nullptr;
    switch (static_cast<OutOfReview>(w->property(kOutOfReview).toInt())) {
    case OutOfReview::Layout:
        return new LayoutAccessible(w);
    case OutOfReview::Decoration: {
        const auto* label = qobject_cast<QLabel*>(w);
        return new DecorationAccessible(w, label && !label->pixmap().isNull() ? QAccessible::Graphic : QAccessible::Border);
    }
    }
    return nullptr;
}

void ReadOutOfReview(QWidget* widget, OutOfReview how)
{
    static std::once_flag once;
    std::call_once(once, [] { QAccessible::installFactory(&OutOfReviewFactory); });
    widget->setProperty(kOutOfReview, static_cast<int>(how));
    ReadAfresh(widget);
}

// A screen reader (Orca through AT-SPI) keeps of each object whether it is "visible" from
// when it first read it, and Qt tells it only whether it is "showing": a widget read
// while it was hidden would stay out of a review once shown. It comes into view as a new
// object, with everything in it, read afresh.
void ReadAsNew(QWidget* widget)
{
    QAccessibleEvent gone(widget, QAccessible::ObjectDestroyed);
    Send(gone);
    ReadAfresh(widget);
    for (QWidget* inside : widget->findChildren<QWidget*>())
        ReadAfresh(inside);
    QAccessibleEvent made(widget, QAccessible::ObjectCreated);
    Send(made);
}

} // namespace

void ListenToReadingChanges(ReadingChangeListener listener) { Listener() = std::move(listener); }

void SetShown(QWidget* widget, bool shown)
{
    if (!widget || widget->isVisibleTo(widget->parentWidget()) == shown)
        return;
    widget->setVisible(shown);
    if (shown)
        ReadAsNew(widget);
    QList<QWidget*> told{widget};
    if (shown)
        told << widget->findChildren<QWidget*>();
    for (QWidget* w : told) {
        if (w != widget && !w->isVisible())
            continue;
        QAccessible::State changed;
        changed.invisible = true;
        QAccessibleStateChangeEvent state(w, changed);
        Send(state);
        QAccessibleEvent event(w, shown ? QAccessible::ObjectShow : QAccessible::ObjectHide);
        Send(event);
    }
}

void SetShownText(QLabel* label, const QString& text)
{
    if (!label || label->text() == text)
        return;
    label->setText(text);
    QAccessibleEvent name(label, QAccessible::NameChanged);
    Send(name);
    // A value is told where the reading has one (Qt tells a value only of such a reading).
    if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(label); iface && iface->valueInterface()) {
        QAccessibleValueChangeEvent value(label, text);
        Send(value);
    }
}

void ReadAfresh(QObject* object)
{
    if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
}

void ReadAsLayout(QWidget* widget) { ReadOutOfReview(widget, OutOfReview::Layout); }

void ReadAsDecoration(QWidget* decoration) { ReadOutOfReview(decoration, OutOfReview::Decoration); }
