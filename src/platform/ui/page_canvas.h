#pragma once
// The page a print job draws on, in inches from the paper's top-left corner. The
// program draws with QPainter on the current printer; tests put a recording canvas
// in its place and read back every text, line and fill with its position.
#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QFont;
class QImage;
class QPainter;
class QPaintDevice;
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
    QPaintDevice* Device() const { return device_; }
    virtual QPaintDevice* MeasuringDevice() const = 0;

private:
    QPointF ToDevice(QPointF inches) const;
    double DpiX() const;
    double DpiY() const;
    std::unique_ptr<QPainter> painter_;
    QPaintDevice* device_ = nullptr;
};

// The real page: the program's current printer (or any QPrinter, such as one that
// writes a PDF file), in full-page mode and portrait.
class TPrinterCanvas : public TPainterCanvas {
public:
    explicit TPrinterCanvas(QPrinter* printer = nullptr); // nullptr: CurrentPrinter()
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
    QPrinter* printer_;
};

// A page painted into a white picture at `dpi` (for looking at a sheet on screen).
class TImageCanvas : public TPainterCanvas {
public:
    explicit TImageCanvas(double dpi = 100, QSizeF paper = QSizeF(8.5, 11));
    ~TImageCanvas() override;
    void BeginJob(const QString& title) override;
    void EndJob() override;
    void AbortJob() override;
    QSizeF PaperSize() const override { return paper_; }
    const QImage& Image() const { return *image_; }

protected:
    QPaintDevice* MeasuringDevice() const override;

private:
    QSizeF paper_;
    std::unique_ptr<QImage> image_;
};

// Remembers everything drawn, in order. It measures text by a fixed model so that
// positions can be stated exactly: every character is half an em wide and the
// descent is a fifth of an em (an em being the font's size in points, 1/72 inch each).
class TRecordingCanvas : public TPageCanvas {
public:
    enum class Kind { Text, Line, Fill };
    struct Item {
        Kind kind = Kind::Text;
        // Text: its left end on the baseline, its width, its font.
        QString text;
        TPrintFont font;
        QPointF at;
        double width = 0;
        // Line.
        QPointF from, to;
        TPagePen pen;
        // Fill.
        QRectF rect;
        int grey = 0;
    };

    explicit TRecordingCanvas(QSizeF paper = QSizeF(8.5, 11)) : paper_(paper) {}

    void BeginJob(const QString& title) override;
    void EndJob() override;
    void AbortJob() override;
    QSizeF PaperSize() const override { return paper_; }
    double Descent(const TPrintFont& font) const override;
    double TextWidth(const TPrintFont& font, const QString& text) const override;
    void DrawText(const TPrintFont& font, QPointF baseline, const QString& text) override;
    void DrawLine(QPointF from, QPointF to, const TPagePen& pen) override;
    void FillRect(const QRectF& rect, int grey) override;

    // Everything drawn in the jobs so far, in order.
    std::vector<Item> items;
    QStringList titles; // one per job begun
    int ended = 0;
    int aborted = 0;
    // Raised after each item is recorded, while the job runs.
    std::function<void(const Item&)> onItem;

    std::vector<Item> Texts() const { return Of(Kind::Text); }
    std::vector<Item> Lines() const { return Of(Kind::Line); }
    std::vector<Item> Fills() const { return Of(Kind::Fill); }
    // The first text item that reads `text` exactly, or nullptr.
    const Item* FindText(const QString& text) const;

private:
    std::vector<Item> Of(Kind kind) const;
    void Record(Item item);
    QSizeF paper_;
    bool open_ = false;
};

// Where print jobs go: the current printer, unless a test has put another canvas there.
TPageCanvas& JobCanvas();
void SetJobCanvas(TPageCanvas* canvas); // nullptr restores the printer

// Puts a canvas in the place of the printer for its lifetime.
class ScopedJobCanvas {
public:
    explicit ScopedJobCanvas(TPageCanvas* canvas) { SetJobCanvas(canvas); }
    ~ScopedJobCanvas() { SetJobCanvas(nullptr); }
    ScopedJobCanvas(const ScopedJobCanvas&) = delete;
    ScopedJobCanvas& operator=(const ScopedJobCanvas&) = delete;
};
