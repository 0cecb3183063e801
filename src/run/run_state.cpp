/*
 * Swaps the current random source; nested runs must end in reverse order.
 */
#include "run/run_state.h"

TRunState::TRunState() : previousRandom_(&CurrentRandomSource()) { UseRandomSource(&random); }

TRunState::~TRunState() { UseRandomSource(previousRandom_); }
