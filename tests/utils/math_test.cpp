// math_test.cpp -- power-of-two rounding and the inclusive random range
#include "utils/math.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

// Runs tables of inputs through NextPowerOfTwo and RandomInt while an AssertionRecorder is in
// scope to show which checks failed. For valid input the recorder must stay empty; for bad input
// the condition's text must be counted exactly once. SeedRandom comes before the draws that have
// to be repeatable.
TEST(NextPowerOfTwo, RoundsUpToTheSmallestPowerNotBelowTheInput)
{
    struct Case
    {
        int input;
        int expected;
    };
    const Case cases[] = {
        {1, 1}, {2, 2}, {3, 4}, {8, 8}, {9, 16}, {176, 256}, {320, 512}, {1 << 20, 1 << 20}, {(1 << 20) + 1, 1 << 21},
    };
    AssertionRecorder recorder;
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, NextPowerOfTwo(c.input)) << "input " << c.input;
    EXPECT_TRUE(recorder.IsEmpty());
}

TEST(NextPowerOfTwo, ZeroAndNegativeInputsFailTheCheck)
{
    for (int input : {0, -1, -300})
    {
        // Made anew for each input, so an earlier failure cannot add to the expected count of 1.
        AssertionRecorder recorder;
        NextPowerOfTwo(input);
        EXPECT_EQ(1, recorder.Count("input > 0")) << "input " << input;
    }
}

TEST(RandomInt, StaysInsideTheRangeAndReachesBothEnds)
{
    struct Case
    {
        int min;
        int max;
    };
    const Case cases[] = {{5, 5}, {0, 99}, {-3, 3}, {-10, -8}};
    AssertionRecorder recorder;
    SeedRandom(1234);
    for (const Case& c : cases)
    {
        std::set<int> seen;
        // The widest range, 0..99, gets about 200 draws per value, so a value that never turns up
        // points to RandomInt and not to bad luck.
        for (int i = 0; i < 20000; ++i)
        {
            int v = RandomInt(c.min, c.max);
            ASSERT_GE(v, c.min);
            ASSERT_LE(v, c.max);
            seen.insert(v);
        }
        // Both ends count: -3..3 needs 3 - (-3) + 1 = 7 distinct values.
        EXPECT_EQ(size_t(c.max - c.min + 1), seen.size()) << c.min << ".." << c.max;
    }
    EXPECT_TRUE(recorder.IsEmpty());
}

TEST(RandomInt, EmptyRangeFailsTheCheckAndGivesTheMinimum)
{
    AssertionRecorder recorder;
    EXPECT_EQ(7, RandomInt(7, 6));
    EXPECT_EQ(1, recorder.Count("max >= min"));
}

TEST(RandomInt, TheSameSeedReplaysTheSameSequence)
{
    std::vector<int> first, second;
    SeedRandom(42);
    for (int i = 0; i < 50; ++i)
        first.push_back(RandomInt(0, 1000000));
    SeedRandom(42);
    for (int i = 0; i < 50; ++i)
        second.push_back(RandomInt(0, 1000000));
    EXPECT_EQ(first, second);
}
