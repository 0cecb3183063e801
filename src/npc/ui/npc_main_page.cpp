// The MAIN page: the current character on a grey panel, a picture, and below it the
// spell panel of a caster.
#include "npc/ui/npc_form.h"

#include "npc/rules.h"
#include "npc/ui/npc_form_parts.h"
#include "platform/ui/accessible.h"
#include "platform/ui/look.h"
#include "platform/ui/reading_changes.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

using namespace NpcParts;

namespace {

// Captions and value labels share a row height, so their texts stand on one line.
constexpr int kRowHeight = 20;

// The font has to be set before adjustSize, which measures the text with it. Only the measured
// width is kept; the height becomes the common row height, and the text is centred in it.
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

// A value of the character is a read-only stop of the tab order, so that the whole
// character is heard from the keyboard, each caption with its value; the focus is drawn
// round the value that has it.
class TCharacterValue : public TValueLabel {
public:
    using TValueLabel::TValueLabel;

protected:
    // Drawn as a label that takes no focus draws its plain text: Qt lays out the text of
    // a label that takes the focus otherwise, a pixel higher.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QStyleOption option;
        option.initFrom(this);
        style()->drawItemText(&painter, contentsRect(),
                              int(QStyle::visualAlignment(layoutDirection(), alignment())) | Qt::TextForceLeftToRight,
                              option.palette, isEnabled(), text(), foregroundRole());
        if (!hasFocus())
            return;
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect();
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
    void focusInEvent(QFocusEvent* event) override
    {
        TValueLabel::focusInEvent(event);
        update();
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        TValueLabel::focusOutEvent(event);
        update();
    }
};

// A value beside its caption: a screen reader reads the two together.
TValueLabel* Value(QWidget* parent, const QRect& rect, const QColor& color, const QFont& font, QLabel* caption)
{
    auto* l = new TCharacterValue(parent);
    l->setFocusPolicy(Qt::TabFocus);
    l->SetCaption(caption);
    // A name comes from a file or from typing: shown as text, never as markup.
    l->setTextFormat(Qt::PlainText);
    l->setGeometry(rect);
    l->setFont(font);
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    SetTextColor(l, color);
    return l;
}

QFont HeadingFont() { return PixelFont(QStringLiteral("Arial"), 16, true); }

// A value's caption, the field the value is kept in, and its colour.
struct TValueRow {
    const char* caption;
    // Points at the form's member itself, so the loop that makes the label can store it there.
    QLabel** value;
    QColor color;
};

} // namespace

// The two panel makers are form methods because they fill the form's label members, hence the
// lambdas that capture this. They set no geometry on their panels; the rectangles stand in the
// rows, while Picture carries its own.
QWidget* TNPC_FORM::BuildMainPage()
{
    QWidget* page = AddPage(QStringLiteral("MAIN"));
    MakeControls(page, {
        {ckOwn, {}, {8, 58, 330, 374}, "", "", {}, {}, [this](QWidget* p) { return MakeCharacterPanel(p); }},
        {ckOwn, {}, {}, "", "", {}, {}, Picture(NpcPicture::Hero, {346, 58, 166, 130})},
        {ckOwn, KEPT(SPELL_PANEL), {346, 194, 166, 238}, "", "", {}, {}, [this](QWidget* p) { return MakeSpellPanel(p); }},
    });
    // The panel starts hidden, as no character has been shown yet; ShowCharacter decides by class
    // whether it appears.
    SPELL_PANEL->hide();
    return page;
}

