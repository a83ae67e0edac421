// run_observer.cpp -- level records from the playing screens, and how each level was left
#include "run_observer.h"

#include <string>

#include "app_state/app_state_manager.h"
#include "app_state/in_game_app_state.h"
#include "app_state/level_complete_app_state.h"
#include "game/game.h"
#include "game/player.h"

RunObserver::RunObserver() : mLastState(nullptr), mLastWasPlaying(false), mGame(nullptr) {}

void RunObserver::Observe(int frame)
{
    AppStateManager* manager = AppStateManager::Get();
    AppState* state = manager ? manager->GetCurrentState() : nullptr;
    InGameAppState* playing = dynamic_cast<InGameAppState*>(state);
    // A switch always builds the new screen before the old one goes, so a new screen never has
    // the address of the one it replaces.
    if (playing && state != mLastState)
    {
        PlayedLevel level;
        level.startFrame = frame;
        level.title = playing->GetLevelTitle();
        if (playing->GetGame())
            level.path = playing->GetGame()->GetLevelPath();
        mReport.levels.push_back(level);
    }
    // The playing screen gave way to something else than the level complete screen: Escape,
    // which the playing screen reads before it looks at the level, so it wins over an exit reached
    // in the update before. The level is then not complete: no grade, nothing saved.
    LevelCompleteAppState* completed = dynamic_cast<LevelCompleteAppState*>(state);
    if (mLastWasPlaying && state != mLastState && !completed && !mReport.levels.empty())
    {
        PlayedLevel& left = mReport.levels.back();
        left.leftFrame = frame;
        if (left.complete)
        {
            left.complete = false;
            left.exitFrame = left.completeFrame;
            left.completeFrame = 0;
            left.grade = -1;
            left.thief = false;
        }
    }
    // The level complete screen's own grade, once it has taken the level over.
    if (completed && state != mLastState && !mReport.levels.empty() && mReport.levels.back().complete)
    {
        mReport.levels.back().grade = completed->GetResult();
        mReport.levels.back().thief = completed->ShowsThiefBadge();
    }
    mLastState = state;
    mLastWasPlaying = playing != nullptr;
    mGame = playing ? playing->GetGame() : nullptr;

    if (mGame && !mReport.levels.empty())
        ReadLevel(mGame, frame, mReport.levels.back());
}

// The level counts every heart lost and every death itself, so a hurt in the update that also
// reaches the exit (the player is gone from the level by the time it is read) is counted too.
void RunObserver::CountHurts(Game* game, PlayedLevel& level)
{
    level.hurts = game->GetHeartsLost();
    level.deaths = game->GetDeathCount();
}

void RunObserver::ReadLevel(Game* game, int frame, PlayedLevel& level)
{
    if (level.complete)
        return;  // frozen: the playing screen no longer steps it
    const int deathsBefore = level.deaths;
    CountHurts(game, level);
    level.levelFrames = game->GetFrameCount();
    level.treasuresLeft = game->CountTreasuresLeft();
    Player* player = game->GetPlayer();
    level.playerPresent = player != nullptr;
    if (player)
    {
        level.playerSeen = true;
        level.playerX = player->GetX();
        level.playerY = player->GetY();
        level.playerState = player->GetState();
        level.playerHearts = player->GetHearts();
        level.playerSeenFrame = frame;
    }
    else if (level.playerSeen && (game->GetState() == LEVEL_DEAD || level.deaths > deathsBefore))
        level.playerHearts = 0;  // also when it died in the update that reached the exit
    if (game->IsComplete())
    {
        level.complete = true;
        level.completeFrame = frame;
    }
}

bool RunObserver::IsLevelComplete() const { return !mReport.levels.empty() && mReport.levels.back().complete; }

bool RunObserver::IsLevelGraded() const { return IsLevelComplete() && mReport.levels.back().grade >= 0; }

void RunObserver::WriteTraceLine(FILE* out, int frame) const
{
    Player* player = mGame ? mGame->GetPlayer() : nullptr;
    if (player)
        std::fprintf(out, "%d %d %d %s %d", frame, player->GetX(), player->GetY(), PlayerStateName(player->GetState()),
                     player->GetHearts());
    else
        std::fprintf(out, "%d -", frame);
    // Every sprite's anchor too, so a trace shows the enemies and projectiles diverging as well.
    if (mGame)
    {
        std::fprintf(out, " |");
        for (int i = 0; i < mGame->GetObjectCount(); ++i)
            if (const Sprite* sprite = dynamic_cast<const Sprite*>(mGame->GetObject(i)))
                std::fprintf(out, " %d,%d", sprite->GetX(), sprite->GetY());
    }
    std::fprintf(out, "\n");
}

const ReplayReport& RunObserver::Finish(int framesRun, bool windowClosed)
{
    mReport.framesRun = framesRun;
    mReport.windowClosed = windowClosed;
    return mReport;
}
