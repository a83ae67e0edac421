// app_state_manager.h -- owns the running screen and its queued successor, switches between frames
#pragma once

#include "utils/owning_list.h"

#include <memory>

class AddonQuests;
class AppState;
class Savegame;

class AppStateManager
{
public:
    static void Create();  // replaces any existing manager with an empty one
    // The singleton. It lives from App::StartUp to App::ShutDown, around every screen, so the
    // code the screens run reaches it unchecked (null only before and after).
    static AppStateManager* Get();
    static void Destroy();  // deletes the current and the queued state, the run's savegame, then the manager

    // Queues the successor and takes ownership. A second one in the same frame is a programming
    // error: it reports "false" and the refused state is deleted; the first stays queued.
    void SetNextState(AppState* state);
    // Updates the current state, then makes a queued state current (deleting the old one).
    void Update();
    // Draws the current state, if any.
    void Draw();

    // Takes over the savegame a screen loaded for the run (null is allowed) and returns it. The
    // screens only lend it on, by plain pointer, from screen to screen; it lives until the
    // manager is destroyed at shutdown, after the last screen.
    Savegame* KeepRunSavegame(Savegame* savegame);

    // The run's add-on quests: read on the first call (reporting on stderr what is left out),
    // then the same on every call, so the quest files are read once a run. Never null.
    const AddonQuests* GetRunAddonQuests();

    AppState* GetCurrentState() const { return mCurrentState; }
    AppState* GetNextState() const { return mNextState; }  // read by the tests only

private:
    AppStateManager();
    ~AppStateManager();

    static AppStateManager* sInstance;
    AppState* mCurrentState;
    AppState* mNextState;
    OwningList<Savegame> mRunSavegames;  // normally one: the first level selection's
    std::unique_ptr<AddonQuests> mRunAddonQuests;
};
