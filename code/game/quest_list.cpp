// quest_list.cpp -- the built-in quests, then the add-on quests
#include "game/quest_list.h"

#include "game/addon_quests.h"
#include "game/quest.h"

namespace
{

// In the order the quest row shows them; the first is the one the intro opens.
const char* const QUEST_FILES[] = {
    "data/levels/test/quest.xml",
    "data/levels/deep/quest.xml",
};

}  // namespace

QuestList::QuestList()
{
    for (const char* path : QUEST_FILES)
    {
        Quest* quest = LoadQuest(path);
        if (quest)
            mQuests.emplace_back(quest);
    }
    AddAddonQuests();
}

// After the built-in quests, the add-ons found at start. What was wrong with one was reported
// then; a file changed since into one that does not load, or now clashes, is left out silently.
void QuestList::AddAddonQuests()
{
    std::vector<std::string> builtInIds;
    for (const std::unique_ptr<Quest>& quest : mQuests)
        builtInIds.push_back(quest->GetId());
    for (const std::string& path : GetAddonQuestFiles(builtInIds))
    {
        std::unique_ptr<Quest> quest(LoadQuest(path));
        if (quest && !FindQuest(quest->GetId()))
            mQuests.push_back(std::move(quest));
    }
}

QuestList::~QuestList() {}

int QuestList::GetQuestCount() const { return static_cast<int>(mQuests.size()); }

const Quest* QuestList::GetQuest(int index) const
{
    if (index < 0 || index >= GetQuestCount())
        return nullptr;
    return mQuests[index].get();
}

const Quest* QuestList::FindQuest(const std::string& id) const
{
    for (const std::unique_ptr<Quest>& quest : mQuests)
    {
        if (quest->GetId() == id)
            return quest.get();
    }
    return nullptr;
}
