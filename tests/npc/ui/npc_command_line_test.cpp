// The command line rolls and prints what the generator window rolls and prints: the
// same clock reading, the same choices, the same character and the same sheet.
#include "cli/command_line.h"
#include "cli/npc_formats.h"
#include "doubles/ui/page_canvases.h"
#include "npc/ui/character_sheet.h"
#include "npc/ui/npc_form.h"
#include "npc/ui/sheet_book.h"
#include "platform/errors.h"
#include "print/ui/page_canvas.h"
#include "print/ui/report_printer.h"
#include "support/pdf_text.h"
#include "support/ui/npc_window.h"

#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Collects what the command line writes, so the output can be compared byte for byte and the error
// text shown when a run fails. Out answers true, meaning that the bytes were taken.
class Buffers : public TCommandStreams {
public:
    bool Out(QByteArrayView bytes) override
    {
        out += bytes.toByteArray();
        return true;
    }
    void Err(QByteArrayView bytes) override { err += bytes.toByteArray(); }
    QByteArray out, err;
};

// Fills the sheet callback that RunCommandLine takes. The runs made with it ask for JSON, so it
// answers with a text and writes nothing.
QString NoSheets(const TSheetJob&) { return QStringLiteral("no sheets here"); }

// Rolls the same character twice, through the window and through the command line, for the tests
// to compare. The clock reading given to the base class, 21, 7, 45, 93, must stay equal to the
// "21:07:45.93" passed as --at in this file, or the two sides roll from different times.
class WindowAndCommandLine : public NpcWindowTest {
protected:
    WindowAndCommandLine() : NpcWindowTest(21, 7, 45, 93) {}

    void SetUp() override
    {
        NpcWindowTest::SetUp();
        // The first line holds the number of names that follow, 5 here and 4 in the next file, so
        // adding a name means raising it.
        folder.Write(QStringLiteral("MNAMES.DTA"), "5\r\nAldo\r\nBrann\r\nCorin\r\nDunstan\r\nEamon\r\n");
        folder.Write(QStringLiteral("FNAMES.DTA"), "4\r\nFaye\r\nGwen\r\nHild\r\nIona\r\n");
    }

    // The window opened on `settings` (section "NPC"), rolled by a click on ROLL.
    TNpcRecord WindowRoll(const QByteArray& settings, const QString& typedName = QString())
    {
        folder.Write(QStringLiteral("QUORL.INI"), "[NPC]\r\n" + settings);
        // Cleared because a test may roll several times: a roll that produced nothing would
        // otherwise hand back the previous character.
        run.currentCharacter = TNpcRecord();
        NpcGeneratorWindow f = Open();
        // A null string, the default, leaves the name field alone. An empty but non-null one would
        // still open the page and click into the field.
        if (!typedName.isNull()) {
            // The name field is on the fifth page, index 4, which has to be in front before the
            // field can take a real click and keystrokes.
            QTest::mouseClick(f.PageTabs(), Qt::LeftButton, Qt::NoModifier, f.PageTabs()->tabRect(4).center());
            Click(f.NameEdit());
            QTest::keyClicks(f.NameEdit(), typedName);
        }
        Click(f.RollButton());
        // EXPECT and not ASSERT, because an assertion that returns early cannot be used in a
        // function that returns a value.
        EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(u'\n').toStdString();
        EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(u'\n').toStdString();
        Close(f);
        return run.currentCharacter;
    }

    // The first character of `quorl npc ARGS --at <the window's time> --format json`.
    QByteArray CommandLineRoll(const QStringList& args)
    {
        Buffers b;
        // The caller's options go between the command and the fixed time and format. A nonzero
        // exit code is reported with the error text, and whatever was written is still returned
        // for the comparison.
        const int code = RunCommandLine(QStringList{QStringLiteral("quorl"), QStringLiteral("npc")} + args
                                            + QStringList{QStringLiteral("--at"), QStringLiteral("21:07:45.93"),
                                                          QStringLiteral("--format"), QStringLiteral("json")},
                                        b, NoSheets);
        EXPECT_EQ(code, 0) << b.err.toStdString();
        return b.out;
    }
};

// Tests turn one choice to manual by replacing its text in here. QByteArray::replace changes
// nothing when the text is not found, so the spelling here and in those calls must agree.
const QByteArray kAllAuto = "RACE.AUTO.CHECKED=True\r\nCLASS.AUTO.CHECKED=True\r\nHP.AUTO.CHECKED=True\r\n"
                            "AC.AUTO.CHECKED=True\r\nLEVEL.AUTO.CHECKED=True\r\nSEX.AUTO.CHECKED=True\r\n"
                            "GOLD.AUTO.CHECKED=True\r\nALIGN.AUTO.CHECKED=True\r\nNAME.AUTO.CHECKED=True\r\n";

