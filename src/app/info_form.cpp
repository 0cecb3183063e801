/*
 * Builds a small dialog that shows a fixed page of text beside an OK button. The constructor does
 * all the work: it makes the two controls from a table, dresses them and fills the text area from
 * InfoLines. Nothing reads the text area back, so whatever the user types ends with the window.
 */
#include "app/info_form.h"

#include "app/quorl_art.h"
#include "platform/ui/control_table.h"
#include "platform/ui/handler.h"
#include "platform/ui/look.h"

#include <QPlainTextEdit>
#include <QPushButton>

// Static, so the text can be had without a window. The constructor joins the entries with
// newlines, so an empty entry becomes a blank line.
QStringList TINFO_FORM::InfoLines()
{
    return {
        QStringLiteral("Quorl 1.2 for Windows"),
        QString(),
        QStringLiteral("The overall idea of Quorl is to allow a DM to have Quorl running"),
        QStringLiteral("beside him while he is dming a game. This should allow for the"),
        QStringLiteral("reduction of all those piles of papers that one must keep when "),
        QStringLiteral("running a game. Some quick on-line reference is also planned."),
        QString(),
        QStringLiteral("The buttons of the main window open the tools, one at a time:"),
        QStringLiteral("  Combat - rolls up to 25 monsters from their hit dice and"),
        QStringLiteral("      keeps their hit points while the players strike them."),
        QStringLiteral("  NPC Gen - rolls a player or non-player character under the"),
        QStringLiteral("      rules and prints it on a one-page character sheet."),
        QStringLiteral("  DICE - throws any die from a coin to one of your own making,"),
        QStringLiteral("      with a weight added to every throw."),
        QStringLiteral("  Utilities - sets up the printer for the character sheets."),
        QString(),
        QStringLiteral("Every tool remembers its settings and its place on the screen"),
        QStringLiteral("in QUORL.INI, beside the program or in ~/.config/quorl/, and"),
        QStringLiteral("brings them back the next time it is opened."),
        QString(),
        QStringLiteral("Click the clock below the buttons to see the free resources of"),
        QStringLiteral("the system; click it again to see the clock."),
        QString(),
        QStringLiteral("Some buttons, such as \"ROOM Gen\" and \"Reference\", do nothing"),
        QStringLiteral("yet. They are kept for future expansion, and their hints say"),
        QStringLiteral("so: rest the mouse pointer on any button to read its hint."),
        QString(),
        QStringLiteral("Good gaming!"),
        QString(),
        QStringLiteral("The Quorl developers"),
        QString(),
        QStringLiteral("(Text typed here is forgotten when the window closes.)"),
    };
}

TINFO_FORM::TINFO_FORM(QWidget* owner) : TForm(owner)
{
    setObjectName(QStringLiteral("INFO_FORM"));
    setWindowTitle(QStringLiteral("Quorl : INFO"));
    resize(551, 459);
    setFont(PixelFont(QStringLiteral("System"), 14));
    // Flat, in the button face colour.
    SetPanelColor(this, palette().color(QPalette::Button));

    // Both pointers are filled here, so no line above may use them. The memo spans x 6 to 458 and
    // the button 464 to 535, which leaves 6 pixels between them and 16 to the right edge of the
    // 551-pixel window.
    MakeControls(this, {
                           {ckOwn, KEPT(INFO_MEMO), {6, 11, 452, 414}, "", "", {}, {},
                            [](QWidget* parent) { return new QPlainTextEdit(parent); }},
                           {ckButton, KEPT(OK_BTN), {464, 11, 71, 27}, "OK"},
                       });
    INFO_MEMO->setFrameStyle(QFrame::Box | QFrame::Plain);
    INFO_MEMO->setLineWidth(1);
    INFO_MEMO->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    INFO_MEMO->setFont(PixelFont(QStringLiteral("Arial"), 13));
    // The same palette role as the window's own colour, so the page looks printed on the window.
    SetFieldColor(INFO_MEMO, palette().color(QPalette::Button));
    SetTextColor(INFO_MEMO, kBlue);
    INFO_MEMO->setPlainText(InfoLines().join(u'\n'));
    INFO_MEMO->setAccessibleName(QStringLiteral("Quorl Information")); // the words of the button that opens it
    // Tab leaves the memo for the OK button instead of typing a tab into a text nobody keeps.
    INFO_MEMO->setTabChangesFocus(true);

    OK_BTN->setIcon(OkGlyph());
    // Enter presses OK while the focus is outside the memo; inside it, the editor takes Enter as a
    // new line.
    OK_BTN->setDefault(true);
    Bind(OK_BTN, &QPushButton::clicked, this, &QDialog::accept);

    // The name is the key the place is kept under: after a change to it, places saved earlier are
    // no longer found.
    INFO_POS = KeepPlacement(QStringLiteral("INFO_FORM"));
}

