#pragma once
// The face of the character sheet's title. The main window reads it from the settings
// file when it starts and writes it back when it closes; it is empty until then.
#include <QString>

QString& PrinterFontName();
