/*
 * Paints the monster picture in code, at whatever size is asked for. MonsterPicture lays down the
 * wall, then the sword, the head and a frame, each over the last, so the order of the calls
 * decides what hides what. Shapes are placed by fractions of the width and height, with no fixed
 * pixel sizes but the thin wall and frame lines.
 */
#include "combat/ui/combat_art.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace {

// Draws the sword upright around the origin and lets the painter's transform place and tilt it,
// with the tip leaning left. The save and restore pair keeps that transform from reaching the head
// drawn next.
void DrawSword(QPainter& p, qreal w, qreal h)
{
    p.save();
    p.translate(w * 0.5, h * 0.55);
    p.rotate(-35);
    // All lengths follow the height alone, so a wider picture does not stretch the sword.
    const qreal s = h;
    QPainterPath blade;
    blade.moveTo(0, -s * 0.62);
    blade.lineTo(s * 0.045, -s * 0.54);
    blade.lineTo(s * 0.045, s * 0.22);
    blade.lineTo(-s * 0.045, s * 0.22);
    blade.lineTo(-s * 0.045, -s * 0.54);
    blade.closeSubpath();
    // The gradient spans exactly the width of the blade, light in the middle, which gives it a
    // ridge.
    QLinearGradient steel(-s * 0.045, 0, s * 0.045, 0);
    steel.setColorAt(0, QColor(150, 155, 170));
    steel.setColorAt(0.5, QColor(245, 245, 255));
    steel.setColorAt(1, QColor(120, 125, 140));
    p.setPen(QPen(QColor(30, 30, 40), s / 60));
    p.setBrush(steel);
    p.drawPath(blade);
    p.setBrush(QColor(200, 160, 40));
    p.drawRoundedRect(QRectF(-s * 0.16, s * 0.22, s * 0.32, s * 0.06), s * 0.02, s * 0.02);
    p.setBrush(QColor(110, 60, 25));
    p.drawRect(QRectF(-s * 0.03, s * 0.28, s * 0.06, s * 0.16));
    p.setBrush(QColor(200, 160, 40));
    p.drawEllipse(QPointF(0, s * 0.47), s * 0.045, s * 0.045);
    p.restore();
}

