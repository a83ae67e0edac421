// render_sys_test.cpp -- the window's border bands, the scaled game area and the HLS colours
#include "rendering/render_sys.h"

#include "rendering/image.h"
#include "support/gl_test.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <SDL.h>

namespace
{

const Rgb BAND = {124, 112, 218};
const Rgb BLACK = {0, 0, 0};

struct WindowCase
{
    const char* name;
    int windowX, windowY;
    int scale;
    int areaLeft, areaTop, areaSizeX, areaSizeY;  // game area in window pixels, y downwards
};

void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.name; }

// Paints the game area white through FillScreen so its edges can be told from the bands.
void DrawFrameWithWhiteGameArea()
{
    RenderSys::Get()->BeginFrame();
    RenderSys::Get()->FillScreen(1.0f, 1.0f, 1.0f, 1.0f);
}

class RenderSysWindowTest : public ::testing::TestWithParam<WindowCase>
{
protected:
    void TearDown() override { CloseRenderSys(); }
};

TEST_P(RenderSysWindowTest, GameAreaIsScaledCentredAndFramedByBands)
{
    const WindowCase& c = GetParam();
    ASSERT_TRUE(OpenRenderSys(320, 176, c.windowX, c.windowY));
    AssertionRecorder recorder;
    DrawFrameWithWhiteGameArea();
    RenderSys* rs = RenderSys::Get();
    EXPECT_EQ(c.scale, rs->GetScale());
    EXPECT_EQ(c.areaSizeX, rs->GetViewportSizeX());
    EXPECT_EQ(c.areaSizeY, rs->GetViewportSizeY());
    EXPECT_EQ(c.areaLeft, rs->GetViewportX());

    const Rgb WHITE = {255, 255, 255};
    const int right = c.areaLeft + c.areaSizeX;  // first band column right of the area
    const int bottom = c.areaTop + c.areaSizeY;
    const int midY = c.windowY / 2, midX = c.windowX / 2;
    if (c.scale > 0)
    {
        EXPECT_EQ(WHITE, ReadWindowPixel(c.areaLeft, c.areaTop));
        EXPECT_EQ(WHITE, ReadWindowPixel(right - 1, bottom - 1));
        EXPECT_EQ(BAND, ReadWindowPixel(c.areaLeft - 1, midY));
        EXPECT_EQ(BAND, ReadWindowPixel(right, midY));
        EXPECT_EQ(BAND, ReadWindowPixel(midX, c.areaTop - 1));
        EXPECT_EQ(BAND, ReadWindowPixel(midX, bottom));
    }
    else
    {
        for (int y : {0, midY, c.windowY - 1})
            for (int x : {0, midX, c.windowX - 1})
                EXPECT_EQ(BAND, ReadWindowPixel(x, y)) << x << ", " << y;
    }
    EXPECT_EQ(BAND, ReadWindowPixel(0, 0));
    EXPECT_EQ(BAND, ReadWindowPixel(c.windowX - 1, c.windowY - 1));
    EXPECT_TRUE(recorder.IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Windows, RenderSysWindowTest,
                         ::testing::Values(
                             // the game's window: 25-pixel bands all round
                             WindowCase{"GameWindow", 1010, 578, 3, 25, 25, 960, 528},
                             // odd width: the left margin is the integer half, the right one a pixel wider
                             WindowCase{"OddWidth", 1011, 578, 3, 25, 25, 960, 528},
                             // the width limits the scale, leaving wide bands above and below
                             WindowCase{"WidthLimited", 700, 578, 2, 30, 113, 640, 352},
                             // smaller than the virtual screen: nothing but border
                             WindowCase{"TooNarrow", 300, 200, 0, 150, 100, 0, 0},
                             WindowCase{"TooLow", 400, 150, 0, 200, 75, 0, 0}),
                         [](const ::testing::TestParamInfo<WindowCase>& caseInfo) { return caseInfo.param.name; });

TEST(RenderSysTest, OddWidthRightBandStartsAtTheGameAreaEdge)
{
    ASSERT_TRUE(OpenRenderSys(320, 176, 1011, 578));
    DrawFrameWithWhiteGameArea();
    // 51 pixels of margin: 25 on the left, 26 on the right.
    EXPECT_EQ(BAND, ReadWindowPixel(24, 300));
    EXPECT_NE(BAND, ReadWindowPixel(25, 300));
    EXPECT_NE(BAND, ReadWindowPixel(984, 300));
    EXPECT_EQ(BAND, ReadWindowPixel(985, 300));
    EXPECT_EQ(BAND, ReadWindowPixel(1010, 300));
    CloseRenderSys();
}

// With an odd vertical margin the bands, placed from the top, and the game area, placed from the
// bottom, leave one row between them above the area: it shows the window's clear colour, never
// what the back buffer held before the frame.
TEST(RenderSysTest, OddHeightLeavesOneClearedRowAboveTheGameArea)
{
    ASSERT_TRUE(OpenRenderSys(320, 176, 1010, 579));
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);  // a back buffer full of some earlier picture
    RenderSys::Get()->BeginFrame();
    RenderSys::Get()->FillScreen(1.0f, 0.0f, 0.0f, 1.0f);
    const Rgb RED = {255, 0, 0};
    EXPECT_EQ(BAND, ReadWindowPixel(500, 24));
    EXPECT_EQ(BLACK, ReadWindowPixel(500, 25));
    EXPECT_EQ(RED, ReadWindowPixel(500, 26));
    EXPECT_EQ(RED, ReadWindowPixel(500, 553));
    EXPECT_EQ(BAND, ReadWindowPixel(500, 554));
    CloseRenderSys();
}

