// game_window_test.cpp -- the real game binary seen from outside: its window, its picture, how it ends
#include "e2e/x_session.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <set>

namespace
{

// Starts the real program as a child process and judges it by its window pixels, its reaction to
// input and its exit code. GameSession gives each of its tests a private X server and a game whose
// window has appeared; the tests then wait for a drawn frame before they measure or send anything.
// The last test does without that fixture, since it expects no window at all.
const char* const CAPTION = "Zeru game is Tavrin";
const Rgb BORDER = {124, 112, 218};
// The 320 x 176 picture three times enlarged plus a margin on both sides: 960 + 50 and 528 + 50.
const int WINDOW_WIDTH = 1010;
const int WINDOW_HEIGHT = 578;
const int MARGIN = 25;

// The game started from an unrelated folder on a private X server, with its window shown.
class GameSession : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.IsReady()) << "Xvfb did not start";
        ASSERT_TRUE(game.Start(TAVRIN_BINARY, {}, elsewhere.GetPath(), {"DISPLAY=" + server.GetName()}));
        window = WaitForWindow(server.GetDisplay(), CAPTION, 15000);
        ASSERT_NE(0u, window) << "no viewable window captioned \"" << CAPTION << "\"";
    }

    // The window's picture once its first frame shows the bands (bounded wait).
    std::vector<Rgb> WaitForFirstFrame(int& width, int& height)
    {
        // Both opposite corners must show the band colour, so an undrawn window does not count.
        // After 100 attempts the last reading is returned anyway, possibly empty; callers that
        // need the pixels check the size.
        std::vector<Rgb> pixels;
        for (int attempt = 0; attempt < 100; ++attempt)
        {
            pixels = ReadWindow(server.GetDisplay(), window, width, height);
            if (!pixels.empty() && pixels[0] == BORDER && pixels.back() == BORDER)
                break;
            SleepMs(50);
        }
        return pixels;
    }

    // Holds the keys down across several frames, then lets go in reverse order.
    void HoldKeys(const std::vector<std::string>& keys)
    {
        // The order matters: a modifier listed first is already down when the next key arrives,
        // and is released last.
        for (const std::string& key : keys)
        {
            ASSERT_TRUE(RunXdotool(server.GetName(), {"keydown", key}));
            SleepMs(100);
        }
        for (auto key = keys.rbegin(); key != keys.rend(); ++key)
            ASSERT_TRUE(RunXdotool(server.GetName(), {"keyup", *key}));
    }

    // Key events go to the focused window, so this comes before HoldKeys.
    void Focus() { ASSERT_TRUE(RunXdotool(server.GetName(), {"windowfocus", "--sync", std::to_string(window)})); }

    // Members are destroyed in reverse order: the game goes before the X server it draws on, and
    // the folder it runs in goes last.
    TempDir elsewhere;
    PrivateXServer server;
    ChildProcess game;
    XWindowId window = 0;
};

TEST_F(GameSession, ShowsItsWindowWithBorderBandsAroundTheGameArea)
{
    int width = 0, height = 0;
    std::vector<Rgb> pixels = WaitForFirstFrame(width, height);
    ASSERT_EQ(WINDOW_WIDTH, width);
    ASSERT_EQ(WINDOW_HEIGHT, height);
    // Makes sure that the index computed in at() stays inside the vector.
    ASSERT_EQ(size_t(width) * height, pixels.size());
    auto at = [&](int x, int y) { return pixels[size_t(y) * width + x]; };

    struct Point
    {
        int x, y;
    };
    // Besides two corners, these are the innermost band pixels on each side: columns 24 and 985,
    // rows 24 and 553. A band one pixel too thin would fail.
    const Point bands[] = {
        {0, 0},
        {WINDOW_WIDTH - 1, WINDOW_HEIGHT - 1},
        {MARGIN - 1, 300},
        {WINDOW_WIDTH - MARGIN, 300},
        {500, MARGIN - 1},
        {500, WINDOW_HEIGHT - MARGIN},
    };
    for (const Point& p : bands)
    {
        Rgb c = at(p.x, p.y);
        EXPECT_EQ(BORDER, c) << "band at " << p.x << "," << p.y << " reads " << c.r << "," << c.g << "," << c.b;
    }

    // The first screen draws a picture inside the bands, not one flat colour.
    std::set<int> colours;
    for (int y = MARGIN; y < WINDOW_HEIGHT - MARGIN; y += 3)
        for (int x = MARGIN; x < WINDOW_WIDTH - MARGIN; x += 3)
        {
            Rgb c = at(x, y);
            // Packs a colour into one integer so the set can count distinct ones; {124, 112, 218}
            // becomes 0x7C70DA.
            colours.insert((c.r << 16) | (c.g << 8) | c.b);
        }
    EXPECT_GE(colours.size(), 3u) << "the game area shows no picture";
    EXPECT_TRUE(game.IsRunning());
}

class AltF4 : public GameSession, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(AltF4, QuitsWithCodeZeroWhileEitherAltIsHeldButNotOnF4Alone)
{
    int width = 0, height = 0;
    WaitForFirstFrame(width, height);
    Focus();
    // F4 alone goes first, because the Alt combination ends the process. The pause gives a wrong
    // quit time to show.
    HoldKeys({"F4"});
    SleepMs(300);
    ASSERT_TRUE(game.IsRunning()) << "F4 without Alt ended the game";
    HoldKeys({KeycodeOf(server.GetDisplay(), GetParam()), "F4"});
    EXPECT_EQ(0, game.WaitForExit(10000));
}

INSTANTIATE_TEST_SUITE_P(EitherAltKey, AltF4, ::testing::Values("Alt_L", "Alt_R"));

TEST_F(GameSession, CloseRequestQuitsWithCodeZero)
{
    int width = 0, height = 0;
    WaitForFirstFrame(width, height);
    SendCloseRequest(server.GetDisplay(), window);
    EXPECT_EQ(0, game.WaitForExit(10000));
}

// SDL's dummy driver needs no display, so no X server is started here.
TEST(GameWithoutWindow, EndsWithCodeOneWhenNoWindowCanOpen)
{
    TempDir elsewhere;
    ChildProcess game;
    ASSERT_TRUE(game.Start(TAVRIN_BINARY, {}, elsewhere.GetPath(), {"SDL_VIDEODRIVER=dummy"}));
    EXPECT_EQ(1, game.WaitForExit(10000));
}

}  // namespace
