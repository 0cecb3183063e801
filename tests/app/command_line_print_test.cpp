// `quorl npc --print` on a real print server: a private cupsd whose queues store each
// job's document (tests/support/cups_server.h). The program runs as a shell starts it,
// without a display; its CUPS client is pointed at the server through the environment.
#include "support/cups_server.h"
#include "support/pdf_text.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace {

constexpr int kJobWaitMs = 30000;

struct Printed {
    int code = -1;
    QByteArray err;
};

Printed Quorl(const QStringList& args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(QUORL_PROGRAM), QStringList{QStringLiteral("npc")} + args);
    Printed r;
    if (p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit)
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

} // namespace
