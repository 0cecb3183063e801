#pragma once
// The generator window's pictures, drawn at run time.
#include <QPixmap>
#include <QSize>

enum class NpcPicture {
    Hero,     // the MAIN page: a shield and sword over a night sky
    Arms,     // CLASS/AC/HP: crossed swords behind a buckler with a heart
    Tower,    // RACE/LEVEL/ALIGN: a stone tower with its stair of levels
    Treasure, // GOLD/SEX/NAME: an open chest and a heap of coins
};

QPixmap DrawNpcPicture(NpcPicture picture, QSize size);
