// quest.h -- a quest: an ordered list of levels unlocked one after the other, read from a quest file
#pragma once

#include "game/quest_level.h"
#include "game/quest_list.h"

#include <memory>
#include <string>
#include <vector>

// A quest file listing more levels than this is not a quest anyone made: it is read as broken
// rather than letting its size drive our allocations.
const int MAX_QUEST_LEVELS = 1000;

class Quest
{
public:
    Quest(const std::string& id, const std::string& title);

    const std::string& GetId() const { return mId; }  // key of the quest's saved progress
    const std::string& GetTitle() const { return mTitle; }
    int GetLevelCount() const;
    // The level at index in play order, or null when index is outside 0 .. count - 1.
    const QuestLevel* GetLevel(int index) const;

    // Appends a level; the quest owns it from then on.
    void AddLevel(QuestLevel* level);

private:
    std::string mId;
    std::string mTitle;
    std::vector<std::unique_ptr<QuestLevel>> mLevels;
};

// Reads the quest file at path; a new quest owned by the caller, or null when the file is missing
// or is not a valid quest file (nothing is reported).
Quest* LoadQuest(const std::string& path);
// The same; *readWhy gets the XML reader's reason when the file was not read whole (LoadXmlFile),
// and is empty when it was: a quest can still come of a file cut short.
Quest* LoadQuest(const std::string& path, std::string* readWhy);
