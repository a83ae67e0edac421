// game_contacts_test.cpp -- what the tiles under the player do: pickups, doors, switches, mana, the exit
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "game/door_unlocker.h"
#include "game/game.h"
#include "game/object_finder.h"
#include "game/player.h"
#include "game/tile_change_effect.h"
#include "game/tile_map.h"
#include "support/level_test.h"

namespace
{
// Counts the objects of type T that the game holds at this moment. Objects created during a frame
// may join a step later, so the tests below call Step before counting them.
template <class T>
int CountObjects(const Game* game)
{
    return static_cast<int>(FindObjects<T>(game).size());
}
}  // namespace

// Helpers for tests that put tiles under a standing player. They load a plain room, change cells
// through the tile map and then run one Step, so the effect can be tied to a single frame.
class GameContactsTest : public LevelTest
{
protected:
    std::string TileAt(int col, int row) const
    {
        const TileDef* tile = mGame->GetTileMap()->GetTile(LAYER_TILES, col, row);
        // A missing tile gives an empty string instead of a null dereference. That is not the same
        // as the id "empty", which an emptied cell has.
        return tile ? tile->id : std::string();
    }
    // Reads the marker layer, where switches, event marks and fake marks sit. It is separate from
    // the tile layer, so one cell can hold both a switch and mana.
    std::string MarkerAt(int col, int row) const
    {
        const TileDef* tile = mGame->GetTileMap()->GetTile(LAYER_MARKERS, col, row);
        return tile ? tile->id : std::string();
    }
    // Changes only the tile layer and leaves a marker in the same cell as it is.
    void SetTile(int col, int row, const std::string& id) { mGame->GetTileMap()->SetTile(LAYER_TILES, col, row, id); }
    // Needs a living player in the level: GetPlayer returns null once the exit has been reached,
    // so this must not be called after that.
    CollisionRect PlayerBox() const
    {
        CollisionRect box;
        return mGame->GetPlayer()->GetCollisionRect(box);
    }
    // A player standing in an open room at cell (2, 1): box columns 17..22, rows 8..15.
    void LoadRoom()
    {
        // ASSERT macros can only be used in functions returning void, and a failure here leaves
        // only this helper, not the calling test.
        ASSERT_NE(nullptr, LoadLevel({
                               "........",
                               "..P.....",
                               "########",
                           }));
        Step();
        // Cell 2 starts at column 16, and the 6 pixel wide box sits one pixel inside it. The top
        // at row 8 shows that the player stands on the ground below row 1.
        ASSERT_EQ(17, PlayerBox().x);
        ASSERT_EQ(8, PlayerBox().y);
    }
    // Walks the standing player two pixels right, so its box covers columns 2 and 3.
    void StandAcrossTwoColumns()
    {
        // The limit of 8 steps makes a player that cannot move fail the assertion below instead of
        // looping forever.
        for (int i = 0; i < 8 && PlayerBox().x < 19; i++)
            Step({SDLK_RIGHT});
        // A step without a key lets the player come to rest, so that a later Step() does not carry
        // it on.
        Step();
        // Columns 19..24 cross the cell border between 23 and 24.
        ASSERT_EQ(19, PlayerBox().x);
        ASSERT_EQ(STATE_STAND, mGame->GetPlayer()->GetState());
    }
};

