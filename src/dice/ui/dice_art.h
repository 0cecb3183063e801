#pragma once
// The roller's pictures, drawn at run time: dice on a green table for the window and
// one die for the ROLL button.
#include <QPixmap>
#include <QSize>

// Dice on a strip of table felt, `size` in pixels (the window stretches it).
QPixmap DicePicture(QSize size);

// One die seen from a corner, `side` pixels square, on a transparent ground.
QPixmap DieGlyph(int side);
