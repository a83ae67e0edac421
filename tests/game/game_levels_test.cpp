// game_levels_test.cpp -- the demonstration levels can be finished with a fixed series of key presses
#include <gtest/gtest.h>

#include <SDL/SDL.h>

#include <string>
#include <vector>

#include "audio/audio_sys.h"
#include "game/game.h"
#include "support/gl_test.h"
#include "utils/keyboard.h"
#include "utils/math.h"
#include "utils/typed_word_buffer.h"

namespace
{
// Keys held for a number of frames.
struct Move
{
    std::vector<int> keys;
    int frames;
};

const int R = SDLK_RIGHT;
const int L = SDLK_LEFT;
const int U = SDLK_UP;
const int J = SDLK_SPACE;
const int C = SDLK_LCTRL;
}  // namespace

// Runs the shipped levels from the build's data folder, with a fixed random seed.
class GameLevelsTest : public GlTest
{
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        Keyboard::Create();
        TypedWordBuffer::Create();
        AudioSys::Create();
        SeedRandom(1);
    }
    void TearDown() override
    {
        delete mGame;
        AudioSys::Destroy();
        TypedWordBuffer::Destroy();
        Keyboard::Destroy();
        GlTest::TearDown();
    }
    void Play(const std::vector<Move>& moves)
    {
        for (const Move& move : moves)
            for (int i = 0; i < move.frames && !mGame->IsComplete(); i++)
            {
                Uint8 keys[SDLK_LAST] = {};
                for (int key : move.keys)
                    keys[key] = 1;
                Keyboard::Get()->UpdateFromTable(keys, SDLK_LAST);
                mGame->Update();
            }
    }

    Game* mGame = nullptr;
};

TEST_F(GameLevelsTest, TheThiefAndTheKey)
{
    mGame = Game::Create("data/levels/test/level03.xml");
    ASSERT_NE(nullptr, mGame);
    Play({{{R}, 70}, {{R, J}, 1}, {{R}, 125}, {{R, J}, 1}, {{R}, 40}, {{R, J}, 1}, {{R}, 100}, {{R, C}, 1}, {{R}, 300}});
    EXPECT_TRUE(mGame->IsComplete());
    EXPECT_TRUE(mGame->AllTreasuresCollected());
    EXPECT_TRUE(mGame->HasUntakenKey()) << "the hidden way: a thief's run";
    EXPECT_TRUE(mGame->IsPerfect());
}
