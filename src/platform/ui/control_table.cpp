/*
 * Builds child widgets from table rows. MakeControls takes the rows one by one: MakeRow switches
 * on the kind, calls one of the Make functions or builds the widget in place, and TKeptIn::Store
 * then writes the result to the caller's field. The Make functions hand their widget to Qt as a
 * child of `parent`, so the fields are plain pointers that own nothing and go stale when the
 * parent is destroyed. Failures are thrown as QuorlError and end the table at that row.
 */
#include "platform/ui/control_table.h"

#include "platform/errors.h"
#include "platform/ui/look.h"
#include "platform/ui/radio_group.h"
#include "platform/ui/scroll_bar.h"
#include "platform/ui/spin_edit.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

// A default-made TKeptIn has neither part set, so the control is left as it is. The field is
// written through a captured reference and must still exist here.
void TKeptIn::Store(QWidget* control) const
{
    // Goes first because it throws on a type mismatch; the field then keeps its old value and the
    // control gets no name.
    if (store_)
        store_(control);
    if (name_)
        control->setObjectName(QLatin1String(name_));
}

void ThrowWrongControlKind(const QWidget* control)
{
    throw QuorlError(QStringLiteral("A control table keeps a %1 in a field of another kind")
                         .arg(QString::fromLatin1(control->metaObject()->className())));
}

QFrame* MakeBevel(QWidget* parent, const QRect& rect, bool raised)
{
    auto* f = new QFrame(parent);
    f->setFrameStyle(QFrame::Panel | (raised ? QFrame::Raised : QFrame::Sunken));
    f->setLineWidth(1);
    f->setGeometry(rect);
    // Goes beneath the siblings that exist now, earlier bevels included: of two overlapping
    // bevels, the later one lies underneath.
    f->lower();
    return f;
}

QLabel* MakePanel(QWidget* parent, const QRect& rect, const QString& caption, const QColor& color)
{
    auto* l = new QLabel(parent);
    // Without this, QLabel would guess the format and could render a caption holding tags as rich
    // text.
    l->setTextFormat(Qt::PlainText);
    l->setText(caption);
    l->setGeometry(rect);
    l->setAlignment(Qt::AlignCenter);
    l->setFrameStyle(QFrame::Panel | QFrame::Raised);
    l->setLineWidth(1);
    SetPanelColor(l, color);
    return l;
}

QLabel* MakeBanner(QWidget* parent, const QRect& rect)
{
    QLabel* l = MakePanel(parent, rect, QStringLiteral("Quorl 1.2"), kRed);
    l->setFont(PixelFont(QStringLiteral("Arial"), 32, true, true));
    SetTextColor(l, Qt::black);
    return l;
}

QLabel* MakeLabel(QWidget* parent, int x, int y, const QString& text)
{
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    l->move(x, y);
    // Measures the text in the present font; a font set later does not resize the label.
    l->adjustSize();
    return l;
}

QPushButton* MakeButton(QWidget* parent, const QRect& rect, const QString& caption, const QString& hint)
{
    auto* b = new QPushButton(caption, parent);
    b->setGeometry(rect);
    b->setToolTip(hint);
    return b;
}

TSpinEdit* MakeSpin(QWidget* parent, const QRect& rect, int32_t lo, int32_t hi, int32_t value, const QString& hint)
{
    auto* s = new TSpinEdit(parent);
    s->setGeometry(rect);
    s->SetRange(lo, hi);
    s->SetValue(value);
    s->SetColor(kAqua);
    s->setToolTip(hint);
    return s;
}

namespace {

QWidget* MakeRow(QWidget* parent, const TControlRow& row)
{
    const QString caption = QString::fromUtf8(row.caption);
    const QString hint = QString::fromUtf8(row.hint);
    switch (row.kind) {
    case ckLabel: {
        QLabel* label = MakeLabel(parent, row.rect.x(), row.rect.y(), caption);
        // A size counts as empty when either side is zero or less: 80x16 is applied, while 80x0
        // keeps the size of the text.
        if (!row.rect.size().isEmpty())
            label->resize(row.rect.size());
        if (!hint.isEmpty())
            label->setToolTip(hint);
        return label;
    }
    case ckButton:
        return MakeButton(parent, row.rect, caption, hint);
    case ckCheck: {
        auto* check = new QCheckBox(caption, parent);
        check->setGeometry(row.rect);
        if (!hint.isEmpty())
            check->setToolTip(hint);
        return check;
    }
    case ckSpin:
        return MakeSpin(parent, row.rect, row.range.lo, row.range.hi, row.range.value, hint);
    case ckRadioGroup: {
        auto* group = new TRadioGroup(caption, row.items, parent);
        group->setGeometry(row.rect);
        if (!hint.isEmpty())
            group->setToolTip(hint);
        return group;
    }
    case ckScrollBar: {
        auto* bar = new TScrollBar(Qt::Horizontal, parent);
        bar->setGeometry(row.rect);
        if (!hint.isEmpty())
            bar->setToolTip(hint);
        return bar;
    }
    case ckBevel:
    case ckRaisedBevel:
        return MakeBevel(parent, row.rect, row.kind == ckRaisedBevel);
    case ckBanner:
        return MakeBanner(parent, row.rect);
    case ckPicture: {
        auto* picture = new QLabel(parent);
        picture->setGeometry(row.rect);
        picture->setScaledContents(true);
        if (!hint.isEmpty())
            picture->setToolTip(hint);
        return picture;
    }
    case ckOwn: {
        // The row must supply a maker, since calling an empty std::function throws, and the maker
        // must return a widget, which is used unchecked.
        QWidget* control = row.make(parent);
        // Null means both sides are 0, so a position given without a size is ignored here, unlike
        // for a label.
        if (!row.rect.isNull())
            control->setGeometry(row.rect);
        if (!hint.isEmpty())
            control->setToolTip(hint);
        return control;
    }
    }
    // Each case returns, so only a value outside the listed kinds gets here.
    throw QuorlError(QStringLiteral("A control table names an unknown kind of control"));
}

} // namespace

// Each control is stored before the next row is made, so a later row's maker can use an earlier
// field. If a row throws, the controls already made stay on `parent`.
void MakeControls(QWidget* parent, std::initializer_list<TControlRow> rows)
{
    for (const TControlRow& row : rows)
        row.keptIn.Store(MakeRow(parent, row));
}
