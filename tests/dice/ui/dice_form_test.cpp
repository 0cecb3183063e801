#include "dice/dice.h"
#include "dice/dice_roller.h"
#include "dice/ui/dice_form.h"
#include "platform/ui/radio_group.h"
#include "platform/ui/scroll_bar.h"
#include "platform/ui/spin_edit.h"
#include "settings/ini_editor.h"
#include "support/fixtures.h"
#include "support/ui/widgets.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>

// Readable failure messages (internal linkage: other test files may have their own).
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
static void PrintTo(const QStringList& l, std::ostream* os) { *os << '{' << l.join(u'|').toStdString() << '}'; }

namespace {

constexpr int kFourSided = 3, kSixSided = 4, kTwentySided = 8, kHundredSided = 9;

// The sum of `count` dice that ROLL throws after re-seeding at hh:mm:ss.cc, worked out
// from the generator's definition rather than through the program's dice.
int ExpectedDice(int sides, int count, TimeOfDay t = {13, 45, 30, 25})
{
    uint32_t seed = (uint32_t(t.Second) << 24) | (uint32_t(t.Hundredths) << 16) | (uint32_t(t.Hour) << 8)
        | uint32_t(t.Minute);
    int total = 0;
    for (int i = 0; i < count; ++i) {
        seed = seed * 134775813u + 1u;
        total += int((uint64_t(seed) * uint64_t(sides)) >> 32) + 1;
    }
    return total;
}

// The user die outlives windows; every test puts it back.
struct UserDieKeeper {
    int16_t saved = UserDie();
    ~UserDieKeeper() { SetUserDie(saved); }
};

struct DiceWindow {
    UserDieKeeper keeper;
    TempProgramFolder folder;
    ScriptedDialogs dialogs;
    ScopedClock clock{13, 45, 30, 25};
    TIniEditor ini;
    TDICE_FORM* form = nullptr;

    explicit DiceWindow(const QByteArray& settings = QByteArray())
    {
        if (!settings.isEmpty())
            folder.Write(QStringLiteral("QUORL.INI"), settings);
        ini.SetFileName(QStringLiteral("QUORL.INI"));
        ini.SetFileLocation(TFileLocation::ApplicationPath);
        Open();
    }
    ~DiceWindow()
    {
        if (form)
            Close();
    }
    void Open()
    {
        form = new TDICE_FORM(nullptr, ini);
        ShowActive(form);
    }
    void Close()
    {
        Click(form->OKBtn);
        form->Destroy();
        form = nullptr;
    }

