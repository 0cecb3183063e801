/*
 * Checks the character sheet by drawing it on a canvas that records texts, lines and fills with
 * their places, and once more by printing it to a real PDF and reading the words back. The fixture
 * runs DrawCharacterSheet through a report printer, and the tests then read the record in drawing
 * order: title, footer, 31 items, then the saving throw table. That order is itself part of the
 * contract, since texts and table lines are picked by index. Places are in inches from the paper's
 * top left corner, y grows downwards, and a text's y is its baseline.
 */
#include "npc/ui/character_sheet.h"

#include "doubles/ui/page_canvases.h"
#include "npc/character.h"
#include "print/ui/report_printer.h"
#include "support/pdf_text.h"

#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Item = TRecordingCanvas::Item;
constexpr double kEps = 1e-9;
// Six lines to the inch: the height of a table row, and the drop from the 0.5 inch margin to the
// bottom of the title's line.
constexpr double kLine = 1.0 / 6.0;
const QString kTimes = QStringLiteral("TIMES NEW ROMAN");

// Inches from the baseline down to the bottom of the line, a fifth of the type size: 10 points
// give 10 / 72 / 5 = 0.0278, 18 points give 0.05. If the canvas measured otherwise, the expected
// places of title, footer and table would all be off.
double Descent(double points) { return points / 72.0 / 5.0; } // the recording canvas's model

// The tests hold these values again as literal text, so a change here must be made there too. The
// negative armour class and hit points show that the sign is printed, the seven-digit gold that no
// separators are put in.
TNpcRecord Sample()
{
    TNpcRecord r;
    r.Name = QStringLiteral("Aldric the Bold");
    r.Strength = 17;
    r.Intelligence = 9;
    r.Wisdom = 12;
    r.Dexterity = 5;
    r.Constitution = 18;
    r.Charisma = 11;
    r.Race = raHalfling;
    r.CharClass = ccThief;
    r.Gold = 1234567;
    r.Sex = sxFemale;
    r.Level = 12;
    r.ArmorClass = -2;
    r.HitPoints = -3;
    r.Alignment = alChaoticNeutral;
    r.Thac0 = 15;
    r.SaveParalyzation = 11;
    r.SaveRod = 10;
    r.SavePetrification = 9;
    r.SaveBreath = 14;
    r.SaveSpell = 2;
    return r;
}

// The canvas is declared before the printer because the printer is built with its address and must
// be destroyed first.
struct Sheet : ::testing::Test {
    TRecordingCanvas canvas; // Letter: 8.5 x 11 inches
    TReportPrinter printer{&canvas};
    void Print(const TNpcRecord& npc, const QString& face = QStringLiteral("ARIEL"))
    {
        // The callback holds npc and face by reference. That is sound only because Execute runs it
        // before Print returns; running the printer again later would read arguments that are
        // gone.
        printer.OnPrint = [&](TReportPrinter& p) { DrawCharacterSheet(p, npc, face); };
        printer.Execute();
    }
};

TEST_F(Sheet, TitleAndFooterStandAtTheirLinesInTheirFonts)
{
    // A face that appears nowhere else shows that the title takes the caller's face while the
    // footer keeps its own.
    Print(Sample(), QStringLiteral("Garamondish"));
    const auto texts = canvas.Texts();
    ASSERT_GE(texts.size(), 2u);
    const Item& title = texts[0];
    EXPECT_EQ(title.text, QStringLiteral("Quorl PC/NPC Character Sheet"));
    EXPECT_EQ(title.font, (TPrintFont{"Garamondish", 18, false, true}));
    EXPECT_NEAR(title.at.x() + title.width / 2, 8.5 / 2, kEps);
    // The title's line ends at 0.5 + 0.1667 = 0.6667 inch, and the baseline lies one descent above
    // that: 0.6667 - 0.05 = 0.6167.
    EXPECT_NEAR(title.at.y(), 0.5 + kLine - Descent(18), kEps);

    const Item& footer = texts[1];
    EXPECT_EQ(footer.text, QStringLiteral("Quorl 1.2 for Windoz"));
    EXPECT_EQ(footer.font, (TPrintFont{kTimes, 8, false, false}));
    EXPECT_NEAR(footer.at.x(), 0.75, kEps);
    EXPECT_NEAR(footer.at.y() + Descent(8), 11 - 0.5, kEps); // descenders on the line 0.5 inch up
}

