#include "platform/ui/accessible.h"

#include "platform/ui/spin_edit.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLineEdit>
#include <mutex>

namespace {

// A spin field as Qt's own spin boxes read, but from TSpinEdit's text and range:
// Qt's reading asks for properties TSpinEdit does not have and reports 0 in 0..0.
class SpinEditAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit SpinEditAccessible(TSpinEdit* spin) : QAccessibleWidget(spin, QAccessible::SpinBox) {}

    TSpinEdit* Spin() const { return static_cast<TSpinEdit*>(widget()); }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override
    {
        // What stands in the field, also a number not yet brought into range or no number at all.
        if (t == QAccessible::Value)
            return Spin()->TypedText();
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

class ValueLabelAccessible : public QAccessibleWidget {
public:
    explicit ValueLabelAccessible(TValueLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override
    {
        auto* label = static_cast<TValueLabel*>(widget());
        if (t == QAccessible::Name && label->accessibleName().isEmpty())
            return label->ReadAs();
        if (t == QAccessible::Value)
            return label->text();
        return QAccessibleWidget::text(t);
    }
};

// Asked for every class of an object from the most derived one up, so the platform's
// own classes are met before Qt's reading of their base classes.
QAccessibleInterface* ControlFactory(const QString&, QObject* object)
{
    if (auto* spin = qobject_cast<TSpinEdit*>(object))
        return new SpinEditAccessible(spin);
    if (auto* label = qobject_cast<TValueLabel*>(object))
        return new ValueLabelAccessible(label);
    return nullptr;
}

void InstallFactory()
{
    static std::once_flag once;
    std::call_once(once, [] { QAccessible::installFactory(&ControlFactory); });
}

} // namespace

void Announce(QAccessibleEvent& event)
{
    if (QAccessible::isActive())
        QAccessible::updateAccessibility(&event);
}

void AttachSpinAccessibility(TSpinEdit* spin)
{
    InstallFactory();
    QObject::connect(spin->findChild<QLineEdit*>(), &QLineEdit::textChanged, spin, [spin] {
        if (!QAccessible::isActive())
            return;
        QAccessibleValueChangeEvent event(spin, spin->Value());
        Announce(event);
    });
}

TValueLabel::TValueLabel(QWidget* parent) : QLabel(parent)
{
    // Values are text from the program, files and typing: never markup.
    setTextFormat(Qt::PlainText);
    InstallFactory();
}

void TValueLabel::SetCaption(QLabel* caption)
{
    caption_ = caption;
    if (caption)
        caption->setBuddy(this);
}

QString TValueLabel::ReadAs() const
{
    if (!caption_)
        return text();
    return caption_->text().trimmed() + u' ' + text();
}
