// player_test.cpp -- the player in running levels: jumps, falls, climbing, hits, casting, typed words
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/fireball.h"
#include "game/game.h"
#include "game/object_finder.h"
#include "game/player.h"
#include "rendering/animation.h"
#include "support/level_test.h"
#include "support/png_io.h"

namespace
{
// A room with the player standing in the middle of its floor, 40 pixels of air above.
const std::vector<std::string> ROOM = {
    "########", "#......#", "#......#", "#......#", "#......#", "#..P...#", "########",
};

// A ledge on the left over a deep pit.
const std::vector<std::string> LEDGE = {
    "##########", "#........#", "#P.......#", "###......#", "#........#",
    "#........#", "#........#", "#........#", "##########",
};

// A ledge on the right: walking left off it leaves open air on the left.
const std::vector<std::string> LEDGE_LEFT = {
    "##########", "#........#", "#......P.#", "#.....####", "#........#",
    "#........#", "#........#", "#........#", "##########",
};

// The player at the foot of a ladder that ends on row 2.
const std::vector<std::string> LADDER = {
    "#######", "#.....#", "#..H..#", "#..H..#", "#..H..#", "#..L..#", "#######",
};

// The player standing on a one-way floor over a pit.
const std::vector<std::string> FLOOR_OVER_PIT = {
    "#####", "#...#", "#.P.#", "#.=.#", "#...#", "#####",
};

// A map cell holds a single character, so a start position that also needs a ladder or a harmful
// tile gets a letter of its own standing for both.
const LevelLegend PLAYER_LEGEND = {
    {'L', {"climb", "start"}},
    {'Q', {"hurt", "start"}},
};
}  // namespace

class PlayerTest : public LevelTest
{
protected:
    void TearDown() override
    {
        gAirControl = true;  // process-wide: a test that turns it off must not leak into the next
        LevelTest::TearDown();
    }

    // The pointer belongs to the loaded level and becomes invalid with it. Null means that the
    // level could not be loaded, so each test asserts on the result before using it.
    Player* Load(const std::vector<std::string>& rows)
    {
        Game* game = LoadLevel(rows, PLAYER_LEGEND);
        if (!game)
            return nullptr;
        return game->GetPlayer();
    }

    // Steps until the player is in the state, holding the keys; false when it never gets there.
    bool StepUntil(PlayerState state, const std::vector<int>& keys, int maxFrames)
    {
        for (int i = 0; i < maxFrames; i++)
        {
            // The step comes before the check, so at least one frame always runs and a state the
            // player was already in does not count by itself. The player is fetched anew every
            // time because it may be removed on the way.
            Step(keys);
            if (mGame->GetPlayer() && mGame->GetPlayer()->GetState() == state)
                return true;
        }
        return false;
    }
};

TEST_F(PlayerTest, JumpFromRestRisesThirteenPixelsAndLandsOnItsThirtySixthUpdate)
{
    Player* player = Load(ROOM);
    ASSERT_NE(player, nullptr);
    // One idle frame lets the player settle on the floor, so that the start row and the standing
    // state are known before the jump.
    Step();
    const int startY = player->GetY();
    ASSERT_EQ(player->GetState(), STATE_STAND);

    // This frame only starts the jump. It is not one of the 36 counted updates, which begin with
    // the next step.
    Step({SDLK_SPACE});
    ASSERT_EQ(player->GetState(), STATE_JUMP);
    EXPECT_EQ(SoundCount("data/sfx/jump.wav"), 1);

    std::vector<int> heights;  // heights[k - 1]: pixels above the start row after jump update k
    std::vector<PlayerState> states;
    for (int k = 1; k <= 36; k++)
    {
        Step();
        heights.push_back(startY - player->GetY());
        states.push_back(player->GetState());
    }

    const int top = *std::max_element(heights.begin(), heights.end());
    EXPECT_EQ(top, 13);
    // The search returns the index of the first 13, and adding 1 turns it into an update number:
    // index 11 is update 12. The later expectations use the same shift, so heights[34] belongs to
    // update 35.
    EXPECT_EQ(std::find(heights.begin(), heights.end(), 13) - heights.begin() + 1, 12);
    EXPECT_GT(heights[33], 0);          // still in the air after update 34
    EXPECT_EQ(heights[34], 0);          // back on the start row on update 35 ...
    EXPECT_EQ(states[34], STATE_JUMP);  // ... but not landed yet
    EXPECT_EQ(heights[35], 0);
    EXPECT_EQ(states[35], STATE_STAND);  // landing on update 36
    EXPECT_EQ(SoundCount("data/sfx/land.wav"), 1);
}

