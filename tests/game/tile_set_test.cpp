// tile_set_test.cpp -- the tile set reader: classes, layers, ids, pictures and the files it refuses
#include "game/tile_set.h"

#include "rendering/image.h"
#include "support/gl_test.h"
#include "support/png_io.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{

// Puts a declaration and the root element around ready-made tile elements. Tests that need a
// damaged or unusual document, such as the refused cases or a bare root, pass their whole text to
// Load instead.
std::string TileSetXml(const std::string& tiles)
{
    return "<?xml version='1.0'?>\n<tileset>\n" + tiles + "</tileset>\n";
}

// Tile sets are read with the image cache, so every test runs with the game's window.
class TileSetTest : public GlTest
{
protected:
    // Writes the text to a file in the test's folder and hands its path to TileSet::Create. The
    // caller owns the result, which is null when the reader refuses the file, so tests check it
    // before using it.
    std::unique_ptr<TileSet> Load(const std::string& xml)
    {
        return std::unique_ptr<TileSet>(TileSet::Create(mDir.WriteFile("tileset.xml", xml)));
    }
    // GoogleTest builds a new fixture object for each test, so files written by one test are not
    // found by the next.
    TempDir mDir;
};

// One document the reader must turn down. The name becomes part of the test's name, so it has to
// be unique and made of letters and digits. The xml is the complete file text, written as it
// stands.
struct RefusedCase
{
    const char* name;
    const char* xml;
};

class TileSetRefusedTest : public TileSetTest, public ::testing::WithParamInterface<RefusedCase>
{
};

// A refusal has to be quiet as well as complete: the result is null, nothing reaches stderr and no
// failed check is recorded.
TEST_P(TileSetRefusedTest, WholeFileFails)
{
    AssertionRecorder recorder;
    // Both captures begin before the load and end before the first expectation; otherwise a
    // failure message printed by the test itself could be swallowed.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    std::unique_ptr<TileSet> tileSet = Load(GetParam().xml);
    testing::internal::GetCapturedStdout();  // pictures that do not exist report themselves
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(nullptr, tileSet);
    EXPECT_EQ("", errors);  // the reader itself prints nothing
    EXPECT_TRUE(recorder.IsEmpty());
}

// Most entries break one rule in an otherwise good file. Layer 65 is one above the highest
// accepted layer, 64, and 2147483647 is the largest 32-bit int, where computing a layer count as
// layer + 1 would overflow. The duplicates name different pictures, so id and layer alone make the
// clash. In the last entry two good tiles precede one without an image, and the result must still
// be null, not a set of two.
INSTANTIATE_TEST_SUITE_P(
    Files, TileSetRefusedTest,
    ::testing::Values(
        RefusedCase{"EmptyFile", ""}, RefusedCase{"Malformed", "<tileset><tile id='a' layer='0' image='a.png'/>"},
        RefusedCase{"WrongRoot", "<tiles><tile id='a' layer='0' image='a.png'/></tiles>"},
        RefusedCase{"OtherChildElement", "<tileset><tile id='a' layer='0' image='a.png'/><sprite/></tileset>"},
        RefusedCase{"MissingLayer", "<tileset><tile id='a' image='a.png'/></tileset>"},
        RefusedCase{"LayerNotANumber", "<tileset><tile id='a' layer='one' image='a.png'/></tileset>"},
        RefusedCase{"NegativeLayer", "<tileset><tile id='a' layer='-1' image='a.png'/></tileset>"},
        RefusedCase{"LayerAboveLimit", "<tileset><tile id='a' layer='65' image='a.png'/></tileset>"},
        RefusedCase{"HugeLayer", "<tileset><tile id='a' layer='2147483647' image='a.png'/></tileset>"},
        RefusedCase{"MissingId", "<tileset><tile layer='0' image='a.png'/></tileset>"},
        RefusedCase{"MissingImage", "<tileset><tile id='a' layer='0'/></tileset>"},
        RefusedCase{"CollisionInCapitals",
                    "<tileset><tile id='a' layer='0' image='a.png' collision='Wall'/></tileset>"},
        RefusedCase{"CollisionAllCaps",
                    "<tileset><tile id='a' layer='0' image='a.png' collision='KEY_DOOR'/></tileset>"},
        RefusedCase{"CollisionUnknownWord",
                    "<tileset><tile id='a' layer='0' image='a.png' collision='solid'/></tileset>"},
        RefusedCase{"CollisionEmptyText", "<tileset><tile id='a' layer='0' image='a.png' collision=''/></tileset>"},
        RefusedCase{"DuplicateIdOnOneLayer",
                    "<tileset><tile id='a' layer='1' image='a.png'/><tile id='a' layer='1' image='b.png'/></tileset>"},
        RefusedCase{"BadTileAfterGoodOnes",
                    "<tileset><tile id='a' layer='0' image='a.png'/><tile id='b' layer='0' image='b.png'/>"
                    "<tile id='c' layer='0'/></tileset>"}),
    [](const ::testing::TestParamInfo<RefusedCase>& caseInfo) { return std::string(caseInfo.param.name); });

