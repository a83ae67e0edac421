// addon_quests.cpp -- finding the add-on quest folders and telling their makers what was left out
#include "game/addon_quests.h"

#include "game/quest.h"
#include "utils/paths.h"
#include "utils/xml_file.h"

#include <sys/stat.h>
#include <tinyxml.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <system_error>

namespace fs = std::filesystem;

namespace
{

// Turns a folder of player-made quests into a list of quest files that load and have ids of their
// own. The folder names are sorted first, then each goes through the same checks in order: the
// folder limit, the quest file's presence, a successful load, an id not yet taken. A folder that
// fails one check gets one line of report, and the search moves on. GetAddonQuestFiles keeps the
// first result for the rest of the run.
const char* const QUEST_FILE_NAME = "quest.xml";

}  // namespace

std::string GetAddonQuestsFolder() { return GetSaveFolder() + "/quests"; }

namespace
{

// The names of the folders in folder (links to folders count), in byte-wise order.
std::vector<std::string> FolderNames(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    fs::directory_iterator it(folder, error);
    // The error-code overloads do not throw on a file system error: a missing folder sets error
    // and the loop never starts, and a failure midway ends it with the names found so far.
    for (; !error && it != fs::directory_iterator(); it.increment(error))
    {
        // A code of its own, so an entry whose kind cannot be read is skipped without ending the
        // listing.
        std::error_code kindError;
        if (it->is_directory(kindError))
            names.push_back(it->path().filename().string());
    }
    // Directory order is unspecified; sorting settles which folders fall within the limit and
    // which of two equal ids wins.
    std::sort(names.begin(), names.end());
    return names;
}

// Why the file at path, which exists, does not load as a quest: what its maker needs to mend.
std::string WhyNotAQuest(const std::string& path)
{
    struct stat info;
    if (stat(path.c_str(), &info) == 0 && info.st_size > MAX_XML_FILE_BYTES)
        return "larger than the " + std::to_string(MAX_XML_FILE_BYTES / (1024 * 1024)) + " MiB an XML file may have";
    TiXmlDocument document;
    const bool parsed = LoadXmlFile(document, path);
    if (document.Error())
    {
        const int row = document.ErrorRow();
        return "not well-formed XML (" + (row > 0 ? "line " + std::to_string(row) + ": " : "") + document.ErrorDesc() +
               ")";
    }
    // A refusal without a parser error is put down to depth, since size was ruled out above.
    if (!parsed)
        return "nested deeper than " + std::to_string(MAX_XML_DEPTH) + " elements";
    return "not a quest file (a \"quest\" element with \"id\" and \"text\", holding only \"level\" elements "
           "with \"filename\" and \"text\", at most " +
           std::to_string(MAX_QUEST_LEVELS) + ")";
}

void Report(std::FILE* err, const std::string& path, const std::string& reason)
{
    std::fprintf(err, "QuestList: %s: %s; the add-on quest is left out\n", path.c_str(), reason.c_str());
}

}  // namespace

std::vector<std::string> FindAddonQuestFiles(const std::string& folder, const std::vector<std::string>& takenIds,
                                             std::FILE* err)
{
    const std::set<std::string> builtInIds(takenIds.begin(), takenIds.end());
    std::map<std::string, std::string> addonIds;  // id -> the quest file that has it
    std::vector<std::string> files;
    const std::vector<std::string> names = FolderNames(folder);
    for (size_t i = 0; i < names.size(); i++)
    {
        const std::string addon = folder + "/" + names[i];
        const std::string file = addon + "/" + QUEST_FILE_NAME;
        // The index counts rejected folders too, so 64 broken ones use up the limit. Going on
        // instead of breaking off gives each further folder its own line.
        if (i >= static_cast<size_t>(MAX_ADDON_QUESTS))
        {
            Report(err, addon, "more than " + std::to_string(MAX_ADDON_QUESTS) + " add-on quest folders");
            continue;
        }
        if (!FileExists(file))
        {
            Report(err, addon, std::string("no readable ") + QUEST_FILE_NAME + " in it");
            continue;
        }
        std::unique_ptr<Quest> quest(LoadQuest(file));
        if (!quest)
        {
            Report(err, file, WhyNotAQuest(file));
            continue;
        }
        const std::string& id = quest->GetId();
        if (builtInIds.count(id))
        {
            Report(err, file, "its id \"" + id + "\" is a built-in quest's");
            continue;
        }
        if (addonIds.count(id))
        {
            Report(err, file, "its id \"" + id + "\" is the id of " + addonIds[id] + " too");
            continue;
        }
        addonIds[id] = file;
        files.push_back(file);
    }
    return files;
}

const std::vector<std::string>& GetAddonQuestFiles(const std::vector<std::string>& builtInIds)
{
    // Initialised once, so the ids passed on later calls have no effect.
    static const std::vector<std::string> files = FindAddonQuestFiles(GetAddonQuestsFolder(), builtInIds, stderr);
    return files;
}