TEST_F(PlayerTest, WalkingOffALedgeKeepsTheGroundJumpForSixUpdates)
{
    for (int pressUpdate = 1; pressUpdate <= 8; pressUpdate++)
    {
        SCOPED_TRACE("space pressed on fall update " + std::to_string(pressUpdate));
        Player* player = Load(LEDGE);
        ASSERT_NE(player, nullptr);
        ASSERT_TRUE(StepUntil(STATE_FALL, {SDLK_RIGHT}, 100));

        // The walk above ends on the frame that switches to falling, so for pressUpdate 1 no idle
        // step runs and space comes on the very first fall update. For 7, six idle updates pass
        // first and the press is too late.
        Step({}, pressUpdate - 1);
        ASSERT_EQ(player->GetState(), STATE_FALL);
        Step({SDLK_SPACE});
        // Both sides are truth values: updates 1 to 6 must give a jump, and 7 and 8 must not.
        EXPECT_EQ(player->GetState() == STATE_JUMP, pressUpdate <= 6);
    }
}

TEST_F(PlayerTest, AirJumpsFollowTheJumpAllowance)
{
    struct Case
    {
        const char* name;
        // A pointer to the member function that hands out the power-up lets one loop serve all the
        // cases.
        void (Player::*give)();  // null: no power-up
        int airPresses;
        int expectedAirJumps;
    };
    const Case cases[] = {
        {"no power-up", nullptr, 2, 0},
        {"double jump", &Player::GiveDoubleJump, 3, 1},
        {"cape", &Player::GiveCape, 4, 4},
    };
    // Eleven open rows, 88 pixels, lie above the player's cell, so that the four cape jumps in a
    // row are not cut short by the ceiling.
    const std::vector<std::string> tall = {
        "########", "#......#", "#......#", "#......#", "#......#", "#......#", "#......#",
        "#......#", "#......#", "#......#", "#......#", "#......#", "#..P...#", "########",
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Player* player = Load(tall);
        ASSERT_NE(player, nullptr);
        if (c.give)
            (player->*c.give)();
        Step();
        Step({SDLK_SPACE});
        ASSERT_EQ(player->GetState(), STATE_JUMP);

        int airJumps = 0;
        for (int i = 0; i < c.airPresses; i++)
        {
            // Space is released between the presses so that each one is a new press and not a key
            // held down.
            Step({}, 4);
            ASSERT_EQ(player->GetState(), STATE_JUMP);
            const float before = player->GetVelocityY();
            Step({SDLK_SPACE});
            // A jump assigns exactly this speed, so comparing floats for equality works here. A
            // refused press leaves the normal fall rule in force, which adds 0.1 to the speed of
            // the update before.
            if (player->GetVelocityY() == -1.66f)
                airJumps++;
            else
                EXPECT_NEAR(player->GetVelocityY(), before + 0.1f, 1e-5f);
        }
        EXPECT_EQ(airJumps, c.expectedAirJumps);
        EXPECT_EQ(SoundCount("data/sfx/jump.wav"), 1 + c.expectedAirJumps);
        // Recorded sounds survive the loading of the next level, so each case has to start from an
        // empty record.
        ClearSounds();
    }
}

