/*
 * Paints four small vector scenes and hands them out as pixmaps. DrawNpcPicture makes a key from
 * picture and size and gives DrawnOnce a closure that scales a painter so the design square fills
 * the pixmap, then calls the scene chosen. A scene starts with Frame, which covers the whole
 * square, and then paints back to front, so the order of statements decides what overlaps what.
 * Pen and brush carry over between statements: Sword restores the painter's state, while Heart and
 * Coin leave their own pen and brush set.
 */
#include "npc/ui/npc_art.h"

#include "platform/ui/look.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <array>

namespace {

// Every picture is drawn in a 100 x 100 design square, scaled to the size asked for.
const QColor kInk(20, 20, 20);
const QColor kSteel(200, 205, 215);
const QColor kGold(230, 180, 40);
const QColor kDarkGold(160, 110, 20);
const QColor kWood(120, 75, 35);

// Fills the whole square from top colour to bottom colour, so it has to be the first call of a
// scene; anything painted before it would vanish.
void Frame(QPainter& p, const QColor& top, const QColor& bottom)
{
    QLinearGradient sky(0, 0, 0, 100);
    sky.setColorAt(0, top);
    sky.setColorAt(1, bottom);
    p.fillRect(QRectF(0, 0, 100, 100), sky);
}

// Draws the sword upright with the hilt at the origin and lets the painter turn it. The
// translation comes before the rotation, so the sword swings about its hilt; a positive angle
// leans it to the right. The length runs from hilt to tip, and the pommel reaches 19 units the
// other way.
void Sword(QPainter& p, QPointF hilt, qreal angle, qreal length)
{
    p.save();
    p.translate(hilt);
    p.rotate(angle);
    QPainterPath blade;
    blade.moveTo(-3, 0);
    // The last 8 units narrow to the point: with a length of 70 the edges stop at -62 and the tip
    // is at -70. The length must stay above 8.
    blade.lineTo(-3, -length + 8);
    blade.lineTo(0, -length);
    blade.lineTo(3, -length + 8);
    blade.lineTo(3, 0);
    blade.closeSubpath();
    // The gradient runs across the blade in the sword's own coordinates, so the bright ridge stays
    // on its middle line at any angle.
    QLinearGradient shine(-3, 0, 3, 0);
    shine.setColorAt(0, kSteel.darker(130));
    shine.setColorAt(0.5, Qt::white);
    shine.setColorAt(1, kSteel.darker(120));
    p.setPen(QPen(kInk, 0.8));
    p.setBrush(shine);
    p.drawPath(blade);
    p.setBrush(kGold);
    p.drawRoundedRect(QRectF(-10, -1, 20, 4), 1.5, 1.5); // guard
    p.setBrush(kWood);
    p.drawRect(QRectF(-2, 3, 4, 11)); // grip
    p.setBrush(kGold);
    p.drawEllipse(QPointF(0, 16), 3, 3); // pommel
    p.restore();
}

void Hero(QPainter& p)
{
    Frame(p, QColor(10, 20, 70), QColor(60, 40, 110));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 220));
    for (QPointF s : std::array<QPointF, 7>{{{12, 12}, {25, 30}, {80, 10}, {88, 35}, {60, 6}, {8, 48}, {93, 60}}})
        p.drawEllipse(s, 0.9, 0.9);
    p.setBrush(QColor(250, 245, 200));
    p.drawEllipse(QPointF(78, 20), 8, 8);
    // This disc lies 4 right of and 3 above the moon's centre and leaves a sliver lit at the lower
    // left. It also reaches past the moon's edge, so its colour has to stay close to the sky
    // behind it.
    p.setBrush(QColor(10, 20, 70).lighter(120));
    p.drawEllipse(QPointF(82, 17), 7, 7); // the crescent's shadow
    Sword(p, QPointF(72, 80), 35, 70);

    QPainterPath shield;
    // The two curves mirror each other about x = 45 (68 against 22, 56 against 34); a control
    // point moved on one side needs its twin moved too.
    shield.moveTo(22, 28);
    shield.lineTo(68, 28);
    shield.cubicTo(68, 62, 56, 80, 45, 92);
    shield.cubicTo(34, 80, 22, 62, 22, 28);
    QLinearGradient face(22, 28, 68, 92);
    face.setColorAt(0, QColor(200, 30, 30));
    face.setColorAt(1, QColor(110, 10, 10));
    p.setPen(QPen(kGold, 3));
    p.setBrush(face);
    p.drawPath(shield);
    // A golden chevron and three roundels.
    QPainterPath chevron;
    // The lower edge is the upper one moved down by 8 (62 to 70, 44 to 52), which keeps the band
    // equally deep along both arms.
    chevron.moveTo(26, 62);
    chevron.lineTo(45, 44);
    chevron.lineTo(64, 62);
    chevron.lineTo(64, 70);
    chevron.lineTo(45, 52);
    chevron.lineTo(26, 70);
    chevron.closeSubpath();
    p.setPen(QPen(kDarkGold, 0.8));
    p.setBrush(kGold);
    p.drawPath(chevron);
    for (QPointF c : {QPointF(34, 37), QPointF(56, 37), QPointF(45, 76)})
        p.drawEllipse(c, 4, 4);
}

