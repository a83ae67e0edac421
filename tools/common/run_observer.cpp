// run_observer.cpp -- level records from the playing screens, hearts lost from the sounds
#include "run_observer.h"

#include <string>

#include "app_state/app_state_manager.h"
#include "app_state/in_game_app_state.h"
#include "app_state/level_complete_app_state.h"
#include "game/game.h"
#include "game/player.h"

RunObserver::RunObserver()
    : mLastState(nullptr), mGame(nullptr), mLastGame(nullptr), mLastGameFrame(-1), mLastPlayer(nullptr),
      mLastPlayerTicks(0), mLastInvulnerableTicks(0), mLastPlayerHearts(0)
{
}

void RunObserver::Observe(int frame)
{
    AppStateManager* manager = AppStateManager::Get();
    AppState* state = manager ? manager->GetCurrentState() : nullptr;
    InGameAppState* playing = dynamic_cast<InGameAppState*>(state);
    // A switch always builds the new screen before the old one goes, so a new screen never has
    // the address of the one it replaces.
    if (playing && state != mLastState)
    {
        LevelRecord level;
        level.startFrame = frame;
        level.title = playing->GetLevelTitle();
        if (playing->GetGame())
            level.path = playing->GetGame()->GetLevelPath();
        mReport.levels.push_back(level);
    }
    // The level complete screen's own grade, once it has taken the level over.
    LevelCompleteAppState* completed = dynamic_cast<LevelCompleteAppState*>(state);
    if (completed && state != mLastState && !mReport.levels.empty() && mReport.levels.back().complete)
    {
        mReport.levels.back().grade = completed->GetResult();
        mReport.levels.back().thief = completed->ShowsThiefBadge();
    }
    mLastState = state;
    mGame = playing ? playing->GetGame() : nullptr;

    if (mGame && !mReport.levels.empty())
        ReadLevel(mGame, frame, mReport.levels.back());
}

// A lost heart always starts the player's invulnerability afresh, and nothing else makes it
// grow, so a rise between two updates of the same player is one heart lost. A restart brings a
// new player, which may sit where the old one was but starts its own update count again.
void RunObserver::CountHurts(Game* game, LevelRecord& level)
{
    const bool updated = game != mLastGame || game->GetFrameCount() != mLastGameFrame;
    mLastGame = game;
    mLastGameFrame = game->GetFrameCount();
    if (!updated)
        return;
    Player* player = game->GetPlayer();
    if (!player)
    {
        // A player that loses its last heart in its own update (a typed word) is removed in the
        // same update, so it is never seen with none left: the level's death tells of it.
        if (mLastPlayer && mLastPlayerHearts > 0 && game->GetState() == LEVEL_DEAD)
        {
            ++level.hurts;
            ++level.deaths;
        }
        mLastPlayer = nullptr;
        mLastPlayerTicks = mLastInvulnerableTicks = mLastPlayerHearts = 0;
        return;
    }
    const bool samePlayer = player == mLastPlayer && player->GetTicks() > mLastPlayerTicks;
    if (player->GetInvulnerableTicks() > (samePlayer ? mLastInvulnerableTicks : 0))
    {
        ++level.hurts;
        if (player->GetHearts() == 0)
            ++level.deaths;
    }
    mLastPlayer = player;
    mLastPlayerTicks = player->GetTicks();
    mLastInvulnerableTicks = player->GetInvulnerableTicks();
    mLastPlayerHearts = player->GetHearts();
}

void RunObserver::ReadLevel(Game* game, int frame, LevelRecord& level)
{
    if (level.complete)
        return;  // frozen: the playing screen no longer steps it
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
    else if (level.playerSeen && game->GetState() == LEVEL_DEAD)
        level.playerHearts = 0;
    if (game->IsComplete())
    {
        level.complete = true;
        level.completeFrame = frame;
        GradeLevel(game, level);
    }
}

// The level complete screen's grading, from the same counters it reads.
void RunObserver::GradeLevel(Game* game, LevelRecord& level)
{
    const bool allTreasures = game->AllTreasuresCollected();
    const bool perfect = allTreasures && game->IsPerfect();
    level.thief = allTreasures && game->HasUntakenKey();
    level.grade = perfect ? RESULT_PERFECT : allTreasures ? RESULT_ALL_TREASURES : RESULT_COMPLETE;
}

bool RunObserver::IsLevelComplete() const
{
    return !mReport.levels.empty() && mReport.levels.back().complete;
}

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