// Loads one tile per collision word in a single file, then looks each up by an id built from its
// word, so "wall" is found as "t_wall".
TEST_F(TileSetTest, EveryCollisionWordGivesItsClass)
{
    const struct
    {
        const char* word;
        TileCollision collision;
        // The number is written out besides the enumerator, so inserting or reordering classes
        // fails here even though the names still match.
        int value;
    } WORDS[] = {
        {"empty", COLLISION_EMPTY, 0}, {"wall", COLLISION_WALL, 1},
        {"floor", COLLISION_FLOOR, 2}, {"treasure", COLLISION_TREASURE, 3},
        {"hurt", COLLISION_HURT, 4},   {"key_door", COLLISION_KEY_DOOR, 5},
        {"key", COLLISION_KEY, 6},     {"double_jump", COLLISION_DOUBLE_JUMP, 7},
        {"cape", COLLISION_CAPE, 8},   {"speed_boots", COLLISION_SPEED_BOOTS, 9},
        {"exit", COLLISION_EXIT, 10},  {"climb", COLLISION_CLIMB, 11},
        {"mana", COLLISION_MANA, 12},
    };
    std::string tiles = "<tile id='plain' layer='0' image='p.png'/>\n";
    for (const auto& w : WORDS)
        tiles += std::string("<tile id='t_") + w.word + "' layer='0' image='p.png' collision='" + w.word + "'/>\n";
    // The test never creates p.png. A picture that is not found is reported on stdout but does not
    // make the load fail, so the output is captured and dropped.
    testing::internal::CaptureStdout();
    std::unique_ptr<TileSet> tileSet = Load(TileSetXml(tiles));
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(tileSet);
    ASSERT_TRUE(tileSet->FindTile(0, "plain"));
    EXPECT_EQ(COLLISION_EMPTY, tileSet->FindTile(0, "plain")->collision);  // no attribute
    for (const auto& w : WORDS)
    {
        const TileDef* tile = tileSet->FindTile(0, std::string("t_") + w.word);
        ASSERT_TRUE(tile) << w.word;
        EXPECT_EQ(w.collision, tile->collision) << w.word;
        EXPECT_EQ(w.value, static_cast<int>(tile->collision)) << w.word;
    }
}

