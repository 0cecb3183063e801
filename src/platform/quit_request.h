#pragma once
// A logout, Ctrl+C, a closed terminal or `kill`: SIGTERM, SIGINT and SIGHUP ask the
// program to end, wherever it is. The request is a flag that any wait can look at and
// a byte in a pipe that wakes the event loop; the windows turn it into their close.
// From the request on, every lock wait is cut to what is left of a short grace, and
// should the program still be running well within two seconds, it ends there.
#include <QtGlobal>

// How long after the request the settings file's locks are still waited for.
inline constexpr int kQuitGraceMs = 1000;
// When the program ends, however far it got.
inline constexpr int kQuitHardStopMs = 1800;

// Catches the three signals from now on (once; later calls do nothing).
void CatchQuitSignals();

// The pipe's end to read when the request came (-1 before CatchQuitSignals): readable
// from the first request on.
int QuitRequestFd();

// Whether a quit was asked.
bool QuitRequested();

// What is left of the grace: -1 (no bound) before a request, then down to 0.
qint64 QuitGraceLeftMs();