TEST_F(Sheet, TheThirtyOneItemsComeInOrderAtTheirPlaces)
{
    Print(Sample());
    struct Expected {
        const char* text;
        double x, y;
    };
    // Listed in drawing order, not reading order: nine labels on the left, seven on the right,
    // then the right column's seven values and the left column's eight. The name has no separate
    // value, as it is drawn in one piece with its label. Rows are 0.2 inch apart, so the ninth
    // stands at 1.0 + 8 * 0.2 = 2.6. Spelling is compared exactly.
    const Expected items[] = {
        {"Name : Aldric the Bold", 1.0, 1.0},
        {"Class", 1.0, 1.2},
        {"Race", 1.0, 1.4},
        {"Level", 1.0, 1.6},
        {"Hit Points", 1.0, 1.8},
        {"Armor Class", 1.0, 2.0},
        {"Gold Pieces", 1.0, 2.2},
        {"Sex", 1.0, 2.4},
        {"Alignment", 1.0, 2.6},
        {"Strength", 4.0, 1.0},
        {"Inteligence", 4.0, 1.2},
        {"Wisdom", 4.0, 1.4},
        {"Dexterity", 4.0, 1.6},
        {"Constitution", 4.0, 1.8},
        {"Charisma", 4.0, 2.0},
        {"THACO", 4.0, 2.2},
        {": 17", 4.8, 1.0},
        {": 9", 4.8, 1.2},
        {": 12", 4.8, 1.4},
        {": 5", 4.8, 1.6},
        {": 18", 4.8, 1.8},
        {": 11", 4.8, 2.0},
        {": 15", 4.8, 2.2},
        {": Thief", 2.0, 1.2},
        {": Halfling", 2.0, 1.4},
        {": 12", 2.0, 1.6},
        {": -3", 2.0, 1.8},
        {": -2", 2.0, 2.0},
        {": 1234567", 2.0, 2.2},
        {": Female", 2.0, 2.4},
        {": Chaotic Neutral", 2.0, 2.6},
    };
    const auto texts = canvas.Texts();
    // The loop below indexes up to texts[32], so a short record has to end the test here. The
    // first two texts are the title and the footer.
    ASSERT_GE(texts.size(), 2u + 31u);
    for (size_t i = 0; i < std::size(items); ++i) {
        const Item& t = texts[2 + i];
        SCOPED_TRACE(items[i].text);
        EXPECT_EQ(t.text, QString::fromLatin1(items[i].text));
        EXPECT_NEAR(t.at.x(), items[i].x, kEps);
        EXPECT_NEAR(t.at.y(), items[i].y, kEps);
        EXPECT_EQ(t.font, (TPrintFont{kTimes, 10, false, false}));
    }
}

TEST_F(Sheet, EmptyNameStillPrintsItsLabel)
{
    TNpcRecord npc = Sample();
    npc.Name.clear();
    Print(npc);
    EXPECT_EQ(canvas.Texts()[2].text, QStringLiteral("Name : "));
}

// The four lines of the cell-th tab cell drawn (cells draw left, right, top, bottom
// in turn), checked to lie along that cell's edges.
struct Edges {
    const Item *left = nullptr, *right = nullptr, *top = nullptr, *bottom = nullptr;
};

bool Joins(const Item& line, QPointF a, QPointF b)
{
    // A line has no preferred direction, so either end may come first; only the two end points
    // count.
    auto same = [](QPointF p, QPointF q) { return std::abs(p.x() - q.x()) < 1e-9 && std::abs(p.y() - q.y()) < 1e-9; };
    return (same(line.from, a) && same(line.to, b)) || (same(line.from, b) && same(line.to, a));
}

