#pragma once
// Qt reads and writes file names and text on the terminal as UTF-8, and Qt 6.8 and
// later switch a process whose locale is not UTF-8 (a minimal system has only C) to
// C.UTF-8 themselves, with a four-line warning on standard error. Called first in
// main, before the application object: where the environment names no UTF-8
// character set, it names C.UTF-8 for the characters alone, as Qt would, but silently.
// Every other part of the locale (dates, numbers, messages) stays what it was.
void UseUtf8Characters();
