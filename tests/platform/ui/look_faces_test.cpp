// The faces the windows and the sheet name, as this machine resolves them. A bare Debian
// with only what scripts/setup.sh installs must give the same proportional faces as a
// desktop with many font packages.
#include "platform/ui/look.h"
#include "print/ui/page_canvas.h"
#include "support/qt_printers.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QRawFont>
#include <gtest/gtest.h>

namespace {

struct Face {
    const char* named;
    const char* standIn; // what it must become where the face itself is not installed
};

void PrintTo(const Face& f, std::ostream* os) { *os << f.named; }

const Face kDesignFaces[] = {
    {"MS Sans Serif", "Liberation Sans"}, {"Arial", "Liberation Sans"},
    {"System", "Liberation Sans"},        {"ARIEL", "Liberation Sans"}, // the sheet's default title face
    {"Times New Roman", "Liberation Serif"},
};

class DesignFace : public ::testing::TestWithParam<Face> {
protected:
    static QString Expected(const Face& f)
    {
        const QString named = QString::fromLatin1(f.named);
        return QFontDatabase::hasFamily(named) ? named : QString::fromLatin1(f.standIn);
    }
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(QFontDatabase::hasFamily(QStringLiteral("Liberation Sans"))
                    && QFontDatabase::hasFamily(QStringLiteral("Liberation Serif")))
            << "the Debian package fonts-liberation is missing: run scripts/setup.sh test";
    }
};

TEST_P(DesignFace, WindowsGetTheIntendedProportionalFace)
{
    for (bool bold : {false, true}) {
        const QFontInfo info(PixelFont(QString::fromLatin1(GetParam().named), 11, bold));
        EXPECT_EQ(info.family().toStdString(), Expected(GetParam()).toStdString()) << (bold ? "bold" : "regular");
        EXPECT_FALSE(info.fixedPitch()) << info.family().toStdString();
    }
}

TEST_P(DesignFace, TheSheetPrintsInTheIntendedFace)
{
    TPrintFont font;
    font.Face = QString::fromLatin1(GetParam().named);
    font.Size = 12;
    const QRawFont raw = QRawFont::fromFont(TPainterCanvas::MakeFont(font));
    ASSERT_TRUE(raw.isValid());
    EXPECT_EQ(raw.familyName().toLower().toStdString(), Expected(GetParam()).toLower().toStdString());
    // Proportional: an i is narrower than an m.
    const auto glyphs = raw.glyphIndexesForString(QStringLiteral("im"));
    ASSERT_EQ(glyphs.size(), 2);
    const auto advances = raw.advancesForGlyphIndexes(glyphs);
    EXPECT_LT(advances[0].x(), advances[1].x());
}

INSTANTIATE_TEST_SUITE_P(Faces, DesignFace, ::testing::ValuesIn(kDesignFaces),
                         [](const auto& info) {
                             std::string name;
                             for (const char* p = info.param.named; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p)))
                                     name += *p;
                             return name;
                         });

TEST(Faces, WidgetsThatNameNoFaceGetAProportionalOne)
{
    const QFontInfo info(QApplication::font());
    EXPECT_FALSE(info.fixedPitch()) << info.family().toStdString();
    EXPECT_EQ(info.family().toStdString(), "Liberation Sans");
}

TEST(Faces, AnInstalledFaceTheUserNamesIsHonoured)
{
    // Fixed-pitch on purpose: a face that is installed is used as named, whatever it is.
    for (const char* name : {"Liberation Mono", "Liberation Serif"}) {
        const QString face = QString::fromLatin1(name);
        EXPECT_EQ(QFontInfo(PixelFont(face, 14)).family().toStdString(), name);
        TPrintFont font;
        font.Face = face;
        EXPECT_EQ(QRawFont::fromFont(TPainterCanvas::MakeFont(font)).familyName().toLower().toStdString(),
                  face.toLower().toStdString());
    }
}

} // namespace
