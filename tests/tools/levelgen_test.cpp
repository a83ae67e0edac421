// levelgen_test.cpp -- character maps become level files the tile map reader takes cell for cell
#include "support/test_support.h"
#include "tools/run_tool.h"

#include <gtest/gtest.h>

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
