// backdrops.h -- objects that stand on a backdrop: the backdrop shown around them instead of black
#pragma once

#include <string>

#include "level_grid.h"

class TiledTileSet;

// A level cell holds one drawn tile, so a coin, an exit or a torch placed in a backdrop shows black
// around it. The tile set lists the pairs that look right: a layer-0 tile "<object>_on_<backdrop>"
// has the object's collision class and, as its picture, the object's drawn over the backdrop's.
// Every backdrop named after "_on_" in such a tile is a backdrop.

// Writes the picture of every "<object>_on_<backdrop>" tile of the tile set (its image path, from
// the game folder beside dataFolder): the object's picture over the backdrop's. False, with the
// mistake reported, when a picture cannot be read or written.
bool ComposeBackdropTiles(const TiledTileSet& tileSet, const std::string& dataFolder);

// In every cell whose orthogonal neighbours are mostly (at least two of them) one backdrop: an
// object tile with an "<object>_on_<backdrop>" tile in the tile set becomes that tile, and an
// "empty" tile under a marker (a sprite's spawn point, a switch's event) becomes the backdrop.
// Anything else stays; a grid filled once is unchanged by a second fill.
void FillBackdrops(LevelGrid& grid, const TiledTileSet& tileSet);
