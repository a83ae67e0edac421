// tile_change_effect.h -- a one-shot animation where a switch changed a tile
#pragma once

#include "game/sprite.h"

class TileChangeEffect : public Sprite
{
public:
    // (x, y) is the bottom-centre pixel of the changed cell.
    TileChangeEffect(Game* game, int x, int y);

    // Removes itself once its animation has played.
    void Update() override;
};
