// in_game_app_state_test.cpp -- the playing screen: the title banner, and leaving on Escape or completion
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "app_state/in_game_app_state.h"
#include "game/game.h"
#include "game/player.h"
#include "game/savegame.h"
#include "game/tile_map.h"
#include "rendering/render_sys.h"
#include "support/level_test.h"
#include "support/test_support.h"
#include "utils/keyboard.h"
#include "utils/typed_word_buffer.h"

namespace
{
// The playing screen with its two ways out recorded instead of taken.
class RecordingInGameAppState : public InGameAppState
{
public:
    using InGameAppState::InGameAppState;
    std::vector<std::string> mExits;

protected:
    // Neither override calls the base class, so a test can go on updating and inspecting this
    // screen after it has left.
    void LeaveToLevelSelection() override { mExits.push_back("level selection"); }
    void LeaveToLevelComplete() override { mExits.push_back("level complete"); }
};

const char* const TITLE = "ab";  // two block glyphs: columns 152..158 and 160..166, rows 72..79
// Two glyphs of 8 pixels centred on 320 columns: (320 - 16) / 2 = 152.
const int TITLE_X = 152;
const int TITLE_Y = 72;
}  // namespace

class InGameAppStateTest : public LevelTest
{
protected:
    void SetUp() override
    {
        LevelTest::SetUp();
        // A fatal assertion in the base class ends only that function, so the failure has to be
        // asked for here before anything is built on it.
        if (HasFatalFailure())
            return;
        mSavegame.reset(Savegame::LoadOrCreate());
        // A full-screen level with white walls behind the title, so its outline shows.
        std::vector<std::string> rows(22, std::string(40, '.'));
        // At 8 pixels a tile, rows 8 to 10 cover pixel rows 64 to 87, which puts wall above, below
        // and behind the title at 72 to 79.
        for (int row = 8; row <= 10; row++)
            rows[row] = std::string(40, 'W');
        // Column 3 of row 20, on the floor of row 21. Tests that need a completed level put the
        // exit tile on this same cell.
        rows[20][3] = 'P';
        rows[21] = std::string(40, '#');
        ASSERT_NE(nullptr, LoadLevel(rows));
        // Cleared after loading and before the state is built, so the sounds counted in a test
        // come from the state itself.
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
        // Zeroed on each call, so a key missing from the list counts as released. Passing the same
        // key in successive calls holds it; an empty call lets everything go.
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
    // Indexed by the phase an update starts in. The entry of BANNER_DONE stays 0 because the loop
    // stops on reaching it.
    std::vector<int> updatesPerPhase(4, 0);
    // Starts with the opacity before the first update. The eleventh update already ends in the
    // next phase and adds nothing, which leaves 1 + 10 = 11 values, 0.0 to 1.0.
    std::vector<float> fadeIn = {mState->GetBannerOpacity()};
    // The banner needs 11 + 181 + 11 = 203 updates; the limit of 250 keeps a banner that does not
    // end from hanging the test.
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
    // The updates add up to 0, 5, 15, 197 and 207. Holding starts after 11 and fading out after
    // 192, so 197 is five steps into the fade out, at half opacity, and 207 is past the end at
    // 203. A wall of about 231 halved three times gives 29, and half white over it gives 243.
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
        // One column left of the title, where its outline falls. Two columns left must still be
        // plain wall, as the outline is one pixel wide.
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
    // Just two updates have run, well inside the fade in, so the banner got here by the player's
    // absence and not by time.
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
    // Putting the exit on the cell where the player stands completes the level in the next update
    // without any walking.
    mState->GetGame()->GetTileMap()->SetTile(LAYER_TILES, 3, 20, "exit");
    UpdateState();
    ASSERT_TRUE(mState->GetGame()->IsComplete());
    // The completing frame itself does not leave. The following one does, before the level is
    // updated, so the frame count stays as it is.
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
    // Both reasons to leave hold in this frame. A single entry shows that Escape is looked at
    // first and that completion does not add a second exit.
    UpdateState({SDLK_ESCAPE});
    EXPECT_EQ(std::vector<std::string>{"level selection"}, mState->mExits);
}

TEST_F(InGameAppStateTest, MissingSavegameOrLevelIsReported)
{
    // Has to exist before the state is built, since the reports come from the constructor. Both
    // are expected from one construction, so the first failed check must not cut off the second.
    AssertionRecorder recorder;
    InGameAppState withoutBoth(nullptr, nullptr, "quest", 0, "title");
    EXPECT_TRUE(recorder.Saw("savegame"));
    EXPECT_TRUE(recorder.Saw("game"));
}

TEST_F(InGameAppStateTest, ReturnOrPausePausesEverythingUntilReturnOrPauseAgain)
{
    struct Case
    {
        int pauseKey;
        int goOnKey;
    };
    // The cases run on one state, so each has to end unpaused for the next. They play two frames
    // each, six in all, which keeps the banner inside its fade in of eleven updates while its
    // timer is compared.
    const Case cases[] = {{SDLK_RETURN, SDLK_RETURN}, {SDLK_PAUSE, SDLK_PAUSE}, {SDLK_RETURN, SDLK_PAUSE}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(SDL_GetKeyName(SDLKey(c.pauseKey))) + " then " + SDL_GetKeyName(SDLKey(c.goOnKey)));
        UpdateState();
        const int frames = mState->GetGame()->GetFrameCount();
        const int bannerTimer = mState->GetBannerTimer();
        const int playerX = mState->GetGame()->GetPlayer()->GetX();
        UpdateState({c.pauseKey});
        ASSERT_TRUE(mState->IsPaused());
        EXPECT_EQ(frames, mState->GetGame()->GetFrameCount()) << "the pausing frame is not played";
        for (int i = 0; i < 20; i++)
            UpdateState({SDLK_RIGHT});          // walking waits too
        UpdateState({SDLK_SPACE, SDLK_LCTRL});  // jumping and casting wait as well
        UpdateState();
        EXPECT_TRUE(mState->IsPaused());
        EXPECT_EQ(frames, mState->GetGame()->GetFrameCount());
        EXPECT_EQ(bannerTimer, mState->GetBannerTimer());
        EXPECT_EQ(playerX, mState->GetGame()->GetPlayer()->GetX());
        UpdateState({c.goOnKey});
        EXPECT_FALSE(mState->IsPaused());
        EXPECT_EQ(frames, mState->GetGame()->GetFrameCount()) << "the frame that goes on is not played";
        UpdateState();
        EXPECT_EQ(frames + 1, mState->GetGame()->GetFrameCount());
        EXPECT_TRUE(mState->mExits.empty());
    }
}

