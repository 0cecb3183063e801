// PRINT in the NPC window, end to end through a real CUPS scheduler: a private cupsd
// whose default queue stores each job's document, and the sheet read back from that
// document, word by word, with the places of the words in inches.
//
// The program's printer is made once per process from what CUPS says then, and Qt's
// CUPS client keeps the server it first asked; so each test here needs a process of its
// own. ctest runs every test so; by hand, pick one test with --gtest_filter.
#include "npc/character.h"
#include "npc/ui/npc_form.h"
#include "print/ui/page_canvas.h"
#include "print/ui/print_answer_limit.h"
#include "print/ui/print_window_test.h"
#include "print/ui/printer.h"
#include "settings/ini_editor.h"
#include "support/cups_server.h"
#include "support/fixtures.h"
#include "support/pdf_text.h"
#include "support/ui/npc_window.h"
#include "support/ui/widgets.h"

#include <QApplication>
#include <QCoreApplication>

#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kJobWaitMs = 30000; // the job is stored a few milliseconds after PRINT returns
constexpr double kLine = 1.0 / 6.0;
// Inches: a quarter of a typographic point; the printer's own border would move every
// text by a tenth of an inch or more.
constexpr double kAcross = 0.0035;
constexpr double kDown = 0.0035;
constexpr int kGoldPage = 4;

const QString kTimes = QStringLiteral("TIMES NEW ROMAN");

// The roll is the same every run: the window's clock is the fixture's.
class CupsPrint : public PrintWindowTest {
protected:
    // A loaded machine's private server may answer later than the program waits.
    ScopedPrintAnswerLimit patient;

    // Types a name on the name page and rolls, as a user does.
    static void RollNamed(const NpcGeneratorWindow& f, const QString& name)
    {
        QTest::mouseClick(f.PageTabs(), Qt::LeftButton, Qt::NoModifier, f.PageTabs()->tabRect(kGoldPage).center());
        ASSERT_EQ(f.Notebook()->currentIndex(), kGoldPage);
        Click(f.NameEdit());
        f.NameEdit()->selectAll();
        QTest::keyClicks(f.NameEdit(), name);
        Click(f.RollButton());
        ASSERT_EQ(f.NameValue()->text(), name);
    }
};

// One text of the sheet: where its baseline starts (or, centred, where its middle is).
struct Placed {
    QString text;
    bool centred;
    double x, baseline;
    TPrintFont font;
};

// The sheet of the character the window shows, in the order the page draws it.
std::vector<Placed> ExpectedSheet(const NpcGeneratorWindow& f, QSizeF paper, const TPrintFont& title)
{
    const TPrintFont footer{kTimes, 8, false, false};
    const TPrintFont body{kTimes, 10, false, false};
    const TPrintFont bold{kTimes, 10, true, false};
    const TPrinterCanvas page; // measures as the printer does
    auto value = [](const QLabel* l) { return QStringLiteral(": ") + l->text(); };
    std::vector<Placed> s{
        {QStringLiteral("Quorl PC/NPC Character Sheet"), true, paper.width() / 2, 0.5 + kLine - page.Descent(title), title},
        {QStringLiteral("Quorl 1.2 for Windoz"), false, 0.75, paper.height() - 0.5 - page.Descent(footer), footer},
    };
    const std::vector<std::tuple<QString, double, double>> items{
        {QStringLiteral("Name : ") + f.NameValue()->text(), 1.0, 1.0},
        {QStringLiteral("Class"), 1.0, 1.2},
        {QStringLiteral("Race"), 1.0, 1.4},
        {QStringLiteral("Level"), 1.0, 1.6},
        {QStringLiteral("Hit Points"), 1.0, 1.8},
        {QStringLiteral("Armor Class"), 1.0, 2.0},
        {QStringLiteral("Gold Pieces"), 1.0, 2.2},
        {QStringLiteral("Sex"), 1.0, 2.4},
        {QStringLiteral("Alignment"), 1.0, 2.6},
        {QStringLiteral("Strength"), 4.0, 1.0},
        {QStringLiteral("Inteligence"), 4.0, 1.2},
        {QStringLiteral("Wisdom"), 4.0, 1.4},
        {QStringLiteral("Dexterity"), 4.0, 1.6},
        {QStringLiteral("Constitution"), 4.0, 1.8},
        {QStringLiteral("Charisma"), 4.0, 2.0},
        {QStringLiteral("THACO"), 4.0, 2.2},
        {value(f.StrengthValue()), 4.8, 1.0},
        {value(f.IntelligenceValue()), 4.8, 1.2},
        {value(f.WisdomValue()), 4.8, 1.4},
        {value(f.DexterityValue()), 4.8, 1.6},
        {value(f.ConstitutionValue()), 4.8, 1.8},
        {value(f.CharismaValue()), 4.8, 2.0},
        {value(f.Thac0Value()), 4.8, 2.2},
        {value(f.ClassValue()), 2.0, 1.2},
        {value(f.RaceValue()), 2.0, 1.4},
        {value(f.LevelValue()), 2.0, 1.6},
        {value(f.HitPointsValue()), 2.0, 1.8},
        {value(f.ArmorClassValue()), 2.0, 2.0},
        {value(f.GoldValue()), 2.0, 2.2},
        {value(f.SexValue()), 2.0, 2.4},
        {value(f.AlignmentValue()), 2.0, 2.6},
    };
    for (const auto& [text, x, y] : items)
        s.push_back({text, false, x, y, body});
    // The saving throws: header cells 1.0-3.2 and 3.2-3.7, labels 2/100 inch inside.
    s.push_back({QStringLiteral("Save Against :"), true, 2.1, 3.0, bold});
    s.push_back({QStringLiteral("Roll :"), true, 3.45, 3.0, bold});
    const std::pair<const char*, const QLabel*> rows[] = {
        {"Paralyzation, Poison, or Death Magic", f.ParalyzationSave()},
        {"Rod, Staff, or Wand", f.RodSave()},
        {"Petrification or Polymorph", f.PetrificationSave()},
        {"Breath Weapon", f.BreathSave()},
        {"Spell", f.SpellSave()},
    };
    for (int n = 1; n <= 5; ++n) {
        const double baseline = 3.0 + n * kLine;
        s.push_back({QString::fromLatin1(rows[n - 1].first), false, 1.02, baseline, body});
        s.push_back({rows[n - 1].second->text(), true, 3.45, baseline, body});
    }
    return s;
}

