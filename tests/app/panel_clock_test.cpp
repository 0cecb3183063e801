/*
 * Checks a status panel that shows either the time with the lock keys or three resource
 * percentages: its defaults and setters, box layout, painting, timer, clicks, keys and
 * accessibility. Fixture tests put the panel in a shown window with a fixed clock, fixed lock keys
 * and fixed figures, change one of these sources, then let a tick or a mode switch read it. What
 * was painted is read back as texts, boxes or pixels, and a paint counter shows whether a redraw
 * happened at all. A changed source is not expected on the panel until such a read, so the order
 * of change, tick and check matters.
 */
#include "app/panel_clock.h"
#include "platform/errors.h"
#include "support/fixtures.h"
#include "support/qt_printers.h"
#include "support/ui/accessibility.h"
#include "support/ui/clock_panel.h"
#include "support/ui/widgets.h"
#include "platform/ui/look.h"

#include <QAccessible>
#include <QEvent>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Counts the paint events a widget receives, as they come from the window system.
class PaintCounter : public QObject {
public:
    // Qt drops the filter when this object is destroyed, so counting covers just the scope the
    // counter lives in.
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        // False passes the event on to the widget; true would swallow the paint and leave the
        // panel undrawn.
        return false;
    }
};

// The panel as the main window sets it up, on a window of its own, with the clock,
// the lock keys and the figures fixed.
class PanelClockTest : public ::testing::Test {
protected:
    // The clock and the figures are members declared before the window, so both are already fixed
    // when the panel is created in the body.
    PanelClockTest() : clock(13, 45, 30, 0)
    {
        // The old default locale is kept for the destructor. The C locale stops the machine's own
        // settings from deciding how the time is written in the expected texts.
        locale_ = QLocale();
        QLocale::setDefault(QLocale::c());
        window = std::make_unique<QWidget>();
        window->resize(640, 457);
        panel = new TPanelClock(window.get());
        panel->setGeometry(199, 390, 238, 29);
        panel->SetBevel(bvRaised);
        panel->SetBevelWidth(3);
        panel->SetSpace(2);
        panel->setFont(PixelFont(QStringLiteral("Times New Roman"), 13, true));
        panel->SetFontColor(kBlue);
        panel->SetAlertFont(PixelFont(QStringLiteral("Times New Roman"), 13), kRed);
        panel->SetAlertLevel(15);
        // SetAlertFont has already turned matching off, as SetterRules checks; here it is stated
        // outright, because the alert tests need a font and colour unlike the panel's own.
        panel->SetAlertMatchFont(false);
        // Three different values, so that a figure in the wrong box is noticed, and none below the
        // alert level of 15, so that tests start without an alert.
        figures.resources = {73, 64, 100};
        ShowActive(window.get());
    }
    ~PanelClockTest() override { QLocale::setDefault(locale_); }

    QStringList Texts() const { return ShownTexts(panel); }

    // Paints caused by `ticks` ticks.
    int PaintsOver(int ticks)
    {
        // A fresh counter for each call: paints delivered before it, such as those of a mode
        // switch, are not in the result.
        PaintCounter paints(panel);
        for (int i = 0; i < ticks; ++i)
            Tick(panel);
        return paints.count;
    }

    // Members are destroyed in reverse order, so the window and its panel go first and the panel
    // does not outlive the fixed clock and figures.
    ScopedClock clock;
    ScopedSystemFigures figures;
    std::unique_ptr<QWidget> window;
    // Owned by the window through Qt's parent link; deleting it here as well would be wrong.
    TPanelClock* panel = nullptr;

private:
    QLocale locale_;
};

