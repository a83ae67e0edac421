// quest_list.cpp -- the built-in quests
#include "game/quest_list.h"

#include "game/quest.h"

// In the order the quest row shows them; the first is the one the intro opens.
static const char* const QUEST_FILES[] = {
    "data/levels/test/quest.xml",
    "data/levels/deep/quest.xml",
};

QuestList::QuestList()
{
    for (const char* path : QUEST_FILES) {
        Quest* quest = LoadQuest(path);
        if (quest)
            mQuests.emplace_back(quest);
    }
}

QuestList::~QuestList() {}

int QuestList::GetQuestCount() const { return (int)mQuests.size(); }

const Quest* QuestList::GetQuest(int index) const
{
    if (index < 0 || index >= GetQuestCount())
        return nullptr;
    return mQuests[index].get();
}

const Quest* QuestList::FindQuest(const std::string& id) const
{
    for (const std::unique_ptr<Quest>& quest : mQuests) {
        if (quest->GetId() == id)
            return quest.get();
    }
    return nullptr;
}