TEST_F(PlayerTest, JumpIntoACeilingLosesItsUpwardSpeedAtOnce)
{
    // One free cell above the player's head: the jump can rise 8 of its 13 pixels.
    Player* player = Load({"#####", "#####", "#...#", "#.P.#", "#####"});
    ASSERT_NE(player, nullptr);
    Step();
    const int startY = player->GetY();
    Step({SDLK_SPACE});

    int highest = 0;
    bool stopped = false;
    for (int k = 0; k < 40 && player->GetState() == STATE_JUMP; k++)
    {
        Step();
        highest = std::max(highest, startY - player->GetY());
        // The upward speed disappears in one update when the head meets the ceiling. The flag
        // keeps the later landing, where the speed may be zero too, from being checked as a second
        // stop.
        if (!stopped && player->GetVelocityY() == 0.0f)
        {
            stopped = true;
            EXPECT_EQ(startY - player->GetY(), 8);  // stopped by the ceiling, not by gravity
            // The extra step shows that the player does not stick to the ceiling: the speed goes
            // from 0 to 0.1 on the very next update.
            Step();
            EXPECT_FLOAT_EQ(player->GetVelocityY(), 0.1f);  // falling under gravity from there
        }
    }
    EXPECT_TRUE(stopped);
    EXPECT_EQ(highest, 8);
    EXPECT_EQ(player->GetState(), STATE_STAND);
    EXPECT_EQ(player->GetY(), startY);
}

TEST_F(PlayerTest, BothArrowKeysFollowTheWalkingRuleOnlyWhereItApplies)
{
    struct Case
    {
        const char* name;
        bool airControl;
        PlayerState state;      // the state the player is in while both keys are held
        int expectedDirection;  // sign of the sideways motion
        bool expectedFacingRight;
    };
    // Left wins while walking and while falling with air control. Without air control a fall has
    // no sideways motion, yet the player, who left the ledge facing left, turns right. A jump
    // keeps the direction it started with.
    const Case cases[] = {
        {"walking", true, STATE_WALK, -1, false},
        {"falling with air control", true, STATE_FALL, -1, false},
        {"falling without air control", false, STATE_FALL, 0, true},
        {"jumping right without air control", false, STATE_JUMP, 1, true},
    };
    const std::vector<int> both = {SDLK_LEFT, SDLK_RIGHT};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Set before the level is loaded so that the whole approach runs under the rule of the
        // case, and set in every case because the one before may have changed it.
        gAirControl = c.airControl;
        Player* player = nullptr;
        if (c.state == STATE_FALL)
        {
            player = Load(LEDGE_LEFT);
            ASSERT_NE(player, nullptr);
            ASSERT_TRUE(StepUntil(STATE_FALL, {SDLK_LEFT}, 100));
        }
        else
        {
            player = Load(ROOM);
            ASSERT_NE(player, nullptr);
            if (c.state == STATE_JUMP)
            {
                // Two frames of walking come first, and right is still held when space is pressed,
                // so the jump takes 1 as its direction.
                Step({SDLK_RIGHT}, 2);
                Step({SDLK_RIGHT, SDLK_SPACE});
                ASSERT_EQ(player->GetJumpDir(), 1);
            }
        }

        const int startX = player->GetX();
        Step(both, 8);
        EXPECT_EQ(player->GetState(), c.state);
        const int moved = player->GetX() - startX;
        // The difference of the two comparisons is the sign of the movement: -4 pixels give 0 - 1
        // = -1, and no movement gives 0.
        EXPECT_EQ((moved > 0) - (moved < 0), c.expectedDirection) << "moved " << moved;
        EXPECT_EQ(player->IsFacingRight() != 0, c.expectedFacingRight);
    }
}

