// tiled_test.cpp -- levels in Tiled: the tile set the build makes for it, every shipped level to a
// Tiled map and back unchanged, every encoding levelgen reads, one clear line for each bad map,
// and Tiled's own renderer showing each exported map as the game shows the level
#include "support/png_io.h"
#include "support/test_support.h"
#include "tools/run_tool.h"

#include "utils/xml_file.h"

#include <gtest/gtest.h>
#include <tinyxml.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

const std::string BUILD = TAVRIN_BUILD_DIR;
const int TILE = 8;

std::string Attr(const TiXmlElement* e, const char* name) { return e->Attribute(name) ? e->Attribute(name) : ""; }

// Every level file the build made, relative to the build folder ("data/levels/test/level01.xml").
std::vector<std::string> ShippedLevels()
{
    std::vector<std::string> levels;
    std::error_code error;
    if (!fs::is_directory(BUILD + "/data/levels", error))
        return levels;  // the test cases are listed before the content is built
    for (const auto& entry : fs::recursive_directory_iterator(BUILD + "/data/levels"))
        if (entry.is_regular_file() && entry.path().extension() == ".xml" && entry.path().filename() != "quest.xml")
            levels.push_back(fs::relative(entry.path(), BUILD).generic_string());
    std::sort(levels.begin(), levels.end());
    return levels;
}

std::string Lines(const std::string& text) { return std::to_string(std::count(text.begin(), text.end(), '\n')); }

// The tile number Tiled gives to the tile with this id on this layer, read from the .tsx.
std::map<std::pair<int, std::string>, int> TsxSlots()
{
    std::map<std::pair<int, std::string>, int> slots;
    TiXmlDocument tsx;
    tsx.LoadFile((BUILD + "/data/tiled/tavrin.tsx").c_str());
    for (const TiXmlElement* tile = tsx.RootElement() ? tsx.RootElement()->FirstChildElement("tile") : nullptr; tile;
         tile = tile->NextSiblingElement("tile"))
    {
        std::string id;
        int layer = -1;
        for (const TiXmlElement* p = tile->FirstChildElement("properties")->FirstChildElement("property"); p;
             p = p->NextSiblingElement("property"))
        {
            if (Attr(p, "name") == "id")
                id = Attr(p, "value");
            if (Attr(p, "name") == "layer")
                layer = std::atoi(Attr(p, "value").c_str());
        }
        slots[{layer, id}] = std::atoi(Attr(tile, "id").c_str());
    }
    return slots;
}

std::string Base64(const std::vector<uint8_t>& bytes)
{
    static const char* const DIGITS = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3)
    {
        uint32_t n =
            bytes[i] << 16 | (i + 1 < bytes.size() ? bytes[i + 1] << 8 : 0) | (i + 2 < bytes.size() ? bytes[i + 2] : 0);
        out += DIGITS[n >> 18 & 63];
        out += DIGITS[n >> 12 & 63];
        out += i + 1 < bytes.size() ? DIGITS[n >> 6 & 63] : '=';
        out += i + 2 < bytes.size() ? DIGITS[n & 63] : '=';
    }
    return out;
}

std::vector<uint8_t> LittleEndian(const std::vector<uint32_t>& gids)
{
    std::vector<uint8_t> bytes;
    for (uint32_t g : gids)
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(uint8_t(g >> shift));
    return bytes;
}

std::vector<uint8_t> Zlib(const std::vector<uint8_t>& bytes)
{
    uLongf size = compressBound(bytes.size());
    std::vector<uint8_t> out(size);
    compress2(out.data(), &size, bytes.data(), bytes.size(), 9);
    out.resize(size);
    return out;
}

// A small Tiled map as a designer saves it: 3 x 2 cells, the game's tile set, the two layers'
// data as given (the inside of each "data" element with its attributes).
struct TinyMap
{
    std::string mapAttributes =
        "orientation=\"orthogonal\" width=\"3\" height=\"2\" tilewidth=\"8\" tileheight=\"8\" infinite=\"0\"";
    std::string tileSet = "<tileset firstgid=\"1\" source=\"../somewhere/else/tavrin.tsx\"/>";
    std::string tilesLayer = "<layer id=\"1\" name=\"tiles\" width=\"3\" height=\"2\">";
    std::string tilesData;
    std::string markersLayer = "<layer id=\"2\" name=\"markers\" width=\"3\" height=\"2\">";  // "": none
    std::string markersData;

