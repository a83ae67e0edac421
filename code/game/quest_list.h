// quest_list.h -- every quest the game knows, read from the built-in and add-on quest files each time it is built
#pragma once

#include <memory>
#include <string>
#include <vector>

class Quest;

class QuestList
{
public:
    // Loads every built-in quest file in order; files that do not load are left out silently.
    // Then the add-on quests of the run (addon_quests.h), in folder name order.
    QuestList();
    ~QuestList();

    int GetQuestCount() const;
    // The quest at index in load order, or null when index is outside 0 .. count - 1.
    const Quest* GetQuest(int index) const;
    // The first quest whose id equals id exactly (case-sensitive), or null.
    const Quest* FindQuest(const std::string& id) const;

private:
    void AddAddonQuests();

    std::vector<std::unique_ptr<Quest>> mQuests;
};