QFrame* TNPC_FORM::MakeCharacterPanel(QWidget* page)
{
    auto* panel = static_cast<QFrame*>(RaisedPanel(kGrey)(page));
    ReadAsLayout(panel);
    const QFont font = DisplayFont();
    NAME_LBL = Value(panel, QRect(66, 10, 258, 20), kNavy, font,
                     Caption(panel, 10, 10, QStringLiteral("Name :"), kLime, font));

    const TValueRow left[] = {
        {"Class :", &CLASS_LBL, kWhite}, {"Race :", &RACE_LBL, kWhite},   {"Level :", &LEVEL_LBL, kWhite},
        {"HP :", &HP_LBL, kWhite},       {"AC :", &AC_LBL, kWhite},       {"Gold :", &GOLD_LBL, kWhite},
        {"Sex :", &SEX_LBL, kWhite},     {"Align :", &ALIGN_LBL, kWhite},
    };
    int y = 40;
    for (const TValueRow& r : left) {
        *r.value = Value(panel, QRect(66, y, 126, 20), r.color, font,
                         Caption(panel, 10, y, QString::fromLatin1(r.caption), kLime, font));
        y += 24;
    }
    const TValueRow right[] = {
        {"Str :", &STR_LBL, kAqua}, {"Int :", &INT_LBL, kAqua}, {"Wis :", &WIS_LBL, kAqua},
        {"Dex :", &DEX_LBL, kAqua}, {"Con :", &CON_LBL, kAqua}, {"Chr :", &CHR_LBL, kAqua},
    };
    y = 40;
    for (const TValueRow& r : right) {
        *r.value = Value(panel, QRect(270, y, 54, 20), r.color, font,
                         Caption(panel, 200, y, QString::fromLatin1(r.caption), kLime, font));
        y += 24;
    }
    THACO_LBL = Value(panel, QRect(270, y, 54, 20), kWhite, DisplayFont(true),
                      Caption(panel, 200, y, QStringLiteral("THAC0 :"), kLime, font));

    Caption(panel, 10, 240, QStringLiteral("Saving Throws"), kLime, HeadingFont());
    auto* rule = new QFrame(panel);
    rule->setFrameStyle(QFrame::HLine | QFrame::Plain);
    rule->setGeometry(10, 262, 310, 2);
    SetTextColor(rule, kLime);
    ReadAsLayout(rule);
    const TValueRow saves[] = {
        {SaveWindowLabels[0], &PAR_LBL, kYellow}, {SaveWindowLabels[1], &ROD_LBL, kYellow},
        {SaveWindowLabels[2], &PET_LBL, kYellow}, {SaveWindowLabels[3], &BRE_LBL, kYellow},
        {SaveWindowLabels[4], &SPL_LBL, kYellow},
    };
    y = 270;
    for (const TValueRow& r : saves) {
        // A save's number stands left of its caption.
        TValueLabel* save = Value(panel, QRect(10, y, 30, 20), r.color, font, nullptr);
        save->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        save->SetCaption(Caption(panel, 50, y, QString::fromLatin1(r.caption), kLime, font));
        *r.value = save;
        y += 20;
    }
    return panel;
}

QFrame* TNPC_FORM::MakeSpellPanel(QWidget* page)
{
    auto* panel = static_cast<QFrame*>(RaisedPanel(kGrey)(page));
    ReadAsLayout(panel);
    Caption(panel, 10, 6, QStringLiteral("Spells :"), kLime, HeadingFont());
    const char* const rows[] = {"1st :", "2nd :", "3rd :", "4th :", "5th :", "6th :", "7th :", "8th :", "9th :"};
    QLabel** counts[] = {&X1_LBL, &X2_LBL, &X3_LBL, &X4_LBL, &X5_LBL, &X6_LBL, &X7_LBL, &X8_LBL, &X9_LBL};
    const QFont font = DisplayFont();
    for (int i = 0; i < 9; ++i) {
        QLabel* caption = Caption(panel, 28, 30 + i * 22, QString::fromLatin1(rows[i]), kLime, font);
        if (i == 7)
            Y8_LBL = caption;
        if (i == 8)
            Y9_LBL = caption;
        *counts[i] = Value(panel, QRect(90, 30 + i * 22, 40, 20), kWhite, font, caption);
        spellCounts_[size_t(i)] = *counts[i];
    }
    return panel;
}
