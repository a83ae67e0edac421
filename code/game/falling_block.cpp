// falling_block.cpp -- a solid block that falls one pixel per frame while nothing holds it
#include "game/falling_block.h"

#include "game/game.h"

FallingBlock::FallingBlock(Game* game, const char* folder, int x, int y)
    : Sprite(game, folder, 8, 8, x, y, true), mFalling(true)
{
    SetAnimation("default.anim", true);
}

void FallingBlock::Update()
{
    Sprite::Update();
    CollisionRect box;
    mFalling = mGame->CanMoveDown(GetCollisionRect(box), false);
    if (mFalling)
        SetPosition(mX, mY + 1);
}

CollisionRect& FallingBlock::GetCollisionRect(CollisionRect& rect) const
{
    Sprite::GetCollisionRect(rect);
    rect.ignore = this;
    rect.canPush = true;
    return rect;
}
