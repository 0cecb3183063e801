#pragma once
// A batch of character sheets as one document: one job on a PDF file or a printer, one
// sheet a page, each drawn by DrawCharacterSheet through the print component as PRINT
// draws it. Needs the application object of the toolkit's painting.
#include "cli/sheet_job.h"

#include <QPageSize>

// Raises QuorlError when the printer or the file cannot take the job; a failed job
// leaves no pages in the print queue.
void WriteSheets(const TSheetJob& job);

// The paper of a sheets' PDF file: one that no print server is asked for.
QPageSize SheetFilePaper();
