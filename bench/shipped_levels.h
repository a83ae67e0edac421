// shipped_levels.h -- the levels the game ships, found the way the level selection finds them
#pragma once

#include <string>
#include <vector>

struct ShippedLevel
{
    std::string questId;
    int index;         // in its quest
    std::string path;  // the level file, relative to the program's folder
    std::string name;  // the file name without folder and extension, for benchmark names
};

// Every level of every quest in the quest list, in quest order.
std::vector<ShippedLevel> ListShippedLevels();

// The file name of a path without its folder and its last extension.
std::string BaseName(const std::string& path);
