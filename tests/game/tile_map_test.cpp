// tile_map_test.cpp -- level files: token counts, layers, the blank map, limits on damaged files
#include "game/tile_map.h"

#include "game/tile_set.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

// A small tile set without pictures: layer 0 starts with "empty", layer 1 with "none".
std::unique_ptr<TileSet> MakeTileSet()
{
    // Tests hand the map a plain pointer to this set, and the map goes on reading tiles through
    // it. The set must outlive the map, so each test declares it first and it is destroyed last.
    std::unique_ptr<TileSet> tileSet(new TileSet());
    const struct
    {
        const char* id;
        int layer;
        TileCollision collision;
    } TILES[] = {
        {"empty", 0, COLLISION_EMPTY}, {"wall", 0, COLLISION_WALL},   {"gold", 0, COLLISION_TREASURE},
        {"none", 1, COLLISION_EMPTY},  {"start", 1, COLLISION_EMPTY},
    };
    // The order of adding counts, since the first tile of a layer is the one that fills a blank
    // map. EXPECT is used because an ASSERT can't return from a function that has a result.
    for (const auto& t : TILES)
        EXPECT_TRUE(tileSet->AddTile(TileDef{t.id, t.layer, nullptr, t.collision}));
    return tileSet;
}

// An expected cell: the stored id, and whether the tile set knows it on that layer.
struct CellCheck
{
    int layer, x, y;
    const char* id;
    // False covers three situations: an id the set lacks, an id it has only on another layer, and
    // an empty id. The stored text is checked apart from this, so an unknown "Wall" is still
    // expected to come back as "Wall".
    bool known;
};

struct LevelCase
{
    const char* name;
    const char* xml;  // null: no file at all
    // What the map reports after loading, not what the file asks for. For a refused file these are
    // the blank map's 40, 22 and 2.
    int sizeX, sizeY, layerCount;
    std::vector<CellCheck> cells;
};

class TileMapReadTest : public ::testing::TestWithParam<LevelCase>
{
};

// Runs once per LevelCase. Create has to give a map in every case, even for a missing or broken
// file, so callers get a level they can read rather than null.
TEST_P(TileMapReadTest, ReadsSizeLayersAndCells)
{
    const LevelCase& c = GetParam();
    TempDir dir;
    // Join only builds a path in the fresh folder, where nothing has been written, so a null xml
    // stands for a file that doesn't exist.
    const std::string path = c.xml ? dir.WriteFile("level.xml", c.xml) : dir.Join("missing.xml");
    std::unique_ptr<TileSet> tileSet = MakeTileSet();
    // Create hands over a plain pointer that the caller owns, hence the unique_ptr around it.
    std::unique_ptr<TileMap> map(TileMap::Create(path, tileSet.get()));
    ASSERT_TRUE(map);
    EXPECT_EQ(c.sizeX, map->GetTileCountX());
    EXPECT_EQ(c.sizeY, map->GetTileCountY());
    EXPECT_EQ(c.layerCount, map->GetLayerCount());
    for (const CellCheck& cell : c.cells)
    {
        // Names the cell in any failure below, as one case checks several cells in the same loop.
        SCOPED_TRACE(testing::Message() << "layer " << cell.layer << " cell " << cell.x << ", " << cell.y);
        EXPECT_EQ(cell.id, map->GetTileId(cell.layer, cell.x, cell.y));
        const TileDef* tile = map->GetTile(cell.layer, cell.x, cell.y);
        // Tile lookup and stored id are separate answers: GetTileId gives the text as kept, while
        // GetTile gives null when the set has no such tile on that layer.
        EXPECT_EQ(cell.known, tile != nullptr);
        if (tile)
        {
            EXPECT_EQ(cell.id, tile->id);
        }
    }
}

// The blank map: 40 x 22, one layer per tile set layer, each cell the layer's first tile.
const std::vector<CellCheck> BLANK = {
    {0, 0, 0, "empty", true},
    {0, 39, 21, "empty", true},
    {1, 0, 0, "none", true},
    {1, 39, 21, "none", true},
};

