// choose_level_app_state.cpp -- the level selection screen
#include "app_state/choose_level_app_state.h"

#include <SDL.h>

#include <algorithm>

#include "app_state/app_state_manager.h"
#include "app_state/in_game_app_state.h"
#include "game/game.h"
#include "game/quest.h"
#include "game/quest_list.h"
#include "game/records.h"
#include "game/savegame.h"
#include "rendering/font.h"
#include "rendering/font_manager.h"
#include "rendering/render_sys.h"
#include "rendering/screen_text.h"
#include "utils/assert.h"
#include "utils/controller.h"
#include "utils/keyboard.h"

// Lets the player pick a quest and one of its levels over a darkened preview, and shows a page of
// records for the picked quest. Key presses in Update move the selection through SelectQuest,
// NextLevel and PreviousLevel, which all end in SelectLevel; that builds the preview game, and
// StartLevel hands this same game to the playing screen. The savegame is borrowed from the state
// manager, and its count of completed levels decides how far NextLevel may go. mRecords is both
// the data of the records page and the sign that it is open: while it is set, Update and Draw
// serve that page instead of the selection.
int ChooseLevelAppState::sColorCounter = 0;

ChooseLevelAppState::ChooseLevelAppState(Savegame* savegame)
    : mSavegame(savegame), mQuestIndex(0), mLevelIndex(0), mFocusRow(ROW_QUEST)
{
    // Null means that no earlier screen lent a savegame. The savegame has to be in place before
    // SelectQuest below, which reads the completed count from it.
    if (!mSavegame)
    {
        // The progress store belongs to the run: the state manager keeps it, the screens lend it on.
        mSavegame = AppStateManager::Get()->KeepRunSavegame(Savegame::LoadOrCreate());
        ASSERT(mSavegame);
    }
    // The list is built anew for each selection screen, but the add-on quests in it are read from
    // disk only once a run.
    mQuestList.reset(new QuestList(AppStateManager::Get()->GetRunAddonQuests()));
    SelectQuest(0);
    // A controller plugged in since the last look is picked up here, between levels.
    if (Controller::Get())
        Controller::Get()->OpenDevices();
}

// The savegame is not deleted here, as the state manager owns it.
ChooseLevelAppState::~ChooseLevelAppState() {}

// Puts the selection back on a given quest, found by id because its index may differ from list to
// list. With an unknown id only the focus row changes, and the quest and level stay as they were.
void ChooseLevelAppState::SetSelection(int row, const std::string& questId, int levelIndex)
{
    mFocusRow = row;
    for (int q = 0; q < mQuestList->GetQuestCount(); q++)
    {
        if (mQuestList->GetQuest(q)->GetId() != questId)
            continue;
        SelectQuest(q);
        // -1 keeps the level SelectQuest has just chosen. Any other index goes straight to
        // SelectLevel, which does not hold it against the completed count as NextLevel does.
        if (levelIndex != -1)
            SelectLevel(levelIndex);
        return;
    }
}

const Quest* ChooseLevelAppState::GetSelectedQuest() const { return mQuestList->GetQuest(mQuestIndex); }

// Levels are counted from the first, so the count is also the index of the first level not yet
// completed: with 2 completed, index 2 is the third level.
int ChooseLevelAppState::GetCompletedLevelsCount() const
{
    const Quest* quest = GetSelectedQuest();
    if (!quest || !mSavegame)
        return 0;
    return mSavegame->GetQuestProgress(quest->GetId())->GetCompletedLevelsCount();
}

// Opens the quest on its first level not yet completed, or on its last when all are done.
void ChooseLevelAppState::SelectQuest(int questIndex)
{
    if (questIndex < 0 || questIndex >= mQuestList->GetQuestCount())
        return;
    mQuestIndex = questIndex;
    const int levelCount = GetSelectedQuest()->GetLevelCount();
    // In a quest of 3 levels, 1 completed selects index 1 and 3 completed selects index 2. A quest
    // without levels gives -1.
    const int levelIndex = std::min(GetCompletedLevelsCount(), levelCount - 1);
    // Set here as well, since SelectLevel leaves mLevelIndex alone when there is no such level;
    // the index of the quest shown before would otherwise remain.
    mLevelIndex = levelIndex;
    SelectLevel(levelIndex);
}

