#include "npc/ui/npc_form.h"

#include "npc/character.h"
#include "npc/printer_font.h"
#include "npc/rules.h"
#include "npc/ui/bevel_caption.h"
#include "npc/ui/character_sheet.h"
#include "npc/ui/npc_art.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/ui/accessible.h"
#include "platform/ui/handler.h"
#include "platform/ui/control_table.h"
#include "platform/ui/look.h"
#include "platform/ui/printer.h"
#include "platform/ui/radio_group.h"
#include "platform/ui/scroll_bar.h"
#include "platform/ui/spin_edit.h"
#include "settings/ini_editor.h"
#include "settings/settings_table.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabBar>
#include <algorithm>

TNpcModes& NpcModes()
{
    static TNpcModes modes;
    return modes;
}

namespace {

const QString kSection = QStringLiteral("NPC");

// Design values that the controls start with, the settings fall back on and the
// RESET buttons put back.
constexpr int32_t kDesignHitPoints = DesignHitPoints;
constexpr int32_t kDesignArmorClass = DesignArmorClass;
constexpr int32_t kDesignLevel = DesignLevel;
constexpr int32_t kDesignIncrement = 10;
constexpr int16_t kDesignFrom = DesignFromLevel;
constexpr int16_t kDesignTo = DesignToLevel;

template <std::size_t N>
QStringList Items(const std::array<const char*, N>& names)
{
    QStringList items;
    for (const char* n : names)
        items << QString::fromLatin1(n);
    return items;
}

QFont WindowFont() { return PixelFont(QStringLiteral("MS Sans Serif"), 11, true); }
QFont DisplayFont(bool italic = false) { return PixelFont(QStringLiteral("Arial"), 14, true, italic); }
QFont DigitFont(int pixels = 18) { return PixelFont(QStringLiteral("Arial"), pixels, true); }

// A user's value sits on aqua in an enabled field; the computer's on grey in a disabled one.
void SetManual(QWidget* field, bool manual)
{
    field->setEnabled(manual);
    SetFieldColor(field, manual ? kAqua : kGrey);
}

// Captions and value labels share a row height, so their texts stand on one line.
constexpr int kRowHeight = 20;

QLabel* Caption(QWidget* parent, int x, int y, const QString& text, const QColor& color, const QFont& font)
{
    QLabel* l = MakeLabel(parent, x, y, text);
    l->setFont(font);
    SetTextColor(l, color);
    l->adjustSize();
    l->setGeometry(x, y, l->width(), kRowHeight);
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return l;
}

// A value beside its caption: a screen reader reads the two together.
TValueLabel* Value(QWidget* parent, const QRect& rect, const QColor& color, const QFont& font, QLabel* caption)
{
    auto* l = new TValueLabel(parent);
    l->SetCaption(caption);
    // A name comes from a file or from typing: shown as text, never as markup.
    l->setTextFormat(Qt::PlainText);
    l->setGeometry(rect);
    l->setFont(font);
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    SetTextColor(l, color);
    return l;
}

// A check box with its caption beside it; `group` is what it belongs to, so that a
// screen reader tells the nine "Auto Mode" boxes apart.
QCheckBox* AutoBox(QWidget* parent, int x, int y, const QString& hint, const QString& group,
                   const QString& label = QStringLiteral("Auto Mode"))
{
    auto* c = new QCheckBox(parent);
    c->setGeometry(x, y, 18, 18);
    c->setToolTip(hint);
    QLabel* l = MakeLabel(parent, x + 22, y + 1, label);
    // A screen reader prefers a caption that labels a box to the box's own name, so a
    // box with a name of its own is not labelled by the caption it shares with eight others.
    if (group.isEmpty())
        l->setBuddy(c);
    else
        c->setAccessibleName(group + u' ' + label);
    return c;
}

// A caption that names the field it stands beside.
QLabel* FieldLabel(QWidget* parent, int x, int y, const QString& text, QWidget* field)
{
    QLabel* l = MakeLabel(parent, x, y, text);
    l->setBuddy(field);
    return l;
}

TSpinEdit* Spin(QWidget* parent, const QRect& rect, int32_t lo, int32_t hi, int32_t value, const QString& hint)
{
    TSpinEdit* s = MakeSpin(parent, rect, lo, hi, value, hint);
    s->setFont(DigitFont());
    SetTextColor(s, Qt::black);
    return s;
}

QLabel* Picture(QWidget* parent, const QRect& rect, NpcPicture which)
{
    auto* l = new QLabel(parent);
    l->setGeometry(rect);
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l->setLineWidth(1);
    l->setPixmap(DrawNpcPicture(which, rect.size() - QSize(2, 2)));
    l->setAlignment(Qt::AlignCenter);
    return l;
}

QString Number(int value) { return QString::number(value); }

} // namespace

