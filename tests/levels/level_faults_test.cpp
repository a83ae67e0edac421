// level_faults_test.cpp -- the ways the shipped levels could once be cut short or spoilt stay closed:
// a shortcut to the exit, and the blocks a level needs pushed back where they are lost
#include "support/test_support.h"
#include "tools/run_tool.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

struct Attempt
{
    const char* name;
    const char* level;     // in the built game folder, as the quest names it
    const char* input;     // what a player tries
    const char* expected;  // what the level must still show afterwards
};

// Each attempt is what a player found, replayed on the shipped level.
const Attempt ATTEMPTS[] = {
    {"level 22: walking left from the start no longer drops into the locked exit room", "data/levels/test/level22.xml",
     "left 600\n", "expect not complete\n"},
    // A block the level needs starts under a low roof: no hop over it, so it is only ever
    // pushed the way it is meant to go. Mid-jump (12 frames in) the player would be 12 pixels up.
    {"level 7: no hop over the first block", "data/levels/test/level07.xml", "right 50\nright+space 1\nright 11\n",
     "expect y 159\n"},
    {"level 16: no hop over the first lightning block", "data/levels/test/level16.xml", "space 1\nwait 11\n",
     "expect y 39\n"},
    {"level 24: no hop over the lightning block", "data/levels/test/level24.xml", "space 1\nwait 11\n",
     "expect y 167\n"},
};

}  // namespace

TEST(ShippedLevelFaults, StayClosed)
{
    TempDir scripts;
    for (const Attempt& attempt : ATTEMPTS)
    {
        SCOPED_TRACE(attempt.name);
        const std::string script = scripts.WriteFile(
            "attempt.txt", std::string("level ") + attempt.level + "\nwait 1\n" + attempt.input + attempt.expected);
        ToolRun run = RunTool("replay", {script});
        EXPECT_EQ(0, run.exitCode) << run.output;
    }
}
