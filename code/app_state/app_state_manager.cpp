// app_state_manager.cpp -- the screen switch at a fixed point of the frame
#include "app_state/app_state_manager.h"

#include "app_state/app_state.h"
#include "game/addon_quests.h"
#include "game/quest_list.h"
#include "game/savegame.h"
#include "utils/assert.h"

AppStateManager* AppStateManager::sInstance = nullptr;

void AppStateManager::Create()
{
    Destroy();
    sInstance = new AppStateManager();
}

AppStateManager* AppStateManager::Get() { return sInstance; }

void AppStateManager::Destroy()
{
    delete sInstance;
    sInstance = nullptr;
}

AppStateManager::AppStateManager() : mCurrentState(nullptr), mNextState(nullptr) {}

AppStateManager::~AppStateManager()
{
    delete mCurrentState;
    mCurrentState = nullptr;
    delete mNextState;
    mNextState = nullptr;
    mRunSavegames.clear();  // the screens that borrowed it are gone
}

Savegame* AppStateManager::KeepRunSavegame(Savegame* savegame)
{
    mRunSavegames.push_back(savegame);
    return savegame;
}

const AddonQuests* AppStateManager::GetRunAddonQuests()
{
    if (!mRunAddonQuests)
        mRunAddonQuests = AddonQuests::Read(GetAddonQuestsFolder(), QuestList::GetBuiltInIds(), stderr);
    return mRunAddonQuests.get();
}

void AppStateManager::SetNextState(AppState* state)
{
    if (mNextState)
    {
        ASSERT(false);
        // The manager was handed ownership; dropping the refused state would leak it. The same
        // pointer queued twice stays queued and must not be freed under the queue.
        if (state != mNextState)
            delete state;
        return;
    }
    mNextState = state;
}

void AppStateManager::Update()
{
    // The switch happens only after the current state's code has returned, so a state is never
    // deleted while it runs.
    if (mCurrentState)
        mCurrentState->Update();
    if (!mNextState)
        return;
    delete mCurrentState;
    mCurrentState = mNextState;
    mNextState = nullptr;
}

void AppStateManager::Draw()
{
    if (mCurrentState)
        mCurrentState->Draw();
}
