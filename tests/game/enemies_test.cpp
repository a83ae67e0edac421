// enemies_test.cpp -- slimes, knights and masks in running levels, and the stop spell that freezes them
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "game/bullet.h"
#include "game/eightball.h"
#include "game/game.h"
#include "game/knight.h"
#include "game/mask.h"
#include "game/object_finder.h"
#include "game/player.h"
#include "game/push_block.h"
#include "game/slime.h"
#include "rendering/animation.h"
#include "support/level_test.h"
#include "utils/math.h"

namespace
{
const LevelLegend ENEMY_LEGEND = {
    {'N', {"climb", "knight"}},
};

// Knight pictures in two frames, so a frozen animation shows.
const char* const TWO_FRAME_ANIM =
    "<anim><frame image=\"look.png\" ticks=\"2\"/><frame image=\"look.png\" ticks=\"2\"/></anim>";
}  // namespace

class EnemiesTest : public LevelTest
{
protected:
    void SetUp() override
    {
        LevelTest::SetUp();
        SeedRandom(1234);
    }

    Game* Load(const std::vector<std::string>& rows) { return LoadLevel(rows, ENEMY_LEGEND); }
};

TEST_F(EnemiesTest, SlimesCrawlOnePixelEveryThreeFramesAndTurnAtObstacles)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> rows;
        std::vector<int> expectedX;       // after updates 1, 2, 3, ...
        std::vector<bool> expectedRight;  // facing after the same updates
    };
    const Case cases[] = {
        {"facing left on a floor",
         {"#......P#", "#...<...#", "#########"},
         {36, 36, 35, 35, 35, 34},
         {false, false, false, false, false, false}},
        {"facing right against a wall",
         {"#P.....>#", "#########"},
         {60, 60, 60, 60, 60, 59},
         {true, true, false, false, false, false}},
        {"in a one-tile gap",
         {"#P.....#>#", "##########"},
         {68, 68, 68, 68, 68, 68, 68, 68, 68},
         {true, true, false, false, false, true, true, true, false}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_NE(Load(c.rows), nullptr);
        Slime* slime = FindObject<Slime>(mGame);
        ASSERT_NE(slime, nullptr);
        for (size_t i = 0; i < c.expectedX.size(); i++)
        {
            Step();
            EXPECT_EQ(slime->GetX(), c.expectedX[i]) << "update " << i + 1;
            EXPECT_EQ(slime->IsFacingRight() != 0, c.expectedRight[i]) << "update " << i + 1;
        }
    }
}

TEST_F(EnemiesTest, SlimeCrawlsOffAnEdgeAndFallsAPixelPerFrame)
{
    ASSERT_NE(Load({"#.......P#", "#....<...#", "#....###.#", "#........#", "##########"}), nullptr);
    Slime* slime = FindObject<Slime>(mGame);
    ASSERT_NE(slime, nullptr);
    const int ledgeY = slime->GetY();
    int previousY = ledgeY;
    int edgeX = 0;
    for (int i = 0; i < 60; i++)
    {
        Step();
        const int fallen = slime->GetY() - previousY;
        EXPECT_GE(fallen, 0);
        EXPECT_LE(fallen, 1);
        if (fallen > 0 && edgeX == 0)
            edgeX = slime->GetX();
        previousY = slime->GetY();
    }
    EXPECT_EQ(edgeX, 36);                   // the first position whose box (32 to 39) has left the ledge
    EXPECT_FALSE(slime->IsFacingRight());   // it never turned at the edge
    EXPECT_EQ(slime->GetY(), ledgeY + 16);  // on the bottom wall, two cells down
}

TEST_F(EnemiesTest, KnightOnThePlayersFloorWalksToThePlayersColumnAndStops)
{
    ASSERT_NE(Load({"############", "#K.......P.#", "############"}), nullptr);
    Type("bonk");  // enough hearts to stand the contact
    Knight* knight = FindObject<Knight>(mGame);
    ASSERT_NE(knight, nullptr);
    const int playerX = mGame->GetPlayer()->GetX();

    Step({}, 20);
    EXPECT_EQ(knight->GetWalkDir(), 1);
    EXPECT_EQ(knight->GetX(), 12 + 10);  // 1 pixel every 2 frames
    Step({}, 200);
    EXPECT_EQ(knight->GetX(), playerX);
    EXPECT_EQ(knight->GetWalkDir(), 2);
    EXPECT_TRUE(knight->IsFacingRight());
}