TEST(PanelClock, NewPanelDefaults)
{
    TPanelClock panel(nullptr);
    EXPECT_EQ(panel.geometry(), QRect(0, 0, 219, 16));
    EXPECT_EQ(panel.PanelMode(), pmClock);
    EXPECT_EQ(panel.ClockWidth(), 96);
    EXPECT_EQ(panel.Space(), 1);
    EXPECT_EQ(panel.BevelWidth(), 1);
    EXPECT_EQ(panel.Bevel(), bvLowered);
    EXPECT_EQ(panel.AlertLevel(), 20);
    EXPECT_TRUE(panel.AlertMatchFont());
    EXPECT_TRUE(panel.AllowClick());
    EXPECT_EQ(panel.Hint(), QStringLiteral("Click to see system resources"));
    EXPECT_EQ(panel.Hint2(), QStringLiteral("Click to see clock"));
    // Asserted, not merely expected, since the next two checks dereference the timer.
    ASSERT_NE(RefreshTimer(&panel), nullptr);
    EXPECT_TRUE(RefreshTimer(&panel)->isActive());
    // In milliseconds: five ticks a second, so a new second shows within about a fifth of a
    // second.
    EXPECT_EQ(RefreshTimer(&panel)->interval(), 200);
}

TEST(PanelClock, NeverNarrowerThanItsTimeBox)
{
    TPanelClock panel(nullptr);
    panel.setGeometry(5, 6, 50, 20);
    // Asked for 50, the panel takes the time box's 96; position and height are kept as given.
    EXPECT_EQ(panel.geometry(), QRect(5, 6, 96, 20));
    panel.resize(0, 20);
    EXPECT_EQ(panel.width(), 96);
    panel.SetClockWidth(120);
    // Raising the minimum widens the panel at once, without another resize.
    EXPECT_EQ(panel.width(), 120);
    panel.resize(100, 20);
    EXPECT_EQ(panel.width(), 120);
    // With the minimum down to 40, the width of 100 that was refused just above is accepted.
    panel.SetClockWidth(40);
    panel.resize(100, 20);
    EXPECT_EQ(panel.width(), 100);
}

TEST(PanelClock, SetterRules)
{
    TPanelClock panel(nullptr);
    // Alert levels are clamped to 0..100 without an error: 150 is stored as 100 and -5 as 0. The
    // bevel width and the space below behave differently and throw.
    const struct {
        int set, stored;
    } levels[] = {{150, 100}, {-5, 0}, {15, 15}, {100, 100}, {0, 0}, {40000, 100}};
    for (const auto& c : levels) {
        panel.SetAlertLevel(c.set);
        EXPECT_EQ(panel.AlertLevel(), c.stored) << c.set;
    }

    panel.SetAlertFont(PixelFont(QStringLiteral("Arial"), 20), kLime);
    // Choosing an alert font of one's own ends the matching; otherwise the panel's font would
    // replace it.
    EXPECT_FALSE(panel.AlertMatchFont());
    EXPECT_EQ(panel.AlertFont().pixelSize(), 20);
    EXPECT_EQ(panel.AlertColor(), kLime);
    panel.setFont(PixelFont(QStringLiteral("Times New Roman"), 13, true));
    panel.SetAlertMatchFont(true);
    // Turning the matching on again discards the 20-pixel Arial and the lime colour in favour of
    // the panel's font and red.
    EXPECT_EQ(panel.AlertFont(), panel.font());
    EXPECT_EQ(panel.AlertColor(), QColor(Qt::red));

    EXPECT_THROW(panel.SetBevelWidth(0), RangeError);
    EXPECT_THROW(panel.SetBevelWidth(32768), RangeError);
    // A refused value leaves the earlier one in place.
    EXPECT_EQ(panel.BevelWidth(), 1);
    EXPECT_THROW(panel.SetSpace(40000), RangeError);
    panel.SetHint2(QString(300, u'x'));
    // Hint text that is too long is cut to 255 characters instead of being refused.
    EXPECT_EQ(panel.Hint2().size(), 255);
}

// The matched alert font is the panel's font as it is now, not as a paint last saw it;
// turned off, the alert font stays the one it was.
TEST(PanelClock, TheMatchedAlertFontFollowsThePanelFontWithoutAPaint)
{
    TPanelClock panel(nullptr);
    ASSERT_TRUE(panel.AlertMatchFont());
    const QFont times = PixelFont(QStringLiteral("Times New Roman"), 17, true);
    panel.setFont(times);
    EXPECT_EQ(panel.AlertFont(), times);
    EXPECT_EQ(panel.AlertColor(), QColor(Qt::red));
    // Turning the matching off freezes the alert font at the 17-pixel Times, so the Arial set next
    // must not reach it.
    panel.SetAlertMatchFont(false);
    panel.setFont(PixelFont(QStringLiteral("Arial"), 11));
    EXPECT_EQ(panel.AlertFont(), times);
    EXPECT_EQ(panel.AlertColor(), QColor(Qt::red));
}

