// app_state_manager_test.cpp -- the order of update, switch and draw, and who deletes which state
#include "app_state/app_state_manager.h"

#include "app_state/app_state.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Lives outside the states because it must still be readable after the manager has deleted them.
// The tests compare its whole content, so both the order and any extra call count.
std::vector<std::string> sLog;

// Logs its calls; on its first update it can queue a successor and go on using itself afterwards.
class LoggingState : public AppState
{
public:
    // The new state owns its successor until the first Update hands it over.
    explicit LoggingState(const std::string& name, AppState* successor = nullptr) : mName(name), mSuccessor(successor)
    {
    }
    ~LoggingState() override
    {
        delete mSuccessor;  // only when never handed over
        sLog.push_back(mName + ".deleted");
    }
    void Update() override
    {
        sLog.push_back(mName + ".update");
        if (mSuccessor)
        {
            AppStateManager::Get()->SetNextState(mSuccessor);
            // From here on the manager owns the successor. Keeping the pointer would make the
            // destructor delete it a second time.
            mSuccessor = nullptr;
            // Still alive after queueing: the switch waits until this call returns.
            sLog.push_back(mName + ".after-queue");
        }
    }
    void Draw() override { sLog.push_back(mName + ".draw"); }

private:
    std::string mName;
    AppState* mSuccessor;
};

class AppStateManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sLog.clear();
        AppStateManager::Create();
        manager = AppStateManager::Get();
    }
    // Also runs after the test that has already called Destroy, so Destroy must accept that there
    // is no manager.
    void TearDown() override { AppStateManager::Destroy(); }

    // One turn of the frame loop, updating before drawing, so a state adopted in Update is drawn
    // in the same frame.
    void Frame()
    {
        manager->Update();
        manager->Draw();
    }

    AppStateManager* manager = nullptr;
};

TEST_F(AppStateManagerTest, EmptyManagerDoesNothing)
{
    Frame();
    EXPECT_EQ(nullptr, manager->GetCurrentState());
    EXPECT_TRUE(sLog.empty());
}

TEST_F(AppStateManagerTest, NewStateDrawsBeforeItsFirstUpdateAndTheOldOneDiesAfterItsOwn)
{
    // The menu belongs to the intro until frame 2. There "intro.after-queue" comes before
    // "intro.deleted", which shows that the switch waits for the intro's Update to return.
    manager->SetNextState(new LoggingState("intro", new LoggingState("menu")));
    Frame();
    Frame();
    Frame();
    const std::vector<std::string> expected = {
        "intro.draw",                                                       // frame 1: adopted, not updated
        "intro.update", "intro.after-queue", "intro.deleted", "menu.draw",  // frame 2: switch
        "menu.update",  "menu.draw",                                        // frame 3
    };
    EXPECT_EQ(expected, sLog);
}

TEST_F(AppStateManagerTest, SecondQueuedStateInOneFrameIsRefusedAndDeleted)
{
    // Collects failed assertions by their text, and has to exist before the first refused call.
    // Its count adds up, hence 1 after the first refusal and 2 after the second.
    AssertionRecorder recorder;
    AppState* first = new LoggingState("first");
    manager->SetNextState(first);
    manager->SetNextState(new LoggingState("second"));
    EXPECT_EQ(1, recorder.Count("false"));
    EXPECT_EQ(std::vector<std::string>{"second.deleted"}, sLog);
    EXPECT_EQ(first, manager->GetNextState());

    // The queued state queued again is refused but stays queued, alive.
    manager->SetNextState(first);
    EXPECT_EQ(2, recorder.Count("false"));
    manager->Update();
    EXPECT_EQ(first, manager->GetCurrentState());
    EXPECT_EQ(nullptr, manager->GetNextState());
    // The unchanged log shows that the first state was neither deleted by the second refusal nor
    // updated when it was adopted.
    EXPECT_EQ(std::vector<std::string>{"second.deleted"}, sLog);
}

TEST_F(AppStateManagerTest, DestroyDeletesCurrentThenQueued)
{
    manager->SetNextState(new LoggingState("current"));
    // Moves the first state from queued to current, which frees the queue for another, so that
    // Destroy finds both places filled.
    manager->Update();
    manager->SetNextState(new LoggingState("queued"));
    AppStateManager::Destroy();
    EXPECT_EQ(nullptr, AppStateManager::Get());
    const std::vector<std::string> expected = {"current.deleted", "queued.deleted"};
    EXPECT_EQ(expected, sLog);
}

TEST_F(AppStateManagerTest, CreateReplacesTheManagerAndItsStates)
{
    manager->SetNextState(new LoggingState("old"));
    AppStateManager::Create();
    EXPECT_EQ(std::vector<std::string>{"old.deleted"}, sLog);
    ASSERT_NE(nullptr, AppStateManager::Get());
    EXPECT_EQ(nullptr, AppStateManager::Get()->GetNextState());
    // The fixture's pointer still named the replaced manager, so it is fetched again.
    manager = AppStateManager::Get();
}

}  // namespace
