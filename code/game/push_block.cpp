// push_block.cpp -- fall, and move one pixel per push unless an enemy is in the way
#include "game/push_block.h"

#include "game/game.h"
#include "utils/asset_paths.h"

PushBlock::PushBlock(Game* game, int x, int y)
    : Sprite(game, SPRITES_PUSH_BLOCK, 8, 8, x, y, true),
      mFalling(true)
{
    SetAnimation("default.anim", true);
}

void PushBlock::Update()
{
    Sprite::Update();

    CollisionRect box;
    if (mGame->CanMoveDown(GetCollisionRect(box), false))
    {
        mY += 1;
        mFalling = true;
    }
    else
    {
        mFalling = false;
    }
}

CollisionRect& PushBlock::GetCollisionRect(CollisionRect& rect) const
{
    Sprite::GetCollisionRect(rect);
    rect.ignore = this;
    rect.canPush = true;
    return rect;
}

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

    mX += step;
    // A block must not be shoved onto an enemy.
    if (mGame->OverlapsHarmful(GetCollisionRect(box)))
    {
        mX -= step;
        return false;
    }
    return true;
}
