// `quorl npc --print` on a real print server: a private cupsd whose queues store each
// job's document (tests/support/cups_server.h). The program runs as a shell starts it,
// without a display; its CUPS client is pointed at the server through the environment.
#include "support/cups_server.h"
#include "support/pdf_text.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

namespace {

constexpr int kJobWaitMs = 30000;
// A stalled print server holds Qt's CUPS client a minute and more.
constexpr int kNoServerLimitMs = 40000;

struct Printed {
    int code = -1;
    QByteArray err;
};

Printed Quorl(const QStringList& args, int limitMs = 60000)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(QUORL_PROGRAM), QStringList{QStringLiteral("npc")} + args);
    Printed r;
    if (p.waitForFinished(limitMs) && p.exitStatus() == QProcess::NormalExit)
        r.code = p.exitCode();
    r.err = p.readAllStandardError();
    return r;
}

TEST(CommandLinePrint, ABatchIsOneJobOfASheetAPageOnTheDefaultOrTheNamedQueue)
{
    PrivateCupsServer server(QStringList{QStringLiteral("Quorl_Spool"), QStringLiteral("Quorl_Second")});
    SKIP_UNLESS_CUPS_RUNNING(server);
    ScopedCupsClient client(server); // the environment the program inherits

    Printed r = Quorl({QStringLiteral("--count"), QStringLiteral("3"), QStringLiteral("--name"), QStringLiteral("Vex"),
                       QStringLiteral("--print")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString() << server.LogTail().toStdString();
    auto job = server.WaitForJob(kJobWaitMs);
    ASSERT_TRUE(job.has_value()) << server.LogTail().toStdString();
    EXPECT_EQ(job->queue, QStringLiteral("Quorl_Spool"));
    EXPECT_EQ(job->title, QStringLiteral("ReportPrinter Report"));
    if (HavePdfToText()) {
        const auto pages = PdfPages(job->document);
        ASSERT_TRUE(pages.has_value()) << "the queue stored no PDF";
        EXPECT_EQ(pages->size(), 3u);
        EXPECT_EQ(PdfText(job->document)->count(QStringLiteral("Name : Vex")), 3);
    }

    r = Quorl({QStringLiteral("--name"), QStringLiteral("Vex"), QStringLiteral("--print"), QStringLiteral("Quorl_Second")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    job = server.WaitForJob(kJobWaitMs);
    ASSERT_TRUE(job.has_value()) << server.LogTail().toStdString();
    EXPECT_EQ(job->queue, QStringLiteral("Quorl_Second"));
    EXPECT_EQ(server.JobCount(), 2);

    // A queue that is not there, and one that takes no jobs: refused, nothing queued.
    r = Quorl({QStringLiteral("--name"), QStringLiteral("Vex"), QStringLiteral("--print"), QStringLiteral("Quorl_Gone")});
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.err.contains("quorl npc: --print: ")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("Quorl_Gone")) << r.err.toStdString();
    EXPECT_EQ(server.JobCount(), 2);

    QString why;
    ASSERT_TRUE(server.RejectJobs(QStringLiteral("Quorl_Second"), &why)) << why.toStdString();
    r = Quorl({QStringLiteral("--name"), QStringLiteral("Vex"), QStringLiteral("--print"), QStringLiteral("Quorl_Second")});
    EXPECT_EQ(r.code, 2) << r.err.toStdString();
    EXPECT_EQ(server.JobCount(), 2);
}


// `--print` takes the queue's own paper: the default queue's, or the named one's.
TEST(CommandLinePrint, TheSheetsAreOnTheQueuesOwnPaper)
{
    if (!HavePdfToText())
        GTEST_SKIP() << PdfToolMissing();
    PrivateCupsServer server(QStringList{QStringLiteral("Quorl_A5@ppd:A5"), QStringLiteral("Quorl_Legal@ppd:Legal")});
    SKIP_UNLESS_CUPS_RUNNING(server);
    ScopedCupsClient client(server);
    const std::pair<QStringList, QSizeF> cases[] = {
        {{}, QSizeF(148 / 25.4, 210 / 25.4)},
        {{QStringLiteral("Quorl_Legal")}, QSizeF(8.5, 14)},
    };
    for (const auto& [queue, paper] : cases) {
        SCOPED_TRACE(queue.join(QString()).toStdString());
        const Printed r = Quorl(QStringList{QStringLiteral("--name"), QStringLiteral("Vex"), QStringLiteral("--print")} + queue);
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        const auto job = server.WaitForJob(kJobWaitMs);
        ASSERT_TRUE(job.has_value()) << server.LogTail().toStdString();
        const auto pages = PdfPages(job->document);
        ASSERT_TRUE(pages.has_value());
        ASSERT_EQ(pages->size(), 1u);
        EXPECT_NEAR(pages->front().width(), paper.width(), 0.01);
        EXPECT_NEAR(pages->front().height(), paper.height(), 0.01);
    }
}

// The command line's messages name its own options, never the window's buttons.
TEST(CommandLinePrint, ItsMessagesNameItsOwnOptions)
{
    QTemporaryDir nowhere;
    std::optional<ScopedCupsClient> client;
    client.emplace(nowhere.filePath(QStringLiteral("no-cups.sock")), nowhere.path());
    Printed r = Quorl({QStringLiteral("--name"), QStringLiteral("Vex"), QStringLiteral("--print")});
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.err.contains("is not running or cannot be reached")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("--pdf")) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains("SETUP")) << r.err.toStdString();

    PrivateCupsServer server;
    SKIP_UNLESS_CUPS_RUNNING(server);
    client.reset();
    client.emplace(server);
    QString why;
    ASSERT_TRUE(server.DeleteQueue(server.QueueName(), &why)) << why.toStdString();
    r = Quorl({QStringLiteral("--name"), QStringLiteral("Vex"), QStringLiteral("--print")});
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.err.contains("No printer is installed. Write the sheets to a PDF file with --pdf.")) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains("SETUP")) << r.err.toStdString();
}

