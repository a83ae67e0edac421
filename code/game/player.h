// player.h -- the character the user steers: walking, falling, jumping, climbing, casting, hearts
#pragma once

#include "game/sprite.h"

// The player's state machine; one handler per state runs every frame.
enum PlayerState
{
    STATE_STAND = 0,
    STATE_WALK = 1,
    STATE_FALL = 2,
    STATE_JUMP = 3,
    STATE_CLIMB = 4
};

// Steering in the air with the arrow keys; on at start-up, toggled by a typed word, kept across levels.
extern bool gAirControl;

class Player : public Sprite
{
public:
    static constexpr int INVULNERABLE_FRAMES = 120;     // after each lost heart
    static constexpr int GRACE_FALL_TICKS = 5;          // a fall keeps the ground jump while mFallTicks <= this
    static constexpr int UNLIMITED_JUMPS = 0x0FFFFFFF;  // the cape's jump allowance

    // Stands at the anchor (x, y), facing right, with three hearts.
    Player(Game* game, int x, int y);

    void Update() override;
    // The sprite, then the hearts display at the level's top-left corner.
    void Draw() override;
    // The sprite box with the key, the climbing state and the right to push blocks.
    CollisionRect& GetCollisionRect(CollisionRect& rect) const override;

    // Takes one hit unless invulnerable; the last heart removes the player from the level.
    void Hurt();
    void GiveKey();         // key doors open for the player's box
    void GiveDoubleJump();  // one air jump
    void GiveCape();        // unlimited air jumps
    void GiveSpeedBoots();  // walking and climbing at 1 pixel per frame

    PlayerState GetState() const { return mState; }
    int GetHearts() const { return mHearts; }
    int GetMaxHearts() const { return mMaxHearts; }                  // read by the tests only
    int GetInvulnerableTicks() const { return mInvulnerableTicks; }  // read by the tests only
    int GetJumpsUsed() const { return mJumpsUsed; }
    int GetMaxJumps() const { return mMaxJumps; }  // read by the tests only
    int GetFallTicks() const { return mFallTicks; }
    int GetJumpTicks() const { return mJumpTicks; }
    int GetJumpDir() const { return mJumpDir; }              // read by the tests only
    float GetVelocityY() const { return mVelocityY; }        // read by the tests only
    bool IsDroppingThrough() const { return mDropThrough; }  // read by the tests only
    bool HasKey() const { return mHasKey; }                  // read by the tests only
    bool HasSpeedBoots() const { return mHasSpeedBoots; }    // read by the tests only

private:
    // State entries.
    void StartStand();
    void StartWalk();
    void StartFall();
    void StartClimb();
    void StartJump(int dir);
    // Space on the ground: with Down held, a drop through the floor; otherwise a jump in dir.
    void DropOrJump(int jumpDir);

    // State handlers.
    void UpdateStand();
    void UpdateWalk();
    void UpdateFall();
    void UpdateJump();
    void UpdateClimb();

    // Left or right held: face and, on a stepping frame, step. False when neither is held.
    bool HandleWalkKeys();
    bool IsSteppingFrame() const;
    bool TryJump();
    bool TryClimb();
    void Land();
    void CheckTypedWords();

    PlayerState mState;
    float mExactY;
    float mVelocityY;
    int mJumpDir;
    bool mDropThrough;
    int mInvulnerableTicks;
    int mMaxHearts;
    int mHearts;
    int mJumpsUsed;
    int mMaxJumps;
    int mFallTicks;
    int mJumpTicks;
    bool mHasKey;
    bool mHasSpeedBoots;
};