TEST_F(InGameAppStateTest, EscapeWhilePausedLeavesForTheLevelSelection)
{
    UpdateState({SDLK_RETURN});
    ASSERT_TRUE(mState->IsPaused());
    UpdateState();
    UpdateState({SDLK_ESCAPE});
    EXPECT_EQ(std::vector<std::string>{"level selection"}, mState->mExits);
}

TEST_F(InGameAppStateTest, RWhilePausedRestartsTheLevelAndGoesOn)
{
    // Walks away from the start first, otherwise standing at the start X after R would prove
    // nothing.
    for (int i = 0; i < 30; i++)
        UpdateState({SDLK_RIGHT});
    const int walkedX = mState->GetGame()->GetPlayer()->GetX();
    ASSERT_NE(mState->GetGame()->GetStartX(), walkedX);
    UpdateState({SDLK_RETURN});
    UpdateState();
    ASSERT_TRUE(mState->IsPaused());
    const int frames = mState->GetGame()->GetFrameCount();
    // Drops what was heard so far, so the restart sound counted below belongs to R.
    ClearSounds();
    UpdateState({SDLK_r});
    EXPECT_FALSE(mState->IsPaused());
    EXPECT_EQ(frames + 1, mState->GetGame()->GetFrameCount()) << "the frame of R is played, as in play";
    EXPECT_EQ(mState->GetGame()->GetStartX(), mState->GetGame()->GetPlayer()->GetX());
    EXPECT_EQ(1, SoundCount("data/sfx/restart.wav"));
    EXPECT_TRUE(mState->mExits.empty());
}

TEST_F(InGameAppStateTest, ACompletedLevelLeavesBeforeReturnCanPauseIt)
{
    mState->GetGame()->GetTileMap()->SetTile(LAYER_TILES, 3, 20, "exit");
    UpdateState();
    ASSERT_TRUE(mState->GetGame()->IsComplete());
    // Completion is looked at before the pause key, so a finished level cannot be held up by
    // pausing it.
    UpdateState({SDLK_RETURN});
    EXPECT_FALSE(mState->IsPaused());
    EXPECT_EQ(std::vector<std::string>{"level complete"}, mState->mExits);
}

TEST_F(InGameAppStateTest, LosingTheFocusPauses)
{
    UpdateState();
    const int frames = mState->GetGame()->GetFrameCount();
    mState->OnFocusLost();
    UpdateState();
    EXPECT_TRUE(mState->IsPaused());
    EXPECT_EQ(frames, mState->GetGame()->GetFrameCount());
    UpdateState({SDLK_RETURN});
    UpdateState();
    EXPECT_EQ(frames + 1, mState->GetGame()->GetFrameCount());
}