// Ids fill the grid row by row: in a 3 x 2 map the seventh id has no cell and is dropped, and with
// four ids the last two cells stay empty. The layer count is the highest layer number plus one, so
// layer 2 alone gives 3 and layer 64 gives 65; 65 is refused. One bad element discards the whole
// file, including good layers before it. Each name becomes part of a test name, so it must be
// unique and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Levels, TileMapReadTest,
    ::testing::Values(
        LevelCase{"ExtraIdsAreIgnored",
                  "<tilemap tilecountx='3' tilecounty='2'><tiles layer='0'>wall gold wall empty wall gold "
                  "wall</tiles></tilemap>",
                  3,
                  2,
                  1,
                  {{0, 0, 0, "wall", true}, {0, 2, 1, "gold", true}, {0, 3, 1, "", false}}},
        LevelCase{"MissingIdsAreEmpty",
                  "<tilemap tilecountx='3' tilecounty='2'><tiles layer='0'>wall gold wall empty</tiles></tilemap>",
                  3,
                  2,
                  1,
                  {{0, 0, 1, "empty", true}, {0, 1, 1, "", false}, {0, 2, 1, "", false}}},
        LevelCase{
            "AnyWhiteSpaceSeparatesRowsInOrder",
            "<tilemap tilecountx='2' tilecounty='2'><tiles layer='0'>\n\twall\tgold\n  empty\r\n wall \n</tiles>"
            "<tiles layer='1'>start none none none</tiles></tilemap>",
            2,
            2,
            2,
            {{0, 1, 0, "gold", true}, {0, 0, 1, "empty", true}, {0, 1, 1, "wall", true}, {1, 0, 0, "start", true}}},
        LevelCase{"UnknownIdsAreKeptButReadAsNoTile",
                  "<tilemap tilecountx='2' tilecounty='1'><tiles layer='0'>Wall start</tiles></tilemap>",
                  2,
                  1,
                  1,
                  {{0, 0, 0, "Wall", false}, {0, 1, 0, "start", false}}},
        LevelCase{"TilesWithoutTextGiveEmptyIds",
                  "<tilemap tilecountx='2' tilecounty='1'><tiles layer='0'/><tiles layer='1'></tiles></tilemap>",
                  2,
                  1,
                  2,
                  {{0, 0, 0, "", false}, {1, 1, 0, "", false}}},
        LevelCase{"LayersWithoutTilesElementHaveNoEntries",
                  "<tilemap tilecountx='2' tilecounty='1'><tiles layer='2'>a b</tiles></tilemap>",
                  2,
                  1,
                  3,
                  {{0, 0, 0, "", false}, {1, 1, 0, "", false}, {2, 1, 0, "b", false}}},
        LevelCase{"SecondTilesOfALayerIsNeverRead",
                  "<tilemap tilecountx='2' tilecounty='1'><tiles layer='0'>wall</tiles><tiles layer='0'>gold "
                  "gold</tiles></tilemap>",
                  2,
                  1,
                  1,
                  {{0, 0, 0, "wall", true}, {0, 1, 0, "", false}}},
        LevelCase{"OtherChildrenAndCommentsAreIgnored",
                  "<tilemap tilecountx='1' tilecounty='1'><!-- note --><title>x</title><tiles "
                  "layer='0'>gold</tiles></tilemap>",
                  1,
                  1,
                  1,
                  {{0, 0, 0, "gold", true}}},
        LevelCase{"ZeroSizedMapIsALevel",
                  "<tilemap tilecountx='0' tilecounty='0'><tiles layer='1'>start</tiles></tilemap>",
                  0,
                  0,
                  2,
                  {{1, 0, 0, "", false}}},
        LevelCase{"LargestAllowedSizeIsTheScreen",
                  "<tilemap tilecountx='40' tilecounty='22'><tiles layer='64'>gold</tiles></tilemap>",
                  40,
                  22,
                  65,
                  {{64, 0, 0, "gold", false}, {64, 39, 21, "", false}}},
        // Everything below falls back to the blank map.
        LevelCase{"MissingFile", nullptr, 40, 22, 2, BLANK},
        LevelCase{"MalformedXml", "<tilemap tilecountx='1' tilecounty='1'><tiles layer='0'>gold</til", 40, 22, 2,
                  BLANK},
        LevelCase{"WrongRootElement", "<level tilecountx='1' tilecounty='1'/>", 40, 22, 2, BLANK},
        LevelCase{"MissingWidth", "<tilemap tilecounty='1'/>", 40, 22, 2, BLANK},
        LevelCase{"HeightNotANumber", "<tilemap tilecountx='1' tilecounty='tall'/>", 40, 22, 2, BLANK},
        LevelCase{"TilesWithoutLayer",
                  "<tilemap tilecountx='1' tilecounty='1'><tiles layer='0'>gold</tiles><tiles>gold</tiles></tilemap>",
                  40, 22, 2, BLANK},
        LevelCase{
            "NegativeLayerAfterGoodOnes",
            "<tilemap tilecountx='1' tilecounty='1'><tiles layer='0'>gold</tiles><tiles layer='-1'>x</tiles></tilemap>",
            40, 22, 2, BLANK},
        LevelCase{"LayerAboveLimit", "<tilemap tilecountx='1' tilecounty='1'><tiles layer='65'>x</tiles></tilemap>", 40,
                  22, 2, BLANK},
        LevelCase{"HugeLayerNumber", "<tilemap tilecountx='1' tilecounty='1'><tiles layer='2000000000'/></tilemap>", 40,
                  22, 2, BLANK},
        LevelCase{"NegativeWidth", "<tilemap tilecountx='-3' tilecounty='2'><tiles layer='0'>gold</tiles></tilemap>",
                  40, 22, 2, BLANK},
        LevelCase{"NegativeHeight", "<tilemap tilecountx='3' tilecounty='-2'><tiles layer='0'/></tilemap>", 40, 22, 2,
                  BLANK},
        LevelCase{"WiderThanTheScreen",
                  "<tilemap tilecountx='41' tilecounty='1'><tiles layer='0'>gold</tiles></tilemap>", 40, 22, 2, BLANK},
        LevelCase{"TallerThanTheScreen",
                  "<tilemap tilecountx='1' tilecounty='23'><tiles layer='0'>gold</tiles></tilemap>", 40, 22, 2, BLANK},
        LevelCase{"WidthFarAboveLimit", "<tilemap tilecountx='1025' tilecounty='1'><tiles layer='0'/></tilemap>", 40,
                  22, 2, BLANK},
        LevelCase{"HeightFarAboveLimit", "<tilemap tilecountx='1' tilecounty='100000000'><tiles layer='0'/></tilemap>",
                  40, 22, 2, BLANK}),
    [](const ::testing::TestParamInfo<LevelCase>& caseInfo) { return std::string(caseInfo.param.name); });

