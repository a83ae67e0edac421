// in_game_app_state.h -- the playing screen: runs one level, shows its title banner, leaves on Escape or completion
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app_state/app_state.h"

class Game;
class Savegame;

enum BannerPhase
{
    BANNER_FADE_IN = 0,
    BANNER_HOLD = 1,
    BANNER_FADE_OUT = 2,
    BANNER_DONE = 3
};

class InGameAppState : public AppState
{
public:
    static const int BANNER_FADE_FRAMES = 10;   // the fade-in and the fade-out last one more update
    static const int BANNER_HOLD_FRAMES = 180;  // the hold lasts one more update

    // Takes ownership of game; savegame is handed on to the next screen. Plays the level start sound.
    InGameAppState(Savegame* savegame, Game* game, const std::string& questId, int levelIndex,
                   const std::string& levelTitle);
    // Deletes the level unless it was handed on, and then adds its attempts and deaths to the
    // records file.
    virtual ~InGameAppState();

    // Escape leaves for the level selection; a completed level leaves for the level complete
    // screen (Escape wins when both happen); Return or Pause pauses; otherwise one frame of the
    // level and the banner. While paused only Escape, Return or Pause to go on, and R (which goes
    // on with a restart, as R does in play) do anything.
    virtual void Update();
    // The level, then the title banner; paused, the darkened level with the pause texts instead
    // of the banner.
    virtual void Draw();
    // Losing the focus pauses the level, and so do the controls (F1).
    virtual void OnFocusLost();
    virtual void OnHelpShown();

    // The pause screen's lines of keys, with the keys as mapped.
    static std::vector<std::string> PauseLines();

    // Pausing stops the level and the banner and keeps typed characters out of the word buffer.
    void SetPaused(bool paused);
    bool IsPaused() const { return mPaused; }  // read by the tests only

    Game* GetGame() const { return mGame.get(); }
    Savegame* GetSavegame() const { return mSavegame; }
    const std::string& GetQuestId() const { return mQuestId; }
    int GetLevelIndex() const { return mLevelIndex; }
    const std::string& GetLevelTitle() const { return mLevelTitle; }
    BannerPhase GetBannerPhase() const { return mBannerPhase; }  // read by the tests only
    int GetBannerTimer() const { return mBannerTimer; }          // read by the tests only
    float GetBannerOpacity() const;                              // 0 .. 1 for the phases that draw

protected:
    // The two ways out of the level. Each builds its successor screen, queues it with the state
    // manager and lets go of what it handed over: the level selection takes the savegame (the
    // level is deleted with this state), the level complete screen takes the savegame and the
    // level.
    virtual void LeaveToLevelSelection();
    virtual void LeaveToLevelComplete();

    Savegame* mSavegame;          // not owned
    std::unique_ptr<Game> mGame;  // until handed on

private:
    void StepLevel();  // one update of the level, then of the banner
    void RecordStay();
    void AdvanceBanner();
    void DrawBanner();
    void DrawPauseScreen();
    static bool IsPauseKeyPressed();

    std::string mQuestId;
    int mLevelIndex;
    std::string mLevelTitle;
    BannerPhase mBannerPhase;
    int mBannerTimer;
    bool mPaused;
};
