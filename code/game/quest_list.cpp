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
    LoadBuiltInQuests();
    mOwnAddons = AddonQuests::Read(GetAddonQuestsFolder(), GetBuiltInIds(), stderr);
    AddAddonQuests(*mOwnAddons);
}

QuestList::QuestList(const AddonQuests* addons)
{
    LoadBuiltInQuests();
    if (addons)
        AddAddonQuests(*addons);
}

void QuestList::LoadBuiltInQuests()
{
    for (const char* path : QUEST_FILES)
    {
        Quest* quest = LoadQuest(path);
        if (quest)
            mQuests.emplace_back(quest);
    }
}

std::vector<std::string> QuestList::GetBuiltInIds()
{
    QuestList builtIn(nullptr);
    std::vector<std::string> ids;
    for (const std::shared_ptr<const Quest>& quest : builtIn.mQuests)
        ids.push_back(quest->GetId());
    return ids;
}

// After the built-in quests. Their ids were checked against the built-in quests' when the add-ons
// were read; a built-in quest file changed since to take one of them wins.
void QuestList::AddAddonQuests(const AddonQuests& addons)
{
    for (const std::shared_ptr<const Quest>& quest : addons.GetQuests())
        if (!FindQuest(quest->GetId()))
            mQuests.push_back(quest);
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
    for (const std::shared_ptr<const Quest>& quest : mQuests)
    {
        if (quest->GetId() == id)
            return quest.get();
    }
    return nullptr;
}
