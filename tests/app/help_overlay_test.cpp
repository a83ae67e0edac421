// help_overlay_test.cpp -- F1 puts the controls over every screen, holds it still, and any key takes them away
#include "app/help_overlay.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <memory>

#include "app/app.h"
#include "app/controls.h"
#include "app_state/app_state_manager.h"
#include "app_state/choose_level_app_state.h"
#include "app_state/in_game_app_state.h"
#include "app_state/level_complete_app_state.h"
#include "app_state/screen_test.h"
#include "game/game.h"
#include "game/savegame.h"
#include "rendering/render_sys.h"
#include "utils/keyboard.h"

namespace
{

const Rgb WHITE = {255, 255, 255};

// Counts the exactly white pixels in rows y0 up to but not including y1, so (4, 12) looks at the
// eight rows 4 to 11.
int WhiteInRows(const VirtualScreen& screen, int y0, int y1)
{
    int count = 0;
    for (int y = y0; y < y1; y++)
        for (int x = 0; x < 320; x++)
            count += screen.At(x, y) == WHITE ? 1 : 0;
    return count;
}

}  // namespace

class HelpOverlayTest : public ScreenTest
{
protected:
    // The overlay is reached through static calls, so one left showing would outlive this test
    // object and cover the next test's screens. It is hidden before the base class takes down the
    // rest.
    void TearDown() override
    {
        HelpOverlay::Hide();
        ScreenTest::TearDown();
    }
    // One frame as the game runs it: the keys, the screens' update (or the overlay's), the drawing.
    VirtualScreen Frame(const std::vector<int>& keys = {})
    {
        // The table starts zeroed for each call, so a key counts as held for this frame only and
        // the next Frame() releases it.
        Uint8 table[SDLK_LAST] = {};
        for (int key : keys)
            table[key] = 1;
        Keyboard::Get()->UpdateFromTable(table, SDLK_LAST);
        App::UpdateScreens();
        VirtualScreen screen;
        // The picture is read inside the callback and comes out through the captured reference, so
        // the callback has to run before DrawFrame returns.
        App::DrawFrame([&screen] { screen = ReadVirtualScreen(); });
        return screen;
    }
    AppState* Current() { return AppStateManager::Get()->GetCurrentState(); }
};

// Each screen: what its own update would change, so the test sees that it waits.
TEST_F(HelpOverlayTest, F1ShowsTheControlsOverEveryScreenAndHoldsItStill)
{
    struct Case
    {
        const char* name;
        // Makes the screen with new; the test hands it to SetNextState and never deletes it
        // itself.
        std::function<AppState*(Savegame*)> make;
        std::function<int(AppState*)> progress;  // what the key would change
        int key;                                 // a key the screen would act on
    };
    const Case cases[] = {
        {"level selection", [](Savegame* savegame) { return new ChooseLevelAppState(savegame); },
         [](AppState* state) { return static_cast<ChooseLevelAppState*>(state)->GetLevelIndex(); }, SDLK_LEFT},
        {"playing",
         [](Savegame* savegame)
         { return new InGameAppState(savegame, Game::Create(QuestLevelPath(0)), "test", 0, "level 1"); },
         [](AppState* state) { return static_cast<InGameAppState*>(state)->GetGame()->GetFrameCount(); }, SDLK_RIGHT},
        {"level complete",
         [](Savegame* savegame)
         { return new LevelCompleteAppState(savegame, Game::Create(QuestLevelPath(0)), "test", 0); },
         [](AppState*) { return 0; }, SDLK_SPACE},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AppStateManager::Create();
        // The quest files have to exist before make runs, because two of the rows build their game
        // from the first level's path.
        WriteQuest(3);
        AppStateManager::Get()->SetNextState(c.make(SavegameWithCompleted(2)));
        // SetNextState only queues the screen. This frame's update makes it the current one, so
        // Current() is asked afterwards.
        Frame();
        AppState* screen = Current();
        ASSERT_TRUE(screen);
        const VirtualScreen before = Frame();
        EXPECT_EQ(0, WhiteInRows(before, 0, 4));

        const VirtualScreen shown = Frame({SDLK_F1});
        ASSERT_TRUE(HelpOverlay::IsShown());
        EXPECT_LT(0, WhiteInRows(shown, 4, 12)) << "the title";
        EXPECT_LT(0, WhiteInRows(shown, 16, 170)) << "the keys";
        EXPECT_FALSE(shown.pixels == before.pixels);

        // Taken once the overlay is up, because the playing level may have counted frames before
        // that. From here two empty frames and the one with the key must leave the number as it
        // is.
        const int progress = c.progress(screen);
        Frame();
        Frame();
        EXPECT_TRUE(HelpOverlay::IsShown());
        // The key that takes the controls away does nothing else.
        Frame({c.key});
        EXPECT_FALSE(HelpOverlay::IsShown());
        EXPECT_EQ(screen, Current());
        // The level complete row reports a constant 0 as its progress, so for that row this check
        // and the one before it are what would notice a Space that got through to the screen.
        EXPECT_EQ(nullptr, AppStateManager::Get()->GetNextState());
        EXPECT_EQ(progress, c.progress(screen));
        if (InGameAppState* playing = dynamic_cast<InGameAppState*>(screen))
        {
            EXPECT_TRUE(playing->IsPaused()) << "the level stays paused";
        }
        EXPECT_TRUE(Frame().pixels != shown.pixels);
    }
}

// Checks the overlay's text against the table of controls itself, so a control that is in the
// table but missing from the overlay fails here.
TEST_F(HelpOverlayTest, ListsEveryControlWithTheKeysAsMapped)
{
    // A copy of the default map in which jump has the single key x; the expected line then changes
    // from "space: ..." to "x: ...".
    KeyMap map;
    ActionKeys jump;
    jump.keys[0] = 'x';
    jump.count = 1;
    map.SetKeys(ACTION_JUMP, jump);
    struct Case
    {
        const char* name;
        KeyMap map;
        const char* expected;
    };
    const Case cases[] = {
        {"default keys", KeyMap(), "space: jump, with down: drop"},
        {"jump on x", map, "x: jump, with down: drop"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        KeyMap::SetCurrent(c.map);
        // The row before ended with F1 held. This empty frame lets it go, so F1 is newly pressed
        // in the next one.
        Frame();
        Frame({SDLK_F1});
        ASSERT_TRUE(HelpOverlay::IsShown());
        std::string all;
        // The newline keeps the end of one line and the start of the next from forming a match
        // together.
        for (const auto& line : HelpOverlay::Lines())
            all += line.second + "\n";
        EXPECT_NE(std::string::npos, all.find(c.expected)) << all;
        for (const Control& control : GetControls())
            EXPECT_NE(std::string::npos, all.find(ControlKeysText(control, c.map) + ": " + control.effect))
                << control.where << " " << control.docKeys;
        EXPECT_NE(std::string::npos, all.find("cheats and test words"));
        // Only the end of each path is looked for, so the folders in front of it do not matter.
        EXPECT_NE(std::string::npos, all.find("is Tavrin/slot1"));
        EXPECT_NE(std::string::npos, all.find("is Tavrin/settings"));
        HelpOverlay::Hide();
    }
    // The current map is shared beyond this test, and the last row left jump on x.
    KeyMap::SetCurrent(KeyMap());
}
