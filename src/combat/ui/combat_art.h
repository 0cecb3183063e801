#pragma once
// The combat window's own pictures, drawn at run time.
#include <QIcon>
#include <QPixmap>
#include <QSize>

// A horned monster's head glaring over a sword: the window's decoration.
QPixmap MonsterPicture(QSize size);

