// bullet.cpp -- enter from the far side, drift, lock on to the player's row or column, dash, come back
#include "game/bullet.h"

#include <cstdlib>

#include "game/game.h"
#include "game/player.h"
#include "utils/asset_paths.h"
#include "utils/math.h"

namespace
{
const int DRIFT_FRAMES = 3;  // a drifting bullet moves one pixel this often
}

Bullet::Bullet(Game* game) : Sprite(game, SPRITES_BULLET, 8, 8, 0, 0, true), mDX(0), mDY(0), mLockedOn(false)
{
    SetAnimation("default.anim", true);
}

void Bullet::Update()
{
    Sprite::Update();

    // A new bullet has no course yet: this is how it first appears.
    if (mDX == 0 && mDY == 0)
        Respawn();

    int levelWidth = mGame->GetWidthInTiles() * mGame->GetTileSize();
    int levelHeight = mGame->GetHeightInTiles() * mGame->GetTileSize();
    if (mX < -OUTSIDE_MARGIN || mX > levelWidth + OUTSIDE_MARGIN || mY < -OUTSIDE_MARGIN ||
        mY > levelHeight + OUTSIDE_MARGIN)
        Respawn();

    bool locked = mLockedOn;
    if (locked || mTicks % DRIFT_FRAMES == 0)
    {
        SetPosition(mX + mDX, mY + mDY);
    }
    if (!locked)
        AimAtPlayer();
}

void Bullet::Respawn()
{
    mDX = 0;
    mDY = 0;
    mLockedOn = false;

    Player* player = mGame->GetPlayer();
    if (!player)
        return;

    int levelWidth = mGame->GetWidthInTiles() * mGame->GetTileSize();
    int levelHeight = mGame->GetHeightInTiles() * mGame->GetTileSize();
    int offset = RandomInt(10, 60);
    if (levelWidth * 0.5 > player->GetX())
    {
        mDX = -1;
        SetPosition(levelWidth + offset, mY);
    }
    else
    {
        mDX = 1;
        SetPosition(-offset, mY);
    }
    SetPosition(mX, RandomInt(8, levelHeight - 8));
}

void Bullet::AimAtPlayer()
{
    Player* player = mGame->GetPlayer();
    if (!player)
    {
        mGame->RemoveObject(this);
        return;
    }

    if (std::abs(mY - player->GetY()) < 2)
    {
        SetPosition(mX, player->GetY());
        mDY = 0;
        mDX = (player->GetX() >= mX) ? 1 : -1;
        mLockedOn = true;
    }
    else if (mX == player->GetX())
    {
        mDX = 0;
        mDY = (player->GetY() >= mY) ? 1 : -1;
        mLockedOn = true;
    }
}
