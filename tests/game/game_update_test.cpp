// game_update_test.cpp -- building a level from its markers, restarting it, and the order of one frame
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "game/bullet.h"
#include "game/door_unlocker.h"
#include "game/fireball.h"
#include "game/game.h"
#include "game/knight.h"
#include "game/object_finder.h"
#include "game/player.h"
#include "game/push_block.h"
#include "game/slime.h"
#include "game/sprite.h"
#include "game/tile_map.h"
#include "support/level_test.h"
#include "support/test_support.h"

namespace
{
// Probes report to these two globals because a deleted object can no longer be asked: the log
// shows which probes were updated and in what sequence, the counter how many destructors ran.
std::vector<std::string> sLog;  // what the probes did, in order
int sProbesDeleted = 0;

// A sprite without pictures whose update writes its name to the log and can ask for its own
// removal, or for a new probe, on a given update.
class Probe : public Sprite
{
public:
    Probe(Game* game, const std::string& name, int x, int y, bool harmful = false)
        : Sprite(game, "none/", 8, 8, x, y, true), mName(name), mHarmful(harmful)
    {
    }
    // Counting destructor runs tells a single deletion from none or from two, which a pointer held
    // by a test could not show.
    ~Probe() override { sProbesDeleted++; }
    void Update() override
    {
        // The base update has to come first because it advances mTicks: a 1 in mRemoveOnTick or
        // mSpawnOnTick then means the probe's first update. The default of -1 is never reached by
        // a count that goes up.
        Sprite::Update();
        sLog.push_back(mName);
        if (mTicks == mRemoveOnTick)
        {
            // Two requests in one update queue the same object twice, and that must still end in a
            // single delete.
            mGame->RemoveObject(this);
            mGame->RemoveObject(this);
        }
        if (mTicks == mSpawnOnTick)
            mGame->AddObject(new Probe(mGame, mName + "+", mX, mY));
    }
    // Besides contact damage, the stop spell test depends on this flag: its two probes differ only
    // in the flag and the name, and the harmful one is the one that freezes.
    bool IsHarmful() const override { return mHarmful; }

    std::string mName;
    bool mHarmful;
    int mRemoveOnTick = -1;
    int mSpawnOnTick = -1;
};

}  // namespace

class GameUpdateTest : public LevelTest
{
protected:
    void SetUp() override
    {
        LevelTest::SetUp();
        // Both globals outlive a test, and the tests compare absolute values, so leftovers of an
        // earlier level would spoil the counts.
        sLog.clear();
        sProbesDeleted = 0;
    }
};

TEST_F(GameUpdateTest, SpawnsMarkersInReadingOrderThenThePlayer)
{
    ASSERT_NE(nullptr, LoadLevel({
                           "..>..K",
                           "O..P..",
                           "######",
                       }));
    ASSERT_EQ(4, mGame->GetObjectCount());
    Slime* slime = dynamic_cast<Slime*>(mGame->GetObject(0));
    ASSERT_NE(nullptr, slime);
    // Objects stand at the middle of their cell's bottom edge, with cells of 8 pixels: column 2
    // gives x = 20 and row 0 gives y = 7. The player in column 3 of row 1 is at (28, 15) by the
    // same rule.
    EXPECT_EQ(2 * 8 + 4, slime->GetX());
    EXPECT_EQ(7, slime->GetY());
    EXPECT_TRUE(slime->IsFacingRight());
    EXPECT_NE(nullptr, dynamic_cast<Knight*>(mGame->GetObject(1)));
    EXPECT_NE(nullptr, dynamic_cast<PushBlock*>(mGame->GetObject(2)));
    Player* player = dynamic_cast<Player*>(mGame->GetObject(3));
    ASSERT_NE(nullptr, player);
    EXPECT_EQ(player, mGame->GetPlayer());
    EXPECT_EQ(3 * 8 + 4, player->GetX());
    EXPECT_EQ(1 * 8 + 7, player->GetY());
    EXPECT_EQ(LEVEL_PLAYING, mGame->GetState());
}

