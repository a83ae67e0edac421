// records_screens_test.cpp -- the records page on the level selection, and the level complete screen's times
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>

#include "app_state/app_state_manager.h"
#include "app_state/choose_level_app_state.h"
#include "app_state/in_game_app_state.h"
#include "app_state/level_complete_app_state.h"
#include "app_state/screen_test.h"
#include "game/game.h"
#include "game/records.h"
#include "game/savegame.h"
#include "rendering/render_sys.h"
#include "utils/keyboard.h"

// Checks that the run records stored in the home folder agree with what the screens show and
// count. A test writes a quest first, then a records file or a savegame, and drives a screen
// through key presses or hands it a level already played. Results are read from the screen's rows
// and drawn pixels, or from the records file loaded again from disk, so a value held only in
// memory does not pass.
class RecordsScreensTest : public ScreenTest
{
protected:
    std::string RecordsPath() const { return mHome.Join("Documents/Zeru game is Tavrin/records"); }
    // Takes the Level elements as raw XML and wraps them in quest "test", the id WriteQuest gives
    // the fixture quest.
    void WriteRecords(const std::string& levels)
    {
        mHome.WriteFile("Documents/Zeru game is Tavrin/records",
                        "<TavrinRecords><Quest Id=\"test\">" + levels + "</Quest></TavrinRecords>\n");
    }
    // A level played for frames updates with no key held, as the playing screen would hand it on.
    Game* Played(int frames)
    {
        // Needs WriteQuest to have run, since the level is read from the quest's folder.
        Game* game = Game::Create(QuestLevelPath(0));
        const Uint8 none[SDLK_LAST] = {};
        for (int i = 0; i < frames; i++)
        {
            // The keyboard is shared state, so an all-zero table is fed in before each update to
            // keep a key from an earlier press out of the run.
            Keyboard::Get()->UpdateFromTable(none, SDLK_LAST);
            game->Update();
        }
        return game;
    }
};

TEST_F(RecordsScreensTest, TabShowsTheQuestsRecordsAndItsTotalsUntilTabOrEscape)
{
    WriteQuest(3);
    Savegame* savegame = SavegameWithCompleted(2);
    savegame->GetQuestProgress("test")->GetLevelProgress(0)->SetProgress(RESULT_PERFECT);
    savegame->GetQuestProgress("test")->GetLevelProgress(0)->SetThiefBadge(true);
    WriteRecords("<Level Index=\"0\" Attempts=\"6\" Completions=\"2\" Deaths=\"3\" BestComplete=\"625\" "
                 "BestPerfect=\"700\" />"
                 "<Level Index=\"1\" Attempts=\"1\" Completions=\"1\" BestComplete=\"63\" />");
    // Either key must close the page, so each gets a fresh screen over the same savegame and
    // records.
    for (int closeKey : {SDLK_TAB, SDLK_ESCAPE})
    {
        SCOPED_TRACE(closeKey);
        ChooseLevelAppState screen(savegame);
        DrawScreen(&screen);
        const VirtualScreen selection = DrawScreen(&screen);
        Press(&screen, {SDLK_TAB});
        ASSERT_TRUE(screen.ShowsRecords());
        // A frame counts 16 ms and times are cut to hundredths, not rounded: 625 frames give
        // 10.00, and 63 give 1.008, shown as 1.00. A dash stands for a missing value, as for level
        // 2's deaths.
        const std::vector<std::vector<std::string>> rows = {{"level", "best", "perfect", "done", "deaths"},
                                                            {"1", "10.00", "11.20", "2", "3"},
                                                            {"2", "1.00", "-", "1", "-"},
                                                            {"3", "-", "-", "-", "-"}};
        EXPECT_EQ(rows, screen.GetRecordsRows());
        // Adds the best completed runs, not the perfect one: 625 + 63 = 688 frames, or 11.008 s,
        // shown as 11.00.
        const std::vector<std::string> totals = {"completed 2 of 3   perfect 1   thief badges 1",
                                                 "best runs added up 11.00"};
        EXPECT_EQ(totals, screen.GetRecordsTotals());

        // The table's rows of 7 pixels from row 14, each cell at its column; the selected (third)
        // level in its own colour; the totals centred at the bottom.
        const VirtualScreen page = DrawScreen(&screen);
        EXPECT_LT(0, InkInRows(page, 2, 10).count) << "the title";
        for (int r = 0; r < 4; r++)
        {
            SCOPED_TRACE(r);
            // The end row is exclusive, so this covers the five pixel rows of one text line; for r
            // = 3 these are 35 to 39.
            const Ink ink = InkInRows(page, 14 + 7 * r, 14 + 7 * r + 5);
            EXPECT_EQ(20, ink.minX);
            EXPECT_EQ(14 + 7 * r, ink.minY);
            EXPECT_EQ(r == 3   ? ToRgb(0.6f, 0.9f, 1.0f)
                      : r == 0 ? ToRgb(1.0f, 0.8f, 0.35f)
                               : ToRgb(1, 1, 1),
                      ink.colours.at(0));
        }
        EXPECT_EQ(0, InkInRows(page, 14 + 7 * 4, 158).count) << "nothing between the table and the totals";
        EXPECT_LT(0, InkInRows(page, 160, 166).count);
        EXPECT_LT(0, InkInRows(page, 167, 173).count);

        // Nothing else acts while it is up.
        Press(&screen, {SDLK_LEFT});
        Press(&screen, {SDLK_SPACE});
        EXPECT_EQ(2, screen.GetLevelIndex());
        // Space has queued no other state, so no level was started from behind the page.
        EXPECT_EQ(nullptr, AppStateManager::Get()->GetNextState());
        Press(&screen, {closeKey});
        EXPECT_FALSE(screen.ShowsRecords());
        const VirtualScreen back = DrawScreen(&screen);
        // Compares only the number of lit pixels, so text drawn in another colour on the later
        // frame still matches.
        EXPECT_EQ(InkInRows(selection, 0, 176).count, InkInRows(back, 0, 176).count) << "the screen as it was";
    }
}

