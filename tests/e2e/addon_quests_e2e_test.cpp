// addon_quests_e2e_test.cpp -- add-on quests in the save folder, through the real programs: bad ones
// named once on standard error by tavrin and never in the way, a good one after the built-in quests
// on the quest row, played, its progress kept under its own id
#include "e2e/screen_reading.h"
#include "e2e/x_session.h"

#include "game/quest_list.h"
#include "support/test_support.h"
#include "tools/run_tool.h"
#include "utils/xml_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{

const char* const CAPTION = "Zeru game is Tavrin";
const char* const QUESTS = "Documents/Zeru game is Tavrin/quests";

// A level of the shipped tile set in which the player starts on the exit: done in one update.
const char* const ONE_STEP_LEVEL =
    "<tilemap tilecountx=\"3\" tilecounty=\"1\"><tiles layer=\"0\">stone_wall exit stone_wall</tiles>"
    "<tiles layer=\"1\">empty start empty</tiles></tilemap>\n";

std::string QuestXml(const std::string& id, const std::vector<std::string>& levels)
{
    std::string xml = "<quest id=\"" + id + "\" text=\"" + id + " quest\">\n";
    for (size_t i = 0; i < levels.size(); i++)
        xml += "  <level filename=\"" + levels[i] + "\" text=\"level " + std::to_string(i + 1) + "\" />\n";
    return xml + "</quest>\n";
}

// How many quests the game has of its own: the list as this test's home (no add-ons) gives it.
int BuiltInQuestCount()
{
    ScopedWorkingDirectory inBuild(TAVRIN_BUILD_DIR);
    return QuestList().GetQuestCount();
}

// The replay of a whole program run: from the intro up to the quest row, `steps` quests on, and the
// quest's next level played until it is complete (at most 20 frames).
std::string PlayScript(int steps)
{
    std::string script = "program\nwait 3\nspace 1    # the intro opens the level selection\nwait 3\n"
                         "up 1       # on the quest row\nwait 1\n";
    for (int i = 0; i < steps; i++)
        script += "right 1\nwait 1\n";
    return script + "space 1\nwait complete 20\nwait 3\n";
}

// The lines of the quest list in what a program printed.
size_t CountReports(const std::string& err)
{
    size_t count = 0;
    for (size_t at = err.find("QuestList: "); at != std::string::npos; at = err.find("QuestList: ", at + 1))
        count++;
    return count;
}

}  // namespace

// The road of a good add-on: after every built-in quest, its levels read from its own folder, its
// progress saved under its id and read back at the next start; a missing and a broken level file
// give the blank map, as they do in a built-in quest, and nothing else goes wrong.
TEST(AddonQuestReplay, AGoodAddonIsPlayedAfterTheBuiltInQuestsAndKeepsItsOwnProgress)
{
    TempDir home, scripts;
    const std::string mine = home.Join(std::string(QUESTS) + "/mine");
    home.WriteFile(std::string(QUESTS) + "/mine/quest.xml", QuestXml("mine", {"levels/one.xml", "missing.xml"}));
    home.WriteFile(std::string(QUESTS) + "/mine/levels/one.xml", ONE_STEP_LEVEL);
    home.WriteFile(std::string(QUESTS) + "/other/quest.xml", QuestXml("other", {"broken.xml"}));
    home.WriteFile(std::string(QUESTS) + "/other/broken.xml", "<tilemap tilecountx=\"3\" tilecounty=");
    const int builtIns = BuiltInQuestCount();
    ASSERT_GE(builtIns, 1);

    const std::string first = scripts.WriteFile("first.txt", PlayScript(builtIns) + "expect complete\n");
    ToolRun run = RunTool("replay", {"--home", home.GetPath(), first});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("level: " + mine + "/levels/one.xml \"level 1\""), std::string::npos) << run.output;
    const std::string save = ReadFileText(home.Join("Documents/Zeru game is Tavrin/slot1"));
    EXPECT_NE(save.find("<QuestProgress QuestId=\"mine\" CompletedLevelsCount=\"1\">"), std::string::npos) << save;
    // The level selection asked for the built-in quest's progress, which was none and stays none.
    EXPECT_NE(save.find("<QuestProgress QuestId=\"test\" CompletedLevelsCount=\"0\">"), std::string::npos) << save;

    // The next start opens the quest on its second level, whose file is missing: the blank map.
    const std::string second = scripts.WriteFile("second.txt", PlayScript(builtIns) + "expect not complete\n");
    run = RunTool("replay", {"--home", home.GetPath(), second});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("level: " + mine + "/missing.xml \"level 2\""), std::string::npos) << run.output;

    // The quest after it, whose only level is broken.
    const std::string third = scripts.WriteFile("third.txt", PlayScript(builtIns + 1) + "expect not complete\n");
    run = RunTool("replay", {"--home", home.GetPath(), third});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("level: " + home.Join(std::string(QUESTS) + "/other/broken.xml") + " \"level 1\""),
              std::string::npos)
        << run.output;
}

