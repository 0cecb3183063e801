// Run by the build, not shipped: draws the main window's start pictures
// (start_pictures.h) at the sizes the window uses and writes them, with a resource list
// for rcc, into the folder it is given. The pixels are stored as drawn (premultiplied,
// no compression), so that a loaded picture is the drawn one to the bit.
#include "app/start_pictures.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSaveFile>
#include <cstdint>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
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
    return 0;
}
