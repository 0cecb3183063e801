#include "support/ui/widgets.h"
