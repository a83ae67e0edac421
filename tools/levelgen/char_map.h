// char_map.h -- the character maps (*.map): one character a cell, looked up in a legend
#pragma once

#include "level_grid.h"

#include <map>
#include <string>

typedef std::map<char, Cell> Legend;

// The shared legend file (data/levels/legend.txt); its mistakes are reported as errors.
Legend ReadSharedLegend(const std::string& path);

// Reads the map at path with the shared legend and the map's own legend lines, which add to or
// override the shared ones; its first "#" comment line becomes the grid's comment. False, with
// every mistake reported as file:line, when the map cannot be a level.
bool ReadCharMap(const std::string& path, const Legend& shared, LevelGrid& grid);
