// image_test.cpp -- images as textures: sizes, drawing state, pixel work, copies and the cache
#include "rendering/image.h"

#include "rendering/image_cache.h"
#include "rendering/render_sys.h"
#include "support/gl_test.h"
#include "support/png_io.h"
#include "support/test_support.h"

#include <GL/gl.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace
{

// Screen reads compare as Rgb, without alpha, so a transparent pixel shows up here as whatever lay
// under it: the frame's black or the colour the test filled in first.
const Rgb BLACK = {0, 0, 0};
const Rgb RED = {255, 0, 0};
const Rgb GREEN = {0, 255, 0};
const Rgb BLUE = {0, 0, 255};
const Rgb WHITE = {255, 255, 255};

struct Rgba
{
    uint8_t r, g, b, a;
};

// The ASSERT leaves this helper and not the calling test, so after a failed read the channels,
// which would then mean nothing, are not compared, but the caller carries on with its next pixel.
void ExpectPixel(const Image& image, int x, int y, Rgba expected)
{
    unsigned char r, g, b, a;
    ASSERT_TRUE(image.GetPixel(x, y, r, g, b, a)) << x << ", " << y;
    EXPECT_EQ(expected.r, r) << "red at " << x << ", " << y;
    EXPECT_EQ(expected.g, g) << "green at " << x << ", " << y;
    EXPECT_EQ(expected.b, b) << "blue at " << x << ", " << y;
    EXPECT_EQ(expected.a, a) << "alpha at " << x << ", " << y;
}

// An image filled with one colour, uploaded.
std::unique_ptr<Image> SolidImage(int sizeX, int sizeY, Rgba c)
{
    std::unique_ptr<Image> image(new Image(sizeX, sizeY));
    for (int y = 0; y < sizeY; ++y)
        for (int x = 0; x < sizeX; ++x)
            image->SetPixel(x, y, c.r, c.g, c.b, c.a);
    // Unlock sends the pixels to the texture, clears the dirty flag and leaves this texture
    // recorded as the bound one. A test whose first draw needs the full state setup therefore
    // calls Image::ResetBoundTexture after building its images.
    image->Unlock();
    return image;
}

class ImageTest : public GlTest
{
protected:
    // Tests count on a new frame being black wherever nothing is drawn: the transparent rows of
    // the flip test are expected as BLACK.
    void BeginFrame() { RenderSys::Get()->BeginFrame(); }
};

TEST_F(ImageTest, TextureSidesArePowersOfTwoAndThePictureFillsItsTopLeft)
{
    AssertionRecorder recorder;
    // A 5 x 3 picture: red on the left column, green elsewhere, blue bottom row.
    Image image(5, 3);
    EXPECT_EQ(5, image.GetSizeX());
    EXPECT_EQ(3, image.GetSizeY());
    // Each side grows to the next power of two by itself: 5 becomes 8 and 3 becomes 4, so three
    // columns and one row of the texture lie outside the picture.
    EXPECT_EQ(8, image.GetTextureSizeX());
    EXPECT_EQ(4, image.GetTextureSizeY());
    // Column 0 is red in all three rows, the bottom one included; blue starts at x = 1 of row 2.
    // Each region can then be told from its neighbours at the picture's edges.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            image.SetPixel(x, y, x == 0 ? 255 : 0, (x > 0 && y < 2) ? 255 : 0, y == 2 && x > 0 ? 255 : 0, 255);
    image.Unlock();
    // Without this the draw would find its own texture recorded as bound and skip turning on alpha
    // test and blending, and the transparent padding would overwrite the white fill.
    Image::ResetBoundTexture();

    BeginFrame();
    RenderSys::Get()->FillScreen(1.0f, 1.0f, 1.0f, 1.0f);
    // Natural size: the picture's 5 x 3 pixels and nothing else.
    image.Draw(10, 10);
    // Stretched to the whole texture (s up to 8/5, t up to 4/3): the texels beyond the picture are
    // transparent and leave the white fill.
    image.DrawQuad(40, 10, 48, 10, 48, 14, 40, 14, false, false, 1, 1, 1, 1, false, 0.0f, 0.0f, 1.6f, 4.0f / 3.0f);
    // Doubled in both directions: each picture pixel covers 2 x 2 screen pixels.
    image.DrawQuad(60, 10, 70, 10, 70, 16, 60, 16, false, false, 1, 1, 1, 1, false, 0.0f, 0.0f, 1.0f, 1.0f);
    VirtualScreen screen = ReadVirtualScreen();

    // Drawn at 10, the five columns end at x = 14 and the three rows at y = 12, so 15 and 13 are
    // the first pixels that must still be white.
    EXPECT_EQ(RED, screen.At(10, 10));
    EXPECT_EQ(GREEN, screen.At(14, 11));
    EXPECT_EQ(BLUE, screen.At(14, 12));
    EXPECT_EQ(WHITE, screen.At(15, 10));
    EXPECT_EQ(WHITE, screen.At(10, 13));

    // With s up to 1.6 the 8 screen pixels cover 5 x 1.6 = 8 texels, one each, so the picture ends
    // at x = 44 and padding begins at 45. Downwards 3 x 4/3 = 4 rows, which makes y = 13 the
    // padding row.
    EXPECT_EQ(RED, screen.At(40, 12));
    EXPECT_EQ(GREEN, screen.At(44, 10));
    EXPECT_EQ(BLUE, screen.At(44, 12));
    EXPECT_EQ(WHITE, screen.At(45, 10));
    EXPECT_EQ(WHITE, screen.At(47, 12));
    EXPECT_EQ(WHITE, screen.At(42, 13));

    // At double size the picture pixel is the offset halved and rounded down: (61, 15) is column
    // 0, row 2, still red, and (69, 14) is column 4, row 2, blue. x = 70 is the first column past
    // the quad.
    EXPECT_EQ(RED, screen.At(61, 15));
    EXPECT_EQ(GREEN, screen.At(62, 10));
    EXPECT_EQ(GREEN, screen.At(69, 13));
    EXPECT_EQ(BLUE, screen.At(69, 14));
    EXPECT_EQ(WHITE, screen.At(70, 12));
    EXPECT_TRUE(recorder.IsEmpty());
}

TEST_F(ImageTest, DrawFlipsMirrorTheWholePictureAndTheColourMultiplies)
{
    // Left column red, right column green, top row opaque, bottom row transparent.
    Image image(2, 2);
    // Only the top row is written. The bottom row keeps the transparent black of a new image, so
    // the frame's black shows wherever that row lands.
    image.SetPixel(0, 0, 255, 0, 0, 255);
    image.SetPixel(1, 0, 0, 255, 0, 255);
    image.Unlock();
    Image::ResetBoundTexture();

    struct Case
    {
        const char* name;
        bool flipX, flipY;
        float r, g, b;
        // Three corners are enough to tell the four orientations apart. The fourth, bottom right,
        // is not checked.
        Rgb topLeft, topRight, bottomLeft;
    };
    // With flipY the transparent row lands on top, so both upper corners are black and red moves
    // to the bottom left; with both flips the bottom left is the green pixel. In the tinted case
    // the top left is black for another reason: red times 0 is an opaque black.
    const Case cases[] = {
        {"plain", false, false, 1, 1, 1, RED, GREEN, BLACK},
        {"flipX", true, false, 1, 1, 1, GREEN, RED, BLACK},
        {"flipY", false, true, 1, 1, 1, BLACK, BLACK, RED},
        {"both", true, true, 1, 1, 1, BLACK, BLACK, GREEN},
        {"tinted", false, false, 0.0f, 1.0f, 1.0f, BLACK, GREEN, BLACK},
    };
    for (const Case& c : cases)
    {
        // A new frame for each case, as all of them draw at the same place and transparent pixels
        // would let the previous case show through.
        BeginFrame();
        image.Draw(100, 50, c.flipX, c.flipY, c.r, c.g, c.b, 1.0f, false);
        VirtualScreen screen = ReadVirtualScreen();
        EXPECT_EQ(c.topLeft, screen.At(100, 50)) << c.name;
        EXPECT_EQ(c.topRight, screen.At(101, 50)) << c.name;
        EXPECT_EQ(c.bottomLeft, screen.At(100, 51)) << c.name;
    }
}

TEST_F(ImageTest, AlphaZeroIsNeverDrawnAndPartialAlphaBlends)
{
    Image image(3, 1);
    image.SetPixel(0, 0, 0, 0, 255, 0);    // fully transparent blue
    image.SetPixel(1, 0, 0, 0, 255, 255);  // opaque blue
    image.SetPixel(2, 0, 0, 0, 255, 128);  // half blue
    image.Unlock();
    Image::ResetBoundTexture();

    BeginFrame();
    RenderSys::Get()->FillScreen(1.0f, 0.0f, 0.0f, 1.0f);
    image.Draw(0, 0);
    VirtualScreen screen = ReadVirtualScreen();
    EXPECT_EQ(RED, screen.At(0, 0));
    EXPECT_EQ(BLUE, screen.At(1, 0));
    // Half blue over red: alpha 128 of 255 keeps 255 - 128 = 127 of the red and adds 128 of blue.
    // The tolerance of 1 leaves room for the rounding of the blend.
    EXPECT_NEAR(127, screen.At(2, 0).r, 1);
    EXPECT_NEAR(128, screen.At(2, 0).b, 1);
}

TEST_F(ImageTest, FirstDrawRightAfterAnUploadSkipsStateSetup)
{
    // The upload records the texture as bound, so this draw finds nothing to set up: on a fresh
    // context neither alpha test nor blending is on yet and the transparent pixel is written black.
    Image image(2, 1);
    image.SetPixel(1, 0, 0, 255, 0, 255);
    // Image::ResetBoundTexture is left out here on purpose; calling it would make the draw set up
    // its state and the first pixel would stay red.
    image.Unlock();
    BeginFrame();
    RenderSys::Get()->FillScreen(1.0f, 0.0f, 0.0f, 1.0f);
    image.Draw(0, 0);
    VirtualScreen screen = ReadVirtualScreen();
    EXPECT_EQ(BLACK, screen.At(0, 0));
    EXPECT_EQ(GREEN, screen.At(1, 0));
}

// Binding a texture behind image drawing's back shows whether a draw rebinds: a draw that skips
// state setup draws with the foreign texture.
class ImageBindTest : public ImageTest
{
protected:
    void SetUp() override
    {
        ImageTest::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so it has to be asked
        // for here before any texture is made.
        if (HasFatalFailure())
            return;
        mGreen = SolidImage(1, 1, {0, 255, 0, 255});
        mBlue = SolidImage(1, 1, {0, 0, 255, 255});
        // Blue was uploaded last and is the recorded texture. Clearing the record gives the green
        // draw below its full setup, from which every test of this fixture starts.
        Image::ResetBoundTexture();
        BeginFrame();
        mGreen->Draw(0, 0);  // full state setup, green recorded as bound
    }
    void TearDown() override
    {
        // The members would otherwise be destroyed only after TearDown has finished, and images
        // own GL textures, so they go before the base class takes its part down.
        mGreen.reset();
        mBlue.reset();
        ImageTest::TearDown();
    }
    // Returns BLUE when the draw trusted the record and skipped the bind, GREEN when it bound its
    // own texture again. Tests pass x = 1 because SetUp has already drawn green at x = 0. A 1 x 1
    // picture has one colour all over, so the result depends on nothing but the bound texture.
    Rgb DrawGreenAfterForeignBind(int x)
    {
        glBindTexture(GL_TEXTURE_2D, mBlue->GetTextureId());
        mGreen->Draw(x, 0);
        return ReadVirtualScreen().At(x, 0);
    }
    std::unique_ptr<Image> mGreen, mBlue;
};

TEST_F(ImageBindTest, ConsecutiveDrawsOfOneTextureSkipTheBind) { EXPECT_EQ(BLUE, DrawGreenAfterForeignBind(1)); }

TEST_F(ImageBindTest, ResetBoundTextureMakesTheNextDrawBind)
{
    // GL now has blue bound while the record still names green; only clearing the record can make
    // the next draw notice.
    glBindTexture(GL_TEXTURE_2D, mBlue->GetTextureId());
    Image::ResetBoundTexture();
    mGreen->Draw(1, 0);
    EXPECT_EQ(GREEN, ReadVirtualScreen().At(1, 0));
}

TEST_F(ImageBindTest, SelectingTheCurrentBlendModeChangesNothing)
{
    // Alpha blending is already the current mode, so selecting it must leave the record alone. If
    // it cleared the record, the draw would rebind and read GREEN.
    Image::SetBlendMode(BLEND_ALPHA);
    EXPECT_EQ(BLUE, DrawGreenAfterForeignBind(1));
}

TEST_F(ImageBindTest, AnotherBlendModeRebindsAndAppliesTheNewFunction)
{
    RenderSys::Get()->FillScreen(1.0f, 0.0f, 0.0f, 1.0f);
    // The mode changes before the foreign bind, so the change of mode alone has to force the
    // rebind; nothing in this test resets the record.
    Image::SetBlendMode(BLEND_ADDITIVE);
    glBindTexture(GL_TEXTURE_2D, mBlue->GetTextureId());
    mGreen->Draw(1, 0, 1.0f, 1.0f, 1.0f, 1.0f, false);
    // Rebound to green and added onto the red fill.
    EXPECT_EQ((Rgb{255, 255, 0}), ReadVirtualScreen().At(1, 0));
    // Back to alpha blending: green now replaces the red fill, where adding would give yellow
    // again. The mode is static and outlives the test's images, so it must not be left additive
    // for later tests.
    Image::SetBlendMode(BLEND_ALPHA);
    mGreen->Draw(2, 0);
    EXPECT_EQ(GREEN, ReadVirtualScreen().At(2, 0));
}

TEST_F(ImageBindTest, AnUnknownBlendModeFailsItsCheck)
{
    AssertionRecorder recorder;
    // 7 is cast in as a mode that drawing does not know. The selection and the draw together must
    // record exactly one failed check, not one for each call.
    Image::SetBlendMode(static_cast<BlendMode>(7));
    mGreen->Draw(1, 0);
    EXPECT_EQ(1, recorder.Count("false"));
    // The blend mode is shared by all images, so the unknown value is taken out again before the
    // test ends.
    Image::SetBlendMode(BLEND_ALPHA);
}

TEST_F(ImageTest, PixelWritesReachTheScreenOnlyAfterUnlock)
{
    std::unique_ptr<Image> image = SolidImage(1, 1, {255, 0, 0, 255});
    Image::ResetBoundTexture();
    // SolidImage has uploaded red already. This write changes only the pixels in memory and marks
    // the image dirty, so the draw below still shows the old texture.
    image->SetPixel(0, 0, 0, 0, 255, 255);
    EXPECT_TRUE(image->IsDirty());
    BeginFrame();
    image->Draw(0, 0);
    EXPECT_EQ(RED, ReadVirtualScreen().At(0, 0));
    // The write came before the Lock, yet the pair must still carry it to the texture and clear
    // the flag. The second draw goes to x = 1, beside the red one.
    ASSERT_TRUE(image->Lock());
    image->Unlock();
    EXPECT_FALSE(image->IsDirty());
    image->Draw(1, 0);
    EXPECT_EQ(BLUE, ReadVirtualScreen().At(1, 0));
}

// A new GL context (a platform that makes one for a new video mode) knows none of the textures.
TEST_F(ImageTest, AfterTheTexturesAreLostEveryImageIsUploadedAgainWithItsPixels)
{
    // Different sizes and colours, so that pixels uploaded to the wrong image would show.
    std::unique_ptr<Image> red = SolidImage(2, 2, {255, 0, 0, 255});
    std::unique_ptr<Image> green = SolidImage(3, 1, {0, 255, 0, 255});
    EXPECT_FALSE(Image::AreTexturesLost());
    // Deletes the textures directly through GL while both images keep their pixels and their
    // texture ids, which is the state a new context leaves behind.
    for (const Image* image : {red.get(), green.get()})
    {
        GLuint texture = image->GetTextureId();
        glDeleteTextures(1, &texture);
    }
    EXPECT_TRUE(Image::AreTexturesLost());
    Image::UploadAllAgain();
    EXPECT_FALSE(Image::AreTexturesLost());
    BeginFrame();
    red->Draw(0, 0);
    green->Draw(4, 0);
    const VirtualScreen screen = ReadVirtualScreen();
    // The last pixel of each picture is looked at: red ends at (1, 1) and green, three wide from x
    // = 4, ends at x = 6. x = 7 must stay black.
    EXPECT_EQ(RED, screen.At(1, 1));
    EXPECT_EQ(GREEN, screen.At(6, 0));
    EXPECT_EQ(BLACK, screen.At(7, 0));
}

TEST_F(ImageTest, BlankImageIsTransparentBlack)
{
    Image image(3, 2);
    EXPECT_FALSE(image.IsDirty());
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            ExpectPixel(image, x, y, {0, 0, 0, 0});
}

TEST_F(ImageTest, GetPixelOutsideGivesZerosAndFalse)
{
    std::unique_ptr<Image> image = SolidImage(4, 3, {9, 8, 7, 6});
    // For a 4 x 3 image, x runs from 0 to 3 and y from 0 to 2, so 4 and 3 are the first values
    // outside. Each edge is tried alone, then two corners, then a column far away in a valid row.
    const int outside[][2] = {{-1, 0}, {4, 0}, {0, -1}, {0, 3}, {-1, -1}, {4, 3}, {1000000, 1}};
    for (const auto& p : outside)
    {
        // Starts at 1 so that the zeros checked below must have been written by GetPixel.
        unsigned char r = 1, g = 1, b = 1, a = 1;
        EXPECT_FALSE(image->GetPixel(p[0], p[1], r, g, b, a)) << p[0] << ", " << p[1];
        // The channels are added as int, so the sum cannot wrap round and is 0 only if all four
        // are 0.
        EXPECT_EQ(0, r + g + b + a) << p[0] << ", " << p[1];
    }
    ExpectPixel(*image, 3, 2, {9, 8, 7, 6});
}

// Pixel work goes through the surface's own format, whatever its depth.
TEST_F(ImageTest, PixelWorkReadsAndWritesEveryDepth)
{
    struct Case
    {
        int bits;
        Uint32 rmask, gmask, bmask, amask;
        // A format without an alpha mask cannot keep the written 77 and must read back as opaque,
        // 255.
        Rgba written, read;
    };
    const Case cases[] = {
        // 5, 6 and 5 bits: the kept high bits come back, the low bits may be filled in
        {16, 0xf800, 0x07e0, 0x001f, 0, {0, 252, 8, 77}, {0, 252, 8, 255}},
        {24, 0xff0000, 0x00ff00, 0x0000ff, 0, {1, 2, 3, 77}, {1, 2, 3, 255}},
        {32, 0x00ff0000, 0x0000ff00, 0x000000ff, 0xff000000, {1, 2, 3, 4}, {1, 2, 3, 4}},
    };
    for (const Case& c : cases)
    {
        SDL_Surface* surface = SDL_CreateRGBSurface(SDL_SWSURFACE, 3, 2, c.bits, c.rmask, c.gmask, c.bmask, c.amask);
        ASSERT_NE(nullptr, surface);
        {
            Image image(surface);
            // Column 2 of row 1, because SDL pads the rows of narrow surfaces: at 24 bits three
            // pixels take 9 bytes but a row takes 12, so the pixel is found only by going through
            // the pitch.
            image.SetPixel(2, 1, c.written.r, c.written.g, c.written.b, c.written.a);
            SCOPED_TRACE(c.bits);
            unsigned char r, g, b, a;
            ASSERT_TRUE(image.GetPixel(2, 1, r, g, b, a));
            // A 5-bit channel drops the low 3 bits, at most 7. Blue 8 is stored as 1 and comes
            // back as 8; green 252 is stored as 63 of 63 and may come back as 255.
            const int tolerance = c.bits == 16 ? 7 : 0;
            EXPECT_NEAR(c.read.r, r, tolerance);
            EXPECT_NEAR(c.read.g, g, tolerance);
            EXPECT_NEAR(c.read.b, b, tolerance);
            EXPECT_EQ(c.read.a, a);
            // The pixel to the left must be untouched, which a write of too many bytes or at a
            // wrong offset would break. Its alpha reads 0 or 255 depending on whether the format
            // has alpha at all.
            ExpectPixel(image, 1, 1, {0, 0, 0, c.amask ? uint8_t(0) : uint8_t(255)});
        }
        SDL_FreeSurface(surface);
    }
    // 3-byte pixels are stored lowest byte first.
    SDL_Surface* surface = SDL_CreateRGBSurface(SDL_SWSURFACE, 2, 1, 24, 0xff0000, 0x00ff00, 0x0000ff, 0);
    {
        Image image(surface);
        image.SetPixel(1, 0, 0x11, 0x22, 0x33, 255);
    }
    // Skips the 3 bytes of pixel 0. The masks make the pixel the number 0x112233, whose lowest
    // byte is the blue 0x33.
    const Uint8* bytes = static_cast<const Uint8*>(surface->pixels) + 3;
    EXPECT_EQ(0x33, bytes[0]);
    EXPECT_EQ(0x22, bytes[1]);
    EXPECT_EQ(0x11, bytes[2]);
    SDL_FreeSurface(surface);

    // A palette surface: one byte per pixel, the nearest palette entry.
    surface = SDL_CreateRGBSurface(SDL_SWSURFACE, 2, 1, 8, 0, 0, 0, 0);
    SDL_Color colours[2] = {{0, 0, 0, 0}, {10, 200, 30, 0}};
    // The palette is set before the image is made, so entry 1 is exactly the colour written below:
    // the stored byte must be 1, and reading looks the colour up again as opaque.
    SDL_SetColors(surface, colours, 0, 2);
    {
        Image image(surface);
        image.SetPixel(0, 0, 10, 200, 30, 255);
        ExpectPixel(image, 0, 0, {10, 200, 30, 255});
        EXPECT_EQ(1, static_cast<const Uint8*>(surface->pixels)[0]);
    }
    SDL_FreeSurface(surface);
}

TEST_F(ImageTest, AnImageFreesOnlyASurfaceItOwns)
{
    SDL_Surface* surface = SDL_CreateRGBSurface(SDL_SWSURFACE, 2, 2, 32, 0xff, 0xff00, 0xff0000, 0xff000000);
    ++surface->refcount;  // a second reference shows a release without freeing the memory
    // Without the second argument the surface stays the caller's and the count stays at 2. With
    // true the image gives up one reference, leaving 1 for the SDL_FreeSurface at the end.
    delete new Image(surface);
    EXPECT_EQ(2, surface->refcount);
    delete new Image(surface, true);
    EXPECT_EQ(1, surface->refcount);
    SDL_FreeSurface(surface);
}

TEST_F(ImageTest, ColorizePaintsEveryVisiblePixelOpaque)
{
    Image image(3, 1);
    image.SetPixel(0, 0, 10, 20, 30, 0);
    image.SetPixel(1, 0, 10, 20, 30, 1);
    image.SetPixel(2, 0, 10, 20, 30, 255);
    // Clears the flag set by the writes above, so the dirty check after Colorize speaks for
    // Colorize alone.
    image.Unlock();
    image.Colorize(200, 100, 50);
    EXPECT_TRUE(image.IsDirty());
    ExpectPixel(image, 0, 0, {10, 20, 30, 0});
    // Alpha 1 already counts as visible and becomes 255. Only alpha 0 is left out, and that pixel
    // keeps its hidden colour as well.
    ExpectPixel(image, 1, 0, {200, 100, 50, 255});
    ExpectPixel(image, 2, 0, {200, 100, 50, 255});
}

TEST_F(ImageTest, ColorizeOfAnInvisibleImageChangesNothing)
{
    Image image(4, 4);
    image.SetPixel(2, 2, 1, 2, 3, 0);
    image.Unlock();
    image.Colorize(255, 255, 255);
    // With no visible pixel nothing is painted, so the image must not ask for another upload.
    EXPECT_FALSE(image.IsDirty());
    ExpectPixel(image, 2, 2, {1, 2, 3, 0});
}

// The intro's reflection: a row made of another row moved sideways, with what lies beside the
// picture read as transparent black, in the image's own format.
TEST_F(ImageTest, CopyRowShiftedMovesARowWithTransparentBlackBesideIt)
{
    struct Case
    {
        const char* name;
        int shift;
        int sourceColumn[4];  // where each pixel of the new row comes from; -1 beside the picture
    };
    // The source column is x - shift, or -1 when that falls outside 0 to 3. For a shift of -2, x =
    // 0 and 1 read columns 2 and 3, while x = 2 and 3 would need 4 and 5.
    const Case cases[] = {
        {"in place", 0, {0, 1, 2, 3}},
        {"right by one", 1, {-1, 0, 1, 2}},
        {"left by two", -2, {2, 3, -1, -1}},
        {"past the whole width", 4, {-1, -1, -1, -1}},
        {"past the whole width leftwards", -5, {-1, -1, -1, -1}},
    };
    for (int bits : {32, 24})
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.name) + (bits == 32 ? ", byte RGBA" : ", 24 bits"));
            SDL_Surface* surface =
                bits == 32 ? nullptr : SDL_CreateRGBSurface(SDL_SWSURFACE, 4, 2, 24, 0xff0000, 0x00ff00, 0x0000ff, 0);
            std::unique_ptr<Image> image(bits == 32 ? new Image(4, 2) : new Image(surface));
            for (int x = 0; x < 4; ++x)
            {
                // Every column gets its own values, column 2 for example 21, 22, 23 with alpha
                // 102, so the result shows which column it came from. Row 1 is filled with 9 so
                // that a pixel left unwritten is noticed.
                image->SetPixel(x, 0, uint8_t(10 * x + 1), uint8_t(10 * x + 2), uint8_t(10 * x + 3), uint8_t(100 + x));
                image->SetPixel(x, 1, 9, 9, 9, 9);
            }
            image->Unlock();
            // Row 0 is the source and row 1 the row that is replaced. It counts as a change even
            // when the shift leaves nothing of the source in it.
            image->CopyRowShifted(0, 1, c.shift);
            EXPECT_TRUE(image->IsDirty());
            const uint8_t opaque = 255;  // what a format without alpha reads
            for (int x = 0; x < 4; ++x)
            {
                const int from = c.sourceColumn[x];
                const Rgba expected = from < 0
                                          ? Rgba{0, 0, 0, bits == 32 ? uint8_t(0) : opaque}
                                          : Rgba{uint8_t(10 * from + 1), uint8_t(10 * from + 2), uint8_t(10 * from + 3),
                                                 bits == 32 ? uint8_t(100 + from) : opaque};
                ExpectPixel(*image, x, 1, expected);
            }
            // The 24-bit image uses the surface without owning it, so the image goes first. The
            // 32-bit image made its own surface and there is nothing to free.
            image.reset();
            if (surface)
                SDL_FreeSurface(surface);
        }
}