TEST(PanelClock, BoxGeometry)
{
    using B = PanelBox;
    // Edges are left and right positions; false marks a box that is not drawn. First row: 238 less
    // the time box of 96 and four gaps of 2 leaves 134, a third of which, rounded down, is 44,
    // giving 98..142 and 144..188. The last box takes the rounding remainder and ends one gap
    // before the edge, at 236. In the resource mode three gaps are taken off: 232 / 3 gives 77.
    const struct {
        TPanelMode mode;
        int width, clockWidth, space, bevel;
        std::vector<PanelBox> boxes;
    } cases[] = {
        // The main window's panel.
        {pmClock, 238, 96, 2, 3, {B{0, 96}, B{98, 142}, B{144, 188}, B{190, 236}}},
        {pmResources, 238, 96, 2, 3, {B{0, 77}, B{79, 156}, B{158, 236}}},
        // A new panel.
        {pmClock, 219, 96, 1, 1, {B{0, 96}, B{97, 136}, B{137, 176}, B{177, 218}}},
        {pmResources, 219, 96, 1, 1, {B{0, 72}, B{73, 145}, B{146, 218}}},
        // Lock boxes just twice the bevel wide are left out; one pixel more and they are drawn.
        {pmClock, 122, 96, 2, 3, {B{0, 96}, B{98, 104, false}, B{106, 112, false}, B{114, 120, false}}},
        {pmClock, 125, 96, 2, 3, {B{0, 96}, B{98, 105}, B{107, 114}, B{116, 123}}},
        // No room at all: the lock boxes collapse; resource boxes are drawn at any width.
        {pmClock, 96, 96, 1, 1, {B{0, 96}, B{97, 95, false}, B{96, 95, false}, B{96, 95, false}}},
        {pmResources, 4, 96, 2, 3, {B{0, 0}, B{2, 2}, B{4, 2}}},
        // No gaps.
        {pmResources, 90, 96, 0, 1, {B{0, 30}, B{30, 60}, B{60, 90}}},
    };
    // The layout is computed from plain numbers, so no panel has to be created or shown for these
    // cases.
    for (const auto& c : cases)
        EXPECT_EQ(PanelBoxes(c.mode, c.width, c.clockWidth, c.space, c.bevel), c.boxes)
            << c.width << " " << c.mode;
}

TEST_F(PanelClockTest, DrawsTheTimeAndTheLitLockKeys)
{
    // Caps Lock stays off, so the middle lock box must be there, framed but without text.
    figures.lockKeys = LockKey::Num | LockKey::Scroll;
    Tick(panel);
    const std::vector<ShownBox> shown = ShownBoxes(panel);
    // The loop below indexes four boxes, so a wrong count has to stop the test here.
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(Texts(), (QStringList{"1:45:30 PM", "NUM", "", "SCRL"}));
    const QRect expected[] = {{0, 0, 96, 29}, {98, 0, 44, 29}, {144, 0, 44, 29}, {190, 0, 46, 29}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(shown[i].rect, expected[i]) << i;
        // An empty box has no text whose font or colour could be checked; its rectangle has been
        // compared already.
        if (shown[i].text.isEmpty())
            continue;
        EXPECT_TRUE(shown[i].font.bold()) << i;
        EXPECT_EQ(shown[i].color, kBlue) << i;
    }
}