TEST_F(PlayerTest, WalkingSpeedIsHalfAPixelPerFrameAndOneWithSpeedBoots)
{
    for (bool boots : {false, true})
    {
        SCOPED_TRACE(boots ? "with boots" : "without boots");
        Player* player = Load(ROOM);
        ASSERT_NE(player, nullptr);
        if (boots)
            player->GiveSpeedBoots();
        const int startX = player->GetX();
        // Eight frames make the half pixels add up to a whole number: 8 * 0.5 = 4 without boots
        // and 8 * 1 = 8 with them.
        Step({SDLK_LEFT}, 8);
        EXPECT_EQ(startX - player->GetX(), boots ? 8 : 4);
        EXPECT_FALSE(player->IsFacingRight());
    }
}

TEST_F(PlayerTest, SpaceWithDownDropsThroughFloorsOnly)
{
    struct Case
    {
        char under;
        bool fallsThrough;
    };
    for (const Case& c : {Case{'=', true}, Case{'#', false}})
    {
        SCOPED_TRACE(std::string("standing on '") + c.under + "'");
        std::vector<std::string> rows = FLOOR_OVER_PIT;
        // Row 3, column 2 is the cell right below the player. The rows are a copy, so the shared
        // map keeps its floor.
        rows[3][2] = c.under;
        Player* player = Load(rows);
        ASSERT_NE(player, nullptr);
        Step();
        const int startY = player->GetY();
        Step({SDLK_SPACE, SDLK_DOWN});
        // The key press alone starts a fall on either kind of ground. Whether the tile lets the
        // player pass is decided in the next update.
        EXPECT_EQ(player->GetState(), STATE_FALL);
        EXPECT_TRUE(player->IsDroppingThrough());

        Step();
        if (c.fallsThrough)
        {
            EXPECT_EQ(player->GetY(), startY + 1);
            EXPECT_FALSE(player->IsDroppingThrough());  // used up by the first fall step
            ASSERT_TRUE(StepUntil(STATE_STAND, {}, 30));
            // The player starts at y = 2 * 8 + 7 = 23 and lands in row 4 at 4 * 8 + 7 = 39, which
            // is 16 pixels lower.
            EXPECT_EQ(player->GetY(), startY + 16);  // on the bottom wall, two cells lower
        }
        else
        {
            EXPECT_EQ(player->GetY(), startY);
            EXPECT_EQ(player->GetState(), STATE_STAND);
            EXPECT_TRUE(player->IsDroppingThrough());  // kept until a fall step succeeds
        }
        // Both ways end in one landing: after the real fall, and after the fall that the wall
        // stops at once.
        EXPECT_EQ(SoundCount("data/sfx/land.wav"), 1);
        ClearSounds();
    }
}

TEST_F(PlayerTest, HurtTileCostsOneHeartPerInvulnerablePeriodUntilDeath)
{
    Player* player = Load({"#####", "#.Q.#", "#####"});
    ASSERT_NE(player, nullptr);

    Step();
    EXPECT_EQ(player->GetHearts(), 2);
    EXPECT_EQ(player->GetInvulnerableTicks(), Player::INVULNERABLE_FRAMES);
    EXPECT_FALSE(mGame->IsPerfect());
    // The first hit was on frame 1 and protects for 120 frames, so these steps end on frame 120,
    // the last protected one. The next hits fall on frames 121 and 241.
    Step({}, 119);
    EXPECT_EQ(player->GetHearts(), 2);  // frame 120: still protected
    Step();
    EXPECT_EQ(player->GetHearts(), 1);  // frame 121
    EXPECT_EQ(SoundCount("data/sfx/hurt.wav"), 2);

    Step({}, 120);  // frame 241: the last heart
    EXPECT_EQ(player->GetHearts(), 0);
    EXPECT_EQ(mGame->GetState(), LEVEL_DEAD);
    EXPECT_EQ(SoundCount("data/sfx/dead.wav"), 1);
    EXPECT_EQ(mGame->GetPlayer(), player);  // removed at the next removal step
    Step();
    EXPECT_EQ(mGame->GetPlayer(), nullptr);
    EXPECT_EQ(FindObject<Player>(mGame), nullptr);
}