// Source for the copies: 3 x 2, row 0 opaque red, green, half-transparent blue; row 1 transparent,
// white, white. Destinations start filled with grey.
class CopyImageRectTest : public ImageTest
{
protected:
    void SetUp() override
    {
        ImageTest::SetUp();
        if (HasFatalFailure())
            return;
        mSource.reset(new Image(3, 2));
        mSource->SetPixel(0, 0, 255, 0, 0, 255);
        mSource->SetPixel(1, 0, 0, 255, 0, 255);
        mSource->SetPixel(2, 0, 0, 0, 255, 128);
        // Transparent but not black, so that skipping has to go by alpha and a wrongly copied
        // pixel differs from the grey below it.
        mSource->SetPixel(0, 1, 9, 9, 9, 0);
        mSource->SetPixel(1, 1, 255, 255, 255, 255);
        mSource->SetPixel(2, 1, 255, 255, 255, 255);
        mSource->Unlock();
    }
    void TearDown() override
    {
        mSource.reset();
        ImageTest::TearDown();
    }
    std::unique_ptr<Image> mSource;
};

const Rgba GREY = {50, 50, 50, 255};

struct CopyCase
{
    const char* name;
    int srcX, srcY, sizeX, sizeY, destX, destY;
    // the 4 x 3 destination afterwards, 'R', 'G', 'B' (half blue), 'W', '-' unchanged grey
    const char* rows[3];
};

