/*
 * Checks the about box by filling it from chosen inputs and reading its labels back. A
 * TAboutBoxDlg holds the product texts. Its Fill writes them, with the figures set in a
 * ScopedSystemFigures, into a TAboutBox that AboutBoxPage then reads. The figures have to be set
 * before Fill or Execute, since the texts are compared with them right after. One table drives the
 * formatting cases, and separate tests cover markup, layout, overlong texts and repeated showing.
 */
#include "app/about_box.h"
#include "support/fixtures.h"
#include "support/qt_printers.h"
#include "support/ui/about_box_window.h"
#include "support/ui/widgets.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// One dialog shared by the tests that want the usual product texts. The four properties are
// assigned again on each call, so a change made through the returned reference lasts only until
// the next call. Tests that need other texts build their own dialog.
TAboutBoxDlg& QuorlAbout()
{
    static TAboutBoxDlg dlg(nullptr);
    dlg.ProductName = QStringLiteral("Quorl");
    dlg.Version = QStringLiteral("1.1");
    dlg.Copyright = kQuorlCopyright;
    dlg.Comments = kQuorlContact;
    return dlg;
}

// What the system is made to report for one case. The table fills it by position, so a reordered
// field would shift the values without an error wherever the types still convert.
struct Figures {
    const char* name;
    // The first is expected in the Windows label and the second in the DOS label. The minor number
    // is printed unpadded: {3, 10} gives "3.10" and {5, 0} gives "5.0".
    VersionNumber os, library;
    uint32_t flags;
    // Both are in bytes and shown in decimal units, rounded down: 4096000 becomes "4096 KB", 999
    // becomes "0 KB" and 1999999 becomes "1 MB". A disk figure of -1 shows as "0 MB".
    int64_t memory, disk;
    int16_t systemResources;
    // Of a longer user or company text 29 characters are kept. The cut is not trimmed, so the long
    // company name ends in a space.
    const char* user;
    const char* company;
};

// The label texts expected for those figures, also filled by position. The coprocessor and cpu
// texts both come from the one flags value.
struct Shown {
    const char* win;
    const char* dos;
    const char* coprocessor;
    const char* cpu;
    const char* memory;
    const char* resources;
    const char* disk;
    const char* user;
    const char* company;
};

