// intro_pictures_test.cpp -- the generated intro pictures fit the screen and each logo's outline
// shape hugs its logo
#include <gtest/gtest.h>

#include <string>

#include "support/png_io.h"

namespace
{

std::string BuiltPicture(const std::string& name)
{
    return std::string(TAVRIN_BUILD_DIR) + "/data/gfx/cracktro/" + name;
}

bool IsOpaque(const PngImage& image, int x, int y)
{
    return x >= 0 && y >= 0 && x < image.width && y < image.height && image.Pixel(x, y)[3] > 0;
}

TEST(IntroPicturesTest, BackgroundFillsTheScreenWithoutHoles)
{
    PngImage background;
    ASSERT_TRUE(ReadPng(BuiltPicture("background.png"), background));
    ASSERT_EQ(320, background.width);
    ASSERT_EQ(176, background.height);
    for (int y = 0; y < background.height; y++)
        for (int x = 0; x < background.width; x++)
            ASSERT_EQ(255, background.Pixel(x, y)[3]) << "at " << x << ", " << y;
}

TEST(IntroPicturesTest, RasterBarIsOpaqueAndShadedFromRowToRow)
{
    PngImage raster;
    ASSERT_TRUE(ReadPng(BuiltPicture("logo_raster.png"), raster));
    ASSERT_GT(raster.height, 2);
    for (int y = 0; y < raster.height; y++)
        for (int x = 0; x < raster.width; x++)
            ASSERT_TRUE(IsOpaque(raster, x, y)) << "at " << x << ", " << y;
    // A gradient, not a flat bar: the middle row is unlike the edge rows.
    EXPECT_NE(raster.PixelRgba(0, 0), raster.PixelRgba(0, raster.height / 2));
}

// The outline shape is stamped on and behind the logo: it must be a ring that touches the letters
// everywhere around them and never covers them.
void ExpectOutlineHugsLogo(const std::string& logoName, const std::string& outlineName)
{
    PngImage logo, outline;
    ASSERT_TRUE(ReadPng(BuiltPicture(logoName), logo));
    ASSERT_TRUE(ReadPng(BuiltPicture(outlineName), outline));
    ASSERT_EQ(logo.width, outline.width);
    ASSERT_EQ(logo.height, outline.height);
    ASSERT_LT(logo.width, 320);

    int letterPixels = 0;
    for (int y = 0; y < logo.height; y++)
        for (int x = 0; x < logo.width; x++)
        {
            const bool letter = IsOpaque(logo, x, y);
            const bool ring = IsOpaque(outline, x, y);
            letterPixels += letter ? 1 : 0;
            ASSERT_FALSE(letter && ring) << outlineName << " covers the letters at " << x << ", " << y;
            if (ring)
            {
                EXPECT_EQ(0xffffffffu, outline.PixelRgba(x, y)) << outlineName << " is not white at " << x << ", " << y;
            }
            if (!letter)
                continue;
            // Every letter pixel on the edge has the ring right beside it.
            const int sides[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
            for (const auto& side : sides)
            {
                if (!IsOpaque(logo, x + side[0], y + side[1]))
                {
                    ASSERT_TRUE(IsOpaque(outline, x + side[0], y + side[1]))
                        << outlineName << " leaves a gap beside " << x << ", " << y;
                }
            }
        }
    EXPECT_GT(letterPixels, logo.width * logo.height / 5) << logoName << " is nearly empty";
}

TEST(IntroPicturesTest, EachOutlineShapeHugsItsLogo)
{
    ExpectOutlineHugsLogo("logo.png", "logo_white.png");
    ExpectOutlineHugsLogo("logo2.png", "logo2_white.png");
}

}  // namespace
