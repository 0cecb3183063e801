#include "platform/ui/lock_keys.h"

#include "platform/system_figures.h"

#include <QGuiApplication>

#ifdef QUORL_HAVE_X11
// After Qt: Xlib defines macros (None, Bool, Status) that Qt's headers use as names.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#endif

namespace {

#ifdef QUORL_HAVE_X11
// What is known of one display: whether it speaks XKB, and at which indicator
// index each lock key's light sits (-1 when the keyboard has no such light).
struct IndicatorMap {
    Display* display = nullptr;
    bool xkb = false;
    int index[3] = {-1, -1, -1};
};

IndicatorMap LearnIndicators(Display* display)
{
    IndicatorMap map;
    map.display = display;
    int opcode = 0, event = 0, error = 0;
    int major = XkbMajorVersion, minor = XkbMinorVersion;
    if (!XkbQueryExtension(display, &opcode, &event, &error, &major, &minor))
        return map;
    map.xkb = true;
    // Indicators are found by name: their index differs between keyboard maps.
    static const char* const names[3] = {"Num Lock", "Caps Lock", "Scroll Lock"};
    for (int i = 0; i < 3; ++i) {
        const Atom atom = XInternAtom(display, names[i], True);
        int index = -1;
        if (atom != 0 && XkbGetNamedIndicator(display, atom, &index, nullptr, nullptr, nullptr))
            map.index[i] = index;
    }
    return map;
}

uint16_t X11LockKeys(Display* display)
{
    static IndicatorMap map;
    if (map.display != display)
        map = LearnIndicators(display);
    static const uint16_t bits[3] = {LockKey::Num, LockKey::Caps, LockKey::Scroll};
    uint16_t result = 0;
    if (map.xkb) {
        unsigned int state = 0;
        if (XkbGetIndicatorState(display, XkbUseCoreKbd, &state) != Success)
            return 0;
        for (int i = 0; i < 3; ++i)
            if (map.index[i] >= 0 && (state & (1u << map.index[i])))
                result |= bits[i];
        return result;
    }
    // The core protocol numbers the lights 1 Caps, 2 Num, 3 Scroll by convention.
    XKeyboardState keyboard{};
    XGetKeyboardControl(display, &keyboard);
    if (keyboard.led_mask & 0x2)
        result |= LockKey::Num;
    if (keyboard.led_mask & 0x1)
        result |= LockKey::Caps;
    if (keyboard.led_mask & 0x4)
        result |= LockKey::Scroll;
    return result;
}
#endif

} // namespace

uint16_t ReadLockKeys()
{
#ifdef QUORL_HAVE_X11
    if (auto* app = qGuiApp) {
        if (auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>())
            if (Display* display = x11->display())
                return X11LockKeys(display);
    }
#endif
    return 0;
}

void InstallLockKeyReader() { SetLockKeyReader(&ReadLockKeys); }
