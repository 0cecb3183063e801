// The queue's own paper, as CUPS itself puts it together: a driver's (PPD) default page
// size, an administrator's default, the administrator's and the user's lpoptions, each
// over the one before; and the sizes the queue takes. Read from a private cupsd whose
// queues have small PPD drivers. Each test needs a process of its own (see
// tests/print/ui/cups_print_test.cpp); ctest runs every test so.
#include "print/print_queue.h"
#include "support/cups_server.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <algorithm>
#include <vector>

namespace {

struct PaperCase {
    const char* queue; // as PrivateCupsServer takes it
    const char* adminLpoptions; // the queue's line in the administrator's lpoptions, or nullptr
    const char* userLpoptions;  // the queue's line in the user's ~/.cups/lpoptions, or nullptr
    QPageSize::PageSizeId paper;
};

const PaperCase kPapers[] = {
    {"Quorl_Letter@ppd:Letter", nullptr, nullptr, QPageSize::Letter},
    {"Quorl_A5@ppd:A5", nullptr, nullptr, QPageSize::A5},
    {"Quorl_Legal@ppd:Legal", nullptr, nullptr, QPageSize::Legal},
    // lpadmin -o media=...: the administrator's default over the driver's.
    {"Quorl_Admin@ppd:Legal@iso_a5_148x210mm", nullptr, nullptr, QPageSize::A5},
    {"Quorl_AdminLpoptions@ppd:Legal@iso_a5_148x210mm", "media=na_letter_8.5x11in", nullptr, QPageSize::Letter},
    {"Quorl_UserLpoptions@ppd:Legal", "media=na_letter_8.5x11in", "media=iso_a4_210x297mm", QPageSize::A4},
};

bool Append(const QString& file, const QByteArray& line)
{
    QDir().mkpath(QFileInfo(file).path());
    QFile f(file);
    return f.open(QIODevice::WriteOnly | QIODevice::Append) && f.write(line) == line.size();
}

TEST(CupsPaper, EachQueueHasItsOwnDefaultPaperAndItsOwnSizes)
{
    QStringList queues;
    for (const PaperCase& c : kPapers)
        queues << QString::fromLatin1(c.queue);
    PrivateCupsServer server(queues);
    SKIP_UNLESS_CUPS_RUNNING(server);
    // The administrator's lpoptions lie in the client's server root, the user's in ~/.cups.
    for (const PaperCase& c : kPapers) {
        const QByteArray name = QByteArray(c.queue).split('@').front();
        if (c.adminLpoptions) {
            ASSERT_TRUE(Append(server.ClientRoot() + QStringLiteral("/lpoptions"),
                               "Dest " + name + ' ' + c.adminLpoptions + '\n'));
        }
        if (c.userLpoptions) {
            ASSERT_TRUE(Append(server.ClientRoot() + QStringLiteral("/.cups/lpoptions"),
                               "Dest " + name + ' ' + c.userLpoptions + '\n'));
        }
    }
    ScopedCupsClient client(server);

    const PrintQueue::Queues listed = PrintQueue::List();
    ASSERT_TRUE(listed.problem.isEmpty()) << listed.problem.toStdString();
    ASSERT_EQ(listed.queues.size(), qsizetype(std::size(kPapers))) << server.LogTail().toStdString();
    for (const PaperCase& c : kPapers) {
        SCOPED_TRACE(c.queue);
        const QString name = QString::fromLatin1(c.queue).section(u'@', 0, 0);
        const PrintQueue::Queue* q = nullptr;
        for (const PrintQueue::Queue& each : listed.queues)
            q = each.name == name ? &each : q;
        ASSERT_NE(q, nullptr);
        EXPECT_EQ(q->paper.id(), c.paper) << q->paper.name().toStdString();
        // The driver's four sizes, not a list of common ones.
        std::vector<QPageSize::PageSizeId> sizes;
        for (const QPageSize& size : q->papers)
            sizes.push_back(size.id());
        std::sort(sizes.begin(), sizes.end());
        std::vector<QPageSize::PageSizeId> driver{QPageSize::Letter, QPageSize::Legal, QPageSize::A4, QPageSize::A5};
        std::sort(driver.begin(), driver.end());
        EXPECT_EQ(sizes, driver);
        EXPECT_EQ(q->state, QStringLiteral("idle"));
    }

    // A queue that refuses jobs says so beside its state.
    QString why;
    ASSERT_TRUE(server.RejectJobs(QStringLiteral("Quorl_A5"), &why)) << why.toStdString();
    for (const PrintQueue::Queue& q : PrintQueue::List().queues) {
        if (q.name == QStringLiteral("Quorl_A5")) {
            EXPECT_TRUE(q.state.startsWith(QStringLiteral("idle, not accepting jobs"))) << q.state.toStdString();
        }
    }

    QString problem;
    const auto byDefault = PrintQueue::DefaultQueue(&problem);
    ASSERT_TRUE(byDefault.has_value()) << problem.toStdString();
    EXPECT_EQ(byDefault->name, QStringLiteral("Quorl_Letter"));
    EXPECT_EQ(byDefault->paper.id(), QPageSize::Letter);
}

} // namespace
