// game_collision_test.cpp -- cell classes, the movement queries and the contact queries of a level
#include <gtest/gtest.h>

#include "game/bullet.h"
#include "game/game.h"
#include "game/knight.h"
#include "game/lightning_block.h"
#include "game/mask.h"
#include "game/object_finder.h"
#include "game/push_block.h"
#include "game/slime.h"
#include "game/sprite.h"
#include "game/tile_map.h"
#include "support/level_test.h"
#include "utils/math.h"

namespace
{
// Covers columns x to x + width - 1 and rows y to y + height - 1, with the key, climbing and
// pushing flags off and no sprite to ignore. A test that needs one of these sets it on the
// returned copy.
CollisionRect Box(int x, int y, int width, int height)
{
    CollisionRect box = {x, y, width, height, false, false, false, nullptr};
    return box;
}

// Takes T as an explicit argument, since the parameter does not reveal it. The cast to int lets
// the result be compared with plain literals without mixing signed and unsigned.
template <class T>
int CountObjects(const Game* game)
{
    return static_cast<int>(FindObjects<T>(game).size());
}
}  // namespace

class GameCollisionTest : public LevelTest
{
};

// Asks for one cell at a time, so no box or sprite plays a part. Columns outside the map read as
// walls, while rows wrap around the four rows of this map: row 11 reads row 3, and row -7 reads
// row 1.
TEST_F(GameCollisionTest, CollisionAtClassifiesCellsAsAMoverSeesThem)
{
    // The second name in an entry is a mark on top of the tile. With "fake" on it, the key door in
    // cell (5, 1) reads empty even for a mover without a key. The '?' entry places an id that no
    // tile has.
    const LevelLegend extra = {{'d', {"key_door", "fake"}}, {'?', {"no_such_tile", "empty"}}};
    ASSERT_NE(nullptr, LoadLevel(
                           {
                               "H.?...",
                               "#F..Dd",
                               "..H..=",
                               "..H..#",
                           },
                           extra));
    struct Case
    {
        const char* name;
        int col, row;
        // Both describe the mover, not the cell: the same door or ladder top gives different
        // answers as they change.
        bool hasKey, isClimbing;
        TileCollision expected;
    };
    const Case cases[] = {
        {"left of the map is a wall", -1, 1, false, false, COLLISION_WALL},
        {"right of the map is a wall", 6, 2, false, false, COLLISION_WALL},
        {"side walls stand at every height", -1, 40, false, false, COLLISION_WALL},
        {"plain wall", 0, 1, false, false, COLLISION_WALL},
        {"fake wall is empty", 1, 1, false, false, COLLISION_EMPTY},
        {"empty cell", 3, 0, false, false, COLLISION_EMPTY},
        {"unknown tile id reads empty", 2, 0, false, false, COLLISION_EMPTY},
        {"floor", 5, 2, false, false, COLLISION_FLOOR},
        {"key door without a key", 4, 1, false, false, COLLISION_WALL},
        {"key door with a key", 4, 1, true, false, COLLISION_EMPTY},
        {"fake key door without a key", 5, 1, false, false, COLLISION_EMPTY},
        {"ladder top carries who is not climbing", 2, 2, false, false, COLLISION_FLOOR},
        {"ladder top lets a climber through", 2, 2, false, true, COLLISION_CLIMB},
        {"ladder below its top", 2, 3, false, false, COLLISION_CLIMB},
        {"ladder in row 0 has a floor top", 0, 0, false, false, COLLISION_FLOOR},
        {"one row below the map wraps to row 0", 0, 4, false, false, COLLISION_FLOOR},
        {"one row above the map wraps to the last row", 5, -1, false, false, COLLISION_WALL},
        {"several heights below", 5, 11, false, false, COLLISION_WALL},
        {"several heights above", 4, -7, false, false, COLLISION_WALL},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, mGame->CollisionAt(c.col, c.row, c.hasKey, c.isClimbing)) << c.name;
}

