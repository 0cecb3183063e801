#pragma once
// The main window's pictures, drawn at run time so the program ships no image files.
#include <QIcon>
#include <QPixmap>

enum class Glyph { About, Info, Dice, Npc, Combat, Quit, Room, Reference, Utilities, Close };

QIcon GlyphIcon(Glyph glyph, int size);
// The logo: a shield and crossed blade over a parchment banner.
QPixmap LogoPicture(QSize size);
