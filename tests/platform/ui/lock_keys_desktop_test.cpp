// The lock keys as a real X server's keyboard lights show them: set through XKB from a
// connection of the test's own, as a keyboard or another program sets them, and read
// back through the program's reading on Qt's connection. The lights are the server's,
// not the window manager's, so this runs under one window manager only.
#include "platform/system_figures.h"
#include "platform/ui/lock_keys.h"
#include "support/desktop/x_desktop.h"

#include <QGuiApplication>
#include <gtest/gtest.h>
#include <string>

// After Qt and gtest: Xlib defines macros (None, Bool, Status) that they use as names.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace {

class LockKeysOnX : public ::testing::Test {
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_DESKTOP();
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        display_ = XOpenDisplay(TestDesktop()->Display().toLatin1().constData());
        ASSERT_NE(display_, nullptr);
        int opcode = 0, event = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
        ASSERT_TRUE(XkbQueryExtension(display_, &opcode, &event, &error, &major, &minor));
        numMask_ = XkbKeysymToModifiers(display_, XK_Num_Lock);
        ASSERT_NE(numMask_, 0u) << "the server's keyboard map binds Num Lock to no modifier";
        InstallLockKeyReader();
    }
    void TearDown() override
    {
        if (display_) {
            Set(0);
            XCloseDisplay(display_);
        }
    }

    // Locks Caps and Num Lock as their keys do (the lights follow the locked modifiers)
    // and lights Scroll Lock, which no modifier drives, as a program does.
    void Set(uint16_t keys)
    {
        XkbLockModifiers(display_, XkbUseCoreKbd, LockMask, keys & LockKey::Caps ? LockMask : 0);
        XkbLockModifiers(display_, XkbUseCoreKbd, numMask_, keys & LockKey::Num ? numMask_ : 0);
        XkbSetNamedIndicator(display_, XInternAtom(display_, "Scroll Lock", False), True,
                             (keys & LockKey::Scroll) ? True : False, False, nullptr);
        // Done by the server before the reading asks it on the other connection.
        XSync(display_, False);
    }

    Display* display_ = nullptr;
    unsigned int numMask_ = 0;
};

std::string Named(uint16_t keys)
{
    std::string out;
    for (const auto& [bit, name] : {std::pair{LockKey::Num, "Num"}, {LockKey::Caps, "Caps"}, {LockKey::Scroll, "Scroll"}})
        if (keys & bit)
            out += std::string(out.empty() ? "" : "+") + name;
    return out.empty() ? "none" : out;
}

TEST_F(LockKeysOnX, EachLitKeyReadsAsItselfAndNoOther)
{
    // Every combination, each key alone among them: a light read at another's place shows.
    for (uint16_t keys = 0; keys <= (LockKey::Num | LockKey::Caps | LockKey::Scroll); ++keys) {
        Set(keys);
        EXPECT_EQ(Named(ReadLockKeys()), Named(keys));
        EXPECT_EQ(Named(SystemFigures::Instance().LockKeys()), Named(keys));
    }
}

} // namespace