TEST_F(PanelClockTest, NarrowLockBoxesAreLeftOut)
{
    // All three keys are lit, so a missing text below can come only from the width.
    figures.lockKeys = LockKey::Num | LockKey::Caps | LockKey::Scroll;
    Tick(panel);
    // At 122 pixels each lock box is (122 - 96 - 8) / 3 = 6 wide, exactly two bevels of 3, and is
    // left out. At 125 it is 7 wide and is drawn.
    panel->resize(122, 29);
    ProcessEvents();
    EXPECT_EQ(Texts(), (QStringList{"1:45:30 PM"}));
    panel->resize(125, 29);
    ProcessEvents();
    EXPECT_EQ(Texts(), (QStringList{"1:45:30 PM", "NUM", "CAPS", "SCRL"}));
}

TEST_F(PanelClockTest, RedrawsOnlyWhenWhatItShowsChanged)
{
    // Hundredths and milliseconds do not show.
    EXPECT_EQ(PaintsOver(5), 0);
    clock.Set(13, 45, 30, 95);
    EXPECT_EQ(PaintsOver(5), 0);
    // A new second, once.
    clock.Set(13, 45, 31, 0);
    // One paint in five ticks: the first tick sees the new second, the other four find nothing
    // changed.
    EXPECT_EQ(PaintsOver(5), 1);
    EXPECT_EQ(Texts().value(0), QStringLiteral("1:45:31 PM"));

    // Caps Lock on shows within one tick; off leaves the box framed and empty.
    figures.lockKeys = LockKey::Caps;
    EXPECT_EQ(PaintsOver(1), 1);
    EXPECT_EQ(Texts(), (QStringList{"1:45:31 PM", "", "CAPS", ""}));
    EXPECT_EQ(PaintsOver(4), 0);
    figures.lockKeys = 0;
    EXPECT_EQ(PaintsOver(5), 1);
    EXPECT_EQ(Texts(), (QStringList{"1:45:31 PM", "", "", ""}));
    // Keys other than the three lock keys are nobody's business.
    figures.lockKeys = 0x0008;
    EXPECT_EQ(PaintsOver(3), 0);
    // Figures do not matter in the clock mode.
    figures.resources = {1, 2, 3};
    EXPECT_EQ(PaintsOver(3), 0);

    panel->SetPanelMode(pmResources);
    // No tick has come since the switch, so SetPanelMode itself must have read the new figures.
    // The ticks that follow then have nothing left to redraw.
    EXPECT_EQ(Texts(), (QStringList{"GDI:1%", "SYS:2%", "USR:3%"}));
    EXPECT_EQ(PaintsOver(5), 0);
    // Only a change in a figure redraws here, whichever figure it is.
    clock.Set(13, 46, 0, 0);
    figures.lockKeys = LockKey::Caps;
    EXPECT_EQ(PaintsOver(5), 0);
    figures.resources = {1, 2, 4};
    EXPECT_EQ(PaintsOver(5), 1);
    // The third figure changed alone before, now the first does, so comparing a single figure
    // would not pass both checks.
    figures.resources = {0, 2, 4};
    EXPECT_EQ(PaintsOver(5), 1);
    EXPECT_EQ(Texts(), (QStringList{"GDI:0%", "SYS:2%", "USR:4%"}));
}

// The panel's own timer, as the event loop runs it, brings the next second.
TEST_F(PanelClockTest, ItsTimerShowsTheNextSecond)
{
    clock.Set(13, 45, 31, 0);
    // No Tick is called here, so the change has to come from the running timer. The loop ends as
    // soon as the text appears; the 5 seconds are a limit for a slow machine, not a fixed wait.
    for (int waited = 0; waited < 5000 && Texts().value(0) != QStringLiteral("1:45:31 PM"); waited += 20)
        QTest::qWait(20);
    EXPECT_EQ(Texts().value(0), QStringLiteral("1:45:31 PM"));
}

// A picture taken of the panel, or a paint the window system asks for, changes nothing
// of what it shows or reads.
TEST_F(PanelClockTest, PaintingChangesNothing)
{
    // 10 lies below the alert level, so the alert font is in use while the painting is checked.
    figures.resources = {10, 64, 100};
    panel->SetAlertMatchFont(true);
    panel->SetPanelMode(pmResources);
    const QString reading = ReadAccessible(panel).name;
    const QFont alertFont = panel->AlertFont();
    clock.Set(13, 45, 40, 0);
    figures.resources = {11, 64, 100};
    // Both calls paint directly without running the event loop, so no timer tick can slip in
    // between and read the new 11.
    panel->grab();
    panel->repaint();
    EXPECT_EQ(ReadAccessible(panel).name, reading);
    EXPECT_EQ(panel->AlertFont(), alertFont);
    EXPECT_EQ(Texts().value(0), QStringLiteral("GDI:10%")) << "only a tick reads the figures";
}

