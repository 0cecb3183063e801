#include "app/dm_form.h"

#include "app/about_box.h"
#include "app/app_art.h"
#include "app/info_form.h"
#include "app/panel_clock.h"
#include "app/util_form.h"
#include "combat/ui/combat_form.h"
#include "dice/dice.h"
#include "dice/ui/dice_form.h"
#include "npc/printer_font.h"
#include "npc/ui/npc_form.h"
#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/locale_text.h"
#include "platform/program_path.h"
#include "platform/ui/control_table.h"
#include "platform/ui/look.h"
#include "settings/ini_editor.h"
#include "settings/settings_table.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

namespace {
TDM_FORM* mainWindow = nullptr;

QToolButton* SpeedButton(QWidget* bar, int left, const QString& hint, Glyph glyph)
{
    auto* b = new QToolButton(bar);
    b->setGeometry(left, 7, 34, 34);
    b->setToolTip(hint);
    // A picture says nothing to a screen reader: the hint is also its name.
    b->setAccessibleName(hint);
    b->setIcon(GlyphIcon(glyph, 26));
    b->setIconSize(QSize(26, 26));
    // A click leaves the focus where it was, as a speed button's does; Tab reaches it,
    // since the about box and the information window open from nowhere else.
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

QPushButton* CommandButton(QWidget* parent, int left, const QString& caption, const QString& hint, Glyph glyph)
{
    auto* b = new QPushButton(GlyphIcon(glyph, 16), caption, parent);
    b->setGeometry(left, 339, 77, 36);
    b->setIconSize(QSize(16, 16));
    b->setToolTip(hint);
    b->setAccessibleName(caption.trimmed()); // "   DICE" is read as "DICE"
    b->setFont(PixelFont(QStringLiteral("Arial"), 11, true));
    b->setAutoDefault(false);
    return b;
}
} // namespace

TDM_FORM* DM_FORM() { return mainWindow; }

TDM_FORM::TDM_FORM() : TForm(nullptr), settings_(MakeSettings())
{
    mainWindow = this;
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

    Panel2 = new QFrame(this);
    Panel2->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel2->setGeometry(0, 0, 640, 49);
    ABOUTSPD_BTN = SpeedButton(Panel2, 8, QStringLiteral("About Quorl"), Glyph::About);
    INFOSPD_BTN = SpeedButton(Panel2, 45, QStringLiteral("Quorl Information"), Glyph::Info);
    SpeedButton2 = SpeedButton(Panel2, 82, QStringLiteral("Roll Dice"), Glyph::Dice);
    NPCSPD_BTN = SpeedButton(Panel2, 119, QStringLiteral("NPC Generation"), Glyph::Npc);
    COMBATSPD_BTN = SpeedButton(Panel2, 156, QStringLiteral("COMBAT!"), Glyph::Combat);
    QUITSPD_BTN = SpeedButton(Panel2, 591, QStringLiteral("Quit Quorl"), Glyph::Quit);

    Bevel1 = MakeBevel(this, QRect(33, 70, 217, 145), true);
    Image1 = new QLabel(this);
    Image1->setGeometry(65, 82, 154, 64);
    Image1->setScaledContents(true);
    Image1->setPixmap(LogoPicture(QSize(154, 64)));
    Panel1 = MakePanel(this, QRect(46, 155, 192, 47), QStringLiteral("Quorl 1.2"), kRed);
    Panel1->setFont(PixelFont(QStringLiteral("Arial"), 32, true, true));
    SetTextColor(Panel1, Qt::black);

    CMD_BEVEL = MakeBevel(this, QRect(17, 332, 595, 50), true);
    COMBAT_BTN = CommandButton(this, 31, QStringLiteral("Combat"), QStringLiteral("COMBAT! MONSTER TRACKING...."), Glyph::Combat);
    BitBtn2 = CommandButton(this, 113, QStringLiteral("NPC Gen"), QStringLiteral("Auto Rollup of Players/NPCs"), Glyph::Npc);
    DIE_BTN = CommandButton(this, 195, QStringLiteral("   DICE"), QStringLiteral("Computerized Die Roller"), Glyph::Dice);
    BitBtn3 = CommandButton(this, 277, QStringLiteral("ROOM Gen"), QStringLiteral("Still Under Development"), Glyph::Room);
    BitBtn5 = CommandButton(this, 359, QStringLiteral("Reference"), QStringLiteral("Still Under Development"), Glyph::Reference);
    UTIL_BTN = CommandButton(this, 441, QStringLiteral("Utilities"), QStringLiteral("Miscellaneous Quorl Utilities"), Glyph::Utilities);
    CLOSE_BTN = CommandButton(this, 523, QStringLiteral("CLOSE"), QStringLiteral("Quit Quorl"), Glyph::Close);

    PanelClock1 = new TPanelClock(this);
    PanelClock1->setGeometry(199, 390, 238, 29);
    PanelClock1->SetBevel(bvRaised);
    PanelClock1->SetBevelWidth(3);
    PanelClock1->SetSpace(2);
    PanelClock1->setFont(PixelFont(QStringLiteral("Times New Roman"), 13, true));
    PanelClock1->SetFontColor(kBlue);
    PanelClock1->SetAlertFont(PixelFont(QStringLiteral("Times New Roman"), 13), kRed);
    PanelClock1->SetAlertLevel(15);
    PanelClock1->SetHint(QStringLiteral("Click to see system resources"));
    PanelClock1->SetHint2(QStringLiteral("Click to see clock"));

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
    if (mainWindow == this)
        mainWindow = nullptr;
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
    t.Str("FONT.NAME", QStringLiteral("ARIEL"), [] { return PrinterFontName(); },
          [](const QString& name) { PrinterFontName() = name; });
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
void TDM_FORM::OpenDice() { OpenToolWindow<TDICE_FORM>(this, *QUORL_INI_); }
void TDM_FORM::OpenNpc() { OpenToolWindow<TNPC_FORM>(this, *QUORL_INI_); }
void TDM_FORM::OpenCombat() { OpenToolWindow<TCOMBAT_FORM>(this, *QUORL_INI_); }
void TDM_FORM::UTIL_BTNClick() { OpenToolWindow<TUTIL_FORM>(this); }
void TDM_FORM::CLOSE_BTNClick() { close(); }