// A level larger than the screen is no damaged file but a mistake its maker has to see: the
// reader names the file and its size, and says nothing about a level that fits.
TEST(TileMapTest, LevelLargerThanTheScreenIsRefusedWithALine)
{
    struct Case
    {
        int sizeX, sizeY;
        // The text that follows the path in the message; the prefix and path are added in the
        // check, since the folder differs on each run.
        const char* line;  // empty: nothing is printed
    };
    // One cell too wide, one cell too tall, and the exact limit, so both sizes are tested at the
    // point where the answer changes.
    const Case cases[] = {
        {41, 22,
         ": 41 x 22 cells is larger than the 40 x 22 screen (levels are never scrolled); the level is left blank\n"},
        {40, 23,
         ": 40 x 23 cells is larger than the 40 x 22 screen (levels are never scrolled); the level is left blank\n"},
        {40, 22, ""},
    };
    std::unique_ptr<TileSet> tileSet = MakeTileSet();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.sizeX << " x " << c.sizeY);
        TempDir dir;
        // One id is enough, as only cell 0, 0 is read afterwards: it says "wall" if the file was
        // used and "empty" if the blank map took its place.
        const std::string path =
            dir.WriteFile("big.xml", "<tilemap tilecountx='" + std::to_string(c.sizeX) + "' tilecounty='" +
                                         std::to_string(c.sizeY) + "'><tiles layer='0'>wall</tiles></tilemap>");
        // The capture has to start before Create and end right after it, so that only the loader's
        // own output is compared.
        testing::internal::CaptureStderr();
        // The third argument is the stream the message goes to.
        std::unique_ptr<TileMap> map(TileMap::Create(path, tileSet.get(), stderr));
        const std::string err = testing::internal::GetCapturedStderr();
        // An empty line expects no output at all, so an extra message about a level that fits
        // would fail too.
        EXPECT_EQ(err, *c.line ? "TileMap::LoadFromXml: " + path + c.line : std::string());
        EXPECT_EQ(map->GetTileId(0, 0, 0), *c.line ? "empty" : "wall");
    }
}

