/*
 * Checks the placement component of a window, which stores the window's frame and state in an INI
 * section and applies them to a later window. The window tests save with SavePlacement, restore
 * with RestorePlacement before the window is shown, and compare the file or the resulting frame.
 * The table of places calls the geometry rule UsablePlace directly, with made-up screens and no
 * window. Failures leave as exceptions, which some tests pass through Guard to see what the user
 * would be shown.
 */
#include "settings/ui/tplacement.h"

#include "platform/errors.h"
#include "platform/ui/handler.h"
#include "settings/placement.h"
#include "support/fixtures.h"
#include "support/permissions.h"
#include "support/qt_printers.h"

#include <QDialog>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Counts the moves and resizes a window goes through.
class GeometryEvents : public QObject {
public:
    explicit GeometryEvents(QWidget* w) { w->installEventFilter(this); }
    int moves = 0;
    int resizes = 0;

protected:
    // Adds 1 for a matching event and 0 otherwise. Returning false lets the event go on to the
    // window, so counting does not change how it behaves.
    bool eventFilter(QObject*, QEvent* e) override
    {
        moves += e->type() == QEvent::Move;
        resizes += e->type() == QEvent::Resize;
        return false;
    }
};

class TPlacementTest : public ::testing::Test {
protected:
    TempProgramFolder program;

    // A tool window as its design builds it, with its placement component.
    struct Window {
        std::unique_ptr<QDialog> form = std::make_unique<QDialog>();
        TPlacement* pos;
        explicit Window(const QString& iniFile)
        {
            // No section is passed to the component, so this name becomes the section that
            // Section() below writes out.
            form->setObjectName(QStringLiteral("TEST_FORM"));
            pos = new TPlacement(form.get());
            pos->SetIniFileName(iniFile);
        }
    };
    Window Make() const { return Window(program.IniPath()); }

