// knight.h -- a harmful walker that follows the player along its floor and climbs ladders
#pragma once

#include "game/sprite.h"

enum KnightState
{
    KNIGHT_WALK = 0,
    KNIGHT_CLIMB = 1,
    KNIGHT_FALL = 2
};

class Knight : public Sprite
{
public:
    static constexpr int DECISION_FRAMES = 180;  // a knight that cannot see the player redraws its intent this often

    Knight(Game* game, int x, int y);

    void Update() override;
    // The sprite box, climbing while on a ladder.
    CollisionRect& GetCollisionRect(CollisionRect& rect) const override;
    bool IsHarmful() const override { return true; }

    KnightState GetState() const { return mState; }
    int GetWalkDir() const { return mWalkDir; }    // 0 left, 1 right, 2 stay; read by the tests only
    int GetClimbDir() const { return mClimbDir; }  // 0 up, 1 down, 2 none; read by the tests only

private:
    void ChooseDirections();
    bool TryStartClimb();
    bool WalkStep();
    void StartWalk();
    void UpdateWalking();
    void UpdateFalling();
    void UpdateClimbing();
    bool IsBoxOnLadder() const;

    KnightState mState;
    int mWalkDir;
    int mClimbDir;
};