// A PDF file needs no print server: `--pdf` writes its sheets with the server stalled,
// whether it takes connections and never answers or is halted as SIGSTOP halts it.
enum class Stall { NeverAnswers, Stopped };
struct StallCase {
    const char* name;
    Stall stall;
};

void PrintTo(const StallCase& c, std::ostream* os) { *os << c.name; }

class CommandLinePdf : public ::testing::TestWithParam<StallCase> {};

TEST_P(CommandLinePdf, WritesTheSheetsWithoutAskingAStalledPrintServer)
{
    std::optional<SilentPrintServer> silent;
    std::optional<PrivateCupsServer> stopped;
    std::optional<ScopedCupsClient> client;
    if (GetParam().stall == Stall::NeverAnswers) {
        silent.emplace();
        ASSERT_TRUE(silent->Listening());
        client.emplace(silent->SocketPath(), silent->ClientRoot());
    } else {
        stopped.emplace();
        SKIP_UNLESS_CUPS_RUNNING(*stopped);
        ASSERT_TRUE(stopped->Pause());
        client.emplace(*stopped);
    }
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("party.pdf"));
    // A program that asked the server would wait for it a minute and more; the limit is
    // far below that and far above what writing three sheets takes on any machine.
    const Printed r = Quorl({QStringLiteral("--count"), QStringLiteral("3"), QStringLiteral("--name"),
                             QStringLiteral("Vex"), QStringLiteral("--pdf"), pdf},
                            kNoServerLimitMs);
    ASSERT_EQ(r.code, 0) << "the program did not finish within " << kNoServerLimitMs / 1000 << " s\n"
                         << r.err.toStdString();
    if (silent) {
        EXPECT_FALSE(silent->Connected()) << "the program connected to the print server";
    }
    if (HavePdfToText()) {
        const auto pages = PdfPages(pdf);
        ASSERT_TRUE(pages.has_value()) << "no PDF was written";
        EXPECT_EQ(pages->size(), 3u);
        EXPECT_EQ(PdfText(pdf)->count(QStringLiteral("Name : Vex")), 3);
    } else {
        QFile f(pdf);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.read(5), QByteArray("%PDF-"));
    }
    if (stopped) {
        ASSERT_TRUE(stopped->Resume());
        EXPECT_EQ(stopped->JobCount(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(, CommandLinePdf,
                         ::testing::Values(StallCase{"ServerNeverAnswers", Stall::NeverAnswers},
                                           StallCase{"ServerStopped", Stall::Stopped}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
