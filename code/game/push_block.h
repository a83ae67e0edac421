// push_block.h -- a solid block that falls and is pushed one pixel per step, never into an enemy
#pragma once

#include "game/falling_block.h"

// Falls 1 pixel per frame while nothing holds it (FallingBlock).
class PushBlock : public FallingBlock
{
public:
    PushBlock(Game* game, int x, int y);

    // Direction 0 left, 1 right; true when the block moved one pixel.
    bool Push(int direction) override;
};
