#pragma once
// The program's own pictures, drawn at run time.
#include <QIcon>
#include <QPixmap>

namespace QuorlArt {

// The program's icon: a twenty-sided die on a night-blue tile; QuorlIcon comes from
// start_pictures.cpp (baked, or drawn here once).
QPixmap DrawProgramIcon(int size);
QIcon QuorlIcon();

// The "SETUP" button's printer, with a normal and a disabled image.
QIcon SetupGlyph();


} // namespace QuorlArt
