/*
 * Lays a batch of characters out as a paged table. DrawRoster sets the paper, starts the painter,
 * measures the texts to fix the column widths, and then draws title, heading row, character rows
 * and rules page by page. Columns decides what is shown, and CellText supplies the same text for
 * measuring and for drawing. Positions and widths are kept in points and become device pixels only
 * when drawn. RosterRowsPerPage and DrawRoster share RowHeight and TableTop, so the page count
 * agrees with the rows that fit.
 */
#include "npc/ui/roster_book.h"

#include "cli/npc_formats.h"
#include "platform/errors.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <algorithm>

namespace {

// Sizes in points: a table that reads at arm's length, with room to write beside it.
constexpr qreal kMargin = 30;
constexpr qreal kTitlePoints = 14;
constexpr qreal kBodyPoints = 10;
constexpr qreal kRowLeading = 1.55;
constexpr qreal kCellPadding = 4;
constexpr qreal kNameMost = 150;

// Field points into kCharacterFields and is not owned. Width is in points and includes the padding
// on both sides; it stays 0 until DrawRoster has measured the texts.
struct Column {
    QString Heading;
    const TCharacterField* Field; // nullptr: the spells
    bool Numeric;
    qreal Width = 0;
};

QFont Face(const QString& family, qreal points, bool bold)
{
    QFont f(family);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

QString CellText(const Column& column, const TNpcRecord& c)
{
    return column.Field ? FieldText(*column.Field, c) : SpellsInBrief(c);
}

// The columns follow the order of kCharacterFields, leaving out fields with no roster heading.
// DrawRoster treats the first one as the name column and shortens it when space is short, so a
// change of that order changes which column is cut.
std::vector<Column> Columns()
{
    std::vector<Column> columns;
    for (const TCharacterField& f : kCharacterFields)
        if (f.RosterHeading)
            columns.push_back({QString::fromLatin1(f.RosterHeading), &f, f.Kind == TCharacterField::Number});
    columns.push_back({QStringLiteral("Spells"), nullptr, false});
    return columns;
}

// A row's height, and where the first character's row starts (below the title and
// the heading row), in points.
qreal RowHeight() { return kBodyPoints * kRowLeading; }
// 30 + 25.2 + 15.5 = 70.7 points with the present sizes.
qreal TableTop() { return kMargin + kTitlePoints * 1.8 + RowHeight(); }

} // namespace

QPageSize DefaultRosterPaper() { return QPageSize(QPageSize::A4); }

int RosterRowsPerPage(const QPageSize& paper)
{
    const qreal height = paper.size(QPageSize::Point).width(); // landscape: the short side
    // On A4, 595 points high in landscape, (595 - 70.7 - 30) / 15.5 is 31.9, so 31 whole rows fit.
    // The minimum of 1 keeps DrawRoster from dividing by zero on very small paper.
    return std::max(1, int((height - TableTop() - kMargin) / RowHeight()));
}

void DrawRoster(QPagedPaintDevice& device, const QPageSize& paper, const std::vector<TNpcRecord>& characters,
                const QString& titleFace)
{
    // This comes before the painter begins, so that the first page already has the layout. The
    // device margins are zero because kMargin is added to the coordinates here.
    if (!device.setPageLayout(QPageLayout(paper, QPageLayout::Landscape, QMarginsF())))
        throw QuorlError(QStringLiteral("the paper cannot be set"));
    QPainter p;
    if (!p.begin(&device))
        throw QuorlError(QStringLiteral("the file cannot be written"));
    // The layout is in points, the drawing in the device's pixels; a font's point size
    // the painter turns into pixels itself.
    const qreal perPoint = device.logicalDpiY() / 72.0;
    // At 1200 dots an inch, one point is about 16.7 pixels.
    auto px = [perPoint](qreal points) { return points * perPoint; };
    const QSizeF page = paper.size(QPageSize::Point).transposed();

    const QFont body = Face(QStringLiteral("Arial"), kBodyPoints, false);
    const QFont heading = Face(QStringLiteral("Arial"), kBodyPoints, true);
    const QFont title = Face(titleFace, kTitlePoints, true);
    const QFontMetricsF bodyMetrics(body, &device), headingMetrics(heading, &device);
    auto widthOf = [&](const QFontMetricsF& m, const QString& s) { return m.horizontalAdvance(s) / perPoint; };

    std::vector<Column> columns = Columns();
    for (Column& col : columns) {
        col.Width = widthOf(headingMetrics, col.Heading);
        for (const TNpcRecord& c : characters)
            col.Width = std::max(col.Width, widthOf(bodyMetrics, CellText(col, c)));
        col.Width += 2 * kCellPadding + 1; // a point to spare, so no text is cut by rounding
    }
    // A long name is cut rather than the table pushed off the page.
    const qreal available = page.width() - 2 * kMargin;
    qreal total = 0;
    for (const Column& col : columns)
        total += col.Width;
    Column& name = columns.front();
    if (total > available || name.Width > kNameMost + 2 * kCellPadding) {
        const qreal rest = total - name.Width;
        // The name column gets what the others leave, but no less than its heading needs and no
        // more than 158 points. With 782 points available, others taking 640 leave it 142, while
        // others taking 600 would leave 182, which is held to 158.
        name.Width = std::clamp(available - rest, widthOf(headingMetrics, name.Heading) + 2 * kCellPadding,
                                kNameMost + 2 * kCellPadding);
        total = rest + name.Width;
    }
    const qreal left = kMargin;
    const qreal row = RowHeight();
    const int perPage = RosterRowsPerPage(paper);
    // Rounds up: at 31 rows a page, 32 characters give (32 + 30) / 31 = 2 pages. An empty batch
    // still gets one page with its title and headings.
    const int pages = std::max(1, int((characters.size() + size_t(perPage) - 1) / size_t(perPage)));

    // Draws one table row at y, in points; text is called with each column and returns its string.
    // The metrics must belong to the font passed, since they decide where a text too long for its
    // cell is cut.
    auto drawRow = [&](qreal y, const QFont& font, const QFontMetricsF& m, auto text) {
        p.setFont(font);
        qreal x = left;
        for (const Column& col : columns) {
            const QRectF cell(px(x + kCellPadding), px(y), px(col.Width - 2 * kCellPadding), px(row));
            p.drawText(cell, (col.Numeric ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
                       m.elidedText(text(col), Qt::ElideRight, cell.width()));
            x += col.Width;
        }
    };
    for (int pageIndex = 0; pageIndex < pages; ++pageIndex) {
        if (pageIndex > 0 && !device.newPage())
            throw QuorlError(QStringLiteral("a new page could not be started"));
        p.setPen(Qt::black);
        p.setFont(title);
        // The title on the left and the page number on the right share this box, which is as wide
        // as the table.
        const QRectF titleBox(px(left), px(kMargin), px(total), px(kTitlePoints * 1.6));
        p.drawText(titleBox, Qt::AlignLeft | Qt::AlignVCenter,
                   characters.size() == 1 ? QStringLiteral("Roster: 1 character")
                                          : QStringLiteral("Roster: %1 characters").arg(characters.size()));
        p.setFont(body);
        p.drawText(titleBox, Qt::AlignRight | Qt::AlignVCenter,
                   QStringLiteral("page %1 of %2").arg(pageIndex + 1).arg(pages));

        // The heading row takes the last row height above TableTop, so the step below it lands
        // where the first character's row starts.
        qreal y = TableTop() - row;
        drawRow(y, heading, headingMetrics, [](const Column& col) { return col.Heading; });
        y += row;
        // This pen also draws the closing rule under the last row.
        p.setPen(QPen(Qt::black, px(0.8)));
        p.drawLine(QPointF(px(left), px(y)), QPointF(px(left + total), px(y)));
        // With 40 characters and 31 rows a page, the second page runs from index 31 up to, but not
        // including, 40.
        const size_t first = size_t(pageIndex) * size_t(perPage);
        const size_t last = std::min(characters.size(), first + size_t(perPage));
        for (size_t i = first; i < last; ++i) {
            // Every other row shaded, so a row is followed across at a glance.
            if ((i - first) % 2 == 1)
                p.fillRect(QRectF(px(left), px(y), px(total), px(row)), QColor(230, 230, 230));
            drawRow(y, body, bodyMetrics, [&](const Column& col) { return CellText(col, characters[i]); });
            y += row;
        }
        p.drawLine(QPointF(px(left), px(y)), QPointF(px(left + total), px(y)));
    }
    if (!p.end())
        throw QuorlError(QStringLiteral("the document could not be finished"));
}
