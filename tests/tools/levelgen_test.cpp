// levelgen_test.cpp -- character maps become level files the tile map reader takes cell for cell
#include "support/png_io.h"
#include "support/test_support.h"
#include "tools/run_tool.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace
{

// Runs the levelgen tool on small character maps and compares the text of the XML level files it
// writes. Each test fills a temporary data folder with this shared legend and a map, passes the
// folder to the tool, and then reads the level file beside the map or the tool's messages.
// LayerText cuts out one layer so that cells can be compared row by row. In the legend "#" opens a
// comment, yet "# = stone_wall" is an entry for the wall character.
const char* SHARED_LEGEND = "# comment line\n"
                            "# = stone_wall\n"
                            ". = empty\n"
                            "S = empty + start\n"
                            "F = stone_wall + fake\n";

// The ids of one layer, read back from the generated file's text.
std::string LayerText(const std::string& xml, int layer)
{
    std::string open = "<tiles layer=\"" + std::to_string(layer) + "\">\n";
    size_t b = xml.find(open);
    // A missing layer gives an empty text, which fails the comparison in the calling test instead
    // of throwing from substr.
    if (b == std::string::npos)
        return "";
    b += open.size();
    // The search starts at b, so it finds this layer's own closing tag and not an earlier layer's.
    return xml.substr(b, xml.find("</tiles>", b) - b);
}

}  // namespace

TEST(Levelgen, MapBecomesTwoLayersWithTheSharedAndOwnLegend)
{
    TempDir data;
    data.WriteFile("levels/legend.txt", SHARED_LEGEND);
    // The map's own legend adds "x" and redefines the dot, which the shared legend maps to empty.
    // The expected back_stone shows that the map's entry wins.
    data.WriteFile("levels/q/room.map", "# a tiny room\n"
                                        "legend\n"
                                        "x = coin\n"
                                        ". = back_stone\n"
                                        "map\n"
                                        "#F#\n"
                                        "Sx.\n");
    ToolRun run = RunTool("levelgen", {data.GetPath()});
    ASSERT_EQ(run.exitCode, 0) << run.output;

    std::string xml = ReadFileText(data.Join("levels/q/room.xml"));
    EXPECT_NE(xml.find("<tilemap tilecountx=\"3\" tilecounty=\"2\">"), std::string::npos) << xml;
    // Layer 0 holds the tiles: "F" gives stone_wall and "S" gives empty, the parts before the plus
    // sign in the legend.
    EXPECT_EQ(LayerText(xml, 0), "stone_wall stone_wall stone_wall\nempty coin back_stone\n");
    // Layer 1 holds the markers, with "empty" filling each cell whose legend entry names none.
    EXPECT_EQ(LayerText(xml, 1), "empty fake empty\nstart empty empty\n");
    EXPECT_NE(xml.find("a tiny room"), std::string::npos);
}

TEST(Levelgen, MistakesStopTheBuildWithFileAndLine)
{
    struct Case
    {
        const char* name;
        const char* map;
        const char* message;
    };
    const Case cases[] = {
        {"unknown character", "map\n#.#\n#?#\n", "bad.map:3: error: column 2: character '?'"},
        {"ragged rows", "map\n###\n##\n", "bad.map:3: error: row is 2 cells wide"},
        {"no rows", "map\n", "bad.map:2: error: no map rows"},
        {"stray text", "hello\nmap\n#\n", "bad.map:1: error: expected 'legend'"},
        {"bad legend entry", "legend\nxx = coin\nmap\n#\n", "bad.map:2: error: expected a legend entry"},
        {"two markers", "legend\nx = coin + start + fake\nmap\nx\n", "bad.map:2: error: a legend entry names"},
        {"wider than the screen", "map\n.........................................\n",
         "bad.map:2: error: row is 41 cells wide: a level is at most 40 x 22 cells, the screen"},
        {"taller than the screen", "map\n.\n.\n.\n.\n.\n.\n.\n.\n.\n.\n.\n.\n.\n.\n.\n.\n.\n.\n.\n.\n.\n.\n.\n",
         "bad.map:24: error: row 23: a level is at most 40 x 22 cells, the screen"},
    };
    for (const Case& c : cases)
    {
        TempDir data;
        data.WriteFile("levels/legend.txt", SHARED_LEGEND);
        data.WriteFile("levels/bad.map", c.map);
        ToolRun run = RunTool("levelgen", {data.GetPath()});
        EXPECT_EQ(run.exitCode, 1) << c.name;
        // Some messages are only the beginning of the reported text, so this looks for a part and
        // not for equality.
        EXPECT_NE(run.output.find(c.message), std::string::npos) << c.name << ": " << run.output;
        // ReadFileText gives an empty text for a missing file, so no separate existence check is
        // needed.
        EXPECT_EQ(ReadFileText(data.Join("levels/bad.xml")), "") << c.name << ": no level file";
    }
}