// With zero rows there is no height to wrap by, so a row number must not be reduced modulo the
// height. The column test still applies: columns 0 to 2 read empty at every row tried, and column
// 3 is already outside.
TEST_F(GameCollisionTest, AMapWithoutRowsReadsEmptyInsideAndWallOutside)
{
    const std::string path =
        mDir.WriteFile("levels/flat.xml", "<tilemap tilecountx=\"3\" tilecounty=\"0\"><tiles layer=\"0\"/></tilemap>");
    mGame = Game::Create(path);
    ASSERT_NE(nullptr, mGame);
    ASSERT_EQ(0, mGame->GetHeightInTiles());
    EXPECT_EQ(COLLISION_EMPTY, mGame->CollisionAt(0, 0, false, false));
    EXPECT_EQ(COLLISION_EMPTY, mGame->CollisionAt(2, -9, false, false));
    EXPECT_EQ(COLLISION_EMPTY, mGame->CollisionAt(1, 12, false, false));
    EXPECT_EQ(COLLISION_WALL, mGame->CollisionAt(3, 0, false, false));
    EXPECT_TRUE(mGame->CanMoveDown(Box(0, 0, 6, 8), false));
    // Nothing is checked after these frames; the test passes here by getting through them.
    Step({}, 3);  // the frame update copes with it as well
}

enum Direction
{
    LEFT,
    RIGHT,
    UP,
    DOWN
};

// Tiles stop a box only where its edge meets a cell boundary. Moving left from x 16 enters column
// 15, in the wall's cell, and is refused; from x 17 the next column is 16, still in the free cell.
// At x 9 the box is already inside the wall's cell, so the move to column 8 crosses no boundary
// and is allowed.
TEST_F(GameCollisionTest, MovementQueriesRefuseOnlyBlockingCellsRightNextToTheBox)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> rows;
        CollisionRect box;
        Direction direction;
        // Passed on for DOWN alone; the other three queries take no such argument.
        bool dropThrough;
        bool expected;
    };
    // Each map is 4 by 4 cells, or 32 by 32 pixels, so a 6-wide box at x 26 ends on the last
    // column, 31.
    const std::vector<std::string> open = {"....", "....", "....", "...."};
    const std::vector<std::string> wallInColumn1 = {".#..", ".#..", ".#..", ".#.."};
    const std::vector<std::string> floorRow = {"....", "....", "====", "...."};
    const std::vector<std::string> wallRow = {"....", "....", "####", "...."};
    const std::vector<std::string> ladder = {"....", "..H.", "..H.", "...."};
    const std::vector<std::string> door = {"....", "..D.", "....", "...."};
    const std::vector<std::string> groundAtTop = {"####", "....", "....", "...."};
    // The full 8 pixels of width matter: the box ends on column 15, right beside the door's cell
    // at 16. A 6-wide box at x 8 would end on column 13 and never ask about the door.
    CollisionRect keyBox = Box(8, 8, 8, 8);
    keyBox.hasKey = true;
    // Rows 0 to 7, so its bottom edge meets the ladder top at row 8. The same box without the
    // climbing flag is carried there.
    CollisionRect climbingOnLadderTop = Box(16, 0, 6, 8);
    climbingOnLadderTop.isClimbing = true;
    // The last two kinds of case depend on wrapping. A box on rows 24 to 31 asks about row 32,
    // which is cell row 4 and reads as row 0, here solid ground. Going up from row 0 asks about
    // the last cell row, which is empty in this map.
    const Case cases[] = {
        {"box at x 0 cannot move left", open, Box(0, 8, 6, 8), LEFT, false, false},
        {"box at the last column cannot move right", open, Box(26, 8, 6, 8), RIGHT, false, false},
        {"box one pixel from the right edge moves right", open, Box(25, 8, 6, 8), RIGHT, false, true},
        {"wall one pixel away is not checked", wallInColumn1, Box(17, 8, 6, 8), LEFT, false, true},
        {"wall right next to the box refuses", wallInColumn1, Box(16, 8, 6, 8), LEFT, false, false},
        {"wall on the right refuses", wallInColumn1, Box(2, 8, 6, 8), RIGHT, false, false},
        {"box inside a wall is not held back", wallInColumn1, Box(9, 8, 6, 8), LEFT, false, true},
        {"floor carries a box", floorRow, Box(4, 8, 6, 8), DOWN, false, false},
        {"floor lets a dropping box through", floorRow, Box(4, 8, 6, 8), DOWN, true, true},
        {"floor is passable upward", floorRow, Box(4, 24, 6, 8), UP, false, true},
        {"floor is passable sideways", floorRow, Box(8, 16, 6, 8), RIGHT, false, true},
        {"wall refuses upward", wallRow, Box(4, 24, 6, 8), UP, false, false},
        {"wall refuses downward even when dropping", wallRow, Box(4, 8, 6, 8), DOWN, true, false},
        {"a box that does not touch the ground falls", wallRow, Box(4, 7, 6, 8), DOWN, false, true},
        {"ladder top carries a box that is not climbing", ladder, Box(16, 0, 6, 8), DOWN, false, false},
        {"ladder top lets a dropping box through", ladder, Box(16, 0, 6, 8), DOWN, true, true},
        {"ladder top lets a climber through", ladder, climbingOnLadderTop, DOWN, false, true},
        {"lower ladder cell does not carry", ladder, Box(16, 8, 6, 8), DOWN, false, true},
        {"key door is a wall without a key", door, Box(8, 8, 8, 8), RIGHT, false, false},
        {"key door opens for a key holder", door, keyBox, RIGHT, false, true},
        {"standing at the very bottom rests on row 0", groundAtTop, Box(4, 24, 6, 8), DOWN, false, false},
        {"rising out of the top meets the last row", wallRow, Box(4, 0, 6, 8), UP, false, true},
    };
    for (const Case& c : cases)
    {
        // Every case gets a freshly loaded level, and a failed load ends the test, because the
        // queries below need a level to ask.
        ASSERT_NE(nullptr, LoadLevel(c.rows)) << c.name;
        bool result = false;
        switch (c.direction)
        {
        case LEFT: result = mGame->CanMoveLeft(c.box); break;
        case RIGHT: result = mGame->CanMoveRight(c.box); break;
        case UP: result = mGame->CanMoveUp(c.box); break;
        case DOWN: result = mGame->CanMoveDown(c.box, c.dropThrough); break;
        }
        EXPECT_EQ(c.expected, result) << c.name;
    }
}