TNPC_FORM::TNPC_FORM(QWidget* owner, TIniEditor& ini) : TForm(owner), ini_(ini), settings_(MakeSettings())
{
    setObjectName(QStringLiteral("NPC_FORM"));
    setWindowTitle(QStringLiteral("Quorl : NPC Generator"));
    resize(644, 493);
    setFont(WindowFont());
    SetTextColor(this, Qt::black);

    NPC_POS = KeepPlacement(QStringLiteral("NPC_FORM"));

    NotebookFrame = new QFrame(this);
    NotebookFrame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    NotebookFrame->setGeometry(6, 6, 526, 446);
    NPC_NOTEBOOK = new QStackedWidget(NotebookFrame);
    NPC_NOTEBOOK->setGeometry(3, 3, 520, 440);
    BuildMainPage(AddPage(QStringLiteral("MAIN")));
    BuildAutoModesPage(AddPage(QStringLiteral("AUTO MODES")));
    BuildClassPage(AddPage(QStringLiteral("CLASS/AC/HP")));
    BuildRacePage(AddPage(QStringLiteral("RACE/LEVEL/ALIGN")));
    BuildGoldPage(AddPage(QStringLiteral("GOLD/SEX/NAME")));

    NPC_TABS = new QTabBar(this);
    NPC_TABS->setShape(QTabBar::RoundedSouth);
    NPC_TABS->setGeometry(6, 452, 526, 28);
    NPC_TABS->setToolTip(QStringLiteral("SELECT ATTRIBUTES OF PC/NPC"));
    NPC_TABS->setFont(PixelFont(QStringLiteral("MS Sans Serif"), 11, true));
    // Five page names side by side under the notebook: tight tabs, so all of them show.
    NPC_TABS->setStyleSheet(QStringLiteral("QTabBar::tab { color: red; padding: 5px 9px; }"));
    NPC_TABS->setUsesScrollButtons(false);
    NPC_TABS->setDrawBase(false);
    NPC_TABS->setExpanding(false);
    ReadAsPageTabs(NPC_TABS);
    Bind(NPC_TABS, &QTabBar::currentChanged, this, &TNPC_FORM::NPC_TABSClick);

    BuildButtons();
    BindModes();
    SetTabOrder();
    NameControls();

    PRINT_COMP.OnPrint = [this](TReportPrinter& printer) { PRINT_COMPPrint(printer); };
}

QWidget* TNPC_FORM::AddPage(const QString& name)
{
    auto* page = new QWidget(NPC_NOTEBOOK);
    page->setWindowTitle(name); // the notebook's page name, which the tab set shows
    MakeBanner(page, QRect(8, 8, 504, 44));
    NPC_NOTEBOOK->addWidget(page);
    return page;
}

void TNPC_FORM::SetTabOrder()
{
    // The controls of the page shown (Tab passes over the hidden pages), the tab set
    // whose arrow keys turn the pages, then the buttons on the right.
    std::vector<QWidget*> order;
    auto add = [&order](std::initializer_list<QWidget*> widgets) { order.insert(order.end(), widgets); };
    auto addGroup = [&order](const TRadioGroup* group) {
        for (int i = 0; i < group->Count(); ++i)
            order.push_back(group->Button(i));
    };
    addGroup(CLASS_BOX);
    add({CLASSAUTO_CHK, HITPOINT_SPIN, RESETHP_BTN, HPAUTO_CHK, ARMOR_SPIN, RESETAC_BTN, ACAUTO_CHK});
    addGroup(RACE_BOX);
    add({RACEAUTO_CHK});
    addGroup(ALIGN_BOX);
    add({ALIGNAUTO_CHK, LEVEL_SPIN, RESET_BTN, LEVELAUTO_CHK, FROM_SCROLL, FROM_BOX, TO_SCROLL, TO_BOX, RANGE_CHK});
    add({GOLD_BOX, RESETGP_BTN, GOLDAUTO_CHK});
    addGroup(GP_BOX);
    addGroup(SEX_BOX);
    add({SEXAUTO_CHK, NAME_BOX, RESETNAME_BTN, NAMEAUTO_CHK});
    add({NPC_TABS, OKBtn, PRTSETUP_BTN, PRINT_BTN, ROLL_BTN});
    ChainTabOrder(order);
}

