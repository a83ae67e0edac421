// shipped_levels_test.cpp -- every shipped level file is whole, uses only known tiles, can be started
// and left, and belongs to a quest; every level of every quest is shipped
#include "game/quest.h"
#include "game/quest_list.h"
#include "game/tile_map.h"
#include "game/tile_set.h"
#include "support/gl_test.h"
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

const char* const LEVELS_FOLDER = "data/levels";

// The built level files of every quest folder, as the game finds them beside itself (the quest
// files are no levels).
std::vector<std::string> FindShippedLevels()
{
    std::vector<std::string> levels;
    std::error_code error;
    const fs::path root = fs::path(TAVRIN_BUILD_DIR) / LEVELS_FOLDER;
    for (fs::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error))
        if (it->is_regular_file() && it->path().extension() == ".xml" && it->path().filename() != "quest.xml")
            levels.push_back((fs::path(LEVELS_FOLDER) / it->path().lexically_relative(root)).generic_string());
    std::sort(levels.begin(), levels.end());
    return levels;
}

std::string LevelName(const ::testing::TestParamInfo<std::string>& info)
{
    std::string name =
        fs::path(info.param).parent_path().filename().string() + "_" + fs::path(info.param).stem().string();
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

std::set<std::string> QuestLevelFiles()
{
    std::set<std::string> files;
    QuestList quests;
    for (int q = 0; q < quests.GetQuestCount(); ++q)
        for (int i = 0; i < quests.GetQuest(q)->GetLevelCount(); ++i)
            files.insert(quests.GetQuest(q)->GetLevel(i)->GetFileName());
    return files;
}

}  // namespace

// Runs in the build folder, where the game's data lies; the tile set's pictures need the window.
class ShippedLevel : public GlTest, public ::testing::WithParamInterface<std::string>
{
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        mInBuild.reset(new ScopedWorkingDirectory(TAVRIN_BUILD_DIR));
        mTileSet.reset(TileSet::Create("data/tileset.xml"));
        ASSERT_TRUE(mTileSet);
    }
    void TearDown() override
    {
        mTileSet.reset();
        mInBuild.reset();
        GlTest::TearDown();
    }

    std::unique_ptr<ScopedWorkingDirectory> mInBuild;
    std::unique_ptr<TileSet> mTileSet;
};

// A file the reader refuses is silently replaced by the blank map, so the file itself is read
// here: a whole "tilemap" of one screen, 40 x 22 cells, with both layers.
TEST_P(ShippedLevel, IsAWholeOneScreenLevelFile)
{
    TiXmlDocument document;
    ASSERT_TRUE(document.LoadFile(GetParam().c_str())) << GetParam() << ": " << document.ErrorDesc();
    const TiXmlElement* root = document.RootElement();
    ASSERT_TRUE(root);
    EXPECT_STREQ("tilemap", root->Value());
    int sizeX = 0, sizeY = 0;
    EXPECT_EQ(TIXML_SUCCESS, root->QueryIntAttribute("tilecountx", &sizeX));
    EXPECT_EQ(TIXML_SUCCESS, root->QueryIntAttribute("tilecounty", &sizeY));
    EXPECT_EQ(DEFAULT_TILE_COUNT_X, sizeX);
    EXPECT_EQ(DEFAULT_TILE_COUNT_Y, sizeY);
    std::set<int> layers;
    for (const TiXmlElement* tiles = root->FirstChildElement("tiles"); tiles;
         tiles = tiles->NextSiblingElement("tiles"))
    {
        int layer = -1;
        tiles->QueryIntAttribute("layer", &layer);
        layers.insert(layer);
    }
    EXPECT_EQ((std::set<int>{LAYER_TILES, LAYER_MARKERS}), layers);
}

// Every cell names a tile the tile set defines on that cell's layer (an unknown id would be a
// hole in the level, or a marker that never spawns); one start, a way out, something to take.
TEST_P(ShippedLevel, UsesKnownTilesAndHasOneStartAnExitAndTreasure)
{
    std::unique_ptr<TileMap> map(TileMap::Create(GetParam(), mTileSet.get()));
    ASSERT_TRUE(map);
    ASSERT_EQ(DEFAULT_TILE_COUNT_X, map->GetTileCountX());
    ASSERT_EQ(DEFAULT_TILE_COUNT_Y, map->GetTileCountY());
    int starts = 0, exits = 0, treasures = 0, unknown = 0;
    for (int y = 0; y < map->GetTileCountY(); ++y)
        for (int x = 0; x < map->GetTileCountX(); ++x)
        {
            for (int layer : {LAYER_TILES, LAYER_MARKERS})
                if (!map->GetTile(layer, x, y))
                {
                    if (++unknown <= 5)
                        ADD_FAILURE() << GetParam() << ": cell " << x << "," << y << " layer " << layer << " holds \""
                                      << map->GetTileId(layer, x, y) << "\", no tile of that layer";
                }
            const TileDef* tile = map->GetTile(LAYER_TILES, x, y);
            const TileDef* marker = map->GetTile(LAYER_MARKERS, x, y);
            starts += marker && marker->id == "start";
            exits += tile && tile->collision == COLLISION_EXIT;
            treasures += tile && tile->collision == COLLISION_TREASURE;
        }
    EXPECT_EQ(0, unknown) << GetParam();
    EXPECT_EQ(1, starts) << GetParam();
    EXPECT_GE(exits, 1) << GetParam();
    EXPECT_GE(treasures, 1) << GetParam();
}

// A level the quest does not list can never be played.
TEST_P(ShippedLevel, IsListedInTheQuest)
{
    EXPECT_EQ(1u, QuestLevelFiles().count(GetParam())) << GetParam() << " is not in the quest";
}

INSTANTIATE_TEST_SUITE_P(Shipped, ShippedLevel, ::testing::ValuesIn(FindShippedLevels()), LevelName);

// A quest entry without its file would start an empty level.
TEST(ShippedQuest, EveryListedLevelIsShipped)
{
    ScopedWorkingDirectory inBuild(TAVRIN_BUILD_DIR);
    const std::set<std::string> files = QuestLevelFiles();
    ASSERT_FALSE(files.empty());
    for (const std::string& file : files)
        EXPECT_TRUE(fs::is_regular_file(file)) << file;
}