    static void Show(QWidget* w)
    {
        w->show();
        // A failed ASSERT leaves this helper alone; the calling test goes on. The macro also needs
        // a function that returns void.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    }
    QByteArray Saved() const { return program.Read(QStringLiteral("QUORL.INI")); }
    // Puts a shown window's frame (not its client area) at `frame`, as a user does.
    static void PlaceFrame(QWidget* w, const QRect& frame)
    {
        // The margins come from the native window, so the window has to be shown first.
        // setGeometry takes the client area: with margins of 1, 24, 1, 1 (left, top, right,
        // bottom) a frame at (100, 50) of 300 x 200 needs a client area at (101, 74) of 298 x 175.
        const QMargins m = w->windowHandle()->frameMargins();
        ASSERT_FALSE(m.isNull()) << "the test needs a frame to tell frame and client apart";
        w->setGeometry(frame.marginsRemoved(m));
        ASSERT_EQ(w->frameGeometry(), frame);
    }
};

// The complete section as the component writes it, so comparing it with Saved() also checks the
// order of the keys. r and b lie one past the frame: 300 x 200 at (100, 50) ends at 400, 250. In
// show, 1 is normal, 2 minimized and 3 maximized; flags 2 marks a minimized window that was
// maximized before.
QByteArray Section(int flags, int show, int l, int t, int r, int b)
{
    return QStringLiteral("[TEST_FORM]\nPlaceFlags=%1\nPlaceShowCmd=%2\nPlaceMinPosX=0\nPlaceMinPosY=0\n"
                          "PlaceMaxPosX=0\nPlaceMaxPosY=0\nPlaceNormPosL=%3\nPlaceNormPosT=%4\n"
                          "PlaceNormPosR=%5\nPlaceNormPosB=%6\n")
        .arg(flags)
        .arg(show)
        .arg(l)
        .arg(t)
        .arg(r)
        .arg(b)
        .toUtf8();
}

TEST_F(TPlacementTest, SectionIsTheWindowsNameUnlessGiven)
{
    Window w = Make();
    EXPECT_EQ(w.pos->Section(), "TEST_FORM");
    TPlacement named(w.form.get(), QStringLiteral("DICE_FORM"));
    EXPECT_EQ(named.Section(), "DICE_FORM");
}

TEST_F(TPlacementTest, NormalWindowStoresItsFramePositionAndSize)
{
    Window w = Make();
    Show(w.form.get());
    PlaceFrame(w.form.get(), QRect(100, 50, 300, 200));
    w.pos->SavePlacement();
    EXPECT_EQ(Saved(), Section(0, 1, 100, 50, 400, 250));
    // Hidden, as when its window is destroyed: the frame it had still counts.
    w.form->hide();
    w.pos->SavePlacement();
    EXPECT_EQ(Saved(), Section(0, 1, 100, 50, 400, 250));
}

TEST_F(TPlacementTest, SaveThenRestoreMovesAndResizesNothing)
{
    Window w = Make();
    w.form->move(120, 70);
    w.form->resize(333, 222);
    Show(w.form.get());
    const QRect frame = w.form->frameGeometry(), client = w.form->geometry();
    w.pos->SavePlacement();
    // Installed after the window was shown and saved, so that only what the restore causes is
    // counted.
    GeometryEvents events(w.form.get());
    w.pos->RestorePlacement();
    // Lets events that were posted and not yet delivered reach the counter before it is checked
    // for zero.
    QCoreApplication::processEvents();
    EXPECT_EQ(events.moves, 0);
    EXPECT_EQ(events.resizes, 0);
    EXPECT_EQ(w.form->frameGeometry(), frame);
    EXPECT_EQ(w.form->geometry(), client);
}

TEST_F(TPlacementTest, NewWindowReopensWhereTheLastOneClosed)
{
    program.Write("QUORL.INI", Section(0, 1, 100, 50, 400, 250));
    Window w = Make();
    w.pos->RestorePlacement();
    Show(w.form.get());
    // The frame may be known only some time after the window is shown, so its final place is
    // awaited and not read at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.form->frameGeometry() == QRect(100, 50, 300, 200); }))
        << w.form->frameGeometry();
    EXPECT_EQ(w.form->pos(), QPoint(100, 50));
    EXPECT_EQ(w.form->windowState(), Qt::WindowNoState);

    // Reopened and closed again, it stays exactly there.
    w.pos->SavePlacement();
    EXPECT_EQ(Saved(), Section(0, 1, 100, 50, 400, 250));
}

TEST_F(TPlacementTest, MaximizedWindowKeepsItsNormalPlaceAcrossOpenings)
{
    {
        // The scope destroys this window before the next one is made, so the next can take its
        // place from the file alone.
        Window w = Make();
        Show(w.form.get());
        PlaceFrame(w.form.get(), QRect(100, 50, 300, 200));
        w.form->showMaximized();
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.form->isMaximized(); }));
        w.pos->SavePlacement();
    }
    EXPECT_EQ(Saved(), Section(0, 3, 100, 50, 400, 250));

    // Opened maximized and closed again: the normal place must not creep.
    {
        Window w = Make();
        w.pos->RestorePlacement();
        Show(w.form.get());
        EXPECT_TRUE(w.form->isMaximized());
        w.pos->SavePlacement();
    }
    // The same bytes as after the first closing: a window that opens maximized must hand its
    // normal rectangle on untouched.
    EXPECT_EQ(Saved(), Section(0, 3, 100, 50, 400, 250));

    Window w = Make();
    w.pos->RestorePlacement();
    Show(w.form.get());
    w.form->showNormal();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.form->frameGeometry() == QRect(100, 50, 300, 200); }))
        << w.form->frameGeometry();
    EXPECT_FALSE(w.form->isMaximized());
}

