// level_complete_app_state_test.cpp -- grading a finished run, saving it at once, its texts, and the way on
#include "app_state/level_complete_app_state.h"

#include <SDL.h>

#include <filesystem>
#include <memory>

#include <unistd.h>

#include "app_state/app_state_manager.h"
#include "app_state/choose_level_app_state.h"
#include "app_state/in_game_app_state.h"
#include "app_state/screen_test.h"
#include "game/game.h"
#include "game/savegame.h"
#include "rendering/font.h"
#include "rendering/font_manager.h"
#include "rendering/render_sys.h"
#include "utils/keyboard.h"

namespace fs = std::filesystem;

namespace
{
// Runs whose outcome is read from the level as it stands; none of them needs an update.
const std::vector<std::string> TREASURE_LEFT = {"......", ".P..$.", "......"};
// Having no treasure at all counts as having none left: an unhurt run of this level grades as
// perfect.
const std::vector<std::string> NO_TREASURE = {"......", ".P....", "......"};
// With no treasure left over, the key still lying there earns the thief badge. KEY_AND_TREASURE
// adds one treasure and earns none.
const std::vector<std::string> KEY_UNTAKEN = {"......", ".P..k.", "......"};
const std::vector<std::string> KEY_AND_TREASURE = {"......", ".P.k$.", "......"};

// A full-screen level whose only drawn thing, the player, stands in the top-left corner, clear of
// every text.
std::vector<std::string> CornerLevel(char extra)
{
    std::vector<std::string> rows(22, std::string(40, '.'));
    rows[1][1] = 'P';
    // Column 1 of row 20 is pixels 8 to 15 across and 160 to 167 down, just above the bottom text
    // line at 168. Passing '.' leaves the cell empty.
    rows[20][1] = extra;
    return rows;
}
}  // namespace

class LevelCompleteTest : public ScreenTest
{
protected:
    // A finished run of a level: hurt once when asked.
    Game* Run(const std::vector<std::string>& rows, bool hurt)
    {
        // The level is judged as it was loaded, without an update. The raw pointer is meant for a
        // LevelCompleteAppState, which keeps the level and takes it along when it goes; a failed
        // load comes back as null.
        Game* game = Game::Create(WriteLevel(rows));
        if (game && hurt)
            game->OnPlayerHurt();
        return game;
    }
    static int LargeHeight() { return FontManager::Get()->GetLargeFont()->GetHeight(); }
    // One frame of the state manager with exactly these keys held: the current screen's update,
    // then the switch to a queued one.
    static void Frame(const std::vector<int>& keys)
    {
        // Press works on one screen, and what that screen queued stays to be read from
        // GetNextState. This goes through the manager instead, so a queued screen becomes the
        // current one within the same call.
        Uint8 table[SDLK_LAST] = {};
        for (int key : keys)
            table[key] = 1;
        Keyboard::Get()->UpdateFromTable(table, SDLK_LAST);
        AppStateManager::Get()->Update();
    }
};

