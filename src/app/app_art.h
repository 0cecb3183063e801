#pragma once
// The main window's pictures, drawn by the program (or by its build: start_pictures.h).
#include <QIcon>
#include <QPixmap>

enum class Glyph { About, Info, Dice, Npc, Combat, Quit, Room, Reference, Utilities, Close };

// A glyph whose natural size is `size`, and its drawing at a size. The pictures
// (GlyphIcon, LogoPicture) come from start_pictures.cpp: baked, or drawn here once.
QIcon GlyphIcon(Glyph glyph, int size);
QPixmap DrawGlyph(Glyph glyph, int size);
// The logo: a castle under the moon beside the program's name; and its drawing.
QPixmap LogoPicture(QSize size);
QPixmap DrawLogo(QSize size);
