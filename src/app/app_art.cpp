/*
 * Draws small square pictures and a wide logo with vector shapes, so they need no image files and
 * can be made at the size asked for. DrawGlyph makes a clear pixmap, picks a helper by glyph and
 * hands it a painter and the side length; the helpers place almost everything as fractions of that
 * side. The painter's pen and brush carry over from one helper to the next, so each helper sets
 * its own before it draws. DrawLogo works alone, scaling by width and height separately. Both
 * build a QPixmap, which needs a running QGuiApplication.
 */
#include "app/app_art.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace {

void DrawDie(QPainter& p, const QRectF& r)
{
    p.setPen(QPen(Qt::black, r.width() / 16));
    p.setBrush(QColor(245, 245, 235));
    p.drawRoundedRect(r, r.width() / 5, r.width() / 5);
    p.setBrush(Qt::black);
    p.setPen(Qt::NoPen);
    // The pip's diameter, halved below because drawEllipse takes radii: a die 12 wide has pips 2
    // across.
    const qreal d = r.width() / 6;
    for (QPointF c : {QPointF(0.28, 0.28), QPointF(0.5, 0.5), QPointF(0.72, 0.72), QPointF(0.72, 0.28), QPointF(0.28, 0.72)})
        p.drawEllipse(QPointF(r.left() + c.x() * r.width(), r.top() + c.y() * r.height()), d / 2, d / 2);
}

// The sword is laid out upright around the origin, point towards negative y, then turned about the
// picture's centre; a positive angle leans it clockwise.
void DrawSword(QPainter& p, qreal s, qreal angle, const QColor& blade)
{
    // Without this save and the restore below, a second sword would be turned on top of the first
    // one's shift and rotation.
    p.save();
    p.translate(s / 2, s / 2);
    p.rotate(angle);
    QPainterPath b;
    b.moveTo(0, -s * 0.45);
    b.lineTo(s * 0.06, -s * 0.35);
    b.lineTo(s * 0.06, s * 0.18);
    b.lineTo(-s * 0.06, s * 0.18);
    b.lineTo(-s * 0.06, -s * 0.35);
    b.closeSubpath();
    p.setPen(QPen(Qt::black, s / 40));
    p.setBrush(blade);
    p.drawPath(b);
    p.setBrush(QColor(150, 100, 30));
    p.drawRect(QRectF(-s * 0.2, s * 0.18, s * 0.4, s * 0.07));
    p.drawRect(QRectF(-s * 0.04, s * 0.25, s * 0.08, s * 0.17));
    p.restore();
}

void DrawPerson(QPainter& p, qreal s)
{
    p.setPen(QPen(Qt::black, s / 30));
    p.setBrush(QColor(240, 200, 150));
    p.drawEllipse(QPointF(s / 2, s * 0.3), s * 0.16, s * 0.16);
    p.setBrush(QColor(40, 90, 180));
    QPainterPath body;
    body.moveTo(s * 0.18, s * 0.92);
    body.quadTo(s * 0.2, s * 0.5, s / 2, s * 0.5);
    body.quadTo(s * 0.8, s * 0.5, s * 0.82, s * 0.92);
    // Closing the path draws the straight lower edge between the two curved shoulders.
    body.closeSubpath();
    p.drawPath(body);
}

void DrawDoor(QPainter& p, qreal s, bool open)
{
    p.setPen(QPen(Qt::black, s / 30));
    p.setBrush(QColor(120, 70, 30));
    p.drawRect(QRectF(s * 0.25, s * 0.1, s * 0.5, s * 0.82));
    // The bright strip covers the left 0.2 of a door 0.5 wide; the knob, at 0.66, lies clear of
    // it.
    if (open) {
        p.setBrush(QColor(255, 230, 120));
        p.drawRect(QRectF(s * 0.25, s * 0.1, s * 0.2, s * 0.82));
    }
    p.setBrush(QColor(230, 200, 60));
    p.drawEllipse(QPointF(s * 0.66, s * 0.52), s * 0.04, s * 0.04);
}