// The preview is the level that will be played, so every selection builds it afresh.
void ChooseLevelAppState::SelectLevel(int levelIndex)
{
    // The old preview goes first, so a level that cannot be found leaves none, and StartLevel then
    // does nothing.
    mPreviewGame.reset();
    const Quest* quest = GetSelectedQuest();
    const QuestLevel* level = quest ? quest->GetLevel(levelIndex) : nullptr;
    if (!level)
        return;
    mPreviewGame.reset(Game::Create(level->GetFileName()));
    mLevelIndex = levelIndex;
}

// Goes one level on, but never past the first level not yet completed.
void ChooseLevelAppState::NextLevel()
{
    const Quest* quest = GetSelectedQuest();
    if (!quest)
        return;
    // Both limits are needed: the first stops at the end of the quest, the second at the first
    // level still open. With 2 of 5 completed, index 1 may go on to 2, but 2 stays.
    if (mLevelIndex < quest->GetLevelCount() - 1 && mLevelIndex < GetCompletedLevelsCount())
    {
        mLevelIndex++;
        SelectLevel(mLevelIndex);
    }
}

void ChooseLevelAppState::PreviousLevel()
{
    if (mLevelIndex > 0)
        SelectLevel(mLevelIndex - 1);
}

// Hands the preview and the savegame to the playing screen; without a preview there is nothing
// to play.
void ChooseLevelAppState::StartLevel()
{
    // This also guards the uses of quest below, because a preview is only made from a level of the
    // selected quest.
    if (!mPreviewGame)
        return;
    const Quest* quest = GetSelectedQuest();
    // The playing screen takes the level over: release clears our pointer.
    AppStateManager::Get()->SetNextState(new InGameAppState(mSavegame, mPreviewGame.release(), quest->GetId(),
                                                            mLevelIndex, quest->GetLevel(mLevelIndex)->GetTitle()));
    // Only the borrowed pointer is dropped, nothing is freed. The manager replaces this screen as
    // soon as its Update returns, so it is not drawn again without a savegame.
    mSavegame = nullptr;
}

void ChooseLevelAppState::Update()
{
    const Keyboard* keyboard = Keyboard::Get();
    // The records page takes the whole frame, so keys pressed while it is open, or together with
    // the Tab that opens it, do not move the selection or start a level.
    if (mRecords || keyboard->IsKeyPressed(SDLK_TAB))
    {
        UpdateRecordsPage();
        return;
    }
    if (keyboard->IsKeyPressed(SDLK_LEFT))
    {
        if (mFocusRow == ROW_QUEST)
        {
            if (mQuestIndex > 0)
                SelectQuest(mQuestIndex - 1);
        }
        else
            PreviousLevel();
    }
    if (keyboard->IsKeyPressed(SDLK_RIGHT))
    {
        if (mFocusRow == ROW_QUEST)
        {
            if (mQuestIndex < mQuestList->GetQuestCount() - 1)
                SelectQuest(mQuestIndex + 1);
        }
        else
            NextLevel();
    }
    if (mFocusRow == ROW_LEVEL)
    {
        // Each step checks its own limit, so a page near either end stops at the last level it can
        // reach.
        if (keyboard->IsKeyPressed(SDLK_PAGEUP))
            for (int i = 0; i < PAGE_STEP; i++)
                PreviousLevel();
        if (keyboard->IsKeyPressed(SDLK_PAGEDOWN))
            for (int i = 0; i < PAGE_STEP; i++)
                NextLevel();
    }
    // Down is tested last, so it wins when both are pressed.
    if (keyboard->IsKeyPressed(SDLK_UP))
        mFocusRow = ROW_QUEST;
    if (keyboard->IsKeyPressed(SDLK_DOWN))
        mFocusRow = ROW_LEVEL;
    // Tested after the selection keys, so a start in the same frame plays the level they have just
    // selected.
    if (keyboard->IsKeyPressed(SDLK_SPACE) || keyboard->IsKeyPressed(SDLK_r))
        StartLevel();
}

std::string ChooseLevelAppState::GetLevelCounterText() const
{
    const Quest* quest = GetSelectedQuest();
    if (!quest)
        return std::string();
    const int number = mLevelIndex + 1;
    // The leading space keeps the numbers of a quest of up to 99 levels in one column.
    return std::string(number < 10 ? " " : "") + std::to_string(number) + " of " +
           std::to_string(quest->GetLevelCount());
}

