/*
 * Drives the dice roller window as a user would, through DiceWindow, and checks what its controls
 * show, which dialogs appear and what lands in the settings file. ROLL takes its seed from the
 * clock, and a DiceSession fixes the clock, so ExpectedDice can predict a total. Settings are read
 * when the window opens and written when it closes, so a session writes its file before opening.
 * An answer to the prompt for the user die has to be queued before that die is selected, because
 * selecting it asks at once.
 */
#include "dice/dice.h"
#include "dice/dice_roller.h"
#include "dice/ui/dice_form.h"
#include "platform/ui/radio_group.h"
#include "platform/ui/scroll_bar.h"
#include "platform/ui/spin_edit.h"
#include "run/run_state.h"
#include "settings/ini_editor.h"
#include "support/fixtures.h"
#include "support/ui/dice_window.h"
#include "support/ui/widgets.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>

namespace {

// The sum of `count` dice that ROLL throws after re-seeding at hh:mm:ss.cc, worked out
// from the generator's definition rather than through the program's dice.
int ExpectedDice(int sides, int count, TimeOfDay t = {13, 45, 30, 25})
{
    // The clock is packed into the four bytes of the seed as second, hundredths, hour and minute;
    // 13:45:30.25 gives 0x1E190D2D.
    uint32_t seed = (uint32_t(t.Second) << 24) | (uint32_t(t.Hundredths) << 16) | (uint32_t(t.Hour) << 8)
        | uint32_t(t.Minute);
    int total = 0;
    for (int i = 0; i < count; ++i) {
        // The unsigned product wraps modulo 2^32, which is part of the generator's definition. The
        // seed moves on before it is used, so the packed clock itself is not a draw.
        seed = seed * 134775813u + 1u;
        // The upper half of a 64-bit product scales the seed to 0..sides-1: a seed of 0x80000000
        // with 6 sides gives 3, shown as 4. In 32 bits that half would be lost. With 0 sides the
        // result is 1.
        total += int((uint64_t(seed) * uint64_t(sides)) >> 32) + 1;
    }
    return total;
}

// A fresh run of the dice roller: the settings file in a temporary program folder, the
// clock fixed, the window open.
struct DiceSession {
    TRunState run; // a run of its own: the user die starts at 20
    TempProgramFolder folder;
    ScriptedDialogs dialogs;
    ScopedClock clock{13, 45, 30, 25};
    TIniEditor ini;
    // Declared last, so it is destroyed first, before the settings, the clock and the folder its
    // form was opened with.
    DiceWindow dice;

    // `userDie`: what an earlier opening of this run left in it.
    explicit DiceSession(const QByteArray& settings = QByteArray(), int16_t userDie = 20)
    {
        // Set before Open, because the form is given this run when it is created.
        run.userDie = userDie;
        // Without settings no file is written, so the window opens with the section missing
        // altogether. Otherwise the file has to exist before Open reads it.
        if (!settings.isEmpty())
            folder.Write(QStringLiteral("QUORL.INI"), settings);
        ini.SetFileName(QStringLiteral("QUORL.INI"));
        ini.SetFileLocation(TFileLocation::ApplicationPath);
        Open();
    }
    // Closing writes the settings, so it is done here, while the folder and the ini object still
    // exist.
    ~DiceSession()
    {
        if (dice.Form())
            dice.Close();
    }
    // Also called by a test after Close, to open a second window on the same run and the same
    // file.
    void Open()
    {
        dice = DiceWindow(new TDICE_FORM(nullptr, ini, run));
        ShowActive(dice.Form());
    }