class RenderSysFrameTest : public GlTest
{
};

TEST_F(RenderSysFrameTest, GameAreaIsClearedToBlackEveryFrame)
{
    RenderSys* rs = RenderSys::Get();
    rs->BeginFrame();
    rs->FillScreen(1.0f, 0.0f, 0.0f, 1.0f);
    rs->BeginFrame();
    VirtualScreen screen = ReadVirtualScreen();
    EXPECT_EQ(BLACK, screen.At(0, 0));
    EXPECT_EQ(BLACK, screen.At(319, 175));
    EXPECT_EQ(BLACK, screen.At(160, 88));
}

TEST_F(RenderSysFrameTest, VirtualPixelsAreThreeByThreeWindowBlocks)
{
    RenderSys* rs = RenderSys::Get();
    rs->BeginFrame();
    Image dot(1, 1);
    dot.SetPixel(0, 0, 0, 255, 0, 255);
    dot.Lock();
    dot.Unlock();
    dot.Draw(10, 5);
    const Rgb GREEN = {0, 255, 0};
    // virtual (10, 5) covers window pixels 55..57 across and 40..42 down
    for (int y = 40; y <= 42; ++y)
        for (int x = 55; x <= 57; ++x)
            EXPECT_EQ(GREEN, ReadWindowPixel(x, y)) << x << ", " << y;
    EXPECT_EQ(BLACK, ReadWindowPixel(54, 41));
    EXPECT_EQ(BLACK, ReadWindowPixel(58, 41));
    EXPECT_EQ(BLACK, ReadWindowPixel(56, 39));
    EXPECT_EQ(BLACK, ReadWindowPixel(56, 43));
    VirtualScreen screen = ReadVirtualScreen();
    EXPECT_EQ(GREEN, screen.At(10, 5));
    EXPECT_EQ(BLACK, screen.At(11, 5));
    EXPECT_EQ(BLACK, screen.At(10, 6));
}

TEST_F(RenderSysFrameTest, TranslucentFillDarkensWithTheImageBlendFunction)
{
    RenderSys* rs = RenderSys::Get();
    rs->BeginFrame();
    Image white(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            white.SetPixel(x, y, 255, 255, 255, 255);
    white.Unlock();
    // The upload recorded the texture as bound; forgetting it makes the draw set its state up,
    // which switches blending on for the rest of the run.
    Image::ResetBoundTexture();
    white.Draw(0, 0);
    rs->FillScreen(0.0f, 0.0f, 0.0f, 0.6f);
    VirtualScreen screen = ReadVirtualScreen();
    // 255 * 0.4 = 102, give or take the rounding of the blend
    EXPECT_NEAR(102, screen.At(1, 1).r, 1);
    EXPECT_EQ(BLACK, screen.At(10, 10));
}

TEST(RenderSysLifeTest, CreateTwiceKeepsTheFirstInstanceAndDestroyTwiceIsHarmless)
{
    ASSERT_TRUE(RenderSys::Create());
    RenderSys* first = RenderSys::Get();
    ASSERT_NE(nullptr, first);
    EXPECT_NE(nullptr, first->GetImageCache());
    EXPECT_NE(nullptr, first->GetAnimationCache());
    EXPECT_TRUE(RenderSys::Create());
    EXPECT_EQ(first, RenderSys::Get());
    RenderSys::Destroy();
    EXPECT_EQ(nullptr, RenderSys::Get());
    RenderSys::Destroy();
    EXPECT_EQ(nullptr, RenderSys::Get());
    SDL_Quit();
}

struct HlsCase
{
    float hue, lightness, saturation;
    float r, g, b;
};

TEST(HlsToRgbTest, GivesTheHexconeColours)
{
    const HlsCase cases[] = {
        {0.0f, 0.75f, 1.0f, 1.0f, 0.5f, 0.5f},    // light red, the sprite flash
        {120.0f, 0.75f, 1.0f, 0.5f, 1.0f, 0.5f},  // light green
        {240.0f, 0.75f, 1.0f, 0.5f, 0.5f, 1.0f},  // light blue
        {60.0f, 0.5f, 1.0f, 1.0f, 1.0f, 0.0f},    // pure yellow
        {300.0f, 0.5f, 1.0f, 1.0f, 0.0f, 1.0f},   // pure magenta: red wraps past 360
        {30.0f, 0.25f, 1.0f, 0.5f, 0.25f, 0.0f},  // dark orange, the lightness <= 0.5 branch
        {90.0f, 0.6f, 0.0f, 0.6f, 0.6f, 0.6f},    // no saturation: grey of the lightness
        {359.0f, 0.3f, 0.0f, 0.3f, 0.3f, 0.3f},
    };
    for (const HlsCase& c : cases)
    {
        float r = -1, g = -1, b = -1;
        HlsToRgb(c.hue, c.lightness, c.saturation, r, g, b);
        EXPECT_NEAR(c.r, r, 1e-5f) << "hue " << c.hue << " lightness " << c.lightness;
        EXPECT_NEAR(c.g, g, 1e-5f) << "hue " << c.hue << " lightness " << c.lightness;
        EXPECT_NEAR(c.b, b, 1e-5f) << "hue " << c.hue << " lightness " << c.lightness;
    }
}

}  // namespace