TEST_F(WindowAndCommandLine, TheFirstCharacterIsTheWindowsForEveryClass)
{
    // CLASS.SET holds the class as its number in TCharClass, and ClassItems is read by that same
    // number to get the word for --class, so list and enum must keep one order.
    for (int c = 0; c < kCharClassCount; ++c) {
        QByteArray settings = kAllAuto;
        settings.replace("CLASS.AUTO.CHECKED=True", "CLASS.AUTO.CHECKED=False");
        settings += "CLASS.SET=" + QByteArray::number(c) + "\r\n";
        const TNpcRecord window = WindowRoll(settings);
        // Proves that the setting reached the window. Comparing the two rolls alone would not tell
        // which of the sides had ignored the class.
        EXPECT_EQ(window.CharClass, TCharClass(c));
        EXPECT_EQ(CommandLineRoll({QStringLiteral("--class"), QString::fromLatin1(ClassItems[size_t(c)]).toLower()}),
                  CharactersAsJson({window}))
            << ClassItems[size_t(c)];
    }
}

TEST_F(WindowAndCommandLine, AManualRaceWithALevelRangeAndEverythingAutomatic)
{
    QByteArray settings = kAllAuto;
    settings.replace("RACE.AUTO.CHECKED=True", "RACE.AUTO.CHECKED=False");
    // Race 3 is the dwarf, as the check below confirms. The scroll values 4 and 9 are the ends of
    // the range, both included, and match "4-9" on the command line.
    settings += "RACE.SET=3\r\nRANGE.CHECKED=True\r\nFROM.SCROLL=4\r\nTO.SCROLL=9\r\n";
    const TNpcRecord window = WindowRoll(settings);
    EXPECT_EQ(window.Race, raDwarf);
    EXPECT_GE(window.Level, 4);
    EXPECT_LE(window.Level, 9);
    EXPECT_EQ(CommandLineRoll({QStringLiteral("--race"), QStringLiteral("Dwarf"), QStringLiteral("--levels"),
                               QStringLiteral("4-9")}),
              CharactersAsJson({window}));
    // With no options at all the command line is expected to choose everything itself, like the
    // window with all its boxes checked.
    EXPECT_EQ(CommandLineRoll({}), CharactersAsJson({WindowRoll(kAllAuto)}));
}

TEST_F(WindowAndCommandLine, ANamedCharacterWithEveryValueSet)
{
    // Every list and field of the window set, the name typed.
    const QByteArray settings = "RACE.SET=2\r\nCLASS.SET=7\r\nSEX.SET=1\r\nGOLD.SET=4321\r\nLEVEL.SET=13\r\n"
                                "HIT.POINTS=77\r\nARMOR.CLASS=-3\r\nALIGNMENT=6\r\n";
    // The settings carry no AUTO entries, and the result must show the given values as they stand.
    // Here race 2 is elf, class 7 ranger, sex 1 female and alignment 6 chaotic good.
    const TNpcRecord window = WindowRoll(settings, QStringLiteral("Sorcha of the Vale"));
    EXPECT_EQ(window.Name, QStringLiteral("Sorcha of the Vale"));
    // The words are given in mixed forms, "elf" beside "FEMALE" and "chaotic-good" with a hyphen,
    // while other tests pass "Dwarf" and "true neutral". Case and hyphen must not matter.
    EXPECT_EQ(CommandLineRoll({QStringLiteral("--race"), QStringLiteral("elf"), QStringLiteral("--class"),
                               QStringLiteral("ranger"), QStringLiteral("--sex"), QStringLiteral("FEMALE"),
                               QStringLiteral("--gold"), QStringLiteral("4321"), QStringLiteral("--level"),
                               QStringLiteral("13"), QStringLiteral("--hp"), QStringLiteral("77"), QStringLiteral("--ac"),
                               QStringLiteral("-3"), QStringLiteral("--align"), QStringLiteral("chaotic-good"),
                               QStringLiteral("--name"), QStringLiteral("Sorcha of the Vale")}),
              CharactersAsJson({window}));
}

