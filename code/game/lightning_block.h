// lightning_block.h -- a solid block that, once pushed, slides until it hits something, removing enemies on its way
#pragma once

#include "game/sprite.h"

class LightningBlock : public Sprite
{
public:
    static constexpr int SLIDE_STEPS = 2;  // pixels per frame while sliding

    LightningBlock(Game* game, int x, int y);

    // Falls while nothing holds it; slides while resting after a push.
    void Update() override;
    // The sprite box, ignoring itself and pushing what it runs into.
    CollisionRect& GetCollisionRect(CollisionRect& rect) const override;
    bool IsPushable() const override { return !mFalling; }
    // Direction 0 left, 1 right; a successful push starts the slide that way.
    bool Push(int direction) override;
    bool IsSolid() const override { return true; }

    bool IsFalling() const { return mFalling; }
    bool IsSliding() const { return mSliding; }
    int GetSlideDir() const { return mSlideDir; }

private:
    bool mFalling;
    bool mSliding;
    int mSlideDir;  // 0 left, 1 right
};
