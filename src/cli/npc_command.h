#pragma once
// "quorl npc": characters rolled under the NPC generator window's rules, as text, as a
// PDF of sheets or of a roster, or as a print job.
#include "cli/command.h"

extern const TCommandEntry kNpcCommand;
