// level_complete_app_state.cpp -- grading, saving, and the way on after a finished level
#include "app_state/level_complete_app_state.h"

#include <SDL.h>

#include <memory>

#include "app_state/app_state_manager.h"
#include "app_state/choose_level_app_state.h"
#include "app_state/in_game_app_state.h"
#include "game/quest.h"
#include "game/quest_list.h"
#include "game/records.h"
#include "game/savegame.h"
#include "rendering/font.h"
#include "rendering/font_manager.h"
#include "rendering/render_sys.h"
#include "rendering/screen_text.h"
#include "utils/assert.h"
#include "utils/keyboard.h"

int LevelCompleteAppState::sColorCounter = 0;

LevelCompleteAppState::LevelCompleteAppState(Savegame* savegame, Game* game, const std::string& questId, int levelIndex)
    : mSavegame(savegame), mGame(game), mQuestId(questId), mLevelIndex(levelIndex), mResult(RESULT_COMPLETE),
      mShowThiefBadge(false), mSaveFailed(false)
{
    mRunFrames = mGame->GetRunFrames();
    GradeAndSave();
    RecordRun();
}

// After the save, and apart from it: the records file never touches the progress.
void LevelCompleteAppState::RecordRun()
{
    LevelRun run;
    run.attempts = mGame->GetStartCount();
    run.deaths = mGame->GetDeathCount();
    run.completed = true;
    run.perfect = mResult == RESULT_PERFECT;
    run.frames = mRunFrames;
    run.date = Records::Today();
    const std::string path = Records::GetDefaultPath();
    if (Records::AddToFile(path, mQuestId, mLevelIndex, run))
        mBestFrames = Records::Load(path).Get(mQuestId, mLevelIndex).bestComplete;
}

LevelCompleteAppState::~LevelCompleteAppState() {}

// Done once, here, so the result is on disk whatever the player does next.
void LevelCompleteAppState::GradeAndSave()
{
    QuestProgress* questProgress = mSavegame->GetQuestProgress(mQuestId);
    // Only the first level not yet completed opens a new one; replaying an earlier level does not.
    if (questProgress->GetCompletedLevelsCount() == mLevelIndex)
        questProgress->IncrementCompletedLevelsCount();
    LevelProgress* levelProgress = questProgress->GetLevelProgress(mLevelIndex);

    const bool allTreasures = mGame->AllTreasuresCollected();
    const bool perfect = allTreasures && mGame->IsPerfect();
    const bool thiefBadge = allTreasures && mGame->HasUntakenKey();
    const LevelResult result = perfect ? RESULT_PERFECT : allTreasures ? RESULT_ALL_TREASURES : RESULT_COMPLETE;

    // The record keeps the best run: a badge once earned stays, a grade never goes down.
    if (levelProgress)
    {
        if (thiefBadge)
            levelProgress->SetThiefBadge(true);
        if (result > levelProgress->GetProgress())
            levelProgress->SetProgress(result);
    }
    mResult = result;
    mShowThiefBadge = thiefBadge;

    const bool saveOk = mSavegame->Save();
    ASSERT(saveOk);
    mSaveFailed = !saveOk;
}

void LevelCompleteAppState::Update()
{
    // Space first: it is the screen's own way on; R and Escape are the comforts beside it.
    const Keyboard* keyboard = Keyboard::Get();
    if (keyboard->IsKeyPressed(SDLK_SPACE))
        GoOn();
    else if (keyboard->IsKeyPressed(SDLK_r))
        PlayAgain();
    else if (keyboard->IsKeyPressed(SDLK_ESCAPE))
        BackToSelection();
}

