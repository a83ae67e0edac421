// player.cpp -- the player's state machine, hits and hearts display
#include "game/player.h"

#include <algorithm>

#include <SDL.h>

#include "audio/audio_sys.h"
#include "game/game.h"
#include "rendering/image.h"
#include "rendering/image_cache.h"
#include "rendering/render_sys.h"
#include "utils/assert.h"
#include "utils/asset_paths.h"
#include "utils/keyboard.h"
#include "utils/typed_word_buffer.h"

// Turns keys into the player's movement and keeps its hearts and jump count. Each update runs the
// handler of the current state; handlers change state through the Start methods, and some run the
// next handler within the same update so that no frame is lost. Standing and walking test for
// missing ground before anything else. mJumpsUsed ties the airborne states together: a jump raises
// it, while landing, climbing and the start of a fall clear it. The air control switch is global,
// so it outlasts any one player.
bool gAirControl = true;

namespace
{
// Strings made once: the image cache is asked every frame, and a literal would build (and
// allocate) a new string for each question.
const std::string HEART_ON_IMAGE = IMAGE_HEART_ON;
const std::string HEART_OFF_IMAGE = IMAGE_HEART_OFF;

// Pixels per update, negative being up. Gravity is added before each move, so the first step is
// -1.56 and the speed turns positive on the 17th update, after a rise of about 13 pixels.
const float JUMP_VELOCITY = -1.66f;
const float GRAVITY = 0.1f;
const float MAX_FALL_VELOCITY = 1.0f;
const int JUMP_STEER_TICKS = 5;  // a straight jump may still pick a direction before this many updates

bool Held(int key) { return Keyboard::Get()->IsKeyHeld(key); }
bool Pressed(int key) { return Keyboard::Get()->IsKeyPressed(key); }
void Play(const char* sound) { AudioSys::Get()->PlaySound(sound); }
bool Typed(const char* word) { return TypedWordBuffer::Get()->ConsumeWord(word); }
}  // namespace

Player::Player(Game* game, int x, int y)
    : Sprite(game, SPRITES_PLAYER, 6, 8, x, y, true), mState(STATE_STAND), mExactY(0.0f), mVelocityY(0.0f), mJumpDir(0),
      mDropThrough(false), mInvulnerableTicks(0), mMaxHearts(3), mHearts(3), mJumpsUsed(0), mMaxJumps(1), mFallTicks(0),
      mJumpTicks(0), mHasKey(false), mHasSpeedBoots(false)
{
    StartStand();
}

void Player::Update()
{
    Sprite::Update();

    switch (mState)
    {
    case STATE_STAND: UpdateStand(); break;
    case STATE_WALK: UpdateWalk(); break;
    case STATE_FALL: UpdateFall(); break;
    case STATE_JUMP: UpdateJump(); break;
    case STATE_CLIMB: UpdateClimb(); break;
    default: ASSERT(false); break;
    }

    // The level decides whether there is anything to cast; the keys work in every state.
    if (Pressed(SDLK_LCTRL) || Pressed(SDLK_RCTRL))
        mGame->CastSpell(this, IsFacingRight());

    // Half transparent on 3 frames of every 8 while invulnerable.
    mAlpha = 1.0f;
    if (mInvulnerableTicks > 0 && (mTicks % 8) < 3)
        mAlpha = 0.5f;
    mInvulnerableTicks = std::max(mInvulnerableTicks - 1, 0);
}

// The hearts use level coordinates, so they sit in the level's top left corner, not the screen's.
// Full hearts come first, and each image's width sets where the next one starts.
void Player::Draw()
{
    Sprite::Draw();

    ImageCache* cache = RenderSys::Get()->GetImageCache();
    Image* heartOn = cache->GetImage(HEART_ON_IMAGE);
    Image* heartOff = cache->GetImage(HEART_OFF_IMAGE);
    int x = 0;
    for (int i = 0; i < mHearts; ++i)
    {
        if (!heartOn)
            break;
        heartOn->Draw(x, 0);
        x += heartOn->GetSizeX();
    }
    for (int i = 0; i < mMaxHearts - mHearts; ++i)
    {
        if (!heartOff)
            break;
        heartOff->Draw(x, 0);
        x += heartOff->GetSizeX();
    }
}