    // The entries of section DICE as the file holds them, in order.
    QStringList DiceSection() const
    {
        QStringList out;
        bool in = false;
        for (const QString& line : QString::fromUtf8(folder.Read(QStringLiteral("QUORL.INI"))).split(u'\n')) {
            // Trimming also takes off a carriage return, so the comparison does not depend on the
            // kind of line end.
            const QString l = line.trimmed();
            // Any heading sets the flag anew, and the name is compared whole, so the entries of
            // [DICE_FORM] are left out.
            if (l.startsWith(u'['))
                in = l == QStringLiteral("[DICE]");
            else if (in && !l.isEmpty())
                out << l;
        }
        return out;
    }
};

// The controls that settings restore, in one comparable record.
struct Controls {
    // The tests fill this record by position, so the order of the fields matters: the upper end
    // comes before the lower one, and swapping the two would still compile.
    int max, min;
    bool resetRolled;
    QString dice;
    int weight;
    QString userDie;
    bool resetWeight;
    int item;
    bool operator==(const Controls&) const = default;
};

// GoogleTest prints a record through this operator when a comparison fails; without it the message
// would show raw bytes.
std::ostream& operator<<(std::ostream& os, const Controls& c)
{
    return os << "range " << c.min << ".." << c.max << " weight " << c.weight << " dice "
              << c.dice.toStdString() << " item " << c.item << " user die " << c.userDie.toStdString()
              << " resets " << c.resetWeight << '/' << c.resetRolled;
}

Controls Read(const DiceWindow& d)
{
    // The values follow the field order of Controls. The dice count and the user die are taken as
    // text, so what the window shows is compared.
    return {d.WeightBar()->Max(),
            d.WeightBar()->Min(),
            d.AutoResetDiceCountCheck()->isChecked(),
            d.DiceCount(),
            d.WeightBar()->Position(),
            d.UserDieLabel()->text(),
            d.AutoResetWeightCheck()->isChecked(),
            d.SidesGroup()->ItemIndex()};
}

TEST(DiceForm, FirstOpeningWithoutASection)
{
    DiceSession w(QByteArray(), 5); // 5 left over from an earlier opening; the missing key's default wins
    // With no section the range is that of the twenty-sided die, -20 to 20, and not the wider one
    // the bar was designed with.
    EXPECT_EQ(Read(w.dice), (Controls{20, -20, true, "1", 0, "20", true, kTwentySidedDie}));
    EXPECT_TRUE(w.dice.SideButton(kTwentySidedDie)->isChecked());
    EXPECT_EQ(w.dice.Weight(), QStringLiteral("0"));
    EXPECT_EQ(w.dice.Total(), QStringLiteral("Please roll"));
    EXPECT_EQ(w.dice.Form()->windowTitle(), QStringLiteral("Quorl : Dice Roller"));
    EXPECT_EQ(w.dice.Form()->size(), QSize(620, 397));
    EXPECT_TRUE(w.dialogs.events.isEmpty());
}

TEST(DiceForm, ControlsStandWhereDesignedWithTheirTextsAndHints)
{
    DiceSession w;
    const DiceWindow& f = w.dice;
    struct Expect {
        QWidget* widget;
        QRect rect;
        QString text, hint;
    };
    // Yields the text of buttons and line edits and an empty string for other widgets, so an empty
    // text in the table says nothing about what a group, bar or spin box shows.
    const auto text = [](QWidget* x) {
        if (auto* b = qobject_cast<QAbstractButton*>(x))
            return b->text();
        if (auto* e = qobject_cast<QLineEdit*>(x))
            return e->text();
        return QString();
    };
    const Expect expected[] = {
        {f.OkButton(), {531, 8, 77, 27}, "OK", ""},
        {f.SidesGroup(), {390, 14, 117, 281}, "", "Use these buttons to select the number of sides on the die."},
        {f.TotalBox(), {194, 27, 173, 45}, "Please roll", ""},
        {f.DiceCountSpin(), {245, 228, 69, 35}, "", "Select number of die to roll 1 to 1000"},
        {f.ResetDiceCountButton(), {234, 284, 89, 33}, "Reset", "RESET NUMBER OF DIE TO 1"},
        {f.AutoResetDiceCountCheck(), {239, 324, 98, 20}, "Auto Reset", ""},
        {f.WeightBox(), {71, 228, 61, 28}, "0", "THIS IS THE VALUE ADDED TO OR REMOVED FROM EACH DIE ROLL"},
        {f.WeightBar(), {39, 262, 121, 17}, "", "SET DIE WEIGHT"},
        {f.ResetWeightButton(), {55, 284, 89, 33}, "Reset", "RESET WEIGHT TO ZERO"},
        {f.AutoResetWeightCheck(), {62, 324, 97, 20}, "Auto Reset",
         "This oprion resets the weight value to zero after each roll"},
        {f.RollButton(), {385, 302, 129, 41}, "       ROLL", "ROLL THE DIE"},
        {f.Picture(), {44, 28, 109, 157}, "", ""},
    };
    for (const Expect& e : expected) {
        // The geometry is relative to the parent widget, so moving a control into another parent
        // changes the expected rectangle even if it looks the same on screen.
        EXPECT_EQ(e.widget->geometry(), e.rect) << e.text.toStdString();
        EXPECT_EQ(text(e.widget), e.text);
        EXPECT_EQ(e.widget->toolTip(), e.hint);
    }
    // The buttons have to follow the order of kDieTable, because one index is used for both.
    for (int i = 0; i < kDieKindCount; ++i)
        EXPECT_EQ(f.SideButton(i)->text(), QString::fromLatin1(kDieTable[size_t(i)].item));
    EXPECT_EQ(f.SidesGroup()->title(), QStringLiteral("Die Sides"));
    EXPECT_EQ(f.TotalCaption()->text(), QStringLiteral("Total of Current Roll"));
    EXPECT_EQ(f.DiceCountCaption()->text(), QStringLiteral("Number of Die Rolled"));
    EXPECT_EQ(f.WeightCaption()->text(), QStringLiteral("Die Weight Adjustment"));
    EXPECT_EQ(f.UserDieCaption()->text(), QStringLiteral("User Die :"));
    EXPECT_EQ(f.Banner()->text(), QStringLiteral("Quorl 1.2"));
    EXPECT_EQ(FieldColor(f.TotalBox()), QColor(0, 255, 255));
    EXPECT_EQ(FieldColor(f.WeightBox()), QColor(0, 255, 255));
    EXPECT_EQ(FieldColor(f.DiceCountSpin()), QColor(0, 255, 255));
    EXPECT_EQ(f.TotalBox()->font().pixelSize(), 32);
    EXPECT_TRUE(f.TotalBox()->font().bold());
    EXPECT_TRUE(f.OkButton()->isDefault());
    EXPECT_FALSE(f.Picture()->pixmap().isNull());
    EXPECT_FALSE(f.RollButton()->icon().isNull());
    // The largest total there can be (1000 dice of 32767 sides and the weight) fits.
    const QFontMetrics metrics(f.TotalBox()->font());
    // 1000 * 32767 + 1000 = 32768000. Eight pixels of the contents rectangle are kept free beside
    // the text.
    EXPECT_LE(metrics.horizontalAdvance(QStringLiteral("32768000")), f.TotalBox()->contentsRect().width() - 8);
    EXPECT_LE(metrics.horizontalAdvance(QStringLiteral("Please roll")), f.TotalBox()->contentsRect().width() - 8);
}

// `dice` is typed into the box as text, and `weight` is how far the bar is stepped from 0, so it
// has to lie within the range of the die at `item`.
struct RollCase {
    int item;
    int sides;
    QString dice;
    int weight;
};
// GoogleTest finds this through the type of the argument, so a failing case is named by its
// values. The other case types below have one for the same reason.
void PrintTo(const RollCase& c, std::ostream* os)
{
    *os << "item " << c.item << " (" << c.sides << " sides), " << c.dice.toStdString() << " dice, weight " << c.weight;
}

class DiceRoll : public ::testing::TestWithParam<RollCase> {};

TEST_P(DiceRoll, WeightIsAddedOnceThenBothResetsRun)
{
    const RollCase& c = GetParam();
    DiceSession w;
    // The die comes first, because selecting one replaces the range: a weight of -100 would not
    // fit the opening range of -20..20.
    w.dice.Select(c.item);
    w.dice.StepWeight(c.weight);
    w.dice.TypeDiceCount(c.dice);
    ASSERT_EQ(w.dice.Weight(), QString::number(c.weight));
    SetSeed(0xDEADBEEF); // ROLL re-seeds from the clock before it throws
    w.dice.Roll();
    EXPECT_EQ(w.dice.Total(), QString::number(ExpectedDice(c.sides, c.dice.toInt()) + c.weight));
    // Both automatic resets are ticked in a fresh session, so weight and count fall back, but only
    // after the total has used them.
    EXPECT_EQ(w.dice.Weight(), QStringLiteral("0"));
    EXPECT_EQ(w.dice.WeightBar()->Position(), 0);
    EXPECT_EQ(w.dice.DiceCount(), QStringLiteral("1"));
    EXPECT_TRUE(w.dialogs.errors.isEmpty());
}

// The rows for 20 and 100 sides put the weight on an end of the range, and 1000 is the highest
// count the box takes.
INSTANTIATE_TEST_SUITE_P(Dice, DiceRoll,
                         ::testing::Values(RollCase{kSixSidedDie, 6, "3", -2},   // 8 - 2
                                           RollCase{kSixSidedDie, 6, "10", 6},   // 29 + 6, not 29 + 60
                                           RollCase{1, 2, "5", 2},
                                           RollCase{kHundredSidedDie, 100, "1000", -100},
                                           RollCase{kTwentySidedDie, 20, "1", 20}));

TEST(DiceForm, ExpectedTotalsOfTheFixedClock)
{
    // Pins the oracle above to the published draws: 3d6 at 13:45:30.25 show 2, 3, 3.
    EXPECT_EQ(ExpectedDice(6, 3), 8);
    EXPECT_EQ(ExpectedDice(6, 10), 29);
}

TEST(DiceForm, ResetsOnlyWhatIsTicked)
{
    DiceSession w;
    Click(w.dice.AutoResetWeightCheck());
    ASSERT_FALSE(w.dice.AutoResetWeightCheck()->isChecked());
    w.dice.StepWeight(3);
    w.dice.TypeDiceCount(QStringLiteral("4"));
    w.dice.Roll();
    // The total includes the weight although its reset is off. The two ticks act independently, so
    // the count still returns to 1.
    EXPECT_EQ(w.dice.Total(), QString::number(ExpectedDice(20, 4) + 3));
    EXPECT_EQ(w.dice.Weight(), QStringLiteral("3"));
    EXPECT_EQ(w.dice.DiceCount(), QStringLiteral("1"));

    // With both ticks off, the 3 from the first roll stays in the weight and the count stays as
    // typed.
    Click(w.dice.AutoResetDiceCountCheck());
    w.dice.TypeDiceCount(QStringLiteral("6"));
    w.dice.Roll();
    EXPECT_EQ(w.dice.Weight(), QStringLiteral("3"));
    EXPECT_EQ(w.dice.DiceCount(), QStringLiteral("6"));
}

TEST(DiceForm, NonNumberInTheDiceBoxThrowsOneDie)
{
    // A lone minus sign or an empty box holds no number, yet ROLL takes it as 1 and reports no
    // error. The window starts afresh for each text, with 20 sides and weight 0.
    for (const QString& typed : {QStringLiteral("-"), QString()}) {
        DiceSession w;
        w.dice.TypeDiceCount(typed);
        w.dice.Roll();
        EXPECT_EQ(w.dice.Total(), QString::number(ExpectedDice(20, 1))) << typed.toStdString();
        EXPECT_TRUE(w.dialogs.errors.isEmpty());
    }
}

TEST(DiceForm, ResetButtons)
{
    DiceSession w;
    // Each button is checked against the other's value: after the weight is reset the count must
    // still be 9, and after the count is reset the weight must still be 2.
    w.dice.StepWeight(-5);
    w.dice.TypeDiceCount(QStringLiteral("9"));
    Click(w.dice.ResetWeightButton());
    EXPECT_EQ(w.dice.Weight(), QStringLiteral("0"));
    EXPECT_EQ(w.dice.DiceCount(), QStringLiteral("9"));
    w.dice.StepWeight(2);
    Click(w.dice.ResetDiceCountButton());
    EXPECT_EQ(w.dice.DiceCount(), QStringLiteral("1"));
    EXPECT_EQ(w.dice.Weight(), QStringLiteral("2"));
}

// A weight set under the opening range of -20..20, then the range and the weight expected once the
// die at `item` is selected.
struct RangeCase {
    int weightBefore;
    int item;
    int min, max, weightAfter;
};
void PrintTo(const RangeCase& c, std::ostream* os)
{
    *os << "weight " << c.weightBefore << ", item " << c.item << " -> " << c.min << ".." << c.max << ", weight "
        << c.weightAfter;
}

class WeightRange : public ::testing::TestWithParam<RangeCase> {};

TEST_P(WeightRange, SelectingADieSetsItsRangeAndMovesTheWeightIntoIt)
{
    const RangeCase& c = GetParam();
    DiceSession w;
    w.dice.StepWeight(c.weightBefore);
    w.dice.Select(c.item);
    EXPECT_EQ(w.dice.WeightBar()->Min(), c.min);
    EXPECT_EQ(w.dice.WeightBar()->Max(), c.max);
    EXPECT_EQ(w.dice.WeightBar()->Position(), c.weightAfter);
    EXPECT_EQ(w.dice.Weight(), QString::number(c.weightAfter));
    EXPECT_TRUE(w.dialogs.events.isEmpty());
}

// A weight outside the new range goes to the nearer end, 15 to 4 and -15 to -4; one inside it
// stays, as 15 does in -100..100. Item 0 has the range 0..0, which leaves no weight but 0.
INSTANTIATE_TEST_SUITE_P(Dice, WeightRange,
                         ::testing::Values(RangeCase{15, kFourSidedDie, -4, 4, 4},
                                           RangeCase{-15, kFourSidedDie, -4, 4, -4},
                                           RangeCase{15, 0, 0, 0, 0},
                                           RangeCase{15, kHundredSidedDie, -100, 100, 15}));

TEST(DiceForm, ClickOnTheSelectedDieChangesNothing)
{
    // Item 10 is the user defined die. Its stored range of -50..50 differs from the -1000..1000
    // that selecting it sets, so a click that selected it again would show.
    DiceSession w("[DICE]\nWEIGHT.BAR.MAX=50\nWEIGHT.BAR.MIN=-50\nWEIGHT.BAR.POSITION=30\nDICE.SIDES=10\n");
    w.dice.Select(kUserDefinedDie);
    EXPECT_EQ(w.dice.WeightBar()->Min(), -50);
    EXPECT_EQ(w.dice.WeightBar()->Position(), 30);
    EXPECT_TRUE(w.dialogs.inputs.empty());

    // Another die and back asks again, with the current user die as the text.
    w.dice.Select(kSixSidedDie);
    w.dialogs.AnswerInput(QStringLiteral("12"));
    w.dice.Select(kUserDefinedDie);
    // This answer must stay unused: the die is already selected, so no second prompt appears and
    // 12 remains.
    w.dialogs.AnswerInput(QStringLiteral("99"));
    w.dice.Select(kUserDefinedDie);
    ASSERT_EQ(w.dialogs.inputs.size(), 1u);
    EXPECT_EQ(w.dialogs.inputs[0].text, QStringLiteral("20"));
    EXPECT_EQ(w.run.userDie, 12);
}

struct TrueFalseCase {
    int hundredths;
    const char* word;
};
void PrintTo(const TrueFalseCase& c, std::ostream* os) { *os << "hundredths " << c.hundredths << ": " << c.word; }

class TrueFalse : public ::testing::TestWithParam<TrueFalseCase> {};

TEST_P(TrueFalse, OneCoinNoWeightNoResets)
{
    DiceSession w;
    // The clock can be moved after the window has opened, because the seed is taken at ROLL.
    w.clock.Set(13, 45, 30, GetParam().hundredths);
    w.dice.TypeDiceCount(QStringLiteral("5"));
    w.dice.Select(kTrueFalseDie);
    w.dice.Roll();
    EXPECT_EQ(w.dice.Total(), QString::fromLatin1(GetParam().word));
    EXPECT_EQ(w.dice.DiceCount(), QStringLiteral("1"));
    EXPECT_EQ(w.dice.Weight(), QStringLiteral("0"));
}

// At .25 the first draw gives 2 on six sides, so the seed lies in the second sixth of its range,
// the lower half. One hundredth more adds 0x10000 to the packed clock and so 0x84050000 to the
// draw, modulo 2^32. That is just over half the range and lands the draw in the upper half, the
// coin's other face.
INSTANTIATE_TEST_SUITE_P(Dice, TrueFalse,
                         ::testing::Values(TrueFalseCase{25, "FALSE"}, TrueFalseCase{26, "TRUE"}));

TEST(DiceForm, TrueFalseRunsNoAutomaticReset)
{
    // Restored, the coin keeps the stored range, so a weight can stand beside it.
    DiceSession w("[DICE]\nDICE.SIDES=0\nWEIGHT.BAR.POSITION=5\nDICE.ROLLED=4\n");
    w.dice.Roll();
    EXPECT_EQ(w.dice.Total(), QStringLiteral("FALSE"));
    EXPECT_EQ(w.dice.DiceCount(), QStringLiteral("1"));
    // The ticked weight reset would have put this to 0. Selecting the coin by hand would do so
    // too, since that sets the range 0..0.
    EXPECT_EQ(w.dice.Weight(), QStringLiteral("5"));
}

// A missing answer is Cancel, while an empty string is an answer and gets refused. `userDie` is
// the value afterwards, which stays 20 when nothing was accepted.
struct AnswerCase {
    std::optional<QString> answer; // nullopt: Cancel
    int16_t userDie;
    bool refused;
};
void PrintTo(const AnswerCase& c, std::ostream* os)
{
    *os << (c.answer ? '"' + c.answer->toStdString() + '"' : std::string("Cancel")) << " -> " << c.userDie
        << (c.refused ? ", refused" : "");
}

class UserDefinedDie : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(UserDefinedDie, Answer)
{
    const AnswerCase& c = GetParam();
    DiceSession w;
    // A weight of 15 lies within both the old range and the new -1000..1000, so it must come
    // through unchanged.
    w.dice.StepWeight(15);
    if (c.answer)
        w.dialogs.AnswerInput(*c.answer);
    else
        w.dialogs.CancelInput();
    w.dice.Select(kUserDefinedDie);

