#include "support/ui/widgets.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QPixmap>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTest>
#include <QWidget>

void ProcessEvents()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

void ShowActive(QWidget* window)
{
    window->show();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    (void)QTest::qWaitForWindowExposed(window, 2000);
    (void)QTest::qWaitForWindowActive(window, 2000);
    ProcessEvents();
}

void Click(QWidget* widget)
{
    // A check box or radio button reacts only on its mark and caption, at its left.
    const bool marked = widget->inherits("QCheckBox") || widget->inherits("QRadioButton");
    const QPoint pos = marked ? QPoint(std::min(8, widget->width() / 2), widget->height() / 2) : widget->rect().center();
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, pos);
}

void ClickAt(QWidget* widget, QPoint pos) { QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, pos); }

namespace {
QRect SubControl(QAbstractSpinBox* spin, QStyle::SubControl sc)
{
    QStyleOptionSpinBox opt;
    opt.initFrom(spin);
    opt.subControls = QStyle::SC_All;
    opt.buttonSymbols = spin->buttonSymbols();
    opt.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    opt.frame = spin->hasFrame();
    return spin->style()->subControlRect(QStyle::CC_SpinBox, &opt, sc, spin);
}
} // namespace

void ClickText(QAbstractSpinBox* spin)
{
    QWidget* edit = spin->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QObject* child : spin->children())
        if (child->inherits("QLineEdit"))
            edit = static_cast<QWidget*>(child);
    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, edit->rect().center());
}

void ClickArrow(QAbstractSpinBox* spin, bool up)
{
    const QRect r = SubControl(spin, up ? QStyle::SC_SpinBoxUp : QStyle::SC_SpinBoxDown);
    QTest::mouseClick(spin, Qt::LeftButton, Qt::NoModifier, r.center());
}

void PressTab(QWidget* widget) { QTest::keyClick(widget, Qt::Key_Tab); }

QColor FieldColor(const QWidget* widget)
{
    const QPalette::ColorGroup g = widget->isEnabled() ? QPalette::Active : QPalette::Disabled;
    return widget->palette().color(g, QPalette::Base);
}

bool GrabToPng(QWidget* widget, const QString& path) { return widget->grab().save(path, "PNG"); }