std::string Dump(const std::vector<PdfWord>& words, size_t from = 0)
{
    std::ostringstream os;
    for (size_t i = from; i < words.size(); ++i)
        os << i << ": \"" << words[i].text.toStdString() << "\" left " << words[i].box.left() << " right "
           << words[i].box.right() << " bottom " << words[i].box.bottom() << "\n";
    return os.str();
}

// The page's words, as it drew them, are exactly the sheet's texts one after another,
// each at its place: the left end (or the middle) across, the baseline (seen as the
// words' bottom, a descent below it) down.
void ExpectSheetInPlace(const std::vector<PdfWord>& words, const std::vector<Placed>& sheet)
{
    const TPrinterCanvas page;
    size_t at = 0;
    for (const Placed& item : sheet) {
        SCOPED_TRACE("sheet text \"" + item.text.toStdString() + "\"");
        static const QRegularExpression blanks(QStringLiteral("\\s+"));
        const QStringList tokens = item.text.split(blanks, Qt::SkipEmptyParts);
        ASSERT_LE(at + size_t(tokens.size()), words.size()) << "the page ends before this text:\n" << Dump(words);
        for (qsizetype i = 0; i < tokens.size(); ++i)
            ASSERT_EQ(words[at + size_t(i)].text, tokens[i]) << "missing or out of order; the page drew:\n" << Dump(words);
        const PdfWord& first = words[at];
        const PdfWord& last = words[at + size_t(tokens.size()) - 1];
        if (item.centred)
            EXPECT_NEAR((first.box.left() + last.box.right()) / 2, item.x, kAcross);
        else
            EXPECT_NEAR(first.box.left(), item.x, kAcross);
        const double bottom = item.baseline + page.Descent(item.font);
        for (qsizetype i = 0; i < tokens.size(); ++i)
            EXPECT_NEAR(words[at + size_t(i)].box.bottom(), bottom, kDown) << "word \"" << tokens[i].toStdString() << "\"";
        at += size_t(tokens.size());
    }
    EXPECT_EQ(at, words.size()) << "the page has text the sheet has not:\n" << Dump(words, at);
}

