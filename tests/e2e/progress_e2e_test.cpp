// progress_e2e_test.cpp -- the road through the real game: intro, level selection, the first level played to
// its exit, its grade saved and shown, the next level, back to the selection; and the progress kept for the next run
#include "e2e/screen_reading.h"
#include "e2e/x_session.h"

#include "game/game.h"
#include "game/quest.h"
#include "support/png_io.h"
#include "support/test_support.h"
#include "utils/paths.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

using screen_reading::FontWidths;
using screen_reading::Picture;
using screen_reading::ShowsCentredText;
using screen_reading::VIRTUAL_HEIGHT;
using screen_reading::VIRTUAL_WIDTH;

namespace
{

const char* const CAPTION = "Zeru game is Tavrin";
const int WINDOW_WIDTH = 1010;
const int WINDOW_HEIGHT = 578;
const int SCALE = 3;    // the virtual screen scaled into the window
const int MARGIN = 25;  // of the bands around the game area
const int LINE = 8;     // line height of the large font, which places every text line

const int SCREEN_TIMEOUT_MS = 20000;  // for a screen to show after the key that opens it
const int POLL_MS = 100;

// ---- the run through the first level, in one place ----
// The game runs from a copy of itself beside a data folder of its own: the shipped content, but
// for the quest's first level, a flat walk from the start to the exit (FIRST_LEVEL). Real-time key
// events never land on the same frames twice, and a designed level can then catch the hero in a
// way no fixed key sequence gets out of; Right alone finishes this one.
// Right alone is held until the level is over, which shows as the save file appearing (it is
// written as the level complete screen is built). No other key goes down meanwhile: one that did
// while the level complete screen took over (Space, to jump) would skip that screen, and on a
// loaded machine the moment between a look at the file and the key is long enough for it.
const char* const RUN_KEY = "Right";
const int LEVEL_TIMEOUT_MS = 150000;  // some ten seconds of play; a loaded machine runs frames late

std::string FirstLevel()
{
    std::string ids;
    for (int y = 0; y < 22; y++)
    {
        for (int x = 0; x < 40; x++)
        {
            bool wall = x == 0 || x == 39 || y == 0 || y >= 20;
            bool coin = y == 19 && (x == 8 || x == 16 || x == 24);
            ids += wall ? "stone_wall" : coin ? "coin" : (y == 19 && x == 38) ? "exit" : "empty";
            ids += x < 39 ? " " : "\n";
        }
    }
    std::string markers;
    for (int y = 0; y < 22; y++)
        for (int x = 0; x < 40; x++)
            markers += std::string(y == 19 && x == 1 ? "start" : "empty") + (x < 39 ? " " : "\n");
    return "<tilemap tilecountx=\"40\" tilecounty=\"22\">\n<tiles layer=\"0\">\n" + ids +
           "</tiles>\n<tiles layer=\"1\">\n" + markers + "</tiles>\n</tilemap>\n";
}

class ProgressE2eTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mServer.IsReady()) << "Xvfb did not start";
        ASSERT_FALSE(mLarge.IsEmpty());
        ASSERT_FALSE(mSmall.IsEmpty());
        ASSERT_TRUE(CopyGame());
        mQuest.reset(LoadQuest(mGameCopy.Join("data/levels/test/quest.xml")));
        ASSERT_TRUE(mQuest);
        ASSERT_GE(mQuest->GetLevelCount(), 3) << "the road needs a first, a second and a third level";
    }

    // The game binary and links to the built content, with the first level replaced.
    bool CopyGame()
    {
        namespace fs = std::filesystem;
        const fs::path built = fs::path(TAVRIN_BUILD_DIR) / "data";
        const fs::path data = fs::path(mGameCopy.GetPath()) / "data";
        std::error_code error;
        bool ok = fs::copy_file(TAVRIN_BINARY, mGameCopy.Join("tavrin"), error);
        ok = fs::create_directories(data / "levels" / "test", error) && ok;
        for (const fs::directory_entry& entry : fs::directory_iterator(built))
            if (entry.path().filename() != "levels")
            {
                fs::create_symlink(entry.path(), data / entry.path().filename(), error);
                ok = ok && !error;
            }
        for (const fs::directory_entry& entry : fs::directory_iterator(built / "levels" / "test"))
            if (entry.path().filename() != "level01.xml")
            {
                fs::create_symlink(entry.path(), data / "levels" / "test" / entry.path().filename(), error);
                ok = ok && !error;
            }
        mGameCopy.WriteFile("data/levels/test/level01.xml", FirstLevel());
        return ok;
    }

    std::string SavePath() const { return mHome.Join("Documents/Zeru game is Tavrin/slot1"); }

    // Starts the game with the test's home and waits for its first drawn frame; its standard
    // error goes to the file when one is named.
    void StartGame(const std::string& errorFile = "")
    {
        mGame.reset(new ChildProcess());
        const std::vector<std::string> environment = {"DISPLAY=" + mServer.GetName(), "HOME=" + mHome.GetPath(),
                                                      "XDG_CONFIG_HOME=" + mHome.Join(".config")};
        if (errorFile.empty())
            ASSERT_TRUE(mGame->Start(mGameCopy.Join("tavrin"), {}, mElsewhere.GetPath(), environment));
        else
            ASSERT_TRUE(mGame->Start("/bin/sh", {"-c", "exec \"$0\" 2>\"$1\"", mGameCopy.Join("tavrin"), errorFile},
                                     mElsewhere.GetPath(), environment));
        mWindow = WaitForWindow(mServer.GetDisplay(), CAPTION, 15000);
        ASSERT_NE(0u, mWindow) << "no window";
        // The window can be read before the game has shown a frame (it is one colour then), and a
        // key tapped before the first frame's end is lost among the events of the start-up.
        ASSERT_TRUE(WaitFor("a drawn frame",
                            [](const Picture& p)
                            {
                                return !p.IsEmpty() && std::any_of(p.pixels.begin(), p.pixels.end(),
                                                                   [&](const Rgb& c) { return c != p.pixels.front(); });
                            }));
        ASSERT_TRUE(RunXdotool(mServer.GetName(), {"windowfocus", "--sync", std::to_string(mWindow)}));
    }

    Picture Read() const
    {
        Picture picture;
        int width = 0, height = 0;
        std::vector<Rgb> window = ReadWindow(mServer.GetDisplay(), mWindow, width, height);
        if (width != WINDOW_WIDTH || height != WINDOW_HEIGHT || window.empty())
            return picture;
        for (int y = 0; y < VIRTUAL_HEIGHT; y++)
            for (int x = 0; x < VIRTUAL_WIDTH; x++)
                picture.pixels.push_back(window[size_t(MARGIN + SCALE * y + 1) * width + MARGIN + SCALE * x + 1]);
        return picture;
    }

    // Polls the window until the picture passes the check; false after the timeout.
    bool WaitFor(const std::string& what, const std::function<bool(const Picture&)>& check,
                 int timeoutMs = SCREEN_TIMEOUT_MS)
    {
        Picture picture;
        for (int waited = 0; waited < timeoutMs; waited += POLL_MS)
        {
            picture = Read();
            if (!picture.IsEmpty() && check(picture))
                return true;
            if (!mGame->IsRunning())
                break;
            SleepMs(POLL_MS);
        }
        // What the game showed instead, for whoever looks into the failure.
        const std::string shot = std::string(TAVRIN_BUILD_DIR) + "/Testing/progress_e2e_failure.png";
        ADD_FAILURE() << "the game did not show " << what << " (last picture: " << (Save(picture, shot) ? shot : "none")
                      << ")";
        return false;
    }

    static bool Save(const Picture& picture, const std::string& path)
    {
        if (picture.IsEmpty())
            return false;
        std::vector<uint8_t> rgba;
        for (const Rgb& c : picture.pixels)
            rgba.insert(rgba.end(),
                        {static_cast<uint8_t>(c.r), static_cast<uint8_t>(c.g), static_cast<uint8_t>(c.b), 255});
        return WritePng(path, VIRTUAL_WIDTH, VIRTUAL_HEIGHT, rgba);
    }

    // Holds the key across several frames, as a player does.
    void Tap(const std::string& key)
    {
        ASSERT_TRUE(RunXdotool(mServer.GetName(), {"keydown", key}));
        SleepMs(100);
        ASSERT_TRUE(RunXdotool(mServer.GetName(), {"keyup", key}));
        SleepMs(100);
    }

    // The level selection on a level of the quest: its title, its counter, its result line.
    std::function<bool(const Picture&)> Selection(int levelIndex, const std::string& result) const
    {
        const std::string number = std::to_string(levelIndex + 1);
        const std::string counter =
            (levelIndex + 1 < 10 ? " " : "") + number + " of " + std::to_string(mQuest->GetLevelCount());
        const std::string title = mQuest->GetLevel(levelIndex)->GetTitle();
        return [=](const Picture& p)
        {
            return ShowsCentredText(p, 21 * LINE, LINE, mLarge, "press spacebar to play") &&
                   ShowsCentredText(p, 1 * LINE, LINE, mLarge, "select a quest") &&
                   ShowsCentredText(p, 7 * LINE, LINE, mLarge, counter) &&
                   ShowsCentredText(p, 9 * LINE, LINE, mLarge, title) &&
                   ShowsCentredText(p, 11 * LINE, LINE, mSmall, result);
        };
    }

    // The level complete screen for a run of that grade.
    std::function<bool(const Picture&)> LevelComplete(int grade) const
    {
        const std::string praise = grade > 0 ? "thou art truly tavrin" : "try collecting all treasures";
        const std::string gradeLine = grade > 0 ? LevelResultName(static_cast<LevelResult>(grade)) : "";
        return [=](const Picture& p)
        {
            return ShowsCentredText(p, 21 * LINE, LINE, mLarge, "press spacebar") &&
                   ShowsCentredText(p, 8 * LINE, LINE, mLarge, "level complete") &&
                   ShowsCentredText(p, 9 * LINE, LINE, mLarge, praise) &&
                   ShowsCentredText(p, 11 * LINE, LINE, mSmall, gradeLine);
        };
    }

    bool IsLevelCompleteGone(const Picture& p) const
    {
        return !ShowsCentredText(p, 21 * LINE, LINE, mLarge, "press spacebar") &&
               !ShowsCentredText(p, 8 * LINE, LINE, mLarge, "level complete");
    }

    // Plays the first level to its exit; the save file's text once it is there.
    std::string PlayFirstLevel(const char* runKey = RUN_KEY)
    {
        PlayFirstLevelUntil([&] { return FileExists(SavePath()); }, runKey);
        return ReadFileText(SavePath());
    }

    // Plays the first level until done() tells that the level complete screen saved (or tried to).
    void PlayFirstLevelUntil(const std::function<bool()>& done, const char* runKey = RUN_KEY)
    {
        EXPECT_TRUE(RunXdotool(mServer.GetName(), {"keydown", runKey}));
        bool finished = false;
        for (int waited = 0; waited < LEVEL_TIMEOUT_MS && mGame->IsRunning(); waited += POLL_MS)
        {
            if (done())
            {
                finished = true;
                break;
            }
            SleepMs(POLL_MS);
        }
        EXPECT_TRUE(RunXdotool(mServer.GetName(), {"keyup", runKey}));
        EXPECT_TRUE(finished) << "the first level was not finished in time";
    }

    // The save file after the first level: one completed level of the quest, of a grade 0 to 2, no
    // badge (the level holds no key). The grade is returned; -1 when the text is anything else.
    static int FirstLevelGrade(const std::string& save)
    {
        for (int grade = 0; grade <= 2; grade++)
            if (save == "<TavrinSavegame>\n"
                        "<QuestProgress QuestId=\"test\" CompletedLevelsCount=\"1\">\n"
                        "<LevelProgress Progress=\"" +
                            std::to_string(grade) +
                            "\" ThiefBadge=\"0\" />\n"
                            "</QuestProgress>\n"
                            "</TavrinSavegame>\n")
                return grade;
        return -1;
    }

    void QuitWithAltF4()
    {
        const std::string alt = KeycodeOf(mServer.GetDisplay(), "Alt_L");
        ASSERT_TRUE(RunXdotool(mServer.GetName(), {"keydown", alt}));
        SleepMs(100);
        ASSERT_TRUE(RunXdotool(mServer.GetName(), {"keydown", "F4"}));
        SleepMs(100);
        ASSERT_TRUE(RunXdotool(mServer.GetName(), {"keyup", "F4"}));
        ASSERT_TRUE(RunXdotool(mServer.GetName(), {"keyup", alt}));
        EXPECT_EQ(0, mGame->WaitForExit(10000));
    }

    TempDir mHome;
    TempDir mElsewhere;
    TempDir mGameCopy;
    PrivateXServer mServer;
    std::unique_ptr<ChildProcess> mGame;
    XWindowId mWindow = 0;
    FontWidths mLarge{std::string(TAVRIN_BUILD_DIR) + "/data/fonts/8x8.fnt"};
    FontWidths mSmall{std::string(TAVRIN_BUILD_DIR) + "/data/fonts/5x5.fnt"};
    std::unique_ptr<Quest> mQuest;
};