// The outline is sized from s around c: the tip lies 0.9 s below and the notch 0.35 s above. For c
// = (50, 55) and s = 11 that is y 64.9 and about 51.2.
void Heart(QPainter& p, QPointF c, qreal s)
{
    QPainterPath h;
    h.moveTo(c.x(), c.y() + s * 0.9);
    h.cubicTo(c.x() - s * 1.4, c.y() - s * 0.1, c.x() - s * 0.6, c.y() - s * 1.1, c.x(), c.y() - s * 0.35);
    h.cubicTo(c.x() + s * 0.6, c.y() - s * 1.1, c.x() + s * 1.4, c.y() - s * 0.1, c.x(), c.y() + s * 0.9);
    p.setPen(QPen(QColor(90, 0, 0), 1));
    p.setBrush(QColor(220, 20, 40));
    p.drawPath(h);
}

void Arms(QPainter& p)
{
    Frame(p, QColor(90, 120, 160), QColor(40, 60, 90));
    // The hilts and angles mirror each other about x = 50, so the blades cross near (50, 53),
    // where the buckler painted next hides the crossing.
    Sword(p, QPointF(22, 86), 40, 82);
    Sword(p, QPointF(78, 86), -40, 82);
    // The highlight sits up and left of the buckler's centre at (50, 54), which makes the flat
    // disc look domed.
    QRadialGradient metal(QPointF(44, 48), 32);
    metal.setColorAt(0, Qt::white);
    metal.setColorAt(0.6, kSteel);
    metal.setColorAt(1, kSteel.darker(160));
    p.setPen(QPen(kInk, 1.2));
    p.setBrush(metal);
    p.drawEllipse(QPointF(50, 54), 26, 26);
    p.setPen(QPen(kDarkGold, 3));
    // Without this the ring would be filled with the metal brush again, right over the disc.
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(50, 54), 22, 22);
    p.setPen(Qt::NoPen);
    p.setBrush(kGold);
    // Each rivet is drawn at the top of a turned coordinate system: i = 2 turns by 90 degrees and
    // lands at (72, 54). Save and restore keep the turns from adding up.
    for (int i = 0; i < 8; ++i) {
        p.save();
        p.translate(50, 54);
        p.rotate(i * 45);
        p.drawEllipse(QPointF(0, -22), 1.8, 1.8); // rivets
        p.restore();
    }
    Heart(p, QPointF(50, 55), 11);
}

void Tower(QPainter& p)
{
    Frame(p, QColor(250, 190, 110), QColor(150, 80, 120));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(70, 110, 60));
    QPainterPath hill;
    hill.moveTo(0, 100);
    hill.cubicTo(20, 78, 70, 74, 100, 88);
    hill.lineTo(100, 100);
    hill.closeSubpath();
    p.drawPath(hill);

    const QColor stone(170, 165, 155);
    p.setPen(QPen(kInk, 1));
    p.setBrush(stone);
    p.drawRect(QRectF(34, 26, 32, 58));
    // Battlements.
    for (int i = 0; i < 4; ++i)
        p.drawRect(QRectF(32 + i * 10, 18, 6, 9));
    // Painted after the battlements, whose feet reach down to y 27, so that the ledge starting at
    // y 24 covers them.
    p.drawRect(QRectF(30, 24, 40, 5));
    // Masonry courses.
    p.setPen(QPen(stone.darker(140), 0.7));
    // Courses fall at y 36, 44 and so on to 76; 84 is left out because the wall's own outline is
    // there.
    for (int y = 36; y < 84; y += 8)
        p.drawLine(QPointF(34, y), QPointF(66, y));
    // Door and window.
    p.setPen(QPen(kInk, 1));
    p.setBrush(kWood.darker(130));
    QPainterPath door;
    door.moveTo(44, 84);
    door.lineTo(44, 72);
    // Qt counts arc angles counterclockwise from three o'clock. Starting at 180 and sweeping -180
    // goes from (44, 72) over the top to (56, 72), where the right jamb begins.
    door.arcTo(QRectF(44, 66, 12, 12), 180, -180);
    door.lineTo(56, 84);
    door.closeSubpath();
    p.drawPath(door);
    p.setBrush(QColor(255, 220, 100));
    p.drawRect(QRectF(47, 40, 6, 10));
    // The stair of levels winding up its side.
    p.setBrush(stone.lighter(115));
    // Each step is 4 further right and 8 higher than the last, from (66, 78) at the wall's right
    // edge to (86, 38).
    for (int i = 0; i < 6; ++i)
        p.drawRect(QRectF(66 + i * 4, 78 - i * 8, 8, 6));
    // Pennant.
    p.setPen(QPen(kInk, 1));
    p.drawLine(QPointF(50, 18), QPointF(50, 4));
    p.setBrush(QColor(210, 20, 20));
    QPainterPath flag;
    flag.moveTo(50, 4);
    flag.lineTo(64, 8);
    flag.lineTo(50, 12);
    flag.closeSubpath();
    p.drawPath(flag);
}

