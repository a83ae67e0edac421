// keyboard_test.cpp -- held and pressed tests across frames, fed through the public key-table step
#include "utils/keyboard.h"

#include "utils/scoped_env.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

class KeyboardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Keyboard::Create();
        keyboard = Keyboard::Get();
    }
    void TearDown() override { Keyboard::Destroy(); }

    // One frame with the given keys down, in a table of SDL's own length.
    void Frame(std::initializer_list<int> down, int count = SDLK_LAST)
    {
        std::vector<Uint8> table(count, 0);
        for (int key : down)
            table[key] = 1;
        keyboard->UpdateFromTable(table.data(), count);
    }

    Keyboard* keyboard = nullptr;
};

TEST_F(KeyboardTest, NothingIsDownBeforeTheFirstUpdate)
{
    for (int key : {0, int(SDLK_SPACE), int(SDLK_RIGHT), int(SDLK_LALT), Keyboard::KEY_TABLE_SIZE - 1})
    {
        EXPECT_FALSE(keyboard->IsKeyHeld(key)) << key;
        EXPECT_FALSE(keyboard->IsKeyPressed(key)) << key;
    }
}

TEST_F(KeyboardTest, HeldKeyIsPressedInItsFirstFrameOnly)
{
    struct Step
    {
        std::initializer_list<int> down;
        bool held;
        bool pressed;
    };
    const Step steps[] = {
        {{}, false, false},          {{SDLK_RIGHT}, true, true},
        {{SDLK_RIGHT}, true, false}, {{SDLK_RIGHT, SDLK_SPACE}, true, false},
        {{}, false, false},          {{SDLK_RIGHT}, true, true},
    };
    int frame = 0;
    for (const Step& s : steps)
    {
        Frame(s.down);
        EXPECT_EQ(s.held, keyboard->IsKeyHeld(SDLK_RIGHT)) << "frame " << frame;
        EXPECT_EQ(s.pressed, keyboard->IsKeyPressed(SDLK_RIGHT)) << "frame " << frame;
        ++frame;
    }
}

TEST_F(KeyboardTest, KeysBeyondAShortTableReadAsUp)
{
    // The tables trade places, so a key beyond a shorter table must not survive from two frames back.
    const int high = 1000;
    Frame({high}, Keyboard::KEY_TABLE_SIZE);
    EXPECT_TRUE(keyboard->IsKeyHeld(high));
    Frame({SDLK_a});
    Frame({SDLK_a});
    EXPECT_FALSE(keyboard->IsKeyHeld(high));
    EXPECT_FALSE(keyboard->IsKeyPressed(high));
    EXPECT_TRUE(keyboard->IsKeyHeld(SDLK_a));
}

TEST_F(KeyboardTest, SymbolsOutsideTheTableReadAsUp)
{
    std::vector<Uint8> all(Keyboard::KEY_TABLE_SIZE, 1);
    keyboard->UpdateFromTable(all.data(), int(all.size()));
    EXPECT_TRUE(keyboard->IsKeyHeld(Keyboard::KEY_TABLE_SIZE - 1));
    for (int key : {-1, Keyboard::KEY_TABLE_SIZE, 1 << 20})
    {
        EXPECT_FALSE(keyboard->IsKeyHeld(key)) << key;
        EXPECT_FALSE(keyboard->IsKeyPressed(key)) << key;
    }
}

TEST_F(KeyboardTest, UpdateReadsSdlsKeyTable)
{
    // SDL's own table (no key is down on a fresh dummy display); Update must take its length as
    // given and leave the rest up.
    ScopedEnv driver("SDL_VIDEODRIVER", "dummy");
    ASSERT_EQ(0, SDL_Init(SDL_INIT_VIDEO));
    Frame({SDLK_SPACE, SDLK_LCTRL});
    keyboard->Update();
    EXPECT_FALSE(keyboard->IsKeyHeld(SDLK_SPACE));
    EXPECT_FALSE(keyboard->IsKeyHeld(SDLK_LCTRL));
    SDL_Quit();
}

}  // namespace
