#pragma once
// "quorl monsters": monsters' hit points as the combat tracker's GENERATE rolls them.
#include "cli/command.h"

extern const TCommandEntry kMonstersCommand;
