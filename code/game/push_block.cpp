// push_block.cpp -- fall, and move one pixel per push unless an enemy is in the way
#include "game/push_block.h"

#include "game/game.h"
#include "utils/asset_paths.h"

PushBlock::PushBlock(Game* game, int x, int y) : FallingBlock(game, SPRITES_PUSH_BLOCK, x, y) {}

bool PushBlock::Push(int direction)
{
    CollisionRect box;
    GetCollisionRect(box);
    int step = 0;
    if (direction == 0)
    {
        if (!mGame->CanMoveLeft(box))
            return false;
        step = -1;
    }
    else if (direction == 1)
    {
        if (!mGame->CanMoveRight(box))
            return false;
        step = 1;
    }
    else
    {
        return false;
    }

    SetPosition(mX + step, mY);
    // A block must not be shoved onto an enemy.
    if (mGame->OverlapsHarmful(GetCollisionRect(box)))
    {
        SetPosition(mX - step, mY);
        return false;
    }
    return true;
}
