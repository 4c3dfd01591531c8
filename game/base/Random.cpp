/*
 * Passes on lrand48, whose non-negative results keep a caller's modulo non-negative.
 */
#include "base/Random.h"

#include <cstdlib>

long gameRandom() { return lrand48(); }
