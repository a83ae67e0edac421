// run_observer.h -- watches the running screens after every frame and keeps the report
#pragma once

#include <cstdio>

#include "replay_report.h"

class AppState;
class Game;

class RunObserver
{
public:
    RunObserver();

    // After each frame's update. A new playing screen starts a new level record; while a playing
    // screen is current its level is read, never afterwards (the level may be gone by then).
    void Observe(int frame);
    // Sets the frames run and hands the finished report over.
    const ReplayReport& Finish(int framesRun, bool windowClosed);

    // True once the last level played is complete (until another level starts).
    bool IsLevelComplete() const;
    // True once the level complete screen has taken the last level over: it graded and saved the
    // run as it was built, and the record holds its grade and badge.
    bool IsLevelGraded() const;
    // The current playing screen's level as the last frame left it; null when none is on screen.
    const Game* GetGame() const { return mGame; }
    // One line per frame for traces: "<frame> <x> <y> <state> <hearts>" ("<frame> -" when no
    // player is on screen), then while a level is on screen "|" and every sprite's "x,y" in list order.
    void WriteTraceLine(FILE* out, int frame) const;

private:
    void ReadLevel(Game* game, int frame, PlayedLevel& level);
    void CountHurts(Game* game, PlayedLevel& level);

    ReplayReport mReport;
    AppState* mLastState;  // compared only, never followed: it may be deleted
    bool mLastWasPlaying;  // mLastState was a playing screen
    Game* mGame;           // the current playing screen's level, valid until the next frame
};
