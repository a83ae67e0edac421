// in_game_app_state_test.cpp -- the playing screen: the title banner, and leaving on Escape or completion
#include <gtest/gtest.h>

#include <SDL/SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "app_state/in_game_app_state.h"
#include "game/game.h"
#include "game/savegame.h"
#include "game/tile_map.h"
#include "rendering/render_sys.h"
#include "support/level_test.h"
#include "support/test_support.h"
#include "utils/keyboard.h"

namespace
{
// The playing screen with its two ways out recorded instead of taken.
class RecordingInGameAppState : public InGameAppState
{
public:
    using InGameAppState::InGameAppState;
    std::vector<std::string> mExits;

protected:
    void LeaveToLevelSelection() override { mExits.push_back("level selection"); }
    void LeaveToLevelComplete() override { mExits.push_back("level complete"); }
};

const char* const TITLE = "ab";  // two block glyphs: columns 152..158 and 160..166, rows 72..79
const int TITLE_X = 152;
const int TITLE_Y = 72;
}  // namespace

class InGameAppStateTest : public LevelTest
{
protected:
    void SetUp() override
    {
        LevelTest::SetUp();
        if (HasFatalFailure())
            return;
        mSavegame.reset(Savegame::LoadOrCreate());
        // A full-screen level with white walls behind the title, so its outline shows.
        std::vector<std::string> rows(22, std::string(40, '.'));
        for (int row = 8; row <= 10; row++)
            rows[row] = std::string(40, 'W');
        rows[20][3] = 'P';
        rows[21] = std::string(40, '#');
        ASSERT_NE(nullptr, LoadLevel(rows));
        ClearSounds();
        mState.reset(new RecordingInGameAppState(mSavegame.get(), mGame, "quest", 2, TITLE));
        mGame = nullptr;  // the state owns it now
    }
    void TearDown() override
    {
        mState.reset();
        LevelTest::TearDown();
    }
    // One frame of the screen with exactly these keys held.
    void UpdateState(const std::vector<int>& heldKeys = std::vector<int>())
    {
        Uint8 keys[SDLK_LAST] = {};
        for (int key : heldKeys)
            keys[key] = 1;
        Keyboard::Get()->UpdateFromTable(keys, SDLK_LAST);
        mState->Update();
    }
    VirtualScreen DrawState()
    {
        RenderSys::Get()->BeginFrame();
        mState->Draw();
        VirtualScreen screen = ReadVirtualScreen();
        RenderSys::Get()->EndFrame();
        return screen;
    }

    std::unique_ptr<Savegame> mSavegame;
    std::unique_ptr<RecordingInGameAppState> mState;
};

TEST_F(InGameAppStateTest, EveryLevelStartsWithTheRestartSound)
{
    EXPECT_EQ(1, SoundCount("data/sfx/restart.wav"));
    EXPECT_EQ("quest", mState->GetQuestId());
    EXPECT_EQ(2, mState->GetLevelIndex());
}

TEST_F(InGameAppStateTest, BannerFadesInForElevenUpdatesHoldsFor181AndFadesOutForEleven)
{
    std::vector<int> updatesPerPhase(4, 0);
    std::vector<float> fadeIn = {mState->GetBannerOpacity()};
    for (int i = 0; i < 250 && mState->GetBannerPhase() != BANNER_DONE; i++)
    {
        updatesPerPhase[mState->GetBannerPhase()]++;
        UpdateState();
        if (mState->GetBannerPhase() == BANNER_FADE_IN)
            fadeIn.push_back(mState->GetBannerOpacity());
    }
    EXPECT_EQ((std::vector<int>{11, 181, 11, 0}), updatesPerPhase);
    ASSERT_EQ(11u, fadeIn.size());
    for (int i = 0; i <= 10; i++)
        EXPECT_FLOAT_EQ(i / 10.0f, fadeIn[i]) << i;
    EXPECT_TRUE(mState->mExits.empty());
}