TEST_F(PlayerTest, InvulnerablePlayerBlinksOnThreeFramesOfEight)
{
    Player* player = Load(ROOM);
    ASSERT_NE(player, nullptr);
    Step({}, 3);
    // This word costs one heart and starts the invulnerable period, which brings on the blinking
    // without any enemy. It takes effect in the first frame of the loop.
    Type("yelp");
    int halfFrames = 0;
    // Ten frames more than the protected 120 show that the player stays fully opaque once the
    // period is over.
    for (int frame = 1; frame <= 130; frame++)
    {
        Step();
        const bool protectedFrame = frame <= Player::INVULNERABLE_FRAMES;
        const bool expectHalf = protectedFrame && (player->GetTicks() % 8) < 3;
        EXPECT_FLOAT_EQ(player->GetAlpha(), expectHalf ? 0.5f : 1.0f) << "frame " << frame;
        halfFrames += expectHalf ? 1 : 0;
    }
    EXPECT_EQ(player->GetHearts(), 2);
    EXPECT_EQ(player->GetInvulnerableTicks(), 0);
    // The total does not depend on the tick the blinking starts at, because 120 is a multiple of 8
    // and every run of 8 ticks holds exactly three half-transparent ones.
    EXPECT_EQ(halfFrames, 45);  // 15 whole blinks of 3 frames in 120
}

TEST_F(PlayerTest, ZapTypedWhileInvulnerableWaitsAndThenKills)
{
    Player* player = Load(ROOM);
    ASSERT_NE(player, nullptr);
    Step();
    Type("yelp");
    Step();
    ASSERT_EQ(player->GetHearts(), 2);

    Type("zap");
    // Together with the frame in which the first word struck, this makes 120 protected frames. The
    // typed word is kept all that time and acts on the next one.
    Step({}, 119);
    EXPECT_EQ(player->GetHearts(), 2);
    EXPECT_EQ(mGame->GetState(), LEVEL_PLAYING);
    Step();
    // The dead player has asked for its removal and is deleted in the same frame.
    EXPECT_EQ(mGame->GetPlayer(), nullptr);
    // The player pointer from above is dangling by now, so only the level can still be asked about
    // the death.
    EXPECT_EQ(mGame->GetState(), LEVEL_DEAD);
}

TEST_F(PlayerTest, TypedWordsWhileStanding)
{
    struct Case
    {
        const char* word;
        int hearts;
        int maxHearts;
        bool airControl;
        bool speedBoots;
        const char* folder;
    };
    const char* const normal = "data/gfx/sprites/tavrin/";
    const char* const demon = "data/gfx/sprites/demon/";
    // Each row gives the complete state after the word, so an effect on something else shows up
    // too. The last word matches nothing and must leave all the starting values alone.
    const Case cases[] = {
        {"bonk", 10, 10, true, false, normal}, {"grand", 1, 1, true, false, normal},
        {"yelp", 2, 3, true, false, normal},   {"kbd", 3, 3, false, false, normal},
        {"gorbel", 3, 3, true, true, normal},  {"666", 3, 3, true, false, demon},
        {"666yop", 3, 3, true, false, normal}, {"hello", 3, 3, true, false, normal},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.word);
        // One of the words turns air control off, and the teardown only restores it after the
        // whole loop.
        gAirControl = true;
        Player* player = Load(ROOM);
        ASSERT_NE(player, nullptr);
        // Typed words act while the player stands, so it has to reach that state before the word
        // is typed.
        Step();
        Type(c.word);
        Step();
        EXPECT_EQ(player->GetHearts(), c.hearts);
        EXPECT_EQ(player->GetMaxHearts(), c.maxHearts);
        EXPECT_EQ(gAirControl, c.airControl);
        EXPECT_EQ(player->HasSpeedBoots(), c.speedBoots);
        EXPECT_EQ(player->GetFolder(), c.folder);
    }
}