// The pointers in the result refer to elements of the caller's vector, which must outlive them. If
// the cell was not drawn they stay null and the failure is already reported.
Edges CellEdges(const std::vector<Item>& lines, size_t cell, double x0, double x1, double top, double bottom)
{
    Edges e;
    // Cell 11, the last of the table, needs 4 * 11 + 4 = 48 recorded lines.
    if (lines.size() < 4 * cell + 4) {
        ADD_FAILURE() << "no lines for cell " << cell;
        return e;
    }
    const Item* l = &lines[4 * cell];
    EXPECT_TRUE(Joins(l[0], {x0, top}, {x0, bottom})) << "left of cell " << cell;
    EXPECT_TRUE(Joins(l[1], {x1, top}, {x1, bottom})) << "right of cell " << cell;
    EXPECT_TRUE(Joins(l[2], {x0, top}, {x1, top})) << "top of cell " << cell;
    EXPECT_TRUE(Joins(l[3], {x0, bottom}, {x1, bottom})) << "bottom of cell " << cell;
    e.left = &l[0];
    e.right = &l[1];
    e.top = &l[2];
    e.bottom = &l[3];
    return e;
}

// "thick" is the 0.02-inch pen, "thin" the device's hairline.
void ExpectPens(const Edges& e, const char* pens)
{
    // The letters of pens follow this same order, left, right, top, bottom: "TtTT" is a cell whose
    // right edge alone is thin.
    const Item* lines[] = {e.left, e.right, e.top, e.bottom};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE("edge " + std::to_string(i));
        // Null means CellEdges found no lines for the cell. The assertion leaves only this
        // function, so the calling test goes on to the next cell.
        ASSERT_NE(lines[i], nullptr);
        if (pens[i] == 'T') {
            EXPECT_NEAR(lines[i]->pen.Inches, 0.02, kEps);
        } else {
            EXPECT_TRUE(lines[i]->pen.IsHairline());
        }
        EXPECT_EQ(lines[i]->pen.Color, QColor(Qt::black));
        EXPECT_EQ(lines[i]->pen.Style, Qt::SolidLine);
    }
}

TEST_F(Sheet, SavingThrowTableHasAShadedBoldHeaderHairlinesInsideAndAThickFrame)
{
    Print(Sample());
    const auto lines = canvas.Lines();
    const auto fills = canvas.Fills();
    const double d = Descent(10);

    // Header: two cells shaded 10 %, bold text centred, baseline 3.0.
    ASSERT_EQ(fills.size(), 2u);
    // The row's bottom lies one descent below the baseline, at 3.0278, and its top one line
    // higher, at 2.8611. The columns meet at 3.2, which makes them 2.2 and 0.5 inches wide.
    const QRectF headerCells[] = {QRectF(QPointF(1.0, 3.0 + d - kLine), QPointF(3.2, 3.0 + d)),
                                  QRectF(QPointF(3.2, 3.0 + d - kLine), QPointF(3.7, 3.0 + d))};
    for (int i = 0; i < 2; ++i) {
        // Ten per cent off white: 255 * 0.9 = 229.5, rounded up to 230.
        EXPECT_EQ(fills[size_t(i)].grey, 230);
        EXPECT_NEAR(fills[size_t(i)].rect.left(), headerCells[i].left(), kEps);
        EXPECT_NEAR(fills[size_t(i)].rect.right(), headerCells[i].right(), kEps);
        EXPECT_NEAR(fills[size_t(i)].rect.top(), headerCells[i].top(), kEps);
        EXPECT_NEAR(fills[size_t(i)].rect.bottom(), headerCells[i].bottom(), kEps);
    }
    // The header has a thick line beneath as well, so it is framed on its own. The edge shared by
    // its two cells is thin from both sides.
    ExpectPens(CellEdges(lines, 0, 1.0, 3.2, 3.0 + d - kLine, 3.0 + d), "TtTT");
    ExpectPens(CellEdges(lines, 1, 3.2, 3.7, 3.0 + d - kLine, 3.0 + d), "tTTT");
    const Item* save = canvas.FindText(QStringLiteral("Save Against :"));
    const Item* roll = canvas.FindText(QStringLiteral("Roll :"));
    ASSERT_TRUE(save && roll);
    EXPECT_TRUE(save->font.Bold);
    EXPECT_TRUE(roll->font.Bold);
    EXPECT_NEAR(save->at.x() + save->width / 2, 2.1, kEps);
    EXPECT_NEAR(roll->at.x() + roll->width / 2, 3.45, kEps);
    EXPECT_NEAR(save->at.y(), 3.0, kEps);

    // Five rows, one line each, labels 2/100 inch inside, values centred.
    const char* labels[] = {"Paralyzation, Poison, or Death Magic", "Rod, Staff, or Wand",
                            "Petrification or Polymorph", "Breath Weapon", "Spell"};
    const char* values[] = {"11", "10", "9", "14", "2"};
    const auto texts = canvas.Texts();
    // The total of 45 makes the row indexes below valid and proves that no text is drawn beyond
    // those listed.
    ASSERT_EQ(texts.size(), 2u + 31u + 2u + 10u);
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE(labels[n - 1]);
        const double baseline = 3.0 + n * kLine;
        // Indexes 0 to 34 are the title, the footer, the 31 items and the two header texts. Row 1
        // therefore has its label at 35 and its value at 36, and row 5 ends at 44.
        const Item& label = texts[size_t(33 + 2 * n)];
        const Item& value = texts[size_t(34 + 2 * n)];
        EXPECT_EQ(label.text, QString::fromLatin1(labels[n - 1]));
        EXPECT_EQ(value.text, QString::fromLatin1(values[n - 1]));
        EXPECT_FALSE(label.font.Bold);
        EXPECT_NEAR(label.at.x(), 1.02, kEps);
        EXPECT_NEAR(label.at.y(), baseline, kEps);
        EXPECT_NEAR(value.at.x() + value.width / 2, 3.45, kEps);
        EXPECT_NEAR(value.at.y(), baseline, kEps);
        const bool last = n == 5;
        const double top = baseline + d - kLine, bottom = baseline + d;
        // Each row draws its own top edge thin, even row 1, whose top coincides with the header's
        // thick bottom. Only the fifth row closes the frame below.
        ExpectPens(CellEdges(lines, size_t(2 * n), 1.0, 3.2, top, bottom), last ? "TttT" : "Tttt");
        ExpectPens(CellEdges(lines, size_t(2 * n + 1), 3.2, 3.7, top, bottom), last ? "tTtT" : "tTtt");
    }
    EXPECT_EQ(lines.size(), 6u * 8u); // every cell has its four lines, nothing else is drawn
}