TEST_F(PanelClockTest, SettingTheSameModeRedrawsAtTheNextTick)
{
    // Shows that nothing is pending, so the paint counted after the next call is due to that call.
    EXPECT_EQ(PaintsOver(3), 0);
    panel->SetPanelMode(pmClock);
    EXPECT_EQ(PaintsOver(3), 1);
    panel->SetPanelMode(pmResources);
    // A real change of mode paints at once, before this counter exists, and leaves nothing for the
    // ticks. Setting the mode already in force is what postpones a paint to the next tick.
    EXPECT_EQ(PaintsOver(3), 0);
    panel->SetPanelMode(pmResources);
    EXPECT_EQ(PaintsOver(3), 1);
}

TEST_F(PanelClockTest, SwitchingToResourcesDrawsEvenWhenEveryFigureIsZero)
{
    // Zeros equal a reading that was never taken, so a redraw that relied on the figures having
    // changed could be missed here.
    figures.resources = {0, 0, 0};
    PaintCounter paints(panel);
    panel->SetPanelMode(pmResources);
    // Counted without any tick: the paint happens within the switch.
    EXPECT_EQ(paints.count, 1);
    EXPECT_EQ(Texts(), (QStringList{"GDI:0%", "SYS:0%", "USR:0%"}));
}

TEST_F(PanelClockTest, FiguresBelowTheAlertLevelUseTheAlertFont)
{
    // Around the level of 15: 14 and 0 are alerts, while 15 itself is not, since the figure must
    // be below the level.
    figures.resources = {14, 15, 0};
    panel->SetPanelMode(pmResources);
    const std::vector<ShownBox> drawn = ShownBoxes(panel);
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[0].text, QStringLiteral("GDI:14%"));
    // The fixture's panel font is bold and its alert font is not, so the weight tells which of the
    // two was used.
    EXPECT_FALSE(drawn[0].font.bold());
    EXPECT_EQ(drawn[0].color, kRed);
    EXPECT_TRUE(drawn[1].font.bold());
    EXPECT_EQ(drawn[1].color, kBlue);
    EXPECT_EQ(drawn[2].color, kRed);
    const QRect expected[] = {{0, 0, 77, 29}, {79, 0, 77, 29}, {158, 0, 78, 29}};
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(drawn[i].rect, expected[i]) << i;
}

TEST_F(PanelClockTest, MatchedAlertFontIsThePanelFontInRed)
{
    panel->SetAlertMatchFont(true);
    panel->SetAlertLevel(20);
    // The level is now 20, so 19 is drawn in the alert style and 20 in the panel's own.
    figures.resources = {19, 20, 100};
    panel->SetPanelMode(pmResources);
    const std::vector<ShownBox> drawn = ShownBoxes(panel);
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[0].font, panel->font());
    EXPECT_EQ(drawn[0].color, QColor(Qt::red));
    EXPECT_EQ(drawn[1].color, kBlue);
}

TEST_F(PanelClockTest, ClicksSwitchModesAndExchangeTheHints)
{
    QSignalSpy clicked(panel, &TPanelClock::Clicked);
    Click(panel);
    EXPECT_EQ(panel->PanelMode(), pmResources);
    // A click exchanges the two hints, so Hint describes what the next click will do; a second
    // click restores both.
    EXPECT_EQ(panel->Hint(), QStringLiteral("Click to see clock"));
    EXPECT_EQ(panel->Hint2(), QStringLiteral("Click to see system resources"));
    EXPECT_EQ(Texts(), (QStringList{"GDI:73%", "SYS:64%", "USR:100%"}));
    Click(panel);
    EXPECT_EQ(panel->PanelMode(), pmClock);
    EXPECT_EQ(panel->Hint(), QStringLiteral("Click to see system resources"));
    EXPECT_EQ(panel->Hint2(), QStringLiteral("Click to see clock"));
    EXPECT_EQ(Texts().value(0), QStringLiteral("1:45:30 PM"));
    EXPECT_EQ(clicked.count(), 2);
    // A right click is no click.
    QTest::mouseClick(panel, Qt::RightButton);
    EXPECT_EQ(panel->PanelMode(), pmClock);
    EXPECT_EQ(clicked.count(), 2);
}

