#include "platform/ui/spin_edit.h"

#include "platform/dialogs.h"
#include "platform/ui/accessible.h"
#include "platform/ui/handler.h"
#include "platform/ui/line_text_reading.h"
#include "platform/ui/look.h"

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QWheelEvent>
#include <algorithm>
#include <mutex>

namespace {

// A spin field as Qt's own spin boxes read, but from TSpinEdit's text and range:
// Qt's reading asks for properties TSpinEdit does not have and reports 0 in 0..0.
// Its text is the text of the field inside it, so that a screen reader follows the
// caret; Qt gives that field no reading of its own.
class SpinEditAccessible : public QAccessibleWidget, public QAccessibleValueInterface, public LineTextReading {
public:
    explicit SpinEditAccessible(TSpinEdit* spin) : QAccessibleWidget(spin, QAccessible::SpinBox) {}

    TSpinEdit* Spin() const { return static_cast<TSpinEdit*>(widget()); }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QLineEdit* Edit() const override { return Spin()->findChild<QLineEdit*>(); }
    using LineTextReading::text;

    QString text(QAccessible::Text t) const override
    {
        // What stands in the field, also a number not yet brought into range or no number at all.
        if (t == QAccessible::Value)
            return Spin()->TypedText();
        if (t == QAccessible::Description)
            return Spin()->ReadDescription();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.editable = !Spin()->isReadOnly();
        return s;
    }

    QVariant currentValue() const override { return Spin()->Value(); }
    void setCurrentValue(const QVariant& value) override { Spin()->SetValue(value.toInt()); }
    QVariant maximumValue() const override { return Spin()->MaxValue(); }
    QVariant minimumValue() const override { return Spin()->MinValue(); }
    QVariant minimumStepSize() const override { return Spin()->Increment(); }
};

QAccessibleInterface* SpinEditFactory(const QString&, QObject* object)
{
    if (auto* spin = qobject_cast<TSpinEdit*>(object))
        return new SpinEditAccessible(spin);
    return nullptr;
}

// Gives `spin` its accessible reading (value, range, the typed text) and announces
// every change of its text as a change of value.
void AttachSpinAccessibility(TSpinEdit* spin)
{
    InstallAccessibleReadings();
    static std::once_flag once;
    std::call_once(once, [] { QAccessible::installFactory(&SpinEditFactory); });
    QObject::connect(spin->findChild<QLineEdit*>(), &QLineEdit::textChanged, spin, [spin] {
        if (!QAccessible::isActive())
            return;
        QAccessibleValueChangeEvent event(spin, spin->Value());
        Announce(event);
    });
}

} // namespace

TSpinEdit::TSpinEdit(QWidget* parent) : QAbstractSpinBox(parent)
{
    // First: setting up the field below already asks for its accessible reading.
    AttachSpinAccessibility(this);
    setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    setKeyboardTracking(true);
    setAccelerated(false);
    // Not WheelFocus: a wheel turned over the field must not make it the one it steps.
    setFocusPolicy(Qt::StrongFocus);
    lineEdit()->installEventFilter(this);
    lineEdit()->setText(QStringLiteral("0"));
    accepted_ = lineEdit()->text();
    FitLength();
    KeepTextReadableWhenDisabled(this);
    connect(lineEdit(), &QLineEdit::textChanged, this, [this](const QString& text) {
        accepted_ = text;
        emit Changed();
    });
}

QString TSpinEdit::ReadDescription() const
{
    return accessibleDescription().isEmpty() ? toolTip() : accessibleDescription();
}

void TSpinEdit::SetRange(int32_t minValue, int32_t maxValue)
{
    min_ = minValue;
    max_ = maxValue;
    if (!lengthSet_)
        FitLength();
}

void TSpinEdit::SetMaxLength(int length)
{
    lengthSet_ = true;
    lineEdit()->setMaxLength(length);
}

// Room for any number of the range with a sign: a longer text could only be a number
// too large to read, which would count as the minimum while showing digits.
void TSpinEdit::FitLength()
{
    const qsizetype widest = std::max(QString::number(min_).size(), QString::number(max_).size()) + 1;
    lineEdit()->setMaxLength(int(std::max(widest, TypedText().size())));
}