void TNPC_FORM::NameControls()
{
    // Each control carries its design name, as a form made in a designer does.
    const std::pair<QWidget*, const char*> named[] = {
        {OKBtn, "OKBtn"},
        {PRTSETUP_BTN, "PRTSETUP_BTN"},
        {PRINT_BTN, "PRINT_BTN"},
        {ROLL_BTN, "ROLL_BTN"},
        {NotebookFrame, "NotebookFrame"},
        {NPC_NOTEBOOK, "NPC_NOTEBOOK"},
        {NPC_TABS, "NPC_TABS"},
        {NAME_LBL, "NAME_LBL"},
        {CLASS_LBL, "CLASS_LBL"},
        {RACE_LBL, "RACE_LBL"},
        {LEVEL_LBL, "LEVEL_LBL"},
        {HP_LBL, "HP_LBL"},
        {AC_LBL, "AC_LBL"},
        {GOLD_LBL, "GOLD_LBL"},
        {SEX_LBL, "SEX_LBL"},
        {ALIGN_LBL, "ALIGN_LBL"},
        {STR_LBL, "STR_LBL"},
        {INT_LBL, "INT_LBL"},
        {WIS_LBL, "WIS_LBL"},
        {DEX_LBL, "DEX_LBL"},
        {CON_LBL, "CON_LBL"},
        {CHR_LBL, "CHR_LBL"},
        {THACO_LBL, "THACO_LBL"},
        {PAR_LBL, "PAR_LBL"},
        {ROD_LBL, "ROD_LBL"},
        {PET_LBL, "PET_LBL"},
        {BRE_LBL, "BRE_LBL"},
        {SPL_LBL, "SPL_LBL"},
        {SPELL_PANEL, "SPELL_PANEL"},
        {X1_LBL, "X1_LBL"},
        {X2_LBL, "X2_LBL"},
        {X3_LBL, "X3_LBL"},
        {X4_LBL, "X4_LBL"},
        {X5_LBL, "X5_LBL"},
        {X6_LBL, "X6_LBL"},
        {X7_LBL, "X7_LBL"},
        {X8_LBL, "X8_LBL"},
        {X9_LBL, "X9_LBL"},
        {Y8_LBL, "Y8_LBL"},
        {Y9_LBL, "Y9_LBL"},
        {CLASS_BOX, "CLASS_BOX"},
        {CLASSAUTO_CHK, "CLASSAUTO_CHK"},
        {HITPOINT_SPIN, "HITPOINT_SPIN"},
        {RESETHP_BTN, "RESETHP_BTN"},
        {HPAUTO_CHK, "HPAUTO_CHK"},
        {ARMOR_SPIN, "ARMOR_SPIN"},
        {RESETAC_BTN, "RESETAC_BTN"},
        {ACAUTO_CHK, "ACAUTO_CHK"},
        {RACE_BOX, "RACE_BOX"},
        {RACEAUTO_CHK, "RACEAUTO_CHK"},
        {ALIGN_BOX, "ALIGN_BOX"},
        {ALIGNAUTO_CHK, "ALIGNAUTO_CHK"},
        {LevelControls, "LevelControls"},
        {LEVEL_SPIN, "LEVEL_SPIN"},
        {RESET_BTN, "RESET_BTN"},
        {LEVELAUTO_CHK, "LEVELAUTO_CHK"},
        {FROM_SCROLL, "FROM_SCROLL"},
        {FROM_BOX, "FROM_BOX"},
        {TO_SCROLL, "TO_SCROLL"},
        {TO_BOX, "TO_BOX"},
        {RANGE_CHK, "RANGE_CHK"},
        {GOLD_BOX, "GOLD_BOX"},
        {RESETGP_BTN, "RESETGP_BTN"},
        {GP_BOX, "GP_BOX"},
        {GOLDAUTO_CHK, "GOLDAUTO_CHK"},
        {SEX_BOX, "SEX_BOX"},
        {SEXAUTO_CHK, "SEXAUTO_CHK"},
        {BevelNCaption1, "BevelNCaption1"},
        {NAME_BOX, "NAME_BOX"},
        {RESETNAME_BTN, "RESETNAME_BTN"},
        {NAMEAUTO_CHK, "NAMEAUTO_CHK"},
    };
    for (const auto& [control, name] : named)
        control->setObjectName(QLatin1String(name));
}

