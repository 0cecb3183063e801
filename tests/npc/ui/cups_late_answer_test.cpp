// PRINT against a print server that answers one step of the job too late (a relay holds
// its answer until the window has spoken), and against queues whose printer is paused or
// fails: the message says truly what became of the sheet, and no job is left held.
// Each test needs a process of its own (see cups_print_test.cpp); ctest runs every test so.
#include "support/cups_server.h"
#include "support/fixtures.h"
#include "support/ipp_relay.h"
#include "support/ui/npc_window.h"
#include "support/ui/widgets.h"

#include <QDeadlineTimer>
#include <QTest>
#include <algorithm>
#include <cups/ipp.h>
#include <gtest/gtest.h>

namespace {

constexpr int kJobWaitMs = 30000;

// True once every job the server has is over (printed, cancelled or given up): none
// waits held or pending. Bounded: a late answer's cancel comes after the message.
bool AllJobsOver(PrivateCupsServer& server, std::vector<int>* states)
{
    const QDeadlineTimer deadline(kJobWaitMs);
    for (;;) {
        *states = server.JobStates();
        if (std::all_of(states->begin(), states->end(), [](int s) { return s >= IPP_JSTATE_STOPPED; }))
            return true;
        if (deadline.hasExpired())
            return false;
        QTest::qWait(50);
    }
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

class CupsLateAnswer : public NpcWindowTest, public ::testing::WithParamInterface<LateAnswer> {
protected:
    CupsLateAnswer() : NpcWindowTest(21, 7, 45, 13) {}
};

TEST_P(CupsLateAnswer, TheMessageIsTrueAndNoJobIsLeftHeld)
{
    if (PrintSupportLoaded())
        GTEST_SKIP() << kPrintSupportAlreadyLoaded;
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

    std::vector<int> states;
    EXPECT_TRUE(AllJobsOver(server, &states)) << "a job is left in the queue: " << Join(states);
    ASSERT_EQ(states.size(), 1u) << Join(states);
    if (c.prints) {
        EXPECT_EQ(states[0], IPP_JSTATE_COMPLETED);
        EXPECT_TRUE(server.WaitForJob(kJobWaitMs).has_value()) << server.LogTail().toStdString();
    } else {
        EXPECT_EQ(states[0], IPP_JSTATE_CANCELED);
        EXPECT_FALSE(server.WaitForJob(0).has_value()) << "a job printed after the message said nothing was printed";
    }
    Close(f);
}

INSTANTIATE_TEST_SUITE_P(, CupsLateAnswer, ::testing::ValuesIn(kLateAnswers),
                         [](const auto& info) { return std::string(info.param.name); });

struct QueueCase {
    const char* name;
    bool (*make)(PrivateCupsServer& server);
    const char* says;
    int jobs; // what the queue then holds, all over
};

void PrintTo(const QueueCase& c, std::ostream* os) { *os << c.name; }

const QueueCase kQueues[] = {
    {"Paused", [](PrivateCupsServer& s) { return s.PauseQueue(s.QueueName()); },
     "is paused, so the sheet would wait in its queue until the printer is resumed. Nothing was printed.", 0},
    {"PrinterFails", [](PrivateCupsServer& s) { return s.MakeQueueFail(s.QueueName()); },
     "could not print the sheet: its print server", 1},
};

class CupsQueueState : public NpcWindowTest, public ::testing::WithParamInterface<QueueCase> {
protected:
    CupsQueueState() : NpcWindowTest(21, 7, 45, 13) {}
};

TEST_P(CupsQueueState, IsSaidInTheErrorBox)
{
    if (PrintSupportLoaded())
        GTEST_SKIP() << kPrintSupportAlreadyLoaded;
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
    std::vector<int> states;
    EXPECT_TRUE(AllJobsOver(server, &states)) << Join(states);
    EXPECT_EQ(int(states.size()), GetParam().jobs) << Join(states);
    EXPECT_FALSE(server.WaitForJob(0).has_value());
    Close(f);
}

INSTANTIATE_TEST_SUITE_P(, CupsQueueState, ::testing::ValuesIn(kQueues),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
