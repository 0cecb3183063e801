#pragma once
// A lowered bevelled frame with a caption standing on its top edge, like a group box
// whose frame is drawn in the button-shadow and button-highlight colours.
#include <QWidget>

class TBevelNCaption : public QWidget {
    Q_OBJECT
public:
    explicit TBevelNCaption(const QString& caption, QWidget* parent = nullptr);

    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    // The box's top edge, in the control's coordinates: half the caption's height less one.
    int BoxTop() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString caption_;
};
