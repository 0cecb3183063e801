/*
 * Tests the report printer in two ways. Most tests run a job on a recording canvas, which keeps
 * fills, lines and texts as items in inches, so that places can be worked out by hand from the
 * margins, the font's descent and the line height. The last two use a real QPrinter: one has no
 * destination and must be refused, the other writes a PDF whose words are read back. In each, a
 * page function goes into OnPrint and Execute calls it between the start and the end of the job.
 */
#include "doubles/ui/page_canvases.h"
#include "platform/errors.h"
#include "print/ui/report_printer.h"
#include "support/fixtures.h"
#include "support/no_printers.h"
#include "support/pdf_text.h"

#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Item = TRecordingCanvas::Item;
// Positions are sums of fractions such as 1/6 and 12/72, so they are compared with a tolerance and
// not for equality.
constexpr double kEps = 1e-9;
// The line advance in inches, and also the height of a tab cell. It does not follow the font: the
// tests expect the same 1/6 with 10, 12 and 18 points.
constexpr double kLine = 1.0 / 6.0;

// Descent of the recording canvas's model: a fifth of the size in points, in inches.
double RecordedDescent(double points) { return points / 72.0 / 5.0; }

// Runs one job on a recording canvas and hands back what it drew.
struct Job {
    // Declared before the printer, which is given its address: the canvas is built first and
    // destroyed last.
    TRecordingCanvas canvas;
    TReportPrinter printer{&canvas};
    void Run(std::function<void(TReportPrinter&)> page)
    {
        // OnPrint keeps the page after the job, so a bare Execute() later runs the same page
        // again.
        printer.OnPrint = std::move(page);
        printer.Execute();
    }
};

// Margins set before Execute are the ones the job starts from. Line one's baseline lies one line
// below the top margin, less the font's descent, so that the descenders still fit in the line.
TEST(ReportPrinter, JobRunsThePageOnceUnderItsTitleFromLineOne)
{
    Job job;
    int calls = 0;
    job.printer.SetMarginLeft(0.75);
    job.printer.SetMarginTop(0.5);
    job.Run([&](TReportPrinter& p) {
        ++calls;
        // The state is reset at the start of a job.
        EXPECT_NEAR(p.XPos(), 0.75, kEps);
        EXPECT_NEAR(p.YPos(), 0.5 + kLine - RecordedDescent(p.Font().Size), kEps);
        EXPECT_TRUE(p.Pen().IsHairline());
        EXPECT_EQ(p.Pen().Color, QColor(Qt::black));
        EXPECT_THROW(p.Tab(), QuorlError); // no tab stops
    });
    EXPECT_EQ(calls, 1);
    // No Title was set, so this is the default one.
    EXPECT_EQ(job.canvas.titles, QStringList{"ReportPrinter Report"});
    EXPECT_EQ(job.canvas.ended, 1);
    EXPECT_FALSE(job.printer.Printing());
}

// The page itself calls Execute, the one way to start a second job while the first is running. The
// error is caught inside the page; if it escaped, it would abort the outer job as well.
TEST(ReportPrinter, SecondJobWhileOneRunsIsRefusedAndTheFirstGoesOn)
{
    Job job;
    QString refusal;
    job.Run([&](TReportPrinter& p) {
        p.GotoXY(1, 1);
        try {
            p.Execute();
        } catch (const QuorlError& e) {
            refusal = e.Text();
        }
        p.Print(QStringLiteral("still here"));
    });
    EXPECT_EQ(refusal, QStringLiteral("Invalid method call.  ReportPrinter already printing."));
    ASSERT_NE(job.canvas.FindText(QStringLiteral("still here")), nullptr);
    // One title means the refused job never reached the canvas.
    EXPECT_EQ(job.canvas.titles.size(), 1);
    EXPECT_EQ(job.canvas.ended, 1);
    // And once it is over, printing works again.
    job.printer.Execute();
    EXPECT_EQ(job.canvas.ended, 2);
}

// The page's own exception must come out of Execute unchanged, after the canvas was told to abort
// rather than end. The job that follows shows that the printing state was cleared on that path
// too.
TEST(ReportPrinter, FailingPageAbortsTheJobAndLeavesThePrinterReady)
{
    Job job;
    EXPECT_THROW(job.Run([](TReportPrinter&) { throw RangeError(); }), RangeError);
    EXPECT_EQ(job.canvas.aborted, 1);
    EXPECT_EQ(job.canvas.ended, 0);
    EXPECT_FALSE(job.printer.Printing());
    job.Run([](TReportPrinter&) {});
    EXPECT_EQ(job.canvas.ended, 1);
}

