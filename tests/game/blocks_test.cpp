// blocks_test.cpp -- push blocks, lightning blocks, door unlockers and tile change effects in running levels
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <string>
#include <vector>

#include "game/door_unlocker.h"
#include "game/eightball.h"
#include "game/game.h"
#include "game/lightning_block.h"
#include "game/object_finder.h"
#include "game/player.h"
#include "game/push_block.h"
#include "game/slime.h"
#include "game/tile_change_effect.h"
#include "game/tile_map.h"
#include "support/level_test.h"

class BlocksTest : public LevelTest
{
protected:
    std::string TileAt(int col, int row) const
    {
        const TileDef* tile = mGame->GetTileMap()->GetTile(LAYER_TILES, col, row);
        return tile ? tile->id : std::string();
    }

    // A box with the right to push, touching the block's left side.
    CollisionRect PusherLeftOf(const Sprite* block) const
    {
        CollisionRect box;
        block->GetCollisionRect(box);
        box.x -= box.width;
        box.canPush = true;
        box.ignore = nullptr;
        return box;
    }
};

TEST_F(BlocksTest, FallingBlockCannotBePushed)
{
    ASSERT_NE(LoadLevel({"#P..O...#", "#.......#", "#.......#", "#########"}), nullptr);
    PushBlock* block = FindObject<PushBlock>(mGame);
    ASSERT_NE(block, nullptr);
    Step({}, 3);
    ASSERT_TRUE(block->IsFalling());
    EXPECT_FALSE(block->IsPushable());
    const int x = block->GetX();
    EXPECT_FALSE(mGame->CanMoveRight(PusherLeftOf(block)));
    EXPECT_EQ(block->GetX(), x);

    Step({}, 30);
    ASSERT_FALSE(block->IsFalling());
    EXPECT_EQ(block->GetY(), 23);
    EXPECT_TRUE(block->IsPushable());
    EXPECT_TRUE(mGame->CanMoveRight(PusherLeftOf(block)));
    EXPECT_EQ(block->GetX(), x + 1);
}

TEST_F(BlocksTest, PlayerPushesAPushBlockOnePixelPerStep)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> rows;
        int expectedBlockX;  // after walking right for 120 frames
    };
    const Case cases[] = {
        {"open floor", {"#P.O..........#", "###############"}, 79},  // 60 steps from x 12
        {"against a wall", {"#P.O#", "#####"}, 28},
        // The slime ends up pinned between the block and the wall; the block never enters it.
        {"into a slime", {"#P.O.<#", "#######"}, 36},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_NE(LoadLevel(c.rows), nullptr);
        PushBlock* block = FindObject<PushBlock>(mGame);
        Player* player = mGame->GetPlayer();
        ASSERT_NE(block, nullptr);
        Slime* slime = FindObject<Slime>(mGame);
        for (int i = 0; i < 120; i++)
        {
            Step({SDLK_RIGHT});
            if (slime)
            {
                CollisionRect a, b;
                ASSERT_FALSE(Overlaps(block->GetCollisionRect(a), slime->GetCollisionRect(b))) << "frame " << i;
            }
        }
        EXPECT_EQ(block->GetX(), c.expectedBlockX);
        // The player stays right behind the block: its box ends where the block's begins.
        EXPECT_EQ(player->GetX() + 3, block->GetX() - 4);
        EXPECT_EQ(player->GetHearts(), 3);  // never touched the slime
    }
}

TEST_F(BlocksTest, PushedBlockPushesTheRestingBlockInFrontOfIt)
{
    ASSERT_NE(LoadLevel({"#P.OO.....#", "###########"}), nullptr);
    std::vector<PushBlock*> blocks = FindObjects<PushBlock>(mGame);
    ASSERT_EQ(blocks.size(), 2u);
    Step({SDLK_RIGHT}, 40);
    EXPECT_GT(blocks[0]->GetX(), 28);
    EXPECT_EQ(blocks[1]->GetX(), blocks[0]->GetX() + 8);
}

