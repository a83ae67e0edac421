// game_collision.cpp -- the level's movement and contact queries on boxes and tile cells
#include "game/game.h"

#include "game/sprite.h"
#include "game/tile_map.h"

// Pixel to cell, rounding toward minus infinity so that pixel -1 lies in cell -1.
int Game::CellOf(int pixel) { return (pixel >= 0) ? pixel / TILE_SIZE : -((-pixel + TILE_SIZE - 1) / TILE_SIZE); }

namespace
{

CollisionRect PixelBox(int x, int y, int width, int height)
{
    CollisionRect box = {x, y, width, height, false, false, false, nullptr};
    return box;
}

CollisionRect CellBox(int col, int row) { return PixelBox(col * TILE_SIZE, row * TILE_SIZE, TILE_SIZE, TILE_SIZE); }

bool RowsOverlap(const CollisionRect& a, const CollisionRect& b)
{
    return a.y + a.height - 1 >= b.y && b.y + b.height - 1 >= a.y;
}

bool ColumnsOverlap(const CollisionRect& a, const CollisionRect& b)
{
    return a.x + a.width - 1 >= b.x && b.x + b.width - 1 >= a.x;
}

}  // namespace

bool Overlaps(const CollisionRect& a, const CollisionRect& b) { return ColumnsOverlap(a, b) && RowsOverlap(a, b); }

bool TouchesLeft(const CollisionRect& a, const CollisionRect& b) { return a.x == b.x + b.width && RowsOverlap(a, b); }

bool TouchesRight(const CollisionRect& a, const CollisionRect& b) { return a.x + a.width == b.x && RowsOverlap(a, b); }

bool TouchesTop(const CollisionRect& a, const CollisionRect& b)
{
    return a.y == b.y + b.height && ColumnsOverlap(a, b);
}

bool TouchesBottom(const CollisionRect& a, const CollisionRect& b)
{
    return a.y + a.height == b.y && ColumnsOverlap(a, b);
}

bool Game::IsMarker(int col, int row, const char* id) const
{
    const TileDef* marker = mTileMap->GetTile(LAYER_MARKERS, col, row);
    return marker && marker->id == id;
}

TileCollision Game::CollisionAt(int col, int row, bool hasKey, bool isClimbing) const
{
    // The sides of the level are walls at every height.
    const int width = mTileMap->GetTileCountX();
    if (col < 0 || col >= width)
        return COLLISION_WALL;

    // The level wraps from bottom to top, as the sprites do. A map without rows has nothing
    // to wrap into.
    const int height = mTileMap->GetTileCountY();
    if (height <= 0)
        return COLLISION_EMPTY;
    row %= height;
    if (row < 0)
        row += height;

    // A fake wall is drawn like a wall but nothing collides with it.
    if (IsMarker(col, row, "fake"))
        return COLLISION_EMPTY;

    const TileDef* tile = mTileMap->GetTile(LAYER_TILES, col, row);
    if (!tile)
        return COLLISION_EMPTY;
    if (tile->collision == COLLISION_KEY_DOOR)
        return hasKey ? COLLISION_EMPTY : COLLISION_WALL;
    if (tile->collision == COLLISION_CLIMB && !isClimbing)
    {
        // The top of a ladder carries whoever is not climbing it.
        const TileDef* above = mTileMap->GetTile(LAYER_TILES, col, row - 1);
        return (above && above->collision == COLLISION_CLIMB) ? COLLISION_CLIMB : COLLISION_FLOOR;
    }
    return tile->collision;
}

// Shared by the two sideways queries: direction 0 is left, 1 is right; col is the column
// the box would step into.
bool Game::CanMoveSideways(const CollisionRect& box, int col, int direction)
{
    bool (*touches)(const CollisionRect&, const CollisionRect&) = (direction == 0) ? TouchesLeft : TouchesRight;

    // Tiles are checked before anything is pushed.
    const int lastRow = CellOf(box.y + box.height - 1);
    for (int row = CellOf(box.y); row <= lastRow; row++)
        if (CollisionAt(col, row, box.hasKey, box.isClimbing) == COLLISION_WALL && touches(box, CellBox(col, row)))
            return false;

    // Each touching solid sprite is pushed aside if it can be; the first that stays blocks. A push
    // may move others, so each next one is looked for afresh.
    const SpriteGrid::Side side = (direction == 0) ? SpriteGrid::LEFT : SpriteGrid::RIGHT;
    for (int i = 0; Sprite* sprite = FindTouchingSolid(box, side, i); i++)
        if (!(box.canPush && sprite->IsPushable() && sprite->Push(direction)))
            return false;
    return true;
}