// Follows the pen position through a line. The recording canvas makes each character half the font
// size wide, so "ab" at 12 points moves it by 12/72 inch, and PrintLn returns it to the left
// margin one line down.
TEST(ReportPrinter, TextGoesOnTheBaselineAndLinesAreSixToTheInch)
{
    Job job;
    job.printer.SetMarginLeft(0.75);
    job.Run([](TReportPrinter& p) {
        p.SetFont(QStringLiteral("Times New Roman"), 12);
        p.GotoXY(1.0, 2.0);
        p.Print(QStringLiteral("ab"));   // 2 chars of 6/72 inch each
        p.PrintLn(QStringLiteral("cd")); // follows on
        p.Print(QStringLiteral("next"));
        p.SetYPos(4.5);
        p.Print(QStringLiteral("y"));
    });
    const auto texts = job.canvas.Texts();
    // An assertion, not an expectation: the indexing below would run past the end if a text were
    // missing.
    ASSERT_EQ(texts.size(), 4u);
    const double em = 12.0 / 72.0;
    EXPECT_NEAR(texts[0].at.x(), 1.0, kEps);
    EXPECT_NEAR(texts[0].at.y(), 2.0, kEps);
    EXPECT_NEAR(texts[1].at.x(), 1.0 + em, kEps);
    EXPECT_NEAR(texts[2].at.x(), 0.75, kEps);
    EXPECT_NEAR(texts[2].at.y(), 2.0 + kLine, kEps);
    // SetYPos moves only the height, so "y" follows the four characters of "next": 0.75 + 4 * 6/72
    // = 1.083 inches.
    EXPECT_NEAR(texts[3].at.x(), 0.75 + 2 * em, kEps);
    EXPECT_NEAR(texts[3].at.y(), 4.5, kEps);
}

// The last two fields of TPrintFont are bold and underline. Switching underline off must leave
// bold alone, while SetFont drops both.
TEST(ReportPrinter, FontStylesAddToTheFontAndANewFontIsRegular)
{
    Job job;
    job.Run([](TReportPrinter& p) {
        p.SetFont(QStringLiteral("ARIEL"), 18);
        p.SetUnderline(true);
        p.SetBold(true);
        p.Print(QStringLiteral("styled"));
        p.SetUnderline(false);
        p.Print(QStringLiteral("bold"));
        p.SetFont(QStringLiteral("TIMES NEW ROMAN"), 8);
        p.Print(QStringLiteral("plain"));
    });
    const auto texts = job.canvas.Texts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].font, (TPrintFont{"ARIEL", 18, true, true}));
    EXPECT_EQ(texts[1].font, (TPrintFont{"ARIEL", 18, true, false}));
    EXPECT_EQ(texts[2].font, (TPrintFont{"TIMES NEW ROMAN", 8, false, false}));
}

TEST(ReportPrinter, CentredTextFooterAndLineOneFollowTheMarginsAndTheFont)
{
    Job job; // Letter paper, 8.5 x 11
    job.Run([](TReportPrinter& p) {
        p.SetMarginTop(0.5);
        p.SetMarginLeft(0.75);
        p.SetFont(QStringLiteral("Arial"), 18);
        // Home goes to line one as the margins and font now stand, so it comes after them: 0.5 +
        // 1/6 - 18/360 = 0.617 inch.
        p.Home();
        p.PrintCenter(QStringLiteral("Title"), p.PageWidth() / 2);
        p.SetFont(QStringLiteral("Times New Roman"), 8);
        p.SetMarginBottom(0.5);
        p.PrintFooter(QStringLiteral("foot"), pjLeft);
    });
    const Item* title = job.canvas.FindText(QStringLiteral("Title"));
    const Item* foot = job.canvas.FindText(QStringLiteral("foot"));
    ASSERT_TRUE(title && foot);
    EXPECT_NEAR(title->at.x() + title->width / 2, 4.25, kEps);
    EXPECT_NEAR(title->at.y(), 0.5 + kLine - RecordedDescent(18), kEps);
    EXPECT_NEAR(foot->at.x(), 0.75, kEps);
    // The footer's descenders rest on the bottom margin: 11 - 0.5 - 8/360 = 10.478 inches. Its
    // descent is that of the 8 point font, set after the title was printed.
    EXPECT_NEAR(foot->at.y(), 11 - 0.5 - RecordedDescent(8), kEps);
}

// A line drawn between two points, whichever way round.
bool Joins(const Item& line, QPointF a, QPointF b)
{
    auto same = [](QPointF p, QPointF q) { return std::abs(p.x() - q.x()) < 1e-9 && std::abs(p.y() - q.y()) < 1e-9; };
    return (same(line.from, a) && same(line.to, b)) || (same(line.from, b) && same(line.to, a));
}