CollisionRect& Player::GetCollisionRect(CollisionRect& rect) const
{
    Sprite::GetCollisionRect(rect);
    rect.hasKey = mHasKey;
    rect.isClimbing = (mState == STATE_CLIMB);
    rect.canPush = true;
    rect.ignore = nullptr;
    return rect;
}

void Player::Hurt()
{
    // One hit starts the invulnerable time, so touching an enemy for many frames costs a single
    // heart.
    if (mInvulnerableTicks != 0)
        return;

    mInvulnerableTicks = INVULNERABLE_FRAMES;
    mHearts = std::max(mHearts - 1, 0);
    mGame->OnPlayerHurt();

    if (mHearts > 0)
    {
        Play(SOUND_HURT);
    }
    else
    {
        Play(SOUND_DEAD);
        mGame->OnPlayerDied(this);
        // The level does the deleting; the player only asks to be removed.
        mGame->RemoveObject(this);
    }
}

void Player::GiveKey() { mHasKey = true; }
void Player::GiveDoubleJump() { mMaxJumps = 2; }
void Player::GiveCape() { mMaxJumps = UNLIMITED_JUMPS; }
void Player::GiveSpeedBoots() { mHasSpeedBoots = true; }

// --- state entries ---

void Player::StartStand()
{
    mState = STATE_STAND;
    SetAnimation("stand.anim", true);
}

void Player::StartWalk()
{
    mState = STATE_WALK;
    SetAnimation("walk.anim", true);
}

void Player::StartFall()
{
    mState = STATE_FALL;
    // Clearing the count here is what lets a player who walked off a ledge still make the ground
    // jump.
    mJumpsUsed = 0;
    mFallTicks = 0;
    SetAnimation("stand.anim", true);
}

void Player::StartClimb()
{
    mState = STATE_CLIMB;
    mJumpsUsed = 0;
    SetAnimation("climb.anim", true);
}

void Player::StartJump(int dir)
{
    // Callers on the ground come here without checking the count themselves, so the limit is
    // enforced here too.
    if (mJumpsUsed >= mMaxJumps)
        return;

    Play(SOUND_JUMP);
    mJumpsUsed += 1;
    mFallTicks = 0;
    mJumpTicks = 0;
    mState = STATE_JUMP;
    SetAnimation("jump.anim", false);
    // Jumps move in fractions of a pixel; the exact height has to start from the current whole
    // one.
    mExactY = static_cast<float>(mY);
    mJumpDir = dir;
    mVelocityY = JUMP_VELOCITY;
}

// --- shared rules ---

// Walking, climbing and steered jumps step on even ticks only, unless the boots are on.
bool Player::IsSteppingFrame() const { return (mTicks % 2) == 0 || mHasSpeedBoots; }

// Returns whether an arrow is held, not whether the player moved: it is true on skipped ticks and
// against a wall, so the walk does not break off into standing. Left wins when both are held.
bool Player::HandleWalkKeys()
{
    if (Held(SDLK_LEFT))
    {
        mFacingRight = 0;
        if (IsSteppingFrame())
            MoveLeft();
        return true;
    }
    if (Held(SDLK_RIGHT))
    {
        mFacingRight = 1;
        if (IsSteppingFrame())
            MoveRight();
        return true;
    }
    return false;
}

bool Player::TryJump()
{
    if (mJumpsUsed >= mMaxJumps)
        return false;
    if (!Pressed(SDLK_SPACE))
        return false;

    // Opposite arrows cancel out, giving a straight jump.
    int dir = 0;
    if (Held(SDLK_LEFT))
        dir -= 1;
    if (Held(SDLK_RIGHT))
        dir += 1;
    StartJump(dir);
    return true;
}

