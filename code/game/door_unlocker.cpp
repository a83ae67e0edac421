// door_unlocker.cpp -- play the opening once, then spread the opening to the neighbouring key doors
#include "game/door_unlocker.h"

#include "game/game.h"
#include "rendering/animation.h"
#include "utils/asset_paths.h"

DoorUnlocker::DoorUnlocker(Game* game, int column, int row)
    : Sprite(game, SPRITES_DOOR_UNLOCKER, 8, 8, column * TILE_SIZE + TILE_SIZE / 2, row * TILE_SIZE + TILE_SIZE - 1,
             true),
      mColumn(column), mRow(row)
{
    SetAnimation("default.anim", false);
}

void DoorUnlocker::Update()
{
    Sprite::Update();

    if (mAnimPlayer->IsFinished())
    {
        OpenNeighbours();
        mGame->RemoveObject(this);
    }
}

// One ring of doors per animation length: each opened door starts its own unlocker.
void DoorUnlocker::OpenNeighbours()
{
    for (int dy = -1; dy <= 1; ++dy)
    {
        for (int dx = -1; dx <= 1; ++dx)
            mGame->OpenKeyDoor(mColumn + dx, mRow + dy);
    }
}
