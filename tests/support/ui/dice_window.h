#pragma once
// The dice roller as its tests see it: each control by its role, found by the name it
// carries, and the steps a user takes in the window.
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TDICE_FORM;
class TRadioGroup;
class TScrollBar;
class TSpinEdit;

class DiceWindow {
public:
    explicit DiceWindow(TDICE_FORM* form = nullptr) : form_(form) {}

    TDICE_FORM* Form() const { return form_; }

    QPushButton* OkButton() const;
    TRadioGroup* SidesGroup() const;
    QRadioButton* SideButton(int item) const; // one die of the sides group
    QLineEdit* TotalBox() const;
    QLabel* TotalCaption() const;
    QLabel* Banner() const;
    QLabel* UserDieCaption() const;
    QLabel* UserDieLabel() const;
    TSpinEdit* DiceCountSpin() const;
    QLabel* DiceCountCaption() const;
    QPushButton* ResetDiceCountButton() const;
    QCheckBox* AutoResetDiceCountCheck() const;
    QLabel* WeightCaption() const;
    QLineEdit* WeightBox() const;
    TScrollBar* WeightBar() const;
    QPushButton* ResetWeightButton() const;
    QCheckBox* AutoResetWeightCheck() const;
    QPushButton* RollButton() const;
    QLabel* Picture() const;

    // A click on a die of the sides group.
    void Select(int item) const;
    void Roll() const;
    // Types into the dice count as a user does: click, select all, erase, type.
    void TypeDiceCount(const QString& text) const;
    // Clicks on the weight bar's arrows: right for a positive count, left for a negative.
    void StepWeight(int steps) const;
    // OK, then the window is destroyed as its opener does.
    void Close();

    QString Total() const;
    QString Weight() const;
    QString DiceCount() const; // as typed

private:
    template <class T>
    T* Find(const char* name) const;

    TDICE_FORM* form_;
};
