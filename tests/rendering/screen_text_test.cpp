// screen_text_test.cpp -- the cycling colour's counters and hues, however long the game runs
#include <gtest/gtest.h>

#include <climits>

#include "rendering/screen_text.h"

namespace
{

struct HueCase
{
    int counter;
    int hueStep;
    int hue;  // (counter * hueStep) mod 360, worked out by hand
};

// The steps the game uses (11 and 35 degrees) at the start, around one turn and near the largest
// int, where counter * step would overflow.
const HueCase HUE_CASES[] = {
    {0, 11, 0},         {1, 11, 11},
    {33, 11, 3},  // 363
    {360, 35, 0},       {361, 35, 35},
    {INT_MAX, 11, 317},  // INT_MAX = 360 * 5965232 + 127; 127 * 11 = 1397 = 3 * 360 + 317
    {INT_MAX, 35, 125},  // 127 * 35 = 4445 = 12 * 360 + 125
};

TEST(CycleHue, IsTheProductsHueWithoutOverflow)
{
    for (const HueCase& c : HUE_CASES)
    {
        const long long exact = static_cast<long long>(c.counter) * c.hueStep % 360;
        EXPECT_EQ(exact, c.hue) << "case table: " << c.counter << " * " << c.hueStep;
        EXPECT_EQ(c.hue, CycleHue(c.counter, c.hueStep)) << c.counter << " * " << c.hueStep;
    }
}

TEST(StepCycleCounter, WrapsAfterOneTurnAndKeepsTheHues)
{
    int counter = COLOUR_CYCLE_STEPS - 2;
    StepCycleCounter(counter);
    EXPECT_EQ(COLOUR_CYCLE_STEPS - 1, counter);
    StepCycleCounter(counter);
    EXPECT_EQ(0, counter);
    // A counter kept within the turn shows the hue an unbounded one would.
    int kept = 0;
    for (long long steps = 1; steps <= 3 * COLOUR_CYCLE_STEPS; ++steps)
    {
        StepCycleCounter(kept);
        ASSERT_EQ(static_cast<int>(steps * 11 % 360), CycleHue(kept, 11)) << "after " << steps << " steps";
    }
}

}  // namespace
