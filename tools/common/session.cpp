// session.cpp -- a tool's run of the program: its folders, the game's own start-up, the first screen queued
#include "session.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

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
