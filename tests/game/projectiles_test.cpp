// projectiles_test.cpp -- the bouncing ball, the bullets and the fireball in running levels
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/bullet.h"
#include "game/eightball.h"
#include "game/fireball.h"
#include "game/game.h"
#include "game/object_finder.h"
#include "game/player.h"
#include "game/slime.h"
#include "support/level_test.h"
#include "utils/math.h"

class ProjectilesTest : public LevelTest
{
protected:
    void SetUp() override
    {
        LevelTest::SetUp();
        SeedRandom(4321);
    }
};

TEST_F(ProjectilesTest, EightballInAOneTileCorridorFlipsItsVerticalDirectionOnEveryMovingFrame)
{
    ASSERT_NE(LoadLevel({
                  "##################",
                  "#8...............#",
                  "##################",
                  "#P...............#",
                  "##################",
              }),
              nullptr);
    Eightball* ball = FindObject<Eightball>(mGame);
    ASSERT_NE(ball, nullptr);
    for (int i = 0; i < 45; i++)
    {
        const int x = ball->GetX();
        const int dx = ball->GetDX();
        const int dy = ball->GetDY();
        Step();
        SCOPED_TRACE("tick " + std::to_string(ball->GetTicks()));
        EXPECT_EQ(ball->GetY(), 15);
        if (ball->GetTicks() % 3 == 2)
        {
            EXPECT_EQ(ball->GetX(), x);  // resting frame
            EXPECT_EQ(ball->GetDY(), dy);
        }
        else
        {
            EXPECT_EQ(ball->GetDY(), -dy);
            // It moves one pixel sideways, or reverses at the left wall where it starts.
            EXPECT_TRUE(ball->GetX() == x + dx || (ball->GetX() == x && ball->GetDX() == -dx));
        }
    }
    EXPECT_GT(ball->GetX(), 12 + 20);
}

TEST_F(ProjectilesTest, EightballBouncesDiagonallyOffWallsAndFloors)
{
    ASSERT_NE(LoadLevel({
                  "##########",
                  "#........#",
                  "#...8....#",
                  "#........#",
                  "#........#",
                  "##########",
                  "#P.......#",
                  "##########",
              }),
              nullptr);
    Eightball* ball = FindObject<Eightball>(mGame);
    ASSERT_NE(ball, nullptr);
    for (int i = 0; i < 300; i++)
    {
        const int x = ball->GetX();
        const int y = ball->GetY();
        Step();
        // Never more than one pixel per axis, always inside the room.
        EXPECT_LE(std::abs(ball->GetX() - x), 1);
        EXPECT_LE(std::abs(ball->GetY() - y), 1);
        ASSERT_GE(ball->GetX() - 4, 8);
        ASSERT_LE(ball->GetX() + 3, 71);
        ASSERT_GE(ball->GetY() - 7, 8);
        ASSERT_LE(ball->GetY(), 39);
    }
}

TEST_F(ProjectilesTest, BulletEntersFromTheSideAwayFromThePlayer)
{
    struct Case
    {
        int playerColumn;  // in a level 39 cells (312 pixels) wide: the middle is x = 156
        int expectedDX;
    };
    for (const Case& c : {Case{18, -1}, Case{19, 1}, Case{30, 1}, Case{2, -1}})
    {
        SCOPED_TRACE("player in column " + std::to_string(c.playerColumn));
        std::vector<std::string> rows(10, "#" + std::string(37, '.') + "#");
        rows[0][5] = '*';
        rows[8][c.playerColumn] = 'P';
        rows[9] = std::string(39, '#');
        ASSERT_NE(LoadLevel(rows), nullptr);
        Bullet* bullet = FindObject<Bullet>(mGame);
        ASSERT_NE(bullet, nullptr);
        Step();
        EXPECT_EQ(bullet->GetDX(), c.expectedDX);
        if (c.expectedDX < 0)
        {
            EXPECT_GE(bullet->GetX(), 312 + 10);
            EXPECT_LE(bullet->GetX(), 312 + 60);
        }
        else
        {
            EXPECT_GE(bullet->GetX(), -60);
            EXPECT_LE(bullet->GetX(), -10);
        }
        EXPECT_GE(bullet->GetY(), 8);
        EXPECT_LE(bullet->GetY(), 80 - 8);
    }
}