TEST_F(WindowAndCommandLine, ThePdfsTextIsTheWindowsPrintedSheet)
{
    if (!HavePdfToText())
        GTEST_SKIP() << PdfToolMissing();
    QTemporaryDir dir;
    const QString printed = dir.filePath(QStringLiteral("printed.pdf"));
    const QString written = dir.filePath(QStringLiteral("written.pdf"));

    // The window's PRINT, on a printer that writes a PDF file.
    const QByteArray settings = "RACE.SET=5\r\nCLASS.SET=2\r\nSEX.SET=0\r\nGOLD.SET=90\r\nLEVEL.SET=18\r\n"
                                "HIT.POINTS=-3\r\nARMOR.CLASS=7\r\nALIGNMENT=4\r\n";
    folder.Write(QStringLiteral("QUORL.INI"), "[NPC]\r\n" + settings);
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    pdf.setOutputFileName(printed);
    TPrinterCanvas page(&pdf);
    // While this object lives, the window's PRINT draws on page and so into printed.pdf. It is
    // declared after the printer and the canvas so that it goes first and never refers to a
    // destroyed canvas.
    ScopedJobCanvas scope(&page);
    NpcGeneratorWindow f = Open();
    QTest::mouseClick(f.PageTabs(), Qt::LeftButton, Qt::NoModifier, f.PageTabs()->tabRect(4).center());
    Click(f.NameEdit());
    QTest::keyClicks(f.NameEdit(), QStringLiteral("Pip"));
    Click(f.RollButton());
    Click(f.PrintButton());
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(u'\n').toStdString();
    Close(f);

    // The program's own command line, as a shell starts it.
    QProcess quorl;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Without these two variables the program gets neither a display nor the platform plugin
    // chosen for the test run, so writing a PDF has to work without a screen.
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    quorl.setProcessEnvironment(env);
    quorl.start(QStringLiteral(QUORL_PROGRAM),
                {QStringLiteral("npc"), QStringLiteral("--race"), QStringLiteral("halfling"), QStringLiteral("--class"),
                 QStringLiteral("wizard"), QStringLiteral("--sex"), QStringLiteral("male"), QStringLiteral("--gold"),
                 QStringLiteral("90"), QStringLiteral("--level"), QStringLiteral("18"), QStringLiteral("--hp"),
                 QStringLiteral("-3"), QStringLiteral("--ac"), QStringLiteral("7"), QStringLiteral("--align"),
                 QStringLiteral("true neutral"), QStringLiteral("--name"), QStringLiteral("Pip"), QStringLiteral("--at"),
                 QStringLiteral("21:07:45.93"), QStringLiteral("--pdf"), written});
    // A program that hangs fails the test after 60 seconds. The exit code is read only once the
    // process has ended.
    ASSERT_TRUE(quorl.waitForFinished(60000));
    ASSERT_EQ(quorl.exitCode(), 0) << quorl.readAllStandardError().toStdString();

    const auto windowText = PdfText(printed);
    const auto commandText = PdfText(written);
    ASSERT_TRUE(windowText && commandText);
    // Checked separately because two empty texts would also be equal.
    EXPECT_TRUE(windowText->contains(QStringLiteral("Name : Pip"))) << windowText->toStdString();
    EXPECT_EQ(*commandText, *windowText);
    EXPECT_EQ(PdfPages(written), PdfPages(printed));
}

TEST_F(WindowAndCommandLine, SheetsOfABatchAreEachTheSheetOfItsCharacter)
{
    if (!HavePdfToText())
        GTEST_SKIP() << PdfToolMissing();
    QTemporaryDir dir;
    TSheetJob job;
    job.TitleFace = QStringLiteral("ARIEL");
    for (const char* name : {"Ash", "Birch", "Cedar"}) {
        TNpcRecord r;
        // Only name, class and level are set, and the names alone differ, so a page in the wrong
        // place shows up by its name.
        r.Name = QString::fromLatin1(name);
        r.CharClass = ccDruid;
        r.Level = 3;
        job.Characters.push_back(r);
    }
    job.PdfFile = dir.filePath(QStringLiteral("batch.pdf"));
    WriteSheets(job);
    const auto pages = PdfPages(job.PdfFile);
    ASSERT_TRUE(pages.has_value());
    ASSERT_EQ(pages->size(), 3u);

    // Page k alone is what one PRINT of character k gives.
    for (size_t k = 0; k < 3; ++k) {
        const QString one = dir.filePath(QStringLiteral("one%1.pdf").arg(k));
        QPrinter pdf(QPrinter::HighResolution);
        pdf.setOutputFormat(QPrinter::PdfFormat);
        pdf.setOutputFileName(one);
        TPrinterCanvas page(&pdf);
        TReportPrinter rp(&page);
        rp.OnPrint = [&](TReportPrinter& p) { DrawCharacterSheet(p, job.Characters[k], job.TitleFace); };
        rp.Execute();
        QProcess split;
        // Pages are counted from 1 by pdftotext, so character k is on page k + 1; equal -f and -l
        // pick that page alone, and the final "-" sends the text to standard output. The result is
        // compared with PdfText, so both must extract text in the same way.
        split.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(k + 1),
                                                  QStringLiteral("-l"), QString::number(k + 1), job.PdfFile,
                                                  QStringLiteral("-")});
        ASSERT_TRUE(split.waitForFinished(30000));
        EXPECT_EQ(QString::fromUtf8(split.readAllStandardOutput()), *PdfText(one)) << k;
    }

    // A printer that is not there takes no job.
    job.ToPrinter = true;
    job.PrinterName = QStringLiteral("Quorl_No_Such_Queue");
    EXPECT_THROW(WriteSheets(job), QuorlError);
}

} // namespace