void Coin(QPainter& p, QPointF c, qreal r)
{
    // The light centre is a third of the radius up and left; with the flattened ellipse below, a
    // coin of radius 6 is 12 wide and 7.2 high.
    QRadialGradient g(c - QPointF(r / 3, r / 3), r * 1.4);
    g.setColorAt(0, QColor(255, 240, 150));
    g.setColorAt(1, kDarkGold);
    p.setPen(QPen(kDarkGold.darker(130), 0.7));
    p.setBrush(g);
    p.drawEllipse(c, r, r * 0.6);
}

void Treasure(QPainter& p)
{
    Frame(p, QColor(60, 30, 20), QColor(20, 10, 5));
    // Chest body and open lid.
    p.setPen(QPen(kInk, 1));
    p.setBrush(kWood);
    p.drawRect(QRectF(18, 46, 50, 30));
    QPainterPath lid;
    lid.moveTo(18, 46);
    lid.lineTo(22, 24);
    lid.lineTo(72, 24);
    lid.lineTo(68, 46);
    lid.closeSubpath();
    p.setBrush(kWood.darker(120));
    p.drawPath(lid);
    p.setBrush(kGold);
    for (qreal x : {24.0, 58.0})
        p.drawRect(QRectF(x, 46, 5, 30)); // bands
    p.drawRect(QRectF(40, 52, 6, 8));    // lock
    // Coins heaped in the chest and spilling in front of it.
    const std::array<QPointF, 14> heap{{{28, 46}, {36, 44}, {44, 43}, {52, 44}, {60, 46}, {32, 40}, {40, 38},
                                        {48, 38}, {56, 40}, {44, 34}, {72, 86}, {82, 84}, {77, 80}, {88, 90}}};
    // Array order is paint order: within the chest the upper coins come later and overlap the ones
    // beneath them.
    for (QPointF c : heap)
        Coin(p, c, 6);
    for (QPointF c : {QPointF(12, 88), QPointF(22, 92), QPointF(62, 92)})
        Coin(p, c, 5);
    // A glint.
    p.setPen(QPen(Qt::white, 1.2));
    p.drawLine(QPointF(44, 26), QPointF(44, 34));
    p.drawLine(QPointF(40, 30), QPointF(48, 30));
}

} // namespace

QPixmap DrawNpcPicture(NpcPicture picture, QSize size)
{
    // The size is part of the key because each size is rendered afresh rather than scaled from
    // another; Arms at 200 x 200 gives "quorl/npc/1/200x200".
    const QString key = QStringLiteral("quorl/npc/%1/%2x%3").arg(int(picture)).arg(size.width()).arg(size.height());
    return DrawnOnce(key, [picture, size] {
        QPixmap pixmap(size);
        // A new QPixmap starts with undefined contents, so it is cleared before painting.
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        // The axes scale separately: a size of 200 x 100 gives factors 2 and 1 and stretches the
        // picture instead of leaving a border.
        p.scale(size.width() / 100.0, size.height() / 100.0);
        switch (picture) {
        case NpcPicture::Hero:
            Hero(p);
            break;
        case NpcPicture::Arms:
            Arms(p);
            break;
        case NpcPicture::Tower:
            Tower(p);
            break;
        case NpcPicture::Treasure:
            Treasure(p);
            break;
        }
        // Painting ends before the pixmap is returned, so no painter is still active on it.
        p.end();
        return pixmap;
    });
}
