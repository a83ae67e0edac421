// soak_test.cpp -- the soak tool: the same seed plays the same run, and a screen that cannot be left is a hang
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <string>

#include "support/test_support.h"
#include "tools/run_tool.h"

namespace fs = std::filesystem;

namespace
{

std::string Digest(const std::string& output)
{
    std::smatch match;
    return std::regex_search(output, match, std::regex("digest: ([0-9a-f]{16})")) ? match[1].str() : std::string();
}

}  // namespace

TEST(SoakTool, SameSeedPlaysTheSameRunAndAnotherSeedAnotherOne)
{
    std::map<std::string, std::string> digests;
    for (const char* seed : {"5", "6", "5"})
    {
        const ToolRun run = RunTool("soak", {"--frames", "500", "--seed", seed, "--quiet"});
        ASSERT_EQ(0, run.exitCode) << run.output;
        EXPECT_NE(std::string::npos, run.output.find("result: ok")) << run.output;
        const std::string digest = Digest(run.output);
        ASSERT_FALSE(digest.empty()) << run.output;
        if (digests.count(seed))
        {
            EXPECT_EQ(digests[seed], digest) << "seed " << seed;
        }
        digests[seed] = digest;
    }
    EXPECT_NE(digests["5"], digests["6"]);
}

// Without the tile set no level can be built: the level selection has no preview to hand over,
// so Space and R never start a level.
TEST(SoakTool, LevelSelectionThatNeverStartsALevelIsAHang)
{
    TempDir root;
    fs::copy(std::string(TAVRIN_BUILD_DIR) + "/data", root.Join("data"), fs::copy_options::recursive);
    fs::remove(root.Join("data/tileset.xml"));

    const ToolRun run = RunTool("soak", {"--frames", "3000", "--root", root.GetPath(), "--quiet"});
    EXPECT_EQ(1, run.exitCode) << run.output;
    EXPECT_NE(std::string::npos, run.output.find("FAILED: frame")) << run.output;
    EXPECT_NE(std::string::npos, run.output.find("level selection stayed through 240 frames of its way out"))
        << run.output;
}