TEST_F(ProjectilesTest, BulletInThePlayersRowLocksOnAtOnceAndDashes)
{
    // Two rows: every respawn row is 8, one pixel from the standing player's row 7.
    ASSERT_NE(LoadLevel({"#*......P.........#", "###################"}), nullptr);
    Type("bonk");
    Bullet* bullet = FindObject<Bullet>(mGame);
    ASSERT_NE(bullet, nullptr);
    Step();
    EXPECT_TRUE(bullet->IsLockedOn());
    EXPECT_EQ(bullet->GetY(), 7);
    // The player (x 68) is in the left half of the 152-pixel level: the bullet comes from the right.
    EXPECT_EQ(bullet->GetDX(), -1);
    EXPECT_GT(bullet->GetX(), 152);
    for (int i = 0; i < 5; i++)
    {
        const int x = bullet->GetX();
        Step();
        EXPECT_EQ(bullet->GetX(), x - 1);  // 1 pixel per frame once locked on
        EXPECT_EQ(bullet->GetY(), 7);
    }
}

TEST_F(ProjectilesTest, BulletOverThePlayersColumnLocksOnAndDashesDown)
{
    // The player stands on row 31, on the wrapped-around top wall; respawn rows are 8 to 24.
    ASSERT_NE(LoadLevel({"#*########", "#........#", "#........#", "#...P....#"}), nullptr);
    Type("bonk");
    Bullet* bullet = FindObject<Bullet>(mGame);
    ASSERT_NE(bullet, nullptr);
    const int playerX = mGame->GetPlayer()->GetX();

    Step();  // places itself
    ASSERT_EQ(mGame->GetPlayer()->GetY(), 31);
    int lockFrame = -1;
    for (int i = 0; i < 400 && lockFrame < 0; i++)
    {
        const int x = bullet->GetX();
        Step();
        if (bullet->IsLockedOn())
            lockFrame = i;
        EXPECT_LE(std::abs(bullet->GetX() - x), 1);  // drifting
    }
    ASSERT_GE(lockFrame, 0);
    EXPECT_EQ(bullet->GetX(), playerX);
    EXPECT_EQ(bullet->GetDX(), 0);
    EXPECT_EQ(bullet->GetDY(), 1);

    // It keeps its straight course until it is more than 100 pixels below the level.
    int previousY = bullet->GetY();
    int dashFrames = 0;
    while (bullet->IsLockedOn() && dashFrames < 300)
    {
        Step();
        dashFrames++;
        if (bullet->IsLockedOn())
        {
            EXPECT_EQ(bullet->GetY(), previousY + 1);
            EXPECT_EQ(bullet->GetX(), playerX);
        }
        previousY = bullet->GetY();
    }
    EXPECT_FALSE(bullet->IsLockedOn());
    EXPECT_NE(bullet->GetDX(), 0);  // back on a side, drifting again
}

TEST_F(ProjectilesTest, BulletWithoutAPlayerRemovesItself)
{
    // The player's row 31 is out of reach of every respawn row (8 to 24): the bullet drifts.
    ASSERT_NE(LoadLevel({"####*#####", "#........#", "#........#", "#P.......#"}), nullptr);
    Step();
    ASSERT_NE(FindObject<Bullet>(mGame), nullptr);
    ASSERT_FALSE(FindObject<Bullet>(mGame)->IsLockedOn());
    Type("zap");
    Step({}, 2);  // the player dies, then is deleted
    ASSERT_EQ(mGame->GetPlayer(), nullptr);
    Step();
    EXPECT_EQ(FindObject<Bullet>(mGame), nullptr);
}

