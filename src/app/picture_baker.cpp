// Run by the build, not shipped: draws the main window's start pictures
// (start_pictures.h) at the sizes the window uses and writes them, with a resource list
// for rcc, into the folder it is given. The pixels are stored as drawn (premultiplied,
// no compression), so that a loaded picture is the drawn one to the bit. Given a second
// folder, it also draws the program's icon there as PNG files at the sizes a desktop's
// icon theme looks for (NxN/apps/quorl.png).
#include "app/start_pictures.h"
#include "platform/ui/application.h"
#include "platform/utf8_locale.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSaveFile>
#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace {

// The sizes of the hicolor theme's fixed-size folders that desktops read.
constexpr int IconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

int BakeIcons(const QDir& theme)
{
    const auto& pictures = StartPictures();
    const auto icon = std::find_if(pictures.begin(), pictures.end(),
                                   [](const StartPicture& p) { return p.Name == QStringLiteral("icon"); });
    if (icon == pictures.end())
        return 1;
    for (int size : IconSizes) {
        const QString folder = QStringLiteral("%1x%1/apps").arg(size);
        if (!theme.mkpath(folder))
            return 1;
        QSaveFile out(theme.filePath(folder + QStringLiteral("/quorl.png")));
        if (!out.open(QIODevice::WriteOnly) || !icon->Draw(QSize(size, size)).toImage().save(&out, "PNG")
            || !out.commit())
            return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    UseUtf8Characters();
    // The program's own application, so that lettering finds the faces it finds.
    TApplication app(argc, argv);
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s FOLDER [ICON-FOLDER]\n", argv[0]);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral(".")))
        return 1;
    QByteArray list = "<!DOCTYPE RCC><RCC version=\"1.0\">\n<qresource prefix=\"/quorl/pictures\">\n";
    for (const StartPicture& picture : StartPictures()) {
        for (QSize size : picture.Sizes) {
            const QImage image = picture.Draw(size).toImage();
            const int32_t head[4] = {image.width(), image.height(), int32_t(image.format()), int32_t(image.bytesPerLine())};
            const QString name = BakedPicturePath(picture.Name, size).section(u'/', -1);
            QSaveFile out(folder.filePath(name));
            if (!out.open(QIODevice::WriteOnly))
                return 1;
            out.write(reinterpret_cast<const char*>(head), sizeof head);
            out.write(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
            if (!out.commit())
                return 1;
            list += "  <file>" + name.toUtf8() + "</file>\n";
        }
    }
    list += "</qresource>\n</RCC>\n";
    QSaveFile qrc(folder.filePath(QStringLiteral("pictures.qrc")));
    if (!qrc.open(QIODevice::WriteOnly) || qrc.write(list) != list.size() || !qrc.commit())
        return 1;
    if (argc == 3)
        return BakeIcons(QDir(QString::fromLocal8Bit(argv[2])));
    return 0;
}
