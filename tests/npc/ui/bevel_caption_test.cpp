#include "npc/ui/bevel_caption.h"

#include "platform/ui/look.h"

#include <QFontMetrics>
#include <QImage>
#include <QPalette>
#include <gtest/gtest.h>

namespace {

TEST(BevelNCaption, LoweredBoxHangsHalfTheCaptionBelowTheTopWithTheCaptionOnItsEdge)
{
    QWidget window;
    SetPanelColor(&window, QColor(200, 210, 220));
    auto* bevel = new TBevelNCaption(QStringLiteral(" Name Selection "), &window);
    bevel->setFont(PixelFont(QStringLiteral("MS Sans Serif"), 11, true));
    bevel->setGeometry(10, 10, 300, 100);
    window.resize(320, 120);
    const QImage img = bevel->grab().toImage();

    const QFontMetrics fm(bevel->font());
    const int top = fm.height() / 2 - 1;
    EXPECT_EQ(bevel->BoxTop(), top);
    const QColor shadow = bevel->palette().color(QPalette::Dark);
    const QColor highlight = bevel->palette().color(QPalette::Light);
    const QColor back = bevel->palette().color(QPalette::Window);
    ASSERT_NE(shadow, highlight);

    // Lowered: shadow top and left, highlight bottom and right.
    EXPECT_EQ(img.pixel(4, top), shadow.rgb());
    EXPECT_EQ(img.pixel(0, 50), shadow.rgb());
    EXPECT_EQ(img.pixel(299, 50), highlight.rgb());
    EXPECT_EQ(img.pixel(150, 99), highlight.rgb());
    EXPECT_EQ(img.pixel(0, top - 1), back.rgb()); // nothing above the edge at the side

    // The caption starts 8 pixels in and covers the edge with the control's own colour.
    const int captionWidth = fm.horizontalAdvance(QStringLiteral(" Name Selection "));
    EXPECT_EQ(img.pixel(7, top), shadow.rgb());
    EXPECT_EQ(img.pixel(9, top), back.rgb()); // the caption's leading space
    EXPECT_EQ(img.pixel(8 + captionWidth + 2, top), shadow.rgb());
    bool inked = false;
    for (int x = 8; x < 8 + captionWidth; ++x)
        for (int y = 0; y < fm.height(); ++y)
            inked = inked || img.pixelColor(x, y).lightness() < 80;
    EXPECT_TRUE(inked); // the caption's text is drawn there
}

} // namespace