// A stop is given as start, alignment, width, margin in hundredths of an inch, box lines and shade
// in percent. The first cell runs from 1.0 to 3.2 inches; the second has no start of its own and
// goes on from there to 3.7.
TEST(ReportPrinter, TabCellIsShadedThenBoxedWithTheOverridesAndTakesTheText)
{
    Job job;
    job.Run([](TReportPrinter& p) {
        p.SetFont(QStringLiteral("Times New Roman"), 10);
        p.SetYPos(3.0);
        p.SetTab(1.0, pjCenter, 2.2, 0, blAll, 10);
        p.SetTab(std::nullopt, pjRight, 0.5, 5, blAll, 0);
        // left 0.02 inch, right the pen, top left out, bottom 3 device pixels
        p.Tab(-2, TReportPrinter::kNoOverride, 0, 3);
        p.Print(QStringLiteral("mid"));
        p.Tab();
        p.Print(QStringLiteral("r"));
    });
    // The cell's bottom is the baseline plus the descent, 3.028 inches, and its top is one line
    // higher, 2.861. The text therefore sits inside the box.
    const double bottom = 3.0 + RecordedDescent(10);
    const double top = bottom - kLine;
    const auto fills = job.canvas.Fills();
    ASSERT_EQ(fills.size(), 1u); // the second stop has no shade, and TabShade is 0
    // Shade 10 is ten percent black: 255 * 0.9 = 229.5, rounded to 230.
    EXPECT_EQ(fills[0].grey, 230);
    EXPECT_NEAR(fills[0].rect.left(), 1.0, kEps);
    EXPECT_NEAR(fills[0].rect.right(), 3.2, kEps);
    EXPECT_NEAR(fills[0].rect.top(), top, kEps);
    EXPECT_NEAR(fills[0].rect.bottom(), bottom, kEps);
    // The fill comes before everything drawn over it.
    EXPECT_EQ(job.canvas.items.front().kind, TRecordingCanvas::Kind::Fill);

    const auto lines = job.canvas.Lines();
    // Three lines for the first cell, whose top was overridden with 0, and four for the second:
    // the overrides hold for a single Tab call. They are drawn in the order left, right, top,
    // bottom.
    ASSERT_EQ(lines.size(), 3u + 4u);
    EXPECT_TRUE(Joins(lines[0], {1.0, top}, {1.0, bottom}));
    EXPECT_NEAR(lines[0].pen.Inches, 0.02, kEps);
    EXPECT_TRUE(Joins(lines[1], {3.2, top}, {3.2, bottom}));
    EXPECT_TRUE(lines[1].pen.IsHairline());
    EXPECT_TRUE(Joins(lines[2], {1.0, bottom}, {3.2, bottom}));
    EXPECT_EQ(lines[2].pen.DevicePixels, 3);
    EXPECT_FALSE(lines[2].pen.IsHairline());
    // The second stop starts where the first ends.
    EXPECT_TRUE(Joins(lines[3], {3.2, top}, {3.2, bottom}));
    EXPECT_TRUE(Joins(lines[4], {3.7, top}, {3.7, bottom}));
    for (size_t i = 3; i < lines.size(); ++i)
        EXPECT_TRUE(lines[i].pen.IsHairline());

    const Item* mid = job.canvas.FindText(QStringLiteral("mid"));
    const Item* r = job.canvas.FindText(QStringLiteral("r"));
    ASSERT_TRUE(mid && r);
    // Centred text lies about the middle of the cell: 1.0 + 2.2 / 2 = 2.1.
    EXPECT_NEAR(mid->at.x() + mid->width / 2, 2.1, kEps);
    EXPECT_NEAR(mid->at.y(), 3.0, kEps);
    // Right-aligned text ends the stop's margin, 5 hundredths of an inch, before the cell's edge.
    EXPECT_NEAR(r->at.x() + r->width, 3.7 - 0.05, kEps);
}

// An override of 0 is a real choice and means no shade, even over a stop with 10 and a TabShade of
// 50. A stop's own 0 only means that it has none, so TabShade is asked next; 50 then gives 127.5,
// rounded to 128.
TEST(ReportPrinter, ShadeComesFromTheOverrideElseTheStopElseTabShade)
{
    struct Case {
        int stopShade, override, tabShade, grey; // grey -1: no fill
    };
    const Case cases[] = {
        {10, TReportPrinter::kNoOverride, 0, 230},
        {0, TReportPrinter::kNoOverride, 0, -1},
        {0, TReportPrinter::kNoOverride, 50, 128},
        {10, 0, 50, -1},
        {0, 100, 0, 0},
    };
    for (const Case& c : cases) {
        Job job;
        job.printer.TabShade = c.tabShade;
        job.Run([&](TReportPrinter& p) {
            p.SetTab(1.0, pjLeft, 1.0, 0, blNone, c.stopShade);
            p.Tab(TReportPrinter::kNoOverride, TReportPrinter::kNoOverride, TReportPrinter::kNoOverride,
                  TReportPrinter::kNoOverride, c.override);
        });
        const auto fills = job.canvas.Fills();
        if (c.grey < 0) {
            EXPECT_TRUE(fills.empty()) << c.stopShade << " " << c.override << " " << c.tabShade;
        } else {
            ASSERT_EQ(fills.size(), 1u);
            EXPECT_EQ(fills[0].grey, c.grey);
        }
        EXPECT_TRUE(job.canvas.Lines().empty()); // the stop has no box lines
    }
}

