// PRINT against a print server that answers one step of the job too late (a relay holds
// its answer until the window has spoken), and against queues whose printer is paused or
// fails: the message says truly what became of the sheet, and no job is left held.
// Each test needs a process of its own (see cups_print_test.cpp); ctest runs every test so.
#include "print/print_queue.h"
#include "print/ui/print_window_test.h"
#include "support/cups_server.h"
#include "support/fixtures.h"
#include "support/ipp_relay.h"
#include "support/ui/npc_window.h"
#include "support/ui/widgets.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QTest>
#include <cups/ipp.h>
#include <gtest/gtest.h>

namespace {

constexpr int kJobWaitMs = 30000;

// Waits (bounded) until the server's jobs are in `expected` states, one each: a late
// answer's cancel comes after the message. The states as they were last.
std::vector<int> JobsSettleAt(PrivateCupsServer& server, const std::vector<int>& expected)
{
    const QDeadlineTimer deadline(kJobWaitMs);
    std::vector<int> states = server.JobStates();
    while (states != expected && !deadline.hasExpired()) {
        QTest::qWait(50);
        states = server.JobStates();
    }
    return states;
}

std::string Join(const std::vector<int>& v)
{
    std::string s;
    for (int i : v)
        s += std::to_string(i) + ' ';
    return s;
}

struct LateAnswer {
    const char* name;
    int operation; // whose answer comes late
    const char* says;
    bool prints; // the sheet was handed over before the wait ran out
};

void PrintTo(const LateAnswer& c, std::ostream* os) { *os << c.name; }

const LateAnswer kLateAnswers[] = {
    {"CreateJob", IPP_OP_CREATE_JOB, "is not answering. Nothing was printed.", false},
    {"SendDocument", IPP_OP_SEND_DOCUMENT, "is not answering. Nothing was printed.", false},
    {"ReleaseJob", IPP_OP_RELEASE_JOB, "stopped answering once the sheet was handed over, so the sheet may still print",
     true},
    {"JobState", IPP_OP_GET_JOB_ATTRIBUTES, "did not say in time how the job goes, so it may still print", true},
};

class CupsLateAnswer : public PrintWindowTest, public ::testing::WithParamInterface<LateAnswer> {};

class CupsWaitingForCreateJob : public PrintWindowTest {};

TEST_P(CupsLateAnswer, TheMessageIsTrueAndNoJobIsLeftHeld)
{
    const LateAnswer& c = GetParam();
    PrivateCupsServer server;
    SKIP_UNLESS_CUPS_RUNNING(server);
    IppRelay relay(server.SocketPath(), c.operation);
    ASSERT_TRUE(relay.Listening());
    ScopedCupsClient client(relay.SocketPath(), server.ClientRoot());

    NpcGeneratorWindow f = Open();
    Click(f.RollButton());
    // The click returns once the window has given up and said so; only then does the
    // server's answer go on.
    QTest::mouseClick(f.PrintButton(), Qt::LeftButton);
    ASSERT_EQ(dialogs.errors.size(), 1) << dialogs.errors.join(u'\n').toStdString();
    const QString said = dialogs.errors[0];
    EXPECT_TRUE(said.contains(QString::fromLatin1(c.says))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("\"%1\"").arg(server.QueueName()))) << said.toStdString();
    EXPECT_TRUE(said.contains(relay.SocketPath())) << said.toStdString();
    if (c.prints) {
        EXPECT_FALSE(said.contains(QStringLiteral("Nothing was printed"))) << said.toStdString();
    }
    EXPECT_FALSE(f.Printing());
    EXPECT_TRUE(relay.WaitUntilHolding(kJobWaitMs)) << "the server never answered the held request";
    relay.Release();

    // Every job over, none held: the sheet printed, or its job cancelled.
    const int over = c.prints ? IPP_JSTATE_COMPLETED : IPP_JSTATE_CANCELED;
    const std::vector<int> states = JobsSettleAt(server, {over});
    EXPECT_EQ(states, std::vector<int>{over}) << Join(states);
    EXPECT_EQ(server.WaitForJob(c.prints ? kJobWaitMs : 0).has_value(), c.prints) << server.LogTail().toStdString();
    Close(f);
}

INSTANTIATE_TEST_SUITE_P(, CupsLateAnswer, ::testing::ValuesIn(kLateAnswers),
                         [](const auto& info) { return std::string(info.param.name); });