TEST_F(CopyImageRectTest, CopiesClipsAndSkipsTransparentPixels)
{
    // Pixels keep their place relative to the requested rectangle when it is clipped. From source
    // (-2, -1) to (0, 0), source pixel (0, 0) lands at (2, 1), and the transparent (0, 1) below it
    // leaves grey. At destination (-1, -1) only the two white pixels remain, at the top left. The
    // huge numbers lie near the limit of a 32-bit int, so adding two of them while clipping would
    // overflow.
    const CopyCase cases[] = {
        {"whole source", 0, 0, 3, 2, 0, 0, {"RGB-", "-WW-", "----"}},
        {"offset", 0, 0, 3, 2, 1, 1, {"----", "-RGB", "--WW"}},
        {"past the right and bottom edges", 0, 0, 3, 2, 2, 2, {"----", "----", "--RG"}},
        {"past the left and top edges", 0, 0, 3, 2, -1, -1, {"WW--", "----", "----"}},
        {"part of the source", 1, 0, 2, 1, 0, 2, {"----", "----", "GB--"}},
        {"source rectangle beyond the source", 1, 0, 5, 4, 0, 0, {"GB--", "WW--", "----"}},
        {"source rectangle before the source", -2, -1, 3, 3, 0, 0, {"----", "--R-", "----"}},
        {"source rectangle far outside", 1000000, 5, 2000000000, 2000000000, 0, 0, {"----", "----", "----"}},
        {"empty width", 0, 0, 0, 2, 0, 0, {"----", "----", "----"}},
        {"negative height", 0, 0, 3, -1, 0, 0, {"----", "----", "----"}},
        {"destination far outside", 0, 0, 3, 2, -2000000000, 2000000000, {"----", "----", "----"}},
    };
    for (const CopyCase& c : cases)
    {
        std::unique_ptr<Image> dest = SolidImage(4, 3, GREY);
        CopyImageRect(mSource.get(), c.srcX, c.srcY, c.sizeX, c.sizeY, dest.get(), c.destX, c.destY);
        SCOPED_TRACE(c.name);
        bool anyCopied = false;
        for (int y = 0; y < 3; ++y)
        {
            for (int x = 0; x < 4; ++x)
            {
                Rgba expected = GREY;
                switch (c.rows[y][x])
                {
                case 'R': expected = {255, 0, 0, 255}; break;
                case 'G': expected = {0, 255, 0, 255}; break;
                case 'B': expected = {0, 0, 255, 128}; break;  // replaces, keeping its own alpha
                case 'W': expected = {255, 255, 255, 255}; break;
                default: break;
                }
                // Any letter in the picture means a pixel was written. SolidImage hands over a
                // clean destination, so it must be dirty afterwards exactly when something was
                // copied.
                anyCopied = anyCopied || c.rows[y][x] != '-';
                ExpectPixel(*dest, x, y, expected);
            }
        }
        EXPECT_EQ(anyCopied, dest->IsDirty());
    }
}

