#pragma once
// Remembers a window's place on the screen in its own section of the settings file:
// restored when the window is shown, saved when it is destroyed.
//
// How the stored record maps onto Qt:
// - the normal rectangle is the window's frame position (pos(), what move() takes) with
//   its client size (size(), what resize() takes), right = left + width and bottom =
//   top + height, so that a save followed by a restore moves and resizes nothing. For a
//   maximized or minimized window it is the rectangle the window returns to
//   (normalGeometry(), taken back to the frame position by the current frame margins);
// - PlaceShowCmd is 1 normal, 2 minimized, 3 maximized (also for full screen), from
//   windowState(); PlaceFlags bit 2 says a minimized window returns to maximized;
// - Qt neither tells nor takes the icon and maximized positions: they are stored as 0
//   and ignored when read (the window system chooses them).
#include <QObject>
#include <QRect>
#include <QString>
#include <optional>

class QWidget;

class TPlacement : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype MaxText = 255;

    // `owner` is the window whose placement this is, and owns the component. An empty
    // `section` takes the owner's objectName() (the window's name).
    explicit TPlacement(QWidget* owner, const QString& section = QString());

    QString IniFileName() const { return iniFileName_; }
    void SetIniFileName(const QString& name);
    QString Section() const { return section_; }
    void SetSection(const QString& section);

    // Reads the section and applies it to the owner, when its normal rectangle has a
    // right edge greater than its left. A stored number outside its range raises
    // RangeError and nothing is applied. Does nothing while IniFileName is empty.
    virtual void RestorePlacement();

    // Writes the owner's placement into the section. Raises SilentAbort("Unable to
    // retrieve window placement") when there is no owner window or it has no native
    // window (it was never shown), and QuorlError("Unable to write to <file>") when the
    // file refuses a write. Does nothing while IniFileName is empty.
    virtual void SavePlacement();

private:
    QWidget* Owner() const;

    QString iniFileName_;
    QString section_;
    // What the last restore into a maximized or minimized state asked for, and the
    // normal geometry Qt then held: until that changes, it is the window's normal place.
    struct Applied {
        QRect frame;
        QRect normalGeometry;
    };
    std::optional<Applied> restored_;
};
