// session.cpp -- services up and down as the main program brings them, the first screen queued
#include "session.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app_state/app_state_manager.h"
#include "app_state/cracktro_app_state.h"
#include "app_state/in_game_app_state.h"
#include "audio/audio_sys.h"
#include "game/game.h"
#include "game/quest.h"
#include "game/quest_list.h"
#include "game/savegame.h"
#include "rendering/font_manager.h"
#include "rendering/render_sys.h"
#include "utils/keyboard.h"
#include "utils/math.h"
#include "utils/paths.h"
#include "utils/typed_word_buffer.h"

namespace
{

const int VIRTUAL_WIDTH = 320;
const int VIRTUAL_HEIGHT = 176;
const int WINDOW_WIDTH = 1010;
const int WINDOW_HEIGHT = 578;
const int START_VOLUME = 25;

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

ReplaySession::ReplaySession() : mOpen(false), mSavegame(nullptr) {}

ReplaySession::~ReplaySession() { Close(); }

bool ReplaySession::Open(const std::string& root, const std::string& home, unsigned seed)
{
    if (!SetWorkingDirectory(root))
    {
        std::fprintf(stderr, "replay: cannot use %s as the game folder\n", root.c_str());
        return false;
    }
    std::string saveHome = home;
    if (saveHome.empty())
    {
        char pattern[] = "/tmp/tavrin-replay-XXXXXX";
        if (!mkdtemp(pattern))
        {
            std::fprintf(stderr, "replay: cannot make a temporary home folder\n");
            return false;
        }
        mTempHome = saveHome = pattern;
    }
    // The save folder follows HOME and the XDG configuration; neither may lead to the user's own.
    setenv("HOME", saveHome.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (saveHome + "/.config").c_str(), 1);

    SeedRandom(seed);
    if (!RenderSys::Create())
        return false;
    mOpen = true;
    // As the game: characters with key events (only recordings read them), keys repeating.
    SDL_EnableUNICODE(1);
    SDL_EnableKeyRepeat(500, 30);
    Keyboard::Create();
    AudioSys::Create();
    TypedWordBuffer::Create();
    if (!RenderSys::Get()->SetVideoMode(VIRTUAL_WIDTH, VIRTUAL_HEIGHT, WINDOW_WIDTH, WINDOW_HEIGHT, false))
    {
        std::fprintf(stderr, "replay: cannot open the window: %s\n", SDL_GetError());
        return false;
    }
    SDL_ShowCursor(1);
    FontManager::Create();
    AudioSys::Get()->SetMusicVolume(START_VOLUME);
    AudioSys::Get()->SetSoundVolume(START_VOLUME);
    AppStateManager::Create();
    return true;
}

bool ReplaySession::QueueLevel(const std::string& levelPath)
{
    Game* game = Game::Create(levelPath);
    if (!game)
    {
        std::fprintf(stderr, "replay: cannot build the level %s (is data/tileset.xml there?)\n", levelPath.c_str());
        return false;
    }
    std::string questId, title;
    int index = 0;
    FindLevelInQuests(levelPath, questId, index, title);
    mSavegame = Savegame::LoadOrCreate();
    AppStateManager::Get()->SetNextState(new InGameAppState(mSavegame, game, questId, index, title));
    return true;
}

void ReplaySession::QueueProgram() { AppStateManager::Get()->SetNextState(new CracktroAppState()); }

void ReplaySession::Close()
{
    if (mOpen)
    {
        AppStateManager::Destroy();
        FontManager::Destroy();
        TypedWordBuffer::Destroy();
        AudioSys::Destroy();
        Keyboard::Destroy();
        RenderSys::Destroy();
        SDL_Quit();
        mOpen = false;
    }
    delete mSavegame;
    mSavegame = nullptr;
    if (!mTempHome.empty())
    {
        std::error_code error;
        std::filesystem::remove_all(mTempHome, error);
        mTempHome.clear();
    }
}
