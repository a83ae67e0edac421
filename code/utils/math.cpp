// math.cpp -- power-of-two rounding and the seeded random integers
#include "utils/math.h"

#include "utils/assert.h"

#include <cstdlib>

int NextPowerOfTwo(int input)
{
    ASSERT(input > 0);
    int halvings = 0;
    for (int v = input; v > 1; v >>= 1)
        ++halvings;
    int p = 1 << halvings;
    return p == input ? p : 2 * p;
}

int RandomInt(int min, int max)
{
    // An empty range has no value to draw, and its modulo by zero would crash.
    if (!ASSERT(max >= min))
        return min;
    int v = std::rand();
    if (v < 0)
        v = -v;
    return min + v % (max - min + 1);
}

void SeedRandom(unsigned seed) { std::srand(seed); }
