// addon_quests.h -- quests that players add, one folder each under "<save folder>/quests", read once a run
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

class Quest;

// The bounds of what is read of the add-ons; whatever goes past one is left out with a line.
// Folders: the ones after the 64th, in name order.
const int MAX_ADDON_QUESTS = 64;
// An id is a save file key, written into every save: no control character (it could not be
// written so that it reads back the same), and at most this many bytes.
const size_t MAX_ADDON_QUEST_ID_BYTES = 64;
// One add-on's quest.xml: a thousand levels with long titles fit in a tenth of it.
const long MAX_ADDON_QUEST_FILE_BYTES = 256 * 1024;
// All the add-ons together, so that a full quests folder still reads in a blink and lists no
// more levels than a player could page through.
const long MAX_ADDON_QUEST_BYTES_TOTAL = 4 * 1024 * 1024;
const int MAX_ADDON_LEVELS_TOTAL = 8000;

// The add-on quests of a run, read once from their folder and then shared by every QuestList
// built during the run (the add-on files are not read again: restart the game after a change).
class AddonQuests
{
public:
    // Reads the add-on folders in folder, in byte-wise order of their names: each must hold a
    // "quest.xml" that loads as a quest file, within the bounds above, whose id no quest with an
    // id in takenIds nor an earlier add-on has, and whose level files all lie inside the
    // add-on's folder once ".." and symbolic links are resolved. Every folder left out gets one
    // line on err naming it and saying why; so does a quest file that is not well-formed XML but
    // still reads as a quest up to its fault (it is kept). A missing folder gives none, silently.
    static std::unique_ptr<AddonQuests> Read(const std::string& folder, const std::vector<std::string>& takenIds,
                                             std::FILE* err);

    const std::vector<std::shared_ptr<const Quest>>& GetQuests() const { return mQuests; }
    const std::vector<std::string>& GetFiles() const { return mFiles; }  // their quest.xml paths, in order

private:
    AddonQuests() = default;

    std::vector<std::shared_ptr<const Quest>> mQuests;
    std::vector<std::string> mFiles;
};

// The folder add-on quests are put in: "quests" in the save folder.
std::string GetAddonQuestsFolder();

// The quest files AddonQuests::Read takes from folder (its lines go to err).
std::vector<std::string> FindAddonQuestFiles(const std::string& folder, const std::vector<std::string>& takenIds,
                                             std::FILE* err);
