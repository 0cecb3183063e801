#pragma once
// The one-page character sheet, drawn on a print job's page.
#include <QString>

class TReportPrinter;
struct TNpcRecord;

// Draws the whole sheet of `npc`; the title is set in `titleFace`.
void DrawCharacterSheet(TReportPrinter& printer, const TNpcRecord& npc, const QString& titleFace);