TEST_F(PlayerTest, TypedWordWaitsUntilThePlayerStandsStill)
{
    Player* player = Load(ROOM);
    ASSERT_NE(player, nullptr);
    Type("bonk");
    // The word is typed before the walk starts and must survive it: walking neither applies it nor
    // removes it from the typed text.
    Step({SDLK_RIGHT}, 5);
    EXPECT_EQ(player->GetState(), STATE_WALK);
    EXPECT_EQ(player->GetHearts(), 3);
    Step();  // stops walking this frame
    EXPECT_EQ(player->GetHearts(), 3);
    Step();  // stands still
    EXPECT_EQ(player->GetHearts(), 10);

    // Toggling twice restores the normal speed.
    Type("gorbel");
    Step();
    Type("gorbel");
    Step();
    // The word switches the boots over instead of granting them, so typing it a second time takes
    // them away.
    EXPECT_FALSE(player->HasSpeedBoots());
}

TEST_F(PlayerTest, ClimbsALadderAtWalkingPaceAndStandsOnItsTop)
{
    for (bool boots : {false, true})
    {
        SCOPED_TRACE(boots ? "with boots" : "without boots");
        Player* player = Load(LADDER);
        ASSERT_NE(player, nullptr);
        if (boots)
            player->GiveSpeedBoots();
        const int startY = player->GetY();
        Step({SDLK_UP});  // grabs the ladder
        EXPECT_EQ(player->GetState(), STATE_CLIMB);
        Step({SDLK_UP}, 19);
        // The grabbing frame does not move the player, so 19 climbing frames count: 19 pixels with
        // boots, and 9.5 without, which reads as 10.
        EXPECT_EQ(startY - player->GetY(), boots ? 19 : 10);

        // The way up is from y = 47 to 15, 32 pixels. At half a pixel per frame that takes 64
        // frames, which fits the limit of 80.
        ASSERT_TRUE(StepUntil(STATE_STAND, {SDLK_UP}, 80));
        EXPECT_EQ(player->GetY(), 15);  // on the ladder's top cell, which is a floor
        // Idle frames on the top show that the player stays there and does not sink back into the
        // ladder.
        Step({}, 10);
        EXPECT_EQ(player->GetState(), STATE_STAND);
        EXPECT_EQ(player->GetY(), 15);

        // Down from the top takes the ladder again and ends on the ground.
        Step({SDLK_DOWN});
        EXPECT_EQ(player->GetState(), STATE_CLIMB);
        ASSERT_TRUE(StepUntil(STATE_STAND, {SDLK_DOWN}, 80));
        EXPECT_EQ(player->GetY(), startY);
    }
}

TEST_F(PlayerTest, ClimbAnimationFreezesWhileThePlayerHangsStill)
{
    // Three frames of one tick each make the frame index change on every animated update, so a
    // frozen animation can be told from a running one. The file has to exist before the level is
    // loaded.
    mDir.WriteFile("data/gfx/sprites/tavrin/climb.anim",
                   "<anim><frame image=\"look.png\" ticks=\"1\"/><frame image=\"look.png\" ticks=\"1\"/>"
                   "<frame image=\"look.png\" ticks=\"1\"/></anim>");
    Player* player = Load(LADDER);
    ASSERT_NE(player, nullptr);
    Step({SDLK_UP}, 6);
    ASSERT_EQ(player->GetState(), STATE_CLIMB);

    // Samples the frame index after each of eight steps. Eight equal values mean that the
    // animation stood still; a running one cannot give them.
    auto frameIndices = [&](const std::vector<int>& keys)
    {
        std::vector<int> indices;
        for (int i = 0; i < 8; i++)
        {
            Step(keys);
            indices.push_back(player->GetAnimationPlayer()->GetFrameIndex());
        }
        return indices;
    };
    Step({}, 2);  // the frame after the last step still animates
    std::vector<int> hanging = frameIndices({});
    EXPECT_EQ(player->GetState(), STATE_CLIMB);
    EXPECT_EQ(std::count(hanging.begin(), hanging.end(), hanging[0]), 8);
    std::vector<int> moving = frameIndices({SDLK_UP});
    EXPECT_LT(std::count(moving.begin(), moving.end(), moving[0]), 8);
}

