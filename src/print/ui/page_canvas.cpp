/*
 * Draws pages given in inches through QPainter and carries a print job from its checks to its
 * hand-over. Drawing and text measuring both scale by the dpi of MeasuringDevice, so the same
 * calls serve a printer or a PDF writer. A job runs BeginJob, drawing, then EndJob or AbortJob.
 * Output to a PDF file is painted straight on the QPrinter; for a queue, a QPdfWriter fills a
 * memory buffer that EndJob passes to PrintQueue::Print. A job that cannot go on is reported by
 * throwing: QuorlError with a text, or SilentAbort when the user declines to replace a file.
 */
#include "print/ui/page_canvas.h"

#include "platform/dialogs.h"
#include "platform/errors.h"
#include "print/print_queue.h"
#include "print/print_service.h"
#include "print/ui/printer.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPdfWriter>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPen>
#include <QPrinter>
#include <cmath>

// --- painting on a device -------------------------------------------------------

TPainterCanvas::TPainterCanvas() = default;
TPainterCanvas::~TPainterCanvas()
{
    if (Painting())
        painter_->end();
}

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

// A painter that cannot start is dropped at once, so Painting() stays false and the drawing calls
// do nothing.
bool TPainterCanvas::BeginPainting(QPaintDevice* device)
{
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(device)) {
        painter_.reset();
        return false;
    }
    painter_->setBackgroundMode(Qt::TransparentMode);
    painter_->setRenderHint(QPainter::Antialiasing, true);
    painter_->setRenderHint(QPainter::TextAntialiasing, true);
    return true;
}

// True also when nothing was being painted, so a second call is harmless; false only when QPainter
// itself fails to end.
bool TPainterCanvas::EndPainting()
{
    bool ended = true;
    if (painter_) {
        if (painter_->isActive())
            ended = painter_->end();
        painter_.reset();
    }
    return ended;
}

bool TPainterCanvas::Painting() const { return painter_ && painter_->isActive(); }

double TPainterCanvas::DpiX() const { return MeasuringDevice()->logicalDpiX(); }
double TPainterCanvas::DpiY() const { return MeasuringDevice()->logicalDpiY(); }

// At 600 dpi the point (1.5, 2) inches becomes (900, 1200) device units.
QPointF TPainterCanvas::ToDevice(QPointF inches) const { return QPointF(inches.x() * DpiX(), inches.y() * DpiY()); }

double TPainterCanvas::Descent(const TPrintFont& font) const
{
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
    // A width in inches wins over DevicePixels: 0.01 inch at 600 dpi is 6 units. With Inches at 0,
    // a DevicePixels of 3 is used unscaled.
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
    const QPointF a = ToDevice(rect.topLeft());
    const QPointF b = ToDevice(rect.bottomRight());
    painter_->fillRect(QRectF(a, b), QColor(grey, grey, grey));
}

// --- the printer ---------------------------------------------------------------

TPrinterCanvas::TPrinterCanvas(QPrinter* printer) : printer_(printer) {}
TPrinterCanvas::~TPrinterCanvas()
{
    // This class's members are gone by the time the base destructor runs, so a painter still
    // active on writer_ must end here.
    if (Painting())
        EndPainting();
}

QPrinter& TPrinterCanvas::Printer() const { return printer_ ? *printer_ : CurrentPrinter(); }

QPaintDevice* TPrinterCanvas::MeasuringDevice() const
{
    // While a queue job is open the page lives on the writer, so measuring must use that device
    // too.
    if (writer_)
        return writer_.get();
    return &Printer();
}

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
    if (printer.outputFormat() == QPrinter::NativeFormat) {
        const QString name = printer.printerName();
        // The name is captured by value because the question may outlive the wait. No result means
        // the time ran out, which is not the same as an empty text, the answer for a usable queue.
        const auto problem = PrintService::Ask([name](PrintService::Question&) { return PrintQueue::Problem(name); });
        return problem ? *problem : PrintQueue::NotAnswering(name);
    }
    return QString();
}

namespace {
QString PdfNotWritten(const QString& file)
{
    // Ask the file system why; appending truncates nothing that is there.
    QFile f(file);
    QString why = f.open(QIODevice::WriteOnly | QIODevice::Append) ? QString() : f.errorString();
    if (why.isEmpty())
        why = QStringLiteral("it cannot be opened for writing");
    return QStringLiteral("The PDF file \"%1\" cannot be written: %2. Nothing was printed.").arg(file, why);
}

QString& AgreedFile()
{
    static QString file;
    return file;
}
} // namespace

// Kept as an absolute path so that it matches in CheckPdfFile however the name was typed.
void AgreeToReplace(const QString& file) { AgreedFile() = QFileInfo(file).absoluteFilePath(); }

