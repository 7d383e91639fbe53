// The pseudo-random generator with the range the program expects: 0 to 32767,
// the same sequence for the same seed on every machine.
#pragma once

constexpr int RAND_MAX_15 = 32767;

int Rand15();
void SRand15(unsigned int seed);
