// tmx_writer.h -- a level as a Tiled map, to go on making it in Tiled
#pragma once

#include "level_grid.h"
#include "tiled_tile_set.h"

#include <string>

// The Tiled map of the grid: orthogonal, 8 x 8 tiles, the tile set at tsxSource (as the map's
// folder sees it), the layers "tiles" and "markers" as CSV, "empty" cells without a tile, and the
// grid's comment as the map property "comment". False, with the mistake reported against file,
// when a cell holds an id that the tile set does not have on its layer.
bool BuildTmx(const LevelGrid& grid, const TiledTileSet& tileSet, const std::string& tsxSource, const std::string& file,
              std::string& tmx);