// The game itself with a quests folder holding one of every bad kind among good ones: it opens
// the level selection, names each bad one once, plays the first good one after the built-in
// quests and saves it under its own id, goes on to its broken second level, and quits normally.
TEST(AddonQuestGame, BadAddonsAreNamedOnceAndAGoodOneIsPlayedAndSaved)
{
    PrivateXServer server;
    ASSERT_TRUE(server.IsReady()) << "Xvfb did not start";
    TempDir home, run;
    const std::string quests = home.Join(QUESTS);
    home.WriteFile(std::string(QUESTS) + "/a_good/quest.xml", QuestXml("good", {"one.xml", "two.xml"}));
    home.WriteFile(std::string(QUESTS) + "/a_good/one.xml", ONE_STEP_LEVEL);
    home.WriteFile(std::string(QUESTS) + "/a_good/two.xml", "<tilemap tilecountx=\"3\" tilecounty=");
    home.WriteFile(std::string(QUESTS) + "/b_unreadable/quest.xml", "\x01\x02 not XML");
    home.WriteFile(std::string(QUESTS) + "/c_invalid/quest.xml",
                   "<quest id=\"c\"><level filename=\"x.xml\" /></quest>");
    home.WriteFile(std::string(QUESTS) + "/d_builtin/quest.xml", QuestXml("test", {"one.xml"}));
    home.WriteFile(std::string(QUESTS) + "/e_huge/quest.xml",
                   "<quest id=\"e\" text=\"e\">" + std::string(MAX_XML_FILE_BYTES, '\n') + "</quest>");
    // 61 good ones more: 66 folders, of which the last two are beyond the 64 the game reads.
    for (int i = 0; i < 61; i++)
    {
        char name[8];
        std::snprintf(name, sizeof name, "f%02d", i);
        home.WriteFile(std::string(QUESTS) + "/" + name + "/quest.xml", QuestXml(name, {"one.xml"}));
    }
    const std::vector<std::string> expected = {
        quests + "/b_unreadable/quest.xml: not well-formed XML (",
        quests + "/c_invalid/quest.xml: not a quest file (",
        quests + "/d_builtin/quest.xml: its id \"test\" is a built-in quest's",
        quests + "/e_huge/quest.xml: larger than the 256 KiB an add-on's quest file may have",
        quests + "/f59: more than 64 add-on quest folders",
        quests + "/f60: more than 64 add-on quest folders",
    };

    const std::string errPath = run.Join("stderr.txt");
    const std::string savePath = home.Join("Documents/Zeru game is Tavrin/slot1");
    ChildProcess game;
    ASSERT_TRUE(game.Start(
        "/bin/sh", {"-c", "exec \"$0\" 2>\"$1\"", TAVRIN_BINARY, errPath}, run.GetPath(),
        {"DISPLAY=" + server.GetName(), "HOME=" + home.GetPath(), "XDG_CONFIG_HOME=" + home.Join(".config")}));
    XWindowId window = WaitForWindow(server.GetDisplay(), CAPTION, 15000);
    ASSERT_NE(0u, window) << "no window";
    ASSERT_TRUE(RunXdotool(server.GetName(), {"windowfocus", "--sync", std::to_string(window)}));
    auto tap = [&](const char* key)
    {
        EXPECT_TRUE(RunXdotool(server.GetName(), {"keydown", key}));
        SleepMs(150);
        EXPECT_TRUE(RunXdotool(server.GetName(), {"keyup", key}));
        SleepMs(150);
    };
    // Space on the intro opens the level selection, which reads the quests; a tap the intro
    // missed is tried again, a tap more than needed would start a level instead.
    std::string err;
    for (int tries = 0; tries < 5 && CountReports(err) < expected.size() && game.IsRunning(); tries++)
    {
        tap("space");
        for (int waited = 0; waited < 4000 && CountReports(err) < expected.size(); waited += 100)
        {
            SleepMs(100);
            err = ReadFileText(errPath);
        }
    }
    ASSERT_EQ(CountReports(err), expected.size()) << err;

    // Up to the quest row, on past the built-in quests to the first add-on, and play its level:
    // the hero starts on the exit, and the finished level is saved under the add-on's id.
    tap("Up");
    for (int i = 0; i < BuiltInQuestCount(); i++)
        tap("Right");
    tap("space");
    std::string save;
    for (int waited = 0; waited < 20000 && save.find("QuestId=\"good\"") == std::string::npos; waited += 200)
    {
        SleepMs(200);
        save = ReadFileText(savePath);
    }
    EXPECT_NE(save.find("<QuestProgress QuestId=\"good\" CompletedLevelsCount=\"1\">"), std::string::npos) << save;
    // Space on the level complete screen: the quest's second level, whose file is broken, plays
    // as the blank map, as a broken level of a built-in quest does.
    const screen_reading::FontWidths large(std::string(TAVRIN_BUILD_DIR) + "/data/fonts/8x8.fnt");
    const auto showsLevelComplete = [&]
    {
        // The game area of the window (margin 25, three window pixels to a virtual one).
        int width = 0, height = 0;
        const std::vector<Rgb> pixels = ReadWindow(server.GetDisplay(), window, width, height);
        screen_reading::Picture area;
        if (width != 1010 || height != 578 || pixels.empty())
            return false;
        for (int y = 0; y < screen_reading::VIRTUAL_HEIGHT; y++)
            for (int x = 0; x < screen_reading::VIRTUAL_WIDTH; x++)
                area.pixels.push_back(pixels[size_t(25 + 3 * y + 1) * width + 25 + 3 * x + 1]);
        return screen_reading::ShowsCentredText(area, 21 * 8, 8, large, "press spacebar");
    };
    const auto waitFor = [&](bool shown)
    {
        for (int waited = 0; waited < 20000 && game.IsRunning(); waited += 100)
        {
            if (showsLevelComplete() == shown)
                return true;
            SleepMs(100);
        }
        return false;
    };
    ASSERT_TRUE(waitFor(true)) << "no level complete screen";
    tap("space");
    ASSERT_TRUE(waitFor(false)) << "the broken level did not start";
    ASSERT_TRUE(game.IsRunning()) << err;
    SendCloseRequest(server.GetDisplay(), window);
    EXPECT_EQ(game.WaitForExit(15000), 0);

    err = ReadFileText(errPath);
    for (const std::string& line : expected)
    {
        const size_t at = err.find("QuestList: " + line);
        EXPECT_NE(at, std::string::npos) << line << "\nin:\n" << err;
        EXPECT_EQ(err.find("QuestList: " + line, at + 1), std::string::npos) << "twice: " << line;
    }
    EXPECT_EQ(CountReports(err), expected.size()) << err;
}
