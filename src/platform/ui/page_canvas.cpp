/*
 * Draws the pages of a print job on the printer, into a picture or into a recording, all through
 * the same calls with positions in inches. TPainterCanvas does the painting for the first two: the
 * derived class names the measuring device, whose resolution turns inches into device units and
 * text measures back into inches. A job runs from BeginJob to EndJob or AbortJob; a second
 * BeginJob in between throws, and the painted canvases ignore drawing outside a job. JobCanvas
 * hands out the printer's canvas unless SetJobCanvas has put another in its place.
 */
#include "platform/ui/page_canvas.h"

#include "platform/errors.h"
#include "platform/ui/print_queue.h"
#include "platform/ui/printer.h"

#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPen>
#include <QPrinter>
#include <cmath>

namespace {
const char* const kAlreadyPrinting = "Invalid method call.  ReportPrinter already printing.";
} // namespace

// --- painting on a device -------------------------------------------------------

TPainterCanvas::TPainterCanvas() = default;
TPainterCanvas::~TPainterCanvas()
{
    if (Painting())
        painter_->end();
}

// Measuring and drawing both take their font from here, so that widths agree with what is painted.
// The size is in points and the device's resolution turns it into pixels: 12 points are 50 pixels
// at 300 dpi.
QFont TPainterCanvas::MakeFont(const TPrintFont& font)
{
    QFont f(font.Face);
    f.setPointSizeF(font.Size);
    f.setBold(font.Bold);
    f.setUnderline(font.Underline);
    // The page keeps the shapes the font was designed with, not ones fitted to screen pixels.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

// A painter that fails to begin is dropped again, so Painting() stays false and a later job can
// try anew.
bool TPainterCanvas::BeginPainting(QPaintDevice* device)
{
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(device)) {
        painter_.reset();
        return false;
    }
    device_ = device;
    painter_->setBackgroundMode(Qt::TransparentMode);
    painter_->setRenderHint(QPainter::Antialiasing, true);
    painter_->setRenderHint(QPainter::TextAntialiasing, true);
    return true;
}

// True when nothing was being painted, so it may be called again after a job has ended. Otherwise
// it passes on the painter's own answer, which EndJob of the printer turns into an error.
bool TPainterCanvas::EndPainting()
{
    bool ended = true;
    if (painter_) {
        if (painter_->isActive())
            ended = painter_->end();
        painter_.reset();
    }
    device_ = nullptr;
    return ended;
}

bool TPainterCanvas::Painting() const { return painter_ && painter_->isActive(); }

// Asks the measuring device, not the one being painted on, so text can be measured before a job
// begins.
double TPainterCanvas::DpiX() const { return MeasuringDevice()->logicalDpiX(); }
double TPainterCanvas::DpiY() const { return MeasuringDevice()->logicalDpiY(); }

// At 300 dpi the point (1, 2) in inches becomes (300, 600).
QPointF TPainterCanvas::ToDevice(QPointF inches) const { return QPointF(inches.x() * DpiX(), inches.y() * DpiY()); }

double TPainterCanvas::Descent(const TPrintFont& font) const
{
    // The metrics come in pixels of the device; a height is divided by the vertical resolution, a
    // width by the horizontal one.
    return QFontMetricsF(MakeFont(font), MeasuringDevice()).descent() / DpiY();
}

double TPainterCanvas::TextWidth(const TPrintFont& font, const QString& text) const
{
    return QFontMetricsF(MakeFont(font), MeasuringDevice()).horizontalAdvance(text) / DpiX();
}

void TPainterCanvas::DrawText(const TPrintFont& font, QPointF baseline, const QString& text)
{
    if (!Painting())
        return;
    painter_->setFont(MakeFont(font));
    painter_->setPen(Qt::black);
    // The point is the left end of the baseline, not the top of the text.
    painter_->drawText(ToDevice(baseline), text);
}

void TPainterCanvas::DrawLine(QPointF from, QPointF to, const TPagePen& pen)
{
    if (!Painting())
        return;
    QPen p(pen.Color);
    p.setStyle(pen.Style);
    // Square ends close the corners where a thick frame's sides meet.
    p.setCapStyle(Qt::SquareCap);
    // A width in inches goes before one in device pixels: 0.02 inches at 300 dpi gives 6 pixels,
    // whatever DevicePixels says. The horizontal resolution serves for lines in both directions.
    if (pen.Inches > 0)
        p.setWidthF(pen.Inches * DpiX());
    else if (pen.DevicePixels <= 1)
        p.setWidth(0); // cosmetic: the device's thinnest line
    else
        p.setWidth(pen.DevicePixels);
    painter_->setPen(p);
    painter_->drawLine(ToDevice(from), ToDevice(to));
}