// What is not a level source is refused with its reason, never read without end: a missing file, a
// device or a pipe in a map's place (through a link, so the name is a map's), a file far longer
// than any map, and a map with a mistake on every line, whose errors are counted beyond a cap.
TEST(Levelgen, RefusesWhatIsNoSourceAndCapsWhatIsPrinted)
{
    TempDir data;
    const std::string built = std::string(TAVRIN_BUILD_DIR) + "/data";  // the shipped tile set and legend
    std::string longMap = "map\n";
    for (int i = 0; i < 10001; ++i)
        longMap += "#\n";
    std::string wrongMap = "map\n";
    for (int i = 0; i < 22; ++i)
        wrongMap += std::string(40, '?') + "\n";
    data.WriteFile("long.map", longMap);
    data.WriteFile("wrong.map", wrongMap);
    ASSERT_EQ(0, symlink("/dev/zero", data.Join("zero.map").c_str()));
    ASSERT_EQ(0, mkfifo(data.Join("pipe.map").c_str(), 0600));
    ASSERT_EQ(0, symlink("/dev/zero", data.Join("zero.tmx").c_str()));
    struct Case
    {
        const char* name;
        const char* source;
        const char* message;  // after the source's path
    };
    const Case cases[] = {
        {"a file that is not there", "none.map", ":0: error: cannot open the file: No such file or directory"},
        {"a device", "zero.map", ":0: error: cannot open the file: it is a device, not a regular file"},
        {"a named pipe", "pipe.map", ":0: error: cannot open the file: it is a named pipe, not a regular file"},
        {"a device as a Tiled map", "zero.tmx", ":0: error: cannot read the file: it is a device"},
        {"more lines than any map", "long.map", ":10001: error: more than 10000 lines"},
        {"a mistake in every cell", "wrong.map", ":3: error: column 21: character '?'"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ToolRun run = RunTool("levelgen", {"--level", data.Join(c.source), data.Join("out.xml"), "--data", built});
        EXPECT_EQ(1, run.exitCode) << run.output;
        EXPECT_NE(std::string::npos, run.output.find(data.Join(c.source) + c.message)) << run.output;
        EXPECT_FALSE(fs::exists(data.Join("out.xml")));
    }
    // 880 mistakes: a hundred lines and the count, not 880 lines.
    ToolRun wrong = RunTool("levelgen", {"--level", data.Join("wrong.map"), data.Join("out.xml"), "--data", built});
    EXPECT_NE(std::string::npos, wrong.output.find("levelgen: 100 errors; any further ones are counted, not printed"))
        << wrong.output;
    EXPECT_EQ(101, std::count(wrong.output.begin(), wrong.output.end(), '\n')) << wrong.output;
}

// A cell holds one drawn tile: an object placed among a backdrop takes the tile that draws it over
// that backdrop, when the tile set has one, and an empty cell under a sprite takes the backdrop.
TEST(Levelgen, ObjectsAmongABackdropShowTheBackdropAroundThem)
{
    TempDir data;
    data.WriteFile("levels/legend.txt", ": = back_stone\n# = stone_wall\n. = empty\nc = coin\nt = torch\n"
                                        "o = empty + eightball\nf = empty + fake\nS = empty + start\n");
    std::string tiles;
    for (const char* id : {"empty", "stone_wall", "back_stone", "coin", "torch", "coin_on_back_stone"})
        tiles += std::string("<tile id=\"") + id + "\" layer=\"0\" image=\"x.png\" collision=\"" +
                 (std::string(id).find("coin") == 0 ? "treasure" : "empty") + "\" />\n";
    for (const char* id : {"empty", "eightball", "fake", "start"})
        tiles += std::string("<tile id=\"") + id + "\" layer=\"1\" image=\"x.png\" />\n";
    data.WriteFile("tileset.xml", "<tileset>\n" + tiles + "</tileset>\n");
    struct Case
    {
        const char* name;
        const char* rows;
        const char* layer0;  // the middle row of the level file's tile layer
    };
    const Case cases[] = {
        {"a coin inside the backdrop", ":::\n:c:\n:::\n", "back_stone coin_on_back_stone back_stone"},
        {"a coin in a tunnel of backdrop", "###\n:c:\n###\n", "back_stone coin_on_back_stone back_stone"},
        {"a coin with one backdrop neighbour", "###\n:c#\n###\n", "back_stone coin stone_wall"},
        {"an object with no composed tile", ":::\n:t:\n:::\n", "back_stone torch back_stone"},
        {"a sprite's cell", ":::\n:o:\n:::\n", "back_stone back_stone back_stone"},
        {"the start", ":::\n:S:\n:::\n", "back_stone back_stone back_stone"},
        {"an empty cell without a marker", ":::\n:.:\n:::\n", "back_stone empty back_stone"},
        {"a fake wall's empty cell, which must draw nothing over the sprites", ":::\n:f:\n:::\n",
         "back_stone empty back_stone"},
        {"a sprite among walls", "###\n#o#\n###\n", "stone_wall empty stone_wall"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        data.WriteFile("room.map", std::string("map\n") + c.rows);
        ToolRun run =
            RunTool("levelgen", {"--level", data.Join("room.map"), data.Join("room.xml"), "--data", data.GetPath()});
        ASSERT_EQ(0, run.exitCode) << run.output;
        const std::string layer0 = LayerText(ReadFileText(data.Join("room.xml")), 0);
        EXPECT_EQ(std::string(c.layer0) + "\n",
                  layer0.substr(layer0.find('\n') + 1, layer0.rfind('\n', layer0.size() - 2) - layer0.find('\n')))
            << layer0;
    }
}

// The composed tile's picture, made by the build: the object's opaque pixels, the backdrop elsewhere.
TEST(Levelgen, AComposedTileIsTheObjectDrawnOverTheBackdrop)
{
    const std::string tiles = std::string(TAVRIN_BUILD_DIR) + "/data/gfx/tiles/";
    PngImage coin, backdrop, composed;
    ASSERT_TRUE(ReadPng(tiles + "coin.png", coin));
    ASSERT_TRUE(ReadPng(tiles + "back_stone.png", backdrop));
    ASSERT_TRUE(ReadPng(tiles + "composed/coin_on_back_stone.png", composed));
    int opaque = 0, through = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
        {
            const bool coinThere = coin.Pixel(x, y)[3] == 255;
            EXPECT_EQ(coinThere ? coin.PixelRgba(x, y) : backdrop.PixelRgba(x, y), composed.PixelRgba(x, y))
                << x << "," << y;
            (coinThere ? opaque : through)++;
        }
    EXPECT_GT(opaque, 0);
    EXPECT_GT(through, 0);
}

TEST(Levelgen, StaleLevelFileIsRegeneratedFromItsMap)
{
    TempDir data;
    data.WriteFile("levels/legend.txt", SHARED_LEGEND);
    data.WriteFile("levels/a.map", "map\n#S#\n");
    ASSERT_EQ(RunTool("levelgen", {data.GetPath()}).exitCode, 0);
    std::string xmlPath = data.Join("levels/a.xml");
    // The level file is the build's, not a source: whatever was left there, the map wins.
    std::string first = ReadFileText(xmlPath);
    // Written after the map, so a tool that skipped level files newer than their maps would keep
    // the stale text and fail here.
    data.WriteFile("levels/a.xml", "stale");
    ASSERT_EQ(RunTool("levelgen", {data.GetPath()}).exitCode, 0);
    EXPECT_EQ(ReadFileText(xmlPath), first);
}

// The map's first comment line goes into an XML comment, which may hold neither "--" nor a last
// "-"; whatever the line says, a conforming parser takes the level file and the text stays legible.
TEST(Levelgen, HeaderLineBecomesACommentThatConformingParsersAccept)
{
    struct Case
    {
        const char* name;
        const char* header;
        const char* comment;  // what the level file's comment says after "edit that file instead. "
    };
    // Hyphens in a run are spaced apart, so "a --> b" becomes "a - -> b", and a hyphen at the end
    // is dropped. Valid UTF-8 passes unchanged, but stray bytes and control characters vanish: the
    // lone \xc3 between two spaces leaves both, hence the double space in "caf  end".
    const Case cases[] = {
        {"double hyphen", "# first steps -- then the planks", "first steps - - then the planks"},
        {"comment end", "# a --> b", "a - -> b"},
        {"long dash run", "# a ---- b", "a - - - - b"},
        {"trailing hyphen", "# up and down-", "up and down"},
        {"markup characters", "# keys < doors & walls > spikes", "keys < doors & walls > spikes"},
        {"non-ASCII letter", "# caf\xc3\xa9 na\xc3\xafve \xe2\x86\x92 \xf0\x9f\x97\x9d",
         "caf\xc3\xa9 na\xc3\xafve \xe2\x86\x92 \xf0\x9f\x97\x9d"},
        {"bytes that are no UTF-8", "# caf\xe9 \xc3 end", "caf  end"},
        {"control characters", "# a\x01\x1b b", "a b"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TempDir data;
        data.WriteFile("levels/legend.txt", SHARED_LEGEND);
        // The header must be the first line, because it is the map's first comment that reaches
        // the level file.
        data.WriteFile("levels/q/room.map", std::string(c.header) + "\nmap\n#S#\n");
        ToolRun run = RunTool("levelgen", {data.GetPath()});
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const std::string xmlPath = data.Join("levels/q/room.xml");
        const std::string xml = ReadFileText(xmlPath);
        // Including the closing " -->" proves that nothing follows the expected text inside the
        // comment.
        EXPECT_NE(xml.find(std::string("edit that file instead. ") + c.comment + " -->\n"), std::string::npos) << xml;
        ToolRun lint = RunProgram("xmllint", {"--noout", xmlPath});
        EXPECT_EQ(lint.exitCode, 0) << lint.output;
        // With --noout xmllint prints only diagnostics, so an empty output also rules out warnings
        // that leave the exit code at 0.
        EXPECT_EQ(lint.output, "");
        // The odd header must not disturb the cells: "S" still stands on an empty tile between two
        // walls.
        EXPECT_EQ(LayerText(xml, 0), "stone_wall empty stone_wall\n");
    }
}
