#pragma once
// Colours, fonts and the small decorative pieces every window shares.
#include <QColor>
#include <QFont>
#include <QPalette>
#include <QRect>
#include <QString>
#include <cstdint>
#include <functional>

class QFrame;
class QIcon;
class QPixmap;
class QLabel;
class QPushButton;
class QWidget;

// A value the user sets sits on aqua; one the program chooses on grey.
inline const QColor kAqua(0, 255, 255);
inline const QColor kGrey(128, 128, 128);
inline const QColor kWhite(255, 255, 255);
inline const QColor kRed(255, 0, 0);
inline const QColor kLime(0, 255, 0);
inline const QColor kNavy(0, 0, 128);
inline const QColor kYellow(255, 255, 0);
inline const QColor kBlue(0, 0, 255);

// A font by face and height in pixels.
QFont PixelFont(const QString& family, int pixels, bool bold = false, bool italic = false);

// The faces the windows and the sheet name are Windows faces that a Linux machine rarely
// has. Left to fontconfig they become whatever its aliases give on that machine (on a bare
// Debian with only Liberation: Liberation Mono), so the program names their stand-ins
// itself: the faces of fonts-liberation, then DejaVu. A face that is installed is used as
// it is. Installed before the application object, so that its default font resolves too.
void InstallFaceSubstitutes();

// The program's style: Fusion, with the focus drawn on every control that can take it
// (Fusion marks a focused push button as it marks the default one, and a focused
// scroll bar not at all). TApplication installs it.
class QStyle;
QStyle* MakeQuorlStyle();

// One colour role of the enabled widget: a disabled one keeps the platform's disabled
// colour, so that it looks disabled.
void SetPaletteColor(QWidget* widget, QPalette::ColorRole role, const QColor& color);
// Background (the Base role). Also while disabled: grey on a disabled field is what
// says the program sets its value.
void SetFieldColor(QWidget* widget, const QColor& color);
// Text colour of the enabled widget (the WindowText, Text and ButtonText roles).
void SetTextColor(QWidget* widget, const QColor& color);
// A disabled field's text stays black, readable on the grey of a value the program sets.
void KeepTextReadableWhenDisabled(QWidget* field);
// Background of a widget that paints its window colour (panels, labels), also while disabled.
void SetPanelColor(QWidget* widget, const QColor& color);

// A picture that comes out the same every time it is drawn, drawn once per run and
// kept under `key`: drawing the windows' pictures was a third of opening them.
QPixmap DrawnOnce(const QString& key, const std::function<QPixmap()>& draw);
// An icon made once per run and kept under `key`. Qt keeps every size it scales an icon
// to in QPixmapCache under that icon's own key, so an icon made anew at each opening of
// a window left a copy of its picture there each time.
QIcon KeptIcon(const QString& key, const std::function<QIcon()>& draw);
// The green tick every OK button carries.
QIcon OkGlyph();