void TPainterCanvas::FillRect(const QRectF& rect, int grey)
{
    if (!Painting())
        return;
    // Both corners are converted, not corner and size, so rectangles that share an edge in inches
    // share it on the device too. `grey` runs from 0, black, to 255, white.
    const QPointF a = ToDevice(rect.topLeft());
    const QPointF b = ToDevice(rect.bottomRight());
    painter_->fillRect(QRectF(a, b), QColor(grey, grey, grey));
}

// --- the printer ---------------------------------------------------------------

TPrinterCanvas::TPrinterCanvas(QPrinter* printer) : printer_(printer) {}

// Without a printer of its own the canvas asks CurrentPrinter() at every use instead of keeping
// the answer.
QPrinter& TPrinterCanvas::Printer() const { return printer_ ? *printer_ : CurrentPrinter(); }

QPaintDevice* TPrinterCanvas::MeasuringDevice() const { return &Printer(); }

// Returns why no job can start, or an empty string when nothing stands in the way. The missing
// printer is looked for first, since the later messages need a name to show.
QString TPrinterCanvas::Unavailable(const QPrinter& printer)
{
    // With no printer installed Qt falls back to writing a PDF file it has no name for.
    const bool noPrinter = (printer.outputFormat() == QPrinter::NativeFormat && printer.printerName().isEmpty())
        || (printer.outputFormat() == QPrinter::PdfFormat && printer.outputFileName().isEmpty());
    if (noPrinter)
        return QStringLiteral("No printer is installed or selected. Install a printer, or choose one "
                              "(or printing to a PDF file) with SETUP.");
    if (!printer.isValid())
        return QStringLiteral("The printer \"%1\" is not available.").arg(printer.printerName());
    // Looked up again for every job: the queue may have gone, or stopped taking jobs, or
    // its print server may have stopped, since it was chosen.
    if (printer.outputFormat() == QPrinter::NativeFormat)
        return PrintQueue::Problem(printer.printerName());
    return QString();
}

namespace {
QString PdfNotWritten(const QString& file)
{
    // Ask the file system why; appending truncates nothing that is there.
    QFile f(file);
    // If the file opens now there is no error to quote, and the general reason below is used.
    QString why = f.open(QIODevice::WriteOnly | QIODevice::Append) ? QString() : f.errorString();
    if (why.isEmpty())
        why = QStringLiteral("it cannot be opened for writing");
    return QStringLiteral("The PDF file \"%1\" cannot be written: %2. Nothing was printed.").arg(file, why);
}
} // namespace

void TPrinterCanvas::BeginJob(const QString& title)
{
    if (Painting())
        throw QuorlError(kAlreadyPrinting);
    QPrinter& p = Printer();
    if (const QString why = Unavailable(p); !why.isEmpty())
        throw QuorlError(why);
    // Set before painting begins, because QPrinter does not let these be changed once a job is
    // active.
    p.setDocName(title);
    p.setFullPage(true); // positions are measured from the paper's corner
    p.setPageOrientation(QPageLayout::Portrait);
    if (!BeginPainting(&p)) {
        if (p.outputFormat() == QPrinter::PdfFormat)
            throw QuorlError(PdfNotWritten(p.outputFileName()));
        throw QuorlError(QStringLiteral("The print job could not be started on \"%1\".").arg(p.printerName()));
    }
}

void TPrinterCanvas::EndJob()
{
    QPrinter& p = Printer();
    const bool native = p.outputFormat() == QPrinter::NativeFormat;
    // Ending the page hands the job to the print service; Qt keeps no note of its answer.
    const bool ended = EndPainting();
    // The print service's reason goes first, as it says more than the painter's plain failure.
    // Painting has ended by now, so the canvas can take a new job even when this throws. A PDF
    // file has no queue and relies on `ended` alone.
    if (native) {
        if (const QString why = PrintQueue::JobProblem(p.printerName()); !why.isEmpty())
            throw QuorlError(why);
    }
    if (!ended) {
        const QString target = native ? p.printerName() : p.outputFileName();
        throw QuorlError(QStringLiteral("The print job on \"%1\" could not be finished. Nothing was printed.").arg(target));
    }
}

