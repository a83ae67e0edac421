// tile_set.h -- the catalogue of every tile a level may contain, read from "data/tileset.xml"
#pragma once

#include "game/tile_def.h"

#include <map>
#include <string>
#include <vector>

// Tiles per layer, in file order and by id. Nothing changes after loading.
//
// File format: a root element "tileset" whose element children are all "tile", each with
// the attributes id, layer (integer 0 .. MAX_LAYER), image (path for the image cache) and the
// optional collision (one of the thirteen words of TileCollision, case-sensitive; default
// "empty"). Anything else makes the whole file fail.
class TileSet
{
public:
    // Reads the tile set file; null when it cannot be used (nothing is printed).
    static TileSet* Create(const std::string& path);

    // An empty tile set (no layers); filled with AddTile.
    TileSet();
    ~TileSet();

    // The tile with that id on that layer; null for a layer out of range or an unknown id.
    const TileDef* FindTile(int layer, const std::string& id) const;
    // The index-th tile of the layer in file order; null when the layer or index is out of range.
    const TileDef* GetTileByIndex(int layer, int index) const;
    // One more than the highest layer of any tile; 0 without tiles.
    int GetLayerCount() const;
    // Number of tiles on a layer; 0 for a layer out of range.
    int GetTileCount(int layer) const;

    // Adds a copy of the tile; false when its layer is negative or above MAX_LAYER, or the layer
    // already holds that id.
    bool AddTile(const TileDef& tile);

private:
    TileSet(const TileSet&) = delete;
    TileSet& operator=(const TileSet&) = delete;
    bool LoadFromXml(const std::string& path);

    std::vector<std::vector<TileDef*>> mTiles;                 // owned, per layer, file order
    std::vector<std::map<std::string, TileDef*>> mTileLookup;  // per layer, by id
};
