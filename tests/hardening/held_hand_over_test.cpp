// held_hand_over_test.cpp -- a completed level hands over to the level complete screen in the next frame, focus or not
//
// Through the screens as the game runs them: the level selection starts a level whose start cell
// is the exit, so the level is complete after its first frame. Losing the focus right then (the
// window left, the page hidden) pauses a level that is still running, but must not hold a
// finished one: Escape from that pause would leave ungraded and unsaved, losing the run.
#include "app_state/choose_level_app_state.h"
#include "app_state/in_game_app_state.h"
#include "app_state/level_complete_app_state.h"
#include "app_state/screen_test.h"
#include "game/game.h"
#include "game/savegame.h"

#include "app_state/app_state_manager.h"
#include "utils/keyboard.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

class HeldHandOver : public ScreenTest
{
protected:
    // One frame of the screens with exactly these keys held, as the main loop runs it.
    void Frame(const std::vector<int>& keys = {})
    {
        Uint8 table[SDLK_LAST] = {};
        for (int key : keys)
            table[key] = 1;
        Keyboard::Get()->UpdateFromTable(table, SDLK_LAST);
        AppStateManager::Get()->Update();
    }
};

TEST_F(HeldHandOver, AFocusLossRightAfterTheExitStillHandsOverAndSaves)
{
    // The start cell is the exit: the first frame of the level completes it.
    WriteQuest({{"###", "#P#", "###"}});
    mDir.WriteFile("data/levels/test/level1.xml",
                   ReadFileText(WriteLevel({"###", "#X#", "###"}, {{'X', {"exit", "start"}}})));
    AppStateManager* manager = AppStateManager::Get();
    ChooseLevelAppState* selection = new ChooseLevelAppState(LoadSavegame());
    selection->SetSelection(ROW_LEVEL, "test", 0);
    manager->SetNextState(selection);
    Frame();
    Frame({SDLK_SPACE});
    InGameAppState* playing = dynamic_cast<InGameAppState*>(manager->GetCurrentState());
    ASSERT_NE(nullptr, playing);
    Frame();
    ASSERT_TRUE(playing->GetGame()->IsComplete());

    playing->OnFocusLost();
    Frame();
    EXPECT_NE(nullptr, dynamic_cast<LevelCompleteAppState*>(manager->GetCurrentState()))
        << "the finished level is held by the pause";
    EXPECT_NE(std::string::npos,
              ReadFileText(SavePath()).find("<QuestProgress QuestId=\"test\" CompletedLevelsCount=\"1\">"))
        << ReadFileText(SavePath());
}

}  // namespace