TEST_F(GameUpdateTest, SpellMarkersGrantTheLastKindWithOneChargePerFurtherMarker)
{
    struct Case
    {
        const char* name;
        std::string markers;
        SpellType spell;
        int charges;
    };
    // The first marker only selects a spell; each later one adds a charge and may change the kind.
    // "1.1.2." has three markers, so it ends with the stop spell and 3 - 1 = 2 charges, whatever
    // kind the earlier ones were.
    const Case cases[] = {
        {"no spell marker", "......", SPELL_NONE, 0},
        {"one marker grants no charge", "..1...", SPELL_FIREBALL, 0},
        {"two fireballs then a stop", "1.1.2.", SPELL_STOP, 2},
        {"a stop then a fireball", "2....1", SPELL_FIREBALL, 1},
    };
    for (const Case& c : cases)
    {
        ASSERT_NE(nullptr, LoadLevel({c.markers, "######"})) << c.name;
        EXPECT_EQ(c.spell, mGame->GetSpell()) << c.name;
        EXPECT_EQ(c.charges, mGame->GetSpellCharges()) << c.name;
    }
}

TEST_F(GameUpdateTest, WithoutAStartMarkerThePlayerStartsAtTheOriginAgainAfterARestart)
{
    ASSERT_NE(nullptr, LoadLevel({"....", "....", "####"}));
    // The origin is the raw point (0, 0), not the foot point (4, 7) that a start marker in the
    // first cell would give.
    EXPECT_EQ(0, mGame->GetPlayer()->GetX());
    EXPECT_EQ(0, mGame->GetPlayer()->GetY());
    Step({}, 5);
    Step({SDLK_r});
    // A restart builds a new player, so the pointer must be fetched again after it.
    ASSERT_NE(nullptr, mGame->GetPlayer());
    EXPECT_EQ(0, mGame->GetStartX());
    EXPECT_EQ(0, mGame->GetStartY());
    EXPECT_EQ(0, mGame->GetPlayer()->GetX());
}

TEST_F(GameUpdateTest, AnUnreadableLevelFileRunsOnTheBlankMap)
{
    // A missing level file is not an error for Create: it still returns a game, with an empty map
    // of 40 by 22 tiles. A missing tile set, tested next, gives null instead.
    mGame = Game::Create(mDir.Join("levels/missing.xml"));
    ASSERT_NE(nullptr, mGame);
    EXPECT_EQ(40, mGame->GetWidthInTiles());
    EXPECT_EQ(22, mGame->GetHeightInTiles());
    EXPECT_EQ(1, mGame->GetObjectCount()) << "the player alone";
}

TEST_F(GameUpdateTest, NoTileSetNoLevel)
{
    // The removal itself is asserted, since a null game would prove nothing if the tile set were
    // still there.
    ASSERT_EQ(0, remove(mDir.Join("data/tileset.xml").c_str()));
    EXPECT_EQ(nullptr, Game::Create(WriteLevel({"P..", "###"})));
}

TEST_F(GameUpdateTest, ObjectsMadeDuringThePassJoinAfterItAndRemovalsWaitForTheRemovalStep)
{
    ASSERT_NE(nullptr, LoadLevel({"P...", "####"}));
    Probe* a = new Probe(mGame, "a", 100, 100);
    Probe* b = new Probe(mGame, "b", 100, 100);
    // Ticks count from each probe's own first update. Both join in the first step, so a spawns in
    // the second step and b asks for its removal in the third.
    a->mSpawnOnTick = 1;
    b->mRemoveOnTick = 2;  // asks twice
    mGame->AddObject(a);
    mGame->AddObject(b);
    EXPECT_EQ(1, mGame->GetObjectCount()) << "additions wait for the next frame";

    Step();  // a and b join at the end of this frame, after the pass
    EXPECT_EQ(std::vector<std::string>{}, sLog);
    ASSERT_EQ(3, mGame->GetObjectCount());
    EXPECT_EQ(a, mGame->GetObject(1));
    EXPECT_EQ(b, mGame->GetObject(2));

    Step();  // a makes "a+", which is not updated in this frame
    EXPECT_EQ((std::vector<std::string>{"a", "b"}), sLog);
    // The list now holds the player, a, b and "a+": the new probe joined after the pass, which is
    // why the log has no entry for it yet.
    EXPECT_EQ(4, mGame->GetObjectCount());

    sLog.clear();
    Step();  // b asks twice for its removal and is deleted once, the rest keep their order
    EXPECT_EQ((std::vector<std::string>{"a", "b", "a+"}), sLog);
    EXPECT_EQ(1, sProbesDeleted);
    ASSERT_EQ(3, mGame->GetObjectCount());
    EXPECT_EQ(a, mGame->GetObject(1));
    EXPECT_EQ("a+", dynamic_cast<Probe*>(mGame->GetObject(2))->mName);

    // The pointer dangles here, so the removal step may compare its address with the list but must
    // not read through it.
    mGame->RemoveObject(b);  // already gone: the stale entry is skipped
    Step();
    EXPECT_EQ(1, sProbesDeleted);
}