// Uniqueness of ids holds per layer, so "empty" may stand on both 0 and 3. The highest layer, 3,
// gives a count of 4, and the unused layers 1 and 2 exist without tiles.
TEST_F(TileSetTest, LayersGrowToTheHighestAndKeepFileOrder)
{
    // Layers 0 and 3 only, ids not in alphabetical order, the same id on two layers.
    testing::internal::CaptureStdout();
    std::unique_ptr<TileSet> tileSet = Load(TileSetXml("<!-- comments are skipped -->"
                                                       "<tile id='zeta' layer='3' image='z.png'/>"
                                                       "<tile id='empty' layer='0' image='e.png'/>"
                                                       "<tile id='beta' layer='0' image='b.png' collision='wall'/>"
                                                       "<tile id='empty' layer='3' image='e.png'/>"
                                                       "<tile id='alpha' layer='0' image='a.png'/>"));
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(tileSet);
    EXPECT_EQ(4, tileSet->GetLayerCount());
    const struct
    {
        // The index counts within the layer, not the file: "beta" is the third tile written but
        // has index 1 on layer 0.
        int layer, index;
        // Null marks a position that must give no tile: one past the last index, a negative index,
        // a layer without tiles, or a layer outside 0 to 3.
        const char* id;
    } ORDER[] = {
        {0, 0, "empty"},  {0, 1, "beta"},  {0, 2, "alpha"}, {3, 0, "zeta"},  {3, 1, "empty"},  {0, 3, nullptr},
        {0, -1, nullptr}, {1, 0, nullptr}, {2, 0, nullptr}, {4, 0, nullptr}, {-1, 0, nullptr},
    };
    for (const auto& o : ORDER)
    {
        const TileDef* tile = tileSet->GetTileByIndex(o.layer, o.index);
        if (!o.id)
        {
            EXPECT_EQ(nullptr, tile) << o.layer << " " << o.index;
        }
        else
        {
            ASSERT_TRUE(tile) << o.layer << " " << o.index;
            EXPECT_EQ(o.id, tile->id);
            EXPECT_EQ(o.layer, tile->layer);
        }
    }
    const struct
    {
        int layer;
        const char* id;
        // The false rows cover an id that exists only on another layer, a different letter case,
        // and layers out of range, which must give null like any unknown id.
        bool found;
    } LOOKUPS[] = {
        {0, "beta", true},   {3, "empty", true}, {0, "zeta", false},  {0, "Beta", false},
        {-1, "beta", false}, {4, "zeta", false}, {1, "empty", false},
    };
    for (const auto& l : LOOKUPS)
    {
        const TileDef* tile = tileSet->FindTile(l.layer, l.id);
        EXPECT_EQ(l.found, tile != nullptr) << l.layer << " " << l.id;
        if (tile)
        {
            EXPECT_EQ(l.id, tile->id);
        }
    }
    // Compares addresses: both lookups must lead to the same stored tile, not to equal copies.
    EXPECT_EQ(tileSet->FindTile(0, "beta"), tileSet->GetTileByIndex(0, 1));
}

// A root without tiles is valid, unlike an empty file. With a count of 0 even layer 0 is out of
// range, so both lookups have to check the layer first.
TEST_F(TileSetTest, EmptyTileSetHasNoLayers)
{
    std::unique_ptr<TileSet> tileSet = Load("<tileset/>");
    ASSERT_TRUE(tileSet);
    EXPECT_EQ(0, tileSet->GetLayerCount());
    EXPECT_EQ(nullptr, tileSet->FindTile(0, "empty"));
    EXPECT_EQ(nullptr, tileSet->GetTileByIndex(0, 0));
}

// Layers count from 0, so a single tile on layer 64 makes 65 layers.
TEST_F(TileSetTest, HighestAllowedLayerIsAccepted)
{
    testing::internal::CaptureStdout();
    std::unique_ptr<TileSet> tileSet = Load(TileSetXml("<tile id='top' layer='64' image='t.png'/>"));
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(tileSet);
    EXPECT_EQ(65, tileSet->GetLayerCount());
}

// A tile without an image attribute spoils the file, but one naming a picture that cannot be
// loaded is kept with a null image.
TEST_F(TileSetTest, PicturesComeFromTheImageCacheAndMissingOnesStayNull)
{
    const std::string picture = mDir.Join("stone.png");
    // Four bytes per pixel: 8 * 8 * 4 = 256 bytes. The file must exist before the load, which
    // fetches the pictures.
    ASSERT_TRUE(WritePng(picture, 8, 8, std::vector<uint8_t>(8 * 8 * 4, 200)));
    testing::internal::CaptureStdout();
    std::unique_ptr<TileSet> tileSet = Load(TileSetXml("<tile id='stone' layer='0' image='" + picture +
                                                       "' collision='wall'/>"
                                                       "<tile id='stone' layer='1' image='" +
                                                       picture +
                                                       "'/>"
                                                       "<tile id='ghost' layer='0' image='" +
                                                       mDir.Join("ghost.png") + "'/>"));
    const std::string printed = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(tileSet);
    const TileDef* stone = tileSet->FindTile(0, "stone");
    ASSERT_TRUE(stone);
    ASSERT_TRUE(stone->image);
    EXPECT_EQ(8, stone->image->GetSizeX());
    EXPECT_EQ(stone->image, tileSet->FindTile(1, "stone")->image);  // shared through the cache
    // Checked first so that the null below is known to belong to the image and not to a missing
    // tile.
    ASSERT_TRUE(tileSet->FindTile(0, "ghost"));
    EXPECT_EQ(nullptr, tileSet->FindTile(0, "ghost")->image);
    EXPECT_NE(std::string::npos, printed.find("Load2 failed: " + mDir.Join("ghost.png")));
}

