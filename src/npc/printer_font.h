#pragma once
#include <QString>

// The face of the character sheet's title, read by the main window at start.
QString& PrinterFontName();
