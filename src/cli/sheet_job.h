#pragma once
// Character sheets made away from the windows: a batch of characters drawn as one
// document, one sheet a page, by the same drawing as the generator's PRINT, or as a
// roster, a row a character. The drawing
// needs the toolkit's painting and printing, which the command line leaves in the
// desktop module (desktop_module.h) and asks for only when it prints.
#include "npc/character.h"

#include <QString>
#include <vector>

struct TSheetJob {
    std::vector<TNpcRecord> Characters;
    // The face of the sheets' title (settings section "PRINTER", "FONT.NAME").
    QString TitleFace;
    // Either a PDF file to write (written whole or not at all by the caller, who names a
    // temporary file here) or a printer queue: empty for the system's default printer.
    bool ToPrinter = false;
    // A roster (npc/ui/roster_book.h) in place of the sheets: a file only.
    bool Roster = false;
    QString PdfFile;
    QString PrinterName;
};

// Draws the job; an empty text when it was done, else why not.
using TSheetWriter = QString (*)(const TSheetJob& job);
