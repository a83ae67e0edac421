// iconscale_test.cpp -- the desktop icon scaler run on tiny pictures in a temporary folder
#include "support/png_io.h"
#include "support/test_support.h"
#include "tools/run_tool.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{

// A picture of side x side pixels, every pixel a different colour, so a pixel taken from the
// wrong place (or from the other source) shows.
std::vector<uint8_t> Distinct(int width, int height, uint8_t tag)
{
    std::vector<uint8_t> rgba;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            rgba.insert(rgba.end(), {uint8_t(x * 40), uint8_t(y * 40), tag, uint8_t(x + y == 1 ? 0 : 255)});
    return rgba;
}

class IconscaleTest : public ::testing::Test
{
protected:
    IconscaleTest()
    {
        WritePng(mDir.Join("small.png"), 2, 2, Distinct(2, 2, 11));
        WritePng(mDir.Join("large.png"), 4, 4, Distinct(4, 4, 22));
    }
    ToolRun Run(const std::string& size, const std::vector<std::string>& sources)
    {
        std::vector<std::string> arguments = {size, Out()};
        for (const std::string& s : sources)
            arguments.push_back(mDir.Join(s));
        return RunTool("iconscale", arguments);
    }
    std::string Out() const { return mDir.Join("out/icon.png"); }

    TempDir mDir;
};

}  // namespace

TEST_F(IconscaleTest, TakesTheLargestSourceThatDividesTheSizeAndRepeatsEachPixel)
{
    struct Case
    {
        int size;
        const char* expectedSource;  // the one whose pixels must come out
        int expectedSide;
    };
    const Case CASES[] = {
        {6, "small.png", 2},  // 4 does not divide 6
        {8, "large.png", 4},  // both divide 8: the larger gives the finer icon
        {4, "large.png", 4},  // factor 1 is a plain copy
        {2, "small.png", 2},
    };
    for (const Case& c : CASES)
    {
        SCOPED_TRACE("size " + std::to_string(c.size));
        ToolRun run = Run(std::to_string(c.size), {"small.png", "large.png"});
        ASSERT_EQ(run.exitCode, 0) << run.output;
        PngImage source, icon;
        ASSERT_TRUE(ReadPng(mDir.Join(c.expectedSource), source));
        ASSERT_TRUE(ReadPng(Out(), icon));
        ASSERT_EQ(icon.width, c.size);
        ASSERT_EQ(icon.height, c.size);
        int factor = c.size / c.expectedSide;
        for (int y = 0; y < c.size; ++y)
            for (int x = 0; x < c.size; ++x)
                ASSERT_EQ(icon.PixelRgba(x, y), source.PixelRgba(x / factor, y / factor)) << x << "," << y;
    }
}

TEST_F(IconscaleTest, RefusesWhatCannotBeScaledByAWholeFactorAndWritesNothing)
{
    WritePng(mDir.Join("wide.png"), 4, 2, Distinct(4, 2, 33));
    mDir.WriteFile("broken.png", "not a picture");
    struct Case
    {
        const char* name;
        const char* size;
        std::vector<std::string> sources;
    };
    const Case CASES[] = {
        {"no source divides the size", "3", {"small.png", "large.png"}},
        {"a source that is not square", "8", {"wide.png"}},
        {"a source that is no PNG", "8", {"large.png", "broken.png"}},
        {"a missing source", "8", {"nosuch.png"}},
        {"a size that is no number", "8px", {"large.png"}},
        {"a size of zero", "0", {"large.png"}},
    };
    for (const Case& c : CASES)
    {
        SCOPED_TRACE(c.name);
        ToolRun run = Run(c.size, c.sources);
        EXPECT_EQ(run.exitCode, 1) << run.output;
        EXPECT_NE(run.output.find("iconscale:"), std::string::npos) << run.output;
        EXPECT_FALSE(std::filesystem::exists(Out()));
    }
}
