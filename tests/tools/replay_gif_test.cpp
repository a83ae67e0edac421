// replay_gif_test.cpp -- the replay tool's animated GIF and enlarged pictures, decoded back with
// giflib and compared with the PNG frames of the same run
#include "support/png_io.h"
#include "support/test_support.h"
#include "tools/run_tool.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>

namespace fs = std::filesystem;

namespace
{

const uint32_t RED = 0xFF0000FFu;    // the hurt flash, as 0xRRGGBBAA
const uint32_t BLACK = 0x000000FFu;  // the screen where nothing is drawn

// A picture as the GIF's frames build it up, one RGBA pixel per 0xRRGGBBAA.
struct Canvas
{
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const { return pixels[size_t(y) * width + x]; }
};

// A decoded GIF: the canvas after each of its frames, each frame's delay and its rectangle.
struct DecodedGif
{
    std::string header;  // the first six bytes
    int width = 0, height = 0;
    int tableSize = 0;
    bool loopsForEver = false;
    std::vector<Canvas> frames;
    std::vector<int> delays;  // centiseconds
    std::vector<int> areas;   // pixels in each frame's rectangle
};

// Decodes with giflib and composes the frames as a viewer does (every frame left in place).
bool DecodeGif(const std::string& path, DecodedGif& out)
{
    const std::string bytes = ReadFileText(path);
    if (bytes.size() < 13)
        return false;
    out.header = bytes.substr(0, 6);
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    if (!gif)
        return false;
    if (DGifSlurp(gif) != GIF_OK || !gif->SColorMap)
    {
        DGifCloseFile(gif, &error);
        return false;
    }
    out.width = gif->SWidth;
    out.height = gif->SHeight;
    out.tableSize = gif->SColorMap->ColorCount;
    Canvas canvas;
    canvas.width = gif->SWidth;
    canvas.height = gif->SHeight;
    canvas.pixels.assign(size_t(canvas.width) * canvas.height, 0);
    for (int i = 0; i < gif->ImageCount; ++i)
    {
        const SavedImage& image = gif->SavedImages[i];
        for (int e = 0; e < image.ExtensionBlockCount; ++e)
        {
            const ExtensionBlock& block = image.ExtensionBlocks[e];
            // The loop count follows its name block as a block of its own: 1, then 0 for ever.
            if (block.Function == CONTINUE_EXT_FUNC_CODE && block.ByteCount == 3 && block.Bytes[0] == 1 &&
                block.Bytes[1] == 0 && block.Bytes[2] == 0 && e > 0 &&
                image.ExtensionBlocks[e - 1].Function == APPLICATION_EXT_FUNC_CODE &&
                image.ExtensionBlocks[e - 1].ByteCount == 11 &&
                std::memcmp(image.ExtensionBlocks[e - 1].Bytes, "NETSCAPE2.0", 11) == 0)
                out.loopsForEver = true;
        }
        GraphicsControlBlock control;
        control.TransparentColor = NO_TRANSPARENT_COLOR;
        control.DelayTime = 0;
        DGifSavedExtensionToGCB(gif, i, &control);
        const GifImageDesc& desc = image.ImageDesc;
        const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
        for (int y = 0; y < desc.Height; ++y)
            for (int x = 0; x < desc.Width; ++x)
            {
                const int index = image.RasterBits[size_t(y) * desc.Width + x];
                if (index == control.TransparentColor || index >= map->ColorCount)
                    continue;
                const GifColorType& colour = map->Colors[index];
                canvas.pixels[size_t(desc.Top + y) * canvas.width + desc.Left + x] =
                    (uint32_t(colour.Red) << 24) | (uint32_t(colour.Green) << 16) | (uint32_t(colour.Blue) << 8) | 0xFF;
            }
        out.frames.push_back(canvas);
        out.delays.push_back(control.DelayTime);
        out.areas.push_back(desc.Width * desc.Height);
    }
    DGifCloseFile(gif, &error);
    return true;
}

int LittleEndian16(const std::string& bytes, size_t at)
{
    return static_cast<unsigned char>(bytes[at]) | (static_cast<unsigned char>(bytes[at + 1]) << 8);
}

int ChannelDistance(uint32_t a, uint32_t b)
{
    int most = 0;
    for (int shift = 8; shift <= 24; shift += 8)
        most = std::max(most, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return most;
}

std::vector<uint8_t> Filled(int width, int height, uint32_t rgba)
{
    std::vector<uint8_t> pixels(size_t(width) * height * 4);
    for (size_t i = 0; i < pixels.size(); i += 4)
        for (int c = 0; c < 4; ++c)
            pixels[i + c] = uint8_t(rgba >> (24 - 8 * c));
    return pixels;
}

// A game folder of its own: the fixture tile set, tiles painted by the test, levels as rows of
// tile ids. Without sprite pictures only the tiles and the red hurt flash show.
class ReplayGif : public ::testing::Test
{
protected:
    void SetUp() override { mRoot.WriteFile("data/tileset.xml", ReadFileText(FixturePath("levels/game/tileset.xml"))); }

    void PaintTile(const std::string& name, const std::vector<uint8_t>& rgba)
    {
        fs::create_directories(mRoot.Join("tiles"));
        ASSERT_TRUE(WritePng(mRoot.Join("tiles/" + name + ".png"), 8, 8, rgba));
    }

    // rows of tile ids by character; 'P' is the player's start on an empty cell.
    std::string Level(const std::vector<std::string>& rows, const std::map<char, std::string>& tiles)
    {
        std::string layer0, layer1;
        for (const std::string& row : rows)
            for (char c : row)
            {
                layer0 += (c == 'P' ? std::string("empty") : tiles.at(c)) + " ";
                layer1 += c == 'P' ? "start " : "empty ";
            }
        std::ostringstream xml;
        xml << "<tilemap tilecountx=\"" << rows[0].size() << "\" tilecounty=\"" << rows.size() << "\">\n"
            << "<tiles layer=\"0\">" << layer0 << "</tiles>\n<tiles layer=\"1\">" << layer1 << "</tiles>\n</tilemap>\n";
        mRoot.WriteFile("data/levels/gif.xml", xml.str());
        return "data/levels/gif.xml";
    }

    ToolRun Replay(const std::string& scriptText, std::vector<std::string> options)
    {
        const std::string script = mOut.WriteFile("script.txt", scriptText);
        options.insert(options.begin(), {"--root", mRoot.GetPath()});
        options.push_back(script);
        return RunTool("replay", options);
    }

    TempDir mRoot;
    TempDir mOut;
};

// Four frames: the level, the red flash of a heart lost to the typed "yelp", the level twice.
const char* FLASH_RUN = "wait 1\ntext yelp\nwait 3\n";
const uint32_t WALL = 0x3060C0FFu;

TEST_F(ReplayGif, HoldsTheRunsFramesInTheirExactColours)
{
    PaintTile("wall", Filled(8, 8, WALL));
    const std::string level = Level({"#####", "#P..#", "#####"}, {{'#', "wall"}, {'.', "empty"}});
    // The 5 x 3 level sits in the middle of the screen: x 140 to 179, y 76 to 99.
    struct Case
    {
        int every, scale;
        std::vector<int> frames;  // the run's frames each GIF frame shows
        std::vector<int> delays;  // in centiseconds: 16 ms a frame, rounded along the way
    };
    const Case cases[] = {
        // Frame 4 repeats frame 3, so frame 3 stays up twice as long.
        {1, 1, {1, 2, 3}, {2, 1, 3}},
        {1, 3, {1, 2, 3}, {2, 1, 3}},
        {2, 2, {2, 4}, {3, 3}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("every " + std::to_string(c.every) + ", scale " + std::to_string(c.scale));
        const std::string gif = mOut.Join("run.gif");
        const std::string pngs = mOut.Join("frames");
        fs::remove_all(pngs);
        ToolRun run = Replay("level " + level + "\n" + FLASH_RUN,
                             {"--quiet", "--gif", gif, "--gif-every", std::to_string(c.every), "--gif-scale",
                              std::to_string(c.scale), "--png-every", "1", "--out", pngs});
        ASSERT_EQ(0, run.exitCode) << run.output;

        DecodedGif decoded;
        ASSERT_TRUE(DecodeGif(gif, decoded));
        const std::string bytes = ReadFileText(gif);
        EXPECT_EQ("GIF89a", decoded.header);
        EXPECT_EQ(320 * c.scale, LittleEndian16(bytes, 6));
        EXPECT_EQ(176 * c.scale, LittleEndian16(bytes, 8));
        EXPECT_EQ(320 * c.scale, decoded.width);
        EXPECT_EQ(176 * c.scale, decoded.height);
        EXPECT_TRUE(decoded.loopsForEver);
        EXPECT_EQ(c.delays, decoded.delays);
        ASSERT_EQ(c.frames.size(), decoded.frames.size());

        for (size_t f = 0; f < c.frames.size(); ++f)
        {
            PngImage png;
            ASSERT_TRUE(ReadPng(pngs + "/frame_00000" + std::to_string(c.frames[f]) + ".png", png));
            const Canvas& canvas = decoded.frames[f];
            int differing = 0;
            for (int y = 0; y < canvas.height; ++y)
                for (int x = 0; x < canvas.width; ++x)
                    differing += canvas.At(x, y) != png.PixelRgba(x / c.scale, y / c.scale);
            EXPECT_EQ(0, differing) << "GIF frame " << f << " against the run's frame " << c.frames[f];
            // Colours known without the PNG: the wall, and around the level black or the flash.
            const bool flash = c.frames[f] == 2;
            EXPECT_EQ(WALL, canvas.At(140 * c.scale, 76 * c.scale));
            EXPECT_EQ(WALL, canvas.At(180 * c.scale - 1, 100 * c.scale - 1));
            EXPECT_EQ(flash ? RED : BLACK, canvas.At(0, 0));
            EXPECT_EQ(flash ? RED : BLACK, canvas.At(canvas.width - 1, canvas.height - 1));
        }
    }
}

TEST_F(ReplayGif, AFrameAfterTheFirstHoldsOnlyWhatChanged)
{
    // A wall between two treasure pickups: taking the second changes one tile, far from the
    // first frame's edges; the unchanged pixels around it are not written again.
    PaintTile("wall", Filled(8, 8, WALL));
    PaintTile("treasure", Filled(8, 8, 0xE0C020FFu));
    const std::string level = Level({"######", "#P.$.#", "######"}, {{'#', "wall"}, {'.', "empty"}, {'$', "treasure"}});
    const std::string gif = mOut.Join("walk.gif");
    ToolRun run =
        Replay("level " + level + "\nright 60\n", {"--quiet", "--gif", gif, "--png-last", mOut.Join("last.png")});
    ASSERT_EQ(0, run.exitCode) << run.output;
    DecodedGif decoded;
    ASSERT_TRUE(DecodeGif(gif, decoded));
    ASSERT_EQ(2u, decoded.frames.size()) << "the treasure should be the one change of the walk";
    EXPECT_EQ(320 * 176, decoded.areas[0]);
    EXPECT_EQ(8 * 8, decoded.areas[1]);
    PngImage last;
    ASSERT_TRUE(ReadPng(mOut.Join("last.png"), last));
    int differing = 0;
    for (int y = 0; y < 176; ++y)
        for (int x = 0; x < 320; ++x)
            differing += decoded.frames[1].At(x, y) != last.PixelRgba(x, y);
    EXPECT_EQ(0, differing);
}

TEST_F(ReplayGif, MoreColoursThanAGifHoldsAreDrawnInTheNearestKept)
{
    // Five tiles of 64 colours each: 320 colours along two ramps, besides black and the flash.
    const char* names[] = {"wall", "floor", "hurt", "climb", "mana"};
    std::map<char, std::string> tiles = {{'.', "empty"}};
    for (int t = 0; t < 5; ++t)
    {
        std::vector<uint8_t> pixels(8 * 8 * 4);
        for (int i = 0; i < 64; ++i)
        {
            const int n = t * 64 + i;
            pixels[i * 4] = uint8_t(n % 256);
            pixels[i * 4 + 1] = uint8_t(n < 256 ? 40 : 200);
            pixels[i * 4 + 2] = uint8_t(255 - n % 256);
            pixels[i * 4 + 3] = 255;
        }
        PaintTile(names[t], pixels);
        tiles['0' + t] = names[t];
    }
    const std::string level = Level({"01234", "0P..4", "01234"}, tiles);
    const std::string gif = mOut.Join("many.gif");
    const std::string pngs = mOut.Join("frames");
    ToolRun run =
        Replay("level " + level + "\n" + FLASH_RUN, {"--quiet", "--gif", gif, "--png-every", "1", "--out", pngs});
    ASSERT_EQ(0, run.exitCode) << run.output;
    DecodedGif decoded;
    ASSERT_TRUE(DecodeGif(gif, decoded));
    EXPECT_EQ(256, decoded.tableSize);
    ASSERT_EQ(3u, decoded.frames.size());
    for (size_t f = 0; f < 3; ++f)
    {
        PngImage png;
        ASSERT_TRUE(ReadPng(pngs + "/frame_00000" + std::to_string(f + 1) + ".png", png));
        int worst = 0, inexact = 0;
        for (int y = 0; y < 176; ++y)
            for (int x = 0; x < 320; ++x)
            {
                const uint32_t seen = decoded.frames[f].At(x, y), drawn = png.PixelRgba(x, y);
                worst = std::max(worst, ChannelDistance(seen, drawn));
                inexact += seen != drawn;
                // The colours that fill most of the screen stay exact.
                if (drawn == BLACK || drawn == RED)
                {
                    ASSERT_EQ(drawn, seen) << x << "," << y << " in frame " << f;
                }
            }
        // 322 colours share 255 entries: neighbours one step apart on a ramp merge, and no pixel
        // comes out more than that step away.
        EXPECT_LE(worst, 1) << "frame " << f;
        EXPECT_GT(inexact, 0) << "frame " << f << ": every colour kept, so nothing was merged";
    }
}

TEST_F(ReplayGif, EnlargedPicturesAndTheLastFrame)
{
    PaintTile("wall", Filled(8, 8, WALL));
    const std::string level = Level({"#####", "#P..#", "#####"}, {{'#', "wall"}, {'.', "empty"}});
    const std::string pngs = mOut.Join("frames");
    const std::string last = mOut.Join("shots/last.png");
    ToolRun run = Replay("level " + level + "\n" + FLASH_RUN,
                         {"--quiet", "--png-frames", "2", "--png-last", last, "--png-scale", "3", "--out", pngs});
    ASSERT_EQ(0, run.exitCode) << run.output;
    PngImage flash, end;
    ASSERT_TRUE(ReadPng(pngs + "/frame_000002.png", flash));
    ASSERT_TRUE(ReadPng(last, end));
    ASSERT_EQ(960, flash.width);
    ASSERT_EQ(528, flash.height);
    ASSERT_EQ(960, end.width);
    ASSERT_EQ(528, end.height);
    EXPECT_EQ(RED, flash.PixelRgba(0, 0));
    EXPECT_EQ(BLACK, end.PixelRgba(0, 0));
    // Each virtual pixel is a 3 x 3 block: the wall's corner pixel starts at 420, 228.
    EXPECT_EQ(BLACK, end.PixelRgba(419, 228));
    EXPECT_EQ(BLACK, end.PixelRgba(420, 227));
    EXPECT_EQ(WALL, end.PixelRgba(420, 228));
    EXPECT_EQ(WALL, end.PixelRgba(539, 299));
    EXPECT_EQ(BLACK, end.PixelRgba(540, 299));
}

TEST_F(ReplayGif, PicturesThatCannotBeWrittenFailTheRun)
{
    PaintTile("wall", Filled(8, 8, WALL));
    const std::string level = Level({"#####", "#P..#", "#####"}, {{'#', "wall"}, {'.', "empty"}});
    mOut.WriteFile("blocked", "a file where a folder should be");
    struct Case
    {
        std::vector<std::string> options;
        const char* message;
    };
    const Case cases[] = {
        {{"--gif", mOut.Join("blocked/run.gif")}, "cannot write"},
        {{"--png-last", mOut.Join("blocked/last.png")}, "cannot write"},
        // Every 10th frame of a 4-frame run: not one frame for the GIF.
        {{"--gif", mOut.Join("empty.gif"), "--gif-every", "10"}, "no frame of the run"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.options[0]);
        ToolRun run = Replay("level " + level + "\n" + FLASH_RUN, c.options);
        EXPECT_EQ(3, run.exitCode) << run.output;
        EXPECT_NE(std::string::npos, run.output.find(c.message)) << run.output;
    }
    EXPECT_FALSE(fs::exists(mOut.Join("empty.gif")));
}

TEST_F(ReplayGif, RefusesBadPictureOptions)
{
    const std::string script = mOut.WriteFile("s.txt", "level data/levels/gif.xml\nwait 1\n");
    const std::vector<std::vector<std::string>> lines = {
        {"--gif-every", "0", script},
        {"--gif-every", "x", script},
        {"--gif-scale", "0", script},
        {"--gif-scale", "9", script},
        {"--png-scale", "0", script},
        {"--png-scale", "2.5", script},
        {"--gif", script},
        {script, "--png-last"},
    };
    for (const auto& line : lines)
    {
        ToolRun run = RunTool("replay", line);
        EXPECT_EQ(2, run.exitCode) << line[0] << " " << line[1] << "\n" << run.output;
        EXPECT_NE(std::string::npos, run.output.find("usage:")) << run.output;
    }
}

}  // namespace
