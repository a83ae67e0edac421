// eightball.cpp -- diagonal bouncing at two pixels out of every three frames
#include "game/eightball.h"

#include "utils/asset_paths.h"
#include "utils/math.h"

// Moves a ball diagonally, each axis turning round by itself when its step is refused.
Eightball::Eightball(Game* game, int x, int y) : Sprite(game, SPRITES_EIGHTBALL, 8, 8, x, y, true)
{
    SetAnimation("default.anim", true);
    mDX = RandomInt(0, 99) < 50 ? 1 : -1;
    mDY = RandomInt(0, 99) < 50 ? 1 : -1;
}

void Eightball::Update()
{
    Sprite::Update();

    // Ticks 0 and 1 of every three move and tick 2 rests: six ticks give at most four pixels per
    // axis.
    if (mTicks % 3 == 2)
        return;

    bool moved = (mDX == -1) ? MoveLeft() : MoveRight();
    if (!moved)
        mDX = -mDX;

    moved = (mDY == -1) ? MoveUp() : MoveDown(false);
    if (!moved)
        mDY = -mDY;
}