TEST_F(ProjectilesTest, FireballFliesTwoPixelsPerFrameUntilItLeavesTheScreen)
{
    struct Case
    {
        int x;
        bool facingRight;
        std::vector<int> expectedX;  // after each update while it lives; removed in the next
    };
    const Case cases[] = {
        {4, false, {2, 0}},
        {316, true, {318}},
        {100, true, {102, 104, 106}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("from x " + std::to_string(c.x));
        ASSERT_NE(LoadLevel({"#......#", "#P.....#", "########"}), nullptr);
        mGame->AddObject(new Fireball(mGame, c.x, 15, c.facingRight));
        Step();  // joins the level after this frame's update pass
        Fireball* fireball = FindObject<Fireball>(mGame);
        ASSERT_NE(fireball, nullptr);
        ASSERT_EQ(fireball->GetX(), c.x);
        for (int expected : c.expectedX)
        {
            Step();
            fireball = FindObject<Fireball>(mGame);
            ASSERT_NE(fireball, nullptr);
            EXPECT_EQ(fireball->GetX(), expected);
        }
        if (c.x < 10 || c.x > 310)
        {
            Step();
            EXPECT_EQ(FindObject<Fireball>(mGame), nullptr);
        }
    }
}

TEST_F(ProjectilesTest, FireballRemovesEveryHarmfulSpriteItPassesAndGoesOn)
{
    // The bullet locks on in the player's row at once and dashes in from the right; the player
    // casts to the right through three slimes and meets the bullet.
    ASSERT_NE(LoadLevel({"#11*P...<.<.<...........#", "#########################"}), nullptr);
    Type("bonk");
    Step();
    ASSERT_EQ(FindObjects<Slime>(mGame).size(), 3u);
    ASSERT_NE(FindObject<Bullet>(mGame), nullptr);
    ASSERT_TRUE(FindObject<Bullet>(mGame)->IsLockedOn());
    ASSERT_EQ(mGame->GetSpellCharges(), 1);

    Step({SDLK_LCTRL});
    Fireball* fireball = FindObject<Fireball>(mGame);
    ASSERT_NE(fireball, nullptr);
    EXPECT_EQ(fireball->GetX(), mGame->GetPlayer()->GetX() + 8);

    // Each harmful sprite goes in the frame after the one in which the fireball's box overlaps it.
    for (int i = 0; i < 200 && FindObject<Fireball>(mGame); i++)
    {
        CollisionRect box;
        FindObject<Fireball>(mGame)->GetCollisionRect(box);
        std::vector<Sprite*> touched;
        for (Slime* slime : FindObjects<Slime>(mGame))
        {
            CollisionRect other;
            if (Overlaps(box, slime->GetCollisionRect(other)))
                touched.push_back(slime);
        }
        Step();
        std::vector<Slime*> left = FindObjects<Slime>(mGame);
        for (Sprite* gone : touched)
            EXPECT_EQ(std::count(left.begin(), left.end(), gone), 0);
    }
    EXPECT_EQ(FindObjects<Slime>(mGame).size(), 0u);
    EXPECT_EQ(FindObject<Bullet>(mGame), nullptr);
    EXPECT_EQ(mGame->GetPlayer()->GetHearts(), 10);  // nothing reached the player
}

TEST_F(ProjectilesTest, FireballIsNeitherHarmfulNorStoppedAndFliesThroughWalls)
{
    ASSERT_NE(LoadLevel({"#...#....#", "#P..#....#", "##########"}), nullptr);
    mGame->AddObject(new Fireball(mGame, 20, 15, true));
    Step();
    Fireball* fireball = FindObject<Fireball>(mGame);
    ASSERT_NE(fireball, nullptr);
    EXPECT_FALSE(fireball->IsHarmful());
    EXPECT_FALSE(fireball->IsStoppable());
    Step({}, 10);
    ASSERT_NE(FindObject<Fireball>(mGame), nullptr);
    EXPECT_EQ(fireball->GetX(), 40);  // through the wall in column 4
}
