#pragma once
// Remembers a window's place on the screen in its own section of the settings file:
// restored when the window is shown, saved when it is destroyed.
//
// How the stored record maps onto Qt:
// - the normal rectangle is the window's frame on the screen, the one the user sees, in
//   screen pixels at any scale factor: the outer corner of the window manager's frame and
//   the frame's size, right = left + width and bottom = top + height, so that a save
//   followed by a restore moves and resizes nothing, with any window manager. Where the
//   window system tells it (X11), it is taken from there: Qt's idea lags behind some
//   window managers. For a maximized or minimized window it is the frame of the place the
//   window returns to: the last normal frame seen, else the restored one, else
//   normalGeometry() with the frame around it;
// - a window manager frames a window only once it is mapped, after the restore: the
//   restore takes the frame the window manager gave the windows before (or none), and
//   while the new window settles (and after it is un-maximized) puts it back where it
//   was meant to be. One that announces no frame (i3) puts the frame's corner where the
//   window asks to be, and takes a move's position for the window's own: the window
//   then asks by the frame's corner, and a move learns it from where the window went;
// - a stored rectangle that is not wholly on a screen, smaller than what shows all the
//   window's controls, or larger than the screen's free area is brought back: the size
//   into bounds, then the position wholly onto the nearest screen. One that would fill
//   the free area both ways is left a row short of it: a window manager may take it for
//   maximized (xfwm4 does as it maps it), which the user never asked for. A window with
//   no stored place that would open across two monitors, or on none, opens centred on
//   the monitor with the pointer (else the primary one);
// - PlaceShowCmd is 1 normal, 2 minimized, 3 maximized (also for full screen), from
//   windowState(); PlaceFlags bit 2 says a minimized window returns to maximized. A
//   window owned by another, or modal (a tool window), never opens minimized: the window
//   manager would hide its owner with it. It opens in the state it was minimized from;
// - Qt neither tells nor takes the icon and maximized positions: they are stored as 0
//   and ignored when read (the window system chooses them).
#include "platform/ui/form_settings.h"
#include "platform/ui/native_frame.h"

#include <QElapsedTimer>
#include <QList>
#include <QMargins>
#include <QObject>
#include <QRect>
#include <QString>
#include <optional>

class QScreen;
class QWidget;

class TPlacement : public QObject, public TFormPlacement {
    Q_OBJECT
public:
    static constexpr qsizetype kMaxText = 255;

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

    // The rectangle a stored frame `frame` is applied as, for a window whose frame (with
    // its client area at least `minimum`) is `margins`, on screens whose available areas
    // are `screens`: `frame` itself when it lies wholly on one and is of a usable size.
    static QRect UsablePlace(const QRect& frame, QSize minimum, const QMargins& margins, const QList<QRect>& screens);

    // Takes note of where the window is while it is still on the screen: the window system
    // forgets a hidden window's frame, and the save comes after the hiding.
    void NoteShownPlace();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* Owner() const;
    // The owner's frame margins as the window system knows them now (none before a
    // window manager has framed the window).
    QMargins CurrentMargins() const;
    void NoteMargins();
    // The smallest client area, in screen pixels, that shows every control.
    QSize MinimumClient() const;
    // Puts the window's frame where `meant_` says, if the window manager put it elsewhere.
    void Mend();
    // Mends now and a few times while the window manager settles the window.
    void MendSoon(const QRect& meant);
    // Where a window without a stored place opens instead of where it would open of
    // itself, when that is not wholly on one screen: centred on one. Nothing when it is.
    std::optional<QRect> CentredOnOneScreen() const;
    // The frame of the window's normal state, as last seen or restored.
    std::optional<QRect> NormalFrame() const;

    QString iniFileName_;
    QString section_;
    // What the last restore asked for, and the normal geometry Qt then held: until that
    // changes, it is the window's normal place.
    struct Applied {
        QRect frame;
        QRect normalGeometry;
    };
    std::optional<Applied> restored_;
    // The frame a restore applied before the window manager had framed the window: to be
    // checked, and corrected, once it has.
    std::optional<QRect> pending_;
    // The frame the window had while shown: a hidden window has none any more.
    std::optional<QMargins> margins_;
    // The last places seen in the normal state, the newest last.
    QList<TNativePlace> normals_;
    // Where Qt had the window's own area while neither it nor the window system said
    // maximized: the fallback where the window system never told a normal place (Qt's
    // normal geometry takes the maximized one where the window manager tells that first).
    std::optional<QRect> qtNormal_;
    QElapsedTimer clock_;
    // Where the window is meant to be while the window manager settles it.
    std::optional<QRect> meant_;
    // Where the window's own area was maximized: never its normal place, though a window
    // manager may tell the maximized place before it says maximized.
    std::optional<QRect> maximizedClient_;
    // Where the last mending asked the frame's corner to go.
    std::optional<QPoint> asked_;
    int mendRound_ = 0;
    // When the window was first painted since it was last shown.
    std::optional<qint64> firstPaintAt_;
    // Rolled up into its title bar when last seen.
    bool shaded_ = false;
    // The window system has told where the window is (X11 does, Wayland does not).
    bool toldPlaces_ = false;
    std::optional<QSize> minimum_;
};