// A push block resting on the ground at cell (2, 2): its box spans columns 16..23, rows 16..23.
class GameSolidSpriteTest : public GameCollisionTest
{
protected:
    // A fatal failure in the base SetUp returns from that function alone, so it has to be checked
    // before going on. If SetUp itself fails fatally, googletest skips the test body, which is why
    // the tests can use mBlock without a null check.
    void SetUp() override
    {
        GameCollisionTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_NE(nullptr, LoadLevel({
                               "P.......",
                               "........",
                               "..O.....",
                               "########",
                           }));
        Step();  // the block finds the ground and becomes pushable
        mBlock = FindObject<PushBlock>(mGame);
        ASSERT_NE(nullptr, mBlock);
        // A block's position is not its box's corner: x lies 4 pixels right of the box's first
        // column, and y is the box's bottom row. Position (20, 23) therefore means columns 16 to
        // 23 and rows 16 to 23.
        ASSERT_EQ(20, mBlock->GetX());
        ASSERT_EQ(23, mBlock->GetY());
    }

    // Belongs to the loaded level and is looked up again for every test; nothing here deletes it.
    PushBlock* mBlock = nullptr;
};

// With canPush set, the movement query is not a pure question: a successful push has already moved
// the block when it returns. The two halves depend on each other, as the second pusher is placed
// against the block's new position.
TEST_F(GameSolidSpriteTest, PushingBoxMovesTheBlockOnePixelAndIsAllowed)
{
    CollisionRect pusher = Box(24, 16, 6, 8);
    pusher.canPush = true;
    EXPECT_TRUE(mGame->CanMoveLeft(pusher));
    EXPECT_EQ(19, mBlock->GetX());

    // Assigning a new Box clears canPush, so it has to be set again.
    pusher = Box(9, 16, 6, 8);  // right edge at column 14, next to the moved block's 15
    pusher.canPush = true;
    EXPECT_TRUE(mGame->CanMoveRight(pusher));
    EXPECT_EQ(20, mBlock->GetX());
}

