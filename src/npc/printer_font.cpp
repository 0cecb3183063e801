/*
 * Keeps one program-wide string, empty until a caller assigns through the reference.
 */
#include "npc/printer_font.h"

QString& PrinterFontName()
{
    static QString name;
    return name;
}
