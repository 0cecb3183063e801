// A job that the print service turns down after the printer was found ready: the
// answer to the job itself is what counts. Each test needs a process of its own (see
// tests/print/ui/cups_print_test.cpp); ctest runs every test so.
#include "platform/errors.h"
#include "print/print_queue.h"
#include "print/ui/page_canvas.h"
#include "print/ui/print_answer_limit.h"
#include "print/ui/printer.h"
#include "print/ui/report_printer.h"
#include "support/cups_server.h"

#include <QPrinter>
#include <gtest/gtest.h>
#include <optional>

namespace {

constexpr int kJobWaitMs = 30000;

struct LateCase {
    const char* name;
    // Done while the page is drawn, after the printer was looked up.
    void (*during)(PrivateCupsServer& server);
    const char* says;
};

void PrintTo(const LateCase& c, std::ostream* os) { *os << c.name; }

class CupsJob : public ::testing::TestWithParam<LateCase> {};

const LateCase kLate[] = {
    {"QueueStartsRejecting", [](PrivateCupsServer& s) { EXPECT_TRUE(s.RejectJobs(s.QueueName())); },
     "is not accepting print jobs"},
    {"QueueDeleted", [](PrivateCupsServer& s) { EXPECT_TRUE(s.DeleteQueue(s.QueueName())); }, "is no longer installed"},
    {"ServerStops", [](PrivateCupsServer& s) { s.Stop(); }, "is not running or cannot be reached"},
    // Halted, it takes the job's connection and answers nothing: the job is given up after
    // the wait and cancelled, so it does not print once the server goes on.
    {"ServerStopsAnswering", [](PrivateCupsServer& s) { EXPECT_TRUE(s.Pause()); }, "is not answering"},
};

TEST_P(CupsJob, AJobTheServiceDidNotAcceptIsAnError)
{
    if (PrintSupportLoaded())
        GTEST_SKIP() << kPrintSupportAlreadyLoaded;
    const bool halted = GetParam().during == kLate[3].during;
    // A loaded machine's private server may answer later than the program waits; the
    // halted one is the program's own limit at work.
    std::optional<ScopedPrintAnswerLimit> patient;
    if (!halted)
        patient.emplace();
    PrivateCupsServer server;
    SKIP_UNLESS_CUPS_RUNNING(server);
    ScopedCupsClient client(server);
    ASSERT_EQ(CurrentPrinter().printerName(), server.QueueName()) << server.LogTail().toStdString();

    TPrinterCanvas canvas;
    TReportPrinter printer(&canvas);
    printer.OnPrint = [&](TReportPrinter& p) {
        p.PrintLn(QStringLiteral("a page"));
        GetParam().during(server);
    };
    QString error;
    try {
        printer.Execute();
    } catch (const QuorlError& e) {
        error = e.Text();
    }
    EXPECT_TRUE(error.contains(QStringLiteral("\"") + server.QueueName() + QStringLiteral("\""))) << error.toStdString();
    EXPECT_TRUE(error.contains(QString::fromLatin1(GetParam().says))) << error.toStdString();
    EXPECT_FALSE(printer.Printing());
    EXPECT_TRUE(server.Resume() || !server.Running());
    EXPECT_FALSE(server.WaitForJob(halted ? 4000 : 0).has_value()) << "a job came after all";
}

INSTANTIATE_TEST_SUITE_P(, CupsJob, ::testing::ValuesIn(kLate), [](const auto& info) { return std::string(info.param.name); });

TEST(CupsJobAccepted, AnAcceptedJobIsAPrintedJob)
{
    if (PrintSupportLoaded())
        GTEST_SKIP() << kPrintSupportAlreadyLoaded;
    ScopedPrintAnswerLimit patient;
    PrivateCupsServer server;
    SKIP_UNLESS_CUPS_RUNNING(server);
    ScopedCupsClient client(server);
    TPrinterCanvas canvas;
    TReportPrinter printer(&canvas);
    printer.OnPrint = [](TReportPrinter& p) { p.PrintLn(QStringLiteral("a page")); };
    // Twice: the answer to one job is not taken for the next.
    for (int i = 0; i < 2; ++i) {
        EXPECT_NO_THROW(printer.Execute());
        EXPECT_TRUE(server.WaitForJob(kJobWaitMs).has_value()) << server.LogTail().toStdString();
    }
}

TEST(CupsQueue, IsAskedAfreshEachTime)
{
    if (PrintSupportLoaded())
        GTEST_SKIP() << kPrintSupportAlreadyLoaded;
    const QString second = QStringLiteral("Quorl_Second");
    ScopedPrintAnswerLimit patient;
    PrivateCupsServer server(QStringList{QStringLiteral("Quorl_Spool"), second});
    SKIP_UNLESS_CUPS_RUNNING(server);
    ScopedCupsClient client(server);
    EXPECT_EQ(PrintQueue::Problem(server.QueueName()), QString());
    EXPECT_EQ(PrintQueue::Problem(second), QString());
    ASSERT_TRUE(server.RejectJobs(server.QueueName()));
    EXPECT_EQ(PrintQueue::Problem(server.QueueName()),
              QStringLiteral("The printer \"Quorl_Spool\" is not accepting print jobs. Nothing was printed."));
    ASSERT_TRUE(server.DeleteQueue(second));
    EXPECT_EQ(PrintQueue::Problem(second), QStringLiteral("The printer \"Quorl_Second\" is no longer installed. Nothing "
                                                          "was printed. Choose a printer with SETUP."));
    server.Stop();
    EXPECT_EQ(PrintQueue::Problem(server.QueueName()),
              QStringLiteral("The print server (%1) for the printer \"Quorl_Spool\" is not running or cannot be "
                             "reached. Nothing was printed.")
                  .arg(server.SocketPath()));
}

} // namespace
