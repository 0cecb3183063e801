/*
 * Drives real widgets with synthetic input and reads the result back from their pixels. Mouse and
 * key helpers send events through Qt's test functions, while the wheel helper builds its own
 * event. The colour checks work on an image from Rendered, so they judge what is painted and not
 * what the widget's properties say. WhenModalShown has to be called before the code that opens a
 * modal dialog, since that code blocks until the dialog closes.
 */
#include "support/ui/widgets.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <QSpontaneKeyEvent>
#include <QWheelEvent>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTest>
#include <QTimer>
#include <QWidget>

void ProcessEvents()
{
    // Work handled in one pass may post more, so there are three passes, each given about 20 ms.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

void ShowActive(QWidget* window)
{
    window->show();
    // Both waits give up after two seconds and their results are dropped, so a window that never
    // becomes active does not stop the caller here.
    window->activateWindow();
    (void)QTest::qWaitForWindowExposed(window, 2000);
    (void)QTest::qWaitForWindowActive(window, 2000);
    ProcessEvents();
}

void Click(QWidget* widget)
{
    // A check box or radio button reacts only on its mark and caption, at its left.
    const bool marked = widget->inherits("QCheckBox") || widget->inherits("QRadioButton");
    // A marked widget 100 wide and 20 high is clicked at (8, 10); one only 10 wide at x = 5, so
    // the point stays inside it.
    const QPoint pos = marked ? QPoint(std::min(8, widget->width() / 2), widget->height() / 2) : widget->rect().center();
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, pos);
}

void ClickAt(QWidget* widget, QPoint pos) { QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, pos); }

namespace {
// Asks the style where a part of the spin box lies, in the spin box's own coordinates. The option
// is filled by hand from public properties and must match how the box is drawn, or the rectangle
// would miss the arrow.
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
    // A direct child that is a line edit replaces the first child found above, which could be some
    // other widget.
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

void TurnWheel(QWidget* widget, int notches)
{
    const QPoint centre = widget->rect().center();
    QWidget* target = widget->childAt(centre);
    if (!target)
        target = widget;
    // The position has to be in the target's coordinates, as the target may be a child and not the
    // widget itself.
    const QPoint at = target->mapFrom(widget, centre);
    // Qt counts 120 units of angle to one wheel notch, so -2 notches become -240.
    QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    QApplication::instance()->notify(target, &wheel);
}

void PressTab(QWidget* widget) { QTest::keyClick(widget, Qt::Key_Tab); }

QColor FieldColor(const QWidget* widget)
{
    const QPalette::ColorGroup g = widget->isEnabled() ? QPalette::Active : QPalette::Disabled;
    return widget->palette().color(g, QPalette::Base);
}

QImage Rendered(QWidget* widget) { return widget->grab().toImage().convertToFormat(QImage::Format_RGB32); }

int DarkestGrey(const QImage& image)
{
    // Starts at white, so an image with no pixels gives 255.
    int darkest = 255;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            darkest = std::min(darkest, qGray(image.pixel(x, y)));
    return darkest;
}

bool HasPixel(const QImage& image, const QColor& color)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (QColor(image.pixel(x, y)) == color)
                return true;
    return false;
}

bool ShowsDisabledText(QWidget* control)
{
    const auto role = control->inherits("QPushButton") ? QPalette::ButtonText : QPalette::WindowText;
    const QImage shown = Rendered(control);
    // Both conditions are needed: one disabled-coloured pixel is not enough if any pure black
    // pixel is there too.
    return HasPixel(shown, QApplication::palette().color(QPalette::Disabled, role)) && !HasPixel(shown, Qt::black);
}

bool ShowsBlackText(QWidget* control) { return HasPixel(Rendered(control), Qt::black); }

bool GrabToPng(QWidget* widget, const QString& path) { return widget->grab().save(path, "PNG"); }

void WhenModalShown(std::function<void(QWidget*)> act)
{
    auto* poll = new QTimer(qApp);
    auto* since = new QElapsedTimer;
    since->start();
    // The timer fires inside the dialog's own event loop, which is how act runs while the opener
    // is still blocked. If no modal widget is visible after ten seconds, polling ends and act is
    // not called.
    QObject::connect(poll, &QTimer::timeout, poll, [poll, since, act = std::move(act)] {
        QWidget* modal = QApplication::activeModalWidget();
        const bool up = modal && modal->isVisible();
        if (!up && since->elapsed() < 10000)
            return;
        // Stopped before act runs, because act may spin the event loop and would otherwise be
        // called again.
        poll->stop();
        poll->deleteLater();
        delete since;
        if (up)
            act(modal);
    });
    poll->start(0);
}