TEST_F(PlayerTest, CastsInEveryState)
{
    struct Prep
    {
        // Keys and frame count for one stretch of the way into the wanted state; the stretches run
        // one after another before the cast.
        std::vector<int> keys;
        int frames;
    };
    struct Case
    {
        const char* name;
        std::vector<std::string> rows;
        std::vector<Prep> prep;
        std::vector<int> castKeys;
        PlayerState state;
    };
    // The rows are taken by value, so the markers go into a copy. In every map used here the first
    // two cells inside row 1 are free.
    auto withSpell = [](std::vector<std::string> rows)
    {
        rows[1][1] = '1';  // the first marker grants the spell, the second one charge
        rows[1][2] = '1';
        return rows;
    };
    const Case cases[] = {
        {"standing", withSpell(ROOM), {{{}, 1}}, {SDLK_LCTRL}, STATE_STAND},
        {"walking", withSpell(ROOM), {{{SDLK_LEFT}, 2}}, {SDLK_LEFT, SDLK_RCTRL}, STATE_WALK},
        {"jumping", withSpell(ROOM), {{{SDLK_SPACE}, 1}, {{}, 1}}, {SDLK_RCTRL}, STATE_JUMP},
        {"falling", withSpell(FLOOR_OVER_PIT), {{{SDLK_SPACE, SDLK_DOWN}, 1}}, {SDLK_LCTRL}, STATE_FALL},
        {"climbing", withSpell(LADDER), {{{SDLK_UP}, 3}}, {SDLK_UP, SDLK_LCTRL}, STATE_CLIMB},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Player* player = Load(c.rows);
        ASSERT_NE(player, nullptr);
        ASSERT_EQ(mGame->GetSpellCharges(), 1);
        for (const Prep& p : c.prep)
            Step(p.keys, p.frames);
        // The cast happens during the update pass, and new objects join at the end of the same
        // frame, so the fireball can already be found after this one step.
        Step(c.castKeys);
        // Casting must not interrupt what the player was doing, so the state is the same as before
        // the cast.
        EXPECT_EQ(player->GetState(), c.state);
        EXPECT_EQ(mGame->GetSpellCharges(), 0);
        Fireball* fireball = FindObject<Fireball>(mGame);
        ASSERT_NE(fireball, nullptr);
        EXPECT_EQ(fireball->IsFacingRight(), player->IsFacingRight());
    }
}

TEST_F(PlayerTest, FallingOutOfTheBottomComesBackAtTheTop)
{
    std::vector<std::string> shaft(22, "#.#");
    // The shaft is open at both ends and has no floor. The player starts near the bottom, at y =
    // 20 * 8 + 7 = 167, and needs to fall only ten pixels to reach 177.
    shaft[20] = "#P#";
    Player* player = Load(shaft);
    ASSERT_NE(player, nullptr);
    std::vector<int> ys;
    for (int i = 0; i < 20; i++)
    {
        Step();
        ys.push_back(player->GetY());
    }
    std::vector<int>::iterator at177 = std::find(ys.begin(), ys.end(), 177);
    // Both the found value and the one after it must exist before the iterator is read; 177 as the
    // last sample would leave nothing to compare.
    ASSERT_NE(at177, ys.end());
    ASSERT_NE(at177 + 1, ys.end());
    // The level is 22 * 8 = 176 pixels high, and that is the distance of the wrap: 177 - 176 = 1.
    EXPECT_EQ(*(at177 + 1), 2);  // wrapped to 1 at the start of the update, then fell a pixel
    EXPECT_EQ(player->GetState(), STATE_FALL);
}