    std::string Text() const
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.8\" " + mapAttributes +
               ">\n"
               " <properties><property name=\"comment\" value=\"a tiny room &amp; a coin\"/></properties>\n " +
               tileSet + "\n " + tilesLayer + "\n  " + tilesData + "\n </layer>\n" +
               (markersLayer.empty() ? "" : " " + markersLayer + "\n  " + markersData + "\n </layer>\n") + "</map>\n";
    }
};

class TmxReading : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto slots = TsxSlots();
        ASSERT_TRUE(slots.count({0, "stone_wall"}) && slots.count({0, "coin"}) && slots.count({1, "start"}));
        mWall = slots.at({0, "stone_wall"}) + 1;
        mCoin = slots.at({0, "coin"}) + 1;
        mStart = slots.at({1, "start"}) + 1;
        mTiles = {mWall, mCoin, mWall, 0, 0, mWall};
        mMarkers = {0, 0, 0, mStart, 0, 0};
    }

    std::string Csv(const std::vector<uint32_t>& gids) const
    {
        std::string csv = "<data encoding=\"csv\">\n";
        for (size_t i = 0; i < gids.size(); i++)
            csv += std::to_string(gids[i]) + (i + 1 < gids.size() ? "," : "") + (i % 3 == 2 ? "\n" : "");
        return csv + "</data>";
    }

    TinyMap Map() const
    {
        TinyMap map;
        map.tilesData = Csv(mTiles);
        map.markersData = Csv(mMarkers);
        return map;
    }

    // levelgen --level on the map's text; the level file's text, or "" when there is none.
    ToolRun Convert(const TinyMap& map, std::string& level)
    {
        const std::string in = mDir.WriteFile("room.tmx", map.Text());
        const std::string out = mDir.WriteFile("room.xml", "stale");
        ToolRun run = RunTool("levelgen", {"--level", in, out});
        level = fs::exists(out) ? ReadFileText(out) : "";
        return run;
    }

    TempDir mDir;
    uint32_t mWall = 0, mCoin = 0, mStart = 0;
    std::vector<uint32_t> mTiles, mMarkers;
};

bool IsInstalled(const std::string& program) { return RunProgram("sh", {"-c", "command -v " + program}).exitCode == 0; }

}  // namespace

// Tiled is installed for CI (scripts/deps.sh tiled), where its absence fails; elsewhere the
// tests that run it are skipped.
#define SKIP_WITHOUT_TILED(program)                                                                                    \
    if (!IsInstalled(program))                                                                                         \
    {                                                                                                                  \
        if (std::getenv("CI"))                                                                                         \
            FAIL() << program << " is missing: bash scripts/deps.sh tiled";                                            \
        GTEST_SKIP() << program << " (package tiled) is not installed: bash scripts/deps.sh tiled";                    \
    }