TEST_F(TPlacementTest, MinimizedWindowRemembersWhetherItWasMaximized)
{
    Window w = Make();
    Show(w.form.get());
    PlaceFrame(w.form.get(), QRect(100, 50, 300, 200));
    // Both states together stand for a window minimized while maximized. It is saved as show 2
    // with flags 2; without the flag the restore below gives a plain minimized window.
    w.form->setWindowState(Qt::WindowMinimized | Qt::WindowMaximized);
    w.pos->SavePlacement();
    EXPECT_EQ(Saved(), Section(2, 2, 100, 50, 400, 250));

    Window again = Make();
    again.pos->RestorePlacement();
    // This window has no owner and is not modal, so it may come back minimized. For tools the last
    // test of the file expects otherwise.
    EXPECT_EQ(again.form->windowState(), Qt::WindowMinimized | Qt::WindowMaximized);

    program.Write("QUORL.INI", Section(0, 2, 100, 50, 400, 250));
    Window plain = Make();
    plain.pos->RestorePlacement();
    EXPECT_EQ(plain.form->windowState(), Qt::WindowMinimized);

    program.Write("QUORL.INI", Section(0, 0, 100, 50, 400, 250));
    Window hidden = Make();
    hidden.pos->RestorePlacement();
    EXPECT_EQ(hidden.form->windowState(), Qt::WindowNoState) << "no stored code opens a window hidden";
}

TEST_F(TPlacementTest, SectionWithoutWidthIsIgnoredAsAWhole)
{
    // Right equal to left gives width 0, and 99 gives -1. Both also ask for a maximized window,
    // which must be ignored together with the rectangle. A missing height is treated differently:
    // UsablePlace raises it to the minimum.
    for (const QByteArray& stored : {Section(0, 3, 100, 50, 100, 250), Section(0, 3, 100, 50, 99, 250)}) {
        program.Write("QUORL.INI", stored);
        Window w = Make();
        w.form->move(10, 20);
        w.form->resize(200, 100);
        w.pos->RestorePlacement();
        Show(w.form.get());
        EXPECT_EQ(w.form->pos(), QPoint(10, 20));
        EXPECT_EQ(w.form->size(), QSize(200, 100));
        EXPECT_FALSE(w.form->isMaximized());
    }
}

TEST_F(TPlacementTest, OutOfRangeValueIsShownAndAppliesNothing)
{
    // One bad number among good ones: 40000 is above 32767, the largest 16-bit value. The section
    // also asks for maximized, so applying values one by one as they are read would show.
    program.Write("QUORL.INI", QByteArray(Section(0, 3, 100, 50, 400, 250)).replace("PlaceNormPosL=100", "PlaceNormPosL=40000"));
    ScriptedDialogs dialogs;
    Window w = Make();
    w.form->move(10, 20);
    w.form->resize(200, 100);
    // Guard turns the exception into the message recorded in dialogs; without it the exception
    // would end the test.
    Guard([&] { w.pos->RestorePlacement(); });
    EXPECT_EQ(dialogs.errors, QStringList{"Range check error"});
    Show(w.form.get());
    EXPECT_EQ(w.form->pos(), QPoint(10, 20));
    EXPECT_EQ(w.form->size(), QSize(200, 100));
    EXPECT_FALSE(w.form->isMaximized());
}

TEST_F(TPlacementTest, RefusedWriteIsShownWithTheFileName)
{
    program.Write("QUORL.INI", "; keep\n");
    const ScopedPermissions readOnly(program.IniPath(), ReadOnlyForAll());
    ScriptedDialogs dialogs;
    Window w = Make();
    // The window must be shown, or saving would end in the silent abort before it came to the
    // write.
    Show(w.form.get());
    Guard([&] { w.pos->SavePlacement(); });
    EXPECT_EQ(dialogs.errors, QStringList{"Unable to write to " + program.IniPath()
                                          + ": the file is read-only.\nNot saved: the place of the window TEST_FORM. "
                                            "They are kept and written at the next save."});
    EXPECT_EQ(Saved(), "; keep\n");
}

