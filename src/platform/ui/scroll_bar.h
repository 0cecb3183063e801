#pragma once
// A scroll bar that refuses a range whose ends would cross: the error is raised and
// nothing changes. A new end moves the position into the range. Changed is raised
// whenever the position changes, by the user or by code.
#include <QScrollBar>
#include <cstdint>

class TScrollBar : public QScrollBar {
    Q_OBJECT
public:
    explicit TScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

    int Min() const { return minimum(); }
    int Max() const { return maximum(); }
    void SetMin(int value);
    void SetMax(int value);
    void SetRange(int lo, int hi); // lower end first, then upper end
    int Position() const { return value(); }
    void SetPosition(int position); // clamped into the range

signals:
    void Changed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
