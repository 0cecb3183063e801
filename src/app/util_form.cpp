/*
 * Builds the utilities window from a table of controls: "OK" accepts the dialog and "SETUP" hands
 * over to the printer set-up. The table has to be run first, because the calls after it use the
 * button pointers it fills in.
 */
#include "app/util_form.h"

#include "app/quorl_art.h"
#include "platform/ui/control_table.h"
#include "platform/ui/handler.h"
#include "platform/ui/look.h"
#include "print/ui/printer.h"

#include <QFrame>
#include <QPushButton>

TUTIL_FORM::TUTIL_FORM(QWidget* owner) : TForm(owner)
{
    setObjectName(QStringLiteral("UTIL_FORM"));
    setWindowTitle(QStringLiteral("Quorl : Utilities"));
    resize(598, 434);
    setFont(PixelFont(QStringLiteral("MS Sans Serif"), 11, true));
    SetTextColor(this, Qt::black); // a disabled control keeps its greyed look

    MakeControls(this, {
                           {ckBevel, KEPT(Bevel1), {8, 8, 489, 393}},
                           {ckButton, KEPT(OKBtn), {508, 8, 77, 27}, "OK"},
                           {ckButton, KEPT(BitBtn1), {392, 354, 89, 33}, "SETUP"},
                       });
    OKBtn->setIcon(OkGlyph());
    OKBtn->setDefault(true);
    Bind(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    BitBtn1->setIcon(KeptIcon(QStringLiteral("quorl-setup-glyph"), QuorlArt::SetupGlyph));
    BitBtn1->setIconSize(QSize(24, 24));
    // With auto-default off, Enter pressed while this button has the focus still goes to the
    // default "OK"; Space or a click opens the set-up.
    BitBtn1->setAutoDefault(false);
    Bind(BitBtn1, &QPushButton::clicked, this, &TUTIL_FORM::BitBtn1Click);

    OKBtn->setFocus();
    UTIL_POS = KeepPlacement(QStringLiteral("UTIL_FORM"));
}

void TUTIL_FORM::BitBtn1Click()
{
    RunPrinterSetup(this);
}
