/*
 * Checks the information window: its fixed text, the fact that typing into it leaves no trace, and
 * its remembered place. Each test has its own program folder, and the last two destroy one form
 * and build another to see what carries over. Position and size do, by way of the settings file,
 * while the text starts afresh.
 */
#include "app/info_form.h"
#include "support/fixtures.h"
#include "support/qt_printers.h"
#include "support/ui/info_window.h"
#include "support/ui/widgets.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(InfoForm, TheDesignedText)
{
    TempProgramFolder folder;
    auto* form = new TINFO_FORM(nullptr);
    const InfoWindow info(form);
    const QStringList lines = info.MemoLines();
    ASSERT_EQ(lines.size(), 32);
    EXPECT_EQ(lines, TINFO_FORM::InfoLines());
    EXPECT_EQ(lines[0], QStringLiteral("Quorl 1.2 for Windows"));
    const QStringList purpose = {
        QStringLiteral("The overall idea of Quorl is to allow a DM to have Quorl running"),
        QStringLiteral("beside him while he is dming a game. This should allow for the"),
        QStringLiteral("reduction of all those piles of papers that one must keep when "),
        QStringLiteral("running a game. Some quick on-line reference is also planned."),
    };
    const qsizetype at = lines.indexOf(purpose[0]);
    // indexOf gives -1 for a missing line, and the line before the paragraph is read below, so the
    // index must be at least 1.
    ASSERT_GE(at, 1);
    EXPECT_EQ(lines.mid(at, 4), purpose);
    // Paragraphs stand apart.
    EXPECT_EQ(lines[at - 1], QString());
    EXPECT_EQ(lines[at + 4], QString());
    EXPECT_TRUE(lines.join(u' ').contains(QStringLiteral("future expansion")));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Quorl : INFO"));
    // The memo can be edited although nothing typed into it is kept; the next test relies on that.
    EXPECT_FALSE(info.Memo()->isReadOnly());
    DestroyForm(form);
}

TEST(InfoForm, TypedTextIsGoneAtTheNextOpening)
{
    TempProgramFolder folder;
    auto* form = new TINFO_FORM(nullptr);
    const InfoWindow info(form);
    ShowActive(form);
    info.Memo()->setFocus();
    // Ctrl+End puts the cursor behind the last character, so the typed words must end the text.
    QTest::keyClick(info.Memo(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(info.Memo(), "my notes");
    EXPECT_TRUE(info.Memo()->toPlainText().endsWith(QStringLiteral("my notes")));
    Click(info.OkButton());
    EXPECT_FALSE(form->isVisible());
    DestroyForm(form);

    auto* again = new TINFO_FORM(nullptr);
    ShowActive(again);
    EXPECT_EQ(InfoWindow(again).MemoLines(), TINFO_FORM::InfoLines());
    DestroyForm(again);
}

TEST(InfoForm, ReopensWhereItWasClosed)
{
    TempProgramFolder folder;
    auto* form = new TINFO_FORM(nullptr);
    ShowActive(form);
    form->move(130, 70);
    form->resize(600, 480);
    ProcessEvents();
    // The position is read back after the events are handled, because a window manager may have
    // adjusted the requested one.
    const QPoint pos = form->pos();
    form->close();
    DestroyForm(form);
    EXPECT_TRUE(folder.Read(QStringLiteral("QUORL.INI")).contains("[INFO_FORM]"));

    auto* again = new TINFO_FORM(nullptr);
    ShowActive(again);
    EXPECT_EQ(again->pos(), pos);
    EXPECT_EQ(again->size(), QSize(600, 480));
    DestroyForm(again);
}

} // namespace