TEST_F(ProgressE2eTest, FirstLevelPlayedGradedSavedAndKeptForTheNextRun)
{
    // ---- first run, no save file ----
    StartGame();
    SleepMs(500);  // the intro runs a little
    Tap("space");
    ASSERT_TRUE(WaitFor("the level selection on the first level", Selection(0, "not yet completed")));

    Tap("space");
    ASSERT_TRUE(WaitFor("the first level", [&](const Picture& p)
                        { return !ShowsCentredText(p, 21 * LINE, LINE, mLarge, "press spacebar to play"); }));
    const std::string save = PlayFirstLevel();
    const int grade = FirstLevelGrade(save);
    ASSERT_GE(grade, 0) << "save file:\n" << save;
    ASSERT_TRUE(WaitFor("the level complete screen with the saved grade", LevelComplete(grade)));

    Tap("space");
    ASSERT_TRUE(WaitFor("the second level", [&](const Picture& p) { return IsLevelCompleteGone(p); }));
    SleepMs(300);  // a few frames of the second level
    Tap("Escape");
    // Back on the level that was left, on the level row: the second, reachable but not completed.
    ASSERT_TRUE(WaitFor("the level selection on the second level", Selection(1, "not yet completed")));
    Tap("Left");
    ASSERT_TRUE(WaitFor("the first level completed", Selection(0, LevelResultName(static_cast<LevelResult>(grade)))));
    Tap("Right");
    ASSERT_TRUE(WaitFor("the second level again", Selection(1, "not yet completed")));
    // The third level cannot be reached yet.
    Tap("Right");
    SleepMs(300);
    EXPECT_TRUE(Selection(1, "not yet completed")(Read()));
    QuitWithAltF4();
    EXPECT_EQ(save, ReadFileText(SavePath())) << "only a completed level writes the save file";

    // ---- second run, with that save file ----
    StartGame();
    Tap("Escape");
    // The selection opens on the first level not yet completed.
    ASSERT_TRUE(WaitFor("the level selection of the second run", Selection(1, "not yet completed")));
    Tap("Left");
    ASSERT_TRUE(
        WaitFor("the first level still completed", Selection(0, LevelResultName(static_cast<LevelResult>(grade)))));
    QuitWithAltF4();
    EXPECT_EQ(save, ReadFileText(SavePath()));
}

