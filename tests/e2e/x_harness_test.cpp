// x_harness_test.cpp -- the private X server of scripts/with_xvfb.sh, that every test run and tool run sits on
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace
{

// Runs a shell command line under scripts/with_xvfb.sh; standard output and error together.
std::string RunOnPrivateServer(const std::string& commandLine)
{
    std::string command = "bash '" TAVRIN_SOURCE_DIR "/scripts/with_xvfb.sh' sh -c '" + commandLine + "' 2>&1";
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return output;
    char buffer[256];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, got);
    pclose(pipe);
    return output;
}

// A server that resets when its last client leaves refuses a client that connects during the reset,
// and every SDL start leaves and comes back at once (its probe connection). A reset also clears the
// root window's properties, which makes it visible: one client sets one and leaves, the next reads it.
TEST(PrivateXServer, KeepsItsStateWhenTheLastClientLeaves)
{
    std::string output = RunOnPrivateServer("xprop -root -f TAVRIN_MARK 8s -set TAVRIN_MARK kept"
                                            " && xprop -root TAVRIN_MARK");
    EXPECT_NE(std::string::npos, output.find("TAVRIN_MARK(STRING) = \"kept\"")) << output;
}

}  // namespace
