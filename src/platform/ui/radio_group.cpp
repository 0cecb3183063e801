#include "platform/ui/radio_group.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QResizeEvent>

TRadioGroup::TRadioGroup(const QString& caption, const QStringList& items, QWidget* parent, int columns)
    : QGroupBox(caption, parent), group_(new QButtonGroup(this)), columns_(std::max(1, columns))
{
    group_->setExclusive(true);
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], this);
        group_->addButton(b, i);
        buttons_.push_back(b);
        connect(b, &QRadioButton::toggled, this, [this, i](bool checked) { Toggled(i, checked); });
    }
    Layout();
}

void TRadioGroup::Toggled(int index, bool checked)
{
    if (checked && index != index_) {
        index_ = index;
        emit Changed();
    }
}

void TRadioGroup::SetItemIndex(int index)
{
    if (index >= Count())
        index = Count() - 1;
    if (index < -1)
        index = -1;
    if (index == index_)
        return;
    if (index < 0) {
        // An exclusive group cannot uncheck its last button.
        group_->setExclusive(false);
        for (auto* b : buttons_)
            b->setChecked(false);
        group_->setExclusive(true);
        index_ = -1;
        emit Changed();
        return;
    }
    buttons_[size_t(index)]->setChecked(true); // raises Changed through Toggled
}

void TRadioGroup::SetColumns(int columns)
{
    columns_ = std::max(1, columns);
    Layout();
}

void TRadioGroup::resizeEvent(QResizeEvent* event)
{
    QGroupBox::resizeEvent(event);
    Layout();
}

void TRadioGroup::Layout()
{
    // Items fill the columns top to bottom, spread evenly over the box below its caption.
    const int n = Count();
    if (n == 0)
        return;
    const int rows = (n + columns_ - 1) / columns_;
    const QRect area = contentsRect().adjusted(8, fontMetrics().height(), -4, -4);
    const int colWidth = std::max(1, area.width() / columns_);
    const int rowHeight = std::max(1, area.height() / rows);
    for (int i = 0; i < n; ++i) {
        const int col = i / rows;
        const int row = i % rows;
        const int h = std::min(rowHeight, buttons_[size_t(i)]->sizeHint().height() + 4);
        buttons_[size_t(i)]->setGeometry(area.left() + col * colWidth,
                                         area.top() + row * rowHeight + (rowHeight - h) / 2, colWidth, h);
    }
}