TEST(TileMapTest, BlankMapFollowsTheTileSetLayers)
{
    // Layers 0 and 2 only: the blank map's layer 1 holds empty ids, which read as no tile.
    TileSet tileSet;
    // "rock" is added before "empty" on purpose: the blank map takes the first tile added to a
    // layer, whatever its id.
    ASSERT_TRUE(tileSet.AddTile(TileDef{"rock", 0, nullptr, COLLISION_WALL}));
    ASSERT_TRUE(tileSet.AddTile(TileDef{"empty", 0, nullptr, COLLISION_EMPTY}));
    // Skipping layer 1 still makes three layers, because they are counted up to the highest
    // number.
    ASSERT_TRUE(tileSet.AddTile(TileDef{"flag", 2, nullptr, COLLISION_EMPTY}));
    // The path leads nowhere, so the map is filled from the tile set alone.
    std::unique_ptr<TileMap> map(TileMap::Create("no/such/level.xml", &tileSet));
    ASSERT_EQ(3, map->GetLayerCount());
    ASSERT_TRUE(map->GetTile(0, 5, 5));
    EXPECT_EQ("rock", map->GetTile(0, 5, 5)->id);
    // A layer without tiles has nothing to fill its cells with. It still exists, so reading it
    // gives an empty id and no tile.
    EXPECT_EQ(nullptr, map->GetTile(1, 5, 5));
    EXPECT_EQ("", map->GetTileId(1, 5, 5));
    ASSERT_TRUE(map->GetTile(2, 39, 0));
    EXPECT_EQ("flag", map->GetTile(2, 39, 0)->id);
}

// Cells are read through lookups the map keeps; a tile added to the tile set later, or an id
// first set later, must still be found.
TEST(TileMapTest, ReadsSeeTilesAndIdsThatCameAfterEarlierReads)
{
    TempDir dir;
    std::unique_ptr<TileSet> tileSet = MakeTileSet();
    std::unique_ptr<TileMap> map(TileMap::Create(
        dir.WriteFile("l.xml", "<tilemap tilecountx='2' tilecounty='1'><tiles layer='0'>ore wall</tiles>"
                               "<tiles layer='1'>none none</tiles></tilemap>"),
        tileSet.get()));
    // This read comes first on purpose: "ore" is unknown now, and a lookup that remembered the
    // miss would go on giving null after the tile is added.
    EXPECT_EQ(nullptr, map->GetTile(0, 0, 0));
    // The tile goes into the set directly and the map isn't told, so the next read has to notice
    // the change by itself.
    ASSERT_TRUE(tileSet->AddTile(TileDef{"ore", 0, nullptr, COLLISION_TREASURE}));
    ASSERT_TRUE(map->GetTile(0, 0, 0));
    EXPECT_EQ("ore", map->GetTile(0, 0, 0)->id);

    // An id the file never held, on a layer the file filled, then on a layer of the tile set alone.
    map->SetTile(0, 1, 0, "gold");
    // The file's first layer holds only "ore" and "wall", so "gold" is new to the map's lookups
    // here and must resolve at once.
    ASSERT_TRUE(map->GetTile(0, 1, 0));
    EXPECT_EQ("gold", map->GetTile(0, 1, 0)->id);
    map->SetTile(1, 1, 0, "start");
    ASSERT_TRUE(map->GetTile(1, 1, 0));
    EXPECT_EQ("start", map->GetTile(1, 1, 0)->id);
    // The neighbouring cell still reads "none", so adding a new id hasn't shifted the meaning of
    // those already stored.
    ASSERT_TRUE(map->GetTile(1, 0, 0));
    EXPECT_EQ("none", map->GetTile(1, 0, 0)->id);
}

TEST(TileMapTest, CellsOutsideTheGridReadAsNoTile)
{
    TempDir dir;
    std::unique_ptr<TileSet> tileSet = MakeTileSet();
    std::unique_ptr<TileMap> map(TileMap::Create(
        dir.WriteFile("l.xml",
                      "<tilemap tilecountx='3' tilecounty='2'><tiles layer='0'>gold gold gold gold gold gold</tiles>"
                      "<tiles layer='1'>start start start start start start</tiles></tilemap>"),
        tileSet.get()));
    // The cells lie one step past each side of the 3 x 2 grid, and one layer below and above the
    // two that exist. Each coordinate needs its own check: with an index of y * 3 + x, cell 3, 0
    // would land on cell 0, 1, which is a real one.
    const struct
    {
        int layer, x, y;
    } OUTSIDE[] = {
        {0, 3, 0}, {0, -1, 0}, {0, 0, 2}, {0, 0, -1}, {-1, 0, 0}, {2, 0, 0},
    };
    // The last cell inside the grid does hold a tile, so the nulls below come from the position
    // and not from an empty map.
    EXPECT_TRUE(map->GetTile(0, 2, 1));
    for (const auto& cell : OUTSIDE)
    {
        EXPECT_EQ(nullptr, map->GetTile(cell.layer, cell.x, cell.y)) << cell.layer << " " << cell.x << " " << cell.y;
        map->SetTile(cell.layer, cell.x, cell.y, "wall");  // must not write anywhere
    }
    // "wall" is a valid id for layer 0, so a write that strayed into this layer would be accepted
    // and show up as a cell that is no longer "gold".
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < 3; x++)
            EXPECT_EQ("gold", map->GetTileId(0, x, y));
}

