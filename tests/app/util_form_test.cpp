/*
 * Drives the utilities window through its SETUP and OK buttons and checks what reaches the current
 * printer and the settings file. The fixture opens a fresh form for each test, with the printer
 * set to portrait, and scripted dialogs stand in for the user's answers. CurrentPrinter() is
 * shared beyond a single test, so its orientation and copy count are saved before the form exists
 * and put back after it is gone.
 */
#include "app/util_form.h"
#include "print/ui/printer.h"
#include "support/fixtures.h"
#include "support/qt_printers.h"
#include "support/ui/util_window.h"
#include "support/ui/widgets.h"

#include <QApplication>
#include <QPrinter>
#include <QPushButton>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Puts the current printer's orientation and copy count back afterwards.
class PrinterRestorer {
public:
    PrinterRestorer()
        : orientation_(CurrentPrinter().pageLayout().orientation()), copies_(CurrentPrinter().copyCount())
    {
    }
    ~PrinterRestorer()
    {
        CurrentPrinter().setPageOrientation(orientation_);
        CurrentPrinter().setCopyCount(copies_);
    }

private:
    QPageLayout::Orientation orientation_;
    int copies_;
};

// Plays the user's changes inside the dialog. Both values differ from the portrait and single copy
// that the cancel test expects, so a leak into the current printer would show.
void TurnLandscape(QPrinter& printer)
{
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setCopyCount(3);
}

class UtilFormTest : public ::testing::Test {
protected:
    UtilFormTest()
    {
        CurrentPrinter().setPageOrientation(QPageLayout::Portrait);
        form = new TUTIL_FORM(nullptr);
        util.emplace(form);
        ShowActive(form);
    }
    // This body runs before the members are destroyed, so the form goes while the folder and the
    // scripted dialogs still exist.
    ~UtilFormTest() override { DestroyForm(form); }

    // Must stay the first member: it is built before the constructor body sets portrait, and
    // destroyed last.
    PrinterRestorer restorer;
    TempProgramFolder folder;
    ScriptedDialogs dialogs;
    TUTIL_FORM* form;
    // Optional because it wraps a form that is made only in the constructor body; emplace also
    // lets a test point it at a new form.
    std::optional<UtilWindow> util;
};

TEST_F(UtilFormTest, OpensWithTheFocusOnOk)
{
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Quorl : Utilities"));
    EXPECT_EQ(form->size(), QSize(598, 434));
    EXPECT_EQ(QApplication::focusWidget(), util->OkButton());
    EXPECT_EQ(util->SetupButton()->text(), QStringLiteral("SETUP"));
    EXPECT_EQ(util->SetupButton()->geometry(), QRect(392, 354, 89, 33));
    EXPECT_FALSE(util->SetupButton()->icon().pixmap(24, QIcon::Disabled).isNull());
}

TEST_F(UtilFormTest, CancelledSetupChangesNothing)
{
    // The dialog turns what it was handed landscape, then the user cancels.
    dialogs.AnswerPrinterDialog(false, TurnLandscape);
    util->Setup();
    EXPECT_EQ(dialogs.printerSetups, 1);
    EXPECT_NE(dialogs.setupPrinter, &CurrentPrinter()); // it works on a copy
    EXPECT_EQ(CurrentPrinter().copyCount(), 1);
    EXPECT_EQ(CurrentPrinter().pageLayout().orientation(), QPageLayout::Portrait);
    EXPECT_TRUE(dialogs.errors.isEmpty());
    EXPECT_TRUE(form->isVisible());
}

TEST_F(UtilFormTest, ConfirmedSetupChangesTheCurrentPrinter)
{
    dialogs.AnswerPrinterDialog(true, TurnLandscape);
    util->Setup();
    EXPECT_EQ(dialogs.printerSetups, 1);
    // The printer the next character sheet is printed on.
    EXPECT_EQ(CurrentPrinter().pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_EQ(CurrentPrinter().copyCount(), 3);
    EXPECT_TRUE(form->isVisible());
}

TEST_F(UtilFormTest, OkClosesAndThePlacementIsSaved)
{
    Click(util->OkButton());
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), QDialog::Accepted);
    DestroyForm(form);
    EXPECT_TRUE(folder.Read(QStringLiteral("QUORL.INI")).contains("[UTIL_FORM]"));
    // The fixture's destructor will destroy whatever form points to, so a new one takes the place
    // of the form destroyed above.
    form = new TUTIL_FORM(nullptr);
    util.emplace(form);
}

} // namespace