void TNPC_FORM::BuildButtons()
{
    auto button = [this](const QString& caption, const QRect& rect, const QString& hint) {
        QPushButton* b = MakeButton(this, rect, caption, hint);
        b->setAutoDefault(false);
        return b;
    };
    OKBtn = button(QStringLiteral("OK"), QRect(542, 12, 94, 44), QStringLiteral("RETURN TO QUORL MAIN WINDOW"));
    OKBtn->setIcon(OkGlyph());
    OKBtn->setDefault(true);
    PRTSETUP_BTN = button(QStringLiteral("SETUP"), QRect(542, 190, 94, 36), QStringLiteral("SETUP PRINTER"));
    PRINT_BTN = button(QStringLiteral("PRINT"), QRect(542, 234, 94, 36), QStringLiteral("PRINT NPC SHEET"));
    for (QPushButton* b : {PRTSETUP_BTN, PRINT_BTN}) {
        b->setFont(PixelFont(QStringLiteral("Arial"), 12, true));
        SetTextColor(b, Qt::black);
    }
    ROLL_BTN = button(QStringLiteral("ROLL"), QRect(542, 396, 94, 52), QStringLiteral("ROLL NPC WITH CURRENT SETUP"));
    ROLL_BTN->setFont(PixelFont(QStringLiteral("Arial"), 16, true));

    Bind(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    Bind(PRTSETUP_BTN, &QPushButton::clicked, this, &TNPC_FORM::PRTSETUP_BTNClick);
    Bind(PRINT_BTN, &QPushButton::clicked, this, &TNPC_FORM::PRINT_BTNClick);
    PRINT_BTN->installEventFilter(new TDoubleClickWatch(&printDoubleClicked_, PRINT_BTN));
    Bind(ROLL_BTN, &QPushButton::clicked, this, &TNPC_FORM::ROLL_BTNClick);
}

void TNPC_FORM::BuildMainPage(QWidget* page)
{
    auto* panel = new QFrame(page);
    panel->setGeometry(8, 58, 330, 374);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    SetPanelColor(panel, kGrey);

    const QFont font = DisplayFont();
    NAME_LBL = Value(panel, QRect(66, 10, 258, 20), kNavy, font,
                     Caption(panel, 10, 10, QStringLiteral("Name :"), kLime, font));

    struct Row {
        const char* caption;
        QLabel** value;
        QColor color;
    };
    const Row left[] = {
        {"Class :", &CLASS_LBL, kWhite}, {"Race :", &RACE_LBL, kWhite}, {"Level :", &LEVEL_LBL, kWhite},
        {"HP :", &HP_LBL, kWhite},       {"AC :", &AC_LBL, kWhite},     {"Gold :", &GOLD_LBL, kWhite},
        {"Sex :", &SEX_LBL, kWhite},     {"Align :", &ALIGN_LBL, kWhite},
    };
    int y = 40;
    for (const Row& r : left) {
        *r.value = Value(panel, QRect(66, y, 126, 20), r.color, font,
                         Caption(panel, 10, y, QString::fromLatin1(r.caption), kLime, font));
        y += 24;
    }
    const Row right[] = {
        {"Str :", &STR_LBL, kAqua}, {"Int :", &INT_LBL, kAqua}, {"Wis :", &WIS_LBL, kAqua},
        {"Dex :", &DEX_LBL, kAqua}, {"Con :", &CON_LBL, kAqua}, {"Chr :", &CHR_LBL, kAqua},
    };
    y = 40;
    for (const Row& r : right) {
        *r.value = Value(panel, QRect(270, y, 54, 20), r.color, font,
                         Caption(panel, 200, y, QString::fromLatin1(r.caption), kLime, font));
        y += 24;
    }
    THACO_LBL = Value(panel, QRect(270, y, 54, 20), kWhite, DisplayFont(true),
                      Caption(panel, 200, y, QStringLiteral("THAC0 :"), kLime, font));

    Caption(panel, 10, 240, QStringLiteral("Saving Throws"), kLime, PixelFont(QStringLiteral("Arial"), 16, true));
    auto* rule = new QFrame(panel);
    rule->setFrameStyle(QFrame::HLine | QFrame::Plain);
    rule->setGeometry(10, 262, 310, 2);
    SetTextColor(rule, kLime);
    const Row saves[] = {
        {SaveWindowLabels[0], &PAR_LBL, kYellow}, {SaveWindowLabels[1], &ROD_LBL, kYellow},
        {SaveWindowLabels[2], &PET_LBL, kYellow}, {SaveWindowLabels[3], &BRE_LBL, kYellow},
        {SaveWindowLabels[4], &SPL_LBL, kYellow},
    };
    y = 270;
    for (const Row& r : saves) {
        TValueLabel* save = Value(panel, QRect(10, y, 30, 20), r.color, font, nullptr);
        save->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        save->SetCaption(Caption(panel, 50, y, QString::fromLatin1(r.caption), kLime, font));
        *r.value = save;
        y += 20;
    }

    Picture(page, QRect(346, 58, 166, 130), NpcPicture::Hero);

    SPELL_PANEL = new QFrame(page);
    SPELL_PANEL->setGeometry(346, 194, 166, 238);
    SPELL_PANEL->setFrameStyle(QFrame::Panel | QFrame::Raised);
    SetPanelColor(SPELL_PANEL, kGrey);
    Caption(SPELL_PANEL, 10, 6, QStringLiteral("Spells :"), kLime, PixelFont(QStringLiteral("Arial"), 16, true));
    const char* const rows[] = {"1st :", "2nd :", "3rd :", "4th :", "5th :", "6th :", "7th :", "8th :", "9th :"};
    QLabel** counts[] = {&X1_LBL, &X2_LBL, &X3_LBL, &X4_LBL, &X5_LBL, &X6_LBL, &X7_LBL, &X8_LBL, &X9_LBL};
    for (int i = 0; i < 9; ++i) {
        QLabel* caption = Caption(SPELL_PANEL, 28, 30 + i * 22, QString::fromLatin1(rows[i]), kLime, font);
        if (i == 7)
            Y8_LBL = caption;
        if (i == 8)
            Y9_LBL = caption;
        *counts[i] = Value(SPELL_PANEL, QRect(90, 30 + i * 22, 40, 20), kWhite, font, caption);
        spellCounts_[size_t(i)] = *counts[i];
    }
    SPELL_PANEL->hide();
}

void TNPC_FORM::BuildAutoModesPage(QWidget* page)
{
    auto* panel = new QFrame(page);
    panel->setGeometry(8, 58, 504, 374);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
}

void TNPC_FORM::BuildClassPage(QWidget* page)
{
    CLASS_BOX = new TRadioGroup(QStringLiteral("CLASS"), Items(ClassItems), page);
    CLASS_BOX->setGeometry(8, 58, 180, 296);
    CLASS_BOX->setToolTip(QStringLiteral("SELECT PC/NPC CLASS"));
    CLASSAUTO_CHK = AutoBox(page, 16, 366, QStringLiteral("HAVE COMPUTER SELECT CLASS OF PC/NPC"), CLASS_BOX->title());

    HITPOINT_SPIN =
        Spin(page, QRect(212, 86, 110, 32), -10, 1000, kDesignHitPoints, QStringLiteral("SET HITPOINTS OF PC/NPC"));
    FieldLabel(page, 212, 66, QStringLiteral("Hit Points"), HITPOINT_SPIN);
    RESETHP_BTN = MakeButton(page, QRect(330, 86, 70, 32), QStringLiteral("RESET"), QStringLiteral("RESET HITPOINTS"));
    HPAUTO_CHK = AutoBox(page, 412, 93, QString(), QStringLiteral("Hit Points"));

    ARMOR_SPIN =
        Spin(page, QRect(212, 160, 110, 32), -10, 10, kDesignArmorClass, QStringLiteral("SET ARMOR CLASS OF PC/NPC"));
    FieldLabel(page, 212, 140, QStringLiteral("Armor Class"), ARMOR_SPIN);
    RESETAC_BTN = MakeButton(page, QRect(330, 160, 70, 32), QStringLiteral("RESET"), QStringLiteral("RESET AC TO 10"));
    ACAUTO_CHK = AutoBox(page, 412, 167, QStringLiteral("ALLOW COMPUTER TO SELECT AC"), QStringLiteral("Armor Class"));

    Picture(page, QRect(262, 214, 200, 200), NpcPicture::Arms);

    Bind(RESETHP_BTN, &QPushButton::clicked, this, &TNPC_FORM::RESETHP_BTNClick);
    Bind(RESETAC_BTN, &QPushButton::clicked, this, &TNPC_FORM::RESETAC_BTNClick);
}

void TNPC_FORM::BuildRacePage(QWidget* page)
{
    RACE_BOX = new TRadioGroup(QStringLiteral("RACE"), Items(RaceItems), page);
    RACE_BOX->setGeometry(8, 58, 130, 230);
    RACE_BOX->setToolTip(QStringLiteral("SELECT PC/NPC RACE"));
    RACEAUTO_CHK = AutoBox(page, 16, 296, QStringLiteral("ALLOW COMPUTER TO SELECT PC/NPC RACE"), RACE_BOX->title());
    Picture(page, QRect(14, 322, 118, 106), NpcPicture::Tower);

    QStringList alignments;
    for (int i = 0; i < AlignmentCount; ++i)
        alignments << AlignmentNames[TAlignment(i)];
    ALIGN_BOX = new TRadioGroup(QStringLiteral("ALIGNMENT"), alignments, page);
    ALIGN_BOX->setGeometry(146, 58, 160, 300);
    ALIGN_BOX->setToolTip(QStringLiteral("SELECT PC/NPC ALIGNMENT"));
    ALIGNAUTO_CHK = AutoBox(page, 154, 366, QStringLiteral("ALLOW COMPUTER TO SELECT NPC ALIGNMENT"), ALIGN_BOX->title());

    LevelControls = new QGroupBox(QStringLiteral("Level Controls"), page);
    LevelControls->setGeometry(314, 58, 198, 300);
    SetTextColor(LevelControls, kRed);
    QWidget* g = LevelControls;
    LEVEL_SPIN = Spin(g, QRect(62, 22, 62, 32), 1, 20, kDesignLevel, QStringLiteral("PC/NPC LEVEL, MANUAL"));
    FieldLabel(g, 10, 30, QStringLiteral("LEVEL :"), LEVEL_SPIN);
    LEVEL_SPIN->SetMaxLength(2);
    RESET_BTN = MakeButton(g, QRect(130, 22, 60, 32), QStringLiteral("RESET"), QStringLiteral("RESET LEVEL TO 1"));
    LEVELAUTO_CHK = AutoBox(g, 12, 64, QStringLiteral("ALLOW COMPUTER TO SELECT LEVEL"), LevelControls->title());

    QLabel* fromLabel = MakeLabel(g, 24, 98, QStringLiteral("From"));
    FROM_SCROLL = new TScrollBar(Qt::Vertical, g);
    fromLabel->setBuddy(FROM_SCROLL);
    FROM_SCROLL->setGeometry(24, 116, 20, 120);
    FROM_SCROLL->SetRange(1, 19);
    FROM_SCROLL->SetPosition(kDesignFrom);
    FROM_SCROLL->setToolTip(QStringLiteral("SELECT FROM VALUE"));
    FROM_BOX = new QLineEdit(g);
    FROM_BOX->setGeometry(50, 156, 44, 36);
    FROM_BOX->setToolTip(QStringLiteral("FROM VALUE"));

    QLabel* toLabel = MakeLabel(g, 110, 98, QStringLiteral("To"));
    TO_SCROLL = new TScrollBar(Qt::Vertical, g);
    toLabel->setBuddy(TO_SCROLL);
    TO_SCROLL->setGeometry(110, 116, 20, 120);
    TO_SCROLL->SetRange(2, 20);
    TO_SCROLL->SetPosition(kDesignTo);
    TO_BOX = new QLineEdit(g);
    TO_BOX->setGeometry(136, 156, 44, 36);
    TO_BOX->setToolTip(QStringLiteral("TO VALUE"));
    FROM_BOX->setAccessibleName(fromLabel->text());
    TO_BOX->setAccessibleName(toLabel->text());
    for (QLineEdit* box : {FROM_BOX, TO_BOX}) {
        box->setFont(DigitFont(20));
        box->setAlignment(Qt::AlignCenter);
        ReadAsShownValue(box); // they only show the scroll bars' positions
        SetTextColor(box, Qt::black);
        SetFieldColor(box, kAqua);
    }

    RANGE_CHK = AutoBox(g, 12, 258, QStringLiteral("SET PC/NPC LEVEL RANGE, 1- 20"), QString(),
                        QStringLiteral("Level Range Enable"));
    // Only the group's title is red.
    for (QWidget* child : g->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        SetTextColor(child, Qt::black);

    Bind(RESET_BTN, &QPushButton::clicked, this, &TNPC_FORM::RESET_BTNClick);
    Bind(FROM_SCROLL, &TScrollBar::Changed, this, &TNPC_FORM::FROM_SCROLLChange);
    Bind(TO_SCROLL, &TScrollBar::Changed, this, &TNPC_FORM::TO_SCROLLChange);
}

void TNPC_FORM::BuildGoldPage(QWidget* page)
{
    GOLD_BOX = Spin(page, QRect(16, 84, 160, 32), 0, 999999999, 0, QStringLiteral("PC/NPC GOLD PIECES"));
    FieldLabel(page, 16, 64, QStringLiteral("Gold Piece Count"), GOLD_BOX);
    GOLD_BOX->SetMaxLength(9);
    GOLD_BOX->SetIncrement(kDesignIncrement);
    RESETGP_BTN = MakeButton(page, QRect(184, 84, 60, 32), QStringLiteral("Reset"), QStringLiteral("RESET GP TO ZERO"));
    GOLDAUTO_CHK = AutoBox(page, 256, 91, QStringLiteral("ALLOW COMPUTER TO SELECT GOLD"),
                           QStringLiteral("Gold Piece Count"));

    GP_BOX = new TRadioGroup(QStringLiteral(" Increment By"), {"1", "10", "100", "1000", "10000", "100000"}, page, 3);
    GP_BOX->setGeometry(16, 126, 240, 86);
    GP_BOX->setToolTip(QStringLiteral("MULTIPLIER FOR SPIN ARROWS"));

    SEX_BOX = new TRadioGroup(QStringLiteral("Sex"), {"Male", "Female"}, page);
    SEX_BOX->setGeometry(272, 126, 120, 86);
    SEXAUTO_CHK = AutoBox(page, 280, 220, QStringLiteral("ALLOW COMPUTER TO SELECT SEX"), SEX_BOX->title());

    BevelNCaption1 = new TBevelNCaption(QStringLiteral(" Name Selection "), page);
    BevelNCaption1->setGeometry(16, 256, 330, 120);
    QLabel* nameLabel = MakeLabel(page, 30, 296, QStringLiteral("Name :"));
    NAME_BOX = new QLineEdit(page);
    nameLabel->setBuddy(NAME_BOX);
    NAME_BOX->setGeometry(82, 288, 250, 30);
    NAME_BOX->setMaxLength(RecordNameLength);
    NAME_BOX->setFont(PixelFont(QStringLiteral("Arial"), 16, true));
    SetTextColor(NAME_BOX, Qt::black);
    KeepTextReadableWhenDisabled(NAME_BOX); // a drawn name on grey
    SetFieldColor(NAME_BOX, kAqua);
    RESETNAME_BTN = MakeButton(page, QRect(82, 330, 70, 30), QStringLiteral("RESET"), QString());
    NAMEAUTO_CHK = AutoBox(page, 170, 336, QString(), QStringLiteral("Name Selection"));

    Picture(page, QRect(360, 232, 148, 148), NpcPicture::Treasure);

    Bind(RESETGP_BTN, &QPushButton::clicked, this, &TNPC_FORM::RESETGP_BTNClick);
    Bind(RESETNAME_BTN, &QPushButton::clicked, this, &TNPC_FORM::RESETNAME_BTNClick);
    Bind(GP_BOX, &TRadioGroup::Changed, this, &TNPC_FORM::GP_BOXClick);
}

// --- life cycle ------------------------------------------------------------------

void TNPC_FORM::FormShow()
{
    OKBtn->setFocus();
}

void TNPC_FORM::FormActivate()
{
    TNpcRecord& npc = CurrentCharacter();
    npc.Name = QStringLiteral("none");
    NAME_LBL->setText(npc.Name);
    npc.Strength = npc.Intelligence = npc.Wisdom = npc.Dexterity = npc.Constitution = npc.Charisma = 0;
    for (QLabel* x : spellCounts_)
        x->setText(QStringLiteral("0"));

    ShowCharacter();

    // A value that does not fit its control's 16 bits is reported once everything is
    // set up, so that one bad entry does not leave the window half restored.
    bool fits = false;
    {
        restoring_ = true;
        const auto done = qScopeGuard([this] { restoring_ = false; });
        fits = settings_.Read(ini_);
        // The window never lets the range's ends meet; only an edited file can.
        FROM_SCROLL->SetPosition(StoredFrom(FROM_SCROLL->Position(), TO_SCROLL->Position()));
    }

    {
        const QSignalBlocker block(NPC_TABS);
        while (NPC_TABS->count() > 0)
            NPC_TABS->removeTab(0);
        for (int i = 0; i < NPC_NOTEBOOK->count(); ++i)
            NPC_TABS->addTab(NPC_NOTEBOOK->widget(i)->windowTitle());
        NPC_TABS->setCurrentIndex(0);
    }
    NPC_TABSClick();

    TO_BOX->setText(Number(TO_SCROLL->Position()));
    FROM_BOX->setText(Number(FROM_SCROLL->Position()));

    const TNpcModes modes = NpcModes();
    for (const TModeBox& m : modeBoxes_) {
        {
            const QSignalBlocker block(m.box);
            m.box->setChecked(modes.*m.flag);
        }
        ModeClick(m);
    }

    if (!fits)
        throw RangeError();
}

void TNPC_FORM::FormClose() { settings_.Write(ini_); }

TSettingsTable TNPC_FORM::MakeSettings()
{
    // Made before the controls: an entry refers to a control's member, not to the control.
    TNpcModes& m = NpcModes();
    auto group = [](TRadioGroup* const& box) {
        return std::pair{[&box] { return box->ItemIndex(); }, [&box](int16_t v) { box->SetItemIndex(v); }};
    };
    auto spin = [](TSpinEdit* const& field) {
        return std::pair{[&field] { return field->Value(); }, [&field](int32_t v) { field->SetValue(v); }};
    };
    auto flag = [](bool& on) { return std::pair{[&on] { return on; }, [&on](bool v) { on = v; }}; };
    TSettingsTable t(kSection);
    auto add16 = [&t](const char* key, int16_t design, auto io) { t.Int16Clamped(key, design, io.first, io.second); };
    auto add32 = [&t](const char* key, int32_t design, auto io) { t.Int(key, design, io.first, io.second); };
    auto addBool = [&t](const char* key, auto io) { t.Bool(key, false, io.first, io.second); };

    const TNpcSetup design = DesignNpcSetup();
    add16("RACE.SET", int16_t(design.RaceItem), group(RACE_BOX));
    add16("CLASS.SET", int16_t(design.ClassItem), group(CLASS_BOX));
    add16("SEX.SET", int16_t(design.SexItem), group(SEX_BOX));
    add16("GP.INCREMENT.SET", 1, group(GP_BOX));
    add32("GOLD.SET", design.Gold, spin(GOLD_BOX));
    t.Int("INCREMENT.SET", kDesignIncrement, [this] { return GOLD_BOX->Increment(); },
          [this](int32_t v) { GOLD_BOX->SetIncrement(v); });
    add32("LEVEL.SET", kDesignLevel, spin(LEVEL_SPIN));
    add32("HIT.POINTS", kDesignHitPoints, spin(HITPOINT_SPIN));
    add32("ARMOR.CLASS", kDesignArmorClass, spin(ARMOR_SPIN));
    add16("ALIGNMENT", int16_t(design.AlignmentItem), group(ALIGN_BOX));
    t.Int16Clamped("FROM.SCROLL", kDesignFrom, [this] { return FROM_SCROLL->Position(); },
                   [this](int16_t v) { FROM_SCROLL->SetPosition(v); });
    t.Int16Clamped("TO.SCROLL", kDesignTo, [this] { return TO_SCROLL->Position(); },
                   [this](int16_t v) { TO_SCROLL->SetPosition(v); });
    addBool("RACE.AUTO.CHECKED", flag(m.RaceAuto));
    addBool("CLASS.AUTO.CHECKED", flag(m.ClassAuto));
    addBool("HP.AUTO.CHECKED", flag(m.HpAuto));
    addBool("AC.AUTO.CHECKED", flag(m.AcAuto));
    addBool("LEVEL.AUTO.CHECKED", flag(m.LevelAuto));
    addBool("SEX.AUTO.CHECKED", flag(m.SexAuto));
    addBool("GOLD.AUTO.CHECKED", flag(m.GoldAuto));
    addBool("ALIGN.AUTO.CHECKED", flag(m.AlignAuto));
    addBool("RANGE.CHECKED", flag(m.RangeOn));
    addBool("NAME.AUTO.CHECKED", flag(m.NameAuto));
    return t;
}

// --- the MAIN page ---------------------------------------------------------------

void TNPC_FORM::ShowCharacter()
{
    const TNpcRecord& npc = CurrentCharacter();
    CLASS_LBL->setText(ClassNames[npc.CharClass]);
    RACE_LBL->setText(RaceNames[npc.Race]);
    LEVEL_LBL->setText(Number(npc.Level));
    HP_LBL->setText(Number(npc.HitPoints));
    AC_LBL->setText(Number(npc.ArmorClass));
    GOLD_LBL->setText(Number(npc.Gold));
    SEX_LBL->setText(SexNames[npc.Sex]);
    ALIGN_LBL->setText(AlignmentNames[npc.Alignment]);
    STR_LBL->setText(Number(npc.Strength));
    INT_LBL->setText(Number(npc.Intelligence));
    WIS_LBL->setText(Number(npc.Wisdom));
    DEX_LBL->setText(Number(npc.Dexterity));
    CON_LBL->setText(Number(npc.Constitution));
    CHR_LBL->setText(Number(npc.Charisma));
    THACO_LBL->setText(Number(npc.Thac0));
    PAR_LBL->setText(Number(npc.SaveParalyzation));
    ROD_LBL->setText(Number(npc.SaveRod));
    PET_LBL->setText(Number(npc.SavePetrification));
    BRE_LBL->setText(Number(npc.SaveBreath));
    SPL_LBL->setText(Number(npc.SaveSpell));
    SPELL_PANEL->setVisible(SpellLevelsShown(npc.CharClass) > 0);
}

void TNPC_FORM::SetSpellCounts(int upTo)
{
    const TNpcRecord& npc = CurrentCharacter();
    for (int level = 1; level <= upTo; ++level)
        SpellCount(level)->setText(Number(npc.SpellSlots[size_t(level - 1)]));
}

void TNPC_FORM::NPC_TABSClick() { NPC_NOTEBOOK->setCurrentIndex(std::max(0, NPC_TABS->currentIndex())); }

void TNPC_FORM::ROLL_BTNClick()
{
    NPC_TABS->setCurrentIndex(0);
    NPC_NOTEBOOK->setCurrentIndex(0);

    const TNpcModes& m = NpcModes();
    auto value = [](const TSpinEdit* spin) { return std::clamp(spin->Value(), spin->MinValue(), spin->MaxValue()); };
    TNpcSetup setup;
    setup.RaceItem = RACE_BOX->ItemIndex();
    setup.ClassItem = CLASS_BOX->ItemIndex();
    setup.SexItem = SEX_BOX->ItemIndex();
    setup.AlignmentItem = ALIGN_BOX->ItemIndex();
    setup.Level = value(LEVEL_SPIN);
    setup.HitPoints = value(HITPOINT_SPIN);
    setup.ArmorClass = value(ARMOR_SPIN);
    setup.Gold = value(GOLD_BOX);
    setup.FromLevel = FROM_SCROLL->Position();
    setup.ToLevel = TO_SCROLL->Position();
    setup.Name = NAME_BOX->text();

    RollCharacter(ChoicesFor(m, setup));

    const TNpcRecord& npc = CurrentCharacter();
    if (const int shown = SpellLevelsShown(npc.CharClass); shown > 0) {
        SetSpellCounts(shown);
        for (QLabel* l : {Y8_LBL, X8_LBL})
            l->setVisible(shown >= 8);
        for (QLabel* l : {Y9_LBL, X9_LBL})
            l->setVisible(shown >= 9);
    }
    if (m.NameAuto)
        NAME_BOX->setText(npc.Name);
    NAME_LBL->setText(npc.Name);
    ShowCharacter();
    AnnounceResult(this, CharacterSummary(npc));
}

// --- printing ----------------------------------------------------------------------

TDoubleClickWatch::TDoubleClickWatch(bool* seen, QObject* parent) : QObject(parent), seen_(seen) {}

bool TDoubleClickWatch::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick)
        *seen_ = true;
    return QObject::eventFilter(watched, event);
}