// Up needs a ladder at the player's present position, while down also accepts one starting below.
// Up is looked at first, so holding both keys never tries the way down.
bool Player::TryClimb()
{
    CollisionRect box;
    if (Held(SDLK_UP))
    {
        GetCollisionRect(box);
        box.isClimbing = true;
        if (mGame->CanMoveUp(box) && mGame->IsOnLadder(box))
        {
            StartClimb();
            return true;
        }
        return false;
    }
    if (Held(SDLK_DOWN))
    {
        GetCollisionRect(box);
        box.isClimbing = true;
        if (!mGame->CanMoveDown(box, false))
            return false;
        box.y += 1;  // a ladder starting right under the feet
        if (mGame->IsOnLadder(box))
        {
            StartClimb();
            return true;
        }
        return false;
    }
    return false;
}

void Player::Land()
{
    Play(SOUND_LAND);
    mJumpsUsed = 0;
    mFallTicks = 0;
    StartStand();
}

// Cheat and test words, only while standing still so that none fires in the middle of a move.
void Player::CheckTypedWords()
{
    if (Typed("yop"))
    {
        mFolder = SPRITES_PLAYER;
        StartStand();
    }
    if (Typed("666"))
    {
        mFolder = SPRITES_DEMON;
        StartStand();
    }
    if (Typed("bonk"))
        mMaxHearts = mHearts = 10;
    if (Typed("grand"))
        mMaxHearts = mHearts = 1;
    // The timer is tested first because Hurt would return early while it runs, leaving the player
    // alive with one heart.
    if (mInvulnerableTicks == 0 && Typed("zap"))
    {
        mHearts = 1;
        Hurt();
    }
    if (Typed("yelp"))
        Hurt();
    if (Typed("kbd"))
        gAirControl = !gAirControl;
    if (Typed("gorbel"))
        mHasSpeedBoots = !mHasSpeedBoots;
}

// --- state handlers ---

void Player::UpdateStand()
{
    if (HasNothingBelow())
    {
        StartFall();
        return;
    }

    if (Held(SDLK_LEFT))
    {
        mFacingRight = 0;
        StartWalk();
        // Walking begins in this same update, so the first step is not delayed by a frame.
        UpdateWalk();
        return;
    }
    if (Held(SDLK_RIGHT))
    {
        mFacingRight = 1;
        StartWalk();
        UpdateWalk();
        return;
    }

    if (TryClimb())
        return;

    if (Pressed(SDLK_SPACE))
    {
        DropOrJump(0);
        return;
    }

    CheckTypedWords();
}

void Player::UpdateWalk()
{
    if (HasNothingBelow())
    {
        StartFall();
        return;
    }

    if (TryClimb())
        return;

    if (!HandleWalkKeys())
    {
        StartStand();
        return;
    }

    if (Pressed(SDLK_SPACE))
        DropOrJump(mFacingRight ? 1 : -1);
}

void Player::DropOrJump(int jumpDir)
{
    // TryClimb has already run, so down and space over a ladder climb it instead of dropping. The
    // drop flag lasts until the first pixel has been fallen, so the next thin floor can hold the
    // player again.
    if (Held(SDLK_DOWN))
    {
        mDropThrough = true;
        StartFall();
    }
    else
    {
        StartJump(jumpDir);
    }
}

void Player::UpdateFall()
{
    // The ground jump stays available for the first six updates after leaving a ledge.
    if (mFallTicks > GRACE_FALL_TICKS && mJumpsUsed == 0)
        mJumpsUsed = 1;

    if (Held(SDLK_LEFT))
        mFacingRight = 0;
    if (Held(SDLK_RIGHT))
        mFacingRight = 1;

    if (gAirControl)
        HandleWalkKeys();

    // Past the grace period the ground jump counts as used: with mMaxJumps at 1 nothing is left,
    // with 2 one jump in the air remains.
    if (TryClimb() || TryJump())
        return;

    CollisionRect box;
    GetCollisionRect(box);
    // A fall goes down one pixel per update at a constant rate, unlike the accelerating arc of a
    // jump.
    if (mGame->CanMoveDown(box, mDropThrough))
    {
        mFallTicks += 1;
        SetPosition(mX, mY + 1);
        mDropThrough = false;
    }
    else
    {
        Land();
    }
}

