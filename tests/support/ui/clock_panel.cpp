/*
 * Finds the boxes of a clock panel and what is written in them, and fires its timer on demand. The
 * frames are found by colour in a grabbed picture; the panel is then rendered a second time onto a
 * paint device whose engine records the texts, and each text goes to the box that contains its
 * starting point. ShownTexts builds on ShownBoxes, and Tick on RefreshTimer.
 */
#include "support/ui/clock_panel.h"

#include "app/panel_clock.h"

#include <QCoreApplication>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <QTimerEvent>

namespace {

struct DrawnText {
    QPointF at; // the start of its base line, in the widget's pixels
    QString text;
    QFont font;
    QColor color;
};

// A paint engine that keeps the texts drawn on it and draws nothing else.
class TextRecordingEngine : public QPaintEngine {
public:
    // Claiming all features keeps QPainter from emulating some of them itself, so texts arrive at
    // drawTextItem as texts.
    TextRecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawRects(const QRect*, int) override {}
    void drawRects(const QRectF*, int) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
    void drawTextItem(const QPointF& at, const QTextItem& item) override
    {
        // The point arrives in the painter's own coordinates; the transform turns it into device
        // pixels, which the box rectangles can be compared with.
        texts.push_back({painter()->transform().map(at), item.text(), item.font(), painter()->pen().color()});
    }
    Type type() const override { return QPaintEngine::User; }

    std::vector<DrawnText> texts;
};

// A paint device of a given size that exists to lend its recording engine to a render call. The
// engine is mutable because paintEngine() is const yet must return a pointer the painter can
// change.
class TextRecorder : public QPaintDevice {
public:
    explicit TextRecorder(QSize size) : size_(size) {}
    QPaintEngine* paintEngine() const override { return &engine_; }
    std::vector<DrawnText> Texts() const { return engine_.texts; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return size_.width();
        case PdmHeight:
            return size_.height();
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            // Qt expects this ratio as a fixed-point number, so a ratio of 1 is reported as the
            // scale factor itself.
            return int(devicePixelRatioFScale());
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return 0x7fffffff;
        default: // the dots per inch and the sizes in millimetres
            // At 96 dots per inch 960 pixels are 254 mm, so a width of 192 pixels gives 192 * 254
            // / 960 = 50 mm after integer division.
            return metric == PdmWidthMM ? size_.width() * 254 / 960 : metric == PdmHeightMM ? size_.height() * 254 / 960 : 96;
        }
    }

private:
    QSize size_;
    mutable TextRecordingEngine engine_;
};

} // namespace

std::vector<ShownBox> ShownBoxes(TPanelClock* panel)
{
    const bool raised = panel->Bevel() == bvRaised;
    const QColor light = panel->palette().color(QPalette::Light);
    const QColor dark = panel->palette().color(QPalette::Dark);
    // A raised bevel is light at the top left and dark at the bottom right; the other bevels are
    // read the opposite way round.
    const QRgb topLeft = (raised ? light : dark).rgb();
    const QRgb bottomRight = (raised ? dark : light).rgb();

    // Along the top row a box's frame runs in the top-left colour and ends in one pixel
    // of the bottom-right colour; the gaps between boxes are the panel's own.
    std::vector<ShownBox> boxes;
    if (panel->Bevel() != bvNone) {
        const QImage image = panel->grab().toImage();
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, 0) != topLeft)
                continue;
            // For a frame whose top-left colour fills x = 0 to 49, the inner loop stops at x = 50.
            // If that pixel has the bottom-right colour, the box is 50 + 1 - 0 = 51 pixels wide;
            // if not, the run is dropped as no frame.
            const int left = x;
            while (x < image.width() && image.pixel(x, 0) == topLeft)
                ++x;
            if (x < image.width() && image.pixel(x, 0) == bottomRight)
                boxes.push_back({QRect(left, 0, x + 1 - left, image.height()), QString(), QFont(), QColor()});
        }
    }

    TextRecorder recorder(panel->size());
    panel->render(&recorder);
    for (const DrawnText& drawn : recorder.Texts())
        for (ShownBox& box : boxes)
            if (box.rect.contains(drawn.at.toPoint())) {
                // A box drawn in several pieces gets them joined in drawing order, with the font
                // and colour of the last piece. Text outside the boxes is left out.
                box.text += drawn.text;
                box.font = drawn.font;
                box.color = drawn.color;
            }
    return boxes;
}

QStringList ShownTexts(TPanelClock* panel)
{
    QStringList texts;
    for (const ShownBox& box : ShownBoxes(panel))
        texts << box.text;
    return texts;
}

QTimer* RefreshTimer(TPanelClock* panel) { return panel->findChild<QTimer*>(); }

void Tick(TPanelClock* panel)
{
    // QTimer ignores a timer event that carries another id, so the event is made with the timer's
    // own. sendEvent delivers it before returning, so directly connected slots have run when Tick
    // ends.
    QTimer* timer = RefreshTimer(panel);
    QTimerEvent tick(timer->timerId());
    QCoreApplication::sendEvent(timer, &tick);
}