TEST_F(CupsPrint, PrintSendsTheShownCharacterToTheDefaultQueueWithEveryTextInPlace)
{
    if (!HavePdfToText())
        GTEST_SKIP() << PdfToolMissing();
    PrivateCupsServer server;
    SKIP_UNLESS_CUPS_RUNNING(server);
    ScopedCupsClient client(server);

    // The program's printer is the system's default queue, reached through CUPS.
    QPrinter& printer = CurrentPrinter();
    ASSERT_EQ(printer.outputFormat(), QPrinter::NativeFormat) << server.LogTail().toStdString();
    ASSERT_EQ(printer.printerName(), server.QueueName());

    NpcGeneratorWindow f = Open();
    RollNamed(f, QStringLiteral("Brannoc of Ilsk"));
    if (HasFatalFailure())
        return;
    QTest::mouseClick(f.PrintButton(), Qt::LeftButton);
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(u'\n').toStdString();
    EXPECT_TRUE(f.Window()->isVisible());

    const auto job = server.WaitForJob(kJobWaitMs);
    ASSERT_TRUE(job.has_value()) << "no job reached the queue's backend within " << kJobWaitMs / 1000 << " s\n"
                                 << server.LogTail().toStdString();
    EXPECT_EQ(job->title, QStringLiteral("ReportPrinter Report")); // the job's name in the queue
    EXPECT_EQ(job->contentType, QStringLiteral("application/pdf"));
    QFile document(job->document);
    ASSERT_TRUE(document.open(QIODevice::ReadOnly));
    ASSERT_TRUE(document.read(5) == "%PDF-") << "the queue stored no PDF";
    EXPECT_FALSE(server.WaitForJob(0).has_value()) << "one PRINT, one job";

    // One portrait page of the printer's paper, measured from its corner.
    const QSizeF paper = printer.pageLayout().fullRect(QPageLayout::Inch).size();
    const auto pages = PdfPages(job->document);
    ASSERT_TRUE(pages.has_value());
    ASSERT_EQ(pages->size(), 1u);
    EXPECT_NEAR(pages->front().width(), paper.width(), 0.01);
    EXPECT_NEAR(pages->front().height(), paper.height(), 0.01);
    EXPECT_LT(pages->front().width(), pages->front().height());

    const auto words = PdfWords(job->document, PdfOrder::Drawn);
    ASSERT_TRUE(words.has_value());
    ExpectSheetInPlace(*words, ExpectedSheet(f, paper, TPrintFont{QStringLiteral("ARIEL"), 18, false, true}));
    Close(f);
}

// With no printer at all, PRINT says so in the standard error box and nothing else changes.
// Where no CUPS server can be reached (a socket nobody listens on, a closed port), the
// message says so and names the server; where one runs without any queue, that no
// printer is installed.
enum class Reach { NoSocket, ClosedPort, ServerWithoutQueues };
struct NoPrinterCase {
    const char* name;
    Reach reach;
};

// A TCP port on this machine that nothing listens on.
int ClosedPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof at;
    int port = 1; // reserved, nothing listens there
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr*>(&at), &size) == 0)
        port = ntohs(at.sin_port);
    if (fd >= 0)
        ::close(fd);
    return port;
}

void PrintTo(const NoPrinterCase& c, std::ostream* os) { *os << c.name; }

class CupsNoPrinter : public CupsPrint, public ::testing::WithParamInterface<NoPrinterCase> {};

TEST_P(CupsNoPrinter, PrintShowsTheClearErrorAndTheWindowGoesOn)
{
    QTemporaryDir nowhere;
    QString socket = nowhere.filePath(QStringLiteral("no-cups.sock"));
    QString clientRoot = nowhere.path();
    if (GetParam().reach == Reach::ClosedPort)
        socket = QStringLiteral("127.0.0.1:%1").arg(ClosedPort());
    std::optional<PrivateCupsServer> server;
    if (GetParam().reach == Reach::ServerWithoutQueues) {
        server.emplace(QString()); // no queue
        SKIP_UNLESS_CUPS_RUNNING(*server);
        socket = server->SocketPath();
        clientRoot = server->ClientRoot();
    }
    ScopedCupsClient client(socket, clientRoot);

    NpcGeneratorWindow f = Open();
    RollNamed(f, QStringLiteral("Brannoc of Ilsk"));
    if (HasFatalFailure())
        return;
    const TNpcRecord before = run.currentCharacter;
    QTest::mouseClick(f.PrintButton(), Qt::LeftButton);
    if (GetParam().reach == Reach::ServerWithoutQueues) {
        EXPECT_EQ(dialogs.errors, QStringList{QStringLiteral("No printer is installed or selected. Install a printer, "
                                                             "or choose one (or printing to a PDF file) with SETUP.")});
    } else {
        ASSERT_EQ(dialogs.errors.size(), 1) << dialogs.errors.join(u'\n').toStdString();
        const QString& error = dialogs.errors[0];
        EXPECT_TRUE(error.contains(QStringLiteral("(") + socket + QStringLiteral(")"))) << error.toStdString();
        EXPECT_TRUE(error.contains(QStringLiteral("is not running or cannot be reached"))) << error.toStdString();
        EXPECT_FALSE(error.contains(QStringLiteral("No printer is installed"))) << error.toStdString();
    }
    EXPECT_TRUE(f.Window()->isVisible());
    EXPECT_EQ(run.currentCharacter, before);
    EXPECT_EQ(f.NameValue()->text(), QStringLiteral("Brannoc of Ilsk"));
    EXPECT_FALSE(f.Printing());
    EXPECT_TRUE(CurrentPrinter().outputFileName().isEmpty()); // no file was written instead
    Close(f);
}