TEST_F(BlocksTest, LightningBlockSlidesTwoPixelsPerFrameAndStopsAtTheFirstRefusedStep)
{
    struct Case
    {
        const char* name;
        int startX;                  // the wall begins at x 56
        std::vector<int> expectedX;  // after the push, then after each update
        std::vector<bool> expectedSliding;
    };
    const Case cases[] = {
        {"one-pixel gap", 51, {52, 52}, {true, false}},
        {"three-pixel gap", 49, {50, 52, 52}, {true, true, false}},
        {"wide gap", 20, {21, 23, 25, 27}, {true, true, true, true}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_NE(LoadLevel({"#P.....#", "########"}), nullptr);
        LightningBlock* block = new LightningBlock(mGame, c.startX, 7);
        mGame->AddObject(block);
        Step();  // joins the level
        ASSERT_TRUE(block->Push(1));
        EXPECT_EQ(block->GetSlideDir(), 1);
        for (size_t i = 0; i < c.expectedX.size(); i++)
        {
            if (i > 0)
                Step();
            EXPECT_EQ(block->GetX(), c.expectedX[i]) << "update " << i;
            EXPECT_EQ(block->IsSliding(), c.expectedSliding[i]) << "update " << i;
        }
        EXPECT_FALSE(block->Push(2));  // no such direction
    }
}

TEST_F(BlocksTest, LightningBlockPausesWhileFallingOffALedgeAndSlidesOnAfterLanding)
{
    ASSERT_NE(LoadLevel({"#.Z.......#", "####......#", "#P........#", "###########"}), nullptr);
    LightningBlock* block = FindObject<LightningBlock>(mGame);
    ASSERT_NE(block, nullptr);
    Step();
    ASSERT_FALSE(block->IsFalling());
    ASSERT_TRUE(block->Push(1));

    bool pausedInTheAir = false;
    for (int i = 0; i < 60 && block->IsSliding(); i++)
    {
        const int x = block->GetX();
        const int y = block->GetY();
        Step();
        if (block->GetY() > y)
        {
            EXPECT_EQ(block->GetX(), x);  // no sideways step while falling
            pausedInTheAir = true;
        }
    }
    EXPECT_TRUE(pausedInTheAir);
    EXPECT_FALSE(block->IsSliding());
    EXPECT_EQ(block->GetY(), 23);  // two cells down, on the bottom wall
    EXPECT_EQ(block->GetX(), 76);  // against the right wall, in the same direction as pushed
}

TEST_F(BlocksTest, SlidingLightningBlockRemovesEnemiesInItsPath)
{
    ASSERT_NE(LoadLevel({"#PZ....<...8#", "#############"}), nullptr);
    ASSERT_EQ(FindObjects<Slime>(mGame).size(), 1u);
    LightningBlock* block = FindObject<LightningBlock>(mGame);
    ASSERT_NE(block, nullptr);
    Step({SDLK_RIGHT}, 6);  // the player walks into it and starts the slide
    Step({}, 40);
    EXPECT_TRUE(FindObjects<Slime>(mGame).empty());
    EXPECT_TRUE(FindObjects<Eightball>(mGame).empty());
    EXPECT_FALSE(block->IsSliding());
    EXPECT_EQ(block->GetX(), 92);  // stopped by the right wall
    EXPECT_EQ(mGame->GetPlayer()->GetHearts(), 3);
}

TEST_F(BlocksTest, KeyDoorsOpenAsAWaveOneRingPerUnlockerAnimation)
{
    ASSERT_NE(LoadLevel({"#P........#", "#..DDDD...#", "#..DD.....#", "###########"}), nullptr);
    ASSERT_TRUE(mGame->OpenKeyDoor(3, 1));
    EXPECT_EQ(TileAt(3, 1), "empty");
    EXPECT_FALSE(mGame->OpenKeyDoor(3, 1));  // already open: nothing to do
    EXPECT_EQ(SoundCount("data/sfx/unlock.wav"), 1);

    // The cell each door opens in, in frames after the first opening.
    struct Door
    {
        int col, row;
        int openedAt = -1;
    };
    std::vector<Door> doors = {{4, 1}, {3, 2}, {4, 2}, {5, 1}, {6, 1}};
    for (int frame = 1; frame <= 30; frame++)
    {
        Step();
        for (Door& d : doors)
            if (d.openedAt < 0 && TileAt(d.col, d.row) == "empty")
                d.openedAt = frame;
    }
    // The first unlocker joins after one frame and plays its 4-tick animation; every later ring
    // takes 4 frames more.
    EXPECT_EQ(doors[0].openedAt, 5);
    EXPECT_EQ(doors[1].openedAt, 5);
    EXPECT_EQ(doors[2].openedAt, 5);
    EXPECT_EQ(doors[3].openedAt, 9);
    EXPECT_EQ(doors[4].openedAt, 13);
    EXPECT_EQ(SoundCount("data/sfx/unlock.wav"), 4);  // once per frame that opened doors
    EXPECT_TRUE(FindObjects<DoorUnlocker>(mGame).empty());
}

TEST_F(BlocksTest, DoorUnlockerWithoutItsAnimationNeverOpensTheNeighbours)
{
    std::remove(mDir.Join("data/gfx/sprites/door_unlocker/default.anim").c_str());
    ASSERT_NE(LoadLevel({"#P......#", "#..DD...#", "#########"}), nullptr);
    ASSERT_TRUE(mGame->OpenKeyDoor(3, 1));
    Step({}, 60);
    EXPECT_EQ(TileAt(4, 1), "key_door");
    std::vector<DoorUnlocker*> unlockers = FindObjects<DoorUnlocker>(mGame);
    ASSERT_EQ(unlockers.size(), 1u);
    EXPECT_EQ(unlockers[0]->GetColumn(), 3);
    EXPECT_EQ(unlockers[0]->GetRow(), 1);
    EXPECT_EQ(unlockers[0]->GetX(), 28);
    EXPECT_EQ(unlockers[0]->GetY(), 15);
}

TEST_F(BlocksTest, TileChangeEffectLastsOneAnimation)
{
    ASSERT_NE(LoadLevel({"#P......#", "#...a...#", "#########"}), nullptr);
    mGame->TriggerEvent("green");
    EXPECT_EQ(TileAt(4, 1), "white_wall");
    for (int frame = 1; frame <= 4; frame++)
    {
        Step();
        TileChangeEffect* effect = FindObject<TileChangeEffect>(mGame);
        ASSERT_NE(effect, nullptr) << "frame " << frame;
        EXPECT_EQ(effect->GetX(), 36);
        EXPECT_EQ(effect->GetY(), 15);
    }
    Step();  // the fourth update of its 4-tick animation
    EXPECT_EQ(FindObject<TileChangeEffect>(mGame), nullptr);
}
