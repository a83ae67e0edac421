// png_io_test.cpp -- the test helper's PNG reading and writing
#include "support/png_io.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

TEST(PngIo, WrittenPixelsReadBackExactlyWithTheirAlpha)
{
    TempDir dir;
    // 3 x 2: opaque red, half-transparent green, fully transparent; then blue, white, black.
    std::vector<uint8_t> rgba = {255, 0, 0,   255, 0,   255, 0,   128, 10, 20, 30, 0,
                                 0,   0, 255, 255, 255, 255, 255, 255, 0,  0,  0,  255};
    std::string path = dir.Join("grid.png");
    ASSERT_TRUE(WritePng(path, 3, 2, rgba));

    PngImage image;
    ASSERT_TRUE(ReadPng(path, image));
    EXPECT_EQ(image.width, 3);
    EXPECT_EQ(image.height, 2);
    EXPECT_EQ(image.rgba, rgba);
    EXPECT_EQ(image.PixelRgba(1, 0), 0x00FF0080u);
    EXPECT_EQ(image.PixelRgba(0, 1), 0x0000FFFFu);
}

TEST(PngIo, RefusesMissingBrokenAndMismatchedInput)
{
    TempDir dir;
    PngImage image;
    EXPECT_FALSE(ReadPng(dir.Join("missing.png"), image));
    EXPECT_FALSE(ReadPng(dir.WriteFile("text.png", "not a picture at all"), image));
    // A valid signature followed by garbage must fail cleanly instead of crashing.
    EXPECT_FALSE(ReadPng(dir.WriteFile("cut.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)), image));
    EXPECT_EQ(image.width, 0);
    EXPECT_TRUE(image.rgba.empty());

    EXPECT_FALSE(WritePng(dir.Join("short.png"), 2, 2, std::vector<uint8_t>(12, 0)));
    EXPECT_FALSE(WritePng(dir.Join("no/such/folder/a.png"), 1, 1, std::vector<uint8_t>(4, 0)));
}
