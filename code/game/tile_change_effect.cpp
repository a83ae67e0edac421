// tile_change_effect.cpp -- a one-shot animation that removes itself when done
#include "game/tile_change_effect.h"

#include "game/game.h"
#include "rendering/animation.h"
#include "utils/asset_paths.h"

TileChangeEffect::TileChangeEffect(Game* game, int x, int y)
    : Sprite(game, SPRITES_TILE_CHANGE_EFFECT, 8, 8, x, y, true)
{
    SetAnimation("default.anim", false);
}

void TileChangeEffect::Update()
{
    Sprite::Update();

    if (mAnimPlayer->IsFinished())
        mGame->RemoveObject(this);
}
