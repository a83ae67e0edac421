// sprite_batch_test.cpp -- tile copies drawn by the batch, read back from the virtual screen
#include "rendering/sprite_batch.h"

#include "rendering/image.h"
#include "rendering/render_sys.h"
#include "support/gl_test.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <memory>

namespace
{

const Rgb BLACK = {0, 0, 0};
const Rgb RED = {255, 0, 0};
const Rgb BLUE = {0, 0, 255};
const Rgb GREEN = {0, 255, 0};

class SpriteBatchTest : public GlTest
{
protected:
    // An 8 x 8 picture of one colour; the pixel (3, 3) is left transparent when holed.
    std::unique_ptr<Image> MakeTile(Rgb colour, unsigned char alpha = 255, bool holed = false)
    {
        std::unique_ptr<Image> image(new Image(8, 8));
        EXPECT_TRUE(image->Lock());
        for (int y = 0; y < 8; y++)
            for (int x = 0; x < 8; x++)
                if (!holed || x != 3 || y != 3)
                    image->SetPixel(x, y, colour.r, colour.g, colour.b, alpha);
        image->Unlock();
        return image;
    }

    // Checks that the 8 x 8 block at (x, y) shows the colour, as far as it lies on the screen.
    static void ExpectBlock(const VirtualScreen& screen, int left, int top, Rgb colour)
    {
        for (int y = top; y < top + 8; y++)
            for (int x = left; x < left + 8; x++)
                if (x >= 0 && y >= 0 && x < screen.sizeX && y < screen.sizeY)
                {
                    EXPECT_EQ(colour, screen.At(x, y)) << "at " << x << ", " << y;
                }
    }
};

TEST_F(SpriteBatchTest, CopiesOfTwoImagesLandWhereAdded)
{
    std::unique_ptr<Image> red = MakeTile(RED);
    std::unique_ptr<Image> blue = MakeTile(BLUE);
    AssertionRecorder recorder;
    RenderSys::Get()->BeginFrame();
    SpriteBatch batch;
    // 40 copies of one picture along the top row and 3 of the other below; one copy partly off
    // the left edge.
    for (int i = 0; i < 40; i++)
        batch.Add(red.get(), i * 8, 0);
    batch.Add(blue.get(), 8, 16);
    batch.Add(blue.get(), 312, 168);
    batch.Add(blue.get(), -4, 10);
    batch.Draw();
    const VirtualScreen screen = ReadVirtualScreen();
    for (int i = 0; i < 40; i++)
        ExpectBlock(screen, i * 8, 0, RED);
    ExpectBlock(screen, 8, 16, BLUE);
    ExpectBlock(screen, 312, 168, BLUE);
    ExpectBlock(screen, -4, 10, BLUE);
    // Nothing else was drawn: around the copies the cleared screen shows.
    const struct
    {
        int x, y;
    } EMPTY[] = {{4, 10}, {0, 9}, {0, 18}, {7, 16}, {16, 16}, {311, 170}, {160, 8}};
    for (const auto& p : EMPTY)
        EXPECT_EQ(BLACK, screen.At(p.x, p.y)) << "at " << p.x << ", " << p.y;
    EXPECT_TRUE(recorder.IsEmpty());
}

TEST_F(SpriteBatchTest, TransparentPixelsAndRepeatedPositions)
{
    // A fully transparent pixel is left out; a half-transparent copy added twice blends twice.
    // The batch keeps the blend function of the last image draw, as in a game frame, where
    // sprites have drawn before.
    std::unique_ptr<Image> holed = MakeTile(GREEN, 255, true);
    std::unique_ptr<Image> faint = MakeTile(RED, 128);
    RenderSys::Get()->BeginFrame();
    holed->Draw(0, 0);
    RenderSys::Get()->FillScreen(0, 0, 1, 1);
    SpriteBatch batch;
    batch.Add(holed.get(), 0, 0);
    batch.Add(faint.get(), 16, 0);
    batch.Add(faint.get(), 32, 0);
    batch.Add(faint.get(), 32, 0);
    batch.Draw();
    const VirtualScreen screen = ReadVirtualScreen();
    EXPECT_EQ(GREEN, screen.At(2, 3));
    EXPECT_EQ(BLUE, screen.At(3, 3));
    const Rgb once = screen.At(20, 4);
    const Rgb twice = screen.At(36, 4);
    EXPECT_NEAR(128, once.r, 2);
    EXPECT_NEAR(127, once.b, 2);
    EXPECT_NEAR(191, twice.r, 2);
    EXPECT_NEAR(64, twice.b, 2);
}

TEST_F(SpriteBatchTest, ImageDrawingRebindsAfterABatch)
{
    // The batch binds textures behind image drawing's back; an image drawn right after must
    // still show its own picture, not the texture the batch left bound.
    std::unique_ptr<Image> red = MakeTile(RED);
    std::unique_ptr<Image> blue = MakeTile(BLUE);
    RenderSys::Get()->BeginFrame();
    red->Draw(0, 0);
    SpriteBatch batch;
    batch.Add(blue.get(), 8, 0);
    batch.Draw();
    red->Draw(16, 0);
    const VirtualScreen screen = ReadVirtualScreen();
    ExpectBlock(screen, 0, 0, RED);
    ExpectBlock(screen, 8, 0, BLUE);
    ExpectBlock(screen, 16, 0, RED);
}

TEST_F(SpriteBatchTest, EmptyBatchDrawsNothingAndLeavesNoVertexArray)
{
    std::unique_ptr<Image> red = MakeTile(RED);
    AssertionRecorder recorder;
    RenderSys::Get()->BeginFrame();
    red->Draw(0, 0);
    SpriteBatch batch;
    batch.Add(nullptr, 40, 40);  // ignored
    batch.Draw();
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    red->Draw(16, 0);
    const VirtualScreen screen = ReadVirtualScreen();
    ExpectBlock(screen, 16, 0, RED);
    ExpectBlock(screen, 40, 40, BLACK);
    EXPECT_TRUE(recorder.IsEmpty());
}

}  // namespace
