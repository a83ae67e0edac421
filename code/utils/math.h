// math.h -- power-of-two rounding and the one pseudo-random source of the game
#pragma once

// Smallest power of two that is not below input (1 -> 1, 3 -> 4, 176 -> 256).
// Checks "input > 0"; a failed check still returns a value.
int NextPowerOfTwo(int input);

// A pseudo-random integer in [min, max], both ends included. Checks "max >= min" and gives
// min for an empty range.
int RandomInt(int min, int max);

// Seeds the generator behind RandomInt; the main function passes the time in seconds,
// replays a fixed value.
void SeedRandom(unsigned seed);
