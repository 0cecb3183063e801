/*
 * Runs a print job on a canvas and turns the handler's text and tab calls into drawing at inch
 * positions. Execute guards against a second job and passes to RunJob, which begins the job,
 * resets the drawing state, calls OnPrint and ends or aborts the job. The text methods share the
 * font and the cursor. Tab draws a cell and leaves it in cell_, where the next Print takes it up.
 */
#include "print/ui/report_printer.h"

#include "platform/errors.h"

#include <QCoreApplication>
#include <algorithm>
#include <exception>

// While OnPrint runs this is the canvas the job began on. Outside a job it still gives a canvas,
// so text can be measured without printing.
TPageCanvas& TReportPrinter::Canvas() const
{
    if (active_)
        return *active_;
    return canvas_ ? *canvas_ : JobCanvas();
}

void TReportPrinter::ResetJobState()
{
    font_ = TPrintFont();
    pen_ = TPagePen();
    tabs_.clear();
    nextTab_ = 0;
    cell_.reset();
    // Home comes last because its baseline is measured with the font just reset.
    Home();
}

void TReportPrinter::Execute()
{
    if (printing_)
        throw QuorlError("Invalid method call.  ReportPrinter already printing.");
    printing_ = true;
    // The guard clears both members on every way out, also when the failure is thrown on or an
    // event handler throws.
    struct Done {
        TReportPrinter* self;
        ~Done()
        {
            self->printing_ = false;
            self->active_ = nullptr;
        }
    } done{this};

    // The failure is held back so that the waiting clicks are handled before it leaves this
    // method.
    std::exception_ptr failure;
    try {
        RunJob();
    } catch (...) {
        failure = std::current_exception();
    }
    active_ = nullptr;
    // Clicks that came while the job was made wait in the queue; they are answered now,
    // while the job still runs, so a second PRINT is refused rather than printed.
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
    if (failure)
        std::rethrow_exception(failure);
}

void TReportPrinter::RunJob()
{
    TPageCanvas& canvas = canvas_ ? *canvas_ : JobCanvas();
    canvas.BeginJob(Title);
    // Set before ResetJobState, whose call of Home measures the descent through Canvas().
    active_ = &canvas;
    try {
        ResetJobState();
        if (OnPrint)
            OnPrint(*this);
    } catch (...) {
        canvas.AbortJob();
        throw;
    }
    canvas.EndJob();
}

void TReportPrinter::SetFont(const QString& face, double points)
{
    font_ = TPrintFont();
    font_.Face = face;
    font_.Size = points;
}

double TReportPrinter::Descent() const { return Canvas().Descent(font_); }

void TReportPrinter::Home()
{
    x_ = marginLeft_;
    // With a top margin of 0.5 and a descent of 0.03 the baseline is 0.5 + 0.167 - 0.03 = 0.637.
    y_ = marginTop_ + kLineHeight - Descent();
    nextTab_ = 0;
    cell_.reset();
}

double TReportPrinter::PageWidth() const { return Canvas().PaperSize().width(); }
double TReportPrinter::PageHeight() const { return Canvas().PaperSize().height(); }

void TReportPrinter::PrintCenter(const QString& text, double x)
{
    TPageCanvas& c = Canvas();
    c.DrawText(font_, QPointF(x - c.TextWidth(font_, text) / 2, y_), text);
}

void TReportPrinter::PrintFooter(const QString& text, TPrintJustify justify)
{
    TPageCanvas& c = Canvas();
    const double y = PageHeight() - marginBottom_ - Descent();
    const double width = c.TextWidth(font_, text);
    double x = marginLeft_;
    // Centred between the margins, not on the sheet: width 8.5, margins 1 and 0.5 and a text 2
    // wide give x = 3.5.
    if (justify == pjCenter)
        x = (marginLeft_ + PageWidth() - marginRight_ - width) / 2;
    else if (justify == pjRight)
        x = PageWidth() - marginRight_ - width;
    c.DrawText(font_, QPointF(x, y), text);
}

void TReportPrinter::GotoXY(double x, double y)
{
    x_ = x;
    y_ = y;
    cell_.reset();
}