void Player::UpdateJump()
{
    mJumpTicks += 1;
    // Covers updates 1 to 4 of the jump. The direction, once set, stays fixed, and it moves the
    // player only when air control is off.
    if (mJumpTicks < JUMP_STEER_TICKS && mJumpDir == 0)
        mJumpDir = (Held(SDLK_LEFT) ? -1 : 0) + (Held(SDLK_RIGHT) ? 1 : 0);

    if (Held(SDLK_LEFT))
        mFacingRight = 0;
    if (Held(SDLK_RIGHT))
        mFacingRight = 1;

    // Something else moved the player (the wrap-around): continue the jump from there.
    if (static_cast<int>(mExactY) != mY)
        mExactY = static_cast<float>(mY);

    mVelocityY = std::min(mVelocityY + GRAVITY, MAX_FALL_VELOCITY);
    mExactY += mVelocityY;

    // Only whole pixels are moved, one at a time so that each is checked for obstacles. From y 100
    // the first update gives 98.44, so the target is 98 and MoveUp runs twice; the fraction stays
    // in mExactY for the next update.
    int target = static_cast<int>(mExactY);
    if (target < mY)
    {
        for (int steps = mY - target; steps > 0; --steps)
        {
            if (!MoveUp())
            {
                // Head against a ceiling: the rise ends here.
                mExactY = static_cast<float>(mY);
                // Without this the remaining upward speed would hold the player against the
                // ceiling until gravity used it up.
                mVelocityY = 0.0f;
            }
        }
    }
    else if (target > mY)
    {
        for (int steps = target - mY; steps > 0; --steps)
        {
            if (!MoveDown(false))
            {
                Land();
                // Standing is handled at once, so a held arrow keeps the player walking and a
                // fresh press of space jumps again. The state may have changed by then, so the
                // rest of the jump is skipped.
                UpdateStand();
                return;
            }
        }
    }

    if (gAirControl)
    {
        HandleWalkKeys();
    }
    else if (IsSteppingFrame())
    {
        switch (mJumpDir)
        {
        case -1: MoveLeft(); break;
        case 0: break;
        case 1: MoveRight(); break;
        default: ASSERT(false); break;
        }
    }

    // A ladder takes precedence over another jump in the air.
    if (!TryClimb())
        TryJump();
}

void Player::UpdateClimb()
{
    // Tested before the tick check below, since a press of space that fell on a skipped tick would
    // be lost.
    if (!Held(SDLK_UP) && !Held(SDLK_DOWN) && TryJump())
    {
        mAnimating = true;
        return;
    }

    if ((mTicks % 2) != 0 && !mHasSpeedBoots)
        return;

    // The climb animation advances only on frames where the player moves.
    mAnimating = false;

    CollisionRect box;
    if (Held(SDLK_UP))
    {
        mAnimating = true;
        // Rising clear of the ladder ends the climb in standing; a blocked move leaves the player
        // hanging on.
        if (MoveUp() && !mGame->IsOnLadder(GetCollisionRect(box)))
        {
            StartStand();
            return;
        }
    }
    else if (Held(SDLK_DOWN))
    {
        mAnimating = true;
        if (!MoveDown(false))
        {
            StartStand();
            return;
        }
    }

    if (HandleWalkKeys())
        mAnimating = true;

    // Catches a player who stepped off sideways or climbed down past the ladder's lower end.
    // StartFall clears the jump count, so a jump is still possible just afterwards.
    if (!mGame->IsOnLadder(GetCollisionRect(box)))
    {
        mAnimating = true;
        StartFall();
    }
}
