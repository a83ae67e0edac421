// level_grid.h -- one level as levelgen holds it between its sources and the files it writes
#pragma once

#include <string>
#include <vector>

// The screen: a level is never scrolled, so the game refuses a larger one.
const int MAX_LEVEL_COLUMNS = 40;
const int MAX_LEVEL_ROWS = 22;
extern const char* const LEVEL_LIMIT_TEXT;  // "40 x 22 cells, the screen (levels are never scrolled)"

struct Cell
{
    std::string tile;    // layer 0: what is drawn
    std::string marker;  // layer 1: spawn points, fake walls, switches, events
};

struct LevelGrid
{
    std::string comment;                  // a line about the level, kept in the level file's comment
    std::vector<std::vector<Cell>> rows;  // top row first, every row as wide as the first

    int GetWidth() const { return rows.empty() ? 0 : static_cast<int>(rows[0].size()); }
    int GetHeight() const { return static_cast<int>(rows.size()); }
};