TEST_F(LevelCompleteTest, GradesRecordsAndSavesAsItIsBuilt)
{
    struct Case
    {
        const char* name;
        int priorCount;
        int priorGrade;  // of the finished level's record, when it has one
        bool priorBadge;
        int levelIndex;
        std::vector<std::string> level;
        bool hurt;
        // The count rises when the finished level is the first open one, its index equal to the
        // count: 2 completed and index 2 give 3. Index 1 of 3 completed leaves 3, and index 3 with
        // 1 completed leaves 1 and makes no record.
        int count;           // completed levels afterwards
        int grade;           // stored afterwards; -1: the level has no record
        bool badge;          // stored afterwards
        LevelResult result;  // this run's grade, shown
        bool showBadge;
    };
    // Grades are stored as 0 with a treasure left, hurt or not, 1 with all treasures but hurt, and
    // 2 with all treasures unhurt. The stored grade is the higher of the old and the new one and a
    // stored badge stays, while the result shown belongs to this run: stored 2 and a run worth 0
    // keep 2 but show RESULT_COMPLETE.
    const Case cases[] = {
        {"first completion with treasures left", 0, 0, false, 0, TREASURE_LEFT, false, 1, 0, false, RESULT_COMPLETE,
         false},
        {"again with all treasures and no hurt", 1, 0, false, 0, NO_TREASURE, false, 1, 2, false, RESULT_PERFECT,
         false},
        {"once more with treasures left keeps the best grade", 1, 2, false, 0, TREASURE_LEFT, false, 1, 2, false,
         RESULT_COMPLETE, false},
        {"all treasures but hurt", 0, 0, false, 0, NO_TREASURE, true, 1, 1, false, RESULT_ALL_TREASURES, false},
        {"hurt with treasures left", 1, 1, false, 0, TREASURE_LEFT, true, 1, 1, false, RESULT_COMPLETE, false},
        {"key untaken and all treasures earns the badge", 0, 0, false, 0, KEY_UNTAKEN, false, 1, 2, true,
         RESULT_PERFECT, true},
        {"key untaken but a treasure left earns none", 0, 0, false, 0, KEY_AND_TREASURE, false, 1, 0, false,
         RESULT_COMPLETE, false},
        {"an earned badge is never taken away", 1, 2, true, 0, TREASURE_LEFT, false, 1, 2, true, RESULT_COMPLETE,
         false},
        {"an earlier level leaves the count", 3, 0, false, 1, NO_TREASURE, false, 3, 2, false, RESULT_PERFECT, false},
        {"the first open level raises the count", 2, 0, false, 2, TREASURE_LEFT, false, 3, 0, false, RESULT_COMPLETE,
         false},
        {"a level beyond the first open one records nothing", 1, 0, false, 3, NO_TREASURE, false, 1, -1, false,
         RESULT_PERFECT, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Removes the save of the case before, so the file read back below comes from this screen.
        fs::remove_all(mHome.Join("Documents"));
        Savegame* savegame = SavegameWithCompleted(c.priorCount);
        // Completed levels, 0 to priorCount - 1, have a record. A level at or past the count has
        // none to prepare.
        if (c.levelIndex < c.priorCount)
        {
            LevelProgress* prior = savegame->GetQuestProgress("test")->GetLevelProgress(c.levelIndex);
            prior->SetProgress(c.priorGrade);
            prior->SetThiefBadge(c.priorBadge);
        }
        // Opened before the screen is built, because the constructor already grades and saves.
        AssertionRecorder assertions;
        std::unique_ptr<LevelCompleteAppState> screen(
            new LevelCompleteAppState(savegame, Run(c.level, c.hurt), "test", c.levelIndex));
        EXPECT_EQ(c.result, screen->GetResult());
        EXPECT_EQ(c.showBadge, screen->ShowsThiefBadge());

        // In memory and, before the screen has ever been drawn, on disk.
        std::unique_ptr<Savegame> onDisk(Savegame::LoadOrCreate());
        // The same checks run on the savegame handed in and on a fresh load from disk, which shows
        // that the file holds what memory holds.
        for (Savegame* kept : {savegame, onDisk.get()})
        {
            QuestProgress* quest = kept->GetQuestProgress("test");
            EXPECT_EQ(c.count, quest->GetCompletedLevelsCount());
            LevelProgress* level = quest->GetLevelProgress(c.levelIndex);
            if (c.grade < 0)
            {
                // No record may be made for a level that is not open yet: with one level
                // completed, index 3 would leave a gap at 1 and 2.
                EXPECT_EQ(nullptr, level);
                continue;
            }
            ASSERT_TRUE(level);
            EXPECT_EQ(c.grade, level->GetProgress());
            EXPECT_EQ(c.badge, level->HasThiefBadge());
        }
        EXPECT_TRUE(assertions.IsEmpty());
    }
}

TEST_F(LevelCompleteTest, FirstCompletionWritesTheSaveFile)
{
    Savegame* savegame = SavegameWithCompleted(0);
    // Building the savegame writes nothing, so the file read below is made by the screen's
    // constructor.
    EXPECT_FALSE(fs::exists(SavePath()));
    LevelCompleteAppState screen(savegame, Run(TREASURE_LEFT, false), "test", 0);
    EXPECT_EQ("<TavrinSavegame>\n"
              "<QuestProgress QuestId=\"test\" CompletedLevelsCount=\"1\">\n"
              "<LevelProgress Progress=\"0\" ThiefBadge=\"0\" />\n"
              "</QuestProgress>\n"
              "</TavrinSavegame>\n",
              ReadFileText(SavePath()));
}

TEST_F(LevelCompleteTest, FailedSaveIsReportedAndTheProgressStaysForTheNextSave)
{
    // Two levels, so that the first completion has a next level for Space to open.
    WriteQuest(2);
    Savegame* savegame = SavegameWithCompleted(0);
    // A folder in the way of this process's temporary file makes the save fail.
    mHome.WriteFile("Documents/Zeru game is Tavrin/slot1.tmp-" + std::to_string(getpid()) + "/keep", "");
    {
        AssertionRecorder assertions;
        LevelCompleteAppState screen(savegame, Run(NO_TREASURE, false), "test", 0);
        // The failure is reported once, under this condition text, and the constructor carries on
        // afterwards.
        EXPECT_EQ(std::vector<std::string>{"saveOk"}, assertions.GetConditions());
        EXPECT_FALSE(fs::exists(SavePath()));
        // The completion stays in the savegame although writing it failed; it is not rolled back.
        EXPECT_EQ(1, savegame->GetQuestProgress("test")->GetCompletedLevelsCount());
        // The way on is not blocked by it.
        Press(&screen, {SDLK_SPACE});
        EXPECT_TRUE(dynamic_cast<InGameAppState*>(AppStateManager::Get()->GetNextState()));
    }
    // Takes the folder away, so the next save under the same process id gets through.
    fs::remove_all(mHome.Join("Documents/Zeru game is Tavrin/slot1.tmp-" + std::to_string(getpid())));
    // Starts again with a manager that does not hold the playing screen Space queued above.
    AppStateManager::Create();
    // Level 1 is finished here, yet the file must also hold the perfect grade of level 0: a save
    // writes the whole savegame, so it makes up for the one that failed.
    LevelCompleteAppState second(savegame, Run(TREASURE_LEFT, false), "test", 1);
    std::unique_ptr<Savegame> onDisk(Savegame::LoadOrCreate());
    EXPECT_EQ(2, onDisk->GetQuestProgress("test")->GetCompletedLevelsCount());
    EXPECT_EQ(RESULT_PERFECT, onDisk->GetQuestProgress("test")->GetLevelProgress(0)->GetProgress());
}

TEST_F(LevelCompleteTest, SpaceGoesOnToTheNextLevelOrBackToTheSelection)
{
    enum Next
    {
        NOTHING,
        PLAYING,
        SELECTION
    };
    // What happens to the content after the level was finished.
    enum Change
    {
        KEEP,
        REMOVE_QUEST_FILE,
        RENAME_QUEST,
        SHORTEN_QUEST,
        REMOVE_TILE_SET
    };
    struct Case
    {
        const char* name;
        int levelIndex;
        int key;
        Change change;
        Next next;
        // For PLAYING the index of the level opened, for SELECTION the one the selection stands
        // on; not looked at for NOTHING.
        int nextLevel;
    };
    // The quest has three levels, 0 to 2. After 0 and 1 Space opens the next index; after 2 there
    // is none, and the selection opens on 2. With the quest cut to one level after index 1 was
    // finished, the selection has to fall back on 0. When the quest or its next level cannot be
    // loaded, nothing is queued.
    const Case cases[] = {
        {"next level", 0, SDLK_SPACE, KEEP, PLAYING, 1},
        {"next level after an earlier one", 1, SDLK_SPACE, KEEP, PLAYING, 2},
        {"after the last level the selection opens on the first open level", 2, SDLK_SPACE, KEEP, SELECTION, 2},
        {"other keys do nothing", 0, SDLK_RETURN, KEEP, NOTHING, 0},
        {"quest file gone", 0, SDLK_SPACE, REMOVE_QUEST_FILE, NOTHING, 0},
        {"quest id gone", 2, SDLK_SPACE, RENAME_QUEST, NOTHING, 0},
        {"quest got shorter: the finished level is now past its end", 1, SDLK_SPACE, SHORTEN_QUEST, SELECTION, 0},
        {"next level cannot be built", 0, SDLK_SPACE, REMOVE_TILE_SET, NOTHING, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Clears a screen queued by the case before; without that, a case expecting nothing would
        // find it.
        AppStateManager::Create();
        fs::remove_all(mHome.Join("Documents"));
        // The tile set and the quest file are put back, as an earlier case may have removed or
        // rewritten them.
        mDir.WriteFile("data/tileset.xml", ReadFileText(FixturePath("levels/game/tileset.xml")));
        WriteQuest(3);
        // As many completed levels as the index makes the finished level the first open one: index
        // 1 goes with level 0 completed.
        Savegame* savegame = SavegameWithCompleted(c.levelIndex);
        std::unique_ptr<LevelCompleteAppState> screen(
            new LevelCompleteAppState(savegame, Run(TREASURE_LEFT, false), "test", c.levelIndex));
        Game* finished = screen->GetGame();
        // The content changes after the screen was built and before the key, so the way on has to
        // cope with what is on disk at the key press, not with what was there when the level was
        // finished.
        switch (c.change)
        {
        case KEEP: break;
        case REMOVE_QUEST_FILE: fs::remove(mDir.Join("data/levels/test/quest.xml")); break;
        case RENAME_QUEST: mDir.WriteFile("data/levels/test/quest.xml", "<quest id=\"other\" text=\"o\" />"); break;
        case SHORTEN_QUEST: WriteQuest(1); break;
        case REMOVE_TILE_SET: fs::remove(mDir.Join("data/tileset.xml")); break;
        }

        AssertionRecorder assertions;
        Press(screen.get(), {c.key});
        AppState* next = AppStateManager::Get()->GetNextState();
        EXPECT_TRUE(assertions.IsEmpty());
        // The finished level stays with this screen and goes with it.
        EXPECT_EQ(finished, screen->GetGame());
        switch (c.next)
        {
        case NOTHING:
            EXPECT_EQ(nullptr, next);
            // Nothing was queued, so the savegame is still held by this screen. On the other two
            // ways the new screen gets it and this one lets go.
            EXPECT_EQ(savegame, screen->GetSavegame());
            break;
        case PLAYING:
        {
            InGameAppState* playing = dynamic_cast<InGameAppState*>(next);
            ASSERT_TRUE(playing);
            EXPECT_EQ(savegame, playing->GetSavegame());
            EXPECT_EQ("test", playing->GetQuestId());
            EXPECT_EQ(c.nextLevel, playing->GetLevelIndex());
            // Titles count from one: index 1 is "level 2".
            EXPECT_EQ("level " + std::to_string(c.nextLevel + 1), playing->GetLevelTitle());
            ASSERT_TRUE(playing->GetGame());
            EXPECT_NE(finished, playing->GetGame());
            EXPECT_EQ(QuestLevelPath(c.nextLevel), playing->GetGame()->GetLevelPath());
            EXPECT_EQ(nullptr, screen->GetSavegame());
            break;
        }
        case SELECTION:
        {
            ChooseLevelAppState* selection = dynamic_cast<ChooseLevelAppState*>(next);
            ASSERT_TRUE(selection);
            EXPECT_EQ(savegame, selection->GetSavegame());
            EXPECT_EQ(ROW_LEVEL, selection->GetFocusRow());
            EXPECT_EQ(c.nextLevel, selection->GetLevelIndex());
            EXPECT_EQ(nullptr, screen->GetSavegame());
            break;
        }
        }
    }
}

TEST_F(LevelCompleteTest, TextsShowThisRunsGradeOnTheirLines)
{
    struct Line
    {
        const char* text;
        bool small;
        int y;  // top of the text
        bool cycling;
    };
    struct Case
    {
        const char* name;
        char extra;  // a tile in a corner of the level
        bool hurt;
        // Differs from this run's grade in every case, to show that the texts follow the run and
        // not the savegame.
        int storedGrade;
        std::vector<Line> shown;
        // Mostly rows where a missing line would stand if it was drawn after all: without a badge,
        // 96 + smallTop has to stay empty.
        std::vector<int> emptyRows;  // pixel rows without any text
        bool saveFails = false;      // a folder stands where the save's temporary file goes
        bool runTimer = false;       // F7 switched it on
    };
    // 22 lines of 8 pixels: the middle line is 9; the small font is centred in a large line.
    const int smallTop = 4 - FontManager::Get()->GetFont(FONT_STYLE_5X5)->GetHeight() / 2;
    const Case cases[] = {
        {"treasure left, although perfect before",
         '$',
         false,
         RESULT_PERFECT,
         {{"level complete", false, 64, true},
          {"try collecting all treasures", false, 72, true},
          {"press spacebar", false, 168, false}},
         {80, 88, 90, 92, 96, 98, 100, 104}},
        {"all treasures",
         '.',
         true,
         RESULT_COMPLETE,
         {{"level complete", false, 64, true},
          {"thou art truly tavrin", false, 72, true},
          {"100% treasures", true, 88 + smallTop, false},
          {"press spacebar", false, 168, false}},
         {80, 96 + smallTop, 104}},
        {"perfect with the thief badge",
         'k',
         false,
         RESULT_COMPLETE,
         {{"level complete", false, 64, true},
          {"thou art truly tavrin", false, 72, true},
          {"100% perfect", true, 88 + smallTop, false},
          {"thief badge!", true, 96 + smallTop, false},
          {"press spacebar", false, 168, false}},
         {80, 104}},
        // The failed save adds a line below the others; every other line stays where it was.
        {"perfect with the thief badge, not saved",
         'k',
         false,
         RESULT_COMPLETE,
         {{"level complete", false, 64, true},
          {"thou art truly tavrin", false, 72, true},
          {"100% perfect", true, 88 + smallTop, false},
          {"thief badge!", true, 96 + smallTop, false},
          {"progress not saved", true, 104 + smallTop, false},
          {"press spacebar", false, 168, false}},
         {80, 112, 120},
         true},
        {"treasure left, not saved",
         '$',
         false,
         RESULT_PERFECT,
         {{"level complete", false, 64, true},
          {"try collecting all treasures", false, 72, true},
          {"progress not saved", true, 104 + smallTop, false},
          {"press spacebar", false, 168, false}},
         {80, 88, 90, 92, 96, 98, 100, 112},
         true},
        // The run timer's line goes below every other, and moves none of them. (This level is not
        // complete, so it still draws the run timer of play over the bottom line: that line is not
        // looked at.)
        {"treasure left, run timer on",
         '$',
         false,
         RESULT_PERFECT,
         {{"level complete", false, 64, true},
          {"try collecting all treasures", false, 72, true},
          {"time 0.00", true, 112 + smallTop, false}},
         {80, 88, 96, 104, 120},
         false,
         true},
        {"perfect with the thief badge, not saved, run timer on",
         'k',
         false,
         RESULT_COMPLETE,
         {{"level complete", false, 64, true},
          {"thou art truly tavrin", false, 72, true},
          {"100% perfect", true, 88 + smallTop, false},
          {"thief badge!", true, 96 + smallTop, false},
          {"progress not saved", true, 104 + smallTop, false},
          {"time 0.00", true, 112 + smallTop, false}},
         {80, 120},
         true,
         true},
    };
    const Font* large = FontManager::Get()->GetLargeFont();
    const Font* small = FontManager::Get()->GetFont(FONT_STYLE_5X5);
    // The fixed row numbers in the cases rest on this height.
    ASSERT_EQ(8, LargeHeight());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        fs::remove_all(mHome.Join("Documents"));
        // One completed level, so that level 0 has a record to take the stored grade.
        Savegame* savegame = SavegameWithCompleted(1);
        savegame->GetQuestProgress("test")->GetLevelProgress(0)->SetProgress(c.storedGrade);
        if (c.saveFails)
            mHome.WriteFile("Documents/Zeru game is Tavrin/slot1.tmp-" + std::to_string(getpid()) + "/keep", "");
        AssertionRecorder assertions;  // "saveOk" when the save fails
        // The switch belongs to RenderSys and not to the screen, so it is set for each case and
        // turned off again at the end of it.
        RenderSys::Get()->SetRunTimerShown(c.runTimer);
        LevelCompleteAppState screen(savegame, Run(CornerLevel(c.extra), c.hurt), "test", 0);
        EXPECT_EQ(c.saveFails ? std::vector<std::string>{"saveOk"} : std::vector<std::string>{},
                  assertions.GetConditions());
        // The hurt shows as a red screen once; the playing screen had drawn it already.
        DrawScreen(&screen);
        const VirtualScreen shown = DrawScreen(&screen);
        // Read after drawing, as each draw moves the counter on: the value it has now is the one
        // the last frame was drawn with.
        const Rgb cycling = CyclingColour(LevelCompleteAppState::GetColorCounter());
        for (const Line& line : c.shown)
        {
            SCOPED_TRACE(line.text);
            const Font* font = line.small ? small : large;
            const int width = font->GetTextWidth(line.text);
            const int x = (320 - width) / 2;
            // A small line has an empty row above it: counting from there shows a text drawn too high.
            const Ink ink = InkInRows(shown, line.small ? line.y - 1 : line.y, line.y + font->GetHeight());
            ASSERT_GT(ink.count, 0);
            // Every glyph of the small font reaches its top row.
            if (line.small)
                EXPECT_EQ(line.y, ink.minY);
            else
                EXPECT_GE(ink.minY, line.y);
            // Glyphs may be blank at their sides, so the ink may leave up to two empty columns at
            // each end of the centred width, but must not go beyond it.
            EXPECT_GE(ink.minX, x);
            EXPECT_LE(ink.minX, x + 2);
            EXPECT_LT(ink.maxX, x + width);
            EXPECT_GE(ink.maxX, x + width - 3);
            // A single colour also shows that nothing of the level behind lies on these rows.
            ASSERT_EQ(1u, ink.colours.size());
            if (line.cycling)
                EXPECT_TRUE(NearlyEqual(cycling, ink.colours[0])) << ::testing::PrintToString(ink.colours[0]);
            else
                EXPECT_EQ((Rgb{255, 255, 255}), ink.colours[0]);
        }
        for (int y : c.emptyRows)
            EXPECT_EQ(0, InkInRows(shown, y, y + 1).count) << "pixel row " << y;
        RenderSys::Get()->SetRunTimerShown(false);
    }
}

TEST_F(LevelCompleteTest, FrozenLevelIsDrawnDarkenedBehindTheTexts)
{
    Savegame* savegame = SavegameWithCompleted(0);
    LevelCompleteAppState screen(savegame, Run(CornerLevel('#'), false), "test", 0);
    DrawScreen(&screen);  // the darkening blends as the first frame's texts set it up
    const VirtualScreen shown = DrawScreen(&screen);
    const Rgb wall = LevelTest::TileColour("wall");
    const Rgb player = LevelTest::SpriteColour("tavrin");
    // The wall tile covers 8 to 15 by 160 to 167, so (11, 163) is inside it, as (11, 12) is inside
    // the player's cell. Each channel is scaled by 0.4, a 200 becoming 80, and ToRgb is given
    // fractions of one, hence the division by 255.
    EXPECT_TRUE(NearlyEqual(ToRgb(wall.r * 0.4f / 255, wall.g * 0.4f / 255, wall.b * 0.4f / 255), shown.At(11, 163)))
        << ::testing::PrintToString(shown.At(11, 163));
    EXPECT_TRUE(
        NearlyEqual(ToRgb(player.r * 0.4f / 255, player.g * 0.4f / 255, player.b * 0.4f / 255), shown.At(11, 12)))
        << ::testing::PrintToString(shown.At(11, 12));
}

TEST_F(LevelCompleteTest, ColourCycleIsItsOwnAndGoesOnAcrossScreens)
{
    Savegame* savegame = SavegameWithCompleted(0);
    WriteQuest(1);
    int counter = 0;
    {
        LevelCompleteAppState first(savegame, Run(CornerLevel('.'), false), "test", 0);
        DrawScreen(&first);
        counter = LevelCompleteAppState::GetColorCounter();
        DrawScreen(&first);
        EXPECT_EQ(counter + 1, LevelCompleteAppState::GetColorCounter());
    }
    // Drawing the level selection leaves this screen's cycle alone.
    {
        ChooseLevelAppState selection(savegame);
        const int selectionCounter = ChooseLevelAppState::GetColorCounter();
        DrawScreen(&selection);
        EXPECT_EQ(selectionCounter + 1, ChooseLevelAppState::GetColorCounter());
        EXPECT_EQ(counter + 1, LevelCompleteAppState::GetColorCounter());
    }
    LevelCompleteAppState later(savegame, Run(CornerLevel('.'), false), "test", 0);
    const VirtualScreen shown = DrawScreen(&later);
    // The counter was noted after the first screen's first draw. Its second draw and this one add
    // a step each, so a new screen goes on from the last value instead of starting over.
    EXPECT_EQ(counter + 2, LevelCompleteAppState::GetColorCounter());
    const Ink title = InkInRows(shown, 64, 72);
    ASSERT_EQ(1u, title.colours.size());
    EXPECT_TRUE(NearlyEqual(CyclingColour(counter + 2), title.colours[0]));
}

TEST_F(LevelCompleteTest, CompletingALevelInPlayHandsItOverGradedAndSaved)
{
    // The exit is two cells to the right of the player along a flat floor, so holding Right
    // finishes the run.
    WriteQuest({{"......", ".P.E..", "######"}, PLAIN_LEVEL});
    Savegame* savegame = SavegameWithCompleted(0);
    Game* game = Game::Create(QuestLevelPath(0));
    ASSERT_TRUE(game);
    // On the stack and outside the manager, so it can still be asked what it holds after it has
    // handed over.
    InGameAppState playing(savegame, game, "test", 0, "level 1");
    for (int frame = 0; frame < 120 && !game->IsComplete(); frame++)
        Press(&playing, {SDLK_RIGHT});
    ASSERT_TRUE(game->IsComplete());
    // The completing frame neither queues a screen nor saves; both come with the next update.
    EXPECT_EQ(nullptr, AppStateManager::Get()->GetNextState());
    EXPECT_FALSE(fs::exists(SavePath()));

    const int frameCount = game->GetFrameCount();
    Press(&playing, {SDLK_RIGHT});
    LevelCompleteAppState* complete = dynamic_cast<LevelCompleteAppState*>(AppStateManager::Get()->GetNextState());
    ASSERT_TRUE(complete);
    EXPECT_EQ(game, complete->GetGame());
    EXPECT_EQ(frameCount, game->GetFrameCount()) << "the finished level is not updated again";
    // The level and the savegame move to the new screen as the same objects, and the playing
    // screen has to be left with neither, so that the finished level has a single holder.
    EXPECT_EQ(nullptr, playing.GetGame());
    EXPECT_EQ(nullptr, playing.GetSavegame());
    EXPECT_EQ(savegame, complete->GetSavegame());
    EXPECT_EQ(RESULT_PERFECT, complete->GetResult());
    std::unique_ptr<Savegame> onDisk(Savegame::LoadOrCreate());
    EXPECT_EQ(1, onDisk->GetQuestProgress("test")->GetCompletedLevelsCount());
}

// R and Escape leave after the grade and the save, as Space does: whichever key the player
// takes, the save file holds this run's result, byte for byte, and nothing later rewrites it.
TEST_F(LevelCompleteTest, RetryAndEscapeLeaveWithTheRunGradedAndSaved)
{
    enum Next
    {
        SAME_LEVEL,
        NEXT_LEVEL,
        SELECTION
    };
    struct Case
    {
        const char* name;
        std::vector<std::string> level;
        int key;
        Next next;
        int grade;
    };
    const std::vector<std::string> perfect = {"......", ".P.E..", "######"};
    // The treasure lies behind the exit, so walking right ends the run before it is reached.
    const std::vector<std::string> treasureLeft = {"......", ".P.E.$", "######"};
    const Case cases[] = {
        {"r after a perfect run plays it again", perfect, SDLK_r, SAME_LEVEL, RESULT_PERFECT},
        {"r after treasures were left plays it again", treasureLeft, SDLK_r, SAME_LEVEL, RESULT_COMPLETE},
        {"escape after a perfect run opens the selection on it", perfect, SDLK_ESCAPE, SELECTION, RESULT_PERFECT},
        {"escape after treasures were left", treasureLeft, SDLK_ESCAPE, SELECTION, RESULT_COMPLETE},
        {"space still goes on", treasureLeft, SDLK_SPACE, NEXT_LEVEL, RESULT_COMPLETE},
        {"space wins over r and escape", perfect, SDLK_SPACE, NEXT_LEVEL, RESULT_PERFECT},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AppStateManager::Create();
        fs::remove_all(mHome.Join("Documents"));
        WriteQuest({c.level, PLAIN_LEVEL});
        Savegame* savegame = SavegameWithCompleted(0);
        AppStateManager* manager = AppStateManager::Get();
        // Queued for now: the switch at the end of a Frame below makes it current.
        manager->SetNextState(new InGameAppState(savegame, Game::Create(QuestLevelPath(0)), "test", 0, "level 1"));
        // The cast gives null for the playing screen and for no screen at all, so the loop runs
        // until the completed screen has become current, or for 120 frames at most.
        for (int frame = 0; frame < 120 && !dynamic_cast<LevelCompleteAppState*>(manager->GetCurrentState()); frame++)
            Frame({SDLK_RIGHT});
        LevelCompleteAppState* complete = dynamic_cast<LevelCompleteAppState*>(manager->GetCurrentState());
        ASSERT_TRUE(complete);

        const std::string saved = "<TavrinSavegame>\n"
                                  "<QuestProgress QuestId=\"test\" CompletedLevelsCount=\"1\">\n"
                                  "<LevelProgress Progress=\"" +
                                  std::to_string(c.grade) +
                                  "\" ThiefBadge=\"0\" />\n"
                                  "</QuestProgress>\n"
                                  "</TavrinSavegame>\n";
        EXPECT_EQ(saved, ReadFileText(SavePath())) << "saved before the screen is drawn";
        DrawScreen(complete);

        AssertionRecorder assertions;
        std::vector<int> keys = {c.key};
        // Compared as a string, since two character pointers would be compared by address. This
        // case holds all three keys in the same frame.
        if (c.name == std::string("space wins over r and escape"))
            keys = {SDLK_r, SDLK_ESCAPE, SDLK_SPACE};
        // Update and switch happen in this one call, so from here on the current screen is the new
        // one and complete is no longer used.
        Frame(keys);
        AppState* next = manager->GetCurrentState();
        EXPECT_TRUE(assertions.IsEmpty());
        switch (c.next)
        {
        case SAME_LEVEL:
        case NEXT_LEVEL:
        {
            const int index = c.next == SAME_LEVEL ? 0 : 1;
            InGameAppState* again = dynamic_cast<InGameAppState*>(next);
            ASSERT_TRUE(again);
            EXPECT_EQ(savegame, again->GetSavegame());
            EXPECT_EQ(index, again->GetLevelIndex());
            EXPECT_EQ("level " + std::to_string(index + 1), again->GetLevelTitle());
            ASSERT_TRUE(again->GetGame());
            EXPECT_EQ(QuestLevelPath(index), again->GetGame()->GetLevelPath());
            EXPECT_FALSE(again->GetGame()->IsComplete()) << "a new run, not the finished one";
            // The switch comes after the update, so the new level has not been played yet.
            EXPECT_EQ(0, again->GetGame()->GetFrameCount());
            break;
        }
        case SELECTION:
        {
            ChooseLevelAppState* selection = dynamic_cast<ChooseLevelAppState*>(next);
            ASSERT_TRUE(selection);
            EXPECT_EQ(savegame, selection->GetSavegame());
            EXPECT_EQ(ROW_LEVEL, selection->GetFocusRow());
            EXPECT_EQ(0, selection->GetLevelIndex());
            // The selection words the saved grade: a perfect run reads "100% perfect", one with
            // treasures left "complete".
            EXPECT_EQ(c.grade == RESULT_PERFECT ? "100% perfect" : "complete", selection->GetResultText());
            break;
        }
        }
        // Gives the new screen a frame and then replaces the manager, so that a save made late, by
        // an update or on the way out, would show up in the file.
        Frame({});
        AppStateManager::Create();
        EXPECT_EQ(saved, ReadFileText(SavePath())) << "leaving writes nothing more";
    }
}