TEST_F(PanelClockTest, WithoutAllowClickOnlyTheOwnerHearsTheClick)
{
    QSignalSpy clicked(panel, &TPanelClock::Clicked);
    panel->SetAllowClick(false);
    PaintCounter paints(panel);
    Click(panel);
    // The signal is still sent with AllowClick off; what is suppressed is the switch, and with it
    // the exchange of hints and the repaint.
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_EQ(panel->PanelMode(), pmClock);
    EXPECT_EQ(panel->Hint(), QStringLiteral("Click to see system resources"));
    EXPECT_EQ(paints.count, 0);
}

TEST_F(PanelClockTest, BevelsInTheShadowAndHighlightColours)
{
    // Compared as 8-bit names, as the picture holds them.
    const QString light = panel->palette().color(QPalette::Light).name();
    const QString dark = panel->palette().color(QPalette::Dark).name();
    const QString panelColor = panel->Color().name();
    // If the two colours were equal, a raised and a lowered bevel would look the same and the
    // cases below would prove nothing.
    ASSERT_NE(light, dark);
    const struct {
        TPanelBevel bevel;
        QString topLeft, bottomRight;
    } cases[] = {
        {bvRaised, light, dark},
        {bvLowered, dark, light},
        {bvNone, panelColor, panelColor},
    };
    for (const auto& c : cases) {
        panel->SetBevel(c.bevel);
        const QImage image = panel->grab().toImage();
        // The time box runs 0..96 over the full height; the frame is 3 pixels thick.
        for (int i = 0; i < 3; ++i) {
            // The samples lie mid-edge, away from the corners where the two colours meet. The
            // right edge is read at x = 95, 94, 93 and the bottom at y = 28, 27, 26, as the box is
            // 96 by 29.
            EXPECT_EQ(image.pixelColor(i, 10).name(), c.topLeft) << c.bevel << " " << i;
            EXPECT_EQ(image.pixelColor(40, i).name(), c.topLeft) << c.bevel << " " << i;
            EXPECT_EQ(image.pixelColor(95 - i, 10).name(), c.bottomRight) << c.bevel << " " << i;
            EXPECT_EQ(image.pixelColor(40, 28 - i).name(), c.bottomRight) << c.bevel << " " << i;
        }
        // The gap between boxes and the inside are the panel's colour.
        EXPECT_EQ(image.pixelColor(97, 10).name(), panelColor);
        // The first pixel inside the 3-pixel frame, counted from the top left corner.
        EXPECT_EQ(image.pixelColor(3, 3).name(), panelColor);
    }
}

} // namespace

namespace {

QString AccessibleText(TPanelClock* panel)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(panel);
    QAccessibleTextInterface* text = iface ? iface->textInterface() : nullptr;
    // A panel without a text interface yields a marker text, so the comparison fails readably
    // instead of crashing on a null pointer.
    return text ? text->text(0, text->characterCount()) : QStringLiteral("<no text>");
}

// The switch made with the focus on the panel is said once, with what it shows now; a
// click with the focus elsewhere says nothing (the focus, and the user, are elsewhere).
TEST_F(PanelClockTest, TheSwitchIsSaidOnceWithWhatThePanelShowsNow)
{
    HeardAnnouncements heard;
    panel->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(panel->hasFocus());
    QTest::keyClick(panel, Qt::Key_Space);
    // No explicit tick follows, so the second announcement must take the time as it is at the
    // switch, not as last painted.
    clock.Set(13, 45, 31, 0);
    QTest::keyClick(panel, Qt::Key_Space);
    EXPECT_EQ(heard.All(), (std::vector<HeardAnnouncements::Heard>{
                               {window->windowTitle(), QStringLiteral("System resources: GDI 73%, SYS 64%, USR 100%")},
                               {window->windowTitle(), QStringLiteral("Clock: 1:45:31 PM")}}));
    panel->clearFocus();
    Click(panel);
    // Still the two from the keys: the click without focus added none.
    EXPECT_EQ(heard.All().size(), 2u);
}

} // namespace

