// lightning_block.cpp -- fall, and once pushed slide at two pixels per frame, removing enemies on the way
#include "game/lightning_block.h"

#include "game/game.h"
#include "utils/asset_paths.h"

LightningBlock::LightningBlock(Game* game, int x, int y)
    : FallingBlock(game, SPRITES_LIGHTNING_BLOCK, x, y), mSliding(false), mSlideDir(0)
{
}

void LightningBlock::Update()
{
    FallingBlock::Update();

    CollisionRect box;
    // A falling block pauses its slide and picks it up again when it lands.
    for (int i = 0; i < SLIDE_STEPS; ++i)
    {
        if (mFalling || !mSliding)
            continue;

        GetCollisionRect(box);
        bool free = (mSlideDir == 0) ? mGame->CanMoveLeft(box) : mGame->CanMoveRight(box);
        if (free)
            SetPosition(mX + ((mSlideDir == 0) ? -1 : 1), mY);
        else
            mSliding = false;

        if (mSliding)
            mGame->KillHarmful(GetCollisionRect(box));
    }
}

bool LightningBlock::Push(int direction)
{
    CollisionRect box;
    GetCollisionRect(box);
    if (direction == 0 && mGame->CanMoveLeft(box))
    {
        SetPosition(mX - 1, mY);
        mSliding = true;
        mSlideDir = 0;
        return true;
    }
    if (direction == 1 && mGame->CanMoveRight(box))
    {
        SetPosition(mX + 1, mY);
        mSliding = true;
        mSlideDir = 1;
        return true;
    }
    return false;
}
