/*
 * Serves the main window's pictures by name and size, from stored pixels where they fit and by
 * drawing where they do not. PictureAt is the centre: under a key of name and size it tries
 * BakedPicture first, then the Draw function of the table that StartPictures holds. Icons reach it
 * through a PictureEngine, which asks for a picture only when Qt wants that size. Names tie the
 * table, the resource paths and the callers together, so they must agree in all three.
 */
#include "app/start_pictures.h"

#include "app/app_art.h"
#include "app/quorl_art.h"
#include "platform/ui/look.h"

#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QResource>
#include <cstdint>
#include <cstring>
#include <map>
#include <utility>

namespace {

std::vector<StartPicture> MakeStartPictures()
{
    std::vector<StartPicture> pictures;
    pictures.push_back({QStringLiteral("icon"), [](QSize s) { return QuorlArt::DrawProgramIcon(s.width()); },
                        {{16, 16}, {32, 32}, {48, 48}, {64, 64}}});
    // The speed bar's glyphs at 26, the command row's at 16 (dm_form.cpp).
    const std::vector<std::pair<Glyph, std::vector<int>>> glyphs{
        {Glyph::About, {26}},   {Glyph::Info, {26}},      {Glyph::Dice, {16, 26}},     {Glyph::Npc, {16, 26}},
        {Glyph::Combat, {16, 26}}, {Glyph::Quit, {26}},   {Glyph::Room, {16}},         {Glyph::Reference, {16}},
        {Glyph::Utilities, {16}},  {Glyph::Close, {16}},
    };
    for (const auto& [glyph, sizes] : glyphs) {
        // The lambda outlives this loop, so it holds its own copy of the glyph; the capture is
        // spelled out because C++17 does not let a structured binding be captured by its bare
        // name.
        StartPicture p{GlyphPictureName(glyph), [glyph = glyph](QSize s) { return DrawGlyph(glyph, s.width()); }, {}};
        for (int size : sizes)
            p.Sizes.push_back({size, size});
        pictures.push_back(std::move(p));
    }
    pictures.push_back({QStringLiteral("logo"), [](QSize s) { return DrawLogo(s); }, {{154, 64}}});
    return pictures;
}

// The pointer stays valid because the table is built once and never changed. An unknown name gives
// null, which the callers test.
const StartPicture* Find(const QString& name)
{
    for (const StartPicture& p : StartPictures())
        if (p.Name == name)
            return &p;
    return nullptr;
}

// Draws at a size, keeps every size made, and hands any mode or state to Qt's own
// handling of a plain picture, so that a disabled glyph looks as it always did.
class PictureEngine : public QIconEngine {
public:
    PictureEngine(QString name, std::vector<int> sizes) : name_(std::move(name)), sizes_(std::move(sizes)) {}

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        if (size.isEmpty())
            return QPixmap();
        auto it = made_.find({size.width(), size.height()});
        if (it == made_.end())
            it = made_.emplace(std::pair{size.width(), size.height()}, QIcon(PictureAt(name_, size))).first;
        return it->second.pixmap(size, mode, state);
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        // The rectangle is in logical units, but the picture is made in device pixels: a 16x16
        // rectangle at a ratio of 1.5 asks for 24x24, then marks the result with 1.5.
        const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap pm = pixmap(rect.size() * dpr, mode, state);
        pm.setDevicePixelRatio(dpr);
        painter->drawPixmap(rect, pm);
    }
    // Pictures are made at whatever size is asked for, so no request is cut down to one of sizes_.
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> out;
        for (int s : sizes_)
            out << QSize(s, s);
        return out;
    }
    QString key() const override { return QStringLiteral("QuorlPicture"); }
    // The copy starts with an empty made_ and fills it again through PictureAt.
    QIconEngine* clone() const override { return new PictureEngine(name_, sizes_); }

private:
    QString name_;
    std::vector<int> sizes_;
    std::map<std::pair<int, int>, QIcon> made_;
};

} // namespace

const std::vector<StartPicture>& StartPictures()
{
    static const std::vector<StartPicture> pictures = MakeStartPictures();
    return pictures;
}

QString BakedPicturePath(const QString& name, QSize size)
{
    return QStringLiteral(":/quorl/pictures/%1-%2x%3").arg(name).arg(size.width()).arg(size.height());
}

QPixmap BakedPicture(const QString& name, QSize size)
{
    const QResource resource(BakedPicturePath(name, size));
    // The bytes are read in place below, so a compressed resource is refused; PictureAt then draws
    // the picture instead.
    if (!resource.isValid() || resource.compressionAlgorithm() != QResource::NoCompression)
        return QPixmap();
    const auto* bytes = resource.data();
    int32_t head[4];
    if (!bytes || resource.size() < qint64(sizeof head))
        return QPixmap();
    // Copied out because the resource's bytes need not be aligned for 32-bit numbers.
    std::memcpy(head, bytes, sizeof head);
    const auto [width, height, format, perLine] = head;
    // The header must match the request and the pixels must all be there: 16x16 at 64 bytes a line
    // needs 16 + 64 * 16 = 1040 bytes. The product is taken in 64 bits so it cannot overflow.
    if (width != size.width() || height != size.height() || format <= QImage::Format_Invalid
        || format >= QImage::NImageFormats || perLine <= 0
        || resource.size() < qint64(sizeof head) + qint64(perLine) * height)
        return QPixmap();
    const QImage image(bytes + sizeof head, width, height, perLine, QImage::Format(format));
    return QPixmap::fromImage(image);
}

QPixmap PictureAt(const QString& name, QSize size)
{
    const QString key = QStringLiteral("quorl-picture:%1:%2x%3").arg(name).arg(size.width()).arg(size.height());
    return DrawnOnce(key, [&] {
        QPixmap baked = BakedPicture(name, size);
        if (!baked.isNull())
            return baked;
        const StartPicture* picture = Find(name);
        return picture ? picture->Draw(size) : QPixmap();
    });
}

// The name carries the enum's number, so renumbering Glyph without baking again makes the lookups
// miss or find another glyph's picture.
QString GlyphPictureName(Glyph glyph) { return QStringLiteral("glyph%1").arg(int(glyph)); }

QIcon PictureIcon(const QString& name, std::vector<int> sizes)
{
    if (sizes.empty())
        if (const StartPicture* picture = Find(name))
            for (QSize size : picture->Sizes)
                sizes.push_back(size.width());
    // QIcon takes ownership of the engine.
    return QIcon(new PictureEngine(name, std::move(sizes)));
}

// The pictures as the windows use them, declared beside their drawings.
QIcon GlyphIcon(Glyph glyph, int size) { return PictureIcon(GlyphPictureName(glyph), {size}); }

QPixmap LogoPicture(QSize size) { return PictureAt(QStringLiteral("logo"), size); }

QIcon QuorlArt::QuorlIcon() { return PictureIcon(QStringLiteral("icon")); }
