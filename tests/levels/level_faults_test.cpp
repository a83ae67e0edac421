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

// Deep 11, from the start up the shelf stair to the orange switch and up the shaft to its gate.
#define DEEP11_TO_THE_GATE                                                                                             \
    "right 27\nright+space 1\nright 63\nright+space 1\nright 63\nright+space 1\nright 50\nleft 14\nleft+space 1\n"     \
    "left 122\nleft+space 1\nleft 40\nright 6\nright+space 1\nright 56\nright+space 1\nright 63\nright+space 1\n"      \
    "right 90\nwait 2\ndown+space 1\nwait 95\nright 30\nup 270\n"

// Deep 4 on one seed: one push sends the lightning block down the shaft, then down the ladder and
// through the whole hall, the gem's end and the cape's end, without a hurt.
#define DEEP4_SWEEP(SEED)                                                                                              \
    {                                                                                                                  \
        "deep 4: the lightning block sweeps every knight on seed " SEED, "data/levels/deep/level04.xml",               \
            "seed " SEED "\nright 20\nwait 200\nright 204\ndown 130\nleft 186\nright 386\n", "expect hurts 0\n"        \
    }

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
    {"deep 5: no hop over the block the orange switch lets down", "data/levels/deep/level05.xml",
     "right 140\nwait 2\nspace 1\nwait 11\n", "expect y 167\n"},
    {"deep 9: no hop over the bottom floor's lightning block", "data/levels/deep/level09.xml", "space 1\nwait 11\n",
     "expect y 167\n"},
    {"deep 11: no hop over the ledge's block once the orange gate is open", "data/levels/deep/level11.xml",
     DEEP11_TO_THE_GATE "right 60\nwait 2\nspace 1\nwait 11\n", "expect y 39\n"},
    {"deep 12: no hop over the lightning block at the start", "data/levels/deep/level12.xml", "space 1\nwait 11\n",
     "expect y 167\n"},
    // Deep 4's knights once wandered out of the lightning block's path before it landed, on these
    // seeds among others; their trench now keeps them in it, so the hall is clear on every seed.
    DEEP4_SWEEP("2"),
    DEEP4_SWEEP("3"),
    DEEP4_SWEEP("6"),
    DEEP4_SWEEP("7"),
    DEEP4_SWEEP("13"),
    DEEP4_SWEEP("16"),
    DEEP4_SWEEP("22"),
    DEEP4_SWEEP("24"),
    DEEP4_SWEEP("27"),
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
