// quest.cpp -- quests and the quest file reader
#include "game/quest.h"

#include "utils/paths.h"
#include "utils/xml_file.h"

#include <tinyxml.h>

QuestLevel::QuestLevel(const std::string& fileName, const std::string& title) : mFileName(fileName), mTitle(title) {}

Quest::Quest(const std::string& id, const std::string& title) : mId(id), mTitle(title) {}

int Quest::GetLevelCount() const { return static_cast<int>(mLevels.size()); }

const QuestLevel* Quest::GetLevel(int index) const
{
    if (index < 0 || index >= GetLevelCount())
        return nullptr;
    return mLevels[index].get();
}

void Quest::AddLevel(QuestLevel* level) { mLevels.emplace_back(level); }

namespace
{

// Appends the "level" children of element; false at the first child that is not a valid entry,
// or when there are more than any quest could hold.
bool ReadLevels(Quest* quest, const TiXmlElement* element, const std::string& folder)
{
    for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
    {
        if (child->ValueStr() != "level" || quest->GetLevelCount() >= MAX_QUEST_LEVELS)
            return false;
        const std::string* fileName = child->Attribute(std::string("filename"));
        const std::string* title = child->Attribute(std::string("text"));
        if (!fileName || !title)
            return false;
        quest->AddLevel(new QuestLevel(folder + "/" + *fileName, *title));
    }
    return true;
}

}  // namespace

Quest* LoadQuest(const std::string& path)
{
    std::string ignored;
    return LoadQuest(path, &ignored);
}

Quest* LoadQuest(const std::string& path, std::string* readWhy)
{
    // A parse error is not fatal by itself: whatever elements were read are examined below.
    TiXmlDocument doc;
    readWhy->clear();
    LoadXmlFile(doc, path, readWhy);

    const TiXmlElement* root = doc.FirstChildElement();
    if (!root || root->ValueStr() != "quest")
        return nullptr;
    const std::string* id = root->Attribute(std::string("id"));
    const std::string* title = root->Attribute(std::string("text"));
    if (!id || !title)
        return nullptr;

    Quest* quest = new Quest(*id, *title);
    if (!ReadLevels(quest, root, DirectoryOf(path)))
    {
        delete quest;
        return nullptr;
    }
    return quest;
}
