// run_observer.cpp -- level records from the playing screens, hearts lost from the sounds
#include "run_observer.h"

#include <string>

#include "app_state/app_state_manager.h"
#include "app_state/in_game_app_state.h"
#include "app_state/level_complete_app_state.h"
#include "audio/audio_sys.h"
#include "game/game.h"
#include "game/player.h"

namespace
{

int sHurtSounds = 0;
int sDeadSounds = 0;

void CountSound(const std::string& path)
{
    if (path == "data/sfx/hurt.wav")
        ++sHurtSounds;
    else if (path == "data/sfx/dead.wav")
        ++sDeadSounds;
}

}  // namespace

RunObserver::RunObserver() : mLastState(nullptr), mGame(nullptr)
{
    sHurtSounds = sDeadSounds = 0;
    AudioSys::SetSoundListener(CountSound);
}

RunObserver::~RunObserver() { AudioSys::SetSoundListener(nullptr); }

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

    if (!mReport.levels.empty())
    {
        LevelRecord& level = mReport.levels.back();
        // Sounds of a frame belong to the level being played in it; once it is complete no more
        // hearts can be lost in it.
        if (!level.complete)
        {
            level.hurts += sHurtSounds + sDeadSounds;
            level.deaths += sDeadSounds;
        }
        if (mGame)
            ReadLevel(mGame, frame, level);
    }
    sHurtSounds = sDeadSounds = 0;
}

void RunObserver::ReadLevel(Game* game, int frame, LevelRecord& level)
{
    if (level.complete)
        return;  // frozen: the playing screen no longer steps it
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
