#pragma once
// What lives for one run of the program, in one place: made once at start (the desktop
// program's main, each command of the command line) and handed to the windows that read
// or change it. A window closed and opened again finds it as it was left; the next run
// starts from nothing. A test makes a fresh one, so nothing leaks from one test into the
// next and no fixture puts anything back by hand.
#include "dice/dice.h"
#include "npc/character.h"

#include <QString>
#include <cstdint>

class QWidget;

struct TRunState {
    // Every die of the run is drawn from `random` while the run lives (the dice are
    // thrown deep inside the game's rules, which are not handed the run); the source
    // that was current before comes back when it ends.
    TRunState();
    ~TRunState();
    TRunState(const TRunState&) = delete;
    TRunState& operator=(const TRunState&) = delete;

    TRandomSource random;
    // The dice roller's "User Defined" die; 20 until the user or the settings file sets it.
    int16_t userDie = 20;
    // The generator's mode flags: a reopened generator starts from the modes it was
    // closed with. All clear at start.
    TNpcModes npcModes;
    // The last rolled character; all zero and no name until the first roll.
    TNpcRecord currentCharacter;
    // The face of the character sheet's title: empty until the main window has read it
    // from the settings file at start.
    QString printerFontName;
    // The main window while it is open.
    QWidget* mainWindow = nullptr;

private:
    TRandomSource* previousRandom_;
};
