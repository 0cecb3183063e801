#include "npc/ui/character_sheet.h"

#include "npc/character.h"
#include "print/ui/report_printer.h"

#include <array>
#include <utility>

namespace {
// Numbers print as the window shows them: signed decimal, no digit grouping.
QString Number(int value) { return QString::number(value); }
QString Value(const QString& text) { return QStringLiteral(": ") + text; }

// The longest beginning of `text` that ends before `right`, as a window's label cuts a
// text too long for it: a long name never runs into the next column.
QString Cut(const TReportPrinter& p, const QString& text, double x, double right)
{
    const double room = right - x;
    if (p.TextWidth(text) <= room)
        return text;
    qsizetype fits = 0, over = text.size();
    while (over - fits > 1) {
        const qsizetype mid = (fits + over) / 2;
        (p.TextWidth(text.left(mid)) <= room ? fits : over) = mid;
    }
    // Never half of a surrogate pair.
    if (fits > 0 && text.at(fits - 1).isHighSurrogate())
        --fits;
    return text.left(fits);
}

// The gap a cut text keeps from the next column.
constexpr double kColumnGap = 0.05;
} // namespace

void DrawCharacterSheet(TReportPrinter& p, const TNpcRecord& npc, const QString& titleFace)
{
    p.SetMarginTop(0.5);
    p.SetMarginLeft(0.75);
    p.SetMarginRight(0.75);

    p.SetFont(titleFace, 18);
    p.SetUnderline(true);
    p.Home();
    p.PrintCenter(QStringLiteral("Quorl PC/NPC Character Sheet"), p.PageWidth() / 2);
    p.SetUnderline(false);

    p.SetFont(QStringLiteral("TIMES NEW ROMAN"), 8);
    p.SetMarginBottom(0.5);
    p.PrintFooter(QStringLiteral("Quorl 1.2 for Windoz"), pjLeft);

    p.SetFont(QStringLiteral("TIMES NEW ROMAN"), 10);
    p.SetBold(false);

    struct Item {
        double x, y;
        QString text;
    };
    const std::array<Item, 31> items{{
        {1.0, 1.0, QStringLiteral("Name : ") + npc.Name},
        {1.0, 1.2, QStringLiteral("Class")},
        {1.0, 1.4, QStringLiteral("Race")},
        {1.0, 1.6, QStringLiteral("Level")},
        {1.0, 1.8, QStringLiteral("Hit Points")},
        {1.0, 2.0, QStringLiteral("Armor Class")},
        {1.0, 2.2, QStringLiteral("Gold Pieces")},
        {1.0, 2.4, QStringLiteral("Sex")},
        {1.0, 2.6, QStringLiteral("Alignment")},
        {4.0, 1.0, QStringLiteral("Strength")},
        {4.0, 1.2, QStringLiteral("Inteligence")},
        {4.0, 1.4, QStringLiteral("Wisdom")},
        {4.0, 1.6, QStringLiteral("Dexterity")},
        {4.0, 1.8, QStringLiteral("Constitution")},
        {4.0, 2.0, QStringLiteral("Charisma")},
        {4.0, 2.2, QStringLiteral("THACO")},
        {4.8, 1.0, Value(Number(npc.Strength))},
        {4.8, 1.2, Value(Number(npc.Intelligence))},
        {4.8, 1.4, Value(Number(npc.Wisdom))},
        {4.8, 1.6, Value(Number(npc.Dexterity))},
        {4.8, 1.8, Value(Number(npc.Constitution))},
        {4.8, 2.0, Value(Number(npc.Charisma))},
        {4.8, 2.2, Value(Number(npc.Thac0))},
        {2.0, 1.2, Value(ClassNames[npc.CharClass])},
        {2.0, 1.4, Value(RaceNames[npc.Race])},
        {2.0, 1.6, Value(Number(npc.Level))},
        {2.0, 1.8, Value(Number(npc.HitPoints))},
        {2.0, 2.0, Value(Number(npc.ArmorClass))},
        {2.0, 2.2, Value(Number(npc.Gold))},
        {2.0, 2.4, Value(SexNames[npc.Sex])},
        {2.0, 2.6, Value(AlignmentNames[npc.Alignment])},
    }};
    // Columns: the left one ends where the second begins (x 4.0), the second at the
    // right margin.
    const double rightEdge = p.PageWidth() - p.MarginRight();
    for (const Item& i : items) {
        p.GotoXY(i.x, i.y);
        p.Print(Cut(p, i.text, i.x, (i.x < 4.0 ? 4.0 : rightEdge) - kColumnGap));
    }

    // The saving throws: a shaded bold header and five rows, framed 0.02 inch thick
    // outside and along the header, hairlines inside.
    constexpr int thick = -2;
    constexpr int pen = TReportPrinter::kNoOverride;
    p.SetYPos(3.0);
    p.ClearTabs();
    p.SetPen(Qt::black, Qt::SolidLine, 1, pmCopy);
    p.SetTab(1.0, pjCenter, 2.2, 0, blAll, 10);
    p.SetTab(std::nullopt, pjCenter, 0.5, 0, blAll, 10);
    p.SetBold(true);
    p.Tab(thick, pen, thick, thick);
    p.Print(QStringLiteral("Save Against :"));
    p.Tab(pen, thick, thick, thick);
    p.PrintLn(QStringLiteral("Roll :"));

    p.ClearTabs();
    p.SetTab(1.0, pjLeft, 2.2, 2, blAll, 0);
    p.SetTab(std::nullopt, pjCenter, 0.5, 2, blAll, 0);
    p.SetBold(false);
    const std::array<std::pair<const char*, int>, 5> rows{{
        {SaveSheetLabels[0], npc.SaveParalyzation},
        {SaveSheetLabels[1], npc.SaveRod},
        {SaveSheetLabels[2], npc.SavePetrification},
        {SaveSheetLabels[3], npc.SaveBreath},
        {SaveSheetLabels[4], npc.SaveSpell},
    }};
    for (size_t r = 0; r < rows.size(); ++r) {
        const int bottom = r + 1 == rows.size() ? thick : pen;
        p.Tab(thick, pen, pen, bottom);
        p.Print(QString::fromLatin1(rows[r].first));
        p.Tab(pen, thick, pen, bottom);
        p.PrintLn(Number(rows[r].second));
    }
}