void LevelCompleteAppState::GoOn()
{
    // The built-in quests are read again: the next level is whatever the quest file names now.
    std::unique_ptr<QuestList> questList(new QuestList(AppStateManager::Get()->GetRunAddonQuests()));
    const Quest* quest = questList->FindQuest(mQuestId);
    if (!quest)
        return;
    if (mLevelIndex < quest->GetLevelCount() - 1)
    {
        const QuestLevel* next = quest->GetLevel(mLevelIndex + 1);
        if (!next)
            return;
        // The playing screen needs a level; when none can be built this screen stays.
        Game* game = Game::Create(next->GetFileName());
        if (!game)
            return;
        AppStateManager::Get()->SetNextState(
            new InGameAppState(mSavegame, game, mQuestId, mLevelIndex + 1, next->GetTitle()));
    }
    else
    {
        ChooseLevelAppState* chooseLevel = new ChooseLevelAppState(mSavegame);
        chooseLevel->SetSelection(ROW_LEVEL, mQuestId, -1);
        AppStateManager::Get()->SetNextState(chooseLevel);
    }
    mSavegame = nullptr;
}

void LevelCompleteAppState::PlayAgain()
{
    // The same level as the quest file names it now, built afresh: a new run, not the old one.
    std::unique_ptr<QuestList> questList(new QuestList());
    const Quest* quest = questList->FindQuest(mQuestId);
    const QuestLevel* level = quest ? quest->GetLevel(mLevelIndex) : nullptr;
    if (!level)
        return;
    Game* game = Game::Create(level->GetFileName());
    if (!game)
        return;
    AppStateManager::Get()->SetNextState(new InGameAppState(mSavegame, game, mQuestId, mLevelIndex, level->GetTitle()));
    mSavegame = nullptr;
}

void LevelCompleteAppState::BackToSelection()
{
    // On the finished level, as Escape in play leaves it selected.
    ChooseLevelAppState* chooseLevel = new ChooseLevelAppState(mSavegame);
    chooseLevel->SetSelection(ROW_LEVEL, mQuestId, mLevelIndex);
    AppStateManager::Get()->SetNextState(chooseLevel);
    mSavegame = nullptr;
}

void LevelCompleteAppState::Draw()
{
    RenderSys* render = RenderSys::Get();
    const int lineHeight = FontManager::Get()->GetLargeFont()->GetHeight();
    const int smallHeight = FontManager::Get()->GetFont(FONT_STYLE_5X5)->GetHeight();
    const int lineCount = render->GetVirtualSizeY() / lineHeight;
    const int middle = (lineCount - 4) / 2;
    // Centres a small-font line within a large-font line.
    const int smallOffset = lineHeight / 2 - smallHeight / 2;

    mGame->Draw();
    render->FillScreen(0.0f, 0.0f, 0.0f, DARKEN_OPACITY);

    StepCycleCounter(sColorCounter);
    float cycling[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    CycleColour(sColorCounter, SCREEN_HUE_STEP, cycling[0], cycling[1], cycling[2]);

    DrawScreenLine(true, "level complete", (middle - 1) * lineHeight, cycling);
    DrawScreenLine(true, mResult > RESULT_COMPLETE ? "thou art truly tavrin" : "try collecting all treasures",
                   middle * lineHeight, cycling);
    if (mResult != RESULT_COMPLETE)
        DrawScreenLine(false, LevelResultName(mResult), (middle + 2) * lineHeight + smallOffset, TEXT_WHITE);
    if (mShowThiefBadge)
        DrawScreenLine(false, "thief badge!", (middle + 3) * lineHeight + smallOffset, TEXT_WHITE);
    // Below the other lines, so nothing moves: the player knows this run is not on disk.
    if (mSaveFailed)
        DrawScreenLine(false, "progress not saved", (middle + 4) * lineHeight + smallOffset, TEXT_WHITE);
    if (RenderSys::Get()->IsRunTimerShown())
        DrawScreenLine(false, RunTimeLine(), (middle + 5) * lineHeight + smallOffset, TEXT_WHITE);
    DrawScreenLine(true, "press spacebar", (lineCount - 1) * lineHeight, TEXT_WHITE);
}

std::string LevelCompleteAppState::RunTimeLine() const
{
    std::string line = "time " + RunTimeText(mRunFrames);
    if (mBestFrames != LevelRecord::NO_TIME)
        line += "   best " + RunTimeText(mBestFrames);
    return line;
}