TEST_F(InGameAppStateTest, BannerIsOutlinedWhileFadingInAndHoldingOnly)
{
    const Rgb wall = TileColour("white_wall");
    struct Sample
    {
        const char* when;
        int updates;  // since the previous sample
        Rgb text, outline;
        int tolerance;
    };
    const Sample samples[] = {
        {"first frame, before any update: transparent", 0, wall, wall, 0},
        {"fading in at 0.5", 5, {128, 128, 128}, {29, 29, 29}, 3},  // outlined three times
        {"holding", 10, {255, 255, 255}, {0, 0, 0}, 0},
        {"fading out at 0.5, without an outline", 182, {243, 243, 243}, wall, 3},
        {"done", 10, wall, wall, 0},
    };
    for (const Sample& s : samples)
    {
        for (int i = 0; i < s.updates; i++)
            UpdateState();
        const VirtualScreen screen = DrawState();
        const Rgb text = screen.At(TITLE_X + 1, TITLE_Y + 1);
        const Rgb outline = screen.At(TITLE_X - 1, TITLE_Y + 1);
        EXPECT_NEAR(s.text.r, text.r, s.tolerance) << s.when;
        EXPECT_NEAR(s.text.b, text.b, s.tolerance) << s.when;
        EXPECT_NEAR(s.outline.r, outline.r, s.tolerance) << s.when;
        EXPECT_NEAR(s.outline.b, outline.b, s.tolerance) << s.when;
        EXPECT_EQ(wall, screen.At(TITLE_X - 2, TITLE_Y + 1)) << s.when;
    }
}

TEST_F(InGameAppStateTest, BannerEndsOnceThePlayerIsGone)
{
    UpdateState();
    Type("zap");
    UpdateState();
    ASSERT_EQ(nullptr, mState->GetGame()->GetPlayer());
    EXPECT_EQ(BANNER_DONE, mState->GetBannerPhase());
    EXPECT_EQ(0, mState->GetBannerTimer());
}

TEST_F(InGameAppStateTest, EscapeLeavesAtOnceWithoutUpdatingTheLevel)
{
    UpdateState();
    const int frames = mState->GetGame()->GetFrameCount();
    UpdateState({SDLK_ESCAPE});
    EXPECT_EQ(std::vector<std::string>{"level selection"}, mState->mExits);
    EXPECT_EQ(frames, mState->GetGame()->GetFrameCount());
    EXPECT_EQ(BANNER_FADE_IN, mState->GetBannerPhase()) << "the banner is not advanced either";
}

TEST_F(InGameAppStateTest, ACompletedLevelLeavesInTheNextFrameWithoutAnotherUpdate)
{
    UpdateState();
    mState->GetGame()->GetTileMap()->SetTile(LAYER_TILES, 3, 20, "exit");
    UpdateState();
    ASSERT_TRUE(mState->GetGame()->IsComplete());
    EXPECT_TRUE(mState->mExits.empty());
    const int frames = mState->GetGame()->GetFrameCount();
    UpdateState();
    EXPECT_EQ(std::vector<std::string>{"level complete"}, mState->mExits);
    EXPECT_EQ(frames, mState->GetGame()->GetFrameCount());
}

TEST_F(InGameAppStateTest, EscapeWinsOverCompletion)
{
    mState->GetGame()->GetTileMap()->SetTile(LAYER_TILES, 3, 20, "exit");
    UpdateState();
    ASSERT_TRUE(mState->GetGame()->IsComplete());
    UpdateState({SDLK_ESCAPE});
    EXPECT_EQ(std::vector<std::string>{"level selection"}, mState->mExits);
}

TEST_F(InGameAppStateTest, MissingSavegameOrLevelIsReported)
{
    AssertionRecorder recorder;
    InGameAppState withoutBoth(nullptr, nullptr, "quest", 0, "title");
    EXPECT_TRUE(recorder.Saw("savegame"));
    EXPECT_TRUE(recorder.Saw("game"));
}