    void Select(int item) { Click(form->SIDES_BOX->Button(item)); }
    void Roll() { Click(form->ROLL_BTN); }
    void TypeDice(const QString& text)
    {
        ClickText(form->DICECOUNT_SPIN);
        QTest::keyClick(form->DICECOUNT_SPIN, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(form->DICECOUNT_SPIN, Qt::Key_Backspace);
        QTest::keyClicks(form->DICECOUNT_SPIN, text);
    }
    // Clicks on the weight bar's arrows: right for a positive count, left for a negative.
    void StepWeight(int steps)
    {
        TScrollBar* bar = form->WEIGHT_BAR;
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
        const auto arrow = steps > 0 ? QStyle::SC_ScrollBarAddLine : QStyle::SC_ScrollBarSubLine;
        const QPoint at = bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, arrow, bar).center();
        for (int i = 0; i < std::abs(steps); ++i)
            ClickAt(bar, at);
    }
    QString Tally() const { return form->DIETALLY_BOX->text(); }
    QString Weight() const { return form->WEIGHT_BOX->text(); }
    QString Dice() const { return form->DICECOUNT_SPIN->TypedText(); }
    // The entries of section DICE as the file holds them, in order.
    QStringList DiceSection() const
    {
        QStringList out;
        bool in = false;
        for (const QString& line : QString::fromUtf8(folder.Read(QStringLiteral("QUORL.INI"))).split(u'\n')) {
            const QString l = line.trimmed();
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
    int max, min;
    bool resetRolled;
    QString dice;
    int weight;
    QString userDie;
    bool resetWeight;
    int item;
    bool operator==(const Controls&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Controls& c)
{
    return os << "range " << c.min << ".." << c.max << " weight " << c.weight << " dice "
              << c.dice.toStdString() << " item " << c.item << " user die " << c.userDie.toStdString()
              << " resets " << c.resetWeight << '/' << c.resetRolled;
}

Controls Read(const TDICE_FORM& f)
{
    return {f.WEIGHT_BAR->Max(),
            f.WEIGHT_BAR->Min(),
            f.RESETROLLED_CHK->isChecked(),
            f.DICECOUNT_SPIN->TypedText(),
            f.WEIGHT_BAR->Position(),
            f.USERDIE_LBL->text(),
            f.RESETWEIGHT_CHK->isChecked(),
            f.SIDES_BOX->ItemIndex()};
}

TEST(DiceForm, FirstOpeningWithoutASection)
{
    SetUserDie(5); // left over from an earlier opening; the missing key's default wins
    DiceWindow w;
    EXPECT_EQ(Read(*w.form), (Controls{20, -20, true, "1", 0, "20", true, kTwentySided}));
    EXPECT_TRUE(w.form->SIDES_BOX->Button(kTwentySided)->isChecked());
    EXPECT_EQ(w.Weight(), QStringLiteral("0"));
    EXPECT_EQ(w.Tally(), QStringLiteral("Please roll"));
    EXPECT_EQ(w.form->windowTitle(), QStringLiteral("Quorl : Dice Roller"));
    EXPECT_EQ(w.form->size(), QSize(620, 397));
    EXPECT_TRUE(w.dialogs.events.isEmpty());
}

TEST(DiceForm, ControlsStandWhereDesignedWithTheirTextsAndHints)
{
    DiceWindow w;
    TDICE_FORM& f = *w.form;
    struct Expect {
        QWidget* widget;
        QRect rect;
        QString text, hint;
    };
    const auto text = [](QWidget* x) {
        if (auto* b = qobject_cast<QAbstractButton*>(x))
            return b->text();
        if (auto* e = qobject_cast<QLineEdit*>(x))
            return e->text();
        return QString();
    };
    const Expect expected[] = {
        {f.OKBtn, {531, 8, 77, 27}, "OK", ""},
        {f.SIDES_BOX, {390, 14, 117, 281}, "", "Use these buttons to select the number of sides on the die."},
        {f.DIETALLY_BOX, {194, 27, 173, 45}, "Please roll", ""},
        {f.DICECOUNT_SPIN, {245, 228, 69, 35}, "", "Select number of die to roll 1 to 1000"},
        {f.RESETNUM_BTN, {234, 284, 89, 33}, "Reset", "RESET NUMBER OF DIE TO 1"},
        {f.RESETROLLED_CHK, {239, 324, 98, 20}, "Auto Reset", ""},
        {f.WEIGHT_BOX, {71, 228, 61, 28}, "0", "THIS IS THE VALUE ADDED TO OR REMOVED FROM EACH DIE ROLL"},
        {f.WEIGHT_BAR, {39, 262, 121, 17}, "", "SET DIE WEIGHT"},
        {f.RESETWT_BTN, {55, 284, 89, 33}, "Reset", "RESET WEIGHT TO ZERO"},
        {f.RESETWEIGHT_CHK, {62, 324, 97, 20}, "Auto Reset", "This oprion resets the weight value to zero after each roll"},
        {f.ROLL_BTN, {385, 302, 129, 41}, "       ROLL", "ROLL THE DIE"},
        {f.Image1, {44, 28, 109, 157}, "", ""},
    };
    for (const Expect& e : expected) {
        EXPECT_EQ(e.widget->geometry(), e.rect) << e.text.toStdString();
        EXPECT_EQ(text(e.widget), e.text);
        EXPECT_EQ(e.widget->toolTip(), e.hint);
    }
    for (int i = 0; i < kDieKindCount; ++i)
        EXPECT_EQ(f.SIDES_BOX->Button(i)->text(), QString::fromLatin1(kDieTable[size_t(i)].item));
    EXPECT_EQ(f.SIDES_BOX->title(), QStringLiteral("Die Sides"));
    EXPECT_EQ(f.Label1->text(), QStringLiteral("Total of Current Roll"));
    EXPECT_EQ(f.Label2->text(), QStringLiteral("Number of Die Rolled"));
    EXPECT_EQ(f.Label3->text(), QStringLiteral("Die Weight Adjustment"));
    EXPECT_EQ(f.Label4->text(), QStringLiteral("User Die :"));
    EXPECT_EQ(f.Panel1->text(), QStringLiteral("Quorl 1.2"));
    EXPECT_EQ(FieldColor(f.DIETALLY_BOX), QColor(0, 255, 255));
    EXPECT_EQ(FieldColor(f.WEIGHT_BOX), QColor(0, 255, 255));
    EXPECT_EQ(FieldColor(f.DICECOUNT_SPIN), QColor(0, 255, 255));
    EXPECT_EQ(f.DIETALLY_BOX->font().pixelSize(), 32);
    EXPECT_TRUE(f.DIETALLY_BOX->font().bold());
    EXPECT_TRUE(f.OKBtn->isDefault());
    EXPECT_FALSE(f.Image1->pixmap().isNull());
    EXPECT_FALSE(f.ROLL_BTN->icon().isNull());
    // The largest total there can be (1000 dice of 32767 sides and the weight) fits.
    const QFontMetrics metrics(f.DIETALLY_BOX->font());
    EXPECT_LE(metrics.horizontalAdvance(QStringLiteral("32768000")), f.DIETALLY_BOX->contentsRect().width() - 8);
    EXPECT_LE(metrics.horizontalAdvance(QStringLiteral("Please roll")), f.DIETALLY_BOX->contentsRect().width() - 8);
}

struct RollCase {
    int item;
    int sides;
    QString dice;
    int weight;
};

class DiceRoll : public ::testing::TestWithParam<RollCase> {};

TEST_P(DiceRoll, WeightIsAddedOnceThenBothResetsRun)
{
    const RollCase& c = GetParam();
    DiceWindow w;
    w.Select(c.item);
    w.StepWeight(c.weight);
    w.TypeDice(c.dice);
    ASSERT_EQ(w.Weight(), QString::number(c.weight));
    SetSeed(0xDEADBEEF); // ROLL re-seeds from the clock before it throws
    w.Roll();
    EXPECT_EQ(w.Tally(), QString::number(ExpectedDice(c.sides, c.dice.toInt()) + c.weight));
    EXPECT_EQ(w.Weight(), QStringLiteral("0"));
    EXPECT_EQ(w.form->WEIGHT_BAR->Position(), 0);
    EXPECT_EQ(w.Dice(), QStringLiteral("1"));
    EXPECT_TRUE(w.dialogs.errors.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Dice, DiceRoll,
                         ::testing::Values(RollCase{kSixSided, 6, "3", -2},   // 8 - 2
                                           RollCase{kSixSided, 6, "10", 6},   // 29 + 6, not 29 + 60
                                           RollCase{1, 2, "5", 2},
                                           RollCase{kHundredSided, 100, "1000", -100},
                                           RollCase{kTwentySided, 20, "1", 20}));

TEST(DiceForm, ExpectedTotalsOfTheFixedClock)
{
    // Pins the oracle above to the published draws: 3d6 at 13:45:30.25 show 2, 3, 3.
    EXPECT_EQ(ExpectedDice(6, 3), 8);
    EXPECT_EQ(ExpectedDice(6, 10), 29);
}

TEST(DiceForm, ResetsOnlyWhatIsTicked)
{
    DiceWindow w;
    Click(w.form->RESETWEIGHT_CHK);
    ASSERT_FALSE(w.form->RESETWEIGHT_CHK->isChecked());
    w.StepWeight(3);
    w.TypeDice(QStringLiteral("4"));
    w.Roll();
    EXPECT_EQ(w.Tally(), QString::number(ExpectedDice(20, 4) + 3));
    EXPECT_EQ(w.Weight(), QStringLiteral("3"));
    EXPECT_EQ(w.Dice(), QStringLiteral("1"));

    Click(w.form->RESETROLLED_CHK);
    w.TypeDice(QStringLiteral("6"));
    w.Roll();
    EXPECT_EQ(w.Weight(), QStringLiteral("3"));
    EXPECT_EQ(w.Dice(), QStringLiteral("6"));
}

TEST(DiceForm, NonNumberInTheDiceBoxThrowsOneDie)
{
    for (const QString& typed : {QStringLiteral("-"), QString()}) {
        DiceWindow w;
        w.TypeDice(typed);
        w.Roll();
        EXPECT_EQ(w.Tally(), QString::number(ExpectedDice(20, 1))) << typed.toStdString();
        EXPECT_TRUE(w.dialogs.errors.isEmpty());
    }
}

TEST(DiceForm, ResetButtons)
{
    DiceWindow w;
    w.StepWeight(-5);
    w.TypeDice(QStringLiteral("9"));
    Click(w.form->RESETWT_BTN);
    EXPECT_EQ(w.Weight(), QStringLiteral("0"));
    EXPECT_EQ(w.Dice(), QStringLiteral("9"));
    w.StepWeight(2);
    Click(w.form->RESETNUM_BTN);
    EXPECT_EQ(w.Dice(), QStringLiteral("1"));
    EXPECT_EQ(w.Weight(), QStringLiteral("2"));
}

struct RangeCase {
    int weightBefore;
    int item;
    int min, max, weightAfter;
};

class WeightRange : public ::testing::TestWithParam<RangeCase> {};

TEST_P(WeightRange, SelectingADieSetsItsRangeAndMovesTheWeightIntoIt)
{
    const RangeCase& c = GetParam();
    DiceWindow w;
    w.StepWeight(c.weightBefore);
    w.Select(c.item);
    EXPECT_EQ(w.form->WEIGHT_BAR->Min(), c.min);
    EXPECT_EQ(w.form->WEIGHT_BAR->Max(), c.max);
    EXPECT_EQ(w.form->WEIGHT_BAR->Position(), c.weightAfter);
    EXPECT_EQ(w.Weight(), QString::number(c.weightAfter));
    EXPECT_TRUE(w.dialogs.events.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Dice, WeightRange,
                         ::testing::Values(RangeCase{15, kFourSided, -4, 4, 4},
                                           RangeCase{-15, kFourSided, -4, 4, -4},
                                           RangeCase{15, 0, 0, 0, 0},
                                           RangeCase{15, kHundredSided, -100, 100, 15}));

TEST(DiceForm, ClickOnTheSelectedDieChangesNothing)
{
    DiceWindow w("[DICE]\nWEIGHT.BAR.MAX=50\nWEIGHT.BAR.MIN=-50\nWEIGHT.BAR.POSITION=30\nDICE.SIDES=10\n");
    w.Select(kUserDefinedDie);
    EXPECT_EQ(w.form->WEIGHT_BAR->Min(), -50);
    EXPECT_EQ(w.form->WEIGHT_BAR->Position(), 30);
    EXPECT_TRUE(w.dialogs.inputs.empty());

    // Another die and back asks again, with the current user die as the text.
    w.Select(kSixSided);
    w.dialogs.AnswerInput(QStringLiteral("12"));
    w.Select(kUserDefinedDie);
    w.dialogs.AnswerInput(QStringLiteral("99"));
    w.Select(kUserDefinedDie);
    ASSERT_EQ(w.dialogs.inputs.size(), 1u);
    EXPECT_EQ(w.dialogs.inputs[0].text, QStringLiteral("20"));
    EXPECT_EQ(UserDie(), 12);
}

struct TrueFalseCase {
    int hundredths;
    const char* word;
};

class TrueFalse : public ::testing::TestWithParam<TrueFalseCase> {};

TEST_P(TrueFalse, OneCoinNoWeightNoResets)
{
    DiceWindow w;
    w.clock.Set(13, 45, 30, GetParam().hundredths);
    w.TypeDice(QStringLiteral("5"));
    w.Select(kTrueFalseDie);
    w.Roll();
    EXPECT_EQ(w.Tally(), QString::fromLatin1(GetParam().word));
    EXPECT_EQ(w.Dice(), QStringLiteral("1"));
    EXPECT_EQ(w.Weight(), QStringLiteral("0"));
}

INSTANTIATE_TEST_SUITE_P(Dice, TrueFalse,
                         ::testing::Values(TrueFalseCase{25, "FALSE"}, TrueFalseCase{26, "TRUE"}));

TEST(DiceForm, TrueFalseRunsNoAutomaticReset)
{
    // Restored, the coin keeps the stored range, so a weight can stand beside it.
    DiceWindow w("[DICE]\nDICE.SIDES=0\nWEIGHT.BAR.POSITION=5\nDICE.ROLLED=4\n");
    w.Roll();
    EXPECT_EQ(w.Tally(), QStringLiteral("FALSE"));
    EXPECT_EQ(w.Dice(), QStringLiteral("1"));
    EXPECT_EQ(w.Weight(), QStringLiteral("5"));
}

struct AnswerCase {
    std::optional<QString> answer; // nullopt: Cancel
    int16_t userDie;
    bool refused;
};

class UserDefinedDie : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(UserDefinedDie, Answer)
{
    const AnswerCase& c = GetParam();
    DiceWindow w;
    w.StepWeight(15);
    if (c.answer)
        w.dialogs.AnswerInput(*c.answer);
    else
        w.dialogs.CancelInput();
    w.Select(kUserDefinedDie);

    ASSERT_EQ(w.dialogs.inputs.size(), 1u);
    EXPECT_EQ(w.dialogs.inputs[0].caption, QStringLiteral("DM : User Defined Die"));
    EXPECT_EQ(w.dialogs.inputs[0].prompt, QStringLiteral("Enter Number of Die Sides"));
    EXPECT_EQ(w.dialogs.inputs[0].text, QStringLiteral("20"));
    EXPECT_EQ(UserDie(), c.userDie);
    EXPECT_EQ(w.form->USERDIE_LBL->text(), QString::number(c.userDie));
    const QStringList refusal{QStringLiteral("input:DM : User Defined Die"), QStringLiteral("beep"),
                              QStringLiteral("message:Not a Number. Try Again.")};
    const QStringList quiet{QStringLiteral("input:DM : User Defined Die")};
    EXPECT_EQ(w.dialogs.events, c.refused ? refusal : quiet);
    EXPECT_EQ(w.form->SIDES_BOX->ItemIndex(), kUserDefinedDie);
    EXPECT_EQ(w.form->WEIGHT_BAR->Min(), -1000);
    EXPECT_EQ(w.form->WEIGHT_BAR->Max(), 1000);
    EXPECT_EQ(w.form->WEIGHT_BAR->Position(), 15);
}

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
    DiceWindow w;
    w.dialogs.AnswerInput(QStringLiteral("7"));
    w.Select(kUserDefinedDie);
    w.TypeDice(QStringLiteral("3"));
    w.Roll();
    EXPECT_EQ(w.Tally(), QString::number(ExpectedDice(7, 3)));
    // A die of no sides always shows 1: the total is the number of dice plus the weight.
    w.Select(kSixSided);
    w.dialogs.AnswerInput(QStringLiteral("0"));
    w.Select(kUserDefinedDie);
    w.TypeDice(QStringLiteral("4"));
    w.StepWeight(-2);
    w.Roll();
    EXPECT_EQ(w.Tally(), QStringLiteral("2"));
}

TEST(DiceForm, NegativeUserDieFailsAndChangesNothing)
{
    DiceWindow w("[DICE]\nUSER.DIE=-5\nDICE.SIDES=4\n");
    w.Roll();
    const QString before = QString::number(ExpectedDice(6, 1));
    ASSERT_EQ(w.Tally(), before);
    w.dialogs.CancelInput();
    w.Select(kUserDefinedDie);
    EXPECT_EQ(w.dialogs.inputs.at(0).text, QStringLiteral("-5"));
    w.StepWeight(3);
    w.TypeDice(QStringLiteral("4"));
    const QByteArray file = w.folder.Read(QStringLiteral("QUORL.INI"));

    w.Roll();
    EXPECT_EQ(w.dialogs.errors, QStringList{QStringLiteral("Range check error")});
    EXPECT_EQ(w.Tally(), before);
    EXPECT_EQ(w.Weight(), QStringLiteral("3"));
    EXPECT_EQ(w.Dice(), QStringLiteral("4"));
    EXPECT_EQ(UserDie(), -5);
    EXPECT_EQ(w.folder.Read(QStringLiteral("QUORL.INI")), file);
}

TEST(DiceForm, NothingSelectedThrowsNothingButStillResets)
{
    DiceWindow w("[DICE]\nDICE.SIDES=-3\n");
    ASSERT_EQ(w.form->SIDES_BOX->ItemIndex(), -1);
    w.StepWeight(2);
    w.TypeDice(QStringLiteral("3"));
    w.Roll();
    EXPECT_EQ(w.Tally(), QStringLiteral("Please roll"));
    EXPECT_EQ(w.Weight(), QStringLiteral("0"));
    EXPECT_EQ(w.Dice(), QStringLiteral("1"));
    EXPECT_TRUE(w.dialogs.errors.isEmpty());
}

TEST(DiceForm, SettingsRoundTripWithoutAPrompt)
{
    DiceWindow w;
    w.dialogs.AnswerInput(QStringLiteral("37"));
    w.Select(kUserDefinedDie);
    w.StepWeight(-3);
    Click(w.form->RESETWEIGHT_CHK);
    w.TypeDice(QStringLiteral("7"));
    w.Close();

    EXPECT_EQ(w.DiceSection(),
              (QStringList{"WEIGHT.BAR.MAX=1000", "WEIGHT.BAR.MIN=-1000", "DICE.SIDES=10", "RESET.WEIGHT=False",
                           "RESET.DIE.ROLL=True", "DICE.ROLLED=7", "WEIGHT.BAR.POSITION=-3", "USER.DIE=37"}));
    EXPECT_TRUE(w.folder.Read(QStringLiteral("QUORL.INI")).contains("[DICE_FORM]"));

    SetUserDie(5); // the file, not memory, decides at the next opening
    w.Open();
    EXPECT_EQ(Read(*w.form), (Controls{1000, -1000, true, "7", -3, "37", false, kUserDefinedDie}));
    EXPECT_EQ(w.Weight(), QStringLiteral("-3"));
    EXPECT_EQ(UserDie(), 37);
    EXPECT_EQ(w.dialogs.inputs.size(), 1u);
}

TEST(DiceForm, RestoredSelectionKeepsTheStoredRange)
{
    DiceWindow w("[DICE]\nWEIGHT.BAR.MAX=50\nWEIGHT.BAR.MIN=-50\nRESET.DIE.ROLL=no\nDICE.ROLLED=5000\n"
                 "WEIGHT.BAR.POSITION=30\nUSER.DIE=-3\nRESET.WEIGHT=1\nDICE.SIDES=3\n");
    EXPECT_EQ(Read(*w.form), (Controls{50, -50, false, "1000", 30, "-3", true, kFourSided}));
    EXPECT_EQ(w.Weight(), QStringLiteral("30"));
    EXPECT_TRUE(w.dialogs.events.isEmpty());
}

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
    SetUserDie(20);
    DiceWindow w(QByteArray("[DICE]\n") + c.settings);
    EXPECT_EQ(Read(*w.form), c.after);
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
                       "Scroll bar property out of range", {100, -100, true, "1", 0, ".....", true, kTwentySided}},
        ActivationCase{"LowerEndAboveUpperEnd", "WEIGHT.BAR.MAX=10\nWEIGHT.BAR.MIN=20\n" REST,
                       "Scroll bar property out of range", {10, -100, true, "1", 0, ".....", true, kTwentySided}},
        ActivationCase{"UpperEndNot16Bit", "WEIGHT.BAR.MAX=40000\n" REST, "Range check error",
                       {100, -100, true, "1", 0, ".....", true, kTwentySided}},
        ActivationCase{"WeightNot16Bit", "WEIGHT.BAR.MAX=50\nWEIGHT.BAR.MIN=-30\n" REST "WEIGHT.BAR.POSITION=-40000\n",
                       "Range check error", {50, -30, false, "9", 0, ".....", true, kTwentySided}},
        ActivationCase{"UserDieNot16Bit",
                       "RESET.DIE.ROLL=False\nDICE.ROLLED=9\nUSER.DIE=32768\nRESET.WEIGHT=False\n"
                       "WEIGHT.BAR.POSITION=-4\n",
                       "Range check error",
                       {20, -20, false, "9", -4, ".....", true, kTwentySided}},
        ActivationCase{"SidesNot16Bit", REST "DICE.SIDES=70000\n", "Range check error",
                       {20, -20, false, "9", 0, ".....", false, kTwentySided}},
        ActivationCase{"WeightOutsideRangeIsMovedIn", REST "WEIGHT.BAR.POSITION=400\n", nullptr,
                       {20, -20, false, "9", 20, "33", false, kTwentySided}},
        ActivationCase{"DiceCountIs32BitAndClamped", "DICE.ROLLED=70000\n", nullptr,
                       {20, -20, true, "1000", 0, "20", true, kTwentySided}},
        ActivationCase{"SidesAboveTheListSelectTheLast", "DICE.SIDES=99\n", nullptr,
                       {20, -20, true, "1", 0, "20", true, kUserDefinedDie}},
        ActivationCase{"SidesBelowMinusOneSelectNothing", "DICE.SIDES=-7\n", nullptr,
                       {20, -20, true, "1", 0, "20", true, -1}}),
    [](const auto& info) { return std::string(info.param.name); });
#undef REST

// The weight can be set from the keyboard: Tab reaches the bar, and the keys move it.
TEST(DiceForm, TabReachesTheWeightBarAndTheKeysMoveIt)
{
    DiceWindow w;
    TScrollBar* bar = w.form->WEIGHT_BAR;
    w.form->OKBtn->setFocus(Qt::TabFocusReason);
    for (int i = 0; i < 40 && QApplication::focusWidget() != bar; ++i)
        PressTab(QApplication::focusWidget());
    ASSERT_EQ(QApplication::focusWidget(), bar);

    struct {
        Qt::Key key;
        int position;
    } const moves[] = {{Qt::Key_Right, 1}, {Qt::Key_Right, 2}, {Qt::Key_Left, 1}, {Qt::Key_PageDown, 2},
                       {Qt::Key_PageUp, 1}, {Qt::Key_Up, 0},     {Qt::Key_Down, 1}, {Qt::Key_End, 20},
                       {Qt::Key_Home, -20}};
    for (const auto& m : moves) {
        QTest::keyClick(bar, m.key);
        EXPECT_EQ(bar->Position(), m.position) << QKeySequence(m.key).toString().toStdString();
        EXPECT_EQ(w.Weight(), QString::number(m.position));
    }
    EXPECT_TRUE(bar->hasFocus());
}

TEST(DiceForm, AClickOnTheWeightBarGivesItTheFocus)
{
    DiceWindow w;
    Click(w.form->WEIGHT_BAR);
    EXPECT_TRUE(w.form->WEIGHT_BAR->hasFocus());
}

TEST(DiceForm, TheWheelOverTheDiceCountWithoutTheFocusChangesNothing)
{
    DiceWindow w;
    w.form->ROLL_BTN->setFocus();
    TurnWheel(w.form->DICECOUNT_SPIN, 5);
    EXPECT_EQ(w.Dice(), QStringLiteral("1"));
    EXPECT_TRUE(w.form->ROLL_BTN->hasFocus());
}

} // namespace