TEST_F(Sheet, RealJobPrintedToPdfGivesTheTextBackInOrder)
{
    if (!HavePdfToText())
        GTEST_SKIP() << PdfToolMissing();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));
    QPrinter qprinter(QPrinter::HighResolution);
    qprinter.setOutputFormat(QPrinter::PdfFormat);
    qprinter.setOutputFileName(pdf);
    qprinter.setPageSize(QPageSize(QPageSize::Letter));
    TPrinterCanvas page(&qprinter);
    TReportPrinter rp(&page);
    const TNpcRecord npc = Sample();
    rp.OnPrint = [&](TReportPrinter& p) { DrawCharacterSheet(p, npc, QStringLiteral("ARIEL")); };
    rp.Execute();
    // No name is set in this test, so this is the one the report printer gives a job by itself.
    EXPECT_EQ(qprinter.docName(), QStringLiteral("ReportPrinter Report"));

    const auto text = PdfText(pdf);
    ASSERT_TRUE(text.has_value());
    // Reading order: top to bottom, left to right.
    const QStringList order{
        "Quorl PC/NPC Character Sheet",
        "Name : Aldric the Bold", "Strength", ": 17",
        "Class", ": Thief", "Inteligence", ": 9",
        "Hit Points", ": -3", "Constitution", ": 18",
        "Gold Pieces", ": 1234567", "THACO", ": 15",
        "Alignment", ": Chaotic Neutral",
        "Save Against :", "Roll :",
        "Paralyzation, Poison, or Death Magic", "11",
        "Rod, Staff, or Wand", "10",
        "Petrification or Polymorph", "9",
        "Breath Weapon", "14",
        "Spell", "2",
        "Quorl 1.2 for Windoz",
    };
    // pdftotext spaces words by its own judgement: compare without blanks.
    auto squeeze = [](QString s) { return s.remove(QRegularExpression(QStringLiteral("\\s+"))); };
    const QString flat = squeeze(*text);
    qsizetype at = 0;
    for (const QString& raw : order) {
        const QString piece = squeeze(raw);
        // The search goes on from the end of the previous match, so a short piece such as "9"
        // cannot be found in text already passed. Text between two pieces is allowed, which is why
        // the list may leave out rows such as Race and Wisdom.
        const qsizetype found = flat.indexOf(piece, at);
        ASSERT_GE(found, 0) << "missing or out of order: " << piece.toStdString() << "\n" << text->toStdString();
        at = found + piece.size();
    }

    // And the places: measured from the paper's corner, baselines as laid out.
    const auto words = PdfWords(pdf);
    ASSERT_TRUE(words.has_value());
    // Gives the first word with exactly this text, or null. The pointer refers into words, and the
    // tests below look only for texts the sheet has once.
    auto find = [&](const QString& w) -> const PdfWord* {
        for (const PdfWord& word : *words)
            if (word.text == w)
                return &word;
        return nullptr;
    };
    // The printer's own font metrics are asked here, since the fifth-of-the-size model holds only
    // for the recording canvas.
    const double descent = page.Descent(TPrintFont{kTimes, 10});
    const PdfWord* hp = find(QStringLiteral("-3"));
    const PdfWord* footer = find(QStringLiteral("Windoz"));
    const PdfWord* wisdom = find(QStringLiteral("Wisdom"));
    ASSERT_TRUE(hp && footer && wisdom);
    // The value is drawn at 2.0 as ": -3", and the colon and the space push the number itself a
    // little to the right.
    EXPECT_GT(hp->box.left(), 2.0);
    EXPECT_LT(hp->box.left(), 2.1);
    EXPECT_NEAR(hp->box.bottom(), 1.8 + descent, 0.02);
    EXPECT_NEAR(wisdom->box.left(), 4.0, 0.01);
    EXPECT_NEAR(wisdom->box.bottom(), 1.4 + descent, 0.02);
    EXPECT_NEAR(footer->box.bottom(), 11 - 0.5, 0.02);
}

} // namespace