// Every id of both layers of data/tileset.xml is a tile in Tiled, with its id, layer and collision
// class as properties, and its place in the atlas shows its own picture.
TEST(TiledTileSet, EveryTileOfBothLayersIsATiledTileWithItsPropertiesAndPicture)
{
    TiXmlDocument tileSet, tsx;
    ASSERT_TRUE(tileSet.LoadFile((BUILD + "/data/tileset.xml").c_str()));
    ASSERT_TRUE(tsx.LoadFile((BUILD + "/data/tiled/tavrin.tsx").c_str()));
    const TiXmlElement* root = tsx.RootElement();
    ASSERT_EQ(Attr(root, "tilewidth"), "8");
    ASSERT_EQ(Attr(root, "tileheight"), "8");
    const TiXmlElement* image = root->FirstChildElement("image");
    ASSERT_TRUE(image);
    PngImage atlas;
    ASSERT_TRUE(ReadPng(BUILD + "/data/tiled/" + Attr(image, "source"), atlas));
    EXPECT_EQ(std::to_string(atlas.width), Attr(image, "width"));
    EXPECT_EQ(std::to_string(atlas.height), Attr(image, "height"));
    const int columns = std::atoi(Attr(root, "columns").c_str());
    ASSERT_GT(columns, 0);

    // id, layer and collision of every tile of the .tsx, by its number.
    std::map<std::string, int> numbers;  // "layer/id" -> tile number
    std::map<int, std::string> collisions;
    for (const TiXmlElement* tile = root->FirstChildElement("tile"); tile; tile = tile->NextSiblingElement("tile"))
    {
        std::map<std::string, std::string> properties;
        for (const TiXmlElement* p = tile->FirstChildElement("properties")->FirstChildElement("property"); p;
             p = p->NextSiblingElement("property"))
            properties[Attr(p, "name")] = Attr(p, "value");
        const int number = std::atoi(Attr(tile, "id").c_str());
        EXPECT_TRUE(numbers.emplace(properties["layer"] + "/" + properties["id"], number).second) << properties["id"];
        collisions[number] = properties["collision"];
    }
    int checked = 0;
    for (const TiXmlElement* tile = tileSet.RootElement()->FirstChildElement("tile"); tile;
         tile = tile->NextSiblingElement("tile"))
    {
        const std::string key = Attr(tile, "layer") + "/" + Attr(tile, "id");
        SCOPED_TRACE(key);
        ASSERT_TRUE(numbers.count(key));
        const int number = numbers[key];
        EXPECT_EQ(collisions[number], tile->Attribute("collision") ? Attr(tile, "collision") : "empty");
        PngImage picture;
        ASSERT_TRUE(ReadPng(BUILD + "/" + Attr(tile, "image"), picture));
        const int left = number % columns * TILE, top = number / columns * TILE;
        int differing = 0;
        for (int y = 0; y < TILE; y++)
            for (int x = 0; x < TILE; x++)
                differing += picture.PixelRgba(x, y) != atlas.PixelRgba(left + x, top + y);
        EXPECT_EQ(differing, 0);
        checked++;
    }
    EXPECT_EQ(checked, static_cast<int>(numbers.size())) << "the .tsx has tiles that the tile set has not";
}

// Every shipped level to a Tiled map (well-formed XML) and back: the very same level file, byte for byte.
TEST(TiledRoundTrip, EveryShippedLevelComesBackIdentical)
{
    TempDir dir;
    const std::vector<std::string> levels = ShippedLevels();
    ASSERT_GT(levels.size(), 1u);
    for (const std::string& level : levels)
    {
        SCOPED_TRACE(level);
        const std::string name =
            fs::path(level).stem().string() + "_" + fs::path(level).parent_path().filename().string();
        const std::string tmx = dir.Join(name + ".tmx"), back = dir.Join(name + ".xml");
        ToolRun out = RunTool("levelgen", {"--to-tmx", BUILD + "/" + level, tmx});
        ASSERT_EQ(out.exitCode, 0) << out.output;
        ToolRun lint = RunProgram("xmllint", {"--noout", tmx});
        EXPECT_EQ(lint.exitCode, 0) << lint.output;
        ToolRun in = RunTool("levelgen", {"--level", tmx, back});
        ASSERT_EQ(in.exitCode, 0) << in.output;
        EXPECT_EQ(ReadFileText(back), ReadFileText(BUILD + "/" + level));
    }
    std::printf("round trip: %zu levels, every one identical\n", levels.size());
}

// A map made in Tiled shows the backdrop around its objects as a character map does: a coin painted
// among back_stone comes out as the coin drawn on back_stone.
TEST(TiledRoundTrip, ACoinPaintedAmongTheBackdropTakesTheBackdropTile)
{
    TempDir dir;
    dir.WriteFile("plain.xml", "<tilemap tilecountx=\"3\" tilecounty=\"3\">\n"
                               "<tiles layer=\"0\">back_stone back_stone back_stone back_stone coin back_stone "
                               "stone_wall stone_wall stone_wall</tiles>\n"
                               "<tiles layer=\"1\">empty empty empty empty start empty empty empty empty</tiles>\n"
                               "</tilemap>\n");
    ASSERT_EQ(RunTool("levelgen", {"--to-tmx", dir.Join("plain.xml"), dir.Join("room.tmx")}).exitCode, 0);
    ToolRun in = RunTool("levelgen", {"--level", dir.Join("room.tmx"), dir.Join("room.xml")});
    ASSERT_EQ(in.exitCode, 0) << in.output;
    EXPECT_NE(ReadFileText(dir.Join("room.xml")).find("back_stone coin_on_back_stone back_stone"), std::string::npos)
        << ReadFileText(dir.Join("room.xml"));
}

