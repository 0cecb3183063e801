// PRINT and SETUP against print servers that are slow to answer or do not answer at all:
// a private cupsd halted as SIGSTOP halts it, and a socket that takes connections and
// never answers. The window goes on meanwhile (it repaints, a second PRINT is refused),
// the wait ends with a message naming the server, and nothing is printed later.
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

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QPageLayout>
#include <QPrinter>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

constexpr int kJobWaitMs = 30000;
constexpr int kStopMs = 10000;
// The longest a window may go unpainted while it is asked to repaint every 100 ms: far
// short of the print service's wait, which a frozen window would spend unpainted, and
// long beside what a loaded machine holds a process up.
constexpr qint64 kLongestGapMs = 2000;
// The time the wait may take beyond its own limit: far short of the minute Qt's own
// calls would hold the window, and long beside what a loaded machine adds.
constexpr qint64 kBeyondTheWaitMs = 5000;

// Asks `window` to repaint every 100 ms and notes when it does.
class Repaints : public QObject {
public:
    explicit Repaints(QWidget* window) : window_(window)
    {
        clock_.start();
        window->installEventFilter(this);
        tick_.setInterval(100);
        connect(&tick_, &QTimer::timeout, window, [window] { window->update(); });
        tick_.start();
    }
    ~Repaints() override
    {
        if (window_)
            window_->removeEventFilter(this);
    }

    // The paints between `from` and `to` (ms since this object was made), and the longest
    // stretch in that time without one.
    int Count(qint64 from, qint64 to) const
    {
        int n = 0;
        for (qint64 t : at_)
            n += t >= from && t <= to;
        return n;
    }
    qint64 LongestGap(qint64 from, qint64 to) const
    {
        qint64 last = from, gap = 0;
        for (qint64 t : at_) {
            if (t < from || t > to)
                continue;
            gap = std::max(gap, t - last);
            last = t;
        }
        return std::max(gap, to - last);
    }
    qint64 Now() const { return clock_.elapsed(); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == window_ && e->type() == QEvent::Paint)
            at_.push_back(clock_.elapsed());
        return false;
    }

private:
    QPointer<QWidget> window_; // the test closes the window first
    QTimer tick_;
    QElapsedTimer clock_;
    std::vector<qint64> at_;
};

#define EXPECT_PAINTED_THROUGH(repaints, from, to)                                                   \
    do {                                                                                             \
        EXPECT_GE((repaints).Count(from, to), int(((to) - (from)) / 500)) << "too few repaints";     \
        EXPECT_LT((repaints).LongestGap(from, to), kLongestGapMs) << "the window stopped painting"; \
    } while (0)

class CupsWait : public PrintWindowTest {};

TEST_F(CupsWait, PrintWhileTheServerIsStoppedNamesItAndPrintsNothingThenOrLater)
{
    PrivateCupsServer server;
    SKIP_UNLESS_CUPS_RUNNING(server);
    ScopedCupsClient client(server);
    ASSERT_EQ(CurrentPrinter().printerName(), server.QueueName()) << server.LogTail().toStdString();

    NpcGeneratorWindow f = Open();
    Click(f.RollButton());
    Repaints repaints(f.Window());
    ASSERT_TRUE(server.Pause());
    const qint64 stopped = repaints.Now();
    // A second PRINT a second into the wait is refused, as while any job runs.
    QTimer::singleShot(1000, f.Window(), [f] { QTest::mouseClick(f.PrintButton(), Qt::LeftButton); });
    QTest::mouseClick(f.PrintButton(), Qt::LeftButton);
    const qint64 answered = repaints.Now();
    EXPECT_GE(answered - stopped, PrintService::kAnswerMs - 500);
    EXPECT_LT(answered - stopped, PrintService::kAnswerMs + kBeyondTheWaitMs);
    EXPECT_PAINTED_THROUGH(repaints, stopped, answered);

    ASSERT_EQ(dialogs.errors.size(), 2) << dialogs.errors.join(u'\n').toStdString();
    EXPECT_EQ(dialogs.errors[0], QStringLiteral("Invalid method call.  ReportPrinter already printing."));
    EXPECT_EQ(dialogs.errors[1], QStringLiteral("The print server (%1) for the printer \"%2\" is not answering. "
                                                "Nothing was printed.")
                                     .arg(server.SocketPath(), server.QueueName()));
    EXPECT_FALSE(f.Printing());

    // The rest of the stop, then the server goes on: still no job.
    QTest::qWait(int(std::max<qint64>(0, kStopMs - (repaints.Now() - stopped))));
    EXPECT_PAINTED_THROUGH(repaints, stopped, repaints.Now());
    ASSERT_TRUE(server.Resume());
    EXPECT_FALSE(server.WaitForJob(3000).has_value()) << "a job came after the message said nothing was printed";
    EXPECT_EQ(server.JobCount(), 0);
    Close(f);
}