// Keys of the player's choosing: with the settings giving Right to D and Space to K, the game is
// played with those; Space itself is no key of the game any more.
TEST_F(ProgressE2eTest, ALevelIsPlayedWithTheKeysTheSettingsChose)
{
    mHome.WriteFile("Documents/Zeru game is Tavrin/settings",
                    "<TavrinSettings><Keyboard><Right>d</Right><Jump>k</Jump></Keyboard></TavrinSettings>\n");
    StartGame();
    SleepMs(500);
    Tap("space");
    SleepMs(1000);
    EXPECT_FALSE(Selection(0, "not yet completed")(Read())) << "Space no longer leaves the intro";
    Tap("k");
    ASSERT_TRUE(WaitFor("the level selection on the first level", Selection(0, "not yet completed")));
    Tap("k");
    ASSERT_TRUE(WaitFor("the first level", [&](const Picture& p)
                        { return !ShowsCentredText(p, 21 * LINE, LINE, mLarge, "press spacebar to play"); }));
    const std::string save = PlayFirstLevel("d");
    const int grade = FirstLevelGrade(save);
    ASSERT_GE(grade, 0) << "save file:\n" << save;
    ASSERT_TRUE(WaitFor("the level complete screen with the saved grade", LevelComplete(grade)));
    QuitWithAltF4();
}

