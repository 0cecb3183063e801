#pragma once
// The page a print job draws on, in inches from the paper's top-left corner. The
// program draws with QPainter on the current printer; tests put a recording canvas
// (doubles/ui/page_canvases.h) in its place and read back every text, line and fill
// with its position.
#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <memory>

class QBuffer;
class QFont;
class QPainter;
class QPaintDevice;
class QPdfWriter;
class QPrinter;

// A font of the printed page: face, size in points, and the two styles the page uses.
struct TPrintFont {
    QString Face = QStringLiteral("Arial");
    double Size = 10;
    bool Bold = false;
    bool Underline = false;
    bool operator==(const TPrintFont&) const = default;
};

// A line's pen. Inches > 0 gives a width in inches; otherwise the width is
// DevicePixels device pixels, and 1 (or less) is the device's hairline.
struct TPagePen {
    QColor Color = Qt::black;
    Qt::PenStyle Style = Qt::SolidLine;
    double Inches = 0;
    int DevicePixels = 1;
    bool IsHairline() const { return Inches <= 0 && DevicePixels <= 1; }
    bool operator==(const TPagePen&) const = default;
};

// BeginJob raises kAlreadyPrinting (printer.h) while a job is open.

class TPageCanvas {
public:
    virtual ~TPageCanvas() = default;

    // Opens a job of one page under `title`; raises QuorlError when it cannot.
    virtual void BeginJob(const QString& title) = 0;
    // Ends the page and hands the job over; raises QuorlError when it is not accepted.
    virtual void EndJob() = 0;
    // Drops a job whose drawing failed, so no half page comes out.
    virtual void AbortJob() = 0;

    // The whole sheet of paper, in inches.
    virtual QSizeF PaperSize() const = 0;
    // Distance from the baseline down to the font's lowest descender, in inches.
    virtual double Descent(const TPrintFont& font) const = 0;
    virtual double TextWidth(const TPrintFont& font, const QString& text) const = 0;

    // Black text whose baseline starts at `baseline`, on a transparent background.
    virtual void DrawText(const TPrintFont& font, QPointF baseline, const QString& text) = 0;
    virtual void DrawLine(QPointF from, QPointF to, const TPagePen& pen) = 0;
    // A rectangle filled with grey (red = green = blue = `grey`), without an outline.
    virtual void FillRect(const QRectF& rect, int grey) = 0;
};

// Draws with a QPainter on a paint device whose pixels measure `dpi` per inch and
// whose origin is the paper's corner.
class TPainterCanvas : public TPageCanvas {
public:
    ~TPainterCanvas() override;

    double Descent(const TPrintFont& font) const override;
    double TextWidth(const TPrintFont& font, const QString& text) const override;
    void DrawText(const TPrintFont& font, QPointF baseline, const QString& text) override;
    void DrawLine(QPointF from, QPointF to, const TPagePen& pen) override;
    void FillRect(const QRectF& rect, int grey) override;

    static QFont MakeFont(const TPrintFont& font);

protected:
    TPainterCanvas();
    // Starts the painter on `device`; false when the device refuses.
    bool BeginPainting(QPaintDevice* device);
    // False when the device could not finish the page.
    bool EndPainting();
    bool Painting() const;
    virtual QPaintDevice* MeasuringDevice() const = 0;

private:
    QPointF ToDevice(QPointF inches) const;
    double DpiX() const;
    double DpiY() const;
    std::unique_ptr<QPainter> painter_;
};

// The real page: the program's current printer (or any QPrinter, such as one that
// writes a PDF file), in full-page mode and portrait. A job for a printer queue is drawn
// as a PDF document and handed to the print service by the program itself, off the
// window thread and bounded in time (print_service.h); a PDF file is written as it is.
class TPrinterCanvas : public TPainterCanvas {
public:
    explicit TPrinterCanvas(QPrinter* printer = nullptr); // nullptr: CurrentPrinter()
    ~TPrinterCanvas() override;
    void BeginJob(const QString& title) override;
    void EndJob() override;
    void AbortJob() override;
    QSizeF PaperSize() const override;

    // Why `printer` cannot take a job, or an empty text when it can; a printer queue is
    // asked of the print service each time.
    static QString Unavailable(const QPrinter& printer);

protected:
    QPaintDevice* MeasuringDevice() const override;

private:
    QPrinter& Printer() const;
    void CheckPdfFile(const QString& file) const;
    QPrinter* printer_;
    // A queue's job while it is drawn: the document and what draws it.
    std::unique_ptr<QBuffer> document_;
    std::unique_ptr<QPdfWriter> writer_;
    QString title_;
};

// The PDF file the user agreed to replace (in the set-up dialog); the next job on it
// does not ask again.
void AgreeToReplace(const QString& file);

// Where print jobs go: the current printer, unless a test has put another canvas there.
TPageCanvas& JobCanvas();
void SetJobCanvas(TPageCanvas* canvas); // nullptr restores the printer
