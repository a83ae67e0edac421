// gl_test.h -- a test fixture with the game's window and GL context, and read-backs of what was drawn
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

// One RGB colour read back from the window.
struct Rgb
{
    uint8_t r, g, b;
    bool operator==(const Rgb& other) const { return r == other.r && g == other.g && b == other.b; }
    bool operator!=(const Rgb& other) const { return !(*this == other); }
};
void PrintTo(const Rgb& colour, std::ostream* os);

// The virtual screen as read back: one sample per virtual pixel, row 0 at the top.
struct VirtualScreen
{
    int sizeX = 0;
    int sizeY = 0;
    std::vector<Rgb> pixels;
    Rgb At(int x, int y) const { return pixels[static_cast<size_t>(y) * sizeX + x]; }
};

// Creates the render system and opens the window as the game does (320 x 176 in 1010 x 578,
// windowed), with image drawing's shared state reset; destroys both afterwards.
// Note: every upload records its texture as bound, and image drawing switches on alpha test and
// blending only when a draw finds another texture recorded. On the fresh context of a test, an
// image drawn right after its upload is therefore drawn without them; call
// Image::ResetBoundTexture() first when the test needs transparency.
class GlTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
};

// Opens the render system and the window with the given sizes; false when either fails.
bool OpenRenderSys(int virtualSizeX, int virtualSizeY, int windowSizeX, int windowSizeY);
// Destroys the render system and shuts SDL down, so the next test starts afresh.
void CloseRenderSys();

// Reads the back buffer (call before EndFrame) at the centre of every virtual pixel's block of
// window pixels, as placed by the last BeginFrame. Both reads show the frame first
// (RenderSys::ShowVirtualScreen) and resume it afterwards, so drawing may go on.
VirtualScreen ReadVirtualScreen();
// One window pixel of the back buffer, (0, 0) at the top-left.
Rgb ReadWindowPixel(int x, int y);