TEST_F(GameUpdateTest, DestroyingTheLevelDeletesEveryObjectAlsoThoseWaitingToJoin)
{
    ASSERT_NE(nullptr, LoadLevel({"P...", "####"}));
    mGame->AddObject(new Probe(mGame, "joined", 100, 100));
    // This step moves the first probe into the object list, while the second one below stays in
    // the waiting queue. The level owns both kinds, so its destructor has to empty both places.
    Step();
    mGame->AddObject(new Probe(mGame, "waiting", 100, 100));
    delete mGame;
    // The pointer is cleared at once so that nothing later, such as the teardown, works on the
    // deleted level.
    mGame = nullptr;
    EXPECT_EQ(2, sProbesDeleted);
}

TEST_F(GameUpdateTest, GetObjectOutsideTheListIsReportedAndNull)
{
    ASSERT_NE(nullptr, LoadLevel({"P...", "####"}));
    AssertionRecorder recorder;
    // With the player as the only object, index 1 is the first one past the end. Each of the two
    // bad indexes must record one failed condition of its own.
    EXPECT_EQ(nullptr, mGame->GetObject(1));
    EXPECT_EQ(nullptr, mGame->GetObject(-1));
    EXPECT_EQ(2u, recorder.GetConditions().size());
    EXPECT_NE(nullptr, mGame->GetObject(0));
}

TEST_F(GameUpdateTest, StopSpellFreezesStoppableSpritesAndTicksFiveTimesPerCast)
{
    ASSERT_NE(nullptr, LoadLevel({"2.2.P..", "#######"}));
    ASSERT_EQ(SPELL_STOP, mGame->GetSpell());
    ASSERT_EQ(1, mGame->GetSpellCharges());
    Probe* enemy = new Probe(mGame, "enemy", 200, 100, true);
    Probe* friendly = new Probe(mGame, "friend", 200, 100, false);
    mGame->AddObject(enemy);
    mGame->AddObject(friendly);
    // The probes join at the end of this frame and have not been updated yet; from now on they
    // take part in the pass.
    Step();

    mGame->CastSpell(mGame->GetPlayer(), true);
    EXPECT_EQ(STOP_SPELL_FRAMES, mGame->GetStopTimer());
    EXPECT_EQ(0, mGame->GetSpellCharges());
    const int enemyTicks = enemy->GetTicks();
    const int friendTicks = friendly->GetTicks();
    // Clearing after the cast leaves only the sounds of the next 300 frames to be counted: five
    // ticks, one per 60 frames on average.
    ClearSounds();
    Step({}, 300);
    EXPECT_EQ(enemyTicks, enemy->GetTicks()) << "stoppable sprites are skipped for 300 frames";
    EXPECT_EQ(friendTicks + 300, friendly->GetTicks());
    EXPECT_EQ(5, SoundCount("data/sfx/stoptick.wav"));
    EXPECT_EQ(0, mGame->GetStopTimer());
    // The timer has just reached 0, so frame 301 is the first one that updates the enemy again.
    Step();
    EXPECT_EQ(enemyTicks + 1, enemy->GetTicks());

    mGame->CastSpell(mGame->GetPlayer(), true);
    EXPECT_EQ(0, mGame->GetStopTimer()) << "no charges left: nothing happens";
}

TEST_F(GameUpdateTest, ASecondStopCastAddsItsFrames)
{
    ASSERT_NE(nullptr, LoadLevel({"2.2.2.P", "#######"}));
    mGame->CastSpell(mGame->GetPlayer(), true);
    Step({}, 100);
    mGame->CastSpell(mGame->GetPlayer(), false);
    // With 300 frames per cast the timer has 200 left after 100 steps, and the second cast makes
    // it 500. Starting the timer afresh would give 300.
    EXPECT_EQ(2 * STOP_SPELL_FRAMES - 100, mGame->GetStopTimer());
}

