// screenshots_test.cpp -- every committed picture in docs/screenshots is what its replay script shows now
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "tools/run_tool.h"

namespace fs = std::filesystem;

namespace
{

// Replays each script in the screenshots folder and compares the picture it makes with the
// committed one, byte for byte. The script names are read from disk once to generate one test per
// script and again to check the other direction, that each picture has a script. PictureName links
// the two, so a script and its picture must share their base name. Adding a script therefore adds
// a test, which fails until its picture is committed.
const std::string SHOTS = std::string(TAVRIN_SOURCE_DIR) + "/docs/screenshots";
const char* const REMAKE = "run `bash scripts/screenshots.sh` and commit the pictures it makes";

// The scripts' names: "intro" for scripts/intro.txt.
std::vector<std::string> ScriptNames()
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(SHOTS + "/scripts"))
        if (entry.path().extension() == ".txt")
            names.push_back(entry.path().stem().string());
    // Directory order is unspecified; sorting keeps the order of the tests the same everywhere.
    std::sort(names.begin(), names.end());
    return names;
}

// The picture a script makes: play.txt is the animated one.
std::string PictureName(const std::string& script) { return script + (script == "play" ? ".gif" : ".png"); }

class ScreenshotScript : public ::testing::TestWithParam<std::string>
{
};

// The options are those scripts/screenshots.sh makes the pictures with.
TEST_P(ScreenshotScript, ShowsTheCommittedPicture)
{
    const std::string name = GetParam();
    // The new picture goes to a temporary folder, so a run never overwrites the committed one.
    TempDir out;
    const std::string made = out.Join(PictureName(name));
    const std::string script = SHOTS + "/scripts/" + name + ".txt";
    // Only play records an animation, taking every second frame at scale 2; the other scripts save
    // their last frame at scale 3.
    const std::vector<std::string> options =
        name == "play"
            ? std::vector<std::string>{"--quiet", "--gif", made, "--gif-every", "2", "--gif-scale", "2", script}
            : std::vector<std::string>{"--quiet", "--png-last", made, "--png-scale", "3", script};
    ToolRun run = RunTool("replay", options);
    // A script that stops early is reported with the tool's output, before its picture could be
    // mistaken for a changed one.
    ASSERT_EQ(0, run.exitCode) << "docs/screenshots/scripts/" << name << ".txt no longer plays as it expects:\n"
                               << run.output;
    const std::string committed = ReadFileText(SHOTS + "/" + PictureName(name));
    ASSERT_FALSE(committed.empty()) << "docs/screenshots/" << PictureName(name) << " is missing: " << REMAKE;
    // Comparing inside EXPECT_TRUE keeps the raw picture bytes out of the failure message.
    EXPECT_TRUE(ReadFileText(made) == committed)
        << "docs/screenshots/" << PictureName(name) << " is not what docs/screenshots/scripts/" << name
        << ".txt shows now (a level, a picture or a screen changed): " << REMAKE;
}

// The script name becomes the end of the test name, so it may hold only letters, digits and
// underscores; intro.txt gives ShowsTheCommittedPicture/intro.
INSTANTIATE_TEST_SUITE_P(Screenshots, ScreenshotScript, ::testing::ValuesIn(ScriptNames()),
                         [](const ::testing::TestParamInfo<std::string>& caseInfo) { return caseInfo.param; });

// A picture nobody can make again goes stale unnoticed.
TEST(Screenshots, EveryCommittedPictureHasItsScript)
{
    std::set<std::string> made;
    for (const std::string& name : ScriptNames())
        made.insert(PictureName(name));
    // This walk doesn't enter subfolders, so the scripts folder itself is passed over.
    for (const fs::directory_entry& entry : fs::directory_iterator(SHOTS))
    {
        const std::string extension = entry.path().extension().string();
        // A .jpg is looked at although no script makes one, so it always fails; so does play.png,
        // because play makes play.gif.
        if (extension == ".png" || extension == ".gif" || extension == ".jpg")
        {
            EXPECT_TRUE(made.count(entry.path().filename().string()))
                << "docs/screenshots/" << entry.path().filename().string()
                << " has no script in docs/screenshots/scripts, so scripts/screenshots.sh does not make it";
        }
    }
}

}  // namespace
