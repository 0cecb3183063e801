// The printer set-up dialog, driven as a user drives it, over a private print server
// with two queues. The dialog is shown without a modal loop of its own. Each test needs
// a process of its own (see tests/print/ui/cups_print_test.cpp); ctest runs every test so.
#include "print/ui/print_answer_limit.h"
#include "print/ui/printer.h"
#include "print/ui/printer_setup_dialog.h"
#include "support/cups_server.h"
#include "support/fixtures.h"
#include "support/qt_printers.h"
#include "support/ui/printer_setup_window.h"
#include "support/ui/widgets.h"

#include <QAbstractSpinBox>
#include <QDir>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

namespace {

const QString kFirst = QStringLiteral("Quorl_Spool");
const QString kSecond = QStringLiteral("Quorl_Second");

class SetupDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (PrintSupportLoaded())
            GTEST_SKIP() << kPrintSupportAlreadyLoaded;
        server.emplace(QStringList{kFirst, kSecond});
        SKIP_UNLESS_CUPS_RUNNING(*server);
        client.emplace(*server);
        printer = CopyOfPrinter(CurrentPrinter());
        ASSERT_EQ(printer->printerName(), kFirst) << server->LogTail().toStdString();
        printer->setPageSize(QPageSize(QPageSize::Letter));
        printer->setPageOrientation(QPageLayout::Portrait);
        dialog = std::make_unique<TPrinterSetupDialog>(*printer);
        setup.emplace(dialog.get());
        ShowActive(dialog.get());
        // The dialog asks the server on a thread of its own; the test waits as a user does.
        ASSERT_TRUE(setup->WaitForQueues(ScopedPrintAnswerLimit::kPatientMs + 3000))
            << "the print server's queues did not come";
    }
    void TearDown() override
    {
        setup.reset();
        dialog.reset();
        printer.reset();
        client.reset();
    }

    ScriptedDialogs dialogs;
    // A loaded machine's private server may answer later than the program waits.
    ScopedPrintAnswerLimit patient;
    std::optional<PrivateCupsServer> server;
    std::optional<ScopedCupsClient> client;
    std::unique_ptr<QPrinter> printer;
    std::unique_ptr<TPrinterSetupDialog> dialog;
    std::optional<PrinterSetupWindow> setup;
};

TEST_F(SetupDialog, IsASetUpOfPrinterAndPaperWithoutCopiesOrPagesAndNoPrintButton)
{
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Printer Setup"));
    // The server's queues (the default marked), then the PDF file.
    QStringList entries = setup->Printers();
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries.takeLast(), TPrinterSetupDialog::PdfEntry());
    entries.sort();
    EXPECT_EQ(entries, (QStringList{kSecond, kFirst + QStringLiteral(" (default)")}));
    EXPECT_EQ(setup->ChosenQueue(), kFirst); // the printer it was given
    // The sheet is always portrait: nothing offers another orientation.
    EXPECT_TRUE(dialog->findChildren<QRadioButton*>().isEmpty());
    EXPECT_TRUE(setup->OrientationLabel()->text().startsWith(QStringLiteral("Portrait")));
    EXPECT_EQ(setup->ChosenPaper(), QPageSize::Letter);
    EXPECT_FALSE(setup->FileBox()->isEnabled());
    // Confirming says OK, never "Print"; there is no count of copies and no page range.
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
        EXPECT_FALSE(b->text().contains(QStringLiteral("Print"), Qt::CaseInsensitive)) << b->text().toStdString();
    EXPECT_TRUE(dialog->findChildren<QAbstractSpinBox*>().isEmpty());
    for (QLabel* l : dialog->findChildren<QLabel*>()) {
        EXPECT_FALSE(l->text().contains(QStringLiteral("Copies"), Qt::CaseInsensitive));
        EXPECT_FALSE(l->text().contains(QStringLiteral("Pages"), Qt::CaseInsensitive));
    }
}

// The queue's description and location come from the print service: text, not markup.
TEST_F(SetupDialog, TheQueueStatusIsShownAsText)
{
    EXPECT_EQ(setup->StatusLabel()->textFormat(), Qt::PlainText);
    EXPECT_FALSE(setup->StatusLabel()->text().isEmpty());
}

TEST_F(SetupDialog, OkMakesTheChoiceOfQueueAndPaperKeepsPortraitAndPrintsNothing)
{
    setup->PrinterBox()->setFocus();
    QTest::keyClicks(setup->PrinterBox(), QStringLiteral("Quorl_Se"));
    ASSERT_EQ(setup->PrinterBox()->currentText(), kSecond);
    setup->PaperBox()->setFocus();
    QTest::keyClicks(setup->PaperBox(), QStringLiteral("A4"));
    ASSERT_EQ(setup->ChosenPaper(), QPageSize::A4);
    printer->setPageOrientation(QPageLayout::Landscape);
    Click(setup->OkButton());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(printer->outputFormat(), QPrinter::NativeFormat);
    EXPECT_EQ(printer->printerName(), kSecond);
    EXPECT_EQ(printer->pageLayout().pageSize().id(), QPageSize::A4);
    EXPECT_EQ(printer->pageLayout().orientation(), QPageLayout::Portrait);
    EXPECT_EQ(server->JobCount(), 0);
}

