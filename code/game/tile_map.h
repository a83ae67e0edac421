// tile_map.h -- one level's grid of tile ids on several layers, read from a level file
#pragma once

#include "game/tile_def.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

class TileSet;

// Size of the blank map used when a level file cannot be read: one full virtual screen.
const int DEFAULT_TILE_COUNT_X = 40;
const int DEFAULT_TILE_COUNT_Y = 22;

// The largest level: the screen, since a level is never scrolled (the vertical wrap of the
// sprites is the screen's, so a taller level would move every object). A level file giving a
// larger size is refused with a line on standard error and gets the blank map.
const int MAX_TILE_COUNT_X = 40;
const int MAX_TILE_COUNT_Y = 22;
// A level file of the largest level with the longest ids holds a few tens of kilobytes: one far
// larger is no level, and reading it would stall the level selection, which builds five previews
// in a frame.
const long MAX_LEVEL_FILE_BYTES = 128 * 1024;

// Cell (x, y): column x from the left, row y from the top; layer L holds its ids row by row.
// Ids are kept exactly as read; an id the tile set does not know on that layer reads as no tile.
//
// File format: a root element "tilemap" with the integer attributes tilecountx and tilecounty,
// and "tiles" children with an integer attribute layer whose text lists the ids of that layer
// separated by white space, top row first. Each "tiles" text gives exactly
// tilecountx x tilecounty ids (extra ones are ignored, missing ones are empty).
class TileMap
{
public:
    // Reads the level file; when that fails, a blank map: 40 x 22 cells, one layer per tile set
    // layer, every cell holding the layer's first tile. Never null. The tile set is not owned and
    // must outlive the map. With report, what its maker must mend goes there in one line each,
    // beginning "TileMap::LoadFromXml: " and the file's name: why a file gave the blank map (it is
    // missing, too large, not a level ...), or the first cell with an id the tile set does not
    // have on its layer (with how many more there are).
    static TileMap* Create(const std::string& path, const TileSet* tileSet, std::FILE* report = nullptr);
    ~TileMap();

    int GetTileCountX() const { return mTileCountX; }
    int GetTileCountY() const { return mTileCountY; }
    int GetLayerCount() const { return static_cast<int>(mLayers.size()); }

    // The tile of a cell; null outside the layers or the grid (no wrapping), for a cell the layer
    // has no entry for, or for an id the tile set does not define on that layer.
    const TileDef* GetTile(int layer, int x, int y) const;
    // The id stored in a cell ("" outside the map or without an entry).
    const std::string& GetTileId(int layer, int x, int y) const;
    // Sets a cell to an id the tile set defines on that layer; does nothing otherwise, and
    // nothing outside the map.
    void SetTile(int layer, int x, int y, const std::string& id);

    // Cells whose id SetTile changed (on any layer) since the last ClearChangedCells, each once,
    // as x + y * GetTileCountX(): what the level's drawing must bring up to date.
    const std::vector<int>& GetChangedCells() const { return mChangedCells; }
    void ClearChangedCells();

private:
    explicit TileMap(const TileSet* tileSet);
    TileMap(const TileMap&) = delete;
    TileMap& operator=(const TileMap&) = delete;
    bool LoadFromXml(const std::string& path, std::string* why);
    void ReportUnknownIds(std::FILE* report, const std::string& path) const;
    void MakeBlank();
    void PrepareChangeLog();
    int InternId(const std::string& id);
    int CellIndex(int layer, int x, int y) const;  // -1 when there is no entry
    const TileDef* ResolveTile(int layer, int idIndex) const;

    const TileSet* mTileSet;
    int mTileCountX;
    int mTileCountY;
    // Each distinct id is stored once; a cell holds the index of its id in mIds.
    std::vector<std::string> mIds;
    std::map<std::string, int> mIdIndex;
    std::vector<std::vector<int>> mLayers;
    // The tile set's tile for each id of mIds, per layer, looked up once instead of on every cell
    // read (drawing reads every cell twice a frame, movers read the cells they cover). A layer's
    // entries are looked up again whenever the tile set's count of tiles on it has changed since.
    mutable std::vector<std::vector<const TileDef*>> mResolvedTiles;
    mutable std::vector<int> mResolvedTileCounts;
    // Sized once the grid is known, so that recording a change never allocates.
    std::vector<int> mChangedCells;
    std::vector<unsigned char> mCellChanged;  // per cell: listed in mChangedCells
};
