// SETUP against a private cupsd whose queues have drivers of their own paper, and against
// servers that are slow to answer: the dialog follows the printer chosen in it, tells the
// queue's state, shows what it is doing at once and every word of what the server said.
// Each test needs a process of its own (see cups_print_test.cpp); ctest runs every test so.
#include "npc/ui/npc_form.h"
#include "print/print_service.h"
#include "print/ui/print_answer_limit.h"
#include "print/ui/print_window_test.h"
#include "print/ui/printer.h"
#include "print/ui/printer_setup_dialog.h"
#include "support/cups_server.h"
#include "support/fixtures.h"
#include "support/pdf_text.h"
#include "support/ui/npc_window.h"
#include "support/ui/printer_setup_window.h"
#include "support/ui/widgets.h"

#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>
#include <QElapsedTimer>
#include <QFile>
#include <gtest/gtest.h>
#include <vector>

namespace {

constexpr int kJobWaitMs = 30000;

class CupsSetup : public PrintWindowTest {};

// The queue's own sizes, and each printer chosen starts at its own default, also when
// the first one is chosen again; the confirmed queue prints on the paper chosen.
TEST_F(CupsSetup, TheDialogFollowsEachChosenPrinterAndItsOwnPaperPrints)
{
    PrivateCupsServer server(QStringList{QStringLiteral("Quorl_Letter@ppd:Letter"), QStringLiteral("Quorl_A5@ppd:A5"),
                                         QStringLiteral("Quorl_Legal@ppd:Legal")});
    SKIP_UNLESS_CUPS_RUNNING(server);
    ScopedCupsClient client(server);

    NpcGeneratorWindow f = Open();
    std::vector<QPageSize::PageSizeId> papers;
    QStringList sizes, statuses;
    dialogs.AnswerPrinterDialog(true, [&](QPrinter& p) {
        TPrinterSetupDialog dialog(p, f.Window());
        const PrinterSetupWindow setup(&dialog);
        // From the start it says what it waits for (a quick server may answer by the time
        // the dialog is on the screen).
        statuses << setup.StatusLabel()->text();
        ShowActive(&dialog);
        ASSERT_TRUE(setup.WaitForQueues(PrintService::kAnswerMs + 3000));
        EXPECT_EQ(setup.ChosenQueue(), QStringLiteral("Quorl_Letter"));
        statuses << setup.StatusLabel()->text();
        for (int i = 0; i < setup.PaperBox()->count(); ++i)
            sizes << setup.PaperBox()->itemText(i);
        papers.push_back(setup.ChosenPaper());
        for (const char* q : {"Quorl_A5", "Quorl_Legal", "Quorl_Letter", "Quorl_A5"}) {
            setup.ChooseQueue(QString::fromLatin1(q));
            papers.push_back(setup.ChosenPaper());
        }
        QTest::mouseClick(setup.OkButton(), Qt::LeftButton);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    });
    Click(f.SetupButton());
    ASSERT_EQ(dialogs.printerSetups, 1);
    ASSERT_EQ(statuses.size(), 2);
    EXPECT_TRUE(statuses[0].contains(QStringLiteral("Asking the print server (%1)").arg(server.SocketPath())))
        << statuses[0].toStdString();
    EXPECT_TRUE(statuses[1].endsWith(QStringLiteral("(idle)"))) << statuses[1].toStdString();
    EXPECT_EQ(sizes.size(), 4) << sizes.join(u',').toStdString();
    EXPECT_EQ(papers, (std::vector<QPageSize::PageSizeId>{QPageSize::Letter, QPageSize::A5, QPageSize::Legal,
                                                           QPageSize::Letter, QPageSize::A5}));
    EXPECT_EQ(CurrentPrinter().printerName(), QStringLiteral("Quorl_A5"));

    QTest::mouseClick(f.PrintButton(), Qt::LeftButton);
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(u'\n').toStdString();
    const auto job = server.WaitForJob(kJobWaitMs);
    ASSERT_TRUE(job.has_value()) << server.LogTail().toStdString();
    EXPECT_EQ(job->queue, QStringLiteral("Quorl_A5"));
    if (HavePdfToText()) {
        const auto pages = PdfPages(job->document);
        ASSERT_TRUE(pages.has_value());
        ASSERT_EQ(pages->size(), 1u);
        EXPECT_NEAR(pages->front().width(), 148 / 25.4, 0.01);
        EXPECT_NEAR(pages->front().height(), 210 / 25.4, 0.01);
    }
    Close(f);
}

// The first PRINT with no SETUP takes the default queue's own paper.
TEST_F(CupsSetup, PrintWithoutSetupUsesTheDefaultQueuesOwnPaper)
{
    if (!HavePdfToText())
        GTEST_SKIP() << PdfToolMissing();
    PrivateCupsServer server(QStringList{QStringLiteral("Quorl_Legal@ppd:Legal")});
    SKIP_UNLESS_CUPS_RUNNING(server);
    ScopedCupsClient client(server);
    NpcGeneratorWindow f = Open();
    QTest::mouseClick(f.PrintButton(), Qt::LeftButton);
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(u'\n').toStdString();
    const auto job = server.WaitForJob(kJobWaitMs);
    ASSERT_TRUE(job.has_value()) << server.LogTail().toStdString();
    const auto pages = PdfPages(job->document);
    ASSERT_TRUE(pages.has_value());
    ASSERT_EQ(pages->size(), 1u);
    EXPECT_NEAR(pages->front().width(), 8.5, 0.01);
    EXPECT_NEAR(pages->front().height(), 14.0, 0.01);
    Close(f);
}

// A server that never answers: the dialog opens at once saying it asks, and what the
// server's silence means is shown whole, the label as high as its wrapped text.
TEST_F(CupsSetup, WithASilentServerTheDialogSaysAtOnceWhatItDoesAndShowsTheReasonWhole)
{
    SilentPrintServer silent;
    ASSERT_TRUE(silent.Listening());
    ScopedCupsClient client(silent.SocketPath(), silent.ClientRoot());

    NpcGeneratorWindow f = Open();
    QString first, last;
    bool whole = false;
    dialogs.AnswerPrinterDialog(false, [&](QPrinter& p) {
        TPrinterSetupDialog dialog(p, f.Window());
        const PrinterSetupWindow setup(&dialog);
        ShowActive(&dialog);
        first = setup.StatusLabel()->text();
        setup.WaitForQueues(PrintService::kAnswerMs + 3000);
        QCoreApplication::processEvents();
        const QLabel* status = setup.StatusLabel();
        last = status->text();
        whole = status->height() >= status->heightForWidth(status->width());
    });
    Click(f.SetupButton());
    ASSERT_EQ(dialogs.printerSetups, 1);
    EXPECT_TRUE(first.contains(QStringLiteral("Asking the print server (%1)").arg(silent.SocketPath())))
        << first.toStdString();
    EXPECT_TRUE(last.contains(QStringLiteral("(%1) is not answering").arg(silent.SocketPath()))) << last.toStdString();
    EXPECT_TRUE(whole) << "the reason is cut: " << last.toStdString();
    Close(f);
}

// The current printer a queue of a stalled server: SETUP opens at once, on that queue,
// saying that it asks the server, and the queue is the one chosen once the server answers.
// The limit is far beyond the test's own bound: a dialog that waited for the server
// before it opened would come only after it.
TEST_F(CupsSetup, SetupOnAQueueOfAStalledServerOpensAtOnceOnThatQueue)
{
    PrivateCupsServer server(QStringList{QStringLiteral("Quorl_Spool"), QStringLiteral("Quorl_Second")});
    SKIP_UNLESS_CUPS_RUNNING(server);
    ScopedCupsClient client(server);
    ASSERT_EQ(CurrentPrinter().printerName(), server.QueueName()) << server.LogTail().toStdString();
    constexpr int kLimitMs = 120000;
    const ScopedPrintAnswerLimit longerThanTheTest(kLimitMs);

    NpcGeneratorWindow f = Open();
    ASSERT_TRUE(server.Pause());
    QStringList chosen, statuses;
    bool listingWhenOpen = false;
    dialogs.AnswerPrinterDialog(false, [&](QPrinter& p) {
        TPrinterSetupDialog dialog(p, f.Window());
        const PrinterSetupWindow setup(&dialog);
        ShowActive(&dialog);
        listingWhenOpen = dialog.Listing();
        chosen << setup.ChosenQueue();
        statuses << setup.StatusLabel()->text();
        // The server goes on: its queues come, the queue the printer has still chosen.
        EXPECT_TRUE(server.Resume());
        EXPECT_TRUE(setup.WaitForQueues(ScopedPrintAnswerLimit::kPatientMs));
        chosen << setup.ChosenQueue();
        EXPECT_EQ(setup.Printers().size(), 3) << setup.Printers().join(u'|').toStdString();
    });
    QElapsedTimer clicked;
    clicked.start();
    Click(f.SetupButton());
    EXPECT_LT(clicked.elapsed(), kLimitMs / 2) << "SETUP waited for the server before its dialog opened";
    ASSERT_EQ(dialogs.printerSetups, 1);
    EXPECT_TRUE(listingWhenOpen) << "the dialog opened once the server had answered";
    EXPECT_EQ(chosen, QStringList({server.QueueName(), server.QueueName()}));
    ASSERT_EQ(statuses.size(), 1);
    EXPECT_TRUE(statuses[0].contains(QStringLiteral("Asking the print server (%1)").arg(server.SocketPath())))
        << statuses[0].toStdString();
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(u'\n').toStdString();
    // Cancelled: the printer is as it was.
    EXPECT_EQ(CurrentPrinter().printerName(), server.QueueName());
    EXPECT_EQ(CurrentPrinter().outputFormat(), QPrinter::NativeFormat);
    Close(f);
}

// The window's PDF choice needs no print server: with one that never answers, SETUP
// opens at once, and the sheet is written without anyone connecting to the server.
TEST_F(CupsSetup, ThePdfChoiceNeverConnectsToAPrintServer)
{
    SilentPrintServer silent;
    ASSERT_TRUE(silent.Listening());
    ScopedCupsClient client(silent.SocketPath(), silent.ClientRoot());
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));

    NpcGeneratorWindow f = Open();
    Click(f.RollButton());
    dialogs.AnswerPrinterDialog(true, [&](QPrinter& p) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(pdf);
    });
    Click(f.SetupButton());
    ASSERT_EQ(dialogs.printerSetups, 1);
    QTest::mouseClick(f.PrintButton(), Qt::LeftButton);
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(u'\n').toStdString();
    QFile written(pdf);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << "no PDF was written";
    EXPECT_EQ(written.read(5), QByteArray("%PDF-"));
    EXPECT_FALSE(silent.Connected()) << "the PDF choice connected to the print server";
    Close(f);
}

} // namespace
