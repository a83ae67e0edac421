// addon_quests.cpp -- finding the add-on quest folders once and telling their makers what was left out
#include "game/addon_quests.h"

#include "game/quest.h"
#include "utils/messages.h"
#include "utils/paths.h"
#include "utils/xml_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <map>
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

std::string Kibibytes(long bytes) { return std::to_string(bytes / 1024) + " KiB"; }

// An id shown in a line: its start only, when it is long (the line escapes what it holds).
std::string Shown(const std::string& id)
{
    const size_t MAX_SHOWN = 40;
    return id.size() <= MAX_SHOWN ? id : id.substr(0, MAX_SHOWN) + "...";
}

// Why the id cannot be the key of saved progress; empty when it can.
std::string WhyNotAnId(const std::string& id)
{
    for (unsigned char c : id)
        if (c < 0x20 || c == 0x7f)
            return "its id \"" + Shown(id) + "\" has a control character";
    if (id.size() > MAX_ADDON_QUEST_ID_BYTES)
        return "its id is longer than " + std::to_string(MAX_ADDON_QUEST_ID_BYTES) + " bytes";
    return "";
}

// fs::weakly_canonical of file (".." and "." gone, links followed as far as the path exists),
// with the folders resolved once each: a quest's levels mostly share one or two folders, and
// resolving every path whole cost a readlink per part of it, per level.
class PathResolver
{
public:
    fs::path Resolve(const std::string& file, std::error_code& error)
    {
        const fs::path path(file);
        const fs::path name = path.filename();
        struct stat info;
        const int looked = lstat(file.c_str(), &info);
        const bool isLink = looked == 0 && S_ISLNK(info.st_mode);
        // A path the system refuses to look at (a name longer than the file system allows, say)
        // goes the whole way too, so it fails as a whole instead of passing on its folder alone.
        const bool refused = looked != 0 && errno != ENOENT && errno != ENOTDIR;
        if (name.empty() || name == "." || name == ".." || isLink || refused)
            return fs::weakly_canonical(path, error);
        auto found = mFolders.find(path.parent_path().string());
        if (found == mFolders.end())
            found =
                mFolders.emplace(path.parent_path().string(), fs::weakly_canonical(path.parent_path(), error)).first;
        return found->second / name;
    }

private:
    std::map<std::string, fs::path> mFolders;
};

// The first level whose file does not lie inside the add-on's folder once "..", "." and links
// are resolved (as far as the path exists); its reason, or empty when every level is inside.
std::string WhyALevelIsOutside(const Quest& quest, const std::string& addonFolder)
{
    std::error_code error;
    const fs::path inside = fs::canonical(addonFolder, error);
    if (error)
        return "its folder cannot be resolved (" + error.message() + ")";
    const std::string prefix = inside.string() + "/";
    PathResolver resolver;
    for (int i = 0; i < quest.GetLevelCount(); ++i)
    {
        const std::string& file = quest.GetLevel(i)->GetFileName();
        // The system reads a name only up to a zero byte: what it would open is not what is checked.
        if (file.find('\0') != std::string::npos)
            return "level " + std::to_string(i + 1) + "'s file name has a zero byte";
        const fs::path resolved = resolver.Resolve(file, error);
        if (error)
            return "level " + std::to_string(i + 1) + "'s file " + file + " cannot be resolved (" + error.message() +
                   ")";
        if (resolved.string().compare(0, prefix.size(), prefix) != 0)
            return "level " + std::to_string(i + 1) + "'s file " + file + " is outside the add-on's folder";
    }
    return "";
}

// One line on err as PrintMessage writes it: the program's name first, control characters escaped
// (a folder name can hold a line break or a terminal escape).
void Line(std::FILE* err, const std::string& text)
{
    std::fprintf(err, "%s: %s\n", GetProgramName().c_str(), EscapeControlCharacters(text).c_str());
    std::fflush(err);
}

void Report(std::FILE* err, const std::string& path, const std::string& reason)
{
    Line(err, "QuestList: " + path + ": " + reason + "; the add-on quest is left out");
}

// What the run has read so far, for the bounds of the whole and the ids taken.
struct Totals
{
    long bytes = 0;
    int levels = 0;
    std::map<std::string, std::string> ids;  // id -> the quest file that has it
};

