#pragma once
// A window's controls written as a table: one row per control (its kind, the field it is
// kept in, its rectangle in the design's pixels, its caption and its hint), made in the
// order of the rows. The order matters: it is the order the controls stack in and, where
// a window chains no tab order of its own, the order Tab goes through them.
//
// What a row cannot say (a font, a colour, a buddy, a picture) the window sets after the
// table, on the fields the table filled.
#include <QRect>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <initializer_list>

class QFrame;
class QLabel;
class QPushButton;
class QWidget;
class TSpinEdit;

enum TControlKind {
    ckLabel,       // plain text; sized to its text unless the row gives a size
    ckButton,      // push button
    ckCheck,       // check box with its caption
    ckSpin,        // spin field on a user's aqua, with the row's range
    ckRadioGroup,  // a titled group (the caption) of the row's items, none checked
    ckScrollBar,   // horizontal scroll bar, range 0..100 until the window sets its own
    ckBevel,       // lowered frame, below every control made before it
    ckRaisedBevel, // raised frame, likewise
    ckBanner,      // the red "Quorl 1.2" banner
    ckPicture,     // a picture stretched to the rectangle; the window gives the pixmap
    ckOwn,         // made by the row's own maker (a control of the window's own kind)
};

struct TSpinRange {
    int32_t lo = 0;
    int32_t hi = 0;
    int32_t value = 0;
};

// Where a row's control is kept: a field of the window of the type the kind makes
// (the field's type is checked when the control is made), and the name the control
// carries (its object name), which is the field's: KEPT(ROLL_BTN).
class TKeptIn {
public:
    TKeptIn() = default; // not kept: frames and captions nobody reads again
    template <class T>
    TKeptIn(T*& field, const char* name = nullptr)
        : store_([&field](QWidget* control) { field = Checked<T>(control); }), name_(name)
    {
    }
    void Store(QWidget* control) const;

private:
    template <class T>
    static T* Checked(QWidget* control);
    std::function<void(QWidget*)> store_;
    const char* name_ = nullptr;
};
#define KEPT(field) TKeptIn(field, #field)

struct TControlRow {
    TControlKind kind;
    TKeptIn keptIn;
    QRect rect;
    const char* caption = ""; // UTF-8
    const char* hint = "";    // UTF-8; a hint is also the tool tip
    TSpinRange range = {};
    QStringList items = {};
    std::function<QWidget*(QWidget* parent)> make = {};
};

// Makes every row's control on `parent`, in order, and keeps each in its field.
void MakeControls(QWidget* parent, std::initializer_list<TControlRow> rows);

// The single controls, for a window that makes one outside its table.
QFrame* MakeBevel(QWidget* parent, const QRect& rect, bool raised);
// A panel: a bevelled box with a centred caption.
class QColor;
QLabel* MakePanel(QWidget* parent, const QRect& rect, const QString& caption, const QColor& color);
// The red "Quorl 1.2" banner every tool carries.
QLabel* MakeBanner(QWidget* parent, const QRect& rect);
// A push button at `rect` with its tool tip.
QPushButton* MakeButton(QWidget* parent, const QRect& rect, const QString& caption, const QString& hint);
// A spin field at `rect` with its range, its value on a user's aqua, and its tool tip.
TSpinEdit* MakeSpin(QWidget* parent, const QRect& rect, int32_t lo, int32_t hi, int32_t value, const QString& hint);
// A plain label whose top-left corner stands at `pos`.
QLabel* MakeLabel(QWidget* parent, int x, int y, const QString& text);

void ThrowWrongControlKind(const QWidget* control);

template <class T>
T* TKeptIn::Checked(QWidget* control)
{
    if (auto* typed = dynamic_cast<T*>(control))
        return typed;
    ThrowWrongControlKind(control);
    return nullptr;
}