TEST_F(EnemiesTest, KnightTakesALadderOnlyWhenExactlyOverIt)
{
    // The player stands one cell above the knight's row, so the knight sees it and wants up.
    ASSERT_NE(Load({
                  "##########",
                  "#.....H..#",
                  "#.....H..#",
                  "#.....H.P#",
                  "#K....H.##",
                  "##########",
              }),
              nullptr);
    Knight* knight = FindObject<Knight>(mGame);
    ASSERT_NE(knight, nullptr);
    int climbX = -1;
    for (int i = 0; i < 200 && climbX < 0; i++)
    {
        Step();
        if (knight->GetState() == KNIGHT_CLIMB)
            climbX = knight->GetX();
    }
    // Its box already overlapped the ladder column from x = 45 on; it waits until the box's left
    // edge is on the ladder's column.
    EXPECT_EQ(climbX, 6 * 8 + 4);
    EXPECT_EQ(knight->GetClimbDir(), 0);

    Step({}, 40);
    EXPECT_LT(knight->GetY(), 39);  // climbing up
}

TEST_F(EnemiesTest, KnightHangsStillOnItsLadderWithoutAVerticalIntent)
{
    // A knight in a ladder shaft climbs towards the player at its 180th tick; the player dies
    // before the next decision, which leaves the knight without a vertical intent.
    mDir.WriteFile("data/gfx/sprites/knight/walk.anim", TWO_FRAME_ANIM);
    std::vector<std::string> rows(22, "#H#.#");
    rows[0] = "#####";
    rows[1] = "#H#P#";
    rows[2] = "#H###";
    rows[20] = "#N#.#";
    rows[21] = "#####";
    ASSERT_NE(Load(rows), nullptr);
    Knight* knight = FindObject<Knight>(mGame);
    ASSERT_NE(knight, nullptr);

    Step({}, 200);
    EXPECT_EQ(knight->GetState(), KNIGHT_CLIMB);
    EXPECT_EQ(knight->GetClimbDir(), 0);
    Type("zap");
    Step({}, 2);
    ASSERT_EQ(mGame->GetPlayer(), nullptr);

    Step({}, 360 - knight->GetTicks());  // through the decision at tick 360
    ASSERT_EQ(knight->GetTicks(), 360);
    EXPECT_EQ(knight->GetClimbDir(), 2);
    const int y = knight->GetY();
    Step({}, 2);  // the frame after the decision may still animate
    const int frame = knight->GetAnimationPlayer()->GetFrameIndex();
    for (int i = 0; i < 100; i++)
    {
        Step();
        ASSERT_EQ(knight->GetY(), y) << "frame " << i;
        ASSERT_EQ(knight->GetAnimationPlayer()->GetFrameIndex(), frame) << "frame " << i;
        ASSERT_EQ(knight->GetState(), KNIGHT_CLIMB);
    }
}

TEST_F(EnemiesTest, MaskChasesThroughWallsOnlyWhileThePlayerLooksAway)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> rows;
        bool turnLeft;  // the player faces left (it starts facing right)
        int expectedDX;
        int expectedDY;
    };
    const std::vector<std::string> sameRow = {"##########", "#M.#....P#", "##########"};
    const std::vector<std::string> sameColumn = {"##########", "#......M.#", "#........#", "#......P.#", "##########"};
    const std::vector<std::string> belowLeft = {"##########", "#......P.#", "#......###", "#.M......#", "##########"};
    const Case cases[] = {
        {"player faces away", sameRow, false, 25, 0},
        {"player faces the mask", sameRow, true, 0, 0},
        {"same column facing right", sameColumn, false, 0, 0},
        {"same column facing left", sameColumn, true, 0, 0},
        {"diagonally", belowLeft, false, 25, -16},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_NE(Load(c.rows), nullptr);
        Mask* mask = FindObject<Mask>(mGame);
        ASSERT_NE(mask, nullptr);
        Type("bonk");
        if (c.turnLeft)
            Step({SDLK_LEFT});  // turns on an odd tick, so it does not step
        const int x = mask->GetX();
        const int y = mask->GetY();
        const int playerX = mGame->GetPlayer()->GetX();
        Step({}, 100);
        EXPECT_EQ(mGame->GetPlayer()->GetX(), playerX);
        EXPECT_EQ(mask->GetX() - x, c.expectedDX);
        EXPECT_EQ(mask->GetY() - y, c.expectedDY);
        EXPECT_EQ(mask->GetState(), c.expectedDX != 0 ? MASK_CHASE : MASK_STOP);
    }
}

