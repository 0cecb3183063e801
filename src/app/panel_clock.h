#pragma once
// The clock and resources panel: a row of bevelled boxes showing either the time of
// day with the three lock keys, or three free-resource percentages. A click swaps
// the two and the tool tips; a 200 ms tick redraws only when what is shown changed.
// From the keyboard the panel is reached with Tab, and Space or Enter act as a click.
#include "platform/system_figures.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <vector>

class QPainter;
class QTimer;

enum TPanelMode { pmClock, pmResources };
enum TPanelBevel { bvNone, bvLowered, bvRaised };

// One box of the row: its horizontal extent (Right exclusive) and whether it is
// drawn at all. Every box spans the panel's full height.
struct PanelBox {
    int Left = 0;
    int Right = 0;
    bool Drawn = true;
    friend bool operator==(const PanelBox&, const PanelBox&) = default;
};

// The boxes of a panel `width` pixels wide: in the clock mode the time box and the
// Num, Caps and Scroll Lock boxes (a lock box no wider than two bevels is not
// drawn); in the resources mode the graphics, system and user boxes.
std::vector<PanelBox> PanelBoxes(TPanelMode mode, int width, int clockWidth, int space, int bevelWidth);

class TPanelClock : public QWidget {
    Q_OBJECT
public:
    explicit TPanelClock(QWidget* owner = nullptr);

    // The font of a resource figure below AlertLevel. Setting it turns AlertMatchFont off.
    QFont AlertFont() const;
    QColor AlertColor() const;
    void SetAlertFont(const QFont& font, const QColor& color);
    // Kept in 0..100.
    int AlertLevel() const { return alertLevel_; }
    void SetAlertLevel(int level);
    // When true the alert font is the panel's font in red; turned off, the alert font
    // stays the one it was.
    bool AlertMatchFont() const { return alertMatchFont_; }
    void SetAlertMatchFont(bool match);
    // Whether a click switches the mode (the Clicked signal comes either way).
    bool AllowClick() const { return allowClick_; }
    void SetAllowClick(bool allow) { allowClick_ = allow; }
    TPanelBevel Bevel() const { return bevel_; }
    void SetBevel(TPanelBevel bevel);
    // 1..32767; anything else raises the range error.
    int BevelWidth() const { return bevelWidth_; }
    void SetBevelWidth(int width);
    // The time box's width and the panel's minimum width.
    int ClockWidth() const { return clockWidth_; }
    void SetClockWidth(int width);
    // The gap between boxes.
    int Space() const { return space_; }
    void SetSpace(int space);
    // The tool tip of the mode shown, and that of the other mode.
    QString Hint() const { return toolTip(); }
    QString Hint2() const { return hint2_; }
    void SetHint2(const QString& hint);
    TPanelMode PanelMode() const { return mode_; }
    void SetPanelMode(TPanelMode mode);

    // The panel's colour (the Window role) and its font's colour (WindowText); the
    // font itself is QWidget::font().
    QColor Color() const;
    void SetColor(const QColor& color);
    QColor FontColor() const;
    void SetFontColor(const QColor& color);

    // What a click does: the mode switch (when allowed), then the Clicked signal.
    void Press();

    // How a screen reader reads the panel: what it shows ("Clock" or "System
    // resources"), and the boxes as last drawn ("6:21:30 PM, NUM, CAPS").
    QString AccessibleName() const;
    QString AccessibleText() const;

signals:
    // The owner's click event: raised at every click, whether or not the mode changed.
    void Clicked();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // One refresh tick, as the timer runs it.
    void Tick();
    void Click();
    void ChangeMode(TPanelMode mode);
    // The tick's comparison: draws at once on a difference (or when forced).
    void Refresh(bool force);
    QString TimeText() const;
    // Draws one box of the row, framed unless the bevel is bvNone, with its text centred.
    void DrawBox(QPainter& painter, const PanelBox& box, const QString& text, const QFont& font,
                 const QColor& color) const;
    void DrawFocus(QPainter& painter, const PanelBox& timeBox) const;
    // Tells a listening screen reader that the display changed.
    void AnnounceDisplay();

    QFont alertFont_;
    QColor alertColor_;
    int alertLevel_ = 20;
    bool alertMatchFont_ = true;
    bool allowClick_ = true;
    TPanelBevel bevel_ = bvLowered;
    int bevelWidth_ = 1;
    int clockWidth_ = 96;
    QString hint2_;
    uint16_t lastLockKeys_ = 0;
    QString lastTimeText_; // the time shown: taken at each tick and as the panel is shown
    TPanelMode mode_ = pmClock;
    int space_ = 1;
    FreeResources lastFigures_{0, 0, 0};
    bool pressed_ = false;
    QString announcedText_; // kept only while a screen reader listens

    QTimer* timer_;
};