void DrawBook(QPainter& p, qreal s)
{
    p.setPen(QPen(Qt::black, s / 30));
    p.setBrush(QColor(150, 30, 30));
    p.drawRect(QRectF(s * 0.2, s * 0.12, s * 0.6, s * 0.76));
    p.setBrush(QColor(250, 240, 210));
    p.drawRect(QRectF(s * 0.26, s * 0.16, s * 0.08, s * 0.68));
    p.setPen(QPen(QColor(230, 190, 60), s / 25));
    p.drawLine(QPointF(s * 0.42, s * 0.32), QPointF(s * 0.72, s * 0.32));
    p.drawLine(QPointF(s * 0.42, s * 0.44), QPointF(s * 0.72, s * 0.44));
}

void DrawWrench(QPainter& p, qreal s)
{
    p.save();
    p.translate(s / 2, s / 2);
    p.rotate(-45);
    p.setPen(QPen(Qt::black, s / 30));
    p.setBrush(QColor(170, 170, 185));
    p.drawRoundedRect(QRectF(-s * 0.07, -s * 0.25, s * 0.14, s * 0.65), s * 0.05, s * 0.05);
    QPainterPath head;
    head.addEllipse(QPointF(0, -s * 0.3), s * 0.17, s * 0.17);
    // The notch runs from above the head down to its centre at -0.3, while the handle starts at
    // -0.25, so the jaw stays see-through.
    QPainterPath notch;
    notch.addRect(QRectF(-s * 0.06, -s * 0.5, s * 0.12, s * 0.2));
    p.drawPath(head.subtracted(notch));
    p.restore();
}

void DrawInfo(QPainter& p, qreal s)
{
    p.setPen(QPen(Qt::black, s / 30));
    p.setBrush(QColor(30, 90, 200));
    p.drawEllipse(QRectF(s * 0.1, s * 0.1, s * 0.8, s * 0.8));
    QFont f(QStringLiteral("Times New Roman"));
    // Truncated to whole pixels: a side of 26 gives 15. The side must be at least 2, since Qt
    // refuses a pixel size of 0.
    f.setPixelSize(int(s * 0.6));
    f.setBold(true);
    f.setItalic(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 0, s, s), Qt::AlignCenter, QStringLiteral("i"));
}

void DrawAbout(QPainter& p, qreal s)
{
    p.setPen(QPen(Qt::black, s / 30));
    p.setBrush(QColor(250, 220, 90));
    p.drawEllipse(QRectF(s * 0.1, s * 0.1, s * 0.8, s * 0.8));
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(int(s * 0.6));
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(120, 40, 0));
    p.drawText(QRectF(0, 0, s, s), Qt::AlignCenter, QStringLiteral("?"));
}

void DrawQuit(QPainter& p, qreal s)
{
    DrawDoor(p, s, true);
    // Round caps merge the three strokes at the arrow's tip. Half the pen's width is 0.05, so the
    // tip at 0.95 just reaches the right edge.
    p.setPen(QPen(QColor(200, 0, 0), s / 10, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(s * 0.55, s * 0.5), QPointF(s * 0.95, s * 0.5));
    p.drawLine(QPointF(s * 0.8, s * 0.35), QPointF(s * 0.95, s * 0.5));
    p.drawLine(QPointF(s * 0.8, s * 0.65), QPointF(s * 0.95, s * 0.5));
}

} // namespace

