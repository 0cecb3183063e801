#include "app/quorl_art.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QtMath>

namespace {

QPixmap Blank(int w, int h)
{
    QPixmap pm(w, h);
    pm.fill(Qt::transparent);
    return pm;
}

// A disabled look: the picture's shape in grey, with a white shadow below right,
// as old toolkits drew an unavailable glyph.
QPixmap Disabled(const QPixmap& normal)
{
    QImage shape = normal.toImage().convertToFormat(QImage::Format_ARGB32);
    QImage grey(shape.size(), QImage::Format_ARGB32);
    QImage white(shape.size(), QImage::Format_ARGB32);
    for (int y = 0; y < shape.height(); ++y)
        for (int x = 0; x < shape.width(); ++x) {
            const QColor c = shape.pixelColor(x, y);
            // Dark parts of the picture stay visible; light parts vanish into the button.
            const int alpha = c.alpha() * (255 - qGray(c.rgb())) / 255;
            grey.setPixelColor(x, y, QColor(128, 128, 128, alpha > 60 ? 255 : 0));
            white.setPixelColor(x, y, QColor(255, 255, 255, alpha > 60 ? 255 : 0));
        }
    QPixmap out = Blank(normal.width(), normal.height());
    QPainter p(&out);
    p.drawImage(1, 1, white);
    p.drawImage(0, 0, grey);
    return out;
}

} // namespace

namespace QuorlArt {

QPixmap DrawProgramIcon(int size)
{
    QPixmap pm = Blank(size, size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 32.0, size / 32.0);

    QLinearGradient sky(0, 0, 0, 32);
    sky.setColorAt(0, QColor(20, 30, 90));
    sky.setColorAt(1, QColor(5, 10, 40));
    p.setPen(Qt::NoPen);
    p.setBrush(sky);
    p.drawRoundedRect(QRectF(0.5, 0.5, 31, 31), 5, 5);

    // The die's outline is a hexagon; its front face a triangle with three more
    // facets around it.
    const QPointF c(16, 16.5);
    QPolygonF hex;
    for (int i = 0; i < 6; ++i) {
        const double a = qDegreesToRadians(-90.0 + 60.0 * i);
        hex << c + QPointF(13 * std::cos(a), 13 * std::sin(a));
    }
    QLinearGradient body(0, 4, 0, 30);
    body.setColorAt(0, QColor(235, 60, 40));
    body.setColorAt(1, QColor(140, 20, 15));
    p.setBrush(body);
    p.setPen(QPen(QColor(60, 5, 5), 1.0));
    p.drawPolygon(hex);

    const QPolygonF face{c + QPointF(0, -7.5), c + QPointF(7.5, 5.5), c + QPointF(-7.5, 5.5)};
    p.setBrush(QColor(250, 120, 90));
    p.setPen(QPen(QColor(255, 220, 200), 0.8));
    p.drawPolygon(face);
    p.drawLine(face[0], hex[0]);
    p.drawLine(face[1], hex[2]);
    p.drawLine(face[1], hex[3]);
    p.drawLine(face[2], hex[3]);
    p.drawLine(face[2], hex[4]);
    p.drawLine(face[0], hex[1]);
    p.drawLine(face[0], hex[5]);

    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(7);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(c.x() - 6, c.y() - 3, 12, 8), Qt::AlignCenter, QStringLiteral("20"));
    p.end();
    return pm;
}

QIcon SetupGlyph()
{
    QPixmap pm = Blank(24, 24);
    {
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing, false);
        // The sheet waiting on top, with a few lines of print.
        p.setPen(Qt::black);
        p.setBrush(Qt::white);
        p.drawRect(7, 1, 10, 9);
        p.setPen(QColor(0, 0, 160));
        for (int y = 3; y <= 7; y += 2)
            p.drawLine(9, y, 15, y);
        // The printer's body, its paper slot and its light.
        p.setPen(Qt::black);
        p.setBrush(QColor(192, 192, 192));
        p.drawRect(2, 9, 20, 9);
        p.setBrush(QColor(128, 128, 128));
        p.drawRect(5, 18, 14, 3);
        p.fillRect(6, 12, 12, 1, Qt::black);
        p.fillRect(18, 15, 2, 2, QColor(0, 200, 0));
    }
    QIcon icon;
    icon.addPixmap(pm, QIcon::Normal);
    icon.addPixmap(Disabled(pm), QIcon::Disabled);
    return icon;
}


} // namespace QuorlArt
