// solutions_test.cpp -- every shipped level can be beaten: its solution scripts replay through the
// replay tool and hold what they expect
#include "game/quest.h"
#include "game/quest_list.h"
#include "support/test_support.h"
#include "tools/run_tool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

// The built levels and their solutions, as the game reads them: beside the replay tool.
std::string BuiltData() { return std::string(TAVRIN_BUILD_DIR) + "/data"; }

// Every solution script beside every folder of levels, in a stable order.
std::vector<std::string> FindSolutions()
{
    std::vector<std::string> scripts;
    std::error_code error;
    for (fs::recursive_directory_iterator it(BuiltData() + "/levels", error), end; !error && it != end;
         it.increment(error))
        if (it->is_regular_file() && it->path().parent_path().filename() == "solutions" &&
            it->path().extension() == ".txt")
            scripts.push_back(it->path().string());
    std::sort(scripts.begin(), scripts.end());
    return scripts;
}

std::string SolutionName(const ::testing::TestParamInfo<std::string>& info)
{
    std::string name = fs::path(info.param).parent_path().parent_path().filename().string() + "_" +
                       fs::path(info.param).stem().string();
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

// What a solution's name promises, and the expectation that proves it.
struct Promise
{
    const char* suffix;
    const char* expectation;
};
const Promise PROMISES[] = {
    {".perfect.txt", "expect grade perfect"},
    {".thief.txt", "expect thief"},
};

}  // namespace

class SolutionScript : public ::testing::TestWithParam<std::string>
{
};

TEST_P(SolutionScript, ReplaysToWhatItExpects)
{
    const std::string script = GetParam();
    const std::string text = ReadFileText(script);
    // A solution proves a level only if it says what it proves, and what its name promises.
    EXPECT_NE(std::string::npos, text.find("\nexpect complete")) << script;
    for (const Promise& promise : PROMISES)
    {
        const size_t length = strlen(promise.suffix);
        if (script.size() > length && script.compare(script.size() - length, length, promise.suffix) == 0)
        {
            EXPECT_NE(std::string::npos, text.find("\n" + std::string(promise.expectation) + "\n")) << script;
        }
    }

    ToolRun run = RunTool("replay", {script});
    EXPECT_EQ(0, run.exitCode) << run.output;
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, SolutionScript, ::testing::ValuesIn(FindSolutions()), SolutionName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(SolutionScript);

// Every level of every quest ships with a solution that takes every treasure unhurt, and one for
// the thief's way wherever the level's key can be left untaken (such a solution is optional: it
// is checked when present).
TEST(ShippedLevels, EveryQuestLevelHasAPerfectSolution)
{
    ScopedWorkingDirectory inBuild(TAVRIN_BUILD_DIR);
    QuestList quests;
    ASSERT_GT(quests.GetQuestCount(), 0);
    for (int q = 0; q < quests.GetQuestCount(); ++q)
    {
        const Quest* quest = quests.GetQuest(q);
        for (int l = 0; l < quest->GetLevelCount(); ++l)
        {
            const fs::path level = quest->GetLevel(l)->GetFileName();
            const fs::path solution = level.parent_path() / "solutions" / (level.stem().string() + ".perfect.txt");
            EXPECT_TRUE(fs::is_regular_file(solution)) << "no solution " << solution << " for " << level;
            // The solution must play this very level, not a copy of it somewhere else.
            EXPECT_NE(std::string::npos, ReadFileText(solution.string()).find("\nlevel " + level.string() + "\n"))
                << solution;
        }
    }
}
