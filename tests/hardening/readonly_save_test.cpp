// readonly_save_test.cpp -- a level completed while the save folder cannot be written: reported, played on, kept
//
// The folder is made read-only for real; as root, the save is attempted as an unprivileged user.
#include "app_state/level_complete_app_state.h"

#include <SDL.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "app_state/app_state_manager.h"
#include "app_state/in_game_app_state.h"
#include "app_state/screen_test.h"
#include "game/game.h"
#include "game/savegame.h"
#include "support/scoped_unprivileged.h"

namespace fs = std::filesystem;

class ReadOnlySaveTest : public ScreenTest
{
protected:
    std::string SaveFolder() const { return mHome.Join("Documents/Zeru game is Tavrin"); }
    // Lets the unprivileged user reach the save folder (temporary folders are private to their
    // owner), so that only writing into it is refused.
    void OpenWayToSaveFolder() const
    {
        for (const std::string& folder : {mHome.GetPath(), mHome.Join("Documents"), SaveFolder()})
            chmod(folder.c_str(), 0755);
    }
};

TEST_F(ReadOnlySaveTest, CompletedLevelIsReportedPlayedOnAndSavedOnceTheFolderIsWritable)
{
    WriteQuest(2);
    Savegame* savegame = SavegameWithCompleted(0);
    ASSERT_TRUE(savegame->Save());
    const std::string before = ReadFileText(SavePath());
    OpenWayToSaveFolder();
    ASSERT_EQ(0, chmod(SaveFolder().c_str(), 0555));

    {
        AssertionRecorder assertions;
        std::unique_ptr<LevelCompleteAppState> screen;
        Game* finished = Game::Create(QuestLevelPath(0));
        ASSERT_TRUE(finished);
        {
            ScopedUnprivileged unprivileged;
            if (!unprivileged.IsActive())
            {
                chmod(SaveFolder().c_str(), 0755);
                delete finished;
                GTEST_SKIP() << "cannot take an unprivileged user's rights";
            }
            screen.reset(new LevelCompleteAppState(savegame, finished, "test", 0));
        }
        EXPECT_EQ(std::vector<std::string>{"saveOk"}, assertions.GetConditions());
        EXPECT_EQ(before, ReadFileText(SavePath()));
        EXPECT_EQ(std::set<std::string>{"slot1"},
                  [&]
                  {
                      std::set<std::string> names;
                      for (const fs::directory_entry& entry : fs::directory_iterator(SaveFolder()))
                          names.insert(entry.path().filename().string());
                      return names;
                  }());
        // The run's result is kept in memory and the way on is open.
        EXPECT_EQ(1, savegame->GetQuestProgress("test")->GetCompletedLevelsCount());
        EXPECT_EQ(RESULT_PERFECT, screen->GetResult());
        DrawScreen(screen.get());
        Press(screen.get(), {SDLK_SPACE});
        EXPECT_TRUE(dynamic_cast<InGameAppState*>(AppStateManager::Get()->GetNextState()));
    }

    // The next completion, once the folder is writable again, saves both levels.
    ASSERT_EQ(0, chmod(SaveFolder().c_str(), 0755));
    AppStateManager::Create();
    AssertionRecorder assertions;
    LevelCompleteAppState second(savegame, Game::Create(QuestLevelPath(1)), "test", 1);
    EXPECT_TRUE(assertions.IsEmpty());
    std::unique_ptr<Savegame> onDisk(Savegame::LoadOrCreate());
    EXPECT_EQ(2, onDisk->GetQuestProgress("test")->GetCompletedLevelsCount());
    EXPECT_EQ(RESULT_PERFECT, onDisk->GetQuestProgress("test")->GetLevelProgress(0)->GetProgress());
}
