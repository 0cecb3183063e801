#include "platform/ui/spin_edit.h"

#include "platform/dialogs.h"
#include "platform/ui/accessible.h"
#include "platform/ui/handler.h"
#include "platform/ui/look.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPalette>

TSpinEdit::TSpinEdit(QWidget* parent) : QAbstractSpinBox(parent)
{
    // First: setting up the field below already asks for its accessible reading.
    AttachSpinAccessibility(this);
    setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    setKeyboardTracking(true);
    setAccelerated(false);
    lineEdit()->installEventFilter(this);
    lineEdit()->setText(QStringLiteral("0"));
    // A disabled field shows a value the program chooses: it stays readable on grey.
    QPalette p = palette();
    p.setColor(QPalette::Disabled, QPalette::Text, Qt::black);
    setPalette(p);
    connect(lineEdit(), &QLineEdit::textChanged, this, [this] { emit Changed(); });
}

void TSpinEdit::SetRange(int32_t minValue, int32_t maxValue)
{
    min_ = minValue;
    max_ = maxValue;
}

void TSpinEdit::SetMaxLength(int length) { lineEdit()->setMaxLength(length); }

std::optional<int32_t> TSpinEdit::ReadDecimal(const QString& text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok, 10);
    if (!ok || text.trimmed().isEmpty())
        return std::nullopt;
    return v;
}

int32_t TSpinEdit::Value() const { return ReadDecimal(Text()).value_or(min_); }

int32_t TSpinEdit::Clamp(int64_t value) const
{
    if (value < min_)
        return min_;
    if (value > max_)
        return max_;
    return int32_t(value);
}

void TSpinEdit::SetValue(int32_t value) { SetText(QString::number(Clamp(value))); }

QString TSpinEdit::Text() const { return lineEdit()->text(); }

void TSpinEdit::SetText(const QString& text)
{
    if (lineEdit()->text() != text)
        lineEdit()->setText(text);
}

void TSpinEdit::SetColor(const QColor& color) { SetFieldColor(this, color); }

void TSpinEdit::SelectAll() { lineEdit()->selectAll(); }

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

// Any text is kept as typed: the key filter decides what can be typed at all.
QValidator::State TSpinEdit::validate(QString&, int&) const { return QValidator::Acceptable; }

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
    const QString separator = QLocale().decimalPoint();
    for (const QChar c : text) {
        if (!(c.isDigit() || c == u'+' || c == u'-' || separator.contains(c))) {
            Guard([] { Dialogs::Instance().Beep(); });
            event->accept();
            return true;
        }
    }
    return false;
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
    // A number outside the range is brought into it; a non-number stays as typed.
    if (const auto v = ReadDecimal(Text()); v && Clamp(*v) != *v)
        SetValue(*v);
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
