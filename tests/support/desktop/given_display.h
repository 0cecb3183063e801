#pragma once
// A display the developer gives the tests (QUORL_TEST_DISPLAY=:5, an X server they
// started and can watch), which the desktop and screen-reader harnesses use instead of
// starting an Xvfb of their own; what they start on it (window manager, buses, Orca)
// stays theirs. Empty when none is given.
#include <QString>
#include <QtGlobal>

inline QString GivenTestDisplay() { return qEnvironmentVariable("QUORL_TEST_DISPLAY"); }
