// shipped_levels.cpp -- the quest list's levels
#include "shipped_levels.h"

#include "game/quest.h"
#include "game/quest_level.h"
#include "game/quest_list.h"

// Flattens the quest list into records that copy each level's strings, so the result outlives the
// local list; the short name is cut from the path.
std::vector<ShippedLevel> ListShippedLevels()
{
    std::vector<ShippedLevel> levels;
    QuestList quests;
    for (int q = 0; q < quests.GetQuestCount(); q++)
    {
        const Quest* quest = quests.GetQuest(q);
        for (int i = 0; i < quest->GetLevelCount(); i++)
        {
            const std::string& path = quest->GetLevel(i)->GetFileName();
            levels.push_back(ShippedLevel{quest->GetId(), i, path, BaseName(path)});
        }
    }
    return levels;
}

std::string BaseName(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    // Searching after the folder is cut keeps "a.b/c" as "c"; "x/b.c.txt" gives "b.c", and ".txt"
    // stays whole rather than becoming empty.
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}
