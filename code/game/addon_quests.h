// addon_quests.h -- quests that players add, one folder each under "<save folder>/quests", found once a run
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// More add-on folders than this are not read: the ones after the 64th, in name order, are left out.
const int MAX_ADDON_QUESTS = 64;

// The folder add-on quests are put in: "quests" in the save folder.
std::string GetAddonQuestsFolder();

// The quest files ("<folder>/<name>/quest.xml") of the add-on folders in folder, in byte-wise
// order of the folder names, that can stand beside quests with the taken ids: at most
// MAX_ADDON_QUESTS folders are read, and a folder without a quest file, with one that does not
// load as a quest (unreadable, invalid, over the XML readers' limits), or with an id that a
// built-in or an earlier add-on quest already has, is left out with one line on err naming it.
// A missing folder gives none, silently.
std::vector<std::string> FindAddonQuestFiles(const std::string& folder, const std::vector<std::string>& takenIds,
                                             std::FILE* err);

// The add-on quest files of this run: FindAddonQuestFiles on GetAddonQuestsFolder, reporting on
// standard error, on the first call (with the built-in quests' ids); the same list on every later
// call, so an add-on is reported once and the quest row stays as it was at start.
const std::vector<std::string>& GetAddonQuestFiles(const std::vector<std::string>& builtInIds);