TEST_F(GameContactsTest, PickupsGiveTheirPowerPlayTheirSoundAndEmptyTheCell)
{
    struct Case
    {
        const char* tile;
        const char* sound;
    };
    const Case cases[] = {
        {"key", "data/sfx/key.wav"},           {"double_jump", "data/sfx/double_jump.wav"},
        {"cape", "data/sfx/double_jump.wav"},  {"speed_boots", "data/sfx/double_jump.wav"},
        {"treasure", "data/sfx/treasure.wav"}, {"mana", "data/sfx/mana.wav"},
    };
    for (const Case& c : cases)
    {
        // A new room for each pickup keeps powers from adding up, so the checks can also show that
        // a pickup gives nothing but its own power.
        LoadRoom();
        SetTile(2, 1, c.tile);
        // Drops whatever was played while the room loaded, so the count below belongs to this one
        // step.
        ClearSounds();
        Step();
        EXPECT_EQ("empty", TileAt(2, 1)) << c.tile;
        EXPECT_EQ(1, SoundCount(c.sound)) << c.tile;
        Player* player = mGame->GetPlayer();
        // Makes the comparisons below compare text; == on two const char pointers would compare
        // addresses.
        const std::string tile = c.tile;
        EXPECT_EQ(tile == "key", player->HasKey()) << c.tile;
        EXPECT_EQ(tile == "speed_boots", player->HasSpeedBoots()) << c.tile;
        // The normal limit is 1, double_jump raises it to 2 and cape to 0x0FFFFFFF. The other four
        // pickups must leave it at 1.
        const int jumps = tile == "double_jump" ? 2 : tile == "cape" ? 0x0FFFFFFF : 1;
        EXPECT_EQ(jumps, player->GetMaxJumps()) << c.tile;
        EXPECT_EQ(tile == "mana" ? 1 : 0, mGame->GetSpellCharges()) << c.tile;
    }
}

// The contact check must not stop at the first pickup: both cells under the box are emptied in one
// step, and each plays its own sound.
TEST_F(GameContactsTest, TwoTreasuresUnderTheBoxAreBothTaken)
{
    LoadRoom();
    StandAcrossTwoColumns();
    SetTile(2, 1, "treasure");
    SetTile(3, 1, "treasure");
    ClearSounds();
    Step();
    EXPECT_EQ(0, mGame->CountTreasuresLeft());
    EXPECT_EQ(2, SoundCount("data/sfx/treasure.wav"));
}

TEST_F(GameContactsTest, FakeMarkedCellsDoNothing)
{
    // The fake mark switches off the contact, not the tile itself, so the treasure is still there
    // and still counted at the end.
    const LevelLegend extra = {{'h', {"hurt", "fake"}}, {'T', {"treasure", "fake"}}};
    ASSERT_NE(nullptr, LoadLevel({"......", "P.T.h.", "######"}, extra));
    // The walk goes right across both marked cells on a map that is 48 pixels wide.
    for (int i = 0; i < 80; i++)
        Step({SDLK_RIGHT});
    EXPECT_EQ(1, mGame->CountTreasuresLeft());
    EXPECT_EQ(3, mGame->GetPlayer()->GetHearts());
    EXPECT_TRUE(mGame->IsPerfect());
}

TEST_F(GameContactsTest, TheExitEndsTheStepAndTakesThePlayerAway)
{
    struct Case
    {
        const char* name;
        const char* left;
        const char* right;
        int treasuresLeft;
    };
    // Cells in a row are handled from left to right. With the exit in column 2 the step ends
    // before column 3 is looked at, so that treasure is left over.
    const Case cases[] = {
        {"treasure before the exit is taken", "treasure", "exit", 0},
        {"treasure after the exit stays", "exit", "treasure", 1},
    };
    for (const Case& c : cases)
    {
        LoadRoom();
        StandAcrossTwoColumns();
        SetTile(2, 1, c.left);
        SetTile(3, 1, c.right);
        ClearSounds();
        Step();
        EXPECT_EQ(LEVEL_COMPLETE, mGame->GetState()) << c.name;
        EXPECT_TRUE(mGame->IsComplete()) << c.name;
        // The player and all other objects are gone after the step, so code running after a
        // contact check must not keep using a player pointer.
        EXPECT_EQ(nullptr, mGame->GetPlayer()) << c.name;
        EXPECT_EQ(0, mGame->GetObjectCount()) << c.name;
        EXPECT_EQ(c.treasuresLeft, mGame->CountTreasuresLeft()) << c.name;
        EXPECT_EQ(1, SoundCount("data/sfx/exit.wav")) << c.name;
    }
}

