#pragma once
// A batch of characters as a roster: a table on landscape pages, a row a character,
// the columns those of the character fields' table (cli/npc_formats.h) that a roster
// shows, and the spells per level. A town's thirty fit on one or two pages.
#include "npc/character.h"

#include <QPageSize>
#include <QString>
#include <vector>

class QPagedPaintDevice;

// The paper a roster file takes when no print queue names one.
QPageSize DefaultRosterPaper();

// Rows of a page of that paper.
int RosterRowsPerPage(const QPageSize& paper);

// Draws the roster on the device, whose page layout it sets (landscape, no margins);
// raises QuorlError when the device cannot take it.
void DrawRoster(QPagedPaintDevice& device, const QPageSize& paper, const std::vector<TNpcRecord>& characters,
                const QString& titleFace);
