// artgen_test.cpp -- the pixel-art converter run on small sources in a temporary folder
#include "support/png_io.h"
#include "support/test_support.h"
#include "tools/run_tool.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

namespace fs = std::filesystem;

namespace
{

// Runs the artgen tool on small text pictures and checks its exit code, its messages and the PNG
// files it leaves. The fixture puts this palette into a temporary folder before each test; Source
// adds pictures below "art", Run converts that folder into "data", and ReadOutput decodes a result
// for comparison. A palette line holds a character, six or eight hex digits and a free
// description. Tests that need another palette write or remove palette files before they call Run.
const char* TEST_PALETTE = "# test colours\n"
                           "r FF0000 red\n"
                           "g 00FF00 green\n"
                           "h 0000FF80 half-transparent blue\n";

// In PixelRgba's 0xRRGGBBAA order. Six palette digits mean opaque, so FF0000 is expected as
// FF0000FF, while the eight digits of "h" keep their alpha of 80.
const uint32_t RED = 0xFF0000FF, GREEN = 0x00FF00FF, HALF_BLUE = 0x0000FF80, CLEAR = 0x00000000;

class ArtgenTest : public ::testing::Test
{
protected:
    // googletest builds a new fixture for each test, so palettes and outputs don't carry over from
    // one test to the next.
    ArtgenTest() { mDir.WriteFile("art/palettes/main.txt", TEST_PALETTE); }

    std::string Source(const std::string& relative, const std::string& text)
    {
        // The returned full path is what the tool's error messages are matched against.
        return mDir.WriteFile("art/" + relative, text);
    }
    ToolRun Run() { return RunTool("artgen", {mDir.Join("art"), mDir.Join("data")}); }
    std::string Output(const std::string& relative) { return mDir.Join("data/" + relative); }

    PngImage ReadOutput(const std::string& relative)
    {
        PngImage image;
        // EXPECT and not ASSERT, since a fatal assertion can only return from a void function.
        // After a failure the image is empty, with width and height 0.
        EXPECT_TRUE(ReadPng(Output(relative), image)) << relative;
        return image;
    }

    TempDir mDir;
};

}  // namespace

