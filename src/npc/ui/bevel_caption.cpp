#include "npc/ui/bevel_caption.h"

#include <QPainter>

TBevelNCaption::TBevelNCaption(const QString& caption, QWidget* parent) : QWidget(parent), caption_(caption)
{
    // Controls inside the frame are siblings placed over it; the frame itself takes no clicks.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TBevelNCaption::SetCaption(const QString& caption)
{
    caption_ = caption;
    update();
}

int TBevelNCaption::BoxTop() const { return fontMetrics().height() / 2 - 1; }

void TBevelNCaption::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QColor shadow = palette().color(QPalette::Dark);
    const QColor highlight = palette().color(QPalette::Light);
    const int top = BoxTop();
    const int right = width() - 1;
    const int bottom = height() - 1;

    // Lowered: shadow on the top and left, highlight on the bottom and right.
    p.setPen(shadow);
    p.drawLine(0, top, right - 1, top);
    p.drawLine(0, top, 0, bottom - 1);
    p.setPen(highlight);
    p.drawLine(right, top, right, bottom);
    p.drawLine(0, bottom, right, bottom);

    if (caption_.isEmpty())
        return;
    const QFontMetrics fm = fontMetrics();
    const QRect text(8, 0, fm.horizontalAdvance(caption_), fm.height());
    p.fillRect(text, palette().color(backgroundRole()));
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, caption_);
}
