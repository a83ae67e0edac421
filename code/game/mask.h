// mask.h -- a harmful ghost that flies through walls towards the player while it looks away
#pragma once

#include "game/sprite.h"

enum MaskState
{
    MASK_STOP = 0,
    MASK_CHASE = 1
};

class Mask : public Sprite
{
public:
    Mask(Game* game, int x, int y);

    void Update() override;
    bool IsHarmful() const override { return true; }

    MaskState GetState() const { return mState; }

private:
    bool IsPlayerLookingAway() const;
    void ChaseStep();
    void StartStop();
    void StartChase();

    MaskState mState;
};
