#include "app/dm_form.h"

#include "app/about_box.h"
#include "app/app_art.h"
#include "app/info_form.h"
#include "app/panel_clock.h"
#include "app/util_form.h"
#include "combat/ui/combat_form.h"
#include "dice/dice.h"
#include "dice/ui/dice_form.h"
#include "npc/ui/npc_form.h"
#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/locale_text.h"
#include "platform/program_path.h"
#include "platform/ui/control_table.h"
#include "platform/ui/look.h"
#include "run/run_state.h"
#include "settings/ini_editor.h"
#include "settings/settings_table.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

namespace {

// A speed button of the icon bar: a glyph, 34 pixels square, 7 below the bar's top.
TControlRow IconRow(TKeptIn keptIn, QFrame* const& bar, int left, const char* hint, Glyph glyph)
{
    return {ckOwn, keptIn, QRect(left, 7, 34, 34), "", hint, {}, {}, [&bar, hint, glyph](QWidget*) -> QWidget* {
                auto* b = new QToolButton(bar);
                // A picture says nothing to a screen reader: the hint is also its name.
                b->setAccessibleName(QString::fromUtf8(hint));
                b->setIcon(GlyphIcon(glyph, 26));
                b->setIconSize(QSize(26, 26));
                // A click leaves the focus where it was, as a speed button's does; Tab
                // reaches it, since the about box and the information window open from
                // nowhere else.
                b->setFocusPolicy(Qt::TabFocus);
                return b;
            }};
}

// A button of the command row: a glyph and a caption, 77 x 36 pixels, 339 from the top.
TControlRow CommandRow(TKeptIn keptIn, int left, const char* caption, const char* hint, Glyph glyph)
{
    return {ckOwn, keptIn, QRect(left, 339, 77, 36), caption, hint, {}, {}, [caption, glyph](QWidget* parent) -> QWidget* {
                const QString text = QString::fromUtf8(caption);
                auto* b = new QPushButton(GlyphIcon(glyph, 16), text, parent);
                b->setIconSize(QSize(16, 16));
                b->setAccessibleName(text.trimmed()); // "   DICE" is read as "DICE"
                b->setFont(PixelFont(QStringLiteral("Arial"), 11, true));
                b->setAutoDefault(false);
                return b;
            }};
}
} // namespace

TDM_FORM::TDM_FORM(TRunState& run) : TForm(nullptr), run_(run), settings_(MakeSettings())
{
    run_.mainWindow = this;
    setObjectName(QStringLiteral("DM_FORM"));
    // The program's own window, with a task-bar entry, not a dialog of some other one.
    setWindowFlags((windowFlags() & ~Qt::WindowType_Mask) | Qt::Window);
    setWindowTitle(QStringLiteral("Quorl for Windows 1.2"));
    resize(640, 457);
    setFont(PixelFont(QStringLiteral("System"), 14, true));
    SetTextColor(this, Qt::black);

    QUORL_INI_ = new TIniEditor(this);
    // The one settings file the placements use too: beside the program, or the user's
    // own where the program's folder is closed to the user.
    QUORL_INI_->SetFileName(SettingsFilePath());
    QUORL_INI_->SetFileLocation(TFileLocation::PathInFileName);
    DM_POS = KeepPlacement(QStringLiteral("DM_FORM"));
    ABOUT_DM = new TAboutBoxDlg(this);
    ABOUT_DM->ProductName = QStringLiteral("Quorl");
    ABOUT_DM->Version = QStringLiteral("1.1");
    ABOUT_DM->Copyright = kQuorlCopyright;
    ABOUT_DM->Comments = kQuorlContact;

    BuildControls();
    BindControls();
}

void TDM_FORM::BuildControls()
{
    MakeControls(this, {
        {ckOwn, KEPT(Panel2), QRect(0, 0, 640, 49), "", "", {}, {}, [](QWidget* parent) -> QWidget* {
             auto* bar = new QFrame(parent);
             bar->setFrameStyle(QFrame::Panel | QFrame::Raised);
             return bar;
         }},
        IconRow(KEPT(ABOUTSPD_BTN), Panel2, 8, "About Quorl", Glyph::About),
        IconRow(KEPT(INFOSPD_BTN), Panel2, 45, "Quorl Information", Glyph::Info),
        IconRow(KEPT(SpeedButton2), Panel2, 82, "Roll Dice", Glyph::Dice),
        IconRow(KEPT(NPCSPD_BTN), Panel2, 119, "NPC Generation", Glyph::Npc),
        IconRow(KEPT(COMBATSPD_BTN), Panel2, 156, "COMBAT!", Glyph::Combat),
        IconRow(KEPT(QUITSPD_BTN), Panel2, 591, "Quit Quorl", Glyph::Quit),
        {ckRaisedBevel, KEPT(Bevel1), QRect(33, 70, 217, 145)},
        {ckPicture, KEPT(Image1), QRect(65, 82, 154, 64)},
        {ckBanner, KEPT(Panel1), QRect(46, 155, 192, 47)},
        {ckRaisedBevel, KEPT(CMD_BEVEL), QRect(17, 332, 595, 50)},
        CommandRow(KEPT(COMBAT_BTN), 31, "Combat", "COMBAT! MONSTER TRACKING....", Glyph::Combat),
        CommandRow(KEPT(BitBtn2), 113, "NPC Gen", "Auto Rollup of Players/NPCs", Glyph::Npc),
        CommandRow(KEPT(DIE_BTN), 195, "   DICE", "Computerized Die Roller", Glyph::Dice),
        CommandRow(KEPT(BitBtn3), 277, "ROOM Gen", "Still Under Development", Glyph::Room),
        CommandRow(KEPT(BitBtn5), 359, "Reference", "Still Under Development", Glyph::Reference),
        CommandRow(KEPT(UTIL_BTN), 441, "Utilities", "Miscellaneous Quorl Utilities", Glyph::Utilities),
        CommandRow(KEPT(CLOSE_BTN), 523, "CLOSE", "Quit Quorl", Glyph::Close),
        {ckOwn, KEPT(PanelClock1), QRect(199, 390, 238, 29), "", "Click to see system resources", {}, {},
         [](QWidget* parent) -> QWidget* { return new TPanelClock(parent); }},
    });

    Image1->setPixmap(LogoPicture(QSize(154, 64)));
    PanelClock1->SetBevel(bvRaised);
    PanelClock1->SetBevelWidth(3);
    PanelClock1->SetSpace(2);
    PanelClock1->setFont(PixelFont(QStringLiteral("Times New Roman"), 13, true));
    PanelClock1->SetFontColor(kBlue);
    PanelClock1->SetAlertFont(PixelFont(QStringLiteral("Times New Roman"), 13), kRed);
    PanelClock1->SetAlertLevel(15);
    PanelClock1->SetHint2(QStringLiteral("Click to see clock"));
}

