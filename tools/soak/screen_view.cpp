// screen_view.cpp -- the current screen read through its own accessors
#include "screen_view.h"

#include <filesystem>

#include "app_state/app_state_manager.h"
#include "app_state/choose_level_app_state.h"
#include "app_state/cracktro_app_state.h"
#include "app_state/in_game_app_state.h"
#include "app_state/level_complete_app_state.h"
#include "game/game.h"
#include "game/player.h"
#include "game/quest.h"
#include "game/quest_list.h"
#include "game/savegame.h"

namespace
{

// Finds the successor of a level by its position in its quest's list. Only the path argument is
// normalised here, so the entries of questLevels must already be in that form to match. The result
// is empty both for a quest's last level and for a path that no quest lists; a quest's end does
// not lead on to the next quest.
std::string NextLevel(const std::vector<std::vector<std::string>>& questLevels, const std::string& path)
{
    const std::string normal = std::filesystem::path(path).lexically_normal().string();
    for (const std::vector<std::string>& levels : questLevels)
        for (size_t i = 0; i < levels.size(); ++i)
            if (levels[i] == normal)
                return i + 1 < levels.size() ? levels[i + 1] : std::string();
    return std::string();
}

// The row and indices are filled in first, so they are valid even when the quest list, the quest
// or the savegame is missing; the two counts then stay 0.
void LookAtSelection(const ChooseLevelAppState* selection, ScreenView& view)
{
    view.focusRow = selection->GetFocusRow();
    view.questIndex = selection->GetQuestIndex();
    view.levelIndex = selection->GetLevelIndex();
    const Quest* quest =
        selection->GetQuestList() ? selection->GetQuestList()->GetQuest(selection->GetQuestIndex()) : nullptr;
    if (!quest || !selection->GetSavegame())
        return;
    view.levelCount = quest->GetLevelCount();
    const int completed = selection->GetSavegame()->GetQuestProgress(quest->GetId())->GetCompletedLevelsCount();
    // One level past the completed ones is open, capped at the quest's size: 3 completed of 10
    // gives 4, and 10 of 10 gives 10 rather than 11.
    view.reachableCount = completed < view.levelCount ? completed + 1 : view.levelCount;
}

// Shared by the playing and level complete screens. Without a game the view keeps its defaults:
// empty paths, zero counts and a null game.
void LookAtLevel(Game* game, const std::vector<std::vector<std::string>>& questLevels, ScreenView& view)
{
    if (!game)
        return;
    view.game = game;
    view.levelPath = std::filesystem::path(game->GetLevelPath()).lexically_normal().string();
    view.nextLevelPath = NextLevel(questLevels, view.levelPath);
    view.complete = game->IsComplete();
    view.dead = game->GetState() == LEVEL_DEAD;
    view.objectCount = game->GetObjectCount();
    view.levelFrames = game->GetFrameCount();
    // With no player the position and hearts stay 0, so playerPresent has to be checked before
    // they are read.
    if (Player* player = game->GetPlayer())
    {
        view.playerPresent = true;
        view.playerX = player->GetX();
        view.playerY = player->GetY();
        view.playerHearts = player->GetHearts();
    }
}

}  // namespace

const char* ScreenName(ScreenKind kind)
{
    switch (kind)
    {
    case SCREEN_NONE: return "no screen";
    case SCREEN_INTRO: return "intro";
    case SCREEN_SELECTION: return "level selection";
    case SCREEN_PLAYING: return "playing screen";
    case SCREEN_COMPLETE: return "level complete screen";
    default: return "unknown screen";
    }
}

// Builds a fresh view on each call, so nothing carries over from the previous screen. The state's
// dynamic type picks the kind, and only the fields belonging to that kind are filled in; the rest
// keep their defaults.
ScreenView LookAtScreen(const std::vector<std::vector<std::string>>& questLevels)
{
    ScreenView view;
    AppState* state = AppStateManager::Get() ? AppStateManager::Get()->GetCurrentState() : nullptr;
    view.state = state;
    // The kind is still SCREEN_NONE here; a state that exists but matches none of the casts below
    // becomes SCREEN_OTHER instead.
    if (!state)
        return view;
    if (dynamic_cast<CracktroAppState*>(state))
        view.kind = SCREEN_INTRO;
    else if (ChooseLevelAppState* selection = dynamic_cast<ChooseLevelAppState*>(state))
    {
        view.kind = SCREEN_SELECTION;
        LookAtSelection(selection, view);
    }
    else if (InGameAppState* playing = dynamic_cast<InGameAppState*>(state))
    {
        view.kind = SCREEN_PLAYING;
        LookAtLevel(playing->GetGame(), questLevels, view);
    }
    else if (LevelCompleteAppState* complete = dynamic_cast<LevelCompleteAppState*>(state))
    {
        view.kind = SCREEN_COMPLETE;
        LookAtLevel(complete->GetGame(), questLevels, view);
        view.grade = complete->GetResult();
        view.thief = complete->ShowsThiefBadge();
    }
    else
        view.kind = SCREEN_OTHER;
    return view;
}
