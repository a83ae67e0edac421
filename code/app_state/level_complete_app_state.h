// level_complete_app_state.h -- the screen after a finished level: grades the run, saves, leads on to the next level
#pragma once

#include <memory>
#include <string>

#include "app_state/app_state.h"
#include "game/game.h"

class Savegame;

// Grades the run and writes the save file as it is built, so the progress is on disk before the
// screen is first drawn; then shows the grade over the frozen level until Space goes on to the
// quest's next level, or back to the level selection after its last one.
class LevelCompleteAppState : public AppState
{
public:
    // Takes ownership of the finished level; the savegame is handed on to the next screen.
    LevelCompleteAppState(Savegame* savegame, Game* game, const std::string& questId, int levelIndex);
    virtual ~LevelCompleteAppState();  // deletes the finished level

    // Space starts the next level of the quest, or opens the level selection after the last one.
    // When the quest or its next level cannot be found or built, the screen stays. R plays the
    // same level again (a new Game); Escape opens the level selection on it. Space wins over
    // both, R over Escape.
    virtual void Update();
    // The frozen level, darkened, with the grade of this run (and a line when it was not saved);
    // with the run timer on (F7), the run's time below.
    virtual void Draw();
    // The run timer's line: "time 12.34", and the level's best from the records ("   best 11.02").
    std::string RunTimeLine() const;

    LevelResult GetResult() const { return mResult; }  // this run's grade
    bool ShowsThiefBadge() const { return mShowThiefBadge; }
    Game* GetGame() const { return mGame.get(); }
    Savegame* GetSavegame() const { return mSavegame; }

    // Updates of this screen's cycling text colour so far, over every instance of the screen.
    static int GetColorCounter() { return sColorCounter; }

private:
    void GradeAndSave();
    void RecordRun();        // into the records file, after the save
    void GoOn();             // Space
    void PlayAgain();        // R: stays when the level cannot be found or built
    void BackToSelection();  // Escape

    Savegame* mSavegame;  // not owned
    std::unique_ptr<Game> mGame;
    std::string mQuestId;
    int mLevelIndex;
    LevelResult mResult;
    bool mShowThiefBadge;
    bool mSaveFailed;      // told on the screen for as long as it is shown
    int mRunFrames = 0;    // the run's time
    int mBestFrames = -1;  // the level's best complete time after this run; -1 when unknown

    static int sColorCounter;  // its own, not the level selection's; continues across instances
};
