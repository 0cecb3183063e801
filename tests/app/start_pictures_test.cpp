/*
 * Compares the start pictures baked into the build with what the drawing code makes for the same
 * name and size. Both sides pass through one pixel format first, so a difference means other
 * pixels and not another way of storing them. The tests go from the pictures themselves, through
 * the icons built on them at other scales and in the disabled state, to the icons and logo of an
 * open main window. A changed drawing or a new size shows up here as a mismatch or as a wrong
 * count.
 */
#include "app/app_art.h"
#include "app/dm_form.h"
#include "app/quorl_art.h"
#include "app/start_pictures.h"
#include "run/run_state.h"
#include "support/fixtures.h"
#include "support/ui/widgets.h"

#include <QAbstractButton>
#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <gtest/gtest.h>

namespace {

// Images of different formats never compare equal, so both sides are put into one. With
// premultiplied alpha a fully transparent pixel is zero whatever colour lay under it, so invisible
// colour makes no difference.
QImage Pixels(const QPixmap& pm) { return pm.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied); }

// The build's pictures are the ones the program draws, to the bit, at every size it bakes.
TEST(StartPictures, EveryBakedPictureIsTheDrawnOne)
{
    // Counts the pairs of name and size compared, since loops over an empty list would pass
    // without checking anything.
    int baked = 0;
    for (const StartPicture& picture : StartPictures())
        for (QSize size : picture.Sizes) {
            const QPixmap loaded = BakedPicture(picture.Name, size);
            ASSERT_FALSE(loaded.isNull()) << picture.Name.toStdString() << " " << size.width();
            const QPixmap drawn = picture.Draw(size);
            EXPECT_EQ(loaded.size(), size);
            // Checked on its own because Pixels gives both sides an alpha channel and would hide
            // this difference.
            EXPECT_EQ(loaded.hasAlphaChannel(), drawn.hasAlphaChannel()) << picture.Name.toStdString();
            EXPECT_EQ(Pixels(loaded), Pixels(drawn)) << picture.Name.toStdString() << " " << size.width();
            ++baked;
        }
    EXPECT_EQ(baked, 18);
    // A known name at a size that is not baked gives a null picture, as an unknown name does;
    // nothing is scaled to fit.
    EXPECT_TRUE(BakedPicture(QStringLiteral("icon"), QSize(24, 24)).isNull());
    EXPECT_TRUE(BakedPicture(QStringLiteral("nothing"), QSize(16, 16)).isNull());
}

// Another scale asks for more pixels: they are drawn at that size, not blown up.
TEST(StartPictures, AnotherScaleIsDrawnAtItsOwnSize)
{
    const QIcon glyph = GlyphIcon(Glyph::Dice, 26);
    EXPECT_EQ(glyph.availableSizes(), QList<QSize>{QSize(26, 26)});
    const QPixmap twice = glyph.pixmap(QSize(26, 26), 2.0);
    // The size is in device pixels: 26 at a scale of 2.0 makes 52.
    EXPECT_EQ(twice.size(), QSize(52, 52));
    EXPECT_EQ(Pixels(twice), Pixels(DrawGlyph(Glyph::Dice, 52)));
    const QPixmap once = glyph.pixmap(QSize(26, 26), 1.0);
    EXPECT_EQ(Pixels(once), Pixels(DrawGlyph(Glyph::Dice, 26)));

    const QIcon icon = QuorlArt::QuorlIcon();
    EXPECT_EQ(icon.availableSizes(), (QList<QSize>{{16, 16}, {32, 32}, {48, 48}, {64, 64}}));
    // 24 lies between the listed sizes 16 and 32; a scaled neighbour would not match the icon
    // drawn at 24.
    EXPECT_EQ(Pixels(icon.pixmap(QSize(24, 24), 1.0)), Pixels(QuorlArt::DrawProgramIcon(24)));
}

// A disabled glyph looks as Qt makes any disabled picture look.
TEST(StartPictures, ADisabledGlyphIsQtsDisabledLook)
{
    const QIcon glyph = GlyphIcon(Glyph::Combat, 16);
    // An icon made from one plain picture leaves the disabled look to Qt, so the expected pixels
    // follow the style in use.
    const QIcon plain(DrawGlyph(Glyph::Combat, 16));
    EXPECT_EQ(Pixels(glyph.pixmap(QSize(16, 16), QIcon::Disabled)), Pixels(plain.pixmap(QSize(16, 16), QIcon::Disabled)));
}

// Every picture the main window shows as it opens is one the build baked.
TEST(StartPictures, TheMainWindowOpensWithBakedPicturesOnly)
{
    TempProgramFolder folder;
    ScopedClock clock(13, 45, 30, 0);
    ScriptedDialogs dialogs;
    TRunState run;
    auto* form = new TDM_FORM(run);
    std::vector<QSize> shown;
    for (QAbstractButton* button : form->findChildren<QAbstractButton*>())
        if (!button->icon().isNull()) {
            // Asked for at scale 1.0, so the screen's own scale cannot call for a size that was
            // not baked.
            const QPixmap pm = button->icon().pixmap(button->iconSize(), 1.0);
            bool found = false;
            for (const StartPicture& picture : StartPictures())
                for (QSize size : picture.Sizes)
                    if (size == button->iconSize() && Pixels(BakedPicture(picture.Name, size)) == Pixels(pm))
                        found = true;
            EXPECT_TRUE(found) << button->objectName().toStdString() << " " << button->toolTip().toStdString();
            shown.push_back(button->iconSize());
        }
    EXPECT_EQ(shown.size(), 13u);
    bool logo = false;
    for (QLabel* label : form->findChildren<QLabel*>())
        if (!label->pixmap().isNull())
            logo = logo || Pixels(label->pixmap()) == Pixels(BakedPicture(QStringLiteral("logo"), QSize(154, 64)));
    EXPECT_TRUE(logo);
    DestroyForm(form);
}

} // namespace
