// An IPP Everywhere printer (ippeveprinter): as a driverless queue of the private
// scheduler, whose own paper (Letter) the sheet takes; and pointed at as the server
// itself, a printer that is no scheduler, whose error answers SETUP and PRINT tell alike.
// Each test needs a process of its own (see cups_print_test.cpp); ctest runs every test so.
#include "npc/ui/npc_form.h"
#include "print/print_queue.h"
#include "print/print_service.h"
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
#include <QTest>
#include <gtest/gtest.h>

namespace {

constexpr int kJobWaitMs = 30000;

class CupsIpp : public PrintWindowTest {};

TEST_F(CupsIpp, ADriverlessQueueHasThePrintersOwnPaper)
{
    IppEvePrinter printer;
    SKIP_UNLESS_CUPS_RUNNING(printer);
    // The scheduler's own default stays an A4 queue, so that Letter can only be the printer's.
    PrivateCupsServer server(QStringList{QStringLiteral("Quorl_A4@ppd:A4")});
    SKIP_UNLESS_CUPS_RUNNING(server);
    // The client first: this thread's CUPS client keeps the server it first asked.
    ScopedCupsClient client(server);
    QString why;
    ASSERT_TRUE(server.AddDriverlessQueue(QStringLiteral("Quorl_Eve"), printer.Uri(), &why))
        << why.toStdString() << server.LogTail().toStdString();

    const PrintQueue::Queues listed = PrintQueue::List();
    ASSERT_TRUE(listed.problem.isEmpty()) << listed.problem.toStdString();
    const PrintQueue::Queue* eve = nullptr;
    for (const PrintQueue::Queue& q : listed.queues)
        eve = q.name == QStringLiteral("Quorl_Eve") ? &q : eve;
    ASSERT_NE(eve, nullptr);
    EXPECT_EQ(eve->paper.id(), QPageSize::Letter) << eve->paper.name().toStdString();
    EXPECT_GT(eve->papers.size(), 1);

    // SETUP starts the queue at its own paper.
    NpcGeneratorWindow f = Open();
    QPageSize::PageSizeId paper = QPageSize::Custom;
    dialogs.AnswerPrinterDialog(false, [&](QPrinter& p) {
        TPrinterSetupDialog dialog(p, f.Window());
        const PrinterSetupWindow setup(&dialog);
        ShowActive(&dialog);
        ASSERT_TRUE(setup.WaitForQueues(PrintService::kAnswerMs + 3000));
        setup.ChooseQueue(QStringLiteral("Quorl_Eve"));
        paper = setup.ChosenPaper();
    });
    Click(f.SetupButton());
    EXPECT_EQ(paper, QPageSize::Letter);
    Close(f);
}

TEST_F(CupsIpp, APrinterAnsweringAsTheServerIsSaidToAnswerWithAnErrorAtPrintAndInSetup)
{
    IppEvePrinter printer;
    SKIP_UNLESS_CUPS_RUNNING(printer);
    ScopedCupsClient client(printer.ServerAddress(), printer.ClientRoot());

    NpcGeneratorWindow f = Open();
    QTest::mouseClick(f.PrintButton(), Qt::LeftButton);
    ASSERT_EQ(dialogs.errors.size(), 1) << dialogs.errors.join(u'\n').toStdString();
    QString status;
    dialogs.AnswerPrinterDialog(false, [&](QPrinter& p) {
        TPrinterSetupDialog dialog(p, f.Window());
        const PrinterSetupWindow setup(&dialog);
        ShowActive(&dialog);
        setup.WaitForQueues(PrintService::kAnswerMs + 3000);
        status = setup.StatusLabel()->text();
    });
    Click(f.SetupButton());
    for (const QString& said : {dialogs.errors[0], status}) {
        SCOPED_TRACE(said.toStdString());
        EXPECT_TRUE(said.contains(QStringLiteral("(%1) answered with an error (").arg(printer.ServerAddress())));
        EXPECT_FALSE(said.contains(QStringLiteral("not answering")));
        EXPECT_FALSE(said.contains(QStringLiteral("did not answer")));
        EXPECT_FALSE(said.contains(QStringLiteral("No printer is installed")));
    }
    Close(f);
}

} // namespace
