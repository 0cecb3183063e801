#pragma once
// The pictures the main window shows as it opens: the program's icon, the button glyphs
// and the logo. Drawing them, with the fonts of their lettering, was a fifth of the
// program's start, so the build draws each once at the size the window uses
// (picture_baker.cpp) and the program loads it from its resources. Any other size (a
// screen scaled by 1.5 or 2) is drawn at that size, in device pixels, when first asked
// for, and kept: sharp at every scale. Without the resources (tests, tools) every
// picture is drawn.
#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <functional>
#include <vector>

// One picture: its name, and how it is drawn at a size in device pixels.
struct StartPicture {
    QString Name;
    std::function<QPixmap(QSize)> Draw;
    std::vector<QSize> Sizes; // the sizes the window uses, baked by the build
};
const std::vector<StartPicture>& StartPictures();

// The baked picture `name` at `size`, or a null pixmap where the build baked none.
QPixmap BakedPicture(const QString& name, QSize size);
// The picture `name` at `size`: baked, else drawn once and kept.
QPixmap PictureAt(const QString& name, QSize size);
// An icon of the picture `name` whose natural sizes are `sizes` (none: the sizes the
// window uses); each size, and each other size that is asked for, is made on first use.
QIcon PictureIcon(const QString& name, std::vector<int> sizes = {});
enum class Glyph;
QString GlyphPictureName(Glyph glyph);

// Where the baked pictures lie in the resources, and how one is stored: four 32-bit
// numbers (width, height, QImage format, bytes per line), then the pixels.
QString BakedPicturePath(const QString& name, QSize size);