void TReportPrinter::Print(const QString& text)
{
    TPageCanvas& c = Canvas();
    const double width = c.TextWidth(font_, text);
    if (cell_) {
        // Copied first, because the reset destroys the stop that the lines below use.
        const TabStop cell = *cell_;
        cell_.reset();
        // For a cell at 1, 2 wide, with margin 0.05 and a text 0.5 wide, x is 1.05 left, 1.75
        // centred and 2.45 right.
        double x = cell.x + cell.margin;
        if (cell.justify == pjCenter)
            x = cell.x + (cell.width - width) / 2;
        else if (cell.justify == pjRight)
            x = cell.x + cell.width - cell.margin - width;
        c.DrawText(font_, QPointF(x, y_), text);
        x_ = cell.x + cell.width;
        return;
    }
    c.DrawText(font_, QPointF(x_, y_), text);
    x_ += width;
}

void TReportPrinter::PrintLn(const QString& text)
{
    Print(text);
    x_ = marginLeft_;
    y_ += kLineHeight;
    // The stops themselves stay, so the next line fills the same columns.
    nextTab_ = 0;
    cell_.reset();
}

void TReportPrinter::SetPen(const QColor& color, Qt::PenStyle style, int width, TPenMode)
{
    pen_ = TPagePen();
    pen_.Color = color;
    pen_.Style = style;
    pen_.DevicePixels = width;
}

void TReportPrinter::ClearTabs()
{
    tabs_.clear();
    nextTab_ = 0;
    cell_.reset();
}

void TReportPrinter::SetTab(std::optional<double> x, TPrintJustify justify, double width, int margin, int boxLines,
                            int shade)
{
    double left = marginLeft_;
    if (x)
        left = *x;
    else if (!tabs_.empty())
        left = tabs_.back().x + tabs_.back().width;
    tabs_.push_back({left, justify, width, margin / 100.0, boxLines & blAll, shade});
}

void TReportPrinter::DrawCellLine(QPointF from, QPointF to, int override)
{
    if (override == 0)
        return;
    TPagePen pen = pen_;
    // kNoOverride is INT_MIN, itself negative, and negating it would overflow, so it is ruled out
    // first. An override of -5 gives a fresh pen 0.05 inch wide; 3 keeps the colour and style of
    // pen_.
    if (override < 0 && override != kNoOverride) {
        pen = TPagePen();
        pen.Inches = -override / 100.0;
    } else if (override > 0) {
        pen.Inches = 0;
        pen.DevicePixels = override;
    }
    Canvas().DrawLine(from, to, pen);
}

void TReportPrinter::Tab(int left, int right, int top, int bottom, int shade)
{
    if (nextTab_ >= tabs_.size())
        throw QuorlError("No tab stop is left on this line.");
    const TabStop stop = tabs_[nextTab_++];
    const double bottomY = y_ + Descent();
    const double topY = bottomY - kLineHeight;
    const double leftX = stop.x;
    const double rightX = stop.x + stop.width;

    // An override wins even when it is 0, but a stop's 0 falls through to TabShade.
    int percent = shade != kNoOverride ? shade : (stop.shade > 0 ? stop.shade : TabShade);
    percent = std::clamp(percent, 0, 100);
    if (percent > 0) {
        // 0 percent is white and 100 is black; 25 percent gives 255 - 63 = 192.
        const int grey = 255 - 255 * percent / 100;
        Canvas().FillRect(QRectF(QPointF(leftX, topY), QPointF(rightX, bottomY)), grey);
    }
    if (stop.lines & blLeft)
        DrawCellLine(QPointF(leftX, topY), QPointF(leftX, bottomY), left);
    if (stop.lines & blRight)
        DrawCellLine(QPointF(rightX, topY), QPointF(rightX, bottomY), right);
    if (stop.lines & blTop)
        DrawCellLine(QPointF(leftX, topY), QPointF(rightX, topY), top);
    if (stop.lines & blBottom)
        DrawCellLine(QPointF(leftX, bottomY), QPointF(rightX, bottomY), bottom);

    x_ = leftX;
    cell_ = stop;
}
