// choose_level_app_state_test.cpp -- the level selection: which levels can be reached, the rows, the texts, and the way into play and back
#include "app_state/choose_level_app_state.h"

#include <SDL.h>

#include <filesystem>
#include <memory>

#include "app_state/app_state_manager.h"
#include "app_state/cracktro_app_state.h"
#include "app_state/in_game_app_state.h"
#include "app_state/screen_test.h"
#include "game/game.h"
#include "game/quest_list.h"
#include "game/savegame.h"
#include "rendering/font.h"
#include "rendering/font_manager.h"

namespace fs = std::filesystem;

class ChooseLevelTest : public ScreenTest
{
protected:
    // The screen as the intro opens it: quest "test" on the level row.
    std::unique_ptr<ChooseLevelAppState> OpenOnLevelRow(Savegame* savegame)
    {
        std::unique_ptr<ChooseLevelAppState> screen(new ChooseLevelAppState(savegame));
        screen->SetSelection(ROW_LEVEL, "test", -1);
        return screen;
    }
    static std::string PreviewPath(const ChooseLevelAppState& screen)
    {
        return screen.GetPreviewGame() ? screen.GetPreviewGame()->GetLevelPath() : std::string("(none)");
    }
    static int LargeHeight() { return FontManager::Get()->GetLargeFont()->GetHeight(); }
};

