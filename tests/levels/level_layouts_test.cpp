// level_layouts_test.cpp -- no two levels of a quest share a layout: the cells that shape a level
// (walls, floors, ladders, doors) are compared pair by pair, also shifted a little, so a copied
// layout cannot come back
#include "game/tile_map.h"
#include "game/tile_set.h"
#include "support/gl_test.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

// Above this share, two levels count as one layout (docs/LEVELS.md says why it is this value).
const double MAX_LAYOUT_SHARE = 0.55;
// A copy moved by up to this many cells either way is still found.
const int MAX_SHIFT = 2;

// The cells inside the outer ring that shape the level: what the player stands on, climbs or is
// stopped by. The ring itself is the same in every level and would only blur the measure.
struct Layout
{
    std::string name;
    int sizeX = 0;
    int sizeY = 0;
    std::vector<bool> shaped;  // row by row

    bool At(int x, int y) const
    {
        return x >= 1 && y >= 1 && x < sizeX - 1 && y < sizeY - 1 && shaped[static_cast<size_t>(y) * sizeX + x];
    }
};

Layout LayoutFromRows(const std::string& name, const std::vector<std::string>& rows)
{
    Layout layout;
    layout.name = name;
    layout.sizeY = static_cast<int>(rows.size());
    layout.sizeX = rows.empty() ? 0 : static_cast<int>(rows[0].size());
    for (const std::string& row : rows)
        for (char c : row)
            layout.shaped.push_back(c == '#');
    return layout;
}

Layout LayoutOfLevel(const std::string& path, TileSet* tileSet)
{
    std::unique_ptr<TileMap> map(TileMap::Create(path, tileSet));
    Layout layout;
    layout.name = path;
    layout.sizeX = map->GetTileCountX();
    layout.sizeY = map->GetTileCountY();
    for (int y = 0; y < layout.sizeY; ++y)
        for (int x = 0; x < layout.sizeX; ++x)
        {
            const TileDef* tile = map->GetTile(LAYER_TILES, x, y);
            const TileCollision collision = tile ? tile->collision : COLLISION_EMPTY;
            layout.shaped.push_back(collision == COLLISION_WALL || collision == COLLISION_FLOOR ||
                                    collision == COLLISION_CLIMB || collision == COLLISION_KEY_DOOR);
        }
    return layout;
}

// Cells shaped in both over cells shaped in either, for the best of every shift of b against a
// by up to MAX_SHIFT cells in each direction.
double LayoutShare(const Layout& a, const Layout& b)
{
    double best = 0;
    for (int dy = -MAX_SHIFT; dy <= MAX_SHIFT; ++dy)
        for (int dx = -MAX_SHIFT; dx <= MAX_SHIFT; ++dx)
        {
            int both = 0, either = 0;
            for (int y = 0; y < a.sizeY; ++y)
                for (int x = 0; x < a.sizeX; ++x)
                {
                    const bool inA = a.At(x, y);
                    const bool inB = b.At(x - dx, y - dy);
                    both += inA && inB;
                    either += inA || inB;
                }
            if (either > 0)
                best = std::max(best, static_cast<double>(both) / either);
        }
    return best;
}

// Every folder under the built data/levels with a quest file, and its level files.
std::vector<std::vector<std::string>> FindQuestLevels()
{
    std::vector<std::vector<std::string>> quests;
    std::error_code error;
    for (fs::directory_iterator it(std::string(TAVRIN_BUILD_DIR) + "/data/levels", error), end; !error && it != end;
         it.increment(error))
    {
        if (!it->is_directory() || !fs::is_regular_file(it->path() / "quest.xml"))
            continue;
        std::vector<std::string> levels;
        for (const fs::directory_entry& file : fs::directory_iterator(it->path()))
            if (file.is_regular_file() && file.path().extension() == ".xml" && file.path().filename() != "quest.xml")
                levels.push_back(fs::relative(file.path(), TAVRIN_BUILD_DIR).string());
        std::sort(levels.begin(), levels.end());
        quests.push_back(levels);
    }
    return quests;
}

}  // namespace

// The measure itself: a copy is caught even when moved, and different shapes are told apart.
TEST(LevelLayoutShare, FindsACopyEvenWhenMovedAndTellsDifferentShapesApart)
{
    const Layout ledges = LayoutFromRows(
        "ledges", {"##########", "#........#", "#.####...#", "#........#", "#...####.#", "#........#", "##########"});
    const Layout moved = LayoutFromRows(
        "moved", {"##########", "#.####...#", "#........#", "#...####.#", "#........#", "#........#", "##########"});
    const Layout pillars = LayoutFromRows(
        "pillars", {"##########", "#........#", "#.#..#..##", "#.#..#..##", "#.#..#..##", "#........#", "##########"});
    EXPECT_DOUBLE_EQ(1.0, LayoutShare(ledges, ledges));
    EXPECT_DOUBLE_EQ(1.0, LayoutShare(ledges, moved));  // one row up
    EXPECT_LT(LayoutShare(ledges, pillars), MAX_LAYOUT_SHARE);
    // The outer ring is left out: two levels that are nothing but their ring share nothing.
    const Layout empty = LayoutFromRows("empty", {"#####", "#...#", "#####"});
    EXPECT_DOUBLE_EQ(0.0, LayoutShare(empty, empty));
}

class LevelLayouts : public GlTest
{
};

TEST_F(LevelLayouts, NoTwoLevelsOfAQuestShareALayout)
{
    ScopedWorkingDirectory inBuild(TAVRIN_BUILD_DIR);
    std::unique_ptr<TileSet> tileSet(TileSet::Create("data/tileset.xml"));
    ASSERT_TRUE(tileSet);
    const std::vector<std::vector<std::string>> quests = FindQuestLevels();
    ASSERT_FALSE(quests.empty());
    for (const std::vector<std::string>& files : quests)
    {
        std::vector<Layout> layouts;
        for (const std::string& file : files)
            layouts.push_back(LayoutOfLevel(file, tileSet.get()));
        double highest = 0;
        std::string highestPair;
        for (size_t i = 0; i < layouts.size(); ++i)
            for (size_t j = i + 1; j < layouts.size(); ++j)
            {
                const double share = LayoutShare(layouts[i], layouts[j]);
                EXPECT_LE(share, MAX_LAYOUT_SHARE)
                    << layouts[i].name << " and " << layouts[j].name << " share one layout";
                if (share > highest)
                {
                    highest = share;
                    highestPair = layouts[i].name + " and " + layouts[j].name;
                }
            }
        // For docs/LEVELS.md: how close the closest pair of each quest comes.
        std::printf("closest layouts: %s, share %.3f (at most %.2f)\n", highestPair.c_str(), highest, MAX_LAYOUT_SHARE);
    }
}
