#pragma once
// The game's one source of random numbers: every random choice goes through
// here, so a test can fix the sequence with srand48. Callers take the result
// modulo the number of choices.

long gameRandom();