TEST_F(GameContactsTest, CellsAreVisitedRowByRow)
{
    // Falling past the middle of a cell, with the box over two columns, the player covers four
    // cells. The exit in the top right cell comes before the treasure in the bottom left one.
    ASSERT_NE(nullptr, LoadLevel({".P....", "......", "......", "......", "######"}));
    // The box starts at column 9 and has to reach 11..16, which covers cell columns 1 and 2.
    for (int i = 0; i < 8 && PlayerBox().x < 11; i++)
        Step({SDLK_RIGHT});
    ASSERT_EQ(11, PlayerBox().x);
    // The player falls without a key held, so x stays at 11 while y grows. The assertion below
    // catches a fall that skips row 10.
    while (PlayerBox().y < 10)
        Step();
    ASSERT_EQ(10, PlayerBox().y);  // next frame rows 11..18: cells (1..2, 1..2)
    SetTile(2, 1, "exit");
    SetTile(1, 2, "treasure");
    Step();
    EXPECT_EQ(LEVEL_COMPLETE, mGame->GetState());
    // Row order visits (1, 1), (2, 1), then (1, 2), so the exit comes first. Column order would
    // reach the treasure at (1, 2) before the exit, and the count would be 0.
    EXPECT_EQ(1, mGame->CountTreasuresLeft());
}

TEST_F(GameContactsTest, HurtTilesHurtAndTheLastHeartEndsTheRunAtOnce)
{
    LoadRoom();
    Type("grand");
    Step();  // typed words are read while standing
    // Confirms that the typed word left a single heart, so that one hurt is enough to end the run.
    ASSERT_EQ(1, mGame->GetPlayer()->GetHearts());
    SetTile(2, 1, "hurt");
    Step();
    EXPECT_EQ(LEVEL_DEAD, mGame->GetState());
    EXPECT_FALSE(mGame->IsPerfect());
}

TEST_F(GameContactsTest, ASwitchFiresOnceAndTheManaUnderItWaitsForTheNextFrame)
{
    // 'A' and 'X' carry marks in the switch's colour and 'C' carries another one. An add mark
    // turns its cell into a white wall, and a remove mark empties its cell.
    const LevelLegend extra = {{'A', {"floor", "event_add_green"}},
                               {'X', {"wall", "event_remove_green"}},
                               {'C', {"wall", "event_remove_cyan"}}};
    ASSERT_NE(nullptr, LoadLevel({"A.X.C.", "..P...", "######"}, extra));
    // A mana tile under a green switch, where the player stands.
    mGame->GetTileMap()->SetTile(LAYER_TILES, 2, 1, "mana");
    mGame->GetTileMap()->SetTile(LAYER_MARKERS, 2, 1, "event_trigger_green");
    ClearSounds();
    Step();
    EXPECT_EQ("empty", MarkerAt(2, 1)) << "the switch is used up";
    EXPECT_EQ("mana", TileAt(2, 1)) << "a switch cell gives no mana in the same frame";
    EXPECT_EQ("white_wall", TileAt(0, 0));
    EXPECT_EQ("empty", MarkerAt(0, 0));
    EXPECT_EQ("empty", TileAt(2, 0));
    EXPECT_EQ("empty", MarkerAt(2, 0));
    EXPECT_EQ("wall", TileAt(4, 0)) << "other colours stay";
    EXPECT_EQ("event_remove_cyan", MarkerAt(4, 0));
    EXPECT_EQ(0, CountObjects<TileChangeEffect>(mGame)) << "the effects join next frame";

    Step();
    // One effect for each changed cell, (0, 0) and (2, 0). The switch is gone by now, so the mana
    // in its cell can be taken in this step.
    EXPECT_EQ(2, CountObjects<TileChangeEffect>(mGame));
    EXPECT_EQ("empty", TileAt(2, 1));
    EXPECT_EQ(1, mGame->GetSpellCharges());
    // The sounds were cleared before the first step, so this covers both frames.
    EXPECT_EQ(1, SoundCount("data/sfx/mana.wav"));
}

