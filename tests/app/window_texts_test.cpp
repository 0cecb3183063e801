// Every caption a window shows fits the control it stands in, in the faces this machine
// resolves the design's faces to: a face of other widths (a fixed-pitch stand-in) cuts
// captions short.
#include "app/about_box.h"
#include "app/dm_form.h"
#include "app/info_form.h"
#include "app/util_form.h"
#include "combat/ui/combat_form.h"
#include "dice/ui/dice_form.h"
#include "npc/ui/npc_form.h"
#include "run/run_state.h"
#include "settings/ini_editor.h"
#include "support/fixtures.h"
#include "support/ui/widgets.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The & marks the shortcut letter and is not drawn as a character, so it must not count towards
// the width.
QString Shown(QString text) { return text.remove(u'&'); }

// The captions of `window` that do not fit, each with its control's name.
QStringList CutCaptions(QWidget* window)
{
    // Stays empty when everything fits; each entry gives the control, the caption and both widths,
    // which the test prints as its failure.
    QStringList cut;
    auto name = [](const QWidget* w) {
        return (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName());
    };
    for (QLabel* l : window->findChildren<QLabel*>()) {
        // Wrapped and rich text do not lie on one line of one font, so the sum of their
        // characters' widths would say nothing. isVisibleTo leaves out controls hidden inside the
        // window, such as those on a tab page that is not in front.
        if (l->text().isEmpty() || l->wordWrap() || l->textFormat() == Qt::RichText || !l->isVisibleTo(window))
            continue;
        // Each line is measured alone, since a label is as wide as its longest line and not as all
        // of them together.
        for (const QString& line : Shown(l->text()).split(u'\n')) {
            const int needed = l->fontMetrics().horizontalAdvance(line);
            if (needed > l->contentsRect().width())
                cut << QStringLiteral("%1 \"%2\": %3 px in %4").arg(name(l), line).arg(needed).arg(l->contentsRect().width());
        }
    }
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        if (b->text().isEmpty() || !b->isVisibleTo(window))
            continue;
        int room = b->contentsRect().width();
        if (qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b)) {
            const auto metric = qobject_cast<QCheckBox*>(b) ? QStyle::PM_IndicatorWidth : QStyle::PM_ExclusiveIndicatorWidth;
            // The indicator stands in the same rectangle as the text. In a box 100 pixels wide
            // with a 13 pixel indicator, 100 - 13 - 4 leaves 83 for the caption.
            room -= b->style()->pixelMetric(metric, nullptr, b) + 4;
        } else if (!b->icon().isNull()) {
            // An icon on any other button takes its width from the caption in the same way.
            room -= b->iconSize().width();
        }
        const int needed = b->fontMetrics().horizontalAdvance(Shown(b->text()));
        if (needed > room)
            cut << QStringLiteral("%1 \"%2\": %3 px in %4").arg(name(b), Shown(b->text())).arg(needed).arg(room);
    }
    for (QTabBar* t : window->findChildren<QTabBar*>()) {
        for (int i = 0; i < t->count(); ++i) {
            const int needed = t->fontMetrics().horizontalAdvance(Shown(t->tabText(i)));
            if (needed > t->tabRect(i).width())
                cut << QStringLiteral("tab \"%1\": %2 px in %3").arg(Shown(t->tabText(i))).arg(needed).arg(t->tabRect(i).width());
        }
    }
    return cut;
}

struct Window {
    const char* name;
    // One signature for all windows, so the table can hold them together; each entry uses just the
    // arguments its constructor takes.
    std::function<QWidget*(QWidget* owner, TIniEditor& ini, TRunState& run)> make;
};

// GoogleTest finds this by the parameter's type and prints the name in place of the raw bytes of
// the struct.
void PrintTo(const Window& w, std::ostream* os) { *os << w.name; }

const Window kWindows[] = {
    {"Main", [](QWidget*, TIniEditor&, TRunState& run) -> QWidget* { return new TDM_FORM(run); }},
    {"Information", [](QWidget* o, TIniEditor&, TRunState&) -> QWidget* { return new TINFO_FORM(o); }},
    {"Utilities", [](QWidget* o, TIniEditor&, TRunState&) -> QWidget* { return new TUTIL_FORM(o); }},
    {"Dice", [](QWidget* o, TIniEditor& ini, TRunState& run) -> QWidget* { return new TDICE_FORM(o, ini, run); }},
    {"Npc", [](QWidget* o, TIniEditor& ini, TRunState& run) -> QWidget* { return new TNPC_FORM(o, ini, run); }},
    {"Combat", [](QWidget* o, TIniEditor& ini, TRunState&) -> QWidget* { return new TCOMBAT_FORM(o, ini); }},
    {"About", [](QWidget* o, TIniEditor&, TRunState&) -> QWidget* { return new TAboutBox(o); }},
};

// Holds what the windows are made from, so it must outlive them: the window is local to the test's
// body and is gone before these members are.
class WindowTexts : public ::testing::TestWithParam<Window> {
protected:
    TempProgramFolder folder;
    ScriptedDialogs dialogs;
    ScopedSystemFigures figures;
    TIniEditor ini;
    TRunState run;
};

TEST_P(WindowTexts, EveryCaptionFitsItsControl)
{
    // Made without an owner, so that this pointer alone decides when the window is deleted.
    std::unique_ptr<QWidget> window(GetParam().make(nullptr, ini, run));
    // Shown before measuring, so that layouts and styles have given the controls their final
    // sizes.
    ShowActive(window.get());
    EXPECT_EQ(CutCaptions(window.get()).join(u'\n').toStdString(), "");
    window->hide();
    // A form goes through DestroyForm, and the pointer then lets go of it so that it is not
    // deleted twice. A window that is no TForm is deleted by the pointer itself.
    if (auto* form = qobject_cast<TForm*>(window.get()))
        DestroyForm(form), (void)window.release();
}

// The window's name becomes the end of the test's name, so names in the table must be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Windows, WindowTexts, ::testing::ValuesIn(kWindows),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
