#pragma once
// The lock keys as the keyboard shows them: the X server's keyboard indicators when
// the program runs on X11; none lit on any other display (Wayland, offscreen).
#include <cstdint>

// LockKey bits (platform/system_figures.h) of the lit indicators.
uint16_t ReadLockKeys();

// Makes the real system figures read the lock keys through ReadLockKeys. Harmless
// to call more than once.
void InstallLockKeyReader();