TEST_F(GameUpdateTest, CastingWithoutASpellOrChargesDoesNothing)
{
    const char* const levels[] = {"1...P..", "....P.."};  // a spell without charges; no spell
    for (const char* markers : levels)
    {
        ASSERT_NE(nullptr, LoadLevel({markers, "#######"})) << markers;
        ClearSounds();
        mGame->CastSpell(mGame->GetPlayer(), true);
        // A fireball would wait in the queue until the end of a frame, so without this step the
        // search below would find nothing even if one had been made.
        Step();
        EXPECT_TRUE(FindObjects<Fireball>(mGame).empty()) << markers;
        EXPECT_EQ(0, mGame->GetStopTimer()) << markers;
        EXPECT_EQ(0, SoundCount("data/sfx/dead.wav")) << markers;
    }
}

TEST_F(GameUpdateTest, FireballLeavesFromTheCastersSide)
{
    ASSERT_NE(nullptr, LoadLevel({"1.1.P..", "#######"}));
    Player* player = mGame->GetPlayer();
    // The second argument is the direction, true for right. The fireball is only queued by the
    // call and enters the object list in the next step.
    mGame->CastSpell(player, false);
    Step();
    std::vector<Fireball*> fireballs = FindObjects<Fireball>(mGame);
    ASSERT_EQ(1u, fireballs.size());
    EXPECT_FALSE(fireballs[0]->IsFacingRight());
    EXPECT_EQ(player->GetY(), fireballs[0]->GetY());
    EXPECT_EQ(1, SoundCount("data/sfx/dead.wav"));
    EXPECT_EQ(0, mGame->GetSpellCharges());
}

TEST_F(GameUpdateTest, HarmfulSpritesTouchingThePlayerHurtItOncePerInvulnerability)
{
    ASSERT_NE(nullptr, LoadLevel({"..P..", "#####"}));
    Player* player = mGame->GetPlayer();
    mGame->AddObject(new Probe(mGame, "touching", player->GetX() + 6, player->GetY(), true));
    mGame->AddObject(new Probe(mGame, "touching too", player->GetX(), player->GetY(), true));
    mGame->AddObject(new Probe(mGame, "one pixel away", player->GetX() - 8, player->GetY(), true));
    EXPECT_TRUE(mGame->IsPerfect());
    // The probes join and touch the player in this same frame. The first contact takes a heart and
    // starts the invulnerable period, so the second one costs nothing: 3 hearts become 2.
    Step();
    EXPECT_EQ(2, player->GetHearts());
    EXPECT_FALSE(mGame->IsPerfect());
}

TEST_F(GameUpdateTest, RestartRightAfterDeathBuildsAFreshRunAndTheFrameCountGoesOn)
{
    ASSERT_NE(nullptr, LoadLevel({"..P..", "#####"}));
    Player* first = mGame->GetPlayer();
    mGame->AddObject(new Probe(mGame, "enemy", first->GetX(), first->GetY(), true));
    int frames = 0;
    // Three hearts and 120 protected frames after each hit put the death near frame 241. The limit
    // of 400 only ends the loop if the player never dies.
    while (mGame->GetState() != LEVEL_DEAD && frames < 400)
    {
        Step();
        frames++;
    }
    ASSERT_EQ(LEVEL_DEAD, mGame->GetState());
    EXPECT_EQ(first, mGame->GetPlayer()) << "the dead player waits for the next removal step";
    EXPECT_EQ(frames, mGame->GetFrameCount());

    Step({SDLK_r});
    EXPECT_EQ(LEVEL_PLAYING, mGame->GetState());
    EXPECT_TRUE(mGame->IsPerfect());
    ASSERT_NE(nullptr, mGame->GetPlayer());
    EXPECT_EQ(3, mGame->GetPlayer()->GetHearts());
    EXPECT_EQ(1, mGame->GetObjectCount()) << "the probe went with the old level";
    // The restart resets the level but not the frame counter, and the frame that handles the key
    // counts as well.
    EXPECT_EQ(frames + 1, mGame->GetFrameCount());
    EXPECT_EQ(1, SoundCount("data/sfx/restart.wav"));
}

