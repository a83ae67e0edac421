// app_state_manager.h -- owns the running screen and its queued successor, switches between frames
#pragma once

class AppState;

class AppStateManager
{
public:
    static void Create();              // replaces any existing manager with an empty one
    static AppStateManager* Get();     // the singleton, null before Create and after Destroy
    static void Destroy();             // deletes the current and the queued state, then the manager

    // Queues the successor and takes ownership. A second one in the same frame is a programming
    // error: it reports "false" and the refused state is deleted; the first stays queued.
    void SetNextState(AppState* state);
    // Updates the current state, then makes a queued state current (deleting the old one).
    void Update();
    // Draws the current state, if any.
    void Draw();

    AppState* GetCurrentState() const { return mCurrentState; }
    AppState* GetNextState() const { return mNextState; }

private:
    AppStateManager();
    ~AppStateManager();

    static AppStateManager* sInstance;
    AppState* mCurrentState;
    AppState* mNextState;
};
