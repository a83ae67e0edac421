// quest_level.h -- one level entry of a quest: the level file to load and its title
#pragma once

#include <string>

class QuestLevel
{
public:
    // fileName is already joined to the quest file's folder.
    QuestLevel(const std::string& fileName, const std::string& title);

    const std::string& GetFileName() const { return mFileName; }  // path of the level file
    const std::string& GetTitle() const { return mTitle; }        // shown on the selection screen

private:
    std::string mFileName;
    std::string mTitle;
};