TEST_F(CupsWait, SetupWhileTheServerIsStoppedOpensAtOnceAndSaysSo)
{
    PrivateCupsServer server(QStringList{QStringLiteral("Quorl_Spool"), QStringLiteral("Quorl_Second")});
    SKIP_UNLESS_CUPS_RUNNING(server);
    ScopedCupsClient client(server);
    ASSERT_EQ(CurrentPrinter().printerName(), server.QueueName()) << server.LogTail().toStdString();
    auto copy = CopyOfPrinter(CurrentPrinter());

    NpcGeneratorWindow f = Open();
    Repaints repaints(f.Window());
    ASSERT_TRUE(server.Pause());
    const qint64 stopped = repaints.Now();

    // The dialog itself: open at once, asking; after the wait, it says the server is not
    // answering and offers the PDF file only.
    {
        TPrinterSetupDialog dialog(*copy, f.Window());
        const PrinterSetupWindow setup(&dialog);
        ShowActive(&dialog);
        // Open while the server's answer is still awaited: it did not wait for it.
        EXPECT_TRUE(dialog.Listing()) << "the dialog waited for the server";
        EXPECT_LT(repaints.Now() - stopped, PrintService::kAnswerMs / 2) << "the dialog waited for the server";
        const QLabel* status = setup.StatusLabel();
        EXPECT_TRUE(status->text().contains(server.SocketPath())) << status->text().toStdString();
        ASSERT_TRUE(setup.WaitForQueues(PrintService::kAnswerMs + 3000));
        EXPECT_TRUE(status->text().contains(QStringLiteral("(") + server.SocketPath() + ") is not answering"))
            << status->text().toStdString();
        EXPECT_EQ(setup.Printers().size(), 1);
        EXPECT_EQ(setup.PrinterBox()->currentText(), TPrinterSetupDialog::PdfEntry());
    }
    const qint64 listed = repaints.Now();
    EXPECT_PAINTED_THROUGH(repaints, stopped, listed);

    // SETUP in the window: the dialog comes after at most the wait, the window painting
    // meanwhile, and a cancel leaves the printer as it was.
    const qint64 clicked = repaints.Now();
    Click(f.SetupButton());
    const qint64 shown = repaints.Now();
    EXPECT_EQ(dialogs.printerSetups, 1);
    EXPECT_LT(shown - clicked, PrintService::kAnswerMs + kBeyondTheWaitMs);
    EXPECT_PAINTED_THROUGH(repaints, clicked, shown);
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(u'\n').toStdString();
    EXPECT_EQ(CurrentPrinter().printerName(), server.QueueName());

    QTest::qWait(int(std::max<qint64>(0, kStopMs - (repaints.Now() - stopped))));
    ASSERT_TRUE(server.Resume());
    // Once the server answers again, the dialog lists its queues again (however long a
    // loaded machine's server takes to find its feet).
    {
        const ScopedPrintAnswerLimit patient;
        TPrinterSetupDialog again(*copy, f.Window());
        const PrinterSetupWindow setup(&again);
        ShowActive(&again);
        setup.WaitForQueues(PrintService::AnswerMs() + 3000);
        EXPECT_EQ(setup.Printers().size(), 3);
        EXPECT_EQ(setup.ChosenQueue(), server.QueueName());
    }
    Close(f);
}

TEST_F(CupsWait, AServerThatNeverAnswersIsNamedAtPrintAndInTheSetupDialog)
{
    SilentPrintServer silent;
    ASSERT_TRUE(silent.Listening());
    ScopedCupsClient client(silent.SocketPath(), silent.ClientRoot());

    NpcGeneratorWindow f = Open();
    Click(f.RollButton());
    Repaints repaints(f.Window());
    const qint64 clicked = repaints.Now();
    QTest::mouseClick(f.PrintButton(), Qt::LeftButton);
    const qint64 answered = repaints.Now();
    EXPECT_LT(answered - clicked, PrintService::kAnswerMs + kBeyondTheWaitMs);
    EXPECT_PAINTED_THROUGH(repaints, clicked, answered);
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_EQ(dialogs.errors[0], QStringLiteral("The print server (%1) is not answering, so no printer can be found. "
                                                "Nothing was printed.")
                                     .arg(silent.SocketPath()));
    EXPECT_EQ(CurrentPrinterIfMade(), nullptr);

    // SETUP: the real dialog, on the printer it is handed, says the server is not answering.
    QString status;
    int entries = -1;
    dialogs.AnswerPrinterDialog(false, [&](QPrinter& p) {
        TPrinterSetupDialog dialog(p, f.Window());
        const PrinterSetupWindow setup(&dialog);
        ShowActive(&dialog);
        setup.WaitForQueues(PrintService::kAnswerMs + 3000);
        status = setup.StatusLabel()->text();
        entries = int(setup.Printers().size());
    });
    Click(f.SetupButton());
    EXPECT_EQ(dialogs.printerSetups, 1);
    EXPECT_TRUE(status.contains(QStringLiteral("(") + silent.SocketPath() + ") is not answering")) << status.toStdString();
    EXPECT_EQ(entries, 1); // the PDF file
    EXPECT_EQ(dialogs.errors.size(), 1);
    Close(f);
}