// Create-Job's answer held past the job's own wait for it (made short here): the server
// made the job, the program never heard of it, and still no job is left held. Checked
// while the answer is still held, so it is the program that cancelled it, unanswered.
TEST_F(CupsWaitingForCreateJob, AJobWhoseCreationWasNeverAnsweredIsNotLeftHeld)
{
    PrivateCupsServer server;
    SKIP_UNLESS_CUPS_RUNNING(server);
    IppRelay relay(server.SocketPath(), IPP_OP_CREATE_JOB);
    ASSERT_TRUE(relay.Listening());
    ScopedCupsClient client(relay.SocketPath(), server.ClientRoot());
    struct ShortCreateJobWait {
        ShortCreateJobWait() { PrintQueue::SetCreateJobAnswerMsForTests(1500); }
        ~ShortCreateJobWait() { PrintQueue::SetCreateJobAnswerMsForTests(0); }
    } shortWait;

    NpcGeneratorWindow f = Open();
    Click(f.RollButton());
    QTest::mouseClick(f.PrintButton(), Qt::LeftButton);
    ASSERT_EQ(dialogs.errors.size(), 1) << dialogs.errors.join(u'\n').toStdString();
    EXPECT_TRUE(dialogs.errors[0].contains(QStringLiteral("is not answering. Nothing was printed.")))
        << dialogs.errors[0].toStdString();
    EXPECT_TRUE(relay.WaitUntilHolding(kJobWaitMs)) << "the server never answered the held request";
    const std::vector<int> states = JobsSettleAt(server, {IPP_JSTATE_CANCELED});
    EXPECT_EQ(states, std::vector<int>{IPP_JSTATE_CANCELED}) << Join(states) << server.LogTail().toStdString();
    relay.Release();
    EXPECT_FALSE(server.WaitForJob(0).has_value());
    Close(f);
}

struct QueueCase {
    const char* name;
    bool (*make)(PrivateCupsServer& server);
    const char* says;
    std::vector<int> jobs; // the states of the jobs the queue then has
    const char* next;      // what a second PRINT then says, or nullptr
};

void PrintTo(const QueueCase& c, std::ostream* os) { *os << c.name; }

const QueueCase kQueues[] = {
    {"Paused", [](PrivateCupsServer& s) { return s.PauseQueue(s.QueueName()); },
     "is paused, so the sheet would wait in its queue until the printer is resumed. Nothing was printed.", {}, nullptr},
    {"PrinterFails", [](PrivateCupsServer& s) { return s.MakeQueueFail(s.QueueName()); },
     "gave the job up (printer on fire).", {IPP_JSTATE_ABORTED}, nullptr},
    // The queue stops with the job in it: it prints once the printer is started again.
    {"PrinterFailsAndStops", [](PrivateCupsServer& s) { return s.MakeQueueFail(s.QueueName(), true); },
     "stopped (printer on fire) before it printed the sheet. The sheet waits in its queue and prints when the printer "
     "is started again.",
     {IPP_JSTATE_PENDING},
     // The stopped queue is told before a job is made.
     "is stopped (printer on fire), so the sheet would wait in its queue until the printer is started again. Nothing "
     "was printed."},
};

class CupsQueueState : public PrintWindowTest, public ::testing::WithParamInterface<QueueCase> {};

TEST_P(CupsQueueState, IsSaidInTheErrorBox)
{
    PrivateCupsServer server;
    SKIP_UNLESS_CUPS_RUNNING(server);
    ScopedCupsClient client(server);
    ASSERT_TRUE(GetParam().make(server)) << server.LogTail().toStdString();

    NpcGeneratorWindow f = Open();
    Click(f.RollButton());
    QTest::mouseClick(f.PrintButton(), Qt::LeftButton);
    ASSERT_EQ(dialogs.errors.size(), 1) << dialogs.errors.join(u'\n').toStdString();
    const QString said = dialogs.errors[0];
    EXPECT_TRUE(said.startsWith(QStringLiteral("The printer \"%1\" ").arg(server.QueueName()))) << said.toStdString();
    EXPECT_TRUE(said.contains(QString::fromLatin1(GetParam().says))) << said.toStdString();
    const std::vector<int> states = JobsSettleAt(server, GetParam().jobs);
    EXPECT_EQ(states, GetParam().jobs) << Join(states);
    if (GetParam().next) {
        // A click of its own, not the second of a double click.
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        QTest::mouseClick(f.PrintButton(), Qt::LeftButton);
        ASSERT_EQ(dialogs.errors.size(), 2) << dialogs.errors.join(u'\n').toStdString();
        EXPECT_EQ(dialogs.errors[1], QStringLiteral("The printer \"%1\" ").arg(server.QueueName())
                                         + QString::fromLatin1(GetParam().next));
        EXPECT_EQ(server.JobStates(), GetParam().jobs);
    }
    EXPECT_FALSE(server.WaitForJob(0).has_value());
    Close(f);
}

INSTANTIATE_TEST_SUITE_P(, CupsQueueState, ::testing::ValuesIn(kQueues),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