void TNPC_FORM::PRINT_BTNClick()
{
    // The second click of a double click is part of the first: one sheet. The platform
    // tells a double click by the times the clicks were made, also when the window was
    // busy in between; the time between the clicks' handling covers the rest.
    const bool doubleClick = printDoubleClicked_
        || (lastPrintClick_.isValid() && lastPrintClick_.elapsed() < QApplication::doubleClickInterval());
    printDoubleClicked_ = false;
    if (doubleClick)
        return;
    lastPrintClick_.start();
    if (!PRINT_COMP.Printing()) {
        printed_ = CurrentCharacter();
        printedFace_ = PrinterFontName();
    }
    PRINT_COMP.Execute();
    AnnounceResult(this, QStringLiteral("Character sheet sent to the printer"));
}

void TNPC_FORM::PRTSETUP_BTNClick() { RunPrinterSetup(this); }

void TNPC_FORM::PRINT_COMPPrint(TReportPrinter& printer)
{
    DrawCharacterSheet(printer, printed_, printedFace_);
}

// --- modes ---------------------------------------------------------------------------

void TNPC_FORM::BindModes()
{
    // Checking an auto box hands its values to the program; RANGE_CHK is the other way
    // round and opens the range controls.
    modeBoxes_ = {{
        {RACEAUTO_CHK, &TNpcModes::RaceAuto, [this](bool on) { RACE_BOX->setEnabled(!on); }},
        {CLASSAUTO_CHK, &TNpcModes::ClassAuto, [this](bool on) { CLASS_BOX->setEnabled(!on); }},
        {LEVELAUTO_CHK, &TNpcModes::LevelAuto, [this](bool on) { SetManual(LEVEL_SPIN, !on); }},
        {HPAUTO_CHK, &TNpcModes::HpAuto, [this](bool on) { SetManual(HITPOINT_SPIN, !on); }},
        {ACAUTO_CHK, &TNpcModes::AcAuto, [this](bool on) { SetManual(ARMOR_SPIN, !on); }},
        {SEXAUTO_CHK, &TNpcModes::SexAuto, [this](bool on) { SEX_BOX->setEnabled(!on); }},
        {ALIGNAUTO_CHK, &TNpcModes::AlignAuto, [this](bool on) { ALIGN_BOX->setEnabled(!on); }},
        {GOLDAUTO_CHK, &TNpcModes::GoldAuto,
         [this](bool on) {
             SetManual(GOLD_BOX, !on);
             GP_BOX->setEnabled(!on);
         }},
        {NAMEAUTO_CHK, &TNpcModes::NameAuto, [this](bool on) { SetManual(NAME_BOX, !on); }},
        {RANGE_CHK, &TNpcModes::RangeOn,
         [this](bool on) {
             FROM_SCROLL->setEnabled(on);
             TO_SCROLL->setEnabled(on);
             SetFieldColor(FROM_BOX, on ? kAqua : kGrey);
             SetFieldColor(TO_BOX, on ? kAqua : kGrey);
         }},
    }};
    for (const TModeBox& m : modeBoxes_)
        Bind(m.box, &QCheckBox::toggled, this, [this, &m] { ModeClick(m); });
}