    ASSERT_EQ(w.dialogs.inputs.size(), 1u);
    EXPECT_EQ(w.dialogs.inputs[0].caption, QStringLiteral("DM : User Defined Die"));
    EXPECT_EQ(w.dialogs.inputs[0].prompt, QStringLiteral("Enter Number of Die Sides"));
    EXPECT_EQ(w.dialogs.inputs[0].text, QStringLiteral("20"));
    EXPECT_EQ(w.run.userDie, c.userDie);
    EXPECT_EQ(w.dice.UserDieLabel()->text(), QString::number(c.userDie));
    // The order counts: first the prompt, then the beep, then the message. The prompt is not
    // repeated after a refusal.
    const QStringList refusal{QStringLiteral("input:DM : User Defined Die"), QStringLiteral("beep"),
                              QStringLiteral("message:Not a Number. Try Again.")};
    const QStringList quiet{QStringLiteral("input:DM : User Defined Die")};
    EXPECT_EQ(w.dialogs.events, c.refused ? refusal : quiet);
    // The die stays selected and its range is set whether the answer was taken, refused or
    // cancelled.
    EXPECT_EQ(w.dice.SidesGroup()->ItemIndex(), kUserDefinedDie);
    EXPECT_EQ(w.dice.WeightBar()->Min(), -1000);
    EXPECT_EQ(w.dice.WeightBar()->Max(), 1000);
    EXPECT_EQ(w.dice.WeightBar()->Position(), 15);
}

// An answer has to fit 16 bits: -32768 is taken and 32768 refused. Leading blanks are allowed,
// letters after the digits are not, and $ starts a hexadecimal number, so $1F is 16 + 15 = 31.
// Zero and negative sides are accepted here; the tests below show what rolling them does.
INSTANTIATE_TEST_SUITE_P(
    Answers, UserDefinedDie,
    ::testing::Values(AnswerCase{std::nullopt, 20, false}, AnswerCase{QStringLiteral("abc"), 20, true},
                      AnswerCase{QString(), 20, true}, AnswerCase{QStringLiteral("32768"), 20, true},
                      AnswerCase{QStringLiteral("12abc"), 20, true}, AnswerCase{QStringLiteral("  12"), 12, false},
                      AnswerCase{QStringLiteral("0"), 0, false}, AnswerCase{QStringLiteral("-7"), -7, false},
                      AnswerCase{QStringLiteral("$1F"), 31, false},
                      AnswerCase{QStringLiteral("-32768"), -32768, false}));

TEST(DiceForm, UserDieIsThrown)
{
    DiceSession w;
    w.dialogs.AnswerInput(QStringLiteral("7"));
    w.dice.Select(kUserDefinedDie);
    w.dice.TypeDiceCount(QStringLiteral("3"));
    w.dice.Roll();
    EXPECT_EQ(w.dice.Total(), QString::number(ExpectedDice(7, 3)));
    // A die of no sides always shows 1: the total is the number of dice plus the weight.
    w.dice.Select(kSixSidedDie);
    w.dialogs.AnswerInput(QStringLiteral("0"));
    w.dice.Select(kUserDefinedDie);
    w.dice.TypeDiceCount(QStringLiteral("4"));
    w.dice.StepWeight(-2);
    w.dice.Roll();
    EXPECT_EQ(w.dice.Total(), QStringLiteral("2"));
}

TEST(DiceForm, NegativeUserDieFailsAndChangesNothing)
{
    DiceSession w("[DICE]\nUSER.DIE=-5\nDICE.SIDES=4\n");
    // A good roll first puts a known total on show, so the failing one can be seen to leave it
    // alone.
    w.dice.Roll();
    const QString before = QString::number(ExpectedDice(6, 1));
    ASSERT_EQ(w.dice.Total(), before);
    // Cancel keeps the -5 from the file, while the user defined die still becomes the selected
    // one.
    w.dialogs.CancelInput();
    w.dice.Select(kUserDefinedDie);
    EXPECT_EQ(w.dialogs.inputs.at(0).text, QStringLiteral("-5"));
    w.dice.StepWeight(3);
    w.dice.TypeDiceCount(QStringLiteral("4"));
    const QByteArray file = w.folder.Read(QStringLiteral("QUORL.INI"));

    w.dice.Roll();
    // The failure comes before the total is set and before the resets run, so weight 3 and count 4
    // survive although both resets are ticked.
    EXPECT_EQ(w.dialogs.errors, QStringList{QStringLiteral("Range check error")});
    EXPECT_EQ(w.dice.Total(), before);
    EXPECT_EQ(w.dice.Weight(), QStringLiteral("3"));
    EXPECT_EQ(w.dice.DiceCount(), QStringLiteral("4"));
    EXPECT_EQ(w.run.userDie, -5);
    EXPECT_EQ(w.folder.Read(QStringLiteral("QUORL.INI")), file);
}

TEST(DiceForm, NothingSelectedThrowsNothingButStillResets)
{
    DiceSession w("[DICE]\nDICE.SIDES=-3\n");
    // The stored -3 comes out as -1, the group's index for no selection.
    ASSERT_EQ(w.dice.SidesGroup()->ItemIndex(), -1);
    w.dice.StepWeight(2);
    w.dice.TypeDiceCount(QStringLiteral("3"));
    w.dice.Roll();
    EXPECT_EQ(w.dice.Total(), QStringLiteral("Please roll"));
    EXPECT_EQ(w.dice.Weight(), QStringLiteral("0"));
    EXPECT_EQ(w.dice.DiceCount(), QStringLiteral("1"));
    EXPECT_TRUE(w.dialogs.errors.isEmpty());
}

TEST(DiceForm, SettingsRoundTripWithoutAPrompt)
{
    DiceSession w;
    w.dialogs.AnswerInput(QStringLiteral("37"));
    w.dice.Select(kUserDefinedDie);
    w.dice.StepWeight(-3);
    Click(w.dice.AutoResetWeightCheck());
    w.dice.TypeDiceCount(QStringLiteral("7"));
    // Closing is what writes the section, so the file is read after it.
    w.dice.Close();

    // The entries are compared in file order, and the two reset flags are written as the words
    // True and False.
    EXPECT_EQ(w.DiceSection(),
              (QStringList{"WEIGHT.BAR.MAX=1000", "WEIGHT.BAR.MIN=-1000", "DICE.SIDES=10", "RESET.WEIGHT=False",
                           "RESET.DIE.ROLL=True", "DICE.ROLLED=7", "WEIGHT.BAR.POSITION=-3", "USER.DIE=37"}));
    EXPECT_TRUE(w.folder.Read(QStringLiteral("QUORL.INI")).contains("[DICE_FORM]"));

    w.run.userDie = 5; // the file, not memory, decides at the next opening
    w.Open();
    EXPECT_EQ(Read(w.dice), (Controls{1000, -1000, true, "7", -3, "37", false, kUserDefinedDie}));
    EXPECT_EQ(w.dice.Weight(), QStringLiteral("-3"));
    EXPECT_EQ(w.run.userDie, 37);
    // The one prompt is the one from the start of the test: restoring the user defined die does
    // not ask again.
    EXPECT_EQ(w.dialogs.inputs.size(), 1u);
}

TEST(DiceForm, RestoredSelectionKeepsTheStoredRange)
{
    // The stored -50..50 stays, although selecting the four-sided die by hand would set -4..4, so
    // weight 30 is not moved. The flags `no` and `1` are read as false and true, and 5000 dice are
    // cut to 1000.
    DiceSession w("[DICE]\nWEIGHT.BAR.MAX=50\nWEIGHT.BAR.MIN=-50\nRESET.DIE.ROLL=no\nDICE.ROLLED=5000\n"
                 "WEIGHT.BAR.POSITION=30\nUSER.DIE=-3\nRESET.WEIGHT=1\nDICE.SIDES=3\n");
    EXPECT_EQ(Read(w.dice), (Controls{50, -50, false, "1000", 30, "-3", true, kFourSidedDie}));
    EXPECT_EQ(w.dice.Weight(), QStringLiteral("30"));
    EXPECT_TRUE(w.dialogs.events.isEmpty());
}

// `error` is the message expected while the window opens, and `after` is how the controls then
// stand, including those that the failure kept from being set.
struct ActivationCase {
    const char* name;
    const char* settings;
    const char* error; // nullptr: none
    Controls after;
};

void PrintTo(const ActivationCase& c, std::ostream* os) { *os << c.name; }

class Activation : public ::testing::TestWithParam<ActivationCase> {};

TEST_P(Activation, StoredValuesAreCheckedAsTheyAreApplied)
{
    const ActivationCase& c = GetParam();
    // The window opens inside the constructor, so a bad value has already been reported when the
    // next line runs.
    DiceSession w(QByteArray("[DICE]\n") + c.settings);
    EXPECT_EQ(Read(w.dice), c.after);
    EXPECT_EQ(w.dialogs.errors, c.error ? QStringList{QString::fromLatin1(c.error)} : QStringList());
    EXPECT_TRUE(w.dialogs.inputs.empty());
}

// Every case stores the same values besides the one under test, so what was applied
// before the failure shows; the design values are range -100..100, one die, weight 0,
// "....." and "20 Sided".
#define REST "RESET.DIE.ROLL=False\nDICE.ROLLED=9\nUSER.DIE=33\nRESET.WEIGHT=False\n"
INSTANTIATE_TEST_SUITE_P(
    Settings, Activation,
    ::testing::Values(
        ActivationCase{"UpperEndBelowDesignLowerEnd", "WEIGHT.BAR.MAX=-150\n" REST "WEIGHT.BAR.POSITION=2\n",
                       "Scroll bar property out of range", {100, -100, true, "1", 0, ".....", true, kTwentySidedDie}},
        ActivationCase{"LowerEndAboveUpperEnd", "WEIGHT.BAR.MAX=10\nWEIGHT.BAR.MIN=20\n" REST,
                       "Scroll bar property out of range", {10, -100, true, "1", 0, ".....", true, kTwentySidedDie}},
        ActivationCase{"UpperEndNot16Bit", "WEIGHT.BAR.MAX=40000\n" REST, "Range check error",
                       {100, -100, true, "1", 0, ".....", true, kTwentySidedDie}},
        ActivationCase{"WeightNot16Bit", "WEIGHT.BAR.MAX=50\nWEIGHT.BAR.MIN=-30\n" REST "WEIGHT.BAR.POSITION=-40000\n",
                       "Range check error", {50, -30, false, "9", 0, ".....", true, kTwentySidedDie}},
        ActivationCase{"UserDieNot16Bit",
                       "RESET.DIE.ROLL=False\nDICE.ROLLED=9\nUSER.DIE=32768\nRESET.WEIGHT=False\n"
                       "WEIGHT.BAR.POSITION=-4\n",
                       "Range check error",
                       {20, -20, false, "9", -4, ".....", true, kTwentySidedDie}},
        ActivationCase{"SidesNot16Bit", REST "DICE.SIDES=70000\n", "Range check error",
                       {20, -20, false, "9", 0, ".....", false, kTwentySidedDie}},
        ActivationCase{"WeightOutsideRangeIsMovedIn", REST "WEIGHT.BAR.POSITION=400\n", nullptr,
                       {20, -20, false, "9", 20, "33", false, kTwentySidedDie}},
        ActivationCase{"DiceCountIs32BitAndClamped", "DICE.ROLLED=70000\n", nullptr,
                       {20, -20, true, "1000", 0, "20", true, kTwentySidedDie}},
        ActivationCase{"SidesAboveTheListSelectTheLast", "DICE.SIDES=99\n", nullptr,
                       {20, -20, true, "1", 0, "20", true, kUserDefinedDie}},
        ActivationCase{"SidesBelowMinusOneSelectNothing", "DICE.SIDES=-7\n", nullptr,
                       {20, -20, true, "1", 0, "20", true, -1}}),
    [](const auto& info) { return std::string(info.param.name); });
#undef REST

// The weight can be set from the keyboard: Tab reaches the bar, and the keys move it.
TEST(DiceForm, TabReachesTheWeightBarAndTheKeysMoveIt)
{
    DiceSession w;
    TScrollBar* bar = w.dice.WeightBar();
    w.dice.OkButton()->setFocus(Qt::TabFocusReason);
    // The limit of 40 ends the search if Tab does not reach the bar; the assertion below then
    // fails instead of the test hanging.
    for (int i = 0; i < 40 && QApplication::focusWidget() != bar; ++i)
        PressTab(QApplication::focusWidget());
    ASSERT_EQ(QApplication::focusWidget(), bar);

    struct {
        Qt::Key key;
        int position;
    } const moves[] = {{Qt::Key_Right, 1}, {Qt::Key_Right, 2}, {Qt::Key_Left, 1}, {Qt::Key_PageDown, 2},
                       {Qt::Key_PageUp, 1}, {Qt::Key_Up, 0},     {Qt::Key_Down, 1}, {Qt::Key_End, 20},
                       {Qt::Key_Home, -20}};
    // Each key starts from the position the previous one left. Right, Down and Page Down add 1,
    // Left, Up and Page Up take 1 away, and Home and End go to the ends of the twenty-sided die's
    // range.
    for (const auto& m : moves) {
        QTest::keyClick(bar, m.key);
        EXPECT_EQ(bar->Position(), m.position) << QKeySequence(m.key).toString().toStdString();
        EXPECT_EQ(w.dice.Weight(), QString::number(m.position));
    }
    EXPECT_TRUE(bar->hasFocus());
}

TEST(DiceForm, AClickOnTheWeightBarGivesItTheFocus)
{
    DiceSession w;
    Click(w.dice.WeightBar());
    EXPECT_TRUE(w.dice.WeightBar()->hasFocus());
}

TEST(DiceForm, TheWheelOverTheDiceCountWithoutTheFocusChangesNothing)
{
    DiceSession w;
    // With the focus elsewhere, turning the wheel must neither change the count from 1 nor draw
    // the focus to the box.
    w.dice.RollButton()->setFocus();
    TurnWheel(w.dice.DiceCountSpin(), 5);
    EXPECT_EQ(w.dice.DiceCount(), QStringLiteral("1"));
    EXPECT_TRUE(w.dice.RollButton()->hasFocus());
}

} // namespace