// The encodings Tiled saves with: CSV, XML, base64 plain and zlib; all give the same level.
TEST_F(TmxReading, EveryEncodingGivesTheSameLevel)
{
    const std::vector<uint8_t> tiles = LittleEndian(mTiles), markers = LittleEndian(mMarkers);
    auto xml = [](const std::vector<uint32_t>& gids)
    {
        std::string data = "<data>";
        for (uint32_t g : gids)
            data += g ? "<tile gid=\"" + std::to_string(g) + "\"/>" : "<tile/>";
        return data + "</data>";
    };
    struct Case
    {
        const char* name;
        std::string tiles, markers;
    };
    const Case cases[] = {
        {"csv", Csv(mTiles), Csv(mMarkers)},
        {"xml", xml(mTiles), xml(mMarkers)},
        {"base64", "<data encoding=\"base64\">\n   " + Base64(tiles) + "\n  </data>",
         "<data encoding=\"base64\">" + Base64(markers) + "</data>"},
        {"base64 zlib", "<data encoding=\"base64\" compression=\"zlib\">" + Base64(Zlib(tiles)) + "</data>",
         "<data encoding=\"base64\" compression=\"zlib\">\n" + Base64(Zlib(markers)) + "\n</data>"},
    };
    const std::string expected = "<tilemap tilecountx=\"3\" tilecounty=\"2\">\n"
                                 "<tiles layer=\"0\">\nstone_wall coin stone_wall\nempty empty stone_wall\n</tiles>\n"
                                 "<tiles layer=\"1\">\nempty empty empty\nstart empty empty\n</tiles>\n</tilemap>\n";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TinyMap map = Map();
        map.tilesData = c.tiles;
        map.markersData = c.markers;
        std::string level;
        ToolRun run = Convert(map, level);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(run.output, "");
        EXPECT_NE(level.find(expected), std::string::npos) << level;
        EXPECT_NE(level.find("edit that file instead. a tiny room & a coin -->"), std::string::npos) << level;
    }
}

// What Tiled itself writes when it saves an exported map, with the tile set referred to or
// embedded in the map, reads back as the very same level.
TEST(TiledEditor, MapsSavedByTiledReadBackIdentical)
{
    SKIP_WITHOUT_TILED("tiled");
    TempDir dir;
    const std::vector<std::string> levels = ShippedLevels();
    ASSERT_GT(levels.size(), 1u);
    for (const std::string& level : levels)
    {
        SCOPED_TRACE(level);
        const std::string name =
            fs::path(level).stem().string() + "_" + fs::path(level).parent_path().filename().string();
        const std::string ours = dir.Join(name + ".tmx");
        ASSERT_EQ(RunTool("levelgen", {"--to-tmx", BUILD + "/" + level, ours}).exitCode, 0);
        for (const char* embed : {"", "--embed-tilesets"})
        {
            SCOPED_TRACE(*embed ? "tile set embedded" : "tile set referred to");
            const std::string saved = dir.Join(name + "_saved.tmx"), back = dir.Join(name + ".xml");
            std::vector<std::string> args = {"QT_QPA_PLATFORM=offscreen", "tiled"};
            if (*embed)
                args.push_back(embed);
            args.insert(args.end(), {"--export-map", "tmx", ours, saved});
            ToolRun save = RunProgram("env", args);
            ASSERT_EQ(save.exitCode, 0) << save.output;
            ToolRun in = RunTool("levelgen", {"--level", saved, back});
            ASSERT_EQ(in.exitCode, 0) << in.output;
            EXPECT_EQ(ReadFileText(back), ReadFileText(BUILD + "/" + level));
        }
    }
}