void TDM_FORM::BindControls()
{
    // Left to right along the icon bar, then the command row, then the clock; the
    // window still opens with the focus on the first command button.
    ChainTabOrder({ABOUTSPD_BTN, INFOSPD_BTN, SpeedButton2, NPCSPD_BTN, COMBATSPD_BTN, QUITSPD_BTN, COMBAT_BTN, BitBtn2,
                   DIE_BTN, BitBtn3, BitBtn5, UTIL_BTN, CLOSE_BTN, PanelClock1});
    COMBAT_BTN->setFocus();

    Bind(ABOUTSPD_BTN, &QToolButton::clicked, this, &TDM_FORM::ABOUTSPD_BTNClick);
    Bind(INFOSPD_BTN, &QToolButton::clicked, this, &TDM_FORM::INFOSPD_BTNClick);
    Bind(SpeedButton2, &QToolButton::clicked, this, &TDM_FORM::OpenDice);
    Bind(NPCSPD_BTN, &QToolButton::clicked, this, &TDM_FORM::OpenNpc);
    Bind(COMBATSPD_BTN, &QToolButton::clicked, this, &TDM_FORM::OpenCombat);
    Bind(QUITSPD_BTN, &QToolButton::clicked, this, &TDM_FORM::CLOSE_BTNClick);
    Bind(COMBAT_BTN, &QPushButton::clicked, this, &TDM_FORM::OpenCombat);
    Bind(BitBtn2, &QPushButton::clicked, this, &TDM_FORM::OpenNpc);
    Bind(DIE_BTN, &QPushButton::clicked, this, &TDM_FORM::OpenDice);
    Bind(UTIL_BTN, &QPushButton::clicked, this, &TDM_FORM::UTIL_BTNClick);
    Bind(CLOSE_BTN, &QPushButton::clicked, this, &TDM_FORM::CLOSE_BTNClick);
    // "ROOM Gen" and "Reference" are kept for future tools: enabled, and they do nothing.
}

TDM_FORM::~TDM_FORM()
{
    if (run_.mainWindow == this)
        run_.mainWindow = nullptr;
}

void TDM_FORM::FormShow()
{
    if (!centred_) {
        centred_ = true;
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect r = frameGeometry();
            r.moveCenter(screen->availableGeometry().center());
            move(r.topLeft());
        }
    }
}

void TDM_FORM::FormActivate()
{
    Reseed();
    settings_.Read(*QUORL_INI_);
}

void TDM_FORM::FormClose() { settings_.Write(*QUORL_INI_); }

TSettingsTable TDM_FORM::MakeSettings()
{
    TSettingsTable t(QStringLiteral("MAIN"));
    t.Str("LASTRUN", QString(), [] { return DateTimeText(Clock::Instance().Now()); }, nullptr);
    t.InSection(QStringLiteral("PRINTER"));
    t.Str("FONT.NAME", QStringLiteral("ARIEL"), [this] { return run_.printerFontName; },
          [this](const QString& name) { run_.printerFontName = name; });
    t.Int16("FONT.SIZE", 10, [this] { return printerFontSize_; }, [this](int16_t size) { printerFontSize_ = size; });
    return t;
}

void TDM_FORM::resizeEvent(QResizeEvent* event)
{
    TForm::resizeEvent(event);
    // The icon bar is aligned to the top: it spans the window, however wide.
    Panel2->setGeometry(0, 0, width(), Panel2->height());
}

void TDM_FORM::ABOUTSPD_BTNClick() { ABOUT_DM->Execute(); }
void TDM_FORM::INFOSPD_BTNClick() { OpenToolWindow<TINFO_FORM>(this); }
void TDM_FORM::OpenDice() { OpenToolWindow<TDICE_FORM>(this, *QUORL_INI_, run_); }
void TDM_FORM::OpenNpc() { OpenToolWindow<TNPC_FORM>(this, *QUORL_INI_, run_); }
void TDM_FORM::OpenCombat() { OpenToolWindow<TCOMBAT_FORM>(this, *QUORL_INI_); }
void TDM_FORM::UTIL_BTNClick() { OpenToolWindow<TUTIL_FORM>(this); }
void TDM_FORM::CLOSE_BTNClick() { close(); }
