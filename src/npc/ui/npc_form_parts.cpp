/*
 * Builds the pieces that the generator window's pages share: fonts, raised panels, framed
 * pictures, and the places and accessible names of the "Auto Mode" boxes. The panel and picture
 * makers return functions instead of widgets, so a control table can carry them and nothing is
 * made until its row is reached. InContainer wraps one row in another so that its control stands
 * in a widget made earlier in the same table.
 */
#include "npc/ui/npc_form_parts.h"

#include "platform/ui/look.h"
#include "platform/ui/spin_edit.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>

namespace NpcParts {

QFont WindowFont() { return PixelFont(QStringLiteral("MS Sans Serif"), 11, true); }
QFont DisplayFont(bool italic) { return PixelFont(QStringLiteral("Arial"), 14, true, italic); }
QFont DigitFont(int pixels) { return PixelFont(QStringLiteral("Arial"), pixels, true); }

// The container comes as a function because the table is written out before any of its controls
// exist; asking for it inside the maker finds the pointer already filled.
TControlRow InContainer(std::function<QWidget*()> container, TControlRow row)
{
    TControlRow own{ckOwn, row.keptIn, row.rect, "", row.hint};
    // The outer row keeps the caller's pointer, so the inner one gives it up and reports to the
    // local variable that the maker returns.
    row.keptIn = {};
    own.make = [container, row](QWidget*) {
        QWidget* made = nullptr;
        TControlRow inner = row;
        inner.keptIn = TKeptIn(made);
        MakeControls(container(), {inner});
        return made;
    };
    return own;
}

std::function<QWidget*(QWidget*)> RaisedPanel(const QColor& color)
{
    return [color](QWidget* parent) {
        auto* panel = new QFrame(parent);
        panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
        // The default QColor() is invalid and leaves the panel its ordinary colour.
        if (color.isValid())
            SetPanelColor(panel, color);
        return panel;
    };
}

std::function<QWidget*(QWidget*)> Picture(NpcPicture which, const QRect& rect)
{
    return [which, rect](QWidget* parent) {
        auto* l = new QLabel(parent);
        l->setGeometry(rect);
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        l->setLineWidth(1);
        // The one-pixel frame takes a pixel from each side, so a 148 by 148 rectangle gets a 146
        // by 146 picture.
        l->setPixmap(DrawNpcPicture(which, rect.size() - QSize(2, 2)));
        l->setAlignment(Qt::AlignCenter);
        return l;
    };
}

QRect AutoBoxRect(const QPoint& box) { return QRect(box, QSize(18, 18)); }
// The box is 18 wide and the caption starts 22 from its left edge, which leaves a gap of 4: a box
// at (256, 91) has its caption at (278, 92).
QRect AutoCaptionRect(const QPoint& box) { return QRect(box + QPoint(22, 1), QSize(0, 0)); }

void NameAutoBox(QCheckBox* box, QLabel* caption, const QString& group)
{
    // A screen reader prefers a caption that labels a box to the box's own name, so a
    // box with a name of its own is not labelled by the caption it shares with eight others.
    if (group.isEmpty())
        caption->setBuddy(box);
    else
        box->setAccessibleName(group + u' ' + caption->text());
}

void ShowDigits(TSpinEdit* spin)
{
    spin->setFont(DigitFont());
    SetTextColor(spin, Qt::black);
}

} // namespace NpcParts