// An exported map carries its tile set beside it: moved elsewhere (an add-on's folder shipped to
// someone else), Tiled still finds every tile, and what it saves reads back as the same level.
// --tiled-kit writes the same tile set into a folder of one's own, for new maps.
TEST(TiledEditor, AnExportedMapKeepsItsTilesWhereverItsFolderGoes)
{
    SKIP_WITHOUT_TILED("tiled");
    TempDir dir;
    const std::string level = ShippedLevels().front();
    ASSERT_EQ(RunTool("levelgen", {"--to-tmx", BUILD + "/" + level, dir.Join("made/room.tmx")}).exitCode, 0);
    fs::create_directories(dir.Join("far"));
    fs::rename(dir.Join("made"), dir.Join("far/shipped"));
    EXPECT_NE(ReadFileText(dir.Join("far/shipped/room.tmx")).find("source=\"tavrin.tsx\""), std::string::npos);
    ToolRun save = RunProgram("env", {"QT_QPA_PLATFORM=offscreen", "tiled", "--embed-tilesets", "--export-map", "tmx",
                                      dir.Join("far/shipped/room.tmx"), dir.Join("saved.tmx")});
    ASSERT_EQ(save.exitCode, 0) << save.output;
    ToolRun in = RunTool("levelgen", {"--level", dir.Join("saved.tmx"), dir.Join("back.xml")});
    ASSERT_EQ(in.exitCode, 0) << in.output;
    EXPECT_EQ(ReadFileText(dir.Join("back.xml")), ReadFileText(BUILD + "/" + level));

    ToolRun kit = RunTool("levelgen", {"--tiled-kit", dir.Join("kit")});
    ASSERT_EQ(kit.exitCode, 0) << kit.output;
    EXPECT_EQ(ReadFileText(dir.Join("kit/tavrin.tsx")), ReadFileText(BUILD + "/data/tiled/tavrin.tsx"));
    EXPECT_EQ(ReadFileText(dir.Join("kit/tavrin.png")), ReadFileText(BUILD + "/data/tiled/tavrin.png"));
}

