// start_messages_e2e_test.cpp -- what the real game says on stderr when it starts without sound or without a home
#include "e2e/x_session.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace
{

const char* const CAPTION = "Zeru game is Tavrin";

// Without a sound device, ALSA's own lines (eight of them) stay unprinted: one line of ours says
// the game plays silently. SDL_AUDIODRIVER is unset, so SDL looks for a real device.
TEST(StartMessages, WithoutASoundDeviceOneLineSaysTheGamePlaysSilently)
{
    PrivateXServer server;
    ASSERT_TRUE(server.IsReady()) << "Xvfb did not start";
    TempDir home, run;
    const std::string errPath = run.Join("stderr.txt");
    ChildProcess game;
    ASSERT_TRUE(game.Start(
        "/bin/sh", {"-c", "unset SDL_AUDIODRIVER; exec \"$0\" 2>\"$1\"", TAVRIN_BINARY, errPath}, run.GetPath(),
        {"DISPLAY=" + server.GetName(), "HOME=" + home.GetPath(), "XDG_CONFIG_HOME=" + home.Join(".config")}));
    const XWindowId window = WaitForWindow(server.GetDisplay(), CAPTION, 15000);
    ASSERT_NE(0u, window) << "no window";
    SleepMs(500);
    SendCloseRequest(server.GetDisplay(), window);
    EXPECT_EQ(0, game.WaitForExit(15000));
    const std::string err = ReadFileText(errPath);
    EXPECT_EQ(std::string::npos, err.find("ALSA")) << err;
    const size_t silent = err.find("tavrin: no sound device could be opened (");
    if (silent == std::string::npos)
    {
        EXPECT_EQ("", err) << "a sound device opened, and nothing else is to be said";
        return;
    }
    EXPECT_EQ(1, std::count(err.begin(), err.end(), '\n')) << err;
    EXPECT_NE(std::string::npos, err.find("); the game plays silently\n")) << err;
}

// The documents folder comes from HOME: without one the level selection cannot keep progress and
// the game ends with code 1, as it must, but only after saying why.
TEST(StartMessages, AnEmptyHomeIsNamedBeforeTheGameEndsWithCodeOne)
{
    PrivateXServer server;
    ASSERT_TRUE(server.IsReady()) << "Xvfb did not start";
    TempDir run;
    const std::string errPath = run.Join("stderr.txt");
    ChildProcess game;
    ASSERT_TRUE(game.Start("/bin/sh", {"-c", "exec \"$0\" 2>\"$1\"", TAVRIN_BINARY, errPath}, run.GetPath(),
                           {"DISPLAY=" + server.GetName(), "HOME="}));
    const XWindowId window = WaitForWindow(server.GetDisplay(), CAPTION, 15000);
    ASSERT_NE(0u, window) << "no window";
    ASSERT_TRUE(RunXdotool(server.GetName(), {"windowfocus", "--sync", std::to_string(window)}));
    // Space on the intro opens the level selection; a tap the intro missed is tried again.
    for (int tries = 0; tries < 5 && game.IsRunning(); tries++)
    {
        RunXdotool(server.GetName(), {"keydown", "space"});
        SleepMs(150);
        RunXdotool(server.GetName(), {"keyup", "space"});
        SleepMs(500);
    }
    EXPECT_EQ(1, game.WaitForExit(15000));
    const std::string err = ReadFileText(errPath);
    EXPECT_NE(std::string::npos,
              err.find("tavrin: no documents folder to keep the progress in (HOME is empty); quitting\n"))
        << err;
}

}  // namespace
