#pragma once
// "quorl roll EXPR...": dice notation rolled with the program's own dice.
#include "cli/command.h"

extern const TCommandEntry kRollCommand;

// An argument that starts with a minus and a digit or a die ("-1+d4", "-d6") is an
// expression, not an option.
bool StartsAsExpression(const QString& argument);