TEST(TileMapTest, SetTileTakesOnlyIdsOfTheCellsLayer)
{
    TempDir dir;
    std::unique_ptr<TileSet> tileSet = MakeTileSet();
    // Cell 0, 0 starts as "gold" on layer 0 and "start" on layer 1. Those are the expected values
    // wherever SetTile has to refuse.
    std::unique_ptr<TileMap> map(TileMap::Create(
        dir.WriteFile("l.xml", "<tilemap tilecountx='2' tilecounty='1'><tiles layer='0'>gold wall</tiles>"
                               "<tiles layer='1'>start none</tiles></tilemap>"),
        tileSet.get()));
    const struct
    {
        const char* name;
        int layer;
        const char* id;
        // The id in the cell after the call: the new one if it was accepted, otherwise the one
        // from the file.
        const char* expected;
    } CASES[] = {
        {"known id of the layer", 0, "empty", "empty"},
        {"id only on the other layer", 0, "start", "gold"},
        {"unknown id", 0, "lava", "gold"},
        {"empty text", 0, "", "gold"},
        {"marker id on the marker layer", 1, "none", "none"},
        {"tile id on the marker layer", 1, "wall", "start"},
    };
    for (const auto& c : CASES)
    {
        // Each case loads the file again. The first one turns "gold" into "empty", and on a shared
        // map that would spoil the cases that expect "gold" to remain.
        std::unique_ptr<TileMap> fresh(TileMap::Create(dir.Join("l.xml"), tileSet.get()));
        fresh->SetTile(c.layer, 0, 0, c.id);
        EXPECT_EQ(c.expected, fresh->GetTileId(c.layer, 0, 0)) << c.name;
        // Cell 1, 0 must keep its id from the file, whether the write to its neighbour was
        // accepted or refused.
        EXPECT_EQ(c.layer == 0 ? "wall" : "none", fresh->GetTileId(c.layer, 1, 0)) << c.name;
    }
}

// The peak of the whole process so far, in kilobytes on Linux. It never goes down, so a difference
// of two readings shows only growth beyond the earlier peak, and memory freed in between still
// counts.
long PeakResidentKilobytes()
{
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

TEST(TileMapTest, RepeatedTilesElementsDoNotGrowALayerWithoutBound)
{
    // Seven thousand empty "tiles" elements for one layer of the largest map: a file just within
    // the level files' cap that would ask for 880 cells each.
    TempDir dir;
    std::string xml = "<tilemap tilecountx='40' tilecounty='22'>";
    // Were each element given its own 880 cells, 7000 of them would make 6,160,000 cells, from a
    // file of roughly 126 kB.
    for (int i = 0; i < 7000; i++)
        xml += "<tiles layer='0'/>";
    xml += "</tilemap>";
    const std::string path = dir.WriteFile("big.xml", xml);
    std::unique_ptr<TileSet> tileSet = MakeTileSet();
    // Taken after the text, the file and the tile set are made, so that their memory isn't counted
    // as the loader's.
    const long before = PeakResidentKilobytes();
    std::unique_ptr<TileMap> map(TileMap::Create(path, tileSet.get()));
    // The limit of 12 MB lies well clear of both outcomes, so ordinary variation in the allocator
    // doesn't decide the result.
    const long grown = PeakResidentKilobytes() - before;
    EXPECT_EQ(40, map->GetTileCountX());
    // The empty id shows that the file was really read: the blank map has the same size but would
    // give "empty" here, and the memory check would then prove nothing.
    EXPECT_EQ("", map->GetTileId(0, 39, 21));
    // The parsed document is a megabyte or two; 7000 copies of the layer would be 24.
    EXPECT_LT(grown, 12 * 1024) << "peak memory grew by " << grown << " kB";
}

}  // namespace