TEST_F(PanelClockTest, ReadsWhatItShowsAsAScreenReaderDoes)
{
    figures.lockKeys = LockKey::Num | LockKey::Caps;
    Tick(panel);
    AccessibleReading r = ReadAccessible(panel);
    EXPECT_EQ(r.role, QAccessible::StaticText);
    // The name is the mode's label followed by the value; keys that are off are skipped rather
    // than read as empty.
    EXPECT_EQ(r.name, QStringLiteral("Clock: 1:45:30 PM, NUM, CAPS"));
    EXPECT_EQ(r.description, QStringLiteral("Click to see system resources"));
    EXPECT_EQ(r.value, QStringLiteral("1:45:30 PM, NUM, CAPS"));
    EXPECT_EQ(AccessibleText(panel), QStringLiteral("1:45:30 PM, NUM, CAPS"));

    // It follows the display: the next second, a key turned off.
    clock.Set(13, 45, 31, 0);
    figures.lockKeys = LockKey::Scroll;
    Tick(panel);
    EXPECT_EQ(AccessibleText(panel), QStringLiteral("1:45:31 PM, SCRL"));

    panel->SetPanelMode(pmResources);
    r = ReadAccessible(panel);
    // Read straight after the switch, so the accessible name follows the mode without waiting for
    // a tick.
    EXPECT_EQ(r.name, QStringLiteral("System resources: GDI 73%, SYS 64%, USR 100%"));
    EXPECT_EQ(r.description, QStringLiteral("Click to see clock"));
    EXPECT_EQ(AccessibleText(panel), QStringLiteral("GDI 73%, SYS 64%, USR 100%"));
    figures.resources = {9, 64, 100};
    Tick(panel);
    EXPECT_EQ(AccessibleText(panel), QStringLiteral("GDI 9%, SYS 64%, USR 100%"));
}

TEST_F(PanelClockTest, SpaceAndEnterSwitchTheModeWhenItHasTheFocus)
{
    QSignalSpy clicked(panel, &TPanelClock::Clicked);
    panel->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(panel->hasFocus());
    QTest::keyClick(panel, Qt::Key_Space);
    EXPECT_EQ(panel->PanelMode(), pmResources);
    QTest::keyClick(panel, Qt::Key_Return);
    EXPECT_EQ(panel->PanelMode(), pmClock);
    QTest::keyClick(panel, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(panel->PanelMode(), pmResources);
    EXPECT_EQ(clicked.count(), 3);
    // Other keys do nothing.
    QTest::keyClick(panel, Qt::Key_A);
    // Space with Ctrl held does not count as a press, so the mode stays where the third key left
    // it.
    QTest::keyClick(panel, Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(panel->PanelMode(), pmResources);

    // A screen reader's press action is a click too.
    QAccessibleActionInterface* action = QAccessible::queryAccessibleInterface(panel)->actionInterface();
    ASSERT_NE(action, nullptr);
    action->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(panel->PanelMode(), pmClock);
    // Three keys and one press action: each sends the same signal as a mouse click.
    EXPECT_EQ(clicked.count(), 4);
}

TEST_F(PanelClockTest, AClickDoesNotTakeTheFocus)
{
    // A speed-button-like click leaves the focus alone; only Tab brings it here.
    EXPECT_EQ(panel->focusPolicy(), Qt::TabFocus);
    // Starts from a known state, so focus found after the click could only have come from it.
    panel->clearFocus();
    Click(panel);
    EXPECT_FALSE(panel->hasFocus());
    EXPECT_EQ(panel->PanelMode(), pmResources);
}