// Tiles are added directly with null images, so no picture is loaded and the window fixture is not
// needed.
TEST(TileSetAddTest, AddTileRefusesBadLayersAndDuplicates)
{
    TileSet tileSet;
    const struct
    {
        const char* id;
        int layer;
        // The rows run in order on one set: the second "a" on layer 0 is refused because the first
        // went in. "b" succeeds on 64 after two refusals, so a refused tile does not reserve its
        // id.
        bool added;
    } ADDS[] = {
        {"a", 0, true}, {"a", 0, false}, {"a", 1, true}, {"b", -1, false}, {"b", 65, false}, {"b", 64, true},
    };
    for (const auto& a : ADDS)
        EXPECT_EQ(a.added, tileSet.AddTile(TileDef{a.id, a.layer, nullptr, COLLISION_WALL})) << a.id << " " << a.layer;
    // The refused layer 65 must not have grown the set, which would then count 66.
    EXPECT_EQ(65, tileSet.GetLayerCount());
    EXPECT_EQ(1, tileSet.GetTileCount(0));
    EXPECT_EQ(0, tileSet.GetTileCount(2));
}

TEST_F(TileSetTest, ShippedTileSetHasEveryTileTheLevelCodeNames)
{
    // The level code looks these ids up by name; each needs its picture, 8 x 8 like every tile.
    const struct
    {
        int layer;
        const char* id;
    } NAMED[] = {
        {0, "empty"},
        {0, "white_wall"},
        {1, "empty"},
        {1, "fake"},
        {1, "start"},
        {1, "slime_left"},
        {1, "slime_right"},
        {1, "bullet"},
        {1, "eightball"},
        {1, "knight"},
        {1, "mask"},
        {1, "push_block"},
        {1, "lightning_block"},
        {1, "spell_fireball"},
        {1, "spell_stop"},
        {1, "event_trigger_green"},
        {1, "event_trigger_cyan"},
        {1, "event_trigger_orange"},
        {1, "event_add_green"},
        {1, "event_add_cyan"},
        {1, "event_add_orange"},
        {1, "event_remove_green"},
        {1, "event_remove_cyan"},
        {1, "event_remove_orange"},
    };
    // The path is relative, so the test has to run from the directory that contains data.
    std::unique_ptr<TileSet> tileSet(TileSet::Create("data/tileset.xml"));
    ASSERT_TRUE(tileSet);
    EXPECT_EQ(2, tileSet->GetLayerCount());
    for (const auto& n : NAMED)
        EXPECT_TRUE(tileSet->FindTile(n.layer, n.id)) << n.layer << " " << n.id;
    // A level that cannot be read is filled with each layer's first tile: it must be "empty".
    for (int layer : {LAYER_TILES, LAYER_MARKERS})
        EXPECT_EQ("empty", tileSet->GetTileByIndex(layer, 0)->id) << layer;
    EXPECT_EQ(COLLISION_WALL, tileSet->FindTile(0, "white_wall")->collision);

    // Indexed directly by a tile's collision value, so COLLISION_COUNT must stay above every
    // class.
    bool classUsed[COLLISION_COUNT] = {};
    for (int layer = 0; layer < tileSet->GetLayerCount(); layer++)
    {
        for (int i = 0; i < tileSet->GetTileCount(layer); i++)
        {
            const TileDef* tile = tileSet->GetTileByIndex(layer, i);
            // Stops the test at the first tile without a picture, since the size checks below
            // dereference it.
            ASSERT_TRUE(tile->image) << tile->id;
            EXPECT_EQ(8, tile->image->GetSizeX()) << tile->id;
            EXPECT_EQ(8, tile->image->GetSizeY()) << tile->id;
            if (layer == LAYER_TILES)
                classUsed[tile->collision] = true;
            else
                EXPECT_EQ(COLLISION_EMPTY, tile->collision) << tile->id;  // markers never collide
        }
    }
    // Runs once all tiles are marked. A new collision class therefore also needs a tile on
    // LAYER_TILES in the shipped set, or this fails.
    for (int c = 0; c < COLLISION_COUNT; c++)
        EXPECT_TRUE(classUsed[c]) << "no drawn tile of class " << TileCollisionName(static_cast<TileCollision>(c));
}

}  // namespace