std::string ChooseLevelAppState::GetResultText() const
{
    const Quest* quest = GetSelectedQuest();
    if (!quest)
        return std::string();
    // A quest without levels selects index -1, which has no record even with nothing completed.
    const LevelProgress* progress = nullptr;
    if (mSavegame && GetCompletedLevelsCount() > mLevelIndex)
        progress = mSavegame->GetQuestProgress(quest->GetId())->GetLevelProgress(mLevelIndex);
    if (!progress)
        return "not yet completed";
    return LevelResultName(static_cast<LevelResult>(progress->GetProgress()));
}

// Unlike GetResultText this does not compare with the completed count; it relies on a null record
// for a level that has none.
bool ChooseLevelAppState::ShowsThiefBadge() const
{
    const Quest* quest = GetSelectedQuest();
    if (!quest || !mSavegame)
        return false;
    const LevelProgress* progress = mSavegame->GetQuestProgress(quest->GetId())->GetLevelProgress(mLevelIndex);
    return progress && progress->HasThiefBadge();
}

void ChooseLevelAppState::Draw()
{
    RenderSys* render = RenderSys::Get();
    const int lineHeight = FontManager::Get()->GetLargeFont()->GetHeight();
    // Only whole lines count, so the prompt on the last one is never cut off at the bottom.
    const int lineCount = render->GetVirtualSizeY() / lineHeight;

    if (mPreviewGame)
        mPreviewGame->DrawPreview();
    render->FillScreen(0.0f, 0.0f, 0.0f, DARKEN_OPACITY);
    if (mRecords)
    {
        DrawRecordsPage();
        return;
    }

    // The counter is static, so the colours run on from where they were when a new selection
    // screen is made. It stands still while the records page is open.
    StepCycleCounter(sColorCounter);
    float cycling[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    CycleColour(sColorCounter, SCREEN_HUE_STEP, cycling[0], cycling[1], cycling[2]);
    const float* questColour = mFocusRow == ROW_QUEST ? cycling : TEXT_WHITE;
    const float* levelColour = mFocusRow == ROW_LEVEL ? cycling : TEXT_WHITE;

    const Quest* quest = GetSelectedQuest();
    DrawScreenLine(true, "select a quest", 1 * lineHeight, questColour);
    if (quest)
        DrawScreenLine(true, quest->GetTitle(), 2 * lineHeight, questColour);
    DrawScreenLine(true, "select a level", 6 * lineHeight, levelColour);
    if (quest)
    {
        DrawScreenLine(true, GetLevelCounterText(), 7 * lineHeight, levelColour);
        DrawScreenLine(false, GetResultText(), 11 * lineHeight, TEXT_WHITE);
        if (ShowsThiefBadge())
            DrawScreenLine(false, "thief badge!", 12 * lineHeight, TEXT_WHITE);
        const QuestLevel* level = quest->GetLevel(mLevelIndex);
        if (level)
            DrawScreenLine(true, level->GetTitle(), 9 * lineHeight, TEXT_WHITE);
    }
    DrawScreenLine(true, "press spacebar to play", (lineCount - 1) * lineHeight, TEXT_WHITE);
}

// ---- the records page ----

void ChooseLevelAppState::UpdateRecordsPage()
{
    const Keyboard* keyboard = Keyboard::Get();
    if (!mRecords)
    {
        // Read afresh each time it opens: a level finished since, or another running copy, counts.
        mRecords.reset(new Records(Records::Load(Records::GetDefaultPath())));
        // Returning here keeps the Tab press that opened the page from closing it again below.
        return;
    }
    if (keyboard->IsKeyPressed(SDLK_TAB) || keyboard->IsKeyPressed(SDLK_ESCAPE))
        mRecords.reset();
}

namespace
{

const float RECORDS_HEADING[4] = {1.0f, 0.8f, 0.35f, 1.0f};
const float RECORDS_SELECTED[4] = {0.6f, 0.9f, 1.0f, 1.0f};

std::string TimeOrDash(int frames) { return frames == LevelRecord::NO_TIME ? "-" : RunTimeText(frames); }

std::string CountOrDash(int count) { return count > 0 ? std::to_string(count) : "-"; }

// Left edges of the table's columns, and its first row.
const int RECORD_COLUMNS[] = {20, 70, 140, 210, 260};
const int RECORDS_TOP = 14;
const int RECORDS_ROW = 7;

}  // namespace

std::vector<std::vector<std::string>> ChooseLevelAppState::GetRecordsRows() const
{
    // The heading is row 0 even without records, so row r is level index r - 1; DrawRecordsPage
    // counts on this. Each row needs as many cells as RECORD_COLUMNS has entries.
    std::vector<std::vector<std::string>> rows = {{"level", "best", "perfect", "done", "deaths"}};
    const Quest* quest = GetSelectedQuest();
    if (!quest || !mRecords)
        return rows;
    for (int i = 0; i < quest->GetLevelCount(); i++)
    {
        const LevelRecord record = mRecords->Get(quest->GetId(), i);
        rows.push_back({std::to_string(i + 1), TimeOrDash(record.bestComplete), TimeOrDash(record.bestPerfect),
                        CountOrDash(record.completions), CountOrDash(record.deaths)});
    }
    return rows;
}

std::vector<std::string> ChooseLevelAppState::GetRecordsTotals() const
{
    const Quest* quest = GetSelectedQuest();
    if (!quest || !mRecords || !mSavegame)
        return {};
    QuestProgress* progress = mSavegame->GetQuestProgress(quest->GetId());
    // Held to the quest's length, so the line cannot read "6 of 5" when the savegame counts more
    // levels than the quest has.
    const int completed = std::min(progress->GetCompletedLevelsCount(), quest->GetLevelCount());
    int perfect = 0, badges = 0;
    long long bestFrames = 0;
    for (int i = 0; i < quest->GetLevelCount(); i++)
    {
        const LevelProgress* level = i < completed ? progress->GetLevelProgress(i) : nullptr;
        perfect += level && level->GetProgress() == RESULT_PERFECT ? 1 : 0;
        badges += level && level->HasThiefBadge() ? 1 : 0;
        const int best = mRecords->Get(quest->GetId(), i).bestComplete;
        // A level without a time adds nothing: bests of 100, none and 250 frames make 350.
        bestFrames += best == LevelRecord::NO_TIME ? 0 : best;
    }
    // The sum is kept in a long long and capped before the cast, so many long times cannot
    // overflow the int that RunTimeText is given.
    const int shownFrames = bestFrames > Records::MAX_COUNT ? Records::MAX_COUNT : static_cast<int>(bestFrames);
    return {"completed " + std::to_string(completed) + " of " + std::to_string(quest->GetLevelCount()) + "   perfect " +
                std::to_string(perfect) + "   thief badges " + std::to_string(badges),
            "best runs added up " + RunTimeText(shownFrames)};
}

void ChooseLevelAppState::DrawRecordsPage()
{
    // Darker than the selection's texts need: the table is small print.
    RenderSys::Get()->FillScreen(0.0f, 0.0f, 0.0f, 0.5f);
    const Font* small = ScreenFont(false);
    const Quest* quest = GetSelectedQuest();
    DrawScreenLine(true, quest ? quest->GetTitle() + " records" : std::string("records"), 2, TEXT_WHITE);
    const std::vector<std::vector<std::string>> rows = GetRecordsRows();
    const std::vector<std::string> totals = GetRecordsTotals();
    // As many levels as fit above the totals, the selected one among them.
    const int bottom = RenderSys::Get()->GetVirtualSizeY() - static_cast<int>(totals.size()) * RECORDS_ROW - 4;
    // The 1 taken off is the heading's row. On a screen 200 high with two totals, bottom is 182
    // and (182 - 14) / 7 - 1 leaves room for 23 levels.
    const int fit = std::max(1, (bottom - RECORDS_TOP) / RECORDS_ROW - 1);
    const int levels = static_cast<int>(rows.size()) - 1;
    // Scrolls just far enough to show the selected level last: with 30 levels and room for 23,
    // index 25 gives first = 3, while index 10 gives a negative number, raised to 0.
    const int first = std::max(0, std::min(mLevelIndex - fit + 1, levels - fit));
    int y = RECORDS_TOP;
    for (int r = 0; r < static_cast<int>(rows.size()); r++)
    {
        if (r > 0 && (r - 1 < first || r - 1 >= first + fit))
            continue;
        const float* colour = r == 0 ? RECORDS_HEADING : (r - 1 == mLevelIndex ? RECORDS_SELECTED : TEXT_WHITE);
        for (size_t c = 0; c < rows[r].size(); c++)
            small->Draw(rows[r][c], RECORD_COLUMNS[c], y, colour[0], colour[1], colour[2], 1.0f);
        // Reached only by rows that are drawn, so the levels skipped above leave no gap under the
        // heading.
        y += RECORDS_ROW;
    }
    y = bottom + 2;
    for (const std::string& line : totals)
    {
        DrawScreenLine(false, line, y, TEXT_WHITE);
        y += RECORDS_ROW;
    }
}