INSTANTIATE_TEST_SUITE_P(, CupsNoPrinter,
                         ::testing::Values(NoPrinterCase{"NoCupsServer", Reach::NoSocket},
                                           NoPrinterCase{"ClosedServerPort", Reach::ClosedPort},
                                           NoPrinterCase{"CupsWithoutQueues", Reach::ServerWithoutQueues}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- what can go wrong around a job ----------------------------------------------------

const QString kSecond = QStringLiteral("Quorl_Second");

// Jobs the scheduler was given, or, once it is stopped, the jobs its backend stored.
int JobsGiven(PrivateCupsServer& server)
{
    if (server.Running())
        return server.JobCount();
    return int(QDir(server.JobFolder()).entryList({QStringLiteral("job-*.data")}, QDir::Files).size());
}

// Each way a job fails before the print service has taken it: shown in the error box,
// naming the printer and saying what happened; no job, nothing retried, the window as it was.
struct FailureCase {
    const char* name;
    // Breaks the printing after the window is open; returns the printer the error names.
    QString (*breakIt)(PrivateCupsServer& server, ScriptedDialogs& dialogs, const NpcGeneratorWindow& f);
    const char* says;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class CupsFailure : public CupsPrint, public ::testing::WithParamInterface<FailureCase> {};

const FailureCase kFailures[] = {
    {"QueueRejectsJobs",
     [](PrivateCupsServer& server, ScriptedDialogs&, const NpcGeneratorWindow&) {
         QString why;
         EXPECT_TRUE(server.RejectJobs(server.QueueName(), &why)) << why.toStdString();
         return server.QueueName();
     },
     "is not accepting print jobs"},
    {"ServerStopped",
     [](PrivateCupsServer& server, ScriptedDialogs&, const NpcGeneratorWindow&) {
         server.Stop();
         EXPECT_FALSE(server.Running());
         return server.QueueName();
     },
     "is not running or cannot be reached"},
    {"QueueDeletedAfterSetup",
     [](PrivateCupsServer& server, ScriptedDialogs& dialogs, const NpcGeneratorWindow& f) {
         dialogs.AnswerPrinterDialog(true, [](QPrinter& p) { p.setPrinterName(kSecond); });
         Click(f.SetupButton());
         EXPECT_EQ(CurrentPrinter().printerName(), kSecond);
         QString why;
         EXPECT_TRUE(server.DeleteQueue(kSecond, &why)) << why.toStdString();
         return kSecond;
     },
     "is no longer installed"},
};

TEST_P(CupsFailure, PrintShowsWhatHappenedAndNoJobIsMade)
{
    PrivateCupsServer server(QStringList{QStringLiteral("Quorl_Spool"), kSecond});
    SKIP_UNLESS_CUPS_RUNNING(server);
    ScopedCupsClient client(server);
    ASSERT_EQ(CurrentPrinter().printerName(), server.QueueName()) << server.LogTail().toStdString();

    NpcGeneratorWindow f = Open();
    RollNamed(f, QStringLiteral("Brannoc of Ilsk"));
    if (HasFatalFailure())
        return;
    const QString printer = GetParam().breakIt(server, dialogs, f);
    const TNpcRecord before = run.currentCharacter;
    QTest::mouseClick(f.PrintButton(), Qt::LeftButton);

    ASSERT_EQ(dialogs.errors.size(), 1) << dialogs.errors.join(u'\n').toStdString(); // shown once, not retried
    const QString& error = dialogs.errors[0];
    EXPECT_TRUE(error.contains(QStringLiteral("\"") + printer + QStringLiteral("\""))) << error.toStdString();
    EXPECT_TRUE(error.contains(QString::fromLatin1(GetParam().says))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("Nothing was printed."))) << error.toStdString();
    EXPECT_EQ(JobsGiven(server), 0) << server.LogTail().toStdString();
    EXPECT_TRUE(f.Window()->isVisible());
    EXPECT_EQ(run.currentCharacter, before);
    EXPECT_EQ(f.NameValue()->text(), QStringLiteral("Brannoc of Ilsk"));
    EXPECT_FALSE(f.Printing());
    Close(f);
}

INSTANTIATE_TEST_SUITE_P(, CupsFailure, ::testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

// Cancel in SETUP, after the dialog was made to pick another queue or a PDF file,
// leaves the next job on the first queue.
struct CancelCase {
    const char* name;
    bool pdf;
};

void PrintTo(const CancelCase& c, std::ostream* os) { *os << c.name; }

class CupsSetupCancel : public CupsPrint, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(CupsSetupCancel, TheNextJobGoesToTheFirstQueue)
{
    PrivateCupsServer server(QStringList{QStringLiteral("Quorl_Spool"), kSecond});
    SKIP_UNLESS_CUPS_RUNNING(server);
    ScopedCupsClient client(server);
    ASSERT_EQ(CurrentPrinter().printerName(), server.QueueName()) << server.LogTail().toStdString();

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));
    NpcGeneratorWindow f = Open();
    const bool toPdf = GetParam().pdf;
    dialogs.AnswerPrinterDialog(false, [&](QPrinter& p) {
        if (toPdf) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(pdf);
        } else {
            p.setPrinterName(kSecond);
        }
        p.setPageOrientation(QPageLayout::Landscape);
    });
    Click(f.SetupButton());
    ASSERT_EQ(dialogs.printerSetups, 1);
    EXPECT_EQ(CurrentPrinter().outputFormat(), QPrinter::NativeFormat);
    EXPECT_EQ(CurrentPrinter().printerName(), server.QueueName());
    EXPECT_EQ(CurrentPrinter().pageLayout().orientation(), QPageLayout::Portrait);

    QTest::mouseClick(f.PrintButton(), Qt::LeftButton);
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(u'\n').toStdString();
    const auto job = server.WaitForJob(kJobWaitMs);
    ASSERT_TRUE(job.has_value()) << server.LogTail().toStdString();
    EXPECT_EQ(job->queue, server.QueueName());
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_EQ(server.JobCount(), 1);
    Close(f);
}