TEST_F(GameUpdateTest, RestartUndoesTileChangesAndDropsObjectsWaitingToJoin)
{
    ASSERT_NE(nullptr, LoadLevel({"$.P.D", "#####"}));
    // Treasures are counted from the tiles themselves, so overwriting the cell is enough to bring
    // the count to 0.
    mGame->GetTileMap()->SetTile(LAYER_TILES, 0, 0, "empty");
    ASSERT_TRUE(mGame->OpenKeyDoor(4, 0));  // its unlocker waits to join
    EXPECT_EQ(0, mGame->CountTreasuresLeft());

    Step({SDLK_r});
    EXPECT_EQ(1, mGame->CountTreasuresLeft());
    EXPECT_EQ(COLLISION_KEY_DOOR, mGame->GetTileMap()->GetTile(LAYER_TILES, 4, 0)->collision);
    EXPECT_TRUE(FindObjects<DoorUnlocker>(mGame).empty());
    // An unlocker left in the waiting queue could still join in a later frame, so the list is
    // searched again after ten more.
    Step({}, 10);
    EXPECT_TRUE(FindObjects<DoorUnlocker>(mGame).empty());
}

TEST_F(GameUpdateTest, TypedMercyClearsTheBulletsInTheNextFrame)
{
    ASSERT_NE(nullptr, LoadLevel({"*.*.P", "#####"}));
    ASSERT_EQ(2u, FindObjects<Bullet>(mGame).size());
    Type("mercy");
    Step();
    EXPECT_EQ(2u, FindObjects<Bullet>(mGame).size()) << "queued, still drawn this frame";
    Step();
    EXPECT_TRUE(FindObjects<Bullet>(mGame).empty());
    EXPECT_NE(nullptr, mGame->GetPlayer());
}

TEST_F(GameUpdateTest, RestartEmptiesTheTypedWords)
{
    ASSERT_NE(nullptr, LoadLevel({"*...P", "#####"}));
    Type("mercy");
    Step({SDLK_r});  // the restart comes before the word test of the same frame
    // If the word had matched, the bullet would only be gone after the next removal step. The
    // extra frame makes such a late removal visible.
    Step();
    EXPECT_EQ(1u, FindObjects<Bullet>(mGame).size());
}

TEST_F(GameUpdateTest, APlayerKilledOnTheExitStillCompletesTheLevel)
{
    ASSERT_NE(nullptr, LoadLevel({"..P..", "#####"}));
    Player* player = mGame->GetPlayer();
    for (int hit = 0; hit < 2; hit++)
    {
        // Each hit is followed by the whole invulnerable period, otherwise the second one would be
        // ignored and two hearts would remain.
        player->Hurt();
        Step({}, Player::INVULNERABLE_FRAMES);
    }
    ASSERT_EQ(1, player->GetHearts());
    ASSERT_EQ(0, player->GetInvulnerableTicks());
    // The exit goes into the player's own cell only now, because with it in place earlier the
    // level would have been completed during the steps above.
    mGame->GetTileMap()->SetTile(LAYER_TILES, 2, 0, "exit");
    mGame->AddObject(new Probe(mGame, "enemy", player->GetX(), player->GetY(), true));
    Step();  // the probe joins, hurts in the contact step, then the exit is found
    // The exit test runs after the contact step and overrides the death, so the result is not
    // LEVEL_DEAD.
    EXPECT_EQ(LEVEL_COMPLETE, mGame->GetState());
    EXPECT_EQ(nullptr, mGame->GetPlayer());
}

TEST_F(GameUpdateTest, CountersForTheGrade)
{
    ASSERT_NE(nullptr, LoadLevel({"$$k.P", "#####"}));
    EXPECT_EQ(2, mGame->CountTreasuresLeft());
    EXPECT_FALSE(mGame->AllTreasuresCollected());
    EXPECT_TRUE(mGame->HasUntakenKey());
    ASSERT_NE(nullptr, LoadLevel({"....P", "#####"}));
    // A level without treasures counts as fully collected, because the test is that none are left.
    EXPECT_TRUE(mGame->AllTreasuresCollected());
    EXPECT_FALSE(mGame->HasUntakenKey()) << "a level without a key has none to leave";
}