// A value too long for its column is cut at the column's edge, as the window's label cuts
// it: the first column ends where the second begins (x 4.0), the second at the right
// margin. What fits is printed whole.
TEST_F(Sheet, AValueTooLongForItsColumnIsCutAtTheColumnsEdge)
{
    TNpcRecord npc = Sample();
    // The first column leaves 4.0 - 1.0 = 3 inches for the label and the name together, far less
    // than this name needs.
    npc.Name = QString(51, u'W') + QStringLiteral(" of the Very Long Name");
    npc.Gold = 2147483647;
    Print(npc);
    const auto texts = canvas.Texts();
    const Item* name = nullptr;
    for (const Item& t : texts) {
        if (t.text.startsWith(QStringLiteral("Name : ")))
            name = &t;
        if (t.at.y() < 1.0 - kEps || t.at.y() > 2.6 + kEps)
            continue; // the title, the footer and the table are no column's
        const double right = t.at.x() < 4.0 ? 4.0 : 8.5 - 0.75;
        EXPECT_LE(t.at.x() + t.width, right) << t.text.toStdString();
    }
    ASSERT_NE(name, nullptr);
    // What is left must be an unchanged beginning of the full text, so a cut that adds an ellipsis
    // would fail.
    EXPECT_TRUE((QStringLiteral("Name : ") + npc.Name).startsWith(name->text));
    EXPECT_GT(name->text.size(), 7); // as much as fits, not nothing
    // One more character would have crossed the edge.
    const QString longer = (QStringLiteral("Name : ") + npc.Name).left(name->text.size() + 1);
    // The bound lies 0.05 inch before the edge, so a cut that stops slightly early still passes.
    EXPECT_GT(1.0 + canvas.TextWidth(name->font, longer), 4.0 - 0.05);
    // Short values are untouched.
    EXPECT_NE(canvas.FindText(QStringLiteral(": 2147483647")), nullptr);
    EXPECT_NE(canvas.FindText(QStringLiteral("Paralyzation, Poison, or Death Magic")), nullptr);
}
