// player_options_e2e_test.cpp -- the real game paused by Return and by losing the focus, and quit with Ctrl+Q
#include "e2e/screen_reading.h"
#include "e2e/x_session.h"

#include "game/quest.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{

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
        // The screen's corner: the window's in a window, the band's in full screen.
        ASSERT_TRUE(WaitFor(
            [&]
            {
                int width = 0, height = 0;
                std::vector<Rgb> screen =
                    ReadWindow(server.GetDisplay(), RootWindowOf(server.GetDisplay()), width, height);
                return !screen.empty() && screen[0] == BORDER;
            }));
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
        for (int waited = 0; waited < TIMEOUT_MS; waited += 100)
        {
            if (condition())
                return true;
            SleepMs(100);
        }
        return false;
    }

    // The game area of the window, one sample in the middle of each virtual pixel; empty unless
    // the window has its own size.
    screen_reading::Picture GameArea()
    {
        screen_reading::Picture area;
        int width = 0, height = 0;
        const std::vector<Rgb> pixels = ReadWindow(server.GetDisplay(), window, width, height);
        if (width != 1010 || height != 578 || pixels.empty())
            return area;
        for (int y = 0; y < screen_reading::VIRTUAL_HEIGHT; y++)
            for (int x = 0; x < screen_reading::VIRTUAL_WIDTH; x++)
                area.pixels.push_back(pixels[size_t(MARGIN + SCALE * y + 1) * width + MARGIN + SCALE * x + 1]);
        return area;
    }
    bool ShowsLine(int line, const std::string& text)
    {
        const screen_reading::Picture area = GameArea();
        return !area.IsEmpty() && screen_reading::ShowsCentredText(area, line * LINE, LINE, mLarge, text);
    }

    // Space on the intro, then on the level selection once it shows; true once the first level's
    // title banner is up.
    bool IntoFirstLevel()
    {
        std::unique_ptr<Quest> quest(LoadQuest(std::string(TAVRIN_BUILD_DIR) + "/data/levels/test/quest.xml"));
        if (!quest || !quest->GetLevel(0))
            return false;
        mFirstTitle = quest->GetLevel(0)->GetTitle();
        Tap("space");
        if (!WaitFor([&] { return ShowsLine(21, "press spacebar to play"); }))
            return false;
        Tap("space");
        return WaitFor([&] { return (mBannerWhite = WhiteInBanner()) >= MIN_BANNER_WHITE; });
    }
    // The same, and on until the banner fades: the level as it plays.
    bool IntoFirstLevelPastItsTitle()
    {
        return IntoFirstLevel() && WaitFor([&] { return WhiteInBanner() * 4 < mBannerWhite; });
    }
    // The banner's title is white ink at full opacity while it holds; the level around it is
    // not darkened, so its lines are told by their white pixels inside the title's box.
    int WhiteInBanner()
    {
        const screen_reading::Picture area = GameArea();
        if (area.IsEmpty())
            return 0;
        const int width = mLarge.Width(mFirstTitle);
        const int left = (screen_reading::VIRTUAL_WIDTH - width) / 2;
        int white = 0;
        for (int y = 9 * LINE; y < 10 * LINE; y++)
            for (int x = std::max(0, left); x < std::min(screen_reading::VIRTUAL_WIDTH, left + width); x++)
                white += area.At(x, y) == WHITE;
        return white;
    }
    // True when two looks at the window a few frames apart show the same picture.
    bool StandsStill()
    {
        const std::vector<Rgb> before = Picture();
        SleepMs(200);
        return !before.empty() && before == Picture();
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
        for (size_t i = 0; i < now.size(); i += 997)
        {
            const Rgb& before = playing[i];
            if (before == BORDER || before.r + before.g + before.b < 60)
                continue;
            sampled++;
            darkened += std::abs(now[i].r - before.r * 2 / 5) <= 3 && std::abs(now[i].g - before.g * 2 / 5) <= 3 &&
                        std::abs(now[i].b - before.b * 2 / 5) <= 3;
        }
        return white > 100 && sampled > 50 && darkened * 10 > sampled * 8;
    }

    TempDir home;
    PrivateXServer server;
    ChildProcess game;
    XWindowId window = 0;
    int mWidth = 0;
    screen_reading::FontWidths mLarge{std::string(TAVRIN_BUILD_DIR) + "/data/fonts/8x8.fnt"};
    std::string mFirstTitle;
    int mBannerWhite = 0;  // white pixels of the banner as it held
    static const int MIN_BANNER_WHITE = 20;
};

