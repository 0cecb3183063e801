#pragma once
// A numeric field with arrows that keeps what was typed. Its value is the text read
// as a decimal integer, or its minimum when the text is not one; a typed value is
// brought into range only when the focus leaves; the arrows and the arrow keys step
// and clamp; typing accepts digits, "+", "-" and the decimal separator, and beeps at
// anything else. A paste follows the same rule (drops are not taken), and the text
// holds no more than its widest number and a sign unless SetMaxLength says otherwise.
// The wheel steps only a field that has the focus. Changed is raised whenever the text
// changes, by the user or by code.
#include <QAbstractSpinBox>
#include <cstdint>
#include <optional>

class TSpinEdit : public QAbstractSpinBox {
    Q_OBJECT
public:
    explicit TSpinEdit(QWidget* parent = nullptr);

    void SetRange(int32_t minValue, int32_t maxValue);
    int32_t MinValue() const { return min_; }
    int32_t MaxValue() const { return max_; }
    void SetIncrement(int32_t step) { increment_ = step; }
    int32_t Increment() const { return increment_; }
    void SetMaxLength(int length);
    // Enter commits the typed value as leaving the field does (Committed), and goes no
    // further: the window's default button does not see it.
    void SetEnterCommits(bool on) { enterCommits_ = on; }

    int32_t Value() const;
    // Clamped into the range; the text shows the decimal value.
    void SetValue(int32_t value);
    // The text as typed, not yet clamped.
    QString TypedText() const;
    void SetTypedText(const QString& text);

    void SetColor(const QColor& color);
    // Selects the whole text, the cursor at its end.
    void SelectText();

    // The text read as a decimal integer, if it is one.
    static std::optional<int32_t> ReadDecimal(const QString& text);

    void stepBy(int steps) override;
    QSize sizeHint() const override;

    // What a screen reader says of the field after its name and value: by default its
    // accessible description, else its hint, as Qt reads any widget.
    virtual QString ReadDescription() const;

signals:
    void Changed();
    // A press in the text area (not on the arrows).
    void Clicked();
    void Entered();
    void Exited();
    void Committed();

protected:
    StepEnabled stepEnabled() const override;
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int32_t Clamp(int64_t value) const;
    bool RefuseKey(QKeyEvent* event);
    static bool Typable(QChar c);
    void Commit();
    void FitLength();
    int32_t min_ = 0;
    int32_t max_ = 100;
    int32_t increment_ = 1;
    bool enterCommits_ = false;
    bool lengthSet_ = false;
    bool settingText_ = false;
    QString accepted_; // the text as it stands, which every edit is checked against
};
