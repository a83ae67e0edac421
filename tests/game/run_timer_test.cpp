// run_timer_test.cpp -- the run's time: counted in the level's updates, shown in a free corner only when asked
#include <gtest/gtest.h>

#include <SDL.h>

#include <climits>
#include <string>

#include "game/game.h"
#include "rendering/render_sys.h"
#include "support/level_test.h"

TEST(RunTimeText, FramesOf16MsInSecondsToTwoPlaces)
{
    struct Case
    {
        int frames;
        const char* text;
    };
    const Case cases[] = {
        {0, "0.00"},    {1, "0.01"},      {62, "0.99"}, {63, "1.00"},
        {625, "10.00"}, {6251, "100.01"}, {-5, "0.00"}, {INT_MAX, "34359738.35"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.frames);
        EXPECT_EQ(c.text, RunTimeText(c.frames));
    }
}

using RunTimerTest = LevelTest;

TEST_F(RunTimerTest, CountsTheUpdatesSinceTheLastStartOrRestart)
{
    Game* game = LoadLevel({"......", ".P....", "######"});
    ASSERT_TRUE(game);
    EXPECT_EQ(0, game->GetRunFrames());
    Step({}, 30);
    EXPECT_EQ(30, game->GetRunFrames());
    Step({SDLK_r});
    EXPECT_EQ(1, game->GetRunFrames()) << "the frame of the restart is the run's first";
    Step({}, 9);
    EXPECT_EQ(10, game->GetRunFrames());
    EXPECT_EQ(40, game->GetFrameCount()) << "the level's own count goes on";
}

// Off, not a pixel differs from a level without it; on, the time stands in the bottom-left
// corner, where the level's display draws nothing else, and nowhere but there.
TEST_F(RunTimerTest, DrawsTheTimeInTheBottomLeftCornerOnlyWhenShown)
{
    std::vector<std::string> rows(22, std::string(40, '.'));
    rows[5][20] = 'P';
    ASSERT_TRUE(LoadLevel(rows));
    Step({}, 100);
    const VirtualScreen off = DrawFrame();
    RenderSys::Get()->SetRunTimerShown(true);
    const VirtualScreen on = DrawFrame();
    RenderSys::Get()->SetRunTimerShown(false);
    EXPECT_TRUE(off.pixels == DrawFrame().pixels);

    const Rgb white = {255, 255, 255};
    int inCorner = 0, elsewhere = 0;
    for (int y = 0; y < 176; y++)
        for (int x = 0; x < 320; x++)
        {
            const bool corner = y >= 176 - 10 && x < 8 * 8;
            if (corner && on.At(x, y) == white)
                inCorner++;
            if (!corner && !(on.At(x, y) == off.At(x, y)))
                elsewhere++;
            if (corner && off.At(x, y) == white)
                ADD_FAILURE() << "white in the corner without the timer at " << x << "," << y;
        }
    EXPECT_LT(0, inCorner);
    EXPECT_EQ(0, elsewhere);
}
