#include "dice/ui/dice_art.h"

#include "platform/ui/look.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTransform>
#include <array>
#include <cmath>

namespace {

// Pip centres on a unit face, for 1 to 6 pips.
const std::array<std::vector<QPointF>, 7>& PipLayouts()
{
    static const std::array<std::vector<QPointF>, 7> layouts{{
        {},
        {{0.5, 0.5}},
        {{0.25, 0.25}, {0.75, 0.75}},
        {{0.25, 0.25}, {0.5, 0.5}, {0.75, 0.75}},
        {{0.25, 0.25}, {0.75, 0.25}, {0.25, 0.75}, {0.75, 0.75}},
        {{0.25, 0.25}, {0.75, 0.25}, {0.5, 0.5}, {0.25, 0.75}, {0.75, 0.75}},
        {{0.25, 0.25}, {0.75, 0.25}, {0.25, 0.5}, {0.75, 0.5}, {0.25, 0.75}, {0.75, 0.75}},
    }};
    return layouts;
}

struct DieLook {
    QColor body;
    QColor pip;
};

// A unit square mapped onto one face: origin plus two edges.
QTransform FaceTransform(QPointF origin, QPointF e1, QPointF e2)
{
    return QTransform(e1.x(), e1.y(), e2.x(), e2.y(), origin.x(), origin.y());
}

void DrawFace(QPainter& p, const QTransform& face, int pips, const QColor& fill, const QColor& pipColour)
{
    QPainterPath square;
    // Slightly rounded corners make it read as a die rather than a box.
    square.addRoundedRect(QRectF(0, 0, 1, 1), 0.12, 0.12);
    p.setPen(QPen(fill.darker(190), 1.2));
    p.setBrush(fill);
    p.drawPath(face.map(square));

    QPainterPath dots;
    for (const QPointF& c : PipLayouts()[size_t(pips)])
        dots.addEllipse(c, 0.095, 0.095);
    p.setPen(Qt::NoPen);
    p.setBrush(pipColour);
    p.drawPath(face.map(dots));
}

// A cube seen from above one corner: `centre` is the near vertex, `edge` the
// projected edge length, `angle` a tilt in degrees; top, left and right pips.
void DrawDie(QPainter& p, QPointF centre, qreal edge, qreal angle, const DieLook& look, int top, int left,
             int right)
{
    p.save();
    p.translate(centre);
    p.rotate(angle);
    const qreal a = edge * std::cos(M_PI / 6);
    const qreal h = edge / 2;

    // A soft shadow on the table under the die.
    QRadialGradient shade(QPointF(0, edge * 0.95), edge * 1.1);
    shade.setColorAt(0, QColor(0, 0, 0, 110));
    shade.setColorAt(1, QColor(0, 0, 0, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(shade);
    p.drawEllipse(QPointF(0, edge * 0.95), edge * 1.2, edge * 0.45);

    DrawFace(p, FaceTransform({0, -edge}, {a, h}, {-a, h}), top, look.body.lighter(125), look.pip);
    DrawFace(p, FaceTransform({-a, -h}, {a, h}, {0, edge}), left, look.body, look.pip);
    DrawFace(p, FaceTransform({0, 0}, {a, -h}, {0, edge}), right, look.body.darker(135), look.pip);
    p.restore();
}

} // namespace

QPixmap DicePicture(QSize size)
{
    const QString key = QStringLiteral("quorl/dice/%1x%2").arg(size.width()).arg(size.height());
    return DrawnOnce(key, [size] {
        // Drawn on a 109 x 157 design grid and scaled to the size asked for.
        QPixmap pix(size);
        pix.fill(Qt::transparent);
        QPainter p(&pix);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(size.width() / 109.0, size.height() / 157.0);

        QLinearGradient felt(0, 0, 0, 157);
        felt.setColorAt(0, QColor(20, 110, 50));
        felt.setColorAt(1, QColor(8, 60, 28));
        p.setPen(QPen(QColor(90, 60, 20), 3));
        p.setBrush(felt);
        p.drawRoundedRect(QRectF(1.5, 1.5, 106, 154), 8, 8);

        DrawDie(p, {60, 50}, 26, -14, {QColor(200, 20, 30), Qt::white}, 5, 3, 1);
        DrawDie(p, {44, 118}, 30, 9, {QColor(245, 243, 232), Qt::black}, 1, 2, 3);
        DrawDie(p, {86, 106}, 13, 25, {QColor(30, 70, 200), Qt::white}, 6, 2, 4);
        p.end();
        return pix;
    });
}

QPixmap DieGlyph(int side)
{
    QPixmap pix(side, side);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal edge = side * 0.47;
    DrawDie(p, {side / 2.0, side * 0.50}, edge, 0, {QColor(200, 20, 30), Qt::white}, 5, 3, 1);
    return pix;
}