// Surfaces of other layouts convert colour by colour: a source without alpha counts as opaque
// everywhere, and another byte order of the channels still copies the same colours.
TEST_F(CopyImageRectTest, CopiesBetweenPixelFormats)
{
    struct Case
    {
        const char* name;
        int bits;
        Uint32 rmask, gmask, bmask, amask;
        // Where there is no alpha mask, the written alphas 200 and 0 are both lost, so the second
        // pixel is copied as opaque. With ARGB its alpha 0 survives and the grey stays.
        Rgba expected[2];  // destination pixels (0, 0) and (1, 0) after copying a 2 x 1 source
    };
    const Case cases[] = {
        {"24-bit without alpha", 24, 0xff0000, 0x00ff00, 0x0000ff, 0, {{10, 20, 30, 255}, {40, 50, 60, 255}}},
        {"32-bit ARGB", 32, 0x00ff0000, 0x0000ff00, 0x000000ff, 0xff000000, {{10, 20, 30, 200}, GREY}},
        {"32-bit with padding, no alpha",
         32,
         0x00ff0000,
         0x0000ff00,
         0x000000ff,
         0,
         {{10, 20, 30, 255}, {40, 50, 60, 255}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SDL_Surface* surface = SDL_CreateRGBSurface(SDL_SWSURFACE, 2, 1, c.bits, c.rmask, c.gmask, c.bmask, c.amask);
        ASSERT_NE(nullptr, surface);
        {
            Image source(surface);
            source.SetPixel(0, 0, 10, 20, 30, 200);
            source.SetPixel(1, 0, 40, 50, 60, 0);
            std::unique_ptr<Image> dest = SolidImage(3, 1, GREY);
            CopyImageRect(&source, 0, 0, 2, 1, dest.get(), 0, 0);
            ExpectPixel(*dest, 0, 0, c.expected[0]);
            ExpectPixel(*dest, 1, 0, c.expected[1]);
            // The destination is one pixel wider than the source, to show that the copy stops
            // after two.
            ExpectPixel(*dest, 2, 0, GREY);
        }
        SDL_FreeSurface(surface);
    }
}

// A copy of an image onto itself reads pixels the same copy wrote before, in row order.
TEST_F(CopyImageRectTest, OverlappingCopyWithinOneImageRunsInRowOrder)
{
    std::unique_ptr<Image> image = SolidImage(4, 1, GREY);
    image->SetPixel(0, 0, 255, 0, 0, 255);
    // Red moves from 0 to 1, and the next steps read the pixel just written, so it spreads to the
    // end. A copy that first took a snapshot of the source would leave pixels 2 and 3 grey.
    CopyImageRect(image.get(), 0, 0, 3, 1, image.get(), 1, 0);
    for (int x = 0; x < 4; ++x)
        ExpectPixel(*image, x, 0, {255, 0, 0, 255});
}

TEST_F(CopyImageRectTest, CopiedPixelsShowAfterUnlock)
{
    std::unique_ptr<Image> dest = SolidImage(4, 3, GREY);
    CopyImageRect(mSource.get(), 0, 0, 2, 1, dest.get(), 2, 2);
    // CopyImageRect changes only the pixels in memory; without this upload the draw would show
    // plain grey.
    dest->Unlock();
    Image::ResetBoundTexture();
    BeginFrame();
    dest->Draw(0, 0);
    VirtualScreen screen = ReadVirtualScreen();
    EXPECT_EQ((Rgb{50, 50, 50}), screen.At(1, 2));
    EXPECT_EQ(RED, screen.At(2, 2));
    EXPECT_EQ(GREEN, screen.At(3, 2));
}

TEST_F(ImageTest, CreateFromFileReadsAPng)
{
    TempDir dir;
    const std::string path = dir.Join("two.png");
    // Two pixels of four bytes each, red, green, blue, alpha. The alpha of 100 shows that partial
    // transparency survives loading.
    ASSERT_TRUE(WritePng(path, 2, 1, {255, 0, 0, 255, 0, 0, 255, 100}));
    std::unique_ptr<Image> image(Image::CreateFromFile(path));
    ASSERT_NE(nullptr, image);
    EXPECT_EQ(2, image->GetSizeX());
    EXPECT_EQ(1, image->GetSizeY());
    // 2 and 1 are powers of two already, so the texture gets no padding.
    EXPECT_EQ(2, image->GetTextureSizeX());
    EXPECT_EQ(1, image->GetTextureSizeY());
    ExpectPixel(*image, 0, 0, {255, 0, 0, 255});
    ExpectPixel(*image, 1, 0, {0, 0, 255, 100});
}

TEST_F(ImageTest, CacheSharesImagesAndRemembersFailures)
{
    TempDir dir;
    const std::string good = dir.Join("good.png");
    ASSERT_TRUE(WritePng(good, 1, 1, {1, 2, 3, 255}));
    dir.WriteFile("broken.png", "not a picture");
    const std::string broken = dir.Join("broken.png");
    const std::string missing = dir.Join("missing.png");
    ImageCache* cache = RenderSys::Get()->GetImageCache();

    // Only the lookups are captured, and the capture ends before the first ASSERT, so a failure
    // cannot leave stdout redirected.
    testing::internal::CaptureStdout();
    Image* first = cache->GetImage(good);
    Image* second = cache->GetImage(good);
    Image* missing1 = cache->GetImage(missing);
    Image* missing2 = cache->GetImage(missing);
    Image* broken1 = cache->GetImage(broken);
    Image* broken2 = cache->GetImage(broken);
    const std::string out = testing::internal::GetCapturedStdout();

    ASSERT_NE(nullptr, first);
    // The same pointer, not merely equal pixels: the second request must return the image loaded
    // by the first. The test does not delete it.
    EXPECT_EQ(first, second);
    EXPECT_EQ(nullptr, missing1);
    EXPECT_EQ(nullptr, missing2);
    EXPECT_EQ(nullptr, broken1);
    EXPECT_EQ(nullptr, broken2);
    // Each bad path was asked for twice but may report only once, in the order of the first
    // requests. A second line would mean that the failure was not remembered and the file was
    // tried again.
    EXPECT_EQ("Load2 failed: " + missing + "\nLoad2 failed: " + broken + "\n", out);
}

}  // namespace
