// mask.cpp -- hold still while watched, chase through walls while the player looks away
#include "game/mask.h"

#include "game/game.h"
#include "game/player.h"
#include "utils/assert.h"
#include "utils/asset_paths.h"

namespace
{
// Moves an enemy only while the player's back is turned to it. Each update compares the player's
// facing with the side the mask is on, and that answer alone switches between waiting and chasing.
// A chase moves at most one pixel per axis, on every fourth tick.
const int CHASE_STEP_FRAMES = 4;
}

Mask::Mask(Game* game, int x, int y) : Sprite(game, SPRITES_MASK, 8, 8, x, y, true), mState(MASK_STOP)
{
    SetAnimation("stop.anim", true);
}

void Mask::Update()
{
    Sprite::Update();

    switch (mState)
    {
    case MASK_STOP:
        if (IsPlayerLookingAway())
            StartChase();
        break;
    case MASK_CHASE: ChaseStep(); break;
    default: ASSERT(false); break;
    }
}

// At equal x neither test holds, so a mask directly above or below the player counts as watched
// and stops.
bool Mask::IsPlayerLookingAway() const
{
    Player* player = mGame->GetPlayer();
    if (!player)
        return false;
    if (player->GetX() < mX && !player->IsFacingRight())
        return true;
    if (player->GetX() > mX && player->IsFacingRight())
        return true;
    return false;
}

// Straight at the player, through anything, diagonally when both axes differ.
void Mask::ChaseStep()
{
    if (!IsPlayerLookingAway())
    {
        StartStop();
        return;
    }
    if (mTicks % CHASE_STEP_FRAMES != 0)
        return;

    // Not null here, since IsPlayerLookingAway returns false without a player.
    Player* player = mGame->GetPlayer();
    if (player->GetX() < mX)
        SetPosition(mX - 1, mY);
    else if (player->GetX() > mX)
        SetPosition(mX + 1, mY);
    if (player->GetY() < mY)
        SetPosition(mX, mY - 1);
    else if (player->GetY() > mY)
        SetPosition(mX, mY + 1);
}

void Mask::StartStop()
{
    mState = MASK_STOP;
    SetAnimation("stop.anim", true);
}

void Mask::StartChase()
{
    mState = MASK_CHASE;
    SetAnimation("chase.anim", true);
}
