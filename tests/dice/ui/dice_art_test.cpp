#include "dice/ui/dice_art.h"

#include <QImage>
#include <QPixmapCache>
#include <gtest/gtest.h>

namespace {

// The picture is drawn once per size and run; a kept one is that size's drawing.
TEST(DiceArt, AKeptPictureIsTheOneAskedFor)
{
    QPixmapCache::clear();
    const QImage small = DicePicture(QSize(109, 157)).toImage();
    QPixmapCache::clear();
    const QImage large = DicePicture(QSize(218, 314)).toImage();
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_EQ(DicePicture(QSize(109, 157)).toImage(), small);
        EXPECT_EQ(DicePicture(QSize(218, 314)).toImage(), large);
    }
}

} // namespace