TEST_F(GameContactsTest, ASwitchWithoutMarkersOfItsColourOnlyErasesItself)
{
    ASSERT_NE(nullptr, LoadLevel({"W.....", "..P...", "######"}));
    mGame->GetTileMap()->SetTile(LAYER_MARKERS, 2, 1, "event_trigger_orange");
    Step();
    EXPECT_EQ("empty", MarkerAt(2, 1));
    EXPECT_EQ("white_wall", TileAt(0, 0));
    // Effects join a frame late, so counting before this step would give zero even if one had been
    // created.
    Step();
    EXPECT_EQ(0, CountObjects<TileChangeEffect>(mGame));
}

// The return value tells whether this very call opened a door. Walls, cells outside the map and a
// door already opened give false.
TEST_F(GameContactsTest, OpenKeyDoorOpensOnlyKeyDoors)
{
    ASSERT_NE(nullptr, LoadLevel({"D#..P.", "######"}));
    EXPECT_FALSE(mGame->OpenKeyDoor(1, 0)) << "a wall";
    EXPECT_FALSE(mGame->OpenKeyDoor(-1, 0)) << "outside the map";
    EXPECT_TRUE(mGame->OpenKeyDoor(0, 0));
    EXPECT_EQ("empty", TileAt(0, 0));
    EXPECT_FALSE(mGame->OpenKeyDoor(0, 0)) << "already open";
    Step();
    // One unlocker for the one call that succeeded; the refused calls created none.
    EXPECT_EQ(1, CountObjects<DoorUnlocker>(mGame));
}

TEST_F(GameContactsTest, DoorsOpenAsAWaveWithOneUnlockSoundPerFrame)
{
    // The start mark shares a cell with a key, so the player holds it after the first step.
    const LevelLegend extra = {{'y', {"key", "start"}}};
    ASSERT_NE(nullptr, LoadLevel(
                           {
                               ".DD.DD",
                               "yDD.DD",
                               "######",
                           },
                           extra));
    auto doorsLeft = [this]()
    {
        int doors = 0;
        // Covers the whole map above the ground. Each comparison adds 1 or 0, and the total starts
        // at 8.
        for (int row = 0; row < 2; row++)
            for (int col = 0; col < 6; col++)
                doors += TileAt(col, row) == "key_door";
        return doors;
    };
    Step();
    ASSERT_TRUE(mGame->GetPlayer()->HasKey());
    // Walk into the first door; stop as soon as it opens.
    int frames = 0;
    // The frame counter stops the walk after 60 steps if the door never opens; the assertion below
    // then reports it.
    while (TileAt(1, 1) == "key_door" && frames++ < 60)
        Step({SDLK_RIGHT});
    ASSERT_EQ("empty", TileAt(1, 1));
    // The touched door opens at once and alone, 8 - 1 = 7; its neighbours follow later.
    EXPECT_EQ(7, doorsLeft());
    EXPECT_EQ(1, SoundCount("data/sfx/unlock.wav"));

    // Each ring opens when the unlockers before it finish; the gap in column 3 ends the wave.
    std::vector<int> opened;
    // Runs long enough for the wave to end, and records only the frames in which doors vanish.
    for (int frame = 0; frame < 40; frame++)
    {
        const int before = doorsLeft();
        const int sounds = SoundCount("data/sfx/unlock.wav");
        Step();
        if (before != doorsLeft())
        {
            opened.push_back(before - doorsLeft());
            // A frame that opens several doors plays a single sound, and the other branch checks
            // that a frame opening none is silent.
            EXPECT_EQ(sounds + 1, SoundCount("data/sfx/unlock.wav")) << "frame " << frame;
        }
        else
            EXPECT_EQ(sounds, SoundCount("data/sfx/unlock.wav")) << "frame " << frame;
    }
    // The doors around (1, 1) are (1, 0), (2, 0) and (2, 1), so diagonal neighbours belong to the
    // ring. Spreading only sideways and upward would have given 2 and then 1. The doors in columns
    // 4 and 5 are not neighbours of column 2 and stay shut.
    EXPECT_EQ(std::vector<int>{3}, opened) << "one ring of three doors, in one frame";
    EXPECT_EQ(4, doorsLeft());
    EXPECT_EQ(0, CountObjects<DoorUnlocker>(mGame)) << "every unlocker has finished";
}
