// solution_book.h -- the shipped solution scripts of the quests' levels, as input frame by frame
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

struct WaitCondition;

// The input of one frame: keys held and characters handed to the typed-word buffer.
struct FrameInput
{
    std::vector<int> keys;
    std::string text;
    bool untilComplete = false;  // part of a wait for completion: ends once the level is complete
    // Part of a reactive wait (the step's frames share waitStep): the rest of the step is skipped
    // once the condition holds, as the replay tool does.
    std::shared_ptr<const WaitCondition> until;
    int waitStep = -1;
    bool reseed = false;  // seed the game's random generator with seed before the frame
    unsigned seed = 0;
};

// One solution script of a level.
struct Solution
{
    std::string name;                // the script's file name
    unsigned seed = 1;               // the random seed it was made with, for the level built before it
    std::vector<FrameInput> frames;  // from the level's first update on
    // What the script expects of the level complete screen: its grade (-1: nothing), and the thief
    // badge (-1: nothing, 0: none, 1: the badge).
    int expectedGrade = -1;
    int expectedThief = -1;
};

class SolutionBook
{
public:
    // Reads data/levels/<quest>/solutions/*.txt for every level of every quest. Scripts that do
    // not parse, or play no level of a quest, are left out (and named on standard error).
    void Load();

    // The solutions of a level file ("data/levels/test/level01.xml"); empty when it has none.
    // Each is the input from the level's first update on: the frame a level run spends showing
    // the playing screen before its first update is the soak's frame that starts the level.
    const std::vector<Solution>& Get(const std::string& levelPath) const;

    int GetCount() const { return mCount; }

private:
    std::map<std::string, std::vector<Solution>> mSolutions;
    int mCount = 0;
};
