// bullet.h -- a harmful projectile that drifts in from a side and dashes once lined up with the player
#pragma once

#include "game/sprite.h"

class Bullet : public Sprite
{
public:
    static constexpr int OUTSIDE_MARGIN = 100;  // pixels beyond the level after which a bullet comes back

    // Places itself on its first update.
    explicit Bullet(Game* game);

    void Update() override;
    bool WrapsVertically() const override { return false; }
    bool IsHarmful() const override { return true; }

    int GetDX() const { return mDX; }
    int GetDY() const { return mDY; }
    bool IsLockedOn() const { return mLockedOn; }  // read by the tests and the replay tool

private:
    // Enters again beyond the side of the level away from the player.
    void Respawn();
    // Locks on when lined up with the player's row or column.
    void AimAtPlayer();

    int mDX;
    int mDY;
    bool mLockedOn;
};
