/*
 * Stands in for the printer in two ways: one canvas paints a page into an in-memory picture, the
 * other paints nothing and keeps each drawing call as an item. Both refuse a second BeginJob until
 * EndJob or AbortJob has closed the first. Recorded items pass through Record, which stores them
 * before raising onItem; Of and FindText read them back.
 */
#include "doubles/ui/page_canvases.h"

#include "platform/errors.h"
#include "print/ui/printer.h"

#include <QImage>
#include <cmath>

// --- a picture -----------------------------------------------------------------

namespace {
std::unique_ptr<QImage> BlankPage(double dpi, QSizeF paper)
{
    auto image = std::make_unique<QImage>(int(std::lround(paper.width() * dpi)), int(std::lround(paper.height() * dpi)),
                                          QImage::Format_RGB32);
    // QImage keeps its resolution per metre and an inch is 0.0254 m, so 100 dpi becomes 3937.
    const int perMeter = int(std::lround(dpi / 0.0254));
    image->setDotsPerMeterX(perMeter);
    image->setDotsPerMeterY(perMeter);
    image->fill(Qt::white);
    return image;
}
} // namespace

TImageCanvas::TImageCanvas(double dpi, QSizeF paper) : paper_(paper), image_(BlankPage(dpi, paper)) {}

// Painting ends while image_ still exists, since a paint device must outlive its painter.
TImageCanvas::~TImageCanvas() { EndPainting(); }

QPaintDevice* TImageCanvas::MeasuringDevice() const { return image_.get(); }

void TImageCanvas::BeginJob(const QString&)
{
    if (Painting())
        throw QuorlError(kAlreadyPrinting);
    // Cleared only after the check above, so a refused call leaves the running job's page intact.
    image_->fill(Qt::white);
    if (!BeginPainting(image_.get()))
        throw QuorlError("The page picture could not be painted.");
}

void TImageCanvas::EndJob() { EndPainting(); }
void TImageCanvas::AbortJob() { EndPainting(); }

// --- the recording -------------------------------------------------------------

void TRecordingCanvas::BeginJob(const QString& title)
{
    if (open_)
        throw QuorlError(kAlreadyPrinting);
    open_ = true;
    titles << title;
}

void TRecordingCanvas::EndJob()
{
    open_ = false;
    ++ended;
}

void TRecordingCanvas::AbortJob()
{
    // Items and title of an aborted job stay recorded.
    open_ = false;
    ++aborted;
}

double TRecordingCanvas::Descent(const TPrintFont& font) const { return font.Size / 72.0 / 5.0; }

double TRecordingCanvas::TextWidth(const TPrintFont& font, const QString& text) const
{
    // Ten characters at 12 points measure 10 * 12 / 72 / 2 = 0.83 inch. size() counts UTF-16
    // units, so a surrogate pair counts as two.
    return text.size() * font.Size / 72.0 / 2.0;
}

void TRecordingCanvas::Record(Item item)
{
    items.push_back(std::move(item));
    if (onItem)
        onItem(items.back());
}

void TRecordingCanvas::DrawText(const TPrintFont& font, QPointF baseline, const QString& text)
{
    Item i;
    i.kind = Kind::Text;
    i.text = text;
    i.font = font;
    i.at = baseline;
    i.width = TextWidth(font, text);
    Record(std::move(i));
}

void TRecordingCanvas::DrawLine(QPointF from, QPointF to, const TPagePen& pen)
{
    Item i;
    i.kind = Kind::Line;
    i.from = from;
    i.to = to;
    i.pen = pen;
    Record(std::move(i));
}

void TRecordingCanvas::FillRect(const QRectF& rect, int grey)
{
    Item i;
    i.kind = Kind::Fill;
    i.rect = rect;
    i.grey = grey;
    Record(std::move(i));
}

std::vector<TRecordingCanvas::Item> TRecordingCanvas::Of(Kind kind) const
{
    std::vector<Item> out;
    for (const Item& i : items)
        if (i.kind == kind)
            out.push_back(i);
    return out;
}

// The pointer leads into items, so it holds only until that vector next changes.
const TRecordingCanvas::Item* TRecordingCanvas::FindText(const QString& text) const
{
    for (const Item& i : items)
        if (i.kind == Kind::Text && i.text == text)
            return &i;
    return nullptr;
}