void TPrinterCanvas::CheckPdfFile(const QString& file) const
{
    if (file.endsWith(u'/') || QFileInfo(file).isDir())
        throw QuorlError(QStringLiteral("\"%1\" is a folder, not a file. Nothing was printed. Choose a PDF file "
                                        "with SETUP.")
                             .arg(file));
    // The program's own printer writes the file the user typed; ask before a sheet
    // replaces what is there, once.
    if (printer_ || !QFileInfo::exists(file))
        return;
    const QString path = QFileInfo(file).absoluteFilePath();
    if (AgreedFile() == path) {
        // One agreement covers one replacement: the next job to the same existing file asks again.
        AgreedFile().clear();
        return;
    }
    if (!Dialogs::Instance().Ask(QStringLiteral("The file \"%1\" already exists. Replace it?").arg(file)))
        throw SilentAbort();
}

void TPrinterCanvas::BeginJob(const QString& title)
{
    if (const QString setup = SetupWaitingText(); !setup.isEmpty())
        throw QuorlError(setup);
    // Unavailable, below, waits with the window's events flowing, so a click could start a second
    // job meanwhile; Busy turns that one away before it touches the printer.
    if (Painting() || PrintService::Busy())
        throw QuorlError(kAlreadyPrinting);
    if (!printer_) {
        if (const QString why = MakeCurrentPrinter(); !why.isEmpty())
            throw QuorlError(why);
    }
    QPrinter& p = Printer();
    if (const QString why = Unavailable(p); !why.isEmpty())
        throw QuorlError(why);
    p.setDocName(title);
    p.setFullPage(true); // positions are measured from the paper's corner
    p.setPageOrientation(QPageLayout::Portrait);
    // writer_ stays null on this path, which is how EndJob and AbortJob tell a file from a queue.
    if (p.outputFormat() == QPrinter::PdfFormat) {
        CheckPdfFile(p.outputFileName());
        if (!BeginPainting(&p))
            throw QuorlError(PdfNotWritten(p.outputFileName()));
        return;
    }
    // A queue: the page becomes a PDF document in memory, which EndJob hands over.
    title_ = title;
    document_ = std::make_unique<QBuffer>();
    document_->open(QIODevice::WriteOnly);
    writer_ = std::make_unique<QPdfWriter>(document_.get());
    // The same resolution as the printer keeps text measured before the job in step with what is
    // drawn.
    writer_->setResolution(p.resolution());
    writer_->setTitle(title);
    writer_->setCreator(p.creator());
    // Without margins the writer's origin is the paper's corner, as setFullPage gives on the
    // printer.
    writer_->setPageLayout(QPageLayout(p.pageLayout().pageSize(), QPageLayout::Portrait, QMarginsF()));
    if (!BeginPainting(writer_.get())) {
        writer_.reset();
        document_.reset();
        throw QuorlError(QStringLiteral("The print job could not be started on \"%1\".").arg(p.printerName()));
    }
}

void TPrinterCanvas::EndJob()
{
    QPrinter& p = Printer();
    const bool native = writer_ != nullptr;
    const bool ended = EndPainting();
    if (!native) {
        if (!ended)
            throw QuorlError(QStringLiteral("The print job on \"%1\" could not be finished. Nothing was printed.")
                                 .arg(p.outputFileName()));
        return;
    }
    // The painter has ended, so the document is complete. The writer goes before the buffer it
    // writes to.
    writer_.reset();
    const QByteArray pdf = document_->data();
    document_.reset();
    const QString name = p.printerName();
    if (!ended || pdf.isEmpty())
        throw QuorlError(QStringLiteral("The print job on \"%1\" could not be finished. Nothing was printed.").arg(name));
    const QPageSize paper = p.pageLayout().pageSize();
    const int copies = p.copyCount();
    const QString title = title_;
    // Print waits with events flowing and may fail, so the job's state is already released and
    // only local copies are passed.
    if (const QString why = PrintQueue::Print(name, pdf, title, paper, copies); !why.isEmpty())
        throw QuorlError(why);
}

void TPrinterCanvas::AbortJob()
{
    if (writer_) {
        // Nothing has reached the queue before EndJob, so dropping the buffer is the whole abort.
        EndPainting();
        writer_.reset();
        document_.reset();
        return;
    }
    // The abort comes while the painter is still active, since ending it first would finish the
    // document normally.
    if (Painting())
        Printer().abort();
    EndPainting();
}

// The whole sheet, margins included: upright A4 gives about 8.27 by 11.69.
QSizeF TPrinterCanvas::PaperSize() const { return Printer().pageLayout().fullRect(QPageLayout::Inch).size(); }

// --- the seam ------------------------------------------------------------------

namespace {
TPageCanvas* jobCanvas = nullptr;
} // namespace

TPageCanvas& JobCanvas()
{
    static TPrinterCanvas printer;
    return jobCanvas ? *jobCanvas : printer;
}

// The canvas is not owned and must outlive its use here; null brings back the printer.
void SetJobCanvas(TPageCanvas* canvas) { jobCanvas = canvas; }
