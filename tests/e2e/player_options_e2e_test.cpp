// player_options_e2e_test.cpp -- the real game paused by Return and by losing the focus, and quit with Ctrl+Q
#include "e2e/x_session.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

const char* const CAPTION = "Zeru game is Tavrin";
const Rgb BORDER = {124, 112, 218};
const Rgb WHITE = {255, 255, 255};
const int SCALE = 3;
const int MARGIN = 25;
const int LINE = 8;  // the large font's line height
const int TIMEOUT_MS = 20000;

// The game with a home of its own on a private X server, its window shown and focused.
class PlayerOptionsE2eTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.IsReady()) << "Xvfb did not start";
        ASSERT_TRUE(game.Start(TAVRIN_BINARY, {}, home.GetPath(),
                               {"DISPLAY=" + server.GetName(), "HOME=" + home.GetPath(),
                                "XDG_CONFIG_HOME=" + home.Join(".config"), "SDL_AUDIODRIVER=dummy"}));
        window = WaitForWindow(server.GetDisplay(), CAPTION, 15000);
        ASSERT_NE(0u, window) << "no viewable window captioned \"" << CAPTION << "\"";
        ASSERT_TRUE(WaitFor([&] { return Picture().size() > 0 && Picture()[0] == BORDER; }));
        Focus(window);
    }

    void Focus(XWindowId target)
    {
        ASSERT_TRUE(RunXdotool(server.GetName(), {"windowfocus", "--sync", std::to_string(target)}));
    }
    void Tap(const std::string& key)
    {
        ASSERT_TRUE(RunXdotool(server.GetName(), {"keydown", key}));
        SleepMs(100);  // across several frames: a press and release in one frame is no press
        ASSERT_TRUE(RunXdotool(server.GetName(), {"keyup", key}));
    }
    std::vector<Rgb> Picture()
    {
        int width = 0, height = 0;
        std::vector<Rgb> pixels = ReadWindow(server.GetDisplay(), window, width, height);
        mWidth = width;
        return pixels;
    }
    template <typename Condition>
    bool WaitFor(Condition condition)
    {
        for (int waited = 0; waited < TIMEOUT_MS; waited += 100) {
            if (condition())
                return true;
            SleepMs(100);
        }
        return false;
    }

    // The pause screen: white ink on the line of "paused" in the middle of the game area, and the
    // picture around it darkened to 40 % of what it was (most sampled points; a few may move).
    bool LooksPausedOver(const std::vector<Rgb>& playing, const std::vector<Rgb>& now) const
    {
        if (now.size() != playing.size() || now.empty())
            return false;
        int white = 0;
        for (int y = MARGIN + 10 * LINE * SCALE; y < MARGIN + 11 * LINE * SCALE; y++)
            for (int x = 400; x < 610; x++)
                white += now[size_t(y) * mWidth + x] == WHITE;
        int darkened = 0, sampled = 0;
        for (size_t i = 0; i < now.size(); i += 997) {
            const Rgb& before = playing[i];
            if (before == BORDER || before.r + before.g + before.b < 60)
                continue;
            sampled++;
            darkened += std::abs(now[i].r - before.r * 2 / 5) <= 3 && std::abs(now[i].g - before.g * 2 / 5) <= 3
                        && std::abs(now[i].b - before.b * 2 / 5) <= 3;
        }
        return white > 100 && sampled > 50 && darkened * 10 > sampled * 8;
    }

    TempDir home;
    PrivateXServer server;
    ChildProcess game;
    XWindowId window = 0;
    int mWidth = 0;
};

// Into the first level, past the time its title shows.
TEST_F(PlayerOptionsE2eTest, ReturnPausesAndGoesOnLosingTheFocusPausesAndCtrlQQuits)
{
    Tap("space");  // the intro leaves
    SleepMs(800);
    Tap("space");  // the first level starts
    SleepMs(4500);
    const std::vector<Rgb> playing = Picture();
    ASSERT_FALSE(LooksPausedOver(playing, playing));

    Tap("Return");
    ASSERT_TRUE(WaitFor([&] { return LooksPausedOver(playing, Picture()); })) << "Return did not pause";
    SleepMs(300);
    const std::vector<Rgb> paused = Picture();
    SleepMs(500);
    EXPECT_EQ(paused, Picture()) << "something moved while paused";

    Tap("Return");
    ASSERT_TRUE(WaitFor([&] { return !LooksPausedOver(playing, Picture()); })) << "Return did not go on";

    // The focus goes to the root window, as when the player clicks elsewhere.
    ASSERT_TRUE(RunXdotool(server.GetName(), {"windowfocus", "--sync", std::to_string(RootWindowOf(server.GetDisplay()))}));
    EXPECT_TRUE(WaitFor([&] { return LooksPausedOver(playing, Picture()); })) << "losing the focus did not pause";
    Focus(window);
    SleepMs(500);
    EXPECT_TRUE(LooksPausedOver(playing, Picture())) << "the focus coming back does not go on by itself";

    ASSERT_TRUE(RunXdotool(server.GetName(), {"keydown", "ctrl"}));
    SleepMs(100);
    Tap("q");
    ASSERT_TRUE(RunXdotool(server.GetName(), {"keyup", "ctrl"}));
    EXPECT_EQ(0, game.WaitForExit(10000));
}

TEST_F(PlayerOptionsE2eTest, CtrlQQuitsTheIntroButQAloneDoesNot)
{
    Tap("q");
    SleepMs(300);
    ASSERT_TRUE(game.IsRunning());
    ASSERT_TRUE(RunXdotool(server.GetName(), {"keydown", "ctrl"}));
    SleepMs(100);
    Tap("q");
    ASSERT_TRUE(RunXdotool(server.GetName(), {"keyup", "ctrl"}));
    EXPECT_EQ(0, game.WaitForExit(10000));
}

}  // namespace