// The boxes touch the block on either side, at column 24 and at column 15. Without canPush the
// answer is a refusal and the block's position is left alone.
TEST_F(GameSolidSpriteTest, BoxThatCannotPushIsStoppedAndTheBlockStays)
{
    EXPECT_FALSE(mGame->CanMoveLeft(Box(24, 16, 6, 8)));
    EXPECT_FALSE(mGame->CanMoveRight(Box(10, 16, 6, 8)));
    EXPECT_EQ(20, mBlock->GetX());
}

TEST_F(GameSolidSpriteTest, SolidSpriteBlocksFromAboveAndBelowUnlessIgnored)
{
    // The box ends on row 15, right above the block. Dropping through works for floors and ladder
    // tops but not for solid sprites, hence the true here.
    EXPECT_FALSE(mGame->CanMoveDown(Box(18, 8, 6, 8), true));
    // Row 24 lies inside the ground, but the query looks up at row 23, where there is no wall
    // tile, so the refusal comes from the block.
    EXPECT_FALSE(mGame->CanMoveUp(Box(18, 24, 6, 1)));
    EXPECT_TRUE(mGame->CanMoveDown(Box(24, 8, 6, 8), false)) << "columns do not overlap";
    // A sprite's collision rect names the sprite itself in its ignore field. Moved up 8 pixels, it
    // sits right on top of the block, so the next two checks use the same area and differ in that
    // field alone.
    CollisionRect own;
    mBlock->GetCollisionRect(own);
    own.y -= 8;
    EXPECT_FALSE(mGame->CanMoveDown(Box(own.x, own.y, 8, 8), false));
    EXPECT_TRUE(mGame->CanMoveDown(own, false)) << "the block itself is ignored";
}

TEST_F(GameSolidSpriteTest, BlockAgainstAWallIsNotPushedAndRefusesTheMove)
{
    // A wall right of the block: its push fails, so the pusher is stopped too.
    mGame->GetTileMap()->SetTile(LAYER_TILES, 3, 2, "wall");
    // Ends on column 15, beside the block's first column 16. The new wall's cell starts at column
    // 24, right after the block's last column 23, so the block has no pixel to give.
    CollisionRect pusher = Box(10, 16, 6, 8);
    pusher.canPush = true;
    EXPECT_FALSE(mGame->CanMoveRight(pusher));
    EXPECT_EQ(20, mBlock->GetX());
}