// Progress on disk is never lost silently. First run: the save file is a link to a file the reader
// refuses (good levels beside a foreign record with an impossible count); the first completed
// level copies it aside, names the copy on stderr, and saves through the link, which stays.
// Second run: the save cannot be written, and the level complete screen says so below its lines.
TEST_F(ProgressE2eTest, UnreadableSaveIsKeptAsideAndAFailedSaveIsShown)
{
    namespace fs = std::filesystem;
    const std::string refused = "<TavrinSavegame>\n"
                                "<QuestProgress QuestId=\"test\" CompletedLevelsCount=\"3\">\n</QuestProgress>\n"
                                "<QuestProgress QuestId=\"other\" CompletedLevelsCount=\"1001\">\n</QuestProgress>\n"
                                "</TavrinSavegame>\n";
    const std::string target = mElsewhere.WriteFile("progress.xml", refused);
    const std::string folder = mHome.Join("Documents/Zeru game is Tavrin");
    fs::create_directories(folder);
    fs::create_symlink(target, SavePath());
    const std::string errors = mElsewhere.Join("stderr.txt");
    const auto copies = [&]
    {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            if (entry.path().filename().string().rfind("slot1.unreadable-", 0) == 0)
                names.push_back(entry.path().string());
        return names;
    };
    // The save's own lines, not the settings' line of every start.
    const auto reported = [&]
    {
        const std::string text = ReadFileText(errors);
        return text.find("tavrin: the save file ") != std::string::npos ||
               text.find("tavrin: progress not saved: ") != std::string::npos;
    };

    StartGame(errors);
    Tap("space");
    ASSERT_TRUE(WaitFor("the level selection on the first level", Selection(0, "not yet completed")));
    Tap("space");
    PlayFirstLevelUntil(reported);
    const int grade = FirstLevelGrade(ReadFileText(target));
    ASSERT_GE(grade, 0) << ReadFileText(target);
    ASSERT_TRUE(WaitFor("the level complete screen", [&](const Picture& p)
                        { return LevelComplete(grade)(p) && ShowsCentredText(p, 13 * LINE, LINE, mSmall, ""); }));
    QuitWithAltF4();
    ASSERT_EQ(1u, copies().size());
    EXPECT_EQ(refused, ReadFileText(copies()[0]));
    EXPECT_NE(std::string::npos, ReadFileText(errors).find("it is kept as " + copies()[0] + "\n"))
        << ReadFileText(errors);
    EXPECT_TRUE(fs::is_symlink(SavePath()));

    // A folder where the save's temporary file goes: the save fails, the file stays as it was.
    const std::string saved = ReadFileText(target);
    fs::remove(errors);
    StartGame(errors);
    fs::create_directories(target + ".tmp-" + std::to_string(mGame->GetPid()) + "/keep");
    Tap("space");
    ASSERT_TRUE(WaitFor("the level selection on the second level", Selection(1, "not yet completed")));
    Tap("Left");
    ASSERT_TRUE(WaitFor("the level selection on the first level",
                        Selection(0, LevelResultName(static_cast<LevelResult>(grade)))));
    Tap("space");
    PlayFirstLevelUntil(reported);
    ASSERT_TRUE(WaitFor("the level complete screen telling that the progress is not saved",
                        [&](const Picture& p)
                        {
                            return ShowsCentredText(p, 8 * LINE, LINE, mLarge, "level complete") &&
                                   ShowsCentredText(p, 13 * LINE, LINE, mSmall, "progress not saved") &&
                                   ShowsCentredText(p, 21 * LINE, LINE, mLarge, "press spacebar");
                        }));
    QuitWithAltF4();
    EXPECT_EQ(saved, ReadFileText(target));
    EXPECT_NE(std::string::npos, ReadFileText(errors).find("progress not saved: " + target)) << ReadFileText(errors);
    EXPECT_EQ(1u, copies().size());
}

}  // namespace