// Into the first level, past the time its title shows.
TEST_F(PlayerOptionsE2eTest, ReturnPausesAndGoesOnLosingTheFocusPausesAndCtrlQQuits)
{
    ASSERT_TRUE(IntoFirstLevelPastItsTitle()) << "the first level did not start";
    const std::vector<Rgb> playing = Picture();
    ASSERT_FALSE(LooksPausedOver(playing, playing));

    Tap("Return");
    ASSERT_TRUE(WaitFor([&] { return LooksPausedOver(playing, Picture()) && StandsStill(); }))
        << "Return did not pause";
    const std::vector<Rgb> paused = Picture();
    SleepMs(500);
    EXPECT_EQ(paused, Picture()) << "something moved while paused";

    Tap("Return");
    ASSERT_TRUE(WaitFor([&] { return !LooksPausedOver(playing, Picture()); })) << "Return did not go on";

    // The focus goes to the root window, as when the player clicks elsewhere.
    ASSERT_TRUE(
        RunXdotool(server.GetName(), {"windowfocus", "--sync", std::to_string(RootWindowOf(server.GetDisplay()))}));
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

// The virtual screen as the window shows it: each virtual pixel's block of scale x scale window
// pixels must be one colour (a whole factor), and its centre is the pixel's colour. Empty when a
// block is not uniform.
std::vector<Rgb> VirtualPixels(const std::vector<Rgb>& window, int width, int left, int top, int scale)
{
    std::vector<Rgb> pixels;
    for (int vy = 0; vy < 176; vy++)
        for (int vx = 0; vx < 320; vx++)
        {
            const Rgb colour = window[size_t(top + vy * scale) * width + left + vx * scale];
            for (int dy = 0; dy < scale; dy++)
                for (int dx = 0; dx < scale; dx++)
                    if (window[size_t(top + vy * scale + dy) * width + left + vx * scale + dx] != colour)
                        return std::vector<Rgb>();
            pixels.push_back(colour);
        }
    return pixels;
}

// Into the first level and paused there, where the picture stands still; then F11 twice.
TEST_F(PlayerOptionsE2eTest, F11FillsTheScreenWithTheLargestWholeFactorAndComesBackToTheSameWindow)
{
    ASSERT_TRUE(IntoFirstLevel()) << "the first level did not start";
    Tap("Return");
    ASSERT_TRUE(WaitFor([&] { return StandsStill(); })) << "Return did not pause";
    int width = 0, height = 0;
    const std::vector<Rgb> windowed = ReadWindow(server.GetDisplay(), window, width, height);
    ASSERT_EQ(1010, width);
    ASSERT_EQ(578, height);
    const std::vector<Rgb> picture = VirtualPixels(windowed, width, MARGIN, MARGIN, SCALE);
    ASSERT_FALSE(picture.empty()) << "the window shows the virtual screen three times enlarged";

    int screenWidth = 0, screenHeight = 0;
    const XWindowId root = RootWindowOf(server.GetDisplay());
    GetWindowSize(server.GetDisplay(), root, screenWidth, screenHeight);
    const int scale = std::min(screenWidth / 320, screenHeight / 176);
    const int left = (screenWidth - 320 * scale) / 2;
    const int top = (screenHeight - 176 * scale) / 2;
    ASSERT_GT(scale, SCALE) << "the test's X screen is larger than the window";

    Tap("F11");
    ASSERT_TRUE(WaitFor(
        [&]
        {
            int w = 0, h = 0;
            GetWindowSize(server.GetDisplay(), window, w, h);
            return w == screenWidth && h == screenHeight;
        }))
        << "the window did not take the whole screen";
    int w = 0, h = 0;
    std::vector<Rgb> full;
    // The first frames after the switch may still be on their way to the screen.
    EXPECT_TRUE(WaitFor(
        [&]
        {
            full = ReadWindow(server.GetDisplay(), root, w, h);
            return full.size() == size_t(screenWidth) * screenHeight &&
                   picture == VirtualPixels(full, screenWidth, left, top, scale);
        }))
        << "the same picture, " << scale << " times enlarged, centred";
    ASSERT_EQ(size_t(screenWidth) * screenHeight, full.size());
    for (int y = 0; y < screenHeight; y += 7)
        for (int x = 0; x < screenWidth; x += 7)
        {
            const bool inside = x >= left && x < left + 320 * scale && y >= top && y < top + 176 * scale;
            if (!inside)
            {
                ASSERT_EQ(BORDER, full[size_t(y) * screenWidth + x]) << "band at " << x << "," << y;
            }
        }
    EXPECT_NE(std::string::npos,
              ReadFileText(home.Join("Documents/Zeru game is Tavrin/settings")).find("<FullScreen>on</FullScreen>"));

    Tap("F11");
    ASSERT_TRUE(WaitFor(
        [&]
        {
            int ww = 0, hh = 0;
            GetWindowSize(server.GetDisplay(), window, ww, hh);
            return ww == 1010 && hh == 578;
        }))
        << "the window did not come back";
    EXPECT_TRUE(WaitFor([&] { return windowed == ReadWindow(server.GetDisplay(), window, width, height); }))
        << "the same pixels as before";
    EXPECT_NE(std::string::npos,
              ReadFileText(home.Join("Documents/Zeru game is Tavrin/settings")).find("<FullScreen>off</FullScreen>"));
}

// Remembered: a game whose settings say full screen goes there as it starts.
class RememberedFullScreen : public PlayerOptionsE2eTest
{
protected:
    void SetUp() override
    {
        home.WriteFile("Documents/Zeru game is Tavrin/settings",
                       "<TavrinSettings><FullScreen>on</FullScreen></TavrinSettings>\n");
        PlayerOptionsE2eTest::SetUp();
    }
};

TEST_F(RememberedFullScreen, StartsFullScreenAndF11GoesToTheWindow)
{
    int screenWidth = 0, screenHeight = 0;
    GetWindowSize(server.GetDisplay(), RootWindowOf(server.GetDisplay()), screenWidth, screenHeight);
    EXPECT_TRUE(WaitFor(
        [&]
        {
            int w = 0, h = 0;
            GetWindowSize(server.GetDisplay(), window, w, h);
            return w == screenWidth && h == screenHeight;
        }));
    Tap("F11");
    EXPECT_TRUE(WaitFor(
        [&]
        {
            int w = 0, h = 0;
            GetWindowSize(server.GetDisplay(), window, w, h);
            return w == 1010 && h == 578;
        }));
}

// The switch moves the focus about; a level in play must not take that for the player leaving.
TEST_F(PlayerOptionsE2eTest, SwitchingToFullScreenAndBackDoesNotPauseTheLevel)
{
    ASSERT_TRUE(IntoFirstLevelPastItsTitle()) << "the first level did not start";
    const std::vector<Rgb> playing = Picture();
    int screenWidth = 0, screenHeight = 0;
    GetWindowSize(server.GetDisplay(), RootWindowOf(server.GetDisplay()), screenWidth, screenHeight);
    Tap("F11");
    ASSERT_TRUE(WaitFor(
        [&]
        {
            int w = 0, h = 0;
            GetWindowSize(server.GetDisplay(), window, w, h);
            return w == screenWidth && h == screenHeight;
        }))
        << "the window did not take the whole screen";
    Tap("F11");
    ASSERT_TRUE(WaitFor([&] { return Picture().size() == playing.size(); }));
    SleepMs(500);
    EXPECT_FALSE(LooksPausedOver(playing, Picture()));
    Tap("Return");
    EXPECT_TRUE(WaitFor([&] { return LooksPausedOver(playing, Picture()); })) << "it plays on until paused";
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
