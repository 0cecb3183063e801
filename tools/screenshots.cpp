// Renders every window of Quorl into PNG files for the README, with real content:
// a rolled character, generated monsters, a thrown die. Run on the offscreen platform.
#include "app/about_box.h"
#include "app/dm_form.h"
#include "app/info_form.h"
#include "app/panel_clock.h"
#include "app/util_form.h"
#include "combat/ui/combat_form.h"
#include "dice/ui/dice_form.h"
#include "doubles/ui/page_canvases.h"
#include "npc/character.h"
#include "npc/ui/character_sheet.h"
#include "npc/ui/npc_form.h"
#include "platform/ui/application.h"
#include "platform/ui/radio_group.h"
#include "platform/ui/spin_edit.h"
#include "platform/utf8_locale.h"
#include "print/ui/page_canvas.h"
#include "print/ui/report_printer.h"
#include "run/run_state.h"
#include "settings/ini_editor.h"
#include "settings/ui/settings_file_forms.h"
#include "support/fixtures.h"
#include "support/ui/combat_window.h"
#include "support/ui/dice_window.h"
#include "support/ui/main_window.h"
#include "support/ui/npc_window.h"
#include "support/ui/widgets.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <cstdio>

namespace {

// Set in main before the first picture is saved, as is theRun, which every Session dereferences.
QString outDir;
// The pictures are taken in one run of the program, one window after another.
TRunState* theRun = nullptr;

// A picture that cannot be written is reported on stderr and the run goes on with the next one.
void Save(QWidget* w, const QString& name)
{
    const QString path = outDir + u'/' + name + QStringLiteral(".png");
    if (!GrabToPng(w, path))
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
    else
        std::printf("%s\n", qPrintable(path));
}

// A machine of fixed figures, so the pictures do not change from one run to the next.
struct ExampleMachine : ScopedSystemFigures {
    ExampleMachine()
    {
        lockKeys = 1; // Num Lock on
        resources = {63, 97, 12};
        osVersion = {6, 1};
        libraryVersion = {2, 36};
        freeMemory = 7'843'000'000;
        freeDiskSpace = 118'400'000'000;
        userName = QStringLiteral("Dana the Game Master");
    }
};

// The surroundings of one group of pictures: a program folder, scripted dialogs, fixed machine
// figures, a fixed clock and a settings editor. Each group makes its own, but run refers to the
// one state that main owns, so what one window leaves there is seen by the next group.
struct Session {
    TempProgramFolder folder;
    ScriptedDialogs dialogs;
    ExampleMachine machine;
    ScopedClock clock{20, 15, 42, 37};
    TIniEditor ini;
    TRunState& run = *theRun;
    Session()
    {
        ini.SetFileName(QStringLiteral("QUORL.INI"));
        ini.SetFileLocation(TFileLocation::ApplicationPath);
        // QFile::copy does not overwrite, which is no hindrance here because the copies go into
        // this session's own temporary folder.
        for (const char* name : {"MNAMES.DTA", "FNAMES.DTA"})
            QFile::copy(QStringLiteral(QUORL_SOURCE_DIR "/data/") + QLatin1String(name), folder.File(QLatin1String(name)));
    }
};

// Builds a window with the run state if its constructor takes one, otherwise with the settings
// alone. The choice is made at compile time, so the branch that does not fit T is never
// instantiated. The caller must hand the result to Close.
template <class T>
T* Open(Session& s)
{
    T* form;
    if constexpr (std::is_constructible_v<T, QWidget*, TIniEditor&, TRunState&>)
        form = new T(nullptr, s.ini, s.run);
    else
        form = new T(nullptr, s.ini);
    ShowActive(form);
    return form;
}

// The form is destroyed here, so the pointer must not be used afterwards.
template <class T>
void Close(T* form)
{
    form->close();
    DestroyForm(form);
}

void MainWindow()
{
    Session s;
    // Built by hand because this constructor takes only the run state, a form that Open does not
    // cover.
    auto* form = new TDM_FORM(s.run);
    ShowActive(form);
    QTest::qWait(300); // a tick of the clock panel reads the lock keys
    Save(form, QStringLiteral("main"));
    Click(MainWindowPage(form).ClockPanel());
    QTest::qWait(300);
    Save(form, QStringLiteral("main-resources"));
    form->close();
    DestroyForm(form);

    TAboutBoxDlg about(nullptr);
    about.ProductName = QStringLiteral("Quorl");
    about.Version = QStringLiteral("1.1");
    about.Copyright = kQuorlCopyright;
    about.Comments = kQuorlContact;
    // The box lives on the stack, so it goes at the end of the function and must not be passed to
    // Close, which is for forms made with new.
    TAboutBox box;
    about.Fill(box);
    ShowActive(&box);
    Save(&box, QStringLiteral("about"));
}

void Information()
{
    Session s;
    // These two windows take only a parent, so they too are made without Open, but they end
    // through Close like the others.
    auto* info = new TINFO_FORM(nullptr);
    ShowActive(info);
    Save(info, QStringLiteral("info"));
    Close(info);
    auto* util = new TUTIL_FORM(nullptr);
    ShowActive(util);
    Save(util, QStringLiteral("utilities"));
    Close(util);
}

void DiceRoller()
{
    Session s;
    const DiceWindow dice(Open<TDICE_FORM>(s));
    dice.Select(4); // six sides
    // The count is set before Roll so that the picture shows a throw of three dice.
    dice.DiceCountSpin()->SetValue(3);
    dice.Roll();
    Save(dice.Form(), QStringLiteral("dice"));
    Close(dice.Form());
}

void Combat()
{
    Session s;
    auto* manual = Open<TCOMBAT_FORM>(s);
    Save(manual, QStringLiteral("combat-manual"));
    Close(manual);
    // Written between the two windows: the first is pictured without these settings, and the
    // second opens with them in place.
    s.folder.Write(QStringLiteral("QUORL.INI"),
                   "[COMBAT]\nMONSTER.AUTO=True\nMONSTER.QTY=7\nMONSTER.HD=3\nMONSTER.HP=5\nHP.MULTIPLIER=0\n");
    auto* form = Open<TCOMBAT_FORM>(s);
    CombatWindowPage(form).Generate();
    Save(form, QStringLiteral("combat"));
    Close(form);
}

void NpcGenerator()
{
    Session s;
    s.folder.Write(QStringLiteral("QUORL.INI"),
                   "[NPC]\nRACE.AUTO.CHECKED=True\nCLASS.AUTO.CHECKED=True\nHP.AUTO.CHECKED=True\n"
                   "AC.AUTO.CHECKED=True\nLEVEL.AUTO.CHECKED=True\nSEX.AUTO.CHECKED=True\n"
                   "GOLD.AUTO.CHECKED=True\nALIGN.AUTO.CHECKED=True\nNAME.AUTO.CHECKED=True\n");
    // A clock reading that rolls a spell caster, so the spell panel shows.
    for (int hundredths = 0; hundredths < 100; ++hundredths) {
        // The clock is set before the window is opened, so both its construction and the roll
        // happen under this reading.
        s.clock.Set(20, 15, 42, hundredths);
        auto* probe = Open<TNPC_FORM>(s);
        const NpcGeneratorWindow npc(probe);
        Click(npc.RollButton());
        const TNpcRecord& rolled = s.run.currentCharacter;
        const bool caster = rolled.CharClass == ccWizard || rolled.CharClass == ccCleric;
        // A wizard of level 2 is passed over and a cleric of level 3 is taken. If none of the
        // hundred readings gives such a caster, no generator window is saved, and the sheet below
        // shows the last character rolled.
        if (caster && rolled.Level >= 3) {
            Save(probe, QStringLiteral("npc-main"));
            // Starts at 1 because npc-main already stands for page 0; four tabs would give
            // npc-page1 to npc-page3.
            for (int page = 1; page < npc.PageTabs()->count(); ++page) {
                npc.PageTabs()->setCurrentIndex(page);
                ProcessEvents();
                Save(probe, QStringLiteral("npc-page%1").arg(page));
            }
            Close(probe);
            break;
        }
        Close(probe);
    }
    TImageCanvas canvas(100);
    TReportPrinter printer(&canvas);
    // The drawing is supplied as a callback, so it has to be set before Execute. The character
    // comes from the run state, which outlives the window that rolled it.
    printer.OnPrint = [&s](TReportPrinter& p) { DrawCharacterSheet(p, s.run.currentCharacter, QStringLiteral("ARIEL")); };
    printer.Execute();
    const QString path = outDir + QStringLiteral("/sheet.png");
    canvas.Image().save(path, "PNG");
    std::printf("%s\n", qPrintable(path));
}

} // namespace

int main(int argc, char** argv)
{
    UseUtf8Characters();
    // Qt reads this variable when the application object is constructed, so it must be set before
    // app. A platform already named in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication app(argc, argv);
    UseSettingsFileForWindows();
    SetApplicationTitle(QStringLiteral("Quorl 1.2 for Windows"));
    // The first argument names the output folder; without one the pictures go to docs under the
    // current directory.
    outDir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs");
    TRunState run;
    // The run state sits in main's frame and so outlives each Session that refers to it.
    theRun = &run;
    QDir().mkpath(outDir);
    MainWindow();
    Information();
    DiceRoller();
    Combat();
    NpcGenerator();
    return 0;
}
