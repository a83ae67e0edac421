// level_xml.h -- the level files the game reads: written from a grid, and read back for conversion
#pragma once

#include "level_grid.h"

#include <string>

// The level file of the grid: an XML declaration, a comment saying where it comes from (with the
// grid's comment made fit for an XML comment), and the two "tiles" layers, one row a line.
std::string BuildLevelXml(const LevelGrid& grid);

// Reads a level file strictly: a "tilemap" of at most 40 x 22 cells with exactly one "tiles"
// element for layer 0 and one for layer 1, each holding one id for every cell. The comment levelgen
// wrote comes back as the grid's comment. False, with the mistake reported, otherwise.
bool ReadLevelXml(const std::string& path, LevelGrid& grid);

// Text safe inside a double-quoted XML attribute (the Tiled files' names and properties).
std::string XmlAttribute(const std::string& text);
