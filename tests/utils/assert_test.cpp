// assert_test.cpp -- the check facility reports and lets execution go on
#include "support/test_support.h"
#include "utils/assert.h"

#include <gtest/gtest.h>

// A failed ASSERT yields false and lets the test run on; its report goes to a recorder or, without
// one, to standard error.
TEST(Assert, FailedCheckIsReportedWithItsTextAndEvaluatesFalse)
{
    AssertionRecorder recorder;
    int input = 0;
    bool ok = ASSERT(input > 0);
    EXPECT_FALSE(ok);
    // Stops the test on a wrong count, so the index below stays in range.
    ASSERT_EQ(recorder.GetConditions().size(), 1u);
    EXPECT_EQ(recorder.GetConditions()[0], "input > 0");
}

TEST(Assert, PassingCheckReportsNothing)
{
    AssertionRecorder recorder;
    int input = 3;
    EXPECT_TRUE(ASSERT(input > 0));
    EXPECT_TRUE(recorder.IsEmpty());
}

TEST(Assert, DefaultReportGoesToStandardErrorWithFileAndLine)
{
    testing::internal::CaptureStderr();
    // No recorder is alive here; of the path only math.cpp is printed.
    ReportAssertionFailure("false", "/some/where/math.cpp", 12);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "Assertion failed: false (math.cpp:12)\n");
}
