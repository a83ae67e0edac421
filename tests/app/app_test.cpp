// app_test.cpp -- the program's start-up as the game runs it: the exits without a window, the
// platform's environment, the first frame of a screen
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/app.h"
#include "app_state/choose_level_app_state.h"
#include "platform/platform.h"
#include "support/gl_test.h"
#include "support/test_support.h"
#include "utils/scoped_env.h"

namespace
{

struct StartWithoutWindow
{
    const char* name;
    const char* environment;  // set for the game on top of a display-less environment
    const char* stderrStart;  // the line the game prints on standard error begins so
    bool exactLine;           // ... and is exactly that
};

const StartWithoutWindow START_WITHOUT_WINDOW_CASES[] = {
    {"NoDisplay", "", "tavrin: no X display to open a window on (DISPLAY is not set)", true},
    {"EmptyDisplay", "DISPLAY=", "tavrin: no X display to open a window on (DISPLAY is not set)", true},
    // SDL's driver without OpenGL: the window cannot open, and the line says what SDL said.
    {"DriverWithoutOpenGl", "SDL_VIDEODRIVER=dummy", "tavrin: cannot open the window: ", false},
};

class GameStartWithoutWindow : public ::testing::TestWithParam<StartWithoutWindow>
{
};

TEST_P(GameStartWithoutWindow, SaysWhyOnStandardErrorAndEndsWithCodeOne)
{
    const StartWithoutWindow& c = GetParam();
    TempDir dir;
    const std::string out = dir.Join("out.txt"), err = dir.Join("err.txt");
    const std::string command = "env -u DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy " +
                                std::string(c.environment) + " '" + TAVRIN_BINARY + "' >'" + out + "' 2>'" + err + "'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(1, WEXITSTATUS(status));

    const std::string output = ReadFileText(out);
    EXPECT_EQ(std::string::npos, output.find('\033')) << "the terminal was sent escape sequences: " << output;
    const std::string errors = ReadFileText(err);
    const std::string start = c.stderrStart;
    if (c.exactLine)
        EXPECT_EQ(start + "\n", errors);
    else
    {
        ASSERT_EQ(0u, errors.rfind(start, 0)) << errors;
        EXPECT_GT(errors.find('\n'), start.size()) << "no SDL error after the line's start: " << errors;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, GameStartWithoutWindow, ::testing::ValuesIn(START_WITHOUT_WINDOW_CASES),
                         [](const ::testing::TestParamInfo<StartWithoutWindow>& caseInfo)
                         { return caseInfo.param.name; });

TEST(PreparePlatform, LetsMesaDrawOnOneThreadUnlessThePlayerChoseACount)
{
    {
        ScopedEnv unset("LP_NUM_THREADS", nullptr);
        PreparePlatform();
        ASSERT_NE(nullptr, std::getenv("LP_NUM_THREADS"));
        EXPECT_STREQ("0", std::getenv("LP_NUM_THREADS"));
    }
    {
        ScopedEnv own("LP_NUM_THREADS", "3");
        PreparePlatform();
        EXPECT_STREQ("3", std::getenv("LP_NUM_THREADS"));
    }
}

// Which virtual pixels are black: the screen's own black areas, that a frame drawn right must share
// with the next one.
std::vector<bool> BlackPixels(const VirtualScreen& screen)
{
    std::vector<bool> black;
    for (const Rgb& p : screen.pixels)
        black.push_back(p.r == 0 && p.g == 0 && p.b == 0);
    return black;
}

TEST(AppFrame, TheLevelSelectionsFirstFrameShowsItsDarkenedPreview)
{
    TempDir home;
    ScopedEnv homeVar("HOME", home.GetPath().c_str());
    ScopedEnv configVar("XDG_CONFIG_HOME", home.Join(".config").c_str());
    App app;
    ASSERT_TRUE(app.StartUp(1));
    App::QueueFirstScreen(new ChooseLevelAppState(nullptr));
    VirtualScreen frames[2];
    for (VirtualScreen& frame : frames)
    {
        app.UpdateInput();
        App::UpdateScreens();
        App::DrawFrame([&frame] { frame = ReadVirtualScreen(); });
    }
    app.ShutDown();
    // Only the texts' colours cycle from one frame to the next; the darkened level behind them
    // is the same, and so are its black pixels.
    ASSERT_EQ(frames[1].pixels.size(), frames[0].pixels.size());
    const std::vector<bool> first = BlackPixels(frames[0]), second = BlackPixels(frames[1]);
    int differing = 0;
    for (size_t i = 0; i < first.size(); ++i)
        differing += first[i] != second[i] ? 1 : 0;
    EXPECT_EQ(0, differing) << "pixels black in one of the first two frames only";
}

}  // namespace
