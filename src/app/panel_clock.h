#pragma once
// Placeholder until the panel is built.
#include <QWidget>

class TPanelClock : public QWidget {
    Q_OBJECT
public:
    explicit TPanelClock(QWidget* owner);
};