// A map that cannot be a level: one line naming the file and what is wrong, and no level file
// (not even the one an earlier run left).
TEST_F(TmxReading, BadMapsGiveOneErrorLineAndNoLevelFile)
{
    struct Case
    {
        const char* name;
        TinyMap map;
        const char* message;
    };
    auto with = [this](auto change)
    {
        TinyMap map = Map();
        change(map);
        return map;
    };
    auto replace = [](std::string& text, const std::string& from, const std::string& to)
    { text.replace(text.find(from), from.size(), to); };
    std::vector<uint32_t> flipped = mTiles, unknown = mTiles, marker = mTiles, shortData = mTiles;
    flipped[1] |= 0x80000000u;
    unknown[2] = 100000;
    marker[0] = mStart;
    shortData.pop_back();
    const std::vector<Case> cases = {
        {"wrong orientation", with([&](TinyMap& m) { replace(m.mapAttributes, "orthogonal", "isometric"); }),
         ":2: error: orientation is \"isometric\"; a level is an orthogonal map"},
        {"wrong tile size", with([&](TinyMap& m) { replace(m.mapAttributes, "tilewidth=\"8\"", "tilewidth=\"16\""); }),
         ":2: error: tiles are 16 x 8 pixels; a level's are 8 x 8"},
        {"missing layer", with([&](TinyMap& m) { m.markersLayer = ""; }), "error: no tile layer named \"markers\""},
        {"unknown tile", with([&](TinyMap& m) { m.tilesData = Csv(unknown); }),
         "error: layer \"tiles\", column 3, row 1: tile 100000 is no tile of the game's tile set"},
        {"marker in the tiles layer", with([&](TinyMap& m) { m.tilesData = Csv(marker); }),
         "error: layer \"tiles\", column 1, row 1: \"start\" belongs in the \"markers\" layer"},
        {"flipped tile", with([&](TinyMap& m) { m.tilesData = Csv(flipped); }),
         "error: layer \"tiles\", column 2, row 1: a flipped or rotated tile; levels have none"},
        {"map size other than the data's", with([&](TinyMap& m) { m.tilesData = Csv(shortData); }),
         "error: layer \"tiles\" holds 5 tiles; the map's 3 x 2 cells need 6"},
        {"layer size other than the map's",
         with([&](TinyMap& m) { replace(m.markersLayer, "width=\"3\"", "width=\"4\""); }),
         "error: layer \"markers\" is 4 x 2 cells, the map 3 x 2"},
        {"zlib data that does not inflate",
         with(
             [&](TinyMap& m)
             {
                 m.tilesData = "<data encoding=\"base64\" compression=\"zlib\">" +
                               Base64({0x78, 0x9c, 1, 2, 3, 4, 5, 6, 7, 8}) + "</data>";
             }),
         "error: layer \"tiles\": the zlib data does not inflate"},
        {"gzip data",
         with([&](TinyMap& m) { m.tilesData = "<data encoding=\"base64\" compression=\"gzip\">AAAA</data>"; }),
         "error: layer \"tiles\": compression \"gzip\" is not read; save the map with zlib or none"},
        {"larger than the screen",
         with([&](TinyMap& m) { replace(m.mapAttributes, "width=\"3\" height=\"2\"", "width=\"41\" height=\"2\""); }),
         ":2: error: the map is 41 x 2 cells: a level is at most 40 x 22 cells, the screen (levels are never "
         "scrolled)"},
        {"taller than the screen",
         with([&](TinyMap& m) { replace(m.mapAttributes, "width=\"3\" height=\"2\"", "width=\"3\" height=\"23\""); }),
         ":2: error: the map is 3 x 23 cells: a level is at most 40 x 22 cells"},
        {"another tile set", with([&](TinyMap& m) { m.tileSet = "<tileset firstgid=\"1\" source=\"dungeon.tsx\"/>"; }),
         ":2: error: the map does not use the game's tile set tavrin.tsx"},
        {"infinite map", with([&](TinyMap& m) { replace(m.mapAttributes, "infinite=\"0\"", "infinite=\"1\""); }),
         ":2: error: an infinite map; a level is a map of fixed size"},
        // Refused by the XML reader before they are read: the reason is the reader's own.
        {"larger than an XML file may be",
         with([&](TinyMap& m) { m.tileSet = "<!--" + std::string(MAX_XML_FILE_BYTES, '-') + "-->" + m.tileSet; }),
         "error: cannot read the file: larger than the 8 MiB an XML file may have"},
        {"nested deeper than the readers go",
         with(
             [&](TinyMap& m)
             {
                 std::string open, close;
                 for (int i = 0; i < MAX_XML_DEPTH; i++)
                 {
                     open += "<x>";
                     close += "</x>";
                 }
                 m.tileSet = open + close + m.tileSet;
             }),
         "error: cannot read the file: nested deeper than 256 elements"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string level;
        ToolRun run = Convert(c.map, level);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(Lines(run.output), "1") << run.output;
        EXPECT_NE(run.output.find(mDir.Join("room.tmx") + ":"), std::string::npos) << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
        EXPECT_EQ(level, "") << "a level file was left";
    }
}

// Tiled's own renderer draws every exported map's tile layer as the game draws the level on its
// first frame, cell for cell. Cells the game covers with something else on that frame are left
// out: the hearts and the spell counter in the top row, and every sprite's 8 x 8 picture (at its
// anchor, from the replay's trace). One case a level, so that they run side by side.
class TiledRasterizer : public ::testing::TestWithParam<std::string>
{
};

// The sprites' anchors on the first frame of a replay's trace ("1 X Y state hearts | x,y x,y ...").
std::vector<std::pair<int, int>> FirstFrameAnchors(const std::string& traceText)
{
    std::istringstream trace(traceText);
    std::string word;
    std::vector<std::pair<int, int>> anchors;
    int frame = 0, x = 0, y = 0;
    trace >> frame >> word;
    if (word != "-" && std::istringstream(word) >> x && trace >> y)
        anchors.push_back({x, y});
    while (trace >> word && word != "|")
    {
    }
    while (trace >> word && std::sscanf(word.c_str(), "%d,%d", &x, &y) == 2)
        anchors.push_back({x, y});
    EXPECT_EQ(frame, 1);
    return anchors;
}

TEST_P(TiledRasterizer, ExportedMapShowsTheGamesTilesCellForCell)
{
    SKIP_WITHOUT_TILED("tmxrasterizer");
    const std::string level = GetParam();
    TempDir dir;
    const std::string tmx = dir.Join("level.tmx"), tiled = dir.Join("tiled.png"), frames = dir.Join("frames");
    ASSERT_EQ(RunTool("levelgen", {"--to-tmx", BUILD + "/" + level, tmx}).exitCode, 0);
    ToolRun raster = RunProgram(
        "env", {"QT_QPA_PLATFORM=offscreen", "tmxrasterizer", "--no-smoothing", "--hide-layer", "markers", tmx, tiled});
    ASSERT_EQ(raster.exitCode, 0) << raster.output;
    const std::string script = dir.WriteFile("first_frame.txt", "level " + level + "\nwait 1\n");
    ToolRun replay = RunTool("replay", {"--png-frames", "1", "--out", frames, "--trace", frames + ".trace", script});
    ASSERT_EQ(replay.exitCode, 0) << replay.output;

    PngImage map, game;
    ASSERT_TRUE(ReadPng(tiled, map));
    ASSERT_TRUE(ReadPng(frames + "/frame_000001.png", game));
    ASSERT_EQ(map.width % TILE, 0);
    ASSERT_EQ(map.height % TILE, 0);
    const int columns = map.width / TILE, rows = map.height / TILE;
    const int offsetX = (game.width - map.width) / 2, offsetY = (game.height - map.height) / 2;

    std::set<std::pair<int, int>> spriteCells;
    for (const auto& a : FirstFrameAnchors(ReadFileText(frames + ".trace")))
        for (int py = a.second - TILE + 1; py <= a.second; py += TILE - 1)
            for (int px = a.first - TILE / 2; px < a.first + TILE / 2; px += TILE - 1)
                spriteCells.insert({(px < 0 ? px - TILE + 1 : px) / TILE, (py < 0 ? py - TILE + 1 : py) / TILE});

    long compared = 0, covered = 0, mismatches = 0;
    std::string firstMismatches;
    for (int row = 0; row < rows; row++)
        for (int col = 0; col < columns; col++)
        {
            // The hearts (three at the start) at the left and the spell counter at the right.
            if (spriteCells.count({col, row}) || (row == 0 && (col < 3 || col >= columns - 12)))
            {
                covered++;
                continue;
            }
            compared++;
            bool same = true;
            for (int py = 0; py < TILE && same; py++)
                for (int px = 0; px < TILE && same; px++)
                {
                    // Tiled draws on a transparent picture, the game on its black screen.
                    const uint8_t* t = map.Pixel(col * TILE + px, row * TILE + py);
                    const uint8_t* g = game.Pixel(offsetX + col * TILE + px, offsetY + row * TILE + py);
                    for (int k = 0; k < 3; k++)
                        same = same && t[k] * t[3] / 255 == g[k];
                }
            if (!same && mismatches++ < 10)
                firstMismatches += " " + std::to_string(col) + "," + std::to_string(row);
        }
    std::printf("rasterizer: %s: %ld cells compared, %ld under sprites or the HUD left out, %ld mismatches\n",
                level.c_str(), compared, covered, mismatches);
    EXPECT_EQ(mismatches, 0) << "cells (column,row) that differ, the first ones:" << firstMismatches;
    EXPECT_GT(compared, long(columns) * rows * 2 / 3);
}

std::string LevelCaseName(const ::testing::TestParamInfo<std::string>& info)
{
    std::string name;
    for (char c : fs::path(info.param).parent_path().filename().string() + "_" + fs::path(info.param).stem().string())
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, TiledRasterizer, ::testing::ValuesIn(ShippedLevels()), LevelCaseName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(TiledRasterizer);

// In the build's run over a data folder, a Tiled map beside the character maps becomes a level
// too, the folder gets the Tiled tile set, and a level with two sources is refused.
TEST(TiledDataFolder, TiledMapsBesideTheCharacterMapsBecomeLevels)
{
    TempDir game;  // the game folder, from which the tile set names its pictures
    const std::string data = game.Join("data");
    const std::vector<uint8_t> grey(8 * 8 * 4, 128);
    fs::create_directories(data + "/gfx");
    ASSERT_TRUE(WritePng(data + "/gfx/wall.png", 8, 8, grey));
    ASSERT_TRUE(WritePng(data + "/gfx/marker.png", 8, 8, grey));
    game.WriteFile("data/tileset.xml",
                   "<tileset>\n"
                   "<tile id=\"empty\" layer=\"0\" image=\"data/gfx/marker.png\" />\n"
                   "<tile id=\"wall\" layer=\"0\" image=\"data/gfx/wall.png\" collision=\"wall\" />\n"
                   "<tile id=\"empty\" layer=\"1\" image=\"data/gfx/marker.png\" />\n"
                   "<tile id=\"start\" layer=\"1\" image=\"data/gfx/marker.png\" />\n</tileset>\n");
    game.WriteFile("data/levels/legend.txt", "# = wall\n. = empty\nS = empty + start\n");
    // wall (the second tile of layer 0) and start (the second of layer 1, from place 128).
    const std::string tmx =
        "<map orientation=\"orthogonal\" width=\"2\" height=\"1\" tilewidth=\"8\" tileheight=\"8\">"
        "<tileset firstgid=\"1\" source=\"../../tiled/tavrin.tsx\"/>"
        "<layer name=\"tiles\" width=\"2\" height=\"1\"><data encoding=\"csv\">2,0</data></layer>"
        "<layer name=\"markers\" width=\"2\" height=\"1\"><data encoding=\"csv\">0,130</data></layer></map>";
    game.WriteFile("data/levels/q/a.tmx", tmx);
    game.WriteFile("data/levels/q/b.tmx", tmx);
    game.WriteFile("data/levels/q/b.map", "map\n#S\n");
    const std::string stale = game.WriteFile("data/levels/q/b.xml", "left from an earlier build");

    ToolRun run = RunTool("levelgen", {data});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.output, data + "/levels/q/b.tmx:0: error: a second source for b.xml beside b.map; keep one\n");
    EXPECT_NE(ReadFileText(data + "/levels/q/a.xml")
                  .find("<tiles layer=\"0\">\nwall empty\n</tiles>\n"
                        "<tiles layer=\"1\">\nempty start\n</tiles>"),
              std::string::npos);
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_NE(ReadFileText(data + "/tiled/tavrin.tsx").find("<property name=\"id\" value=\"start\"/>"),
              std::string::npos);
    EXPECT_TRUE(fs::is_regular_file(data + "/tiled/tavrin.png"));
}

// The whole road of a level made in Tiled: a map as Tiled saves it (CSV and zlib layers, a note
// layer of objects, the tile numbers of the test tile set, tests/fixtures/levels/game), turned into
// a level file by levelgen and proven by a solution script through the replay tool.
TEST(TiledLevel, AMapMadeInTiledIsProvenByItsSolution)
{
    TempDir root, scripts;
    root.WriteFile("data/tileset.xml", ReadFileText(FixturePath("levels/game/tileset.xml")));
    ToolRun convert = RunTool("levelgen", {"--level", FixturePath("tiled/corridor.tmx"),
                                           root.Join("data/levels/corridor.xml"), "--data", root.Join("data")});
    ASSERT_EQ(convert.exitCode, 0) << convert.output;
    const std::string solution = scripts.WriteFile(
        "corridor.perfect.txt", "level data/levels/corridor.xml\nwait 1\nright 200\nwait complete 20\n"
                                "expect complete\nexpect grade perfect\nexpect hurts 0\n");
    ToolRun replay = RunTool("replay", {"--root", root.GetPath(), solution});
    EXPECT_EQ(replay.exitCode, 0) << replay.output;
    EXPECT_NE(replay.output.find("expectations: 3 of 3 held"), std::string::npos) << replay.output;
}
