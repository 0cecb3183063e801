#pragma once
// What the generator window's page files share: its fonts, its design values and the
// makers of the controls of its own kinds, for the rows of its control tables.
#include "npc/character.h"
#include "npc/ui/npc_art.h"
#include "platform/ui/control_table.h"

#include <QColor>
#include <QFont>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>

class QCheckBox;
class QLabel;
class TSpinEdit;

namespace NpcParts {

// Design values that the controls start with, the settings fall back on and the
// RESET buttons put back.
inline constexpr int32_t kDesignIncrement = 10;
inline constexpr int16_t kDesignFrom = kDesignFromLevel;
inline constexpr int16_t kDesignTo = kDesignToLevel;

// Every page carries the red banner here.
inline const QRect kBannerRect(8, 8, 504, 44);

QFont WindowFont();
QFont DisplayFont(bool italic = false);
QFont DigitFont(int pixels = 18);

template <std::size_t N>
QStringList Items(const std::array<const char*, N>& names)
{
    QStringList items;
    for (const char* n : names)
        items << QString::fromLatin1(n);
    return items;
}

// A row whose control stands in `container` (a frame, panel or group that an earlier row
// of the same table made) instead of on the table's parent, so that a page keeps one
// table in the order its controls are made.
TControlRow InContainer(std::function<QWidget*()> container, TControlRow row);
template <class T>
TControlRow In(T* const& container, TControlRow row)
{
    return InContainer([&container] { return static_cast<QWidget*>(container); }, std::move(row));
}

// Makers for ckOwn rows.
// A raised panel, in `color` where one is given.
std::function<QWidget*(QWidget*)> RaisedPanel(const QColor& color = QColor());
// One of the window's pictures in a sunken frame at `rect`.
std::function<QWidget*(QWidget*)> Picture(NpcPicture which, const QRect& rect);

// An "Auto Mode" box whose top-left corner stands at `box`, and the caption beside it.
QRect AutoBoxRect(const QPoint& box);
QRect AutoCaptionRect(const QPoint& box);
// Names an auto box for a screen reader: by the group it belongs to, so that the nine
// "Auto Mode" boxes are told apart, or else by the caption beside it.
void NameAutoBox(QCheckBox* box, QLabel* caption, const QString& group);

// A spin field's look: large bold black digits.
void ShowDigits(TSpinEdit* spin);

} // namespace NpcParts
