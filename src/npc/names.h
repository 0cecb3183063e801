#pragma once
// Automatic names: one random line of "MNAMES.DTA" or "FNAMES.DTA", the user's own or
// the one shipped with the program.
//
// The file is a count on line 1 and a name per line after it. A line ends at CR, with
// an optional LF after it belonging to the same line end; byte 26 ends the file. A lone
// LF is part of the line, unless the file's first line ends in one: such a file (from
// a Linux editor) has LF line ends, and LF ends its lines too. The file is streamed, so
// whatever it holds, a call costs no more memory than a small buffer and the name it
// returns.
#include "npc/rules.h"

#include <QString>

inline constexpr int kNameLength = 25;

// The file that holds names for `sex`: "MNAMES.DTA" for Male, "FNAMES.DTA" otherwise.
QString NameFileFor(TSex sex);

// The name file read for `sex`: the user's own in UserDataFolder() when there is one
// (a file, or a link of that name even where it leads nowhere), else the shipped one in
// ShippedDataFolder() (the path a "missing" message names).
QString NameFilePath(TSex sex);

// Re-seeds the random source and returns the name on a line drawn uniformly from
// 1..count, cut to 25 characters. Names are read as UTF-8; a line that is not valid
// UTF-8 is read as Latin-1. The count's lines are read and nothing after them, so a
// huge file costs no more than its first lines.
//
// A missing file (also a link of the user's that leads nowhere), something of that
// name that is not a regular file (a folder, a pipe, a device: never opened), a first
// line that is not a count of at least 1, or a file with fewer names than its count is
// shown in a message box, and the result is "ERROR". A file that exists but cannot be
// opened or read raises QuorlError, which names it.
QString ReadRandomName(TSex sex);
