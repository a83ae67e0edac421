// push_block.h -- a solid block that falls and is pushed one pixel per step, never into an enemy
#pragma once

#include "game/sprite.h"

class PushBlock : public Sprite
{
public:
    PushBlock(Game* game, int x, int y);

    // Falls 1 pixel per frame while nothing holds it.
    void Update() override;
    // The sprite box, ignoring itself and pushing what it runs into.
    CollisionRect& GetCollisionRect(CollisionRect& rect) const override;
    bool IsPushable() const override { return !mFalling; }
    // Direction 0 left, 1 right; true when the block moved one pixel.
    bool Push(int direction) override;
    bool IsSolid() const override { return true; }

    bool IsFalling() const { return mFalling; }

private:
    bool mFalling;
};