TEST_F(ArtgenTest, GridWithoutImageLineBecomesExactPixelsAtItsOwnPath)
{
    Source("gfx/box.txt", "# a 3 x 2 test grid\n"
                          "r.g\n"
                          ".hr\n");
    ToolRun run = Run();
    ASSERT_EQ(run.exitCode, 0) << run.output;

    PngImage image = ReadOutput("gfx/box.png");
    // The sizes are fatal checks because PixelRgba does no bounds checking of its own.
    ASSERT_EQ(image.width, 3);
    ASSERT_EQ(image.height, 2);
    // The dot has no palette line and still comes out as a fully transparent pixel.
    const uint32_t expected[2][3] = {{RED, CLEAR, GREEN}, {CLEAR, HALF_BLUE, RED}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(image.PixelRgba(x, y), expected[y][x]) << "pixel " << x << "," << y;
    // The palette folder holds colours, not pictures.
    EXPECT_FALSE(fs::exists(Output("palettes/main.png")));
}

TEST_F(ArtgenTest, OneFileHoldsSeveralImagesWithTheirOwnPalettes)
{
    // It reuses the letter "r" with another colour, so a picture made with the wrong palette shows
    // at once.
    mDir.WriteFile("art/palettes/dusk.txt", "r 102030 not the main red\n");
    Source("sprites/set.txt",
           "# two images in the main palette, one in another\n"
           "image gfx/a/wide\n"
           "rgr\n"
           "\n"
           "# between grids comments are fine\n"
           "image gfx/b/tall\n"
           "g\n"
           "h\n"
           "image gfx/b/next\n"  // a directive ends the previous grid without a blank line
           "..\n"
           "palette dusk\n"
           "image gfx/dusk\n"
           "r.\n");
    ToolRun run = Run();
    ASSERT_EQ(run.exitCode, 0) << run.output;

    PngImage wide = ReadOutput("gfx/a/wide.png");
    PngImage tall = ReadOutput("gfx/b/tall.png");
    PngImage next = ReadOutput("gfx/b/next.png");
    PngImage dusk = ReadOutput("gfx/dusk.png");
    EXPECT_EQ(wide.width, 3);
    EXPECT_EQ(wide.height, 1);
    EXPECT_EQ(wide.PixelRgba(1, 0), GREEN);
    EXPECT_EQ(tall.width, 1);
    EXPECT_EQ(tall.height, 2);
    // The second row of "tall" is "h", so both the row order and the alpha are checked.
    EXPECT_EQ(tall.PixelRgba(0, 1), HALF_BLUE);
    EXPECT_EQ(next.width, 2);
    EXPECT_EQ(next.PixelRgba(0, 0), CLEAR);
    EXPECT_EQ(dusk.PixelRgba(0, 0), 0x102030FFu);
    // Once a source names its images, nothing is made at the source's own path.
    EXPECT_FALSE(fs::exists(Output("sprites/set.png")));
}

TEST_F(ArtgenTest, MalformedSourcesStopTheBuildNamingFileAndLine)
{
    struct Case
    {
        const char* name;
        const char* source;
        int line;
        const char* message;
    };
    const Case CASES[] = {
        {"ragged row", "image gfx/x\nrr\nrrr\n", 3, "ragged row"},
        {"unknown palette char", "image gfx/x\nrg\nrz\n", 3, "unknown palette character 'z'"},
        {"missing palette", "palette nosuch\nimage gfx/x\nrg\n", 1, "palette 'nosuch'"},
        {"second grid for one image", "image gfx/x\nrr\n\nrr\n", 4, "second grid"},
        {"rows before the first image", "rr\nimage gfx/x\nrr\n", 1, "before the first 'image' line"},
        {"comment inside a grid", "image gfx/x\nrr\n# oops\nrr\n", 3, "comment"},
        {"image without rows", "image gfx/x\n\nimage gfx/y\nr\n", 1, "no pixel rows"},
        {"path leaving the data folder", "image ../x\nr\n", 1, "'..'"},
        {"misspelt directive", "imgae gfx/x\nr\n", 1, "unknown directive 'imgae'"},
    };
    for (const Case& c : CASES)
    {
        SCOPED_TRACE(c.name);
        // A folder per case, so a picture or a bad source from one case can't affect the next.
        TempDir dir;
        dir.WriteFile("art/palettes/main.txt", TEST_PALETTE);
        std::string path = dir.WriteFile("art/bad.txt", c.source);
        ToolRun run = RunTool("artgen", {dir.Join("art"), dir.Join("data")});
        EXPECT_NE(run.exitCode, 0);
        EXPECT_NE(run.output.find(path + ":" + std::to_string(c.line) + ":"), std::string::npos) << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
        // Valid rows ahead of the mistake must not leave a picture: the ragged case starts with a
        // good "rr".
        EXPECT_FALSE(fs::exists(dir.Join("data/gfx/x.png")));
    }
}

TEST_F(ArtgenTest, MissingDefaultPaletteAndDuplicateOutputsAreErrors)
{
    // Takes away what the fixture wrote. The source names no palette, so the error about "main"
    // shows that it is the default.
    fs::remove(mDir.Join("art/palettes/main.txt"));
    std::string first = Source("a.txt", "image gfx/same\nr\n");
    ToolRun run = Run();
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.output.find(first + ":1:"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("palette 'main'"), std::string::npos) << run.output;

    // With the palette back, a.txt is valid again and b.txt claims the same output. The message
    // has to name both places.
    mDir.WriteFile("art/palettes/main.txt", TEST_PALETTE);
    std::string second = Source("b.txt", "image gfx/same\ng\n");
    run = Run();
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.output.find(second + ":1:"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("already made at " + first + ":1"), std::string::npos) << run.output;
}

TEST_F(ArtgenTest, MalformedPaletteLinesAreReportedInThePaletteFile)
{
    std::string palette = mDir.WriteFile("art/palettes/main.txt", "r FF0000 red\nq 12345 too short\n. 000000 dot\n");
    Source("a.txt", "r\n");
    ToolRun run = Run();
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.output.find(palette + ":2:"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(palette + ":3:"), std::string::npos) << run.output;
    EXPECT_FALSE(fs::exists(Output("a.png")));
}

TEST_F(ArtgenTest, UnchangedPicturesKeepTheirFilesAndChangedOnesAreRewritten)
{
    Source("tile.txt", "rg\n");
    ASSERT_EQ(Run().exitCode, 0);
    std::string png = Output("tile.png");
    // Set back an hour, so that a rewrite shows even if both runs fall within one tick of the file
    // system's clock.
    auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
    fs::last_write_time(png, old);

    ASSERT_EQ(Run().exitCode, 0);
    EXPECT_EQ(fs::last_write_time(png), old);

    // Same size, but the first pixel turns from red to green, so the picture's content alone must
    // trigger the rewrite.
    Source("tile.txt", "gg\n");
    ASSERT_EQ(Run().exitCode, 0);
    EXPECT_NE(fs::last_write_time(png), old);
    EXPECT_EQ(ReadOutput("tile.png").PixelRgba(0, 0), GREEN);
}
