// session.cpp -- a tool's run of the program: its folders, the game's own start-up, the first screen queued
#include "session.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/app.h"
#include "app_state/app_state_manager.h"
#include "app_state/cracktro_app_state.h"
#include "app_state/in_game_app_state.h"
#include "game/game.h"
#include "game/quest.h"
#include "game/quest_list.h"
#include "game/savegame.h"
#include "utils/messages.h"
#include "utils/paths.h"

namespace
{

bool SameFile(const std::string& a, const std::string& b)
{
    return std::filesystem::path(a).lexically_normal() == std::filesystem::path(b).lexically_normal();
}

// Where the quest file puts the level: quest id, index and title; empty id when it is in none.
void FindLevelInQuests(const std::string& levelPath, std::string& questId, int& index, std::string& title)
{
    questId.clear();
    index = 0;
    title = std::filesystem::path(levelPath).stem().string();
    QuestList quests;
    for (int q = 0; q < quests.GetQuestCount(); ++q)
    {
        const Quest* quest = quests.GetQuest(q);
        for (int l = 0; l < quest->GetLevelCount(); ++l)
            if (SameFile(quest->GetLevel(l)->GetFileName(), levelPath))
            {
                questId = quest->GetId();
                index = l;
                title = quest->GetLevel(l)->GetTitle();
                return;
            }
    }
}

// An add-on's level, played from wherever the add-on's folder is: the quest file in the level's
// folder or one above it (an add-on keeps its levels at most a few folders down) that lists it.
const int MAX_ADDON_DEPTH = 4;

std::string Resolved(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(std::filesystem::absolute(path), error);
    return error ? std::filesystem::absolute(path).lexically_normal().string() : resolved.string();
}

bool FindLevelInAddon(const std::string& levelPath, std::string& questId, int& index, std::string& title)
{
    const std::string level = Resolved(levelPath);
    std::filesystem::path folder = std::filesystem::path(level).parent_path();
    for (int depth = 0; depth < MAX_ADDON_DEPTH && !folder.empty(); ++depth, folder = folder.parent_path())
    {
        const std::string questFile = (folder / "quest.xml").string();
        if (!FileExists(questFile))
            continue;
        std::unique_ptr<Quest> quest(LoadQuest(questFile));
        for (int l = 0; quest && l < quest->GetLevelCount(); ++l)
            if (Resolved(quest->GetLevel(l)->GetFileName()) == level)
            {
                questId = quest->GetId();
                index = l;
                title = quest->GetLevel(l)->GetTitle();
                return true;
            }
        if (folder == folder.parent_path())
            break;
    }
    return false;
}

}  // namespace

ReplaySession::ReplaySession() {}

ReplaySession::~ReplaySession() { Close(); }

bool ReplaySession::Open(const std::string& root, const std::string& home, unsigned seed)
{
    if (!SetWorkingDirectory(root))
    {
        PrintMessage("cannot use %s as the game folder", root.c_str());
        return false;
    }
    std::string saveHome = home;
    if (saveHome.empty())
    {
        char pattern[] = "/tmp/tavrin-replay-XXXXXX";
        if (!mkdtemp(pattern))
        {
            PrintMessage("cannot make a temporary home folder");
            return false;
        }
        mTempHome = saveHome = pattern;
    }
    // The save folder follows HOME and the XDG configuration; neither may lead to the user's own.
    setenv("HOME", saveHome.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (saveHome + "/.config").c_str(), 1);

    mApp.reset(new App());
    if (!mApp->StartUp(seed))
    {
        mApp.reset();
        return false;
    }
    return true;
}

bool ReplaySession::QueueLevel(const std::string& levelPath)
{
    Game* game = Game::Create(levelPath);
    if (!game)
    {
        PrintMessage("cannot build the level %s (is data/tileset.xml there?)", levelPath.c_str());
        return false;
    }
    std::string questId, title;
    int index = 0;
    FindLevelInQuests(levelPath, questId, index, title);
    if (questId.empty())
        FindLevelInAddon(levelPath, questId, index, title);
    // Kept by the state manager for the run, as the first level selection's is.
    Savegame* savegame = AppStateManager::Get()->KeepRunSavegame(Savegame::LoadOrCreate());
    App::QueueFirstScreen(new InGameAppState(savegame, game, questId, index, title));
    return true;
}

void ReplaySession::QueueProgram() { App::QueueFirstScreen(new CracktroAppState()); }

void ReplaySession::Close()
{
    if (mApp)
        mApp->ShutDown();
    mApp.reset();
    if (!mTempHome.empty())
    {
        std::error_code error;
        std::filesystem::remove_all(mTempHome, error);
        mTempHome.clear();
    }
}
