// slime.cpp -- crawl, turn at obstacles, fall off edges
#include "game/slime.h"

#include "utils/asset_paths.h"

// Each update runs the shared sprite step first, then tries to fall one pixel; only a held slime
// crawls, and a refused step flips mFacingRight instead.
Slime::Slime(Game* game, int x, int y, bool facingRight) : Sprite(game, SPRITES_SLIME, 8, 4, x, y, facingRight)
{
    SetAnimation("default.anim", true);
}

void Slime::Update()
{
    Sprite::Update();

    if (MoveDown(false))
        return;

    if (mTicks % 3 == 0)
    {
        bool moved = mFacingRight ? MoveRight() : MoveLeft();
        if (!moved)
            mFacingRight = !mFacingRight;
    }
}
