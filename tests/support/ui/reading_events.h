#pragma once
// What the windows tell assistive technology of their own changes (a panel shown, a value
// changed), event by event, as a screen reader would be told: for offscreen tests, where
// Qt hands no event on.
#include <QAccessible>
#include <QPointer>
#include <QString>
#include <vector>

class HeardReadingChanges {
public:
    struct Heard {
        QAccessible::Event type;
        QPointer<QObject> object;
        QString name; // the object's reading when the event was sent
    };
    HeardReadingChanges();
    ~HeardReadingChanges();
    HeardReadingChanges(const HeardReadingChanges&) = delete;
    HeardReadingChanges& operator=(const HeardReadingChanges&) = delete;

    const std::vector<Heard>& All() const { return heard_; }
    void Clear() { heard_.clear(); }
    // Whether an event of `type` was told of `object`.
    bool Told(QAccessible::Event type, const QObject* object) const;
    // What the last show or hide told of `object` said: 1 shown, -1 hidden, 0 neither was told.
    int LastShown(const QObject* object) const;
    // The names `object` was told to have, oldest first.
    std::vector<QString> NamesTold(const QObject* object) const;

private:
    std::vector<Heard> heard_;
};