TEST_F(SetupDialog, CancelLeavesThePrinterAsItWas)
{
    setup->ChoosePdf();
    Click(setup->CancelButton());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_EQ(printer->outputFormat(), QPrinter::NativeFormat);
    EXPECT_EQ(printer->printerName(), kFirst);
    EXPECT_TRUE(printer->outputFileName().isEmpty());
    EXPECT_EQ(printer->pageLayout().orientation(), QPageLayout::Portrait);
    EXPECT_EQ(printer->pageLayout().pageSize().id(), QPageSize::Letter);
}

TEST_F(SetupDialog, APdfFileNeedsANameAndOkWritesNoFile)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));
    setup->ChoosePdf();
    ASSERT_EQ(setup->PrinterBox()->currentText(), TPrinterSetupDialog::PdfEntry());
    ASSERT_TRUE(setup->FileBox()->isEnabled());
    EXPECT_FALSE(setup->FileBox()->text().isEmpty()); // a name to start from
    setup->FileBox()->setFocus();
    setup->FileBox()->selectAll();
    QTest::keyClick(setup->FileBox(), Qt::Key_Delete);
    EXPECT_FALSE(setup->OkButton()->isEnabled());
    QTest::keyClicks(setup->FileBox(), pdf);
    EXPECT_TRUE(setup->OkButton()->isEnabled());
    Click(setup->OkButton());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(printer->outputFormat(), QPrinter::PdfFormat);
    EXPECT_EQ(printer->outputFileName(), pdf);
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(SetupDialog, ACopyOfAPrinterKeepsItsChoices)
{
    printer->setPrinterName(kSecond);
    printer->setPageSize(QPageSize(QPageSize::A5));
    printer->setPageOrientation(QPageLayout::Landscape);
    const auto queue = CopyOfPrinter(*printer);
    EXPECT_EQ(queue->outputFormat(), QPrinter::NativeFormat);
    EXPECT_EQ(queue->printerName(), kSecond);
    EXPECT_EQ(queue->pageLayout().pageSize().id(), QPageSize::A5);
    EXPECT_EQ(queue->pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_EQ(queue->fullPage(), printer->fullPage());

    QTemporaryDir dir;
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(dir.filePath(QStringLiteral("sheet.pdf")));
    const auto file = CopyOfPrinter(*printer);
    EXPECT_EQ(file->outputFormat(), QPrinter::PdfFormat);
    EXPECT_EQ(file->outputFileName(), dir.filePath(QStringLiteral("sheet.pdf")));

    // Qt's stand-in where no printer is installed stays "no printer", not the default queue.
    printer->setOutputFileName(QString());
    printer->setOutputFormat(QPrinter::PdfFormat);
    const auto none = CopyOfPrinter(*printer);
    EXPECT_EQ(none->outputFormat(), QPrinter::PdfFormat);
    EXPECT_TRUE(none->outputFileName().isEmpty());
}

// A typed path is treated as Browse... treats a chosen one: an existing file is replaced
// only when the user says so, and a folder is no file at all.
TEST_F(SetupDialog, ATypedExistingFileIsReplacedOnlyWhenTheUserSaysSo)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("kept.pdf"));
    {
        QFile f(pdf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the last session's sheet");
    }
    setup->ChoosePdf();
    setup->TypeFile(pdf);

    Click(setup->OkButton()); // answered No
    ASSERT_EQ(dialogs.questions.size(), 1);
    EXPECT_TRUE(dialogs.questions[0].contains(pdf)) << dialogs.questions[0].toStdString();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(printer->outputFormat(), QPrinter::NativeFormat); // unchanged
    QFile kept(pdf);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("the last session's sheet"));

    dialogs.AnswerQuestion(true);
    Click(setup->OkButton());
    EXPECT_EQ(dialogs.questions.size(), 2);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(printer->outputFileName(), pdf);
}

TEST_F(SetupDialog, AFolderTypedAsThePdfFileIsRefusedByName)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("sheets"));
    ASSERT_TRUE(QDir().mkpath(folder));
    setup->ChoosePdf();
    for (const QString& typed : {folder, dir.filePath(QStringLiteral("new")) + u'/'}) {
        SCOPED_TRACE(typed.toStdString());
        dialogs.messages.clear();
        setup->TypeFile(typed);
        Click(setup->OkButton());
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_TRUE(dialogs.messages[0].contains(QStringLiteral("\"") + typed + u'"')) << dialogs.messages[0].toStdString();
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(printer->outputFormat(), QPrinter::NativeFormat);
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("sheets")});
    EXPECT_TRUE(QDir(folder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

// A queue that went away after the list came is named when OK is pressed; the dialog
// stays, and the printer keeps its queue.
TEST_F(SetupDialog, AQueueGoneSinceTheListCameIsNamedAndTheDialogStays)
{
    setup->ChooseQueue(kSecond);
    QString why;
    ASSERT_TRUE(server->DeleteQueue(kSecond, &why)) << why.toStdString();
    Click(setup->OkButton());
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].contains(QStringLiteral("\"") + kSecond + QStringLiteral("\" is no longer installed")))
        << dialogs.messages[0].toStdString();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_NE(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(printer->printerName(), kFirst);
}

} // namespace
