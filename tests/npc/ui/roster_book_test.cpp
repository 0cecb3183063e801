// A roster is a town's characters on a page or two, a row each that reads at a glance:
// every value of the row, in the columns' order, on the page, at a size to read.
#include "cli/npc_formats.h"
#include "npc/ui/roster_book.h"
#include "npc/ui/sheet_book.h"
#include "support/pdf_text.h"

#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Characters that take the most room: long names and words, every spell level.
std::vector<TNpcRecord> Town(int count)
{
    // Rows depend only on their index, so a test can rebuild the text expected of any row by
    // reading the same record again.
    std::vector<TNpcRecord> town(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        TNpcRecord& c = town[size_t(i)];
        c.Name = i == 0 ? QStringLiteral("Bartholomew Fitzgerald-Hammersmith of the Western Reaches")
                        : QStringLiteral("Townsfolk%1").arg(i);
        // The remainders walk through each enumeration and start over, so a large enough town
        // shows every class, race and alignment.
        c.CharClass = TCharClass(i % kCharClassCount);
        c.Race = TRace(i % kRaceCount);
        c.Sex = TSex(i % 2);
        c.Alignment = TAlignment(i % kAlignmentCount);
        c.Level = 1 + i % 20;
        // Every third row from the first gets -10 and the others 100 + i, so both a minus sign and
        // three digits have to fit the column: row 0 has -10, row 1 has 101.
        c.HitPoints = int16_t(i % 3 == 0 ? -10 : 100 + i);
        c.ArmorClass = int16_t(i % 21 - 10);
        // Odd rows carry nine digits of gold, even rows just their index, so wide and narrow
        // values alternate in one column.
        c.Gold = i % 2 ? 999999999 : i;
        c.Strength = 18, c.Intelligence = 17, c.Wisdom = 16, c.Dexterity = 15, c.Constitution = 14, c.Charisma = 3;
        c.Thac0 = uint8_t(1 + i % 20);
        for (int level = 0; level < kSpellLevels; ++level)
            c.SpellSlots[size_t(level)] = 9;
    }
    return town;
}

TEST(Roster, ThirtyCharactersFillAtMostTwoPagesOfEitherPaperEveryRowWhole)
{
    if (!HavePdfToText())
        GTEST_SKIP() << PdfToolMissing();
    QTemporaryDir dir;
    const std::vector<TNpcRecord> town = Town(30);
    for (const QPageSize& paper : {DefaultRosterPaper(), QPageSize(QPageSize::Letter)}) {
        const QString file = dir.filePath(paper.key() + QStringLiteral(".pdf"));
        {
            // The writer lives in its own block because its destructor finishes the PDF; read any
            // earlier, the file could be incomplete.
            QPdfWriter writer(file);
            writer.setResolution(1200);
            DrawRoster(writer, paper, town, QStringLiteral("ARIEL"));
        }
        const auto pages = PdfPages(file);
        ASSERT_TRUE(pages.has_value());
        // Asserted, not expected, since front() below is undefined on an empty list.
        ASSERT_GE(pages->size(), 1u);
        EXPECT_LE(pages->size(), 2u) << paper.key().toStdString();
        const QSizeF landscape = paper.size(QPageSize::Inch).transposed();
        EXPECT_NEAR(pages->front().width(), landscape.width(), 0.02);
        EXPECT_NEAR(pages->front().height(), landscape.height(), 0.02);

        // Every word on its page, none smaller than 7 points.
        const auto words = PdfWords(file);
        ASSERT_TRUE(words.has_value());
        for (const PdfWord& w : *words) {
            EXPECT_GE(w.box.left(), 0.2) << w.text.toStdString();
            EXPECT_LE(w.box.right(), landscape.width() - 0.2) << w.text.toStdString();
            EXPECT_LE(w.box.bottom(), landscape.height() - 0.2) << w.text.toStdString();
            // Boxes are measured in inches and a point is 1/72 inch, so the limit is about 0.097.
            EXPECT_GE(w.box.height(), 7.0 / 72) << w.text.toStdString();
        }

        // Each character's row holds its values in the columns' order; the long name is cut.
        const QString text = *PdfText(file);
        for (size_t i = 0; i < town.size(); ++i) {
            QStringList values;
            for (const TCharacterField& f : kCharacterFields)
                if (f.RosterHeading)
                    values << (i == 0 && f.Kind == TCharacterField::Text ? QStringLiteral("Bartholomew [^ \\n]+…")
                                                                         : QRegularExpression::escape(FieldText(f, town[i])));
            // A character without spells adds no value; an empty one would make the pattern demand
            // a further gap before the line's end.
            if (!SpellsInBrief(town[i]).isEmpty())
                values << QRegularExpression::escape(SpellsInBrief(town[i]));
            // Values must follow one another on a single line: each may have more non-blank
            // characters attached, then needs at least one space before the next. Anchoring at
            // both ends of the line rules out stray text before the first value or after the last.
            const QRegularExpression row(QStringLiteral("(^|\\n) *") + values.join(QStringLiteral("\\S* +")) + QStringLiteral(" *\\n"));
            EXPECT_TRUE(row.match(text).hasMatch()) << paper.key().toStdString() << " row " << i << ": " << row.pattern().toStdString();
        }
        EXPECT_FALSE(text.contains(town[0].Name)); // cut, not spilled over the next column
        EXPECT_TRUE(text.contains(QStringLiteral("Roster: 30 characters")));
    }
}

TEST(Roster, AFileIsWrittenWithoutAPrintServerAndABatchRunsOnToMorePages)
{
    if (!HavePdfToText())
        GTEST_SKIP() << PdfToolMissing();
    QTemporaryDir dir;
    TSheetJob job;
    job.Roster = true;
    job.TitleFace = QStringLiteral("ARIEL");
    job.Characters = Town(100);
    job.PdfFile = dir.filePath(QStringLiteral("city.pdf"));
    WriteSheets(job);
    const auto pages = PdfPages(job.PdfFile);
    ASSERT_TRUE(pages.has_value());
    const int perPage = RosterRowsPerPage(DefaultRosterPaper());
    EXPECT_GE(perPage, 30);
    // Division rounded up, so a partly filled last page counts: 30 rows a page would give 129 / 30
    // = 4 pages.
    EXPECT_EQ(int(pages->size()), (100 + perPage - 1) / perPage);
    const QString text = *PdfText(job.PdfFile);
    // Row 0 has the long name, so counting starts at 1. The space after the number keeps
    // Townsfolk1 from also matching Townsfolk10, and a count of exactly one shows that no row is
    // lost or repeated at a page break.
    for (int i = 1; i < 100; ++i)
        EXPECT_EQ(text.count(QStringLiteral("Townsfolk%1 ").arg(i)), 1) << i;
    // One arg() call fills both %1 markers, so this looks for the last page's label, such as page
    // 4 of 4.
    EXPECT_TRUE(text.contains(QStringLiteral("page %1 of %1").arg(pages->size())));
}

} // namespace