TEST_F(InGameAppStateTest, WordsTypedWhilePausedAreNotCollected)
{
    UpdateState();
    UpdateState({SDLK_PAUSE});
    Type("zap");  // the word that removes the player
    EXPECT_EQ(std::string(TypedWordBuffer::TYPED_WORD_LENGTH, TypedWordBuffer::BLANK),
              TypedWordBuffer::Get()->GetText());
    // Lets go of Pause for a frame, so the next one is a fresh press.
    UpdateState();
    UpdateState({SDLK_PAUSE});
    ASSERT_FALSE(mState->IsPaused());
    UpdateState();
    // A full frame was played after the pause, so a word stored up during it would have taken
    // effect by now.
    EXPECT_NE(nullptr, mState->GetGame()->GetPlayer());
    Type("zap");
    UpdateState();
    EXPECT_EQ(nullptr, mState->GetGame()->GetPlayer()) << "typed words count again once it goes on";
}

TEST_F(InGameAppStateTest, LeavingWhilePausedLetsTheNextScreenCollectTypedWords)
{
    UpdateState({SDLK_RETURN});
    ASSERT_FALSE(TypedWordBuffer::Get()->IsCollecting());
    // Destroyed without going on first. The buffer is shared through Get() and outlives the state,
    // so a state that left it switched off would keep the next screen from collecting words.
    mState.reset();
    EXPECT_TRUE(TypedWordBuffer::Get()->IsCollecting());
}

TEST_F(InGameAppStateTest, PausedFrameIsTheDarkenedLevelWithTheKeysOfALevel)
{
    for (int i = 0; i < 250; i++)
        UpdateState();  // past the banner
    ASSERT_EQ(BANNER_DONE, mState->GetBannerPhase());
    UpdateState({SDLK_RETURN});
    const VirtualScreen screen = DrawState();
    const Rgb wall = TileColour("white_wall");
    // Row 70 lies in the wall rows 64 to 87 and above the first pause text at 80.
    const Rgb darkWall = screen.At(5, 70);
    EXPECT_NEAR(wall.r * 0.4, darkWall.r, 1.5);
    EXPECT_NEAR(wall.g * 0.4, darkWall.g, 1.5);
    EXPECT_NEAR(wall.b * 0.4, darkWall.b, 1.5);
    // The block font: 8 pixels a character. "paused" on the eleventh line of 8 pixels, in white
    // over the darkened level.
    const std::string title = "paused";
    // The last column of a glyph is blank, so six characters show 6 * 8 - 1 = 47 columns. x is
    // then (320 - 47 - 1) / 2 = 136, and the title covers columns 136 to 182.
    const int width = 8 * static_cast<int>(title.size()) - 1;
    const int x = (320 - width - 1) / 2;
    EXPECT_EQ((Rgb{255, 255, 255}), screen.At(x, 80));
    EXPECT_EQ((Rgb{255, 255, 255}), screen.At(x + width - 1, 87));
    EXPECT_NE((Rgb{255, 255, 255}), screen.At(x - 1, 80));
    EXPECT_NE((Rgb{255, 255, 255}), screen.At(x + width, 80));
    EXPECT_NE((Rgb{255, 255, 255}), screen.At(x, 79));
    EXPECT_NE((Rgb{255, 255, 255}), screen.At(x, 88));

    // Every key of a level, on three lines from the thirteenth, one font height and a row apart.
    const std::vector<std::string> keys = {"arrows: walk, climb   space: jump   ctrl: cast",
                                           "r: restart   escape: level selection", "return: go on   f1: controls"};
    EXPECT_EQ(keys, InGameAppState::PauseLines());
    // Counting exact white finds the text alone, because the level behind it is darkened to 0.4
    // and cannot reach 255.
    auto whiteInRow = [&screen](int y)
    {
        int count = 0;
        for (int px = 0; px < 320; px++)
            count += screen.At(px, y) == (Rgb{255, 255, 255}) ? 1 : 0;
        return count;
    };
    for (size_t i = 0; i < keys.size(); i++)
    {
        SCOPED_TRACE(keys[i]);
        // The tops are 96, 105 and 114: 8 pixels of glyph and one empty row, which the check at
        // top - 1 looks for.
        const int top = 96 + 9 * static_cast<int>(i);
        EXPECT_LT(0, whiteInRow(top));
        EXPECT_LT(0, whiteInRow(top + 7));
        EXPECT_EQ(0, whiteInRow(top - 1));
    }
}
