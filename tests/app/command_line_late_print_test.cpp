// `quorl npc --print` against a print server that answers one step of the job too late
// (a relay holds the answer until the program has said its word on standard error), and
// against queues whose printer is paused or fails: the message and the exit status say
// truly what became of the sheet, and no job is left held, also when the late answer
// comes after the message.
#include "support/cups_server.h"
#include "support/ipp_relay.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>
#include <cups/ipp.h>
#include <gtest/gtest.h>
#include <memory>

namespace {

constexpr int kWaitMs = 60000;

struct Case {
    const char* name;
    int heldOperation;                       // 0: no relay
    bool (*make)(PrivateCupsServer& server); // the queue's state, or nullptr
    const char* says;
    std::vector<int> jobs; // the states of the jobs the server then has
    bool prints;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const Case kCases[] = {
    {"CreateJobAnsweredLate", IPP_OP_CREATE_JOB, nullptr, "is not answering. Nothing was printed.",
     {IPP_JSTATE_CANCELED}, false},
    {"SendDocumentAnsweredLate", IPP_OP_SEND_DOCUMENT, nullptr, "is not answering. Nothing was printed.",
     {IPP_JSTATE_CANCELED}, false},
    {"ReleaseJobAnsweredLate", IPP_OP_RELEASE_JOB, nullptr, "so the sheet may still print", {IPP_JSTATE_COMPLETED},
     true},
    {"JobStateAnsweredLate", IPP_OP_GET_JOB_ATTRIBUTES, nullptr, "so it may still print", {IPP_JSTATE_COMPLETED}, true},
    {"QueuePaused", 0, [](PrivateCupsServer& s) { return s.PauseQueue(s.QueueName()); },
     "is paused, so the sheet would wait in its queue until the printer is resumed. Nothing was printed.", {}, false},
    {"PrinterFails", 0, [](PrivateCupsServer& s) { return s.MakeQueueFail(s.QueueName()); },
     "gave the job up (printer on fire).", {IPP_JSTATE_ABORTED}, false},
    {"PrinterFailsAndStops", 0, [](PrivateCupsServer& s) { return s.MakeQueueFail(s.QueueName(), true); },
     "stopped (printer on fire) before it printed the sheet. The sheet waits in its queue", {IPP_JSTATE_PENDING},
     false},
};

class CommandLineJob : public ::testing::TestWithParam<Case> {};

TEST_P(CommandLineJob, SaysWhatBecameOfTheSheetAndLeavesNoJobHeld)
{
    const Case& c = GetParam();
    PrivateCupsServer server;
    SKIP_UNLESS_CUPS_RUNNING(server);
    if (c.make) {
        ASSERT_TRUE(c.make(server)) << server.LogTail().toStdString();
    }
    std::unique_ptr<IppRelay> relay;
    if (c.heldOperation) {
        relay = std::make_unique<IppRelay>(server.SocketPath(), c.heldOperation);
        ASSERT_TRUE(relay->Listening());
    }
    // The environment the program inherits.
    ScopedCupsClient client(relay ? relay->SocketPath() : server.SocketPath(), server.ClientRoot());

    QProcess quorl;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    quorl.setProcessEnvironment(env);
    quorl.setReadChannel(QProcess::StandardError);
    quorl.start(QStringLiteral(QUORL_PROGRAM),
                {QStringLiteral("npc"), QStringLiteral("--name"), QStringLiteral("Vex"), QStringLiteral("--print")});
    ASSERT_TRUE(quorl.waitForStarted(kWaitMs));
    // The program's word first; only then does the held answer go on.
    QByteArray said;
    const QDeadlineTimer deadline(kWaitMs);
    while (!said.contains('\n') && quorl.state() == QProcess::Running && !deadline.hasExpired())
        if (quorl.waitForReadyRead(100))
            said += quorl.readAllStandardError();
    if (relay) {
        EXPECT_TRUE(relay->WaitUntilHolding(kWaitMs)) << "the server never answered the held request";
        relay->Release();
    }
    ASSERT_TRUE(quorl.waitForFinished(kWaitMs));
    said += quorl.readAllStandardError();
    EXPECT_EQ(quorl.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(quorl.exitCode(), 2) << said.toStdString();
    EXPECT_TRUE(said.startsWith("quorl npc: --print: ")) << said.toStdString();
    EXPECT_TRUE(said.contains(c.says)) << said.toStdString();
    if (c.prints) {
        EXPECT_FALSE(said.contains("Nothing was printed")) << said.toStdString();
    }

    // The jobs settle (a late cancel may come after the program ended): none held.
    std::vector<int> states = server.JobStates();
    for (const QDeadlineTimer settled(kWaitMs); states != c.jobs && !settled.hasExpired(); states = server.JobStates())
        QThread::msleep(50);
    EXPECT_EQ(states, c.jobs);
    EXPECT_EQ(server.WaitForJob(c.prints ? kWaitMs : 0).has_value(), c.prints) << server.LogTail().toStdString();
}

INSTANTIATE_TEST_SUITE_P(, CommandLineJob, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
