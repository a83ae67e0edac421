// lightning_block.h -- a solid block that, once pushed, slides until it hits something, removing enemies on its way
#pragma once

#include "game/falling_block.h"

class LightningBlock : public FallingBlock
{
public:
    static constexpr int SLIDE_STEPS = 2;  // pixels per frame while sliding

    LightningBlock(Game* game, int x, int y);

    // Falls while nothing holds it (FallingBlock); slides while resting after a push.
    void Update() override;
    // Direction 0 left, 1 right; a successful push starts the slide that way.
    bool Push(int direction) override;

    bool IsSliding() const { return mSliding; }    // read by the tests only
    int GetSlideDir() const { return mSlideDir; }  // read by the tests only

private:
    bool mSliding;
    int mSlideDir;  // 0 left, 1 right
};