struct AboutCase {
    Figures in;
    Shown out;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// AboutCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const AboutCase& c, std::ostream* os) { *os << c.in.name; }

using namespace ProcessorFlag;

// The values sit on the edges of the rounding and of the flag choice. With several processor flags
// set the lowest model is shown, so 486 with 386 gives "386", and with no flag the text is empty.
const AboutCase kCases[] = {
    {{"Windows 3.1 on DOS 6.22", {3, 10}, {6, 22}, Cpu486 | Coprocessor, 4096000, 250000000, 73, "Jane Doe", "Dragon Inn"},
     {"3.10", "6.22", "Present", "486", "4096 KB", "73%", "250 MB", "Jane Doe", "Dragon Inn"}},
    {{"DOS 5.0, 999 bytes", {3, 10}, {5, 0}, Cpu386, 999, 1999999, 0, "Jane Doe", ""},
     {"3.10", "5.0", "Not Present", "386", "0 KB", "0%", "1 MB", "Jane Doe", ""}},
    {{"1000 bytes, one million", {6, 1}, {2, 36}, Cpu286 | Coprocessor, 1000, 1000000, 100, "", ""},
     {"6.1", "2.36", "Present", "286", "1 KB", "100%", "1 MB", "", ""}},
    {{"no disk, no processor flags", {6, 1}, {2, 36}, 0, 0, -1, 15, "root", ""},
     {"6.1", "2.36", "Not Present", "", "0 KB", "15%", "0 MB", "root", ""}},
    // Later tests overwrite earlier ones.
    {{"486 and 386", {6, 1}, {2, 36}, Cpu486 | Cpu386, 1000, 999999, 50, "a", "b"},
     {"6.1", "2.36", "Not Present", "386", "1 KB", "50%", "0 MB", "a", "b"}},
    {{"all three", {6, 1}, {2, 36}, Cpu486 | Cpu386 | Cpu286, 1999, 2000000, 50, "a", "b"},
     {"6.1", "2.36", "Not Present", "286", "1 KB", "50%", "2 MB", "a", "b"}},
    // The user strings came through a 30-character buffer.
    {{"long user strings", {6, 1}, {2, 36}, Cpu486, 5000, 5000000, 99,
      "Bartholomew Fitzgerald-Montague III", "The Fellowship of the Silver Dragon"},
     {"6.1", "2.36", "Not Present", "486", "5 KB", "99%", "5 MB", "Bartholomew Fitzgerald-Montag",
      "The Fellowship of the Silver "}},
    {{"company but no user", {6, 1}, {2, 36}, Cpu486, 5000, 5000000, 99, "", "Dragon Inn"},
     {"6.1", "2.36", "Not Present", "486", "5 KB", "99%", "5 MB", "", "Dragon Inn"}},
};

class AboutBoxFormatting : public ::testing::TestWithParam<AboutCase> {};

TEST_P(AboutBoxFormatting, FiguresAsTheBoxShowsThem)
{
    const AboutCase& c = GetParam();
    ScopedSystemFigures figures;
    figures.osVersion = c.in.os;
    figures.libraryVersion = c.in.library;
    figures.processorFlags = c.in.flags;
    figures.freeMemory = c.in.memory;
    figures.freeDiskSpace = c.in.disk;
    // Only the system figure is the box's: the others must not leak into it.
    figures.resources = {1, c.in.systemResources, 2};
    figures.userName = QString::fromLatin1(c.in.user);
    figures.companyName = QString::fromLatin1(c.in.company);

    TAboutBox box;
    const AboutBoxPage page(&box);
    QuorlAbout().Fill(box);
    EXPECT_EQ(page.WindowsVersion()->text(), QString::fromLatin1(c.out.win));
    EXPECT_EQ(page.DosVersion()->text(), QString::fromLatin1(c.out.dos));
    EXPECT_EQ(page.Coprocessor()->text(), QString::fromLatin1(c.out.coprocessor));
    EXPECT_EQ(page.Cpu()->text(), QString::fromLatin1(c.out.cpu));
    EXPECT_EQ(page.FreeMemory()->text(), QString::fromLatin1(c.out.memory));
    EXPECT_EQ(page.FreeResources()->text(), QString::fromLatin1(c.out.resources));
    EXPECT_EQ(page.FreeDisk()->text(), QString::fromLatin1(c.out.disk));
    EXPECT_EQ(page.User()->text(), QString::fromLatin1(c.out.user));
    EXPECT_EQ(page.Company()->text(), QString::fromLatin1(c.out.company));
}

INSTANTIATE_TEST_SUITE_P(Cases, AboutBoxFormatting, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<AboutCase>& info) {
                             // A GoogleTest parameter name has to be unique and free of spaces and
                             // punctuation. "DOS 5.0, 999 bytes" becomes "DOS50999bytes", so two
                             // case names must differ in more than their punctuation.
                             std::string name;
                             for (const char* p = info.param.in.name; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p)))
                                     name += *p;
                             return name;
                         });

// The machine's report comes from the system and the product texts from the design: all
// shown as text, so that a user name in markup is the characters it is made of.
TEST(AboutBox, TheReportIsShownAsTextNeverAsMarkup)
{
    ScopedSystemFigures figures;
    figures.userName = QStringLiteral("<img src=/dev/zero>");
    figures.companyName = QStringLiteral("<h1><u>Big</u></h1>");
    TAboutBoxDlg dlg(nullptr);
    dlg.ProductName = QStringLiteral("<b>Quorl</b>");
    dlg.Version = QStringLiteral("<i>1.1</i>");
    TAboutBox box;
    const AboutBoxPage page(&box);
    dlg.Fill(box);
    // Goes through nested labels too, so a newly added caption is held to plain text as well.
    for (QLabel* label : box.findChildren<QLabel*>())
        if (label->pixmap().isNull()) { // the pictures have no text
            ASSERT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
        }
    EXPECT_EQ(page.User()->text(), QStringLiteral("<img src=/dev/zero>"));
    EXPECT_EQ(page.Company()->text(), QStringLiteral("<h1><u>Big</u></h1>"));
    EXPECT_EQ(page.ProductName()->text(), QStringLiteral("<b>Quorl</b>"));
    EXPECT_EQ(box.windowTitle(), QStringLiteral("About <b>Quorl</b>"));
    box.grab();
    const QFontMetrics metrics(page.Company()->font());
    // Plain text needs one line. An h1 would be laid out in a larger font with margins and exceed
    // two line heights.
    EXPECT_LT(page.Company()->sizeHint().height(), 2 * metrics.height()) << "shown as a heading";
}

