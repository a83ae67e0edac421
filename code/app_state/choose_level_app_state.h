// choose_level_app_state.h -- the level selection screen: a quest row, a level row and a darkened preview of the choice
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app_state/app_state.h"

class Game;
class Quest;
class Records;
class QuestList;
class Savegame;

// The two rows of the screen; Left and Right change the one that has the focus.
enum SelectionRow
{
    ROW_QUEST = 0,
    ROW_LEVEL = 1
};

// Shows the quest and level chosen with the arrow keys over a darkened preview of that level;
// Space (or R) plays the preview itself. A quest's reachable levels are those completed so far
// plus the first one not yet completed.
class ChooseLevelAppState : public AppState
{
public:
    static const int PAGE_STEP = 5;  // levels one Page Up or Page Down moves

    // savegame may be null: the screen then loads the save file (or starts empty progress). The
    // savegame is never deleted by any screen; it lives until the program ends.
    explicit ChooseLevelAppState(Savegame* savegame);
    virtual ~ChooseLevelAppState();  // deletes the preview and the quest list

    // Called by the screens that open this one, right after construction: focuses the row and
    // selects the first quest with that id; a level index other than -1 then selects that level
    // whether or not it is reachable. An unknown id keeps the constructor's selection.
    void SetSelection(int row, const std::string& questId, int levelIndex);

    // Arrow keys, Page Up / Page Down on the level row, Up / Down for the focus, Space or R to play.
    virtual void Update();
    // The preview, the darkening and the texts of both rows.
    virtual void Draw();

    Savegame* GetSavegame() const { return mSavegame; }
    const QuestList* GetQuestList() const { return mQuestList.get(); }
    int GetQuestIndex() const { return mQuestIndex; }
    int GetLevelIndex() const { return mLevelIndex; }
    int GetFocusRow() const { return mFocusRow; }
    Game* GetPreviewGame() const { return mPreviewGame.get(); }  // read by the tests only

    // The texts the screen shows for the current selection; empty when they need a quest and
    // there is none.
    std::string GetLevelCounterText() const;  // " 1 of 12": a leading space below 10
    std::string GetResultText() const;        // the stored grade, or "not yet completed"
    bool ShowsThiefBadge() const;             // the selected level is completed with its badge

    // Updates of the cycling text colour so far, over every instance of the screen.
    static int GetColorCounter() { return sColorCounter; }

    // The records page (Tab): the selected quest's records file entries, shown in place of the
    // texts over the same darkened preview until Tab or Escape; nothing else acts meanwhile.
    bool ShowsRecords() const { return mRecords != nullptr; }
    // Its table: a heading row, then per level its number, best complete, best perfect,
    // completions and deaths ("-" for none).
    std::vector<std::vector<std::string>> GetRecordsRows() const;
    // Its totals below: levels completed, perfect, thief badges, and the best runs added up.
    std::vector<std::string> GetRecordsTotals() const;

private:
    void SelectQuest(int questIndex);
    void SelectLevel(int levelIndex);
    void NextLevel();
    void PreviousLevel();
    void StartLevel();

    const Quest* GetSelectedQuest() const;
    int GetCompletedLevelsCount() const;  // of the selected quest; 0 without one
    void UpdateRecordsPage();             // Tab (or Escape) closes it
    void DrawRecordsPage();

    Savegame* mSavegame;  // not owned
    std::unique_ptr<QuestList> mQuestList;
    int mQuestIndex;
    int mLevelIndex;
    int mFocusRow;                       // ROW_QUEST or ROW_LEVEL
    std::unique_ptr<Game> mPreviewGame;  // null when the selection has no level or it cannot be built
    std::unique_ptr<Records> mRecords;   // read when the records page opens; null while it is closed

    static int sColorCounter;  // drives the cycling colour; continues across instances
};