QPixmap DrawGlyph(Glyph glyph, int size)
{
    QPixmap pm(size, size);
    // A new pixmap's contents are undefined, so it is cleared before shapes that leave parts
    // uncovered.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    switch (glyph) {
    case Glyph::About: DrawAbout(p, s); break;
    case Glyph::Info: DrawInfo(p, s); break;
    case Glyph::Dice:
        DrawDie(p, QRectF(s * 0.08, s * 0.3, s * 0.5, s * 0.5));
        // Drawn second, so it overlaps the first die: that one spans 0.08 to 0.58 across, this one
        // 0.42 to 0.92.
        DrawDie(p, QRectF(s * 0.42, s * 0.12, s * 0.5, s * 0.5));
        break;
    case Glyph::Npc: DrawPerson(p, s); break;
    case Glyph::Combat:
        DrawSword(p, s, 45, QColor(220, 220, 235));
        DrawSword(p, s, -45, QColor(220, 220, 235));
        break;
    case Glyph::Quit:
    case Glyph::Close: DrawQuit(p, s); break;
    case Glyph::Room: DrawDoor(p, s, false); break;
    case Glyph::Reference: DrawBook(p, s); break;
    case Glyph::Utilities: DrawWrench(p, s); break;
    }
    // Painting must end before the pixmap is handed to the caller.
    p.end();
    return pm;
}

QPixmap DrawLogo(QSize size)
{
    QPixmap pm(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = size.width(), h = size.height();
    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0, QColor(20, 30, 80));
    sky.setColorAt(1, QColor(120, 60, 110));
    // The gradient covers every pixel, so no clearing is needed first.
    p.fillRect(pm.rect(), sky);
    // A moon and a castle on its hill.
    p.setBrush(QColor(250, 245, 210));
    p.setPen(Qt::NoPen);
    // Both radii come from the height, which keeps the moon round whatever the logo's proportions.
    p.drawEllipse(QPointF(w * 0.85, h * 0.25), h * 0.14, h * 0.14);
    p.setBrush(QColor(30, 60, 30));
    QPainterPath hill;
    hill.moveTo(0, h);
    hill.quadTo(w * 0.3, h * 0.55, w * 0.6, h * 0.8);
    hill.quadTo(w * 0.8, h * 0.9, w, h * 0.75);
    hill.lineTo(w, h);
    hill.closeSubpath();
    p.drawPath(hill);
    p.setBrush(QColor(25, 20, 30));
    // The shared bottom edge of the castle's blocks, whose heights are measured upwards from here.
    const qreal base = h * 0.68;
    p.drawRect(QRectF(w * 0.16, base - h * 0.22, w * 0.2, h * 0.22));
    p.drawRect(QRectF(w * 0.13, base - h * 0.38, w * 0.07, h * 0.38));
    p.drawRect(QRectF(w * 0.32, base - h * 0.34, w * 0.07, h * 0.34));
    // Three battlements per tower: the last starts at 0.054 and ends at 0.069, just inside the
    // tower's width of 0.07. Their lower edges meet the tower tops, at 0.38 and 0.34 above the
    // base.
    for (int i = 0; i < 3; ++i) {
        p.drawRect(QRectF(w * 0.13 + i * w * 0.027, base - h * 0.44, w * 0.015, h * 0.06));
        p.drawRect(QRectF(w * 0.32 + i * w * 0.027, base - h * 0.40, w * 0.015, h * 0.06));
    }
    p.setBrush(QColor(255, 200, 80));
    p.drawRect(QRectF(w * 0.155, base - h * 0.3, w * 0.015, h * 0.06));
    p.drawRect(QRectF(w * 0.35, base - h * 0.26, w * 0.015, h * 0.06));
    // The program's name in gold.
    QFont f(QStringLiteral("Times New Roman"));
    f.setPixelSize(int(h * 0.42));
    f.setBold(true);
    f.setItalic(true);
    p.setFont(f);
    p.setPen(QColor(60, 30, 0));
    // A dark copy goes first as a shadow, a fixed 2 pixels right and down at any logo size; the
    // gold one then covers it but for the edge.
    p.drawText(QRectF(w * 0.42 + 2, 2, w * 0.56, h * 0.9), Qt::AlignCenter, QStringLiteral("Quorl"));
    p.setPen(QColor(250, 210, 80));
    p.drawText(QRectF(w * 0.42, 0, w * 0.56, h * 0.9), Qt::AlignCenter, QStringLiteral("Quorl"));
    p.end();
    return pm;
}