void TPrinterCanvas::AbortJob()
{
    // The abort must come while the painter is still active: ending it first would hand the job
    // over as finished.
    if (Painting())
        Printer().abort();
    EndPainting();
}

QSizeF TPrinterCanvas::PaperSize() const { return Printer().pageLayout().fullRect(QPageLayout::Inch).size(); }

// --- a picture -----------------------------------------------------------------

namespace {
// Letter paper of 8.5 by 11 inches at 100 dpi makes 850 by 1100 pixels.
std::unique_ptr<QImage> BlankPage(double dpi, QSizeF paper)
{
    auto image = std::make_unique<QImage>(int(std::lround(paper.width() * dpi)), int(std::lround(paper.height() * dpi)),
                                          QImage::Format_RGB32);
    // The image reports its resolution from these figures, and DpiX() and DpiY() rest on it: 100
    // dpi is 3937 dots per metre. Left unset, inches would be scaled by a default unrelated to
    // `dpi`.
    const int perMeter = int(std::lround(dpi / 0.0254));
    image->setDotsPerMeterX(perMeter);
    image->setDotsPerMeterY(perMeter);
    image->fill(Qt::white);
    return image;
}
} // namespace

TImageCanvas::TImageCanvas(double dpi, QSizeF paper) : paper_(paper), image_(BlankPage(dpi, paper)) {}

// Ends the painter while the image still exists; the base class's destructor runs only after
// image_ is gone.
TImageCanvas::~TImageCanvas() { EndPainting(); }

QPaintDevice* TImageCanvas::MeasuringDevice() const { return image_.get(); }

void TImageCanvas::BeginJob(const QString&)
{
    if (Painting())
        throw QuorlError(kAlreadyPrinting);
    // Wiped at the start of a job, not at its end, so the finished picture stays until the next
    // one begins.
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

// Closes the job and counts it, without checking that one was open; AbortJob does the same with
// its own count.
void TRecordingCanvas::EndJob()
{
    open_ = false;
    ++ended;
}

void TRecordingCanvas::AbortJob()
{
    open_ = false;
    ++aborted;
}

// Made-up measures that need no font or device, so they come out the same on every machine. The
// descent is a fifth of the font size: 0.05 inches at 18 points.
double TRecordingCanvas::Descent(const TPrintFont& font) const { return font.Size / 72.0 / 5.0; }

double TRecordingCanvas::TextWidth(const TPrintFont& font, const QString& text) const
{
    // Every character counts as half the font size wide: four characters at 12 points make a third
    // of an inch.
    return text.size() * font.Size / 72.0 / 2.0;
}

// The item is stored before onItem is called, so a callback that looks into the recording finds it
// there as the last one.
void TRecordingCanvas::Record(Item item)
{
    items.push_back(std::move(item));
    if (onItem)
        onItem(items.back());
}

// Recorded whether or not a job is open, unlike on the painted canvases; so are lines and fills.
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

// Copies, in the order they were drawn.
std::vector<TRecordingCanvas::Item> TRecordingCanvas::Of(Kind kind) const
{
    std::vector<Item> out;
    for (const Item& i : items)
        if (i.kind == kind)
            out.push_back(i);
    return out;
}

// The first item whose whole text matches exactly, or null. The pointer leads into the recording,
// so use it before more is recorded.
const TRecordingCanvas::Item* TRecordingCanvas::FindText(const QString& text) const
{
    for (const Item& i : items)
        if (i.kind == Kind::Text && i.text == text)
            return &i;
    return nullptr;
}

// --- the seam ------------------------------------------------------------------

namespace {
// Null means the printer. The canvas is not owned: whoever sets it keeps it alive and sets null
// before it goes.
TPageCanvas* jobCanvas = nullptr;
} // namespace

TPageCanvas& JobCanvas()
{
    // Made at the first call, even when another canvas is set, and kept until the program ends.
    static TPrinterCanvas printer;
    return jobCanvas ? *jobCanvas : printer;
}

void SetJobCanvas(TPageCanvas* canvas) { jobCanvas = canvas; }