TEST_F(ChooseLevelTest, KeysReachTheCompletedLevelsAndTheFirstOpenOne)
{
    struct Case
    {
        const char* name;
        int levelCount;
        int completed;
        int focusRow;           // set with SetSelection before the keys
        int openingLevel;       // selected as the screen opens
        std::vector<int> keys;  // each pressed in a frame of its own
        int finalLevel;
    };
    const Case cases[] = {
        {"no progress opens the first level and Right stays", 10, 0, ROW_LEVEL, 0, {SDLK_RIGHT}, 0},
        {"three of ten: Right stops at the fourth", 10, 3, ROW_LEVEL, 3, {SDLK_RIGHT, SDLK_RIGHT}, 3},
        {"three of ten: Left goes down to the first and no further",
         10,
         3,
         ROW_LEVEL,
         3,
         {SDLK_LEFT, SDLK_LEFT, SDLK_LEFT, SDLK_LEFT},
         0},
        {"three of ten: Left then Right comes back up", 10, 3, ROW_LEVEL, 3, {SDLK_LEFT, SDLK_LEFT, SDLK_RIGHT}, 2},
        {"all completed opens the last level", 10, 10, ROW_LEVEL, 9, {SDLK_RIGHT}, 9},
        {"more completed than the quest has opens the last level", 4, 7, ROW_LEVEL, 3, {SDLK_RIGHT}, 3},
        {"Page Up from the third stops at the first", 10, 2, ROW_LEVEL, 2, {SDLK_PAGEUP}, 0},
        {"Page Down from the first with two completed stops at the third",
         10,
         2,
         ROW_LEVEL,
         2,
         {SDLK_PAGEUP, SDLK_PAGEDOWN},
         2},
        {"Page Down moves five levels", 12, 12, ROW_LEVEL, 11, {SDLK_PAGEUP, SDLK_PAGEUP, SDLK_PAGEDOWN}, 6},
        {"Page Up and Down do nothing on the quest row", 10, 5, ROW_QUEST, 5, {SDLK_PAGEUP, SDLK_PAGEDOWN}, 5},
        {"Left and Right change no level on the quest row", 10, 5, ROW_QUEST, 5, {SDLK_LEFT, SDLK_RIGHT}, 5},
        {"Down brings the focus to the level row", 10, 5, ROW_QUEST, 5, {SDLK_DOWN, SDLK_LEFT}, 4},
        {"Up takes the focus back to the quest row", 10, 5, ROW_LEVEL, 5, {SDLK_UP, SDLK_LEFT}, 5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        fs::remove_all(mHome.Join("Documents"));
        WriteQuest(c.levelCount);
        std::unique_ptr<ChooseLevelAppState> screen(new ChooseLevelAppState(SavegameWithCompleted(c.completed)));
        screen->SetSelection(c.focusRow, "test", -1);
        EXPECT_EQ(c.openingLevel, screen->GetLevelIndex());
        for (int key : c.keys)
            Press(screen.get(), {key});
        EXPECT_EQ(c.finalLevel, screen->GetLevelIndex());
        // The preview is always the selected level, built afresh.
        EXPECT_EQ(QuestLevelPath(c.finalLevel), PreviewPath(*screen));
        EXPECT_EQ(0, screen->GetQuestIndex());
    }
}

TEST_F(ChooseLevelTest, TheFocusRowFollowsUpAndDownFromTheNextFrame)
{
    WriteQuest(10);
    std::unique_ptr<ChooseLevelAppState> screen(new ChooseLevelAppState(SavegameWithCompleted(5)));
    EXPECT_EQ(ROW_QUEST, screen->GetFocusRow());

    // Left in the frame of Down still acts on the quest row, where there is nothing to the left.
    Press(screen.get(), {SDLK_DOWN, SDLK_LEFT});
    EXPECT_EQ(ROW_LEVEL, screen->GetFocusRow());
    EXPECT_EQ(5, screen->GetLevelIndex());

    // Down is tested after Up, so it wins.
    Press(screen.get(), {SDLK_UP, SDLK_DOWN});
    EXPECT_EQ(ROW_LEVEL, screen->GetFocusRow());

    // Left in the frame of Up still acts on the level row.
    Press(screen.get(), {SDLK_UP, SDLK_LEFT});
    EXPECT_EQ(ROW_QUEST, screen->GetFocusRow());
    EXPECT_EQ(4, screen->GetLevelIndex());
}

TEST_F(ChooseLevelTest, CounterReadsTheLevelNumberWithALeadingSpaceBelowTen)
{
    struct Case
    {
        int levelCount;
        int levelIndex;
        const char* counter;
    };
    const Case cases[] = {
        {12, 0, " 1 of 12"}, {10, 8, " 9 of 10"}, {10, 9, "10 of 10"}, {3, 2, " 3 of 3"}, {120, 99, "100 of 120"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.counter);
        WriteQuest(c.levelCount);
        std::unique_ptr<ChooseLevelAppState> screen(new ChooseLevelAppState(LoadSavegame()));
        // An explicit level index is selected whether or not it can be reached.
        screen->SetSelection(ROW_LEVEL, "test", c.levelIndex);
        EXPECT_EQ(c.levelIndex, screen->GetLevelIndex());
        EXPECT_EQ(c.counter, screen->GetLevelCounterText());
    }
}

TEST_F(ChooseLevelTest, ResultLineShowsTheStoredGradeAndTheBadge)
{
    struct Case
    {
        const char* name;
        int completed;
        int levelIndex;
        int storedGrade;
        bool storedBadge;
        const char* result;
        bool badge;
    };
    const Case cases[] = {
        {"not completed", 2, 2, 0, false, "not yet completed", false},
        {"completed", 3, 1, RESULT_COMPLETE, false, "complete", false},
        {"all treasures", 3, 1, RESULT_ALL_TREASURES, false, "100% treasures", false},
        {"perfect with badge", 3, 1, RESULT_PERFECT, true, "100% perfect", true},
        {"complete with badge", 3, 0, RESULT_COMPLETE, true, "complete", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteQuest(5);
        Savegame* savegame = SavegameWithCompleted(c.completed);
        if (c.levelIndex < c.completed)
        {
            LevelProgress* level = savegame->GetQuestProgress("test")->GetLevelProgress(c.levelIndex);
            level->SetProgress(c.storedGrade);
            level->SetThiefBadge(c.storedBadge);
        }
        std::unique_ptr<ChooseLevelAppState> screen(new ChooseLevelAppState(savegame));
        screen->SetSelection(ROW_LEVEL, "test", c.levelIndex);
        EXPECT_EQ(c.result, screen->GetResultText());
        EXPECT_EQ(c.badge, screen->ShowsThiefBadge());
    }
}

TEST_F(ChooseLevelTest, WithoutASavegameTheScreenReadsTheSaveFile)
{
    WriteQuest(5);
    mHome.WriteFile("Documents/Zeru game is Tavrin/slot1",
                    "<TavrinSavegame>\n"
                    "<QuestProgress QuestId=\"test\" CompletedLevelsCount=\"2\">\n"
                    "<LevelProgress Progress=\"1\" ThiefBadge=\"0\" />\n"
                    "<LevelProgress Progress=\"2\" ThiefBadge=\"1\" />\n"
                    "</QuestProgress>\n"
                    "</TavrinSavegame>\n");
    AssertionRecorder assertions;
    std::unique_ptr<ChooseLevelAppState> screen(new ChooseLevelAppState(nullptr));
    ASSERT_TRUE(screen->GetSavegame());  // loaded by the screen, it belongs to the run
    screen->SetSelection(ROW_LEVEL, "test", -1);
    EXPECT_EQ(2, screen->GetLevelIndex());
    Press(screen.get(), {SDLK_LEFT});
    EXPECT_EQ("100% perfect", screen->GetResultText());
    EXPECT_TRUE(screen->ShowsThiefBadge());
    EXPECT_TRUE(assertions.IsEmpty());
}

TEST_F(ChooseLevelTest, UnknownQuestIdKeepsTheSelection)
{
    WriteQuest(5);
    std::unique_ptr<ChooseLevelAppState> screen(new ChooseLevelAppState(SavegameWithCompleted(2)));
    screen->SetSelection(ROW_LEVEL, "nosuchquest", 4);
    EXPECT_EQ(ROW_LEVEL, screen->GetFocusRow());
    EXPECT_EQ(2, screen->GetLevelIndex());
    EXPECT_EQ(QuestLevelPath(2), PreviewPath(*screen));
}

TEST_F(ChooseLevelTest, SpaceOrRPlaysThePreviewItself)
{
    for (int key : {SDLK_SPACE, SDLK_r})
    {
        SCOPED_TRACE(SDL_GetKeyName(static_cast<SDLKey>(key)));
        AppStateManager::Create();
        WriteQuest(4);
        Savegame* savegame = SavegameWithCompleted(1);
        std::unique_ptr<ChooseLevelAppState> screen(OpenOnLevelRow(savegame));
        Game* preview = screen->GetPreviewGame();
        ASSERT_TRUE(preview);

        Press(screen.get(), {key});
        InGameAppState* playing = dynamic_cast<InGameAppState*>(AppStateManager::Get()->GetNextState());
        ASSERT_TRUE(playing);
        EXPECT_EQ(preview, playing->GetGame());
        EXPECT_EQ(savegame, playing->GetSavegame());
        EXPECT_EQ("test", playing->GetQuestId());
        EXPECT_EQ(1, playing->GetLevelIndex());
        EXPECT_EQ("level 2", playing->GetLevelTitle());
        // The playing screen owns the level now; the selection lets go of both.
        EXPECT_EQ(nullptr, screen->GetPreviewGame());
        EXPECT_EQ(nullptr, screen->GetSavegame());
    }
}

TEST_F(ChooseLevelTest, WithoutAPreviewSpaceDoesNothing)
{
    WriteQuest(3);
    // No tile set: no level can be built.
    fs::remove(mDir.Join("data/tileset.xml"));
    std::unique_ptr<ChooseLevelAppState> screen(OpenOnLevelRow(SavegameWithCompleted(1)));
    EXPECT_EQ(nullptr, screen->GetPreviewGame());
    for (int key : {SDLK_SPACE, SDLK_r})
        Press(screen.get(), {key});
    EXPECT_EQ(nullptr, AppStateManager::Get()->GetNextState());
    EXPECT_TRUE(screen->GetSavegame());

    // Moving on still works, and a level that can be built can be played again.
    mDir.WriteFile("data/tileset.xml", ReadFileText(FixturePath("levels/game/tileset.xml")));
    Press(screen.get(), {SDLK_LEFT});
    EXPECT_EQ(0, screen->GetLevelIndex());
    Press(screen.get(), {SDLK_SPACE});
    EXPECT_TRUE(dynamic_cast<InGameAppState*>(AppStateManager::Get()->GetNextState()));
}

// The two built-in quests side by side on the quest row: the trials first, the deep second, each
// opening on its own first level and its own progress.
TEST_F(ChooseLevelTest, TheQuestRowShowsBothBuiltInQuestsInOrder)
{
    WriteQuest(3);
    mDir.WriteFile("data/levels/deep/level01.xml", ReadFileText(mDir.Join("data/levels/test/level1.xml")));
    mDir.WriteFile("data/levels/deep/quest.xml",
                   "<quest id=\"deep\" text=\"the deep\"><level filename=\"level01.xml\" text=\"one\" /></quest>");
    std::unique_ptr<ChooseLevelAppState> screen(new ChooseLevelAppState(SavegameWithCompleted(2)));
    ASSERT_EQ(2, screen->GetQuestList()->GetQuestCount());
    EXPECT_EQ(ROW_QUEST, screen->GetFocusRow());
    EXPECT_EQ(0, screen->GetQuestIndex());
    EXPECT_EQ(QuestLevelPath(2), PreviewPath(*screen));  // two of the trials done: the third opens

    const Ink trials = InkInRows(DrawScreen(screen.get()), 2 * 8, 6 * 8);
    Press(screen.get(), {SDLK_RIGHT});
    EXPECT_EQ(1, screen->GetQuestIndex());
    EXPECT_EQ("data/levels/deep/level01.xml", PreviewPath(*screen));  // nothing done in the deep yet
    EXPECT_EQ(" 1 of 1", screen->GetLevelCounterText());
    const Ink deep = InkInRows(DrawScreen(screen.get()), 2 * 8, 6 * 8);
    EXPECT_GT(deep.count, 0) << "the deep's title";
    // "the deep" is a shorter line than "fixture quest", both centred
    EXPECT_LT(deep.maxX - deep.minX, trials.maxX - trials.minX) << "another title on the quest row";

    Press(screen.get(), {SDLK_RIGHT});  // the last quest: Right stays
    EXPECT_EQ(1, screen->GetQuestIndex());
    Press(screen.get(), {SDLK_LEFT});
    EXPECT_EQ(0, screen->GetQuestIndex());
    EXPECT_EQ(QuestLevelPath(2), PreviewPath(*screen));
}

TEST_F(ChooseLevelTest, WithoutQuestsOnlyTheGeneralTextsAreShownAndNothingStarts)
{
    struct Case
    {
        const char* name;
        const char* questFile;  // null: no quest file at all
    };
    const Case cases[] = {
        {"no quest file", nullptr},
        {"broken quest file", "<quest id=\"test\" text=\"t\"><lvl filename=\"a.xml\" text=\"a\" /></quest>"},
    };
    const int h = 8;  // the large font's line height; the lines below are multiples of it
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        fs::remove(mDir.Join("data/levels/test/quest.xml"));
        if (c.questFile)
            mDir.WriteFile("data/levels/test/quest.xml", c.questFile);
        AssertionRecorder assertions;
        std::unique_ptr<ChooseLevelAppState> screen(OpenOnLevelRow(SavegameWithCompleted(2)));
        EXPECT_EQ(0, screen->GetQuestList()->GetQuestCount());
        for (int key :
             {SDLK_LEFT, SDLK_RIGHT, SDLK_PAGEUP, SDLK_PAGEDOWN, SDLK_UP, SDLK_LEFT, SDLK_RIGHT, SDLK_SPACE, SDLK_r})
            Press(screen.get(), {key});
        EXPECT_EQ(nullptr, AppStateManager::Get()->GetNextState());

        ASSERT_EQ(h, LargeHeight());
        const VirtualScreen shown = DrawScreen(screen.get());
        EXPECT_GT(InkInRows(shown, 1 * h, 2 * h).count, 0) << "select a quest";
        EXPECT_GT(InkInRows(shown, 6 * h, 7 * h).count, 0) << "select a level";
        EXPECT_GT(InkInRows(shown, 21 * h, 22 * h).count, 0) << "press spacebar to play";
        EXPECT_EQ(0, InkInRows(shown, 2 * h, 6 * h).count) << "quest title";
        EXPECT_EQ(0, InkInRows(shown, 7 * h, 21 * h).count) << "counter, level title, result";
        EXPECT_TRUE(assertions.IsEmpty());
    }
}

TEST_F(ChooseLevelTest, QuestWithoutLevelsShowsNoResultAndStartsNothing)
{
    WriteQuest(0);
    AssertionRecorder assertions;
    std::unique_ptr<ChooseLevelAppState> screen(OpenOnLevelRow(SavegameWithCompleted(0)));
    EXPECT_EQ(nullptr, screen->GetPreviewGame());
    EXPECT_EQ("not yet completed", screen->GetResultText());
    EXPECT_FALSE(screen->ShowsThiefBadge());
    for (int key : {SDLK_RIGHT, SDLK_PAGEDOWN, SDLK_LEFT, SDLK_PAGEUP, SDLK_SPACE})
        Press(screen.get(), {key});
    EXPECT_EQ(nullptr, AppStateManager::Get()->GetNextState());
    DrawScreen(screen.get());
    EXPECT_TRUE(assertions.IsEmpty());
}

// The texts over an empty preview: every line on its row, centred, focused row in the cycling colour.
TEST_F(ChooseLevelTest, TextsStandOnTheirLinesInTheirColours)
{
    WriteQuest(12);
    Savegame* savegame = SavegameWithCompleted(3);
    LevelProgress* level = savegame->GetQuestProgress("test")->GetLevelProgress(1);
    level->SetProgress(RESULT_ALL_TREASURES);
    level->SetThiefBadge(true);
    std::unique_ptr<ChooseLevelAppState> screen(OpenOnLevelRow(savegame));
    Press(screen.get(), {SDLK_LEFT, SDLK_LEFT});
    Press(screen.get(), {SDLK_LEFT});
    ASSERT_EQ(1, screen->GetLevelIndex());

    const Font* large = FontManager::Get()->GetLargeFont();
    const Font* small = FontManager::Get()->GetFont(FONT_STYLE_5X5);
    const int h = large->GetHeight();
    struct Line
    {
        const char* text;
        const Font* font;
        int row;  // in large-font lines
        bool levelRow;
        bool cycling;
    };
    const Line lines[] = {
        {"select a quest", large, 1, false, false}, {"fixture quest", large, 2, false, false},
        {"select a level", large, 6, true, true},   {" 2 of 12", large, 7, true, true},
        {"level 2", large, 9, false, false},        {"100% treasures", small, 11, false, false},
        {"thief badge!", small, 12, false, false},  {"press spacebar to play", large, 176 / h - 1, false, false},
    };
    const VirtualScreen shown = DrawScreen(screen.get());
    const Rgb cycling = CyclingColour(ChooseLevelAppState::GetColorCounter());
    for (const Line& line : lines)
    {
        SCOPED_TRACE(line.text);
        // A small line has an empty row above it: counting from there shows a text drawn too high.
        const int top = line.row * h;
        const Ink ink = InkInRows(shown, line.font == small ? top - 1 : top, top + line.font->GetHeight());
        ASSERT_GT(ink.count, 0);
        // Every glyph of the small font reaches its top row.
        if (line.font == small)
            EXPECT_EQ(top, ink.minY);
        else
            EXPECT_GE(ink.minY, top);
        const std::string text = line.text;
        const int width = line.font->GetTextWidth(text);
        const int x = (320 - width) / 2;
        // Leading spaces leave no ink but take their room.
        const int inkX = x + line.font->GetTextWidth(text.substr(0, text.find_first_not_of(' ')));
        EXPECT_GE(ink.minX, inkX);
        EXPECT_LE(ink.minX, inkX + 2);
        EXPECT_LT(ink.maxX, x + width);
        EXPECT_GE(ink.maxX, x + width - 3);
        ASSERT_EQ(1u, ink.colours.size()) << "one colour, fully opaque";
        if (line.cycling)
            EXPECT_TRUE(NearlyEqual(cycling, ink.colours[0])) << ::testing::PrintToString(ink.colours[0]);
        else
            EXPECT_EQ((Rgb{255, 255, 255}), ink.colours[0]);
    }
    for (int row : {0, 3, 4, 5, 8, 10, 13})
        EXPECT_EQ(0, InkInRows(shown, row * h, (row + 1) * h).count) << "row " << row;

    // Focus on the quest row: the colours change rows; the counter moves on every drawn frame.
    Press(screen.get(), {SDLK_UP});
    const int before = ChooseLevelAppState::GetColorCounter();
    const VirtualScreen again = DrawScreen(screen.get());
    EXPECT_EQ(before + 1, ChooseLevelAppState::GetColorCounter());
    const Ink quest = InkInRows(again, 1 * h, 2 * h);
    const Ink counter = InkInRows(again, 7 * h, 8 * h);
    ASSERT_EQ(1u, quest.colours.size());
    ASSERT_EQ(1u, counter.colours.size());
    EXPECT_TRUE(NearlyEqual(CyclingColour(before + 1), quest.colours[0]));
    EXPECT_EQ((Rgb{255, 255, 255}), counter.colours[0]);
}

TEST_F(ChooseLevelTest, PreviewIsDrawnDarkenedBehindTheTexts)
{
    // A wall in the top-left corner of a full-screen level, clear of every text.
    std::vector<std::string> level(22, std::string(40, '.'));
    level[0][0] = '#';
    level[1][1] = 'P';
    WriteQuest({level});
    std::unique_ptr<ChooseLevelAppState> screen(OpenOnLevelRow(LoadSavegame()));
    // The darkening blends as image drawing set it up, which the texts of a first frame do.
    DrawScreen(screen.get());
    const VirtualScreen shown = DrawScreen(screen.get());
    const Rgb wall = LevelTest::TileColour("wall");
    EXPECT_TRUE(
        NearlyEqual(ToRgb(wall.r / 255.0f * 0.4f, wall.g / 255.0f * 0.4f, wall.b / 255.0f * 0.4f), shown.At(3, 3)))
        << ::testing::PrintToString(shown.At(3, 3));
    EXPECT_EQ((Rgb{0, 0, 0}), shown.At(12, 3));
}

TEST_F(ChooseLevelTest, EscapeInPlayReturnsToTheSameLevelOnTheLevelRow)
{
    WriteQuest(6);
    Savegame* savegame = SavegameWithCompleted(4);
    // Level 2 is not the quest's default (that is level 5), so the return keeps the played one.
    std::unique_ptr<ChooseLevelAppState> selection(OpenOnLevelRow(savegame));
    Press(selection.get(), {SDLK_LEFT});
    Press(selection.get(), {SDLK_LEFT});
    Press(selection.get(), {SDLK_UP});
    Press(selection.get(), {SDLK_SPACE});
    AppStateManager::Get()->Update();  // the playing screen becomes current
    AppState* playing = AppStateManager::Get()->GetCurrentState();
    ASSERT_TRUE(dynamic_cast<InGameAppState*>(playing));

    Press(playing, {SDLK_RIGHT});
    Press(playing, {SDLK_ESCAPE});
    ChooseLevelAppState* back = dynamic_cast<ChooseLevelAppState*>(AppStateManager::Get()->GetNextState());
    ASSERT_TRUE(back);
    EXPECT_EQ(ROW_LEVEL, back->GetFocusRow());
    EXPECT_EQ(2, back->GetLevelIndex());
    EXPECT_EQ(QuestLevelPath(2), PreviewPath(*back));
    EXPECT_EQ(savegame, back->GetSavegame());
    // Leaving records nothing.
    EXPECT_EQ(4, savegame->GetQuestProgress("test")->GetCompletedLevelsCount());
    EXPECT_FALSE(fs::exists(SavePath()));
}

TEST_F(ChooseLevelTest, IntroLeavesForTheTestQuestsLevelRowWithTheSavedProgress)
{
    WriteQuest(5);
    SavegameWithCompleted(3)->Save();
    for (int key : {SDLK_ESCAPE, SDLK_SPACE})
    {
        SCOPED_TRACE(SDL_GetKeyName(static_cast<SDLKey>(key)));
        AppStateManager::Create();
        std::unique_ptr<CracktroAppState> intro;
        {
            // This folder has none of the intro's pictures; the intro reports them and goes on.
            AssertionRecorder missingPictures;
            intro.reset(new CracktroAppState());
        }
        Press(intro.get(), {key});
        ChooseLevelAppState* selection = dynamic_cast<ChooseLevelAppState*>(AppStateManager::Get()->GetNextState());
        ASSERT_TRUE(selection);
        ASSERT_TRUE(selection->GetSavegame());  // the screen loaded it; it belongs to the run
        EXPECT_EQ(ROW_LEVEL, selection->GetFocusRow());
        EXPECT_EQ(3, selection->GetLevelIndex());
        EXPECT_EQ(QuestLevelPath(3), PreviewPath(*selection));
    }
}
