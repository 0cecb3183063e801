#pragma once
// Pages for tests and tools in the place of the printer: a picture to look at, and a
// recording to read back.
#include "print/ui/page_canvas.h"

#include <QSizeF>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QImage;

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

// Puts a canvas in the place of the printer for its lifetime.
class ScopedJobCanvas {
public:
    explicit ScopedJobCanvas(TPageCanvas* canvas) { SetJobCanvas(canvas); }
    ~ScopedJobCanvas() { SetJobCanvas(nullptr); }
    ScopedJobCanvas(const ScopedJobCanvas&) = delete;
    ScopedJobCanvas& operator=(const ScopedJobCanvas&) = delete;
};