// Draws the head around c with radius r, back to front. It leaves its own pen and brush set on the
// painter, so the caller must choose new ones afterwards.
void DrawHead(QPainter& p, qreal w, qreal h)
{
    const QPointF c(w * 0.5, h * 0.56);
    const qreal r = h * 0.3;
    p.setPen(QPen(QColor(20, 30, 15), h / 50));
    // Horns first, so the head covers their roots.
    for (int side : {-1, 1}) {
        // Multiplying the x offsets by side, -1 or 1, mirrors one outline to both sides.
        QPainterPath horn;
        horn.moveTo(c.x() + side * r * 0.55, c.y() - r * 0.6);
        horn.quadTo(c.x() + side * r * 1.5, c.y() - r * 0.9, c.x() + side * r * 1.35, c.y() - r * 1.7);
        horn.quadTo(c.x() + side * r * 1.1, c.y() - r * 1.05, c.x() + side * r * 0.25, c.y() - r * 0.85);
        horn.closeSubpath();
        p.setBrush(QColor(235, 225, 190));
        p.drawPath(horn);
    }
    // The light centre sits up and to the left of the middle, so the face looks round.
    QRadialGradient skin(c - QPointF(r * 0.3, r * 0.4), r * 1.4);
    skin.setColorAt(0, QColor(140, 200, 90));
    skin.setColorAt(1, QColor(45, 95, 35));
    p.setBrush(skin);
    QPainterPath head;
    head.moveTo(c.x() - r, c.y() - r * 0.3);
    head.quadTo(c.x() - r, c.y() - r * 1.05, c.x(), c.y() - r * 1.05);
    head.quadTo(c.x() + r, c.y() - r * 1.05, c.x() + r, c.y() - r * 0.3);
    head.quadTo(c.x() + r * 0.95, c.y() + r * 0.9, c.x(), c.y() + r);
    head.quadTo(c.x() - r * 0.95, c.y() + r * 0.9, c.x() - r, c.y() - r * 0.3);
    p.drawPath(head);
    // Angry brows and glowing eyes.
    p.setPen(QPen(QColor(20, 30, 15), h / 30, Qt::SolidLine, Qt::RoundCap));
    for (int side : {-1, 1}) {
        p.drawLine(QPointF(c.x() + side * r * 0.12, c.y() - r * 0.38),
                   QPointF(c.x() + side * r * 0.72, c.y() - r * 0.6));
        p.setPen(QPen(QColor(20, 30, 15), h / 80));
        p.setBrush(QColor(255, 210, 0));
        p.drawEllipse(QPointF(c.x() + side * r * 0.42, c.y() - r * 0.22), r * 0.2, r * 0.13);
        p.setBrush(QColor(200, 0, 0));
        p.drawEllipse(QPointF(c.x() + side * r * 0.42, c.y() - r * 0.22), r * 0.06, r * 0.11);
        // Puts the thick brow pen back for the second pass, since the eyes switched to a thin one.
        p.setPen(QPen(QColor(20, 30, 15), h / 30, Qt::SolidLine, Qt::RoundCap));
    }
    // The maw with two fangs.
    p.setPen(QPen(QColor(20, 30, 15), h / 80));
    p.setBrush(QColor(90, 10, 10));
    QPainterPath mouth;
    mouth.moveTo(c.x() - r * 0.55, c.y() + r * 0.3);
    mouth.quadTo(c.x(), c.y() + r * 0.95, c.x() + r * 0.55, c.y() + r * 0.3);
    mouth.closeSubpath();
    p.drawPath(mouth);
    p.setBrush(QColor(250, 250, 235));
    for (int side : {-1, 1}) {
        QPainterPath fang;
        fang.moveTo(c.x() + side * r * 0.42, c.y() + r * 0.32);
        fang.lineTo(c.x() + side * r * 0.22, c.y() + r * 0.32);
        fang.lineTo(c.x() + side * r * 0.3, c.y() + r * 0.62);
        fang.closeSubpath();
        p.drawPath(fang);
    }
}

} // namespace

QPixmap MonsterPicture(QSize size)
{
    // A new pixmap has undefined content; the fill below covers all of it before anything else is
    // drawn.
    QPixmap pm(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = size.width(), h = size.height();
    // Torchlight on a dungeon wall.
    QRadialGradient glow(QPointF(w * 0.5, h * 0.45), w * 0.7);
    glow.setColorAt(0, QColor(170, 80, 20));
    glow.setColorAt(1, QColor(25, 10, 10));
    p.fillRect(pm.rect(), glow);
    p.setPen(QPen(QColor(0, 0, 0, 70), 1));
    // Five courses of bricks. Since h is a qreal the division is not rounded, and the courses fill
    // the height evenly.
    for (int row = 0; row * h / 5 < h; ++row) {
        const qreal y = row * h / 5;
        p.drawLine(QPointF(0, y), QPointF(w, y));
        // Odd courses start half a brick in. At a width of 160 the joints fall at 0, 40, 80 and
        // 120 in even rows and at 20, 60, 100 and 140 in odd ones.
        for (qreal x = (row % 2) * w / 8; x < w; x += w / 4)
            p.drawLine(QPointF(x, y), QPointF(x, y + h / 5));
    }
    DrawSword(p, w, h);
    DrawHead(p, w, h);
    p.setPen(QPen(Qt::black, 1));
    // Without this the frame would be filled with the fangs' colour and cover the picture.
    p.setBrush(Qt::NoBrush);
    // The half-pixel inset centres the one-pixel pen on the outermost pixels, so the frame is
    // neither blurred nor cut off.
    p.drawRect(QRectF(0.5, 0.5, w - 1, h - 1));
    return pm;
}

