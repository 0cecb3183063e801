#pragma once
// A captioned group of radio buttons that may have no selection (index -1). Setting
// an index above the last item selects the last, below 0 selects nothing. Changed is
// raised when the index changes, by a click or by code, and only then.
// The keyboard works the group as one control: Tab and Shift+Tab enter it at the
// checked item (the first when none is checked), and the arrow keys move to the
// next or previous enabled item and select it, as a click on it does.
#include <QGroupBox>
#include <QStringList>
#include <vector>

class QButtonGroup;
class QRadioButton;

class TRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    TRadioGroup(const QString& caption, const QStringList& items, QWidget* parent = nullptr, int columns = 1);

    int ItemIndex() const { return index_; }
    void SetItemIndex(int index);
    int Count() const { return int(buttons_.size()); }
    QRadioButton* Button(int index) const { return buttons_.at(size_t(index)); }
    // The item Tab enters the group at.
    QRadioButton* TabStop() const;

signals:
    void Changed();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Layout();
    void Toggled(int index, bool checked);
    void FixTabStop();
    bool Step(int from, int direction);
    QButtonGroup* group_;
    std::vector<QRadioButton*> buttons_;
    int index_ = -1;
    int columns_ = 1;
};