TEST_F(TPlacementTest, PlacementThatCannotBeObtainedIsASilentAbort)
{
    ScriptedDialogs dialogs;
    Window never = Make(); // never shown: no native window
    // Caught by hand because EXPECT_THROW checks the type alone, and the text matters here too.
    try {
        never.pos->SavePlacement();
        ADD_FAILURE() << "no abort";
    } catch (const SilentAbort& e) {
        EXPECT_STREQ(e.what(), "Unable to retrieve window placement");
    }
    TPlacement orphan(nullptr, QStringLiteral("ORPHAN"));
    orphan.SetIniFileName(program.IniPath());
    EXPECT_THROW(orphan.SavePlacement(), SilentAbort);
    // Without a window there is nothing to save, which aborts, but restoring has nothing to apply
    // and simply returns.
    EXPECT_NO_THROW(orphan.RestorePlacement());
    Guard([&] { orphan.SavePlacement(); });
    EXPECT_TRUE(dialogs.errors.isEmpty()) << "nobody shows a silent abort";
    EXPECT_TRUE(Saved().isEmpty());
}

TEST_F(TPlacementTest, EmptyFileNameMakesBothDoNothing)
{
    program.Write("QUORL.INI", Section(0, 1, 100, 50, 400, 250));
    // With no file name, both calls return before they look at the window. This one was never
    // shown, so a save that got any further would throw.
    Window w(QString{});
    w.form->move(10, 20);
    EXPECT_NO_THROW(w.pos->SavePlacement()) << "not even the abort of a window never shown";
    w.pos->RestorePlacement();
    EXPECT_EQ(w.form->pos(), QPoint(10, 20));
    EXPECT_EQ(Saved(), Section(0, 1, 100, 50, 400, 250));
}

} // namespace

namespace {

// Where a stored frame is applied, on a desk of two screens side by side whose
// available areas leave a panel at the bottom of the first.
struct PlaceCase {
    const char* name;
    QRect stored;
    QRect applied;
};

void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }

// The free areas of the two screens: the second begins at x 1280, where the first ends, and is
// less high, 768 against 994. Its right edge is at 1280 + 1024 = 2304.
const QList<QRect> kDesk = {QRect(0, 0, 1280, 994), QRect(1280, 0, 1024, 768)};
const QMargins kFrame(1, 24, 1, 1);
// The smallest client area; the frame comes on top. In the table this gives 100 + 1 + 1 = 102 wide
// and 30 + 24 + 1 = 55 high.
const QSize kMinimum(100, 30);

// A place is first given a usable size, then moved just far enough to lie wholly on a screen.
// Below the area: 994 - 518 = 476 for the top. Far off to the right: the second screen is nearest,
// so 2304 - 560 = 1744 and 768 - 450 = 318. Cutting to the full height alone costs no row: 2000
// becomes 994.
const PlaceCase kPlaces[] = {
    {"ReachableAndSensibleIsExact", QRect(364, 262, 646, 518), QRect(364, 262, 646, 518)},
    {"PartlyOffTheLeftEdgeComesWhollyOn", QRect(-300, 100, 646, 518), QRect(0, 100, 646, 518)},
    {"PartlyBelowTheAvailableAreaComesUp", QRect(600, 700, 646, 518), QRect(600, 476, 646, 518)},
    {"OnTheSecondScreenIsExact", QRect(1500, 100, 500, 400), QRect(1500, 100, 500, 400)},
    {"FarOffTheScreensComesOntoTheNearest", QRect(3000, 2000, 560, 450), QRect(1744, 318, 560, 450)},
    {"FarAboveAndLeftComesToTheCorner", QRect(-30000, -30000, 600, 400), QRect(0, 0, 600, 400)},
    {"OnlyACornerShowingComesOn", QRect(-580, -422, 640, 450), QRect(0, 0, 640, 450)},
    {"TitleAboveTheScreenComesDown", QRect(200, -10, 640, 450), QRect(200, 0, 640, 450)},
    {"TitleBelowTheAvailableAreaComesUp", QRect(200, 980, 640, 450), QRect(200, 544, 640, 450)},
    {"NoHeightGetsTheMinimum", QRect(100, 100, 560, 0), QRect(100, 100, 560, 55)},
    {"TooNarrowGetsTheMinimum", QRect(100, 100, 20, 300), QRect(100, 100, 102, 300)},
    // A frame that fills the free area both ways is one a window manager (xfwm4) takes
    // for maximized: it is left one row short of it.
    {"LargerThanTheScreenIsCutToIt", QRect(0, 0, 32767, 32767), QRect(0, 0, 1280, 993)},
    {"FillingTheFreeAreaIsARowShort", QRect(0, 0, 1280, 994), QRect(0, 0, 1280, 993)},
    {"FillingItsWidthOnlyIsExact", QRect(0, 100, 1280, 600), QRect(0, 100, 1280, 600)},
    {"FillingItsHeightOnlyIsExact", QRect(1400, 0, 600, 768), QRect(1400, 0, 600, 768)},
    {"TallerThanItsScreenIsCutAndMovedOn", QRect(10, 300, 500, 2000), QRect(10, 0, 500, 994)},
};

