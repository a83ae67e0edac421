// eightball.h -- a harmful ball bouncing diagonally off walls, floors and solid sprites
#pragma once

#include "game/sprite.h"

class Eightball : public Sprite
{
public:
    // Starts in a random diagonal direction.
    Eightball(Game* game, int x, int y);

    // Moves one pixel on each axis on two frames out of three; each axis reflects on its own.
    void Update() override;
    bool IsHarmful() const override { return true; }

    int GetDX() const { return mDX; }
    int GetDY() const { return mDY; }

private:
    int mDX;  // -1 or 1
    int mDY;  // -1 or 1
};
