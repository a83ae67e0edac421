// slime.h -- a harmful crawler that turns at obstacles and falls off edges
#pragma once

#include "game/sprite.h"

class Slime : public Sprite
{
public:
    Slime(Game* game, int x, int y, bool facingRight);

    // Falls whenever nothing holds it; otherwise crawls 1 pixel every 3 frames.
    void Update() override;
    bool IsHarmful() const override { return true; }
};
