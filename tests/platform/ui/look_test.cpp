// The colours a window gives its controls hold while they are enabled; a disabled
// control looks as the platform draws a disabled one.
#include "platform/ui/look.h"
#include "platform/ui/radio_group.h"
#include "platform/ui/spin_edit.h"
#include "support/ui/widgets.h"

#include <QCheckBox>
#include <QDialog>
#include <QImage>
#include <QPushButton>
#include <QRadioButton>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A window with one control of a kind, bold, placed the same way every time.
struct ControlWindow {
    QDialog window;
    QWidget* control;
    explicit ControlWindow(const std::function<QWidget*(QWidget*)>& make) : control(make(&window))
    {
        window.resize(220, 120);
        window.setFont(PixelFont(QStringLiteral("Arial"), 13, true));
        control->setGeometry(10, 10, 180, 90);
        ShowActive(&window);
    }
};

struct ControlCase {
    const char* name;
    std::function<QWidget*(QWidget*)> make;
    // The rendered part that carries the text.
    std::function<QWidget*(QWidget*)> shown = [](QWidget* w) { return w; };
};

void PrintTo(const ControlCase& c, std::ostream* os) { *os << c.name; }

class DisabledLook : public ::testing::TestWithParam<ControlCase> {};

TEST_P(DisabledLook, IsThePlatformsWhateverTheWindowsTextColour)
{
    const ControlCase& c = GetParam();
    ControlWindow red(c.make);
    SetTextColor(&red.window, kRed);
    ControlWindow plain(c.make);

    EXPECT_TRUE(HasPixel(Rendered(c.shown(red.control)), kRed)) << "the colour holds while enabled";
    red.control->setEnabled(false);
    plain.control->setEnabled(false);
    const QImage disabled = Rendered(c.shown(red.control));
    EXPECT_FALSE(HasPixel(disabled, kRed));
    EXPECT_EQ(disabled, Rendered(c.shown(plain.control))) << "not drawn as the platform draws a disabled one";
}

INSTANTIATE_TEST_SUITE_P(
    Controls, DisabledLook,
    ::testing::Values(
        ControlCase{"Button", [](QWidget* p) -> QWidget* { return new QPushButton(QStringLiteral("GENERATE"), p); }},
        ControlCase{"CheckBox", [](QWidget* p) -> QWidget* { return new QCheckBox(QStringLiteral("Auto Mode"), p); }},
        ControlCase{"RadioItems",
                    [](QWidget* p) -> QWidget* {
                        auto* g = new TRadioGroup(QStringLiteral("RACE"), {"HUMAN", "ELF"}, p);
                        g->SetItemIndex(0);
                        return g;
                    },
                    [](QWidget* w) -> QWidget* { return static_cast<TRadioGroup*>(w)->Button(1); }}),
    [](const auto& info) { return std::string(info.param.name); });

// A disabled spin field shows a value the program chose: black on grey, to be read.
TEST(DisabledLook, SpinFieldKeepsItsValueReadableOnGrey)
{
    ControlWindow w([](QWidget* p) -> QWidget* {
        auto* s = new TSpinEdit(p);
        s->SetValue(88);
        return s;
    });
    SetTextColor(&w.window, kRed);
    auto* spin = static_cast<TSpinEdit*>(w.control);
    spin->setEnabled(false);
    spin->SetColor(kGrey);
    const QImage shown = Rendered(spin);
    EXPECT_TRUE(HasPixel(shown, kGrey));
    EXPECT_TRUE(HasPixel(shown, Qt::black));
}

} // namespace
