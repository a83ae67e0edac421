// falling_block.h -- what the push block and the lightning block share: a solid box that falls
#pragma once

#include "game/sprite.h"

// A solid block that falls one pixel per frame while nothing holds it and can be pushed only while
// it rests. Its box ignores itself and pushes what it runs into.
class FallingBlock : public Sprite
{
public:
    FallingBlock(Game* game, const char* folder, int x, int y);

    // The animation's own step, then the fall.
    void Update() override;
    CollisionRect& GetCollisionRect(CollisionRect& rect) const override;
    bool IsPushable() const override { return !mFalling; }
    bool IsSolid() const override { return true; }

    bool IsFalling() const { return mFalling; }  // read by the tests only

protected:
    bool mFalling;  // it fell in the last update; a new block starts falling
};