TEST(AboutBox, TextsCaptionAndLayout)
{
    ScopedSystemFigures figures;
    TAboutBox box;
    const AboutBoxPage page(&box);
    EXPECT_EQ(box.windowTitle(), QStringLiteral("About"));
    QuorlAbout().Fill(box);
    EXPECT_EQ(box.windowTitle(), QStringLiteral("About Quorl"));
    EXPECT_EQ(page.ProductName()->text(), QStringLiteral("Quorl"));
    EXPECT_EQ(page.Version()->text(), QStringLiteral("1.1"));
    EXPECT_EQ(page.Copyright()->text(), kQuorlCopyright);
    EXPECT_EQ(page.Comments()->text(), kQuorlContact);
    EXPECT_FALSE(kQuorlCopyright.contains(u'@'));
    EXPECT_FALSE(kQuorlContact.contains(u'@'));
    EXPECT_FALSE(page.Icon()->pixmap().isNull());
    // The labels are one line high: our own lines must fit in them.
    EXPECT_LE(QFontMetrics(page.Copyright()->font()).horizontalAdvance(kQuorlCopyright), page.Copyright()->width());
    EXPECT_LE(QFontMetrics(page.Comments()->font()).horizontalAdvance(kQuorlContact), page.Comments()->width());

    EXPECT_EQ(box.size(), QSize(298, 313));
    EXPECT_EQ(page.ProductPanel()->geometry(), QRect(8, 8, 281, 93));
    EXPECT_EQ(page.Icon()->geometry(), QRect(8, 8, 32, 32));
    EXPECT_EQ(page.ProductName()->geometry(), QRect(56, 8, 189, 13));
    EXPECT_EQ(page.Comments()->geometry(), QRect(8, 72, 265, 13));
    EXPECT_EQ(page.FreeDisk()->geometry().topLeft(), QPoint(128, 256));
    EXPECT_EQ(page.FreeDiskCaption()->text(), QStringLiteral("Free Disk Space:"));
    EXPECT_EQ(page.FreeDiskCaption()->pos(), QPoint(12, 256));
    // Centred in the box: 118 + 62 / 2 = 149, half of the width 298.
    EXPECT_EQ(page.OkButton()->geometry(), QRect(118, 280, 62, 26));
    EXPECT_TRUE(page.OkButton()->isDefault());
}

TEST(AboutBox, LongPropertiesAreCut)
{
    ScopedSystemFigures figures;
    TAboutBoxDlg dlg(nullptr);
    dlg.ProductName = QString(300, u'Q');
    TAboutBox box;
    const AboutBoxPage page(&box);
    dlg.Fill(box);
    EXPECT_EQ(page.ProductName()->text().size(), 255);
    // The title is built from the name after the cut, so it has 6 + 255 = 261 characters.
    EXPECT_EQ(box.windowTitle(), QStringLiteral("About ") + QString(255, u'Q'));
}

TEST(AboutBox, EveryExecuteShowsAFreshBoxWithFreshFigures)
{
    ScopedSystemFigures figures;
    TAboutBoxDlg& dlg = QuorlAbout();
    // A QPointer turns null when its object is destroyed, which lets the test see the deletion
    // without touching a dead box.
    std::vector<QPointer<TAboutBox>> boxes;
    QStringList memory;
    // The user reads the box and closes it with its OK button.
    const auto readAndClose = [&](QWidget* shown) {
        auto* box = qobject_cast<TAboutBox*>(shown);
        // A failed ASSERT leaves only this lambda. The size check after both showings then stops
        // the test before it indexes a missing entry.
        ASSERT_NE(box, nullptr);
        boxes.emplace_back(box);
        // Read while the box still exists, as it is gone once Execute has returned.
        memory << AboutBoxPage(box).FreeMemory()->text();
        ShowActive(box);
        Click(AboutBoxPage(box).OkButton());
        EXPECT_FALSE(box->isVisible());
        EXPECT_EQ(box->result(), QDialog::Accepted);
    };
    figures.freeMemory = 7000;
    // Set up before Execute, which does not return until the box has been closed.
    WhenModalShown(readAndClose);
    dlg.Execute();
    figures.freeMemory = 9000;
    WhenModalShown(readAndClose);
    dlg.Execute();
    ASSERT_EQ(boxes.size(), 2u);
    // Each was deleted when its showing ended.
    EXPECT_TRUE(boxes[0].isNull());
    EXPECT_TRUE(boxes[1].isNull());
    EXPECT_EQ(memory, (QStringList{"7 KB", "9 KB"}));
}

} // namespace