// Without the reset, the third Tab would look for a stop after the second. "c" must instead stand
// under "a", at 1.0 plus the margin of 0.02.
TEST(ReportPrinter, EndingALineStartsAgainAtTheFirstTabStop)
{
    Job job;
    job.Run([](TReportPrinter& p) {
        p.SetYPos(3.0);
        p.SetTab(1.0, pjLeft, 2.2, 2, blNone, 0);
        p.SetTab(std::nullopt, pjCenter, 0.5, 2, blNone, 0);
        p.Tab();
        p.Print(QStringLiteral("a"));
        p.Tab();
        p.PrintLn(QStringLiteral("b"));
        p.Tab();
        p.Print(QStringLiteral("c"));
    });
    const Item* a = job.canvas.FindText(QStringLiteral("a"));
    const Item* c = job.canvas.FindText(QStringLiteral("c"));
    ASSERT_TRUE(a && c);
    EXPECT_NEAR(a->at.x(), 1.02, kEps);
    EXPECT_NEAR(c->at.x(), 1.02, kEps);
    EXPECT_NEAR(c->at.y(), 3.0 + kLine, kEps);
}

TEST(ReportPrinter, PrinterWithoutADestinationIsRefusedWithAClearError)
{
    // No printer: no print server reachable, also on a machine that has a default printer.
    CutOffFromSystemPrinters();
    // Checked before any QPrinter is made: with a printer still in sight the test would prove
    // nothing.
    ASSERT_TRUE(QPrinterInfo::availablePrinters().isEmpty())
        << "this process still sees the printer \"" << QPrinterInfo::availablePrinters().first().printerName().toStdString()
        << "\": Qt's print support was loaded earlier in it; run this test alone (ctest does)";
    QPrinter printer(QPrinter::HighResolution);
    // PDF output with an empty file name is how Qt presents a machine without printers, and so the
    // state that must be refused.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString());
    TPrinterCanvas canvas(&printer);
    TReportPrinter rp(&canvas);
    bool drawn = false;
    rp.OnPrint = [&](TReportPrinter&) { drawn = true; };
    try {
        rp.Execute();
        FAIL() << "the job ran";
    } catch (const QuorlError& e) {
        EXPECT_TRUE(e.Text().contains(QStringLiteral("No printer"))) << e.Text().toStdString();
    }
    // The refusal comes before the page function is called, and leaves no job open.
    EXPECT_FALSE(drawn);
    EXPECT_FALSE(rp.Printing());
}

TEST(ReportPrinter, PdfJobPutsTextAtItsPlaceFromThePapersCorner)
{
    if (!HavePdfToText())
        GTEST_SKIP() << PdfToolMissing();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("job.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageSize(QPageSize(QPageSize::Letter));
    // A printable border must not shift the page: positions are from the corner.
    printer.setPageMargins(QMarginsF(0.5, 0.5, 0.5, 0.5), QPageLayout::Inch);
    TPrinterCanvas canvas(&printer);
    TReportPrinter rp(&canvas);
    rp.Title = QStringLiteral("Placement check");
    rp.OnPrint = [](TReportPrinter& p) {
        p.SetFont(QStringLiteral("Times New Roman"), 10);
        p.GotoXY(1.0, 1.0);
        p.Print(QStringLiteral("Corner"));
        p.GotoXY(4.0, 2.0);
        p.Print(QStringLiteral("Second"));
    };
    rp.Execute();
    EXPECT_EQ(printer.docName(), QStringLiteral("Placement check"));

    const auto words = PdfWords(pdf);
    ASSERT_TRUE(words.has_value());
    ASSERT_EQ(words->size(), 2u);
    // The box of a word reaches below its baseline, so the real canvas's descent for the same font
    // is added to the printed height.
    const double descent = canvas.Descent(TPrintFont{"Times New Roman", 10});
    EXPECT_EQ((*words)[0].text, QStringLiteral("Corner"));
    // The tolerances are far wider than kEps because these places went through device units and a
    // PDF reader.
    EXPECT_NEAR((*words)[0].box.left(), 1.0, 0.01);
    EXPECT_NEAR((*words)[0].box.bottom(), 1.0 + descent, 0.02);
    EXPECT_EQ((*words)[1].text, QStringLiteral("Second"));
    EXPECT_NEAR((*words)[1].box.left(), 4.0, 0.01);
    EXPECT_NEAR((*words)[1].box.bottom(), 2.0 + descent, 0.02);
}

} // namespace