class UsablePlace : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(UsablePlace, StoredFrameIsAppliedOrBroughtBack)
{
    EXPECT_EQ(TPlacement::UsablePlace(GetParam().stored, kMinimum, kFrame, kDesk), GetParam().applied);
}

INSTANTIATE_TEST_SUITE_P(Places, UsablePlace, ::testing::ValuesIn(kPlaces),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TPlacementTest, UnreachablePlaceOpensOnTheScreenAndIsWrittenOnlyAtClosing)
{
    // 560 x 450 at a point beyond any usual screen. The size must survive, and just the position
    // may change.
    const QByteArray stored = Section(0, 1, 30000, 30000, 30560, 30450);
    program.Write("QUORL.INI", stored);
    Window w = Make();
    w.pos->RestorePlacement();
    Show(w.form.get());
    const QRect screen = w.form->screen()->availableGeometry();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen.contains(w.form->frameGeometry()); })) << w.form->frameGeometry();
    EXPECT_EQ(w.form->frameGeometry().size(), QSize(560, 450));
    EXPECT_EQ(Saved(), stored) << "nothing is written before the window closes";
    w.pos->SavePlacement();
    const QRect f = w.form->frameGeometry();
    // Left plus width gives the edge one past the frame, as the file wants it; right() would be
    // one less.
    EXPECT_EQ(Saved(), Section(0, 1, f.left(), f.top(), f.left() + f.width(), f.top() + f.height()));
}

TEST_F(TPlacementTest, ToolWindowNeverOpensMinimized)
{
    QWidget owner;
    owner.setObjectName(QStringLiteral("MAIN"));
    Show(&owner);
    struct Case {
        int flags;
        Qt::WindowStates opens;
    };
    for (const Case c : {Case{0, Qt::WindowNoState}, Case{kPlaceRestoreToMaximized, Qt::WindowMaximized}}) {
        program.Write("QUORL.INI", Section(c.flags, 2, 100, 50, 400, 250));
        // Owned by the main window, as every tool is; and a modal one without an owner.
        QDialog owned(&owner);
        // Declared after owner and inside the loop, this dialog is destroyed first and leaves its
        // parent's list of children, so the owner does not delete it a second time.
        owned.setObjectName(QStringLiteral("TEST_FORM"));
        QDialog modal;
        modal.setObjectName(QStringLiteral("TEST_FORM"));
        modal.setWindowModality(Qt::ApplicationModal);
        for (QDialog* tool : {&owned, &modal}) {
            TPlacement pos(tool);
            pos.SetIniFileName(program.IniPath());
            pos.RestorePlacement();
            // Checked before the window is shown: the minimized state is already dropped by
            // RestorePlacement, not repaired afterwards.
            EXPECT_EQ(tool->windowState(), c.opens) << "flags " << c.flags;
            Show(tool);
            EXPECT_FALSE(tool->isMinimized());
            EXPECT_FALSE(owner.isMinimized());
            // Hidden before the next pass, so the two dialogs are not on the screen together.
            tool->hide();
        }
    }
}

} // namespace