TEST_F(EnemiesTest, MaskStopsAsSoonAsThePlayerTurnsToIt)
{
    ASSERT_NE(Load({"##########", "#M......P#", "##########"}), nullptr);
    Mask* mask = FindObject<Mask>(mGame);
    ASSERT_NE(mask, nullptr);
    Step({}, 20);
    ASSERT_EQ(mask->GetState(), MASK_CHASE);
    const int x = mask->GetX();
    Step({SDLK_LEFT});
    EXPECT_EQ(mask->GetState(), MASK_CHASE);  // the mask updated before the player turned
    Step();
    EXPECT_EQ(mask->GetState(), MASK_STOP);
    Step({}, 40);
    EXPECT_EQ(mask->GetState(), MASK_STOP);
    EXPECT_EQ(mask->GetX(), x);
}

TEST_F(EnemiesTest, StopSpellFreezesHarmfulSpritesButTheyStillHurt)
{
    // Every harmful kind plus a push block, which is not stoppable.
    ASSERT_NE(Load({
                  "################",
                  "#22.......M....#",
                  "#.......8......#",
                  "#..............#",
                  "#*.............#",
                  "#P.<....K....O.#",
                  "################",
              }),
              nullptr);
    ASSERT_EQ(mGame->GetSpell(), SPELL_STOP);
    ASSERT_EQ(mGame->GetSpellCharges(), 1);
    Player* player = mGame->GetPlayer();
    Step({}, 2);

    std::vector<Sprite*> harmful;
    for (Sprite* s : FindObjects<Slime>(mGame))
        harmful.push_back(s);
    for (Sprite* s : FindObjects<Knight>(mGame))
        harmful.push_back(s);
    for (Sprite* s : FindObjects<Mask>(mGame))
        harmful.push_back(s);
    for (Sprite* s : FindObjects<Eightball>(mGame))
        harmful.push_back(s);
    for (Sprite* s : FindObjects<Bullet>(mGame))
        harmful.push_back(s);
    ASSERT_EQ(harmful.size(), 5u);
    PushBlock* block = FindObject<PushBlock>(mGame);
    ASSERT_NE(block, nullptr);

    Step({SDLK_LCTRL});
    ASSERT_EQ(mGame->GetStopTimer(), STOP_SPELL_FRAMES - 1);
    std::vector<int> ticks, xs, ys;
    for (Sprite* s : harmful)
    {
        ticks.push_back(s->GetTicks());
        xs.push_back(s->GetX());
        ys.push_back(s->GetY());
    }
    const int blockTicks = block->GetTicks();

    // The player walks into the frozen slime and is hurt by it.
    Step({SDLK_RIGHT}, 20);
    EXPECT_EQ(player->GetHearts(), 2);
    Step({}, STOP_SPELL_FRAMES - 1 - 20);
    for (size_t i = 0; i < harmful.size(); i++)
    {
        EXPECT_EQ(harmful[i]->GetTicks(), ticks[i]) << "sprite " << i;
        EXPECT_EQ(harmful[i]->GetX(), xs[i]) << "sprite " << i;
        EXPECT_EQ(harmful[i]->GetY(), ys[i]) << "sprite " << i;
    }
    EXPECT_EQ(block->GetTicks(), blockTicks + STOP_SPELL_FRAMES - 1);
    EXPECT_EQ(mGame->GetStopTimer(), 0);

    // Standing in the slime through the whole freeze has cost the player its last heart, so
    // the bullet, moving again, finds no player and leaves; the others move on.
    ASSERT_EQ(mGame->GetPlayer(), nullptr);
    Step();
    const size_t bulletIndex = harmful.size() - 1;
    for (size_t i = 0; i < bulletIndex; i++)
        EXPECT_EQ(harmful[i]->GetTicks(), ticks[i] + 1) << "sprite " << i;
    EXPECT_EQ(FindObject<Bullet>(mGame), nullptr);
}