// Unlike the movement queries, this looks at the cells under the box itself and not at its
// neighbours, and it does not wrap rows. The box on rows -8 to -1 would find the ladder in the
// bottom row, at column 3, if it did.
TEST_F(GameCollisionTest, IsOnLadderLooksAtTheCoveredCellsOnly)
{
    const LevelLegend extra = {{'h', {"climb", "fake"}}};
    ASSERT_NE(nullptr, LoadLevel(
                           {
                               "......",
                               "..H...",
                               "....h.",
                               "...H..",
                           },
                           extra));
    struct Case
    {
        const char* name;
        CollisionRect box;
        bool expected;
    };
    // The ladder in cell (2, 1) covers columns 16 to 23 and rows 8 to 15. A 7-wide box at x 10
    // ends on column 16 and counts; a 6-wide one ends on column 15 and does not.
    const Case cases[] = {
        {"box over the ladder cell", Box(16, 8, 6, 8), true},
        {"box sharing one pixel column with it", Box(10, 8, 7, 8), true},
        {"box sharing one pixel row with it", Box(16, 0, 6, 9), true},
        {"box right next to it on the left", Box(10, 8, 6, 8), false},
        {"box right next to it above", Box(16, 0, 6, 8), false},
        {"a fake mark does not matter", Box(32, 16, 6, 8), true},
        {"no wrap: above the map misses the bottom ladder", Box(24, -8, 6, 8), false},
        {"no wrap: below the map misses row 0", Box(16, 32, 6, 8), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, mGame->IsOnLadder(c.box)) << c.name;
}

// The level is not stepped before the table runs, so the slime is still in its starting place.
// Sharing a single pixel column or row is an overlap: a 7-wide box at x 10 ends on column 16, the
// slime's first, while at x 9 it ends on 15 and misses.
TEST_F(GameCollisionTest, HarmfulOverlapCountsInclusiveSpans)
{
    // The slime stands on the ground at cell (2, 2): box columns 16..23, rows 20..23.
    ASSERT_NE(nullptr, LoadLevel({
                           "P.......",
                           "........",
                           "..>.....",
                           "########",
                       }));
    Slime* slime = FindObject<Slime>(mGame);
    ASSERT_NE(nullptr, slime);
    CollisionRect slimeBox;
    slime->GetCollisionRect(slimeBox);
    ASSERT_EQ(16, slimeBox.x);
    ASSERT_EQ(20, slimeBox.y);
    struct Case
    {
        const char* name;
        CollisionRect box;
        bool expected;
    };
    const Case cases[] = {
        {"last column on its first column", Box(10, 16, 7, 8), true}, {"one column short", Box(9, 16, 7, 8), false},
        {"first column on its last column", Box(23, 16, 6, 8), true}, {"one column past", Box(24, 16, 6, 8), false},
        {"last row on its first row", Box(16, 13, 6, 8), true},       {"one row above", Box(16, 12, 6, 8), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, mGame->OverlapsHarmful(c.box)) << c.name;

    mGame->KillHarmful(Box(9, 16, 7, 8));
    Step();
    EXPECT_EQ(1, CountObjects<Slime>(mGame)) << "a box that misses kills nothing";
    // This box reaches the slime's first column and no further, so the hit relies on the slime not
    // having crawled right in the single step above.
    mGame->KillHarmful(Box(10, 16, 7, 8));
    // KillHarmful leaves the object in the list; the next step takes it out, so a count taken in
    // between still includes it.
    EXPECT_EQ(1, CountObjects<Slime>(mGame)) << "the slime stays until the removal step";
    Step();
    EXPECT_EQ(0, CountObjects<Slime>(mGame));
}

namespace
{
// The answers a walk of the whole object list gives, in its order: what the level's sprite grids
// must reproduce however the sprites moved.
bool AnySolidTouches(const Game* game, const CollisionRect& box,
                     bool (*touches)(const CollisionRect&, const CollisionRect&))
{
    // The list can hold objects that are not sprites; the cast gives null for them and they are
    // skipped. The touches function decides which side of the box is meant, with the box as its
    // first argument and the sprite's as its second.
    for (int i = 0; i < game->GetObjectCount(); i++)
    {
        const Sprite* sprite = dynamic_cast<const Sprite*>(game->GetObject(i));
        CollisionRect other;
        if (sprite && sprite->IsSolid() && sprite != box.ignore && touches(box, sprite->GetCollisionRect(other)))
            return true;
    }
    return false;
}

bool AnyHarmfulOverlaps(const Game* game, const CollisionRect& box)
{
    for (int i = 0; i < game->GetObjectCount(); i++)
    {
        const Sprite* sprite = dynamic_cast<const Sprite*>(game->GetObject(i));
        CollisionRect other;
        if (sprite && sprite->IsHarmful() && Overlaps(box, sprite->GetCollisionRect(other)))
            return true;
    }
    return false;
}
}  // namespace

// Blocks fall, slide and pile up, enemies walk, climb, chase and wrap, bullets fly in from outside
// the level: after every frame, boxes of several sizes swept over the level (and, for the harmful
// query, past its edges) get the answers of a walk of the object list, which the queries gave
// before they had grids. The map has floors and ladders but no walls, so inside it no tile ever
// refuses a move up, down through floors or sideways, and the sprites alone decide. The boxes
// cannot push, so a sideways query only asks.
TEST_F(GameCollisionTest, SpriteQueriesAnswerAsAWalkOfTheObjectListWhereverTheSpritesMoved)
{
    ASSERT_NE(nullptr, LoadLevel({
                           "....................",
                           "..........H.........",
                           "=====.....H....=====",
                           "..........H.........",
                           "....======H======...",
                           "..........H.........",
                           "P.........H.........",
                           "====================",
                       }));
    // Fixes the random numbers drawn from here on, so that a reported frame and box can be
    // reproduced.
    SeedRandom(7);
    const int width = mGame->GetWidthInTiles() * TILE_SIZE, height = mGame->GetHeightInTiles() * TILE_SIZE;
    for (int i = 0; i < 60; i++)
    {
        // Both strides share no factor with their ranges (152 and 56), which scatters the sprites:
        // x stays within 4 to 155 with no value repeated, and y within 4 to 59. For i = 7 this
        // gives x 111 and y 53, and a lightning block.
        const int x = 4 + (i * 37) % (width - 8), y = 4 + (i * 23) % (height - 8);
        switch (i % 6)
        {
        case 0: mGame->AddObject(new PushBlock(mGame, x, y)); break;
        case 1: mGame->AddObject(new LightningBlock(mGame, x, y)); break;
        case 2: mGame->AddObject(new Slime(mGame, x, y, i % 4 == 0)); break;
        case 3: mGame->AddObject(new Knight(mGame, x, y)); break;
        case 4: mGame->AddObject(new Mask(mGame, x, y)); break;
        default: mGame->AddObject(new Bullet(mGame)); break;
        }
    }
    // Widths from a single pixel up to 30, which spans four or five tile cells depending on where
    // the box starts.
    const int sizes[][2] = {{6, 8}, {8, 8}, {1, 1}, {30, 3}};
    int mismatches = 0, blocked = 0, beside = 0, harmed = 0;
    // The frame in which a mismatch appears is still swept to its end; after that the loop stops.
    for (int frame = 0; frame < 90 && mismatches == 0; frame++)
    {
        // Objects added above join the level during a step, so the step has to come before the
        // sweep.
        Step({}, 1);
        for (const auto& size : sizes)
            for (int y = -12; y < height + 12; y += 5)
                for (int x = -40; x < width + 40; x += 3)
                {
                    const CollisionRect box = Box(x, y, size[0], size[1]);
                    const bool harm = mGame->OverlapsHarmful(box);
                    bool same = harm == AnyHarmfulOverlaps(mGame, box);
                    // Columns outside the map read as walls and would refuse a move with no sprite
                    // involved, so the vertical queries are compared only for boxes that fit
                    // between the sides. Rows need no such limit, since they wrap and the map has
                    // no walls.
                    if (x >= 0 && x + size[0] <= width)
                    {
                        const bool under = AnySolidTouches(mGame, box, TouchesBottom);
                        // Dropping through is on so that floors and ladder tops do not refuse the
                        // move and hide the sprites' answer.
                        same = same && mGame->CanMoveDown(box, true) == !under;
                        same = same && mGame->CanMoveUp(box) == !AnySolidTouches(mGame, box, TouchesTop);
                        blocked += under ? 1 : 0;
                    }
                    // One column narrower on each side than the test above, because a sideways
                    // query looks one column past the box. An 8-wide box at x 152 still fits the
                    // map, but its right neighbour is column 160, which reads as a wall.
                    if (x >= 1 && x + size[0] < width)
                    {
                        const bool left = AnySolidTouches(mGame, box, TouchesLeft);
                        same = same && mGame->CanMoveLeft(box) == !left;
                        same = same && mGame->CanMoveRight(box) == !AnySolidTouches(mGame, box, TouchesRight);
                        beside += left ? 1 : 0;
                    }
                    harmed += harm ? 1 : 0;
                    // Counts every mismatch but reports just the first five, which keeps the
                    // output readable when a whole frame goes wrong.
                    if (!same && ++mismatches <= 5)
                        ADD_FAILURE() << "frame " << frame << ": box at " << x << ", " << y << ", " << size[0] << " x "
                                      << size[1];
                }
    }
    EXPECT_EQ(0, mismatches);
    // If no box ever met a sprite, both sides would agree on every query and prove nothing; these
    // three counts rule that out.
    EXPECT_GT(blocked, 0) << "the sweep never met a solid sprite";
    EXPECT_GT(beside, 0) << "the sweep never stood beside a solid sprite";
    EXPECT_GT(harmed, 0) << "the sweep never met a harmful sprite";
}