// One add-on folder: its quest, or null with the reason in *why.
std::shared_ptr<const Quest> ReadOne(const std::string& addon, const std::set<std::string>& builtInIds, Totals& totals,
                                     std::FILE* err, std::string* file, std::string* why)
{
    *file = addon + "/" + QUEST_FILE_NAME;
    struct stat info;
    if (stat(file->c_str(), &info) != 0)
    {
        *file = addon;
        *why = std::string("no readable ") + QUEST_FILE_NAME + " in it";
        return nullptr;
    }
    if (!S_ISREG(info.st_mode))
    {
        *why = "it is " + KindOfFile(info.st_mode) + ", not a regular file";
        return nullptr;
    }
    if (info.st_size > MAX_ADDON_QUEST_FILE_BYTES)
    {
        *why = "larger than the " + Kibibytes(MAX_ADDON_QUEST_FILE_BYTES) + " an add-on's quest file may have";
        return nullptr;
    }
    if (totals.bytes + info.st_size > MAX_ADDON_QUEST_BYTES_TOTAL)
    {
        *why = "the add-ons before it hold all of the " + Kibibytes(MAX_ADDON_QUEST_BYTES_TOTAL) +
               " of quest files the game reads";
        return nullptr;
    }
    std::string readWhy;
    std::unique_ptr<Quest> quest(LoadQuest(*file, &readWhy));
    if (!quest)
    {
        *why = readWhy.empty() ? "not a quest file (a \"quest\" element with \"id\" and \"text\", holding only "
                                 "\"level\" elements with \"filename\" and \"text\", at most " +
                                     std::to_string(MAX_QUEST_LEVELS) + ")"
                               : readWhy;
        return nullptr;
    }
    const std::string& id = quest->GetId();
    *why = WhyNotAnId(id);
    if (why->empty() && builtInIds.count(id))
        *why = "its id \"" + id + "\" is a built-in quest's";
    if (why->empty() && totals.ids.count(id))
        *why = "its id \"" + id + "\" is the id of " + totals.ids[id] + " too";
    if (why->empty())
        *why = WhyALevelIsOutside(*quest, addon);
    if (why->empty() && totals.levels + quest->GetLevelCount() > MAX_ADDON_LEVELS_TOTAL)
        *why = "the add-ons before it list all of the " + std::to_string(MAX_ADDON_LEVELS_TOTAL) +
               " levels the game reads";
    if (!why->empty())
        return nullptr;
    // A file cut short still reads as far as it is whole; its maker hears where it breaks off.
    if (!readWhy.empty())
        Line(err, "QuestList: " + *file + ": " + readWhy + "; read up to there");
    totals.bytes += info.st_size;
    totals.levels += quest->GetLevelCount();
    totals.ids[id] = *file;
    return std::shared_ptr<const Quest>(quest.release());
}

}  // namespace

std::unique_ptr<AddonQuests> AddonQuests::Read(const std::string& folder, const std::vector<std::string>& takenIds,
                                               std::FILE* err)
{
    std::unique_ptr<AddonQuests> addons(new AddonQuests());
    const std::set<std::string> builtInIds(takenIds.begin(), takenIds.end());
    Totals totals;
    const std::vector<std::string> names = FolderNames(folder);
    for (size_t i = 0; i < names.size(); i++)
    {
        const std::string addon = folder + "/" + names[i];
        if (i >= static_cast<size_t>(MAX_ADDON_QUESTS))
        {
            Report(err, addon, "more than " + std::to_string(MAX_ADDON_QUESTS) + " add-on quest folders");
            continue;
        }
        std::string file, why;
        std::shared_ptr<const Quest> quest = ReadOne(addon, builtInIds, totals, err, &file, &why);
        if (!quest)
        {
            Report(err, file, why);
            continue;
        }
        addons->mQuests.push_back(quest);
        addons->mFiles.push_back(file);
    }
    return addons;
}

std::vector<std::string> FindAddonQuestFiles(const std::string& folder, const std::vector<std::string>& takenIds,
                                             std::FILE* err)
{
    return AddonQuests::Read(folder, takenIds, err)->GetFiles();
}