Sprite* Game::FindTouchingSolid(const CollisionRect& box, SpriteGrid::Side side, int& index) const
{
    static bool (*const TOUCHES[])(const CollisionRect&, const CollisionRect&) = {TouchesLeft, TouchesRight, TouchesTop,
                                                                                  TouchesBottom};
    bool (*touches)(const CollisionRect&, const CollisionRect&) = TOUCHES[side];
    SpriteGrid::Corners corners;
    if (!mSolidGrid.MayTouch(box, side, corners))
        index = -1;
    else
        index = mSolidGrid.FindFirst(corners, index,
                                     [&box, touches](const Sprite* sprite, const CollisionRect& other)
                                     { return sprite != box.ignore && touches(box, other); });
    return index < 0 ? nullptr : mSolidGrid.Get(index);
}

bool Game::CanMoveLeft(const CollisionRect& box) { return CanMoveSideways(box, CellOf(box.x - 1), 0); }

bool Game::CanMoveRight(const CollisionRect& box) { return CanMoveSideways(box, CellOf(box.x + box.width), 1); }

bool Game::CanMoveUp(const CollisionRect& box) const
{
    const int row = CellOf(box.y - 1);
    const int lastCol = CellOf(box.x + box.width - 1);
    for (int col = CellOf(box.x); col <= lastCol; col++)
        if (CollisionAt(col, row, box.hasKey, box.isClimbing) == COLLISION_WALL && TouchesTop(box, CellBox(col, row)))
            return false;

    int first = 0;
    return !FindTouchingSolid(box, SpriteGrid::TOP, first);
}

bool Game::CanMoveDown(const CollisionRect& box, bool dropThrough) const
{
    const int row = CellOf(box.y + box.height);
    const int lastCol = CellOf(box.x + box.width - 1);
    for (int col = CellOf(box.x); col <= lastCol; col++)
    {
        const TileCollision k = CollisionAt(col, row, box.hasKey, box.isClimbing);
        const bool blocks = k == COLLISION_WALL || (k == COLLISION_FLOOR && !dropThrough);
        if (blocks && TouchesBottom(box, CellBox(col, row)))
            return false;
    }

    int first = 0;
    return !FindTouchingSolid(box, SpriteGrid::BOTTOM, first);
}

bool Game::IsOnLadder(const CollisionRect& box) const
{
    const int lastRow = CellOf(box.y + box.height - 1);
    const int lastCol = CellOf(box.x + box.width - 1);
    for (int row = CellOf(box.y); row <= lastRow; row++)
        for (int col = CellOf(box.x); col <= lastCol; col++)
        {
            const TileDef* tile = mTileMap->GetTile(LAYER_TILES, col, row);
            if (tile && tile->collision == COLLISION_CLIMB && Overlaps(box, CellBox(col, row)))
                return true;
        }
    return false;
}

namespace
{

// Whether a sprite's box overlaps the box given: the test of the harmful-sprite queries.
struct OverlapsBox
{
    const CollisionRect& box;
    bool operator()(const Sprite* /*sprite*/, const CollisionRect& other) const { return Overlaps(box, other); }
};

}  // namespace

bool Game::OverlapsHarmful(const CollisionRect& box) const
{
    SpriteGrid::Corners corners;
    return mHarmfulGrid.MayOverlap(box, corners) && mHarmfulGrid.FindFirst(corners, 0, OverlapsBox{box}) >= 0;
}

void Game::KillHarmful(const CollisionRect& box)
{
    // In the object list's order, as the removal queue has always been filled.
    SpriteGrid::Corners corners;
    if (!mHarmfulGrid.MayOverlap(box, corners))
        return;
    for (int i = 0; (i = mHarmfulGrid.FindFirst(corners, i, OverlapsBox{box})) >= 0; i++)
        RemoveObject(mHarmfulGrid.Get(i));
}
