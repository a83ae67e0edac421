// tiled_tile_set.h -- the game's tile set as Tiled sees it: one atlas picture, a numbered tile per id
#pragma once

#include <string>
#include <vector>

// Tiled numbers a tile set's tiles by their place in its picture. Each level layer has a block of
// places of its own (layer 0 from 0, layer 1 from SLOTS_PER_LAYER), filled in the order of
// data/tileset.xml, so a tile added at the end of a layer keeps every map made before it right.
const int SLOTS_PER_LAYER = 128;
const int ATLAS_COLUMNS = 16;
const int TILE_PIXELS = 8;
// The file name that marks the game's tile set in a Tiled map, wherever the map has it from.
extern const char* const TSX_FILE_NAME;  // "tavrin.tsx"

struct TiledTile
{
    std::string id;
    int layer = 0;
    std::string collision;  // the tile set's word; "empty" when it gives none
    std::string image;      // path relative to the game folder, as the tile set names it
};

// Reads an 8 x 8 tile picture as RGBA; false when it is missing, unreadable or of another size.
bool ReadTilePicture(const std::string& path, std::vector<unsigned char>& rgba);

class TiledTileSet
{
public:
    // Reads <data>/tileset.xml (the tiles of layers 0 and 1); false, with the mistake reported.
    bool Load(const std::string& dataFolder);

    // The place of the tile with this id on this layer (0 or 1), or -1 when there is none.
    int FindSlot(int layer, const std::string& id) const;
    // The tile at a place, or null for an empty place or one outside the picture.
    const TiledTile* GetTile(int slot) const;
    // One past the last place in use.
    int GetSlotCount() const { return static_cast<int>(mSlots.size()); }

    // Writes <data>/tiled/tavrin.tsx and its picture tavrin.png, made of the tiles' pictures
    // (8 x 8 each); false, with the mistake reported.
    bool WriteTsx(const std::string& dataFolder) const;
    // The same two files into folder: the kit a Tiled map needs beside it wherever it goes.
    bool WriteTsxTo(const std::string& folder, const std::string& dataFolder) const;

private:
    std::vector<TiledTile> mSlots;  // by place; an empty id marks an empty place
};
