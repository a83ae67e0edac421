// backdrops.cpp -- the composed tiles' pictures, and the cells of a level that take them
#include "backdrops.h"

#include <filesystem>
#include <map>
#include <set>
#include <vector>

#include "common/file_output.h"
#include "common/png_output.h"
#include "level_errors.h"
#include "tiled_tile_set.h"

namespace fs = std::filesystem;

namespace
{

const std::string ON = "_on_";

// "coin_on_back_stone" -> "coin", "back_stone"; false for any other id.
bool SplitComposed(const std::string& id, std::string& object, std::string& backdrop)
{
    const size_t at = id.find(ON);
    if (at == std::string::npos || at == 0 || at + ON.size() >= id.size())
        return false;
    object = id.substr(0, at);
    backdrop = id.substr(at + ON.size());
    return true;
}

// The composed tiles of layer 0 whose object and backdrop are layer-0 tiles too.
std::vector<const TiledTile*> ComposedTiles(const TiledTileSet& tileSet)
{
    std::vector<const TiledTile*> tiles;
    for (int slot = 0; slot < tileSet.GetSlotCount(); ++slot)
    {
        const TiledTile* tile = tileSet.GetTile(slot);
        std::string object, backdrop;
        if (tile && tile->layer == 0 && SplitComposed(tile->id, object, backdrop) && tileSet.FindSlot(0, object) >= 0 &&
            tileSet.FindSlot(0, backdrop) >= 0)
            tiles.push_back(tile);
    }
    return tiles;
}

// The backdrop a cell's tile shows: itself, or the one a composed tile stands on.
std::string BackdropOf(const std::string& id, const std::set<std::string>& backdrops)
{
    if (backdrops.count(id))
        return id;
    std::string object, backdrop;
    return SplitComposed(id, object, backdrop) && backdrops.count(backdrop) ? backdrop : std::string();
}

// The backdrop at least two of the cell's four neighbours show, the most common one (the first
// met, left, right, above, below, on a tie); empty when there is none.
std::string NeighbourBackdrop(const LevelGrid& grid, int x, int y, const std::set<std::string>& backdrops)
{
    static const int STEPS[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    std::vector<std::pair<std::string, int>> counts;
    for (const auto& step : STEPS)
    {
        const int nx = x + step[0], ny = y + step[1];
        if (nx < 0 || ny < 0 || ny >= grid.GetHeight() || nx >= static_cast<int>(grid.rows[ny].size()))
            continue;
        const std::string backdrop = BackdropOf(grid.rows[ny][nx].tile, backdrops);
        if (backdrop.empty())
            continue;
        bool counted = false;
        for (auto& count : counts)
            if (count.first == backdrop)
            {
                ++count.second;
                counted = true;
            }
        if (!counted)
            counts.emplace_back(backdrop, 1);
    }
    std::string best;
    int bestCount = 1;
    for (const auto& count : counts)
        if (count.second > bestCount)
        {
            best = count.first;
            bestCount = count.second;
        }
    return best;
}

}  // namespace

bool ComposeBackdropTiles(const TiledTileSet& tileSet, const std::string& dataFolder)
{
    const fs::path gameFolder = fs::path(dataFolder).parent_path();
    for (const TiledTile* tile : ComposedTiles(tileSet))
    {
        std::string object, backdrop;
        SplitComposed(tile->id, object, backdrop);
        const std::string top = (gameFolder / tileSet.GetTile(tileSet.FindSlot(0, object))->image).string();
        const std::string bottom = (gameFolder / tileSet.GetTile(tileSet.FindSlot(0, backdrop))->image).string();
        std::vector<unsigned char> over, under, png;
        if (!ReadTilePicture(top, over) || !ReadTilePicture(bottom, under))
        {
            Error(dataFolder + "/tileset.xml", 0,
                  "cannot read the pictures of \"" + object + "\" and \"" + backdrop + "\" to make \"" + tile->id +
                      "\"");
            return false;
        }
        // The object's opaque pixels over the backdrop; its half-transparent ones blended.
        for (size_t i = 0; i < under.size(); i += 4)
        {
            const unsigned alpha = over[i + 3];
            for (size_t c = 0; c < 3; ++c)
                under[i + c] = static_cast<unsigned char>((over[i + c] * alpha + under[i + c] * (255 - alpha)) / 255);
            under[i + 3] = static_cast<unsigned char>(alpha + under[i + 3] * (255 - alpha) / 255);
        }
        const std::string target = (gameFolder / tile->image).string();
        std::error_code error;
        fs::create_directories(fs::path(target).parent_path(), error);
        if (!EncodePng(TILE_PIXELS, TILE_PIXELS, under, png) || WriteIfChanged(target, png) == WriteResult::FAILED)
        {
            Error(target, 0, "cannot write the picture of \"" + tile->id + "\"");
            return false;
        }
    }
    return true;
}

void FillBackdrops(LevelGrid& grid, const TiledTileSet& tileSet)
{
    std::set<std::string> backdrops;
    std::set<std::string> composed;
    for (const TiledTile* tile : ComposedTiles(tileSet))
    {
        std::string object, backdrop;
        SplitComposed(tile->id, object, backdrop);
        backdrops.insert(backdrop);
        composed.insert(tile->id);
    }
    if (backdrops.empty())
        return;
    const LevelGrid before = grid;  // neighbours are read as the source drew them
    for (int y = 0; y < grid.GetHeight(); ++y)
        for (int x = 0; x < static_cast<int>(grid.rows[y].size()); ++x)
        {
            Cell& cell = grid.rows[y][x];
            // A fake marker on an empty cell draws nothing over the sprites, and must go on doing so.
            const bool objectOnEmpty = cell.tile == "empty" && cell.marker != "empty" && cell.marker != "fake";
            const bool composable = !backdrops.count(cell.tile) && cell.tile != "empty";
            if (!objectOnEmpty && !composable)
                continue;
            const std::string backdrop = NeighbourBackdrop(before, x, y, backdrops);
            if (backdrop.empty())
                continue;
            if (objectOnEmpty)
                cell.tile = backdrop;
            else if (composed.count(cell.tile + ON + backdrop))
                cell.tile = cell.tile + ON + backdrop;
        }
}