TEST_F(PlayerTest, JumpThroughTheTopOfTheScreenContinuesFromTheBottom)
{
    std::vector<std::string> shaft(22, "#.#");
    // The player stands in the top row on the only solid row of the shaft. A jump of 13 pixels
    // from y = 7 goes past the upper edge.
    shaft[0] = "#P#";
    shaft[1] = "###";
    Player* player = Load(shaft);
    ASSERT_NE(player, nullptr);
    Step();
    ASSERT_EQ(player->GetY(), 7);
    Step({SDLK_SPACE});

    int previous = player->GetY();
    int wraps = 0;
    for (int i = 0; i < 60 && player->GetState() == STATE_JUMP; i++)
    {
        Step();
        const int change = player->GetY() - previous;
        // A wrap changes y by about the level's height of 176, while a normal update moves it by
        // at most 2, so any limit well between the two separates them.
        if (std::abs(change) > 100)
            wraps++;
        else
            EXPECT_LE(std::abs(change), 2) << "update " << i + 1;
        previous = player->GetY();
    }
    // The even number brings the player back to the side it came from, which is why it can land on
    // its starting row again.
    EXPECT_EQ(wraps, 2);  // out at the top, and back in through the bottom
    EXPECT_EQ(player->GetState(), STATE_STAND);
    EXPECT_EQ(player->GetY(), 7);
}

TEST_F(PlayerTest, HeartsAreDrawnLeftToRightAtTheLevelsTopLeft)
{
    // Hearts of two different widths show that each one advances by its own width.
    const Rgb on = {250, 10, 10};
    const Rgb off = {10, 10, 250};
    std::vector<uint8_t> onPixels, offPixels;
    // Each pixel takes four bytes, the last being the alpha, and 255 makes the heart opaque so
    // that the screen shows its exact colour.
    for (int i = 0; i < 7 * 5; i++)
        onPixels.insert(onPixels.end(), {on.r, on.g, on.b, 255});
    for (int i = 0; i < 5 * 5; i++)
        offPixels.insert(offPixels.end(), {off.r, off.g, off.b, 255});
    mDir.WriteFile("data/gfx/sprites/status/heart_on.png", "");
    mDir.WriteFile("data/gfx/sprites/status/heart_off.png", "");
    WritePng(mDir.Join("data/gfx/sprites/status/heart_on.png"), 7, 5, onPixels);
    WritePng(mDir.Join("data/gfx/sprites/status/heart_off.png"), 5, 5, offPixels);

    std::vector<std::string> rows(22, std::string(40, '.'));
    rows[20][20] = 'P';
    rows[21] = std::string(40, '#');
    Player* player = Load(rows);
    ASSERT_NE(player, nullptr);
    Step();
    Type("yelp");
    Step();
    // Two full hearts and one empty one are needed to see both pictures in the same row.
    ASSERT_EQ(player->GetHearts(), 2);
    DrawFrame();  // the red flash of the hit
    VirtualScreen screen = DrawFrame();

    // These are the first and last columns of the two full hearts, 0 to 6 and 7 to 13. The empty
    // heart therefore begins at 14 and, being 5 wide, ends at 18.
    for (int x : {0, 6, 7, 13})
        EXPECT_EQ(screen.At(x, 2), on) << "x " << x;
    for (int x : {14, 18})
        EXPECT_EQ(screen.At(x, 2), off) << "x " << x;
    // Column 19 is the first one after the narrower heart, so a row that gave every heart the same
    // width of 7 would not be told apart by the start alone.
    EXPECT_NE(screen.At(19, 2), off);
    EXPECT_NE(screen.At(3, 5), on);  // five rows high
}