INSTANTIATE_TEST_SUITE_P(, CupsSetupCancel,
                         ::testing::Values(CancelCase{"AnotherPrinter", false}, CancelCase{"PdfFile", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A double click as the window system delivers it: all of its events wait in the queue
// while the first click's job runs.
void PostDoubleClick(QWidget* w)
{
    const QPointF at = QRectF(w->rect()).center();
    const QPointF global = w->mapToGlobal(at);
    const std::pair<QEvent::Type, Qt::MouseButtons> steps[] = {
        {QEvent::MouseButtonPress, Qt::LeftButton},   {QEvent::MouseButtonRelease, Qt::NoButton},
        {QEvent::MouseButtonPress, Qt::LeftButton},   {QEvent::MouseButtonDblClick, Qt::LeftButton},
        {QEvent::MouseButtonRelease, Qt::NoButton},
    };
    for (const auto& [type, buttons] : steps)
        QCoreApplication::postEvent(w, new QMouseEvent(type, at, global, Qt::LeftButton, buttons, Qt::NoModifier));
}

TEST_F(CupsPrint, DoubleClickOnPrintGivesOneSheet)
{
    PrivateCupsServer server;
    SKIP_UNLESS_CUPS_RUNNING(server);
    ScopedCupsClient client(server);
    ASSERT_EQ(CurrentPrinter().printerName(), server.QueueName()) << server.LogTail().toStdString();

    NpcGeneratorWindow f = Open();
    PostDoubleClick(f.PrintButton());
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    // The second click is part of the double click: no job, and nothing shown.
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(u'\n').toStdString();
    ASSERT_TRUE(server.WaitForJob(kJobWaitMs).has_value()) << server.LogTail().toStdString();
    EXPECT_EQ(server.JobCount(), 1);
    EXPECT_FALSE(f.Printing());

    // A click after the job is over, and after the double-click time, is a new sheet.
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    QTest::mouseClick(f.PrintButton(), Qt::LeftButton);
    ASSERT_TRUE(server.WaitForJob(kJobWaitMs).has_value()) << server.LogTail().toStdString();
    EXPECT_EQ(server.JobCount(), 2);
    Close(f);
}

} // namespace