std::optional<int32_t> TSpinEdit::ReadDecimal(const QString& text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok, 10);
    if (!ok || text.trimmed().isEmpty())
        return std::nullopt;
    return v;
}

int32_t TSpinEdit::Value() const { return ReadDecimal(TypedText()).value_or(min_); }

int32_t TSpinEdit::Clamp(int64_t value) const
{
    if (value < min_)
        return min_;
    if (value > max_)
        return max_;
    return int32_t(value);
}

void TSpinEdit::SetValue(int32_t value) { SetTypedText(QString::number(Clamp(value))); }

QString TSpinEdit::TypedText() const { return lineEdit()->text(); }

void TSpinEdit::SetTypedText(const QString& text)
{
    if (lineEdit()->text() == text)
        return;
    // The program may show any text; only the user's edits are filtered.
    const QScopedValueRollback setting(settingText_, true);
    lineEdit()->setText(text);
}

void TSpinEdit::SetColor(const QColor& color) { SetFieldColor(this, color); }

void TSpinEdit::SelectText() { lineEdit()->selectAll(); }

void TSpinEdit::stepBy(int steps)
{
    SetValue(Clamp(int64_t(Value()) + int64_t(steps) * increment_));
    if (hasFocus())
        lineEdit()->selectAll();
}

QAbstractSpinBox::StepEnabled TSpinEdit::stepEnabled() const
{
    return isReadOnly() ? StepNone : (StepUpEnabled | StepDownEnabled);
}

// Any text is kept as typed: the key filter decides what can be typed at all. Every
// other way in (a paste by key or menu, an input method) arrives here as the whole new
// text, and is refused with the beep a refused key gives.
QValidator::State TSpinEdit::validate(QString& input, int&) const
{
    if (settingText_ || input == accepted_ || std::all_of(input.cbegin(), input.cend(), Typable))
        return QValidator::Acceptable;
    Guard([] { Dialogs::Instance().Beep(); });
    return QValidator::Invalid;
}

void TSpinEdit::fixup(QString&) const {}

void TSpinEdit::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
        Guard([&] { stepBy(key == Qt::Key_Up ? 1 : -1); });
        event->accept();
        return;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        event->ignore();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!enterCommits_)
            break;
        Commit();
        emit Committed();
        lineEdit()->selectAll();
        event->accept();
        return;
    default:
        break;
    }
    if (RefuseKey(event))
        return;
    QAbstractSpinBox::keyPressEvent(event);
}

bool TSpinEdit::RefuseKey(QKeyEvent* event)
{
    const QString text = event->text();
    const bool typing = !text.isEmpty() && text.at(0).isPrint()
        && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (!typing)
        return false;
    if (std::all_of(text.cbegin(), text.cend(), Typable))
        return false;
    Guard([] { Dialogs::Instance().Beep(); });
    event->accept();
    return true;
}

bool TSpinEdit::Typable(QChar c)
{
    return c.isDigit() || c == u'+' || c == u'-' || QLocale().decimalPoint().contains(c);
}

void TSpinEdit::focusInEvent(QFocusEvent* event)
{
    QAbstractSpinBox::focusInEvent(event);
    emit Entered();
}

void TSpinEdit::focusOutEvent(QFocusEvent* event)
{
    QAbstractSpinBox::focusOutEvent(event);
    emit Exited();
    Commit();
}

// A number outside the range is brought into it; a non-number stays as typed.
void TSpinEdit::Commit()
{
    if (const auto v = ReadDecimal(TypedText()); v && Clamp(*v) != *v)
        SetValue(*v);
}

// Scrolling past a field changes nothing, and nothing behind it scrolls instead.
void TSpinEdit::wheelEvent(QWheelEvent* event)
{
    if (hasFocus())
        QAbstractSpinBox::wheelEvent(event);
    else
        event->accept();
}

bool TSpinEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lineEdit() && event->type() == QEvent::KeyPress && RefuseKey(static_cast<QKeyEvent*>(event)))
        return true;
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // Let the press place the cursor first, as a click does, then report it.
        const bool handled = QAbstractSpinBox::eventFilter(watched, event);
        emit Clicked();
        return handled;
    }
    return QAbstractSpinBox::eventFilter(watched, event);
}

QSize TSpinEdit::sizeHint() const { return QSize(62, 26); }