// A click as the window system reports it: press and release, stamped `ms` on its clock;
// the platform tells a double click by these stamps.
void SystemClick(QWidget* button, int ms)
{
    QWidget* top = button->window();
    const QPointF local = button->mapTo(top, button->rect().center());
    const QPointF global = top->mapToGlobal(local);
    qt_handleMouseEvent(top->windowHandle(), local, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress,
                        Qt::NoModifier, ms);
    qt_handleMouseEvent(top->windowHandle(), local, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease,
                        Qt::NoModifier, ms + 10);
}

// Clicks on PRINT: the second click of a double click (here within the platform's
// interval) is part of the first; clicks further apart are sheets of their own.
struct ClickCase {
    const char* name;
    int apartMs;
    int sheets;
};

void PrintTo(const ClickCase& c, std::ostream* os) { *os << c.name; }

class CupsClicks : public CupsWait, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(CupsClicks, ADoubleClickIsOneSheetAndSeparateClicksAreTwo)
{
    ASSERT_GT(QApplication::doubleClickInterval(), 250);
    ASSERT_LT(QApplication::doubleClickInterval(), 1000);
    PrivateCupsServer server;
    SKIP_UNLESS_CUPS_RUNNING(server);
    ScopedCupsClient client(server);
    // A loaded machine's private server may answer later than the program waits.
    ScopedPrintAnswerLimit patient;

    NpcGeneratorWindow f = Open();
    // The second click of a double click comes when the hand makes it, also while the
    // first job still runs, stamped with the time it was made. A separate click comes
    // after the first sheet is out (a PRINT while a job runs is refused, and a slow
    // machine may still be at it a second later), and no sooner than its time.
    const int start = QTest::lastMouseTimestamp + 100000;
    const bool separate = GetParam().sheets == 2;
    bool second = false;
    std::function<void()> clickAgain = [&] {
        if (separate && f.Printing()) {
            QTimer::singleShot(10, f.Window(), clickAgain);
            return;
        }
        SystemClick(f.PrintButton(), start + GetParam().apartMs);
        second = true;
    };
    QTimer::singleShot(GetParam().apartMs, f.Window(), clickAgain);
    SystemClick(f.PrintButton(), start);
    ASSERT_TRUE(QTest::qWaitFor([&] { return second && !f.Printing(); }, kJobWaitMs));
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(u'\n').toStdString();
    for (int i = 0; i < GetParam().sheets; ++i)
        ASSERT_TRUE(server.WaitForJob(kJobWaitMs).has_value()) << server.LogTail().toStdString();
    EXPECT_FALSE(server.WaitForJob(500).has_value()) << "one sheet too many";
    EXPECT_EQ(server.JobCount(), GetParam().sheets);
    Close(f);
}

INSTANTIATE_TEST_SUITE_P(, CupsClicks,
                         ::testing::Values(ClickCase{"DoubleClick120ms", 120, 1}, ClickCase{"DoubleClick250ms", 250, 1},
                                           ClickCase{"TwoClicks1sApart", 1000, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// A queue whose own paper is Letter prints on Letter, and the set-up dialog starts each
// queue at its own paper.
TEST_F(CupsWait, AQueueOfLetterPaperPrintsOnLetter)
{
    if (!HavePdfToText())
        GTEST_SKIP() << PdfToolMissing();
    PrivateCupsServer server(
        QStringList{QStringLiteral("Quorl_Letter@na_letter_8.5x11in"), QStringLiteral("Quorl_A4@iso_a4_210x297mm")});
    SKIP_UNLESS_CUPS_RUNNING(server);
    ScopedCupsClient client(server);
    const ScopedPrintAnswerLimit patient;

    NpcGeneratorWindow f = Open();
    Click(f.RollButton());
    QTest::mouseClick(f.PrintButton(), Qt::LeftButton);
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(u'\n').toStdString();
    const auto job = server.WaitForJob(kJobWaitMs);
    ASSERT_TRUE(job.has_value()) << server.LogTail().toStdString();
    const auto pages = PdfPages(job->document);
    ASSERT_TRUE(pages.has_value());
    ASSERT_EQ(pages->size(), 1u);
    EXPECT_NEAR(pages->front().width(), 8.5, 0.01);
    EXPECT_NEAR(pages->front().height(), 11.0, 0.01);

    std::vector<QPageSize::PageSizeId> papers;
    dialogs.AnswerPrinterDialog(false, [&](QPrinter& p) {
        TPrinterSetupDialog dialog(p, f.Window());
        const PrinterSetupWindow setup(&dialog);
        ShowActive(&dialog);
        setup.WaitForQueues(PrintService::AnswerMs() + 3000);
        papers.push_back(setup.ChosenPaper());
        setup.ChooseQueue(QStringLiteral("Quorl_A4"));
        papers.push_back(setup.ChosenPaper());
        setup.ChooseQueue(QStringLiteral("Quorl_Letter"));
        papers.push_back(setup.ChosenPaper());
    });
    Click(f.SetupButton());
    EXPECT_EQ(papers, (std::vector<QPageSize::PageSizeId>{QPageSize::Letter, QPageSize::A4, QPageSize::Letter}));
    Close(f);
}

} // namespace
