// quest_list.h -- every quest the game knows: the built-in quests, read each time a list is built, then the add-ons
#pragma once

#include <memory>
#include <string>
#include <vector>

class AddonQuests;
class Quest;

class QuestList
{
public:
    // Loads every built-in quest file in order; files that do not load are left out silently.
    // Then the add-on quests (addon_quests.h), read for this list alone: for the tools and the
    // tests, which build one list a run.
    QuestList();
    // The built-in quests, read again, then the run's add-on quests as they were read once
    // (null: none). The game's screens build their lists this way.
    explicit QuestList(const AddonQuests* addons);
    ~QuestList();

    // The ids of the built-in quests that load, in order: the ids no add-on may take.
    static std::vector<std::string> GetBuiltInIds();

    int GetQuestCount() const;
    // The quest at index in load order, or null when index is outside 0 .. count - 1.
    const Quest* GetQuest(int index) const;
    // The first quest whose id equals id exactly (case-sensitive), or null.
    const Quest* FindQuest(const std::string& id) const;

private:
    void LoadBuiltInQuests();
    void AddAddonQuests(const AddonQuests& addons);

    // Shared: an add-on quest belongs to the run's AddonQuests and to every list built from it.
    std::vector<std::shared_ptr<const Quest>> mQuests;
    std::unique_ptr<AddonQuests> mOwnAddons;  // the first constructor's own read
};
