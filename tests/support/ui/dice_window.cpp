/*
 * Finds the dice roller's controls by object name and works them with mouse clicks and key
 * presses, as a user would. The accessors go through Find, which throws when no form is set or the
 * control is missing; the steps and the text readers are built on the accessors. Close ends the
 * page's use of the form, and later lookups throw.
 */
#include "support/ui/dice_window.h"

#include "dice/ui/dice_form.h"
#include "platform/ui/radio_group.h"
#include "platform/ui/scroll_bar.h"
#include "platform/ui/spin_edit.h"
#include "support/ui/find_control.h"
#include "support/ui/widgets.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <cstdlib>
#include <stdexcept>
#include <string>

template <class T>
T* DiceWindow::Find(const char* name) const
{
    // A page can be made without a form and loses its form in Close, so both cases end here with a
    // message instead of a null pointer.
    if (!form_)
        throw std::logic_error("no dice roller is open");
    return FindControl<T>(form_, name);
}

QPushButton* DiceWindow::OkButton() const { return Find<QPushButton>("OKBtn"); }
TRadioGroup* DiceWindow::SidesGroup() const { return Find<TRadioGroup>("SIDES_BOX"); }
QRadioButton* DiceWindow::SideButton(int item) const { return SidesGroup()->Button(item); }
QLineEdit* DiceWindow::TotalBox() const { return Find<QLineEdit>("DIETALLY_BOX"); }
QLabel* DiceWindow::TotalCaption() const { return Find<QLabel>("Label1"); }
QLabel* DiceWindow::Banner() const { return Find<QLabel>("Panel1"); }
QLabel* DiceWindow::UserDieCaption() const { return Find<QLabel>("Label4"); }
QLabel* DiceWindow::UserDieLabel() const { return Find<QLabel>("USERDIE_LBL"); }
TSpinEdit* DiceWindow::DiceCountSpin() const { return Find<TSpinEdit>("DICECOUNT_SPIN"); }
QLabel* DiceWindow::DiceCountCaption() const { return Find<QLabel>("Label2"); }
QPushButton* DiceWindow::ResetDiceCountButton() const { return Find<QPushButton>("RESETNUM_BTN"); }
QCheckBox* DiceWindow::AutoResetDiceCountCheck() const { return Find<QCheckBox>("RESETROLLED_CHK"); }
QLabel* DiceWindow::WeightCaption() const { return Find<QLabel>("Label3"); }
QLineEdit* DiceWindow::WeightBox() const { return Find<QLineEdit>("WEIGHT_BOX"); }
TScrollBar* DiceWindow::WeightBar() const { return Find<TScrollBar>("WEIGHT_BAR"); }
QPushButton* DiceWindow::ResetWeightButton() const { return Find<QPushButton>("RESETWT_BTN"); }
QCheckBox* DiceWindow::AutoResetWeightCheck() const { return Find<QCheckBox>("RESETWEIGHT_CHK"); }
QPushButton* DiceWindow::RollButton() const { return Find<QPushButton>("ROLL_BTN"); }
QLabel* DiceWindow::Picture() const { return Find<QLabel>("Image1"); }

void DiceWindow::Select(int item) const { Click(SideButton(item)); }

void DiceWindow::Roll() const { Click(RollButton()); }

void DiceWindow::TypeDiceCount(const QString& text) const
{
    TSpinEdit* spin = DiceCountSpin();
    // The click comes first to put the focus in the field. Selecting all and erasing then clears
    // the old count, so that typing 12 over 5 leaves 12 and not a mix of both. An empty text
    // leaves the field empty.
    ClickText(spin);
    QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(spin, Qt::Key_Backspace);
    QTest::keyClicks(spin, text);
}

void DiceWindow::StepWeight(int steps) const
{
    TScrollBar* bar = WeightBar();
    // The style works out where the arrows lie from this option, so it is filled with the bar's
    // present geometry, range, value and steps.
    QStyleOptionSlider opt;
    opt.initFrom(bar);
    opt.orientation = bar->orientation();
    opt.minimum = bar->minimum();
    opt.maximum = bar->maximum();
    opt.sliderPosition = bar->value();
    opt.sliderValue = bar->value();
    opt.singleStep = bar->singleStep();
    opt.pageStep = bar->pageStep();
    opt.subControls = QStyle::SC_All;
    // A count of 3 clicks the add arrow three times and -2 the subtract arrow twice; 0 clicks
    // nothing.
    const auto arrow = steps > 0 ? QStyle::SC_ScrollBarAddLine : QStyle::SC_ScrollBarSubLine;
    // The middle of the arrow is worked out once, before the first click, and used again for the
    // rest.
    const QPoint at = bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, arrow, bar).center();
    for (int i = 0; i < std::abs(steps); ++i)
        ClickAt(bar, at);
}

void DiceWindow::Close()
{
    // The click needs a living form, so it comes before the destruction. The pointer is cleared
    // last, so a later Find throws instead of reaching a destroyed window; a copy of this page
    // keeps its old pointer and must not be used afterwards.
    Click(OkButton());
    DestroyForm(form_);
    form_ = nullptr;
}

QString DiceWindow::Total() const { return TotalBox()->text(); }
QString DiceWindow::Weight() const { return WeightBox()->text(); }
// Takes the text as typed, so a test can look at an entry before relying on the spin box's value.
QString DiceWindow::DiceCount() const { return DiceCountSpin()->TypedText(); }
