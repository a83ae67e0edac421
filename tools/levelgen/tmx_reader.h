// tmx_reader.h -- Tiled maps (.tmx) as levels: two tile layers of the game's Tiled tile set
#pragma once

#include "level_grid.h"
#include "tiled_tile_set.h"

#include <string>

// Reads the Tiled map at path: orthogonal, 8 x 8 tiles, at most 40 x 22 cells, with the tile set
// tavrin.tsx and the tile layers "tiles" (tiles of layer 0) and "markers" (tiles of layer 1), their
// data as CSV, XML or base64 (uncompressed or zlib). A cell without a tile is "empty"; the map
// property "comment" becomes the grid's comment. False, with one error line, for anything else.
bool ReadTmx(const std::string& path, const TiledTileSet& tileSet, LevelGrid& grid);