void TNPC_FORM::ModeClick(const TModeBox& mode)
{
    const bool on = mode.box->isChecked();
    NpcModes().*mode.flag = on;
    mode.show(on);
}

// --- resets ----------------------------------------------------------------------------

void TNPC_FORM::RESETHP_BTNClick()
{
    if (HITPOINT_SPIN->isEnabled())
        HITPOINT_SPIN->SetValue(kDesignHitPoints);
}

void TNPC_FORM::RESETAC_BTNClick()
{
    if (ARMOR_SPIN->isEnabled())
        ARMOR_SPIN->SetValue(kDesignArmorClass);
}

void TNPC_FORM::RESETGP_BTNClick()
{
    if (GOLD_BOX->isEnabled())
        GOLD_BOX->SetValue(0);
}

void TNPC_FORM::RESET_BTNClick() { LEVEL_SPIN->SetValue(kDesignLevel); }

void TNPC_FORM::RESETNAME_BTNClick()
{
    CurrentCharacter().Name.clear();
    NAME_BOX->clear();
}

void TNPC_FORM::GP_BOXClick()
{
    if (restoring_ || GP_BOX->ItemIndex() < 0)
        return;
    GOLD_BOX->SetIncrement(GoldIncrementFor(GP_BOX->ItemIndex()));
}

// --- the level range --------------------------------------------------------------------

void TNPC_FORM::FROM_SCROLLChange()
{
    FROM_BOX->setText(Number(FROM_SCROLL->Position()));
    if (restoring_)
        return;
    if (const int from = FromAfterMove(FROM_SCROLL->Position(), TO_SCROLL->Position());
        from != FROM_SCROLL->Position()) {
        FROM_SCROLL->SetPosition(from);
        Dialogs::Instance().Beep();
    }
}

void TNPC_FORM::TO_SCROLLChange()
{
    TO_BOX->setText(Number(TO_SCROLL->Position()));
    if (restoring_)
        return;
    if (const int to = ToAfterMove(FROM_SCROLL->Position(), TO_SCROLL->Position()); to != TO_SCROLL->Position()) {
        TO_SCROLL->SetPosition(to);
        Dialogs::Instance().Beep();
    }
}