TEST_F(RecordsScreensTest, AFasterRunImprovesTheBestAndASlowerOneDoesNot)
{
    WriteQuest(2);
    WriteRecords("<Level Index=\"0\" Attempts=\"2\" Completions=\"1\" BestComplete=\"500\" />");
    RenderSys::Get()->SetRunTimerShown(true);
    struct Case
    {
        const char* name;
        int frames;
        const char* line;
        int best;
        int completions;
    };
    // The order matters, because both cases share one records file: 100 frames beat the stored
    // 500, then 300 must leave that 100 in place while completions go on from 2 to 3.
    const Case cases[] = {
        {"faster", 100, "time 1.60   best 1.60", 100, 2},
        {"slower", 300, "time 4.80   best 1.60", 100, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Savegame* savegame = SavegameWithCompleted(1);
        LevelCompleteAppState screen(savegame, Played(c.frames), "test", 0);
        EXPECT_EQ(c.line, screen.RunTimeLine());
        // Loaded while the screen still exists, so the run must be saved before the screen is
        // destroyed.
        const LevelRecord record = Records::Load(RecordsPath()).Get("test", 0);
        EXPECT_EQ(c.best, record.bestComplete);
        EXPECT_EQ(c.completions, record.completions);
        EXPECT_EQ(Records::Today(), record.bestCompleteDate);
        // The save file holds the progress and nothing of the records.
        EXPECT_EQ(std::string::npos, ReadFileText(SavePath()).find("Best"));
    }
}

// A level left with Escape counts its starts and deaths; one handed to the level complete
// screen is counted there, once.
TEST_F(RecordsScreensTest, EveryStayInALevelCountsItsAttemptsOnce)
{
    WriteQuest(2);
    Savegame* savegame = SavegameWithCompleted(1);
    {
        InGameAppState playing(savegame, Played(3), "test", 0, "level 1");
        Press(&playing, {SDLK_r});
        Press(&playing, {SDLK_ESCAPE});
    }
    // Two attempts: the first start and the restart with R. Leaving with Escape adds no
    // completion.
    EXPECT_EQ(2, Records::Load(RecordsPath()).Get("test", 0).attempts);
    EXPECT_EQ(0, Records::Load(RecordsPath()).Get("test", 0).completions);
    {
        AppStateManager::Create();
        LevelCompleteAppState complete(savegame, Played(5), "test", 0);
    }
    // The finished run adds one attempt to the two before, and the only completion.
    EXPECT_EQ(3, Records::Load(RecordsPath()).Get("test", 0).attempts);
    EXPECT_EQ(1, Records::Load(RecordsPath()).Get("test", 0).completions);
}
