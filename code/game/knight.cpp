// knight.cpp -- walk towards the player on its floor, wander elsewhere, climb ladders, fall
#include "game/knight.h"

#include <cstdlib>

#include "game/game.h"
#include "game/player.h"
#include "utils/assert.h"
#include "utils/asset_paths.h"
#include "utils/math.h"

// Steers an enemy that homes in on a player near its own height and otherwise drifts at random.
// Every update first settles the walking and climbing intent, then runs the handler of the current
// state, which acts on that intent at once. Walking can turn into climbing or falling, a fall can
// catch a ladder, and leaving a ladder leads to walking or falling.
Knight::Knight(Game* game, int x, int y)
    : Sprite(game, SPRITES_KNIGHT, 8, 8, x, y, true), mState(KNIGHT_WALK), mWalkDir(1), mClimbDir(2)
{
    StartWalk();
}

void Knight::Update()
{
    Sprite::Update();
    ChooseDirections();

    switch (mState)
    {
    case KNIGHT_WALK: UpdateWalking(); break;
    case KNIGHT_CLIMB: UpdateClimbing(); break;
    case KNIGHT_FALL: UpdateFalling(); break;
    default: ASSERT(false); break;
    }
}

CollisionRect& Knight::GetCollisionRect(CollisionRect& rect) const
{
    Sprite::GetCollisionRect(rect);
    rect.isClimbing = (mState == KNIGHT_CLIMB);
    return rect;
}

bool Knight::IsBoxOnLadder() const
{
    CollisionRect box;
    return mGame->IsOnLadder(GetCollisionRect(box));
}

// Follows the player while on its floor; otherwise redraws its intent now and then.
void Knight::ChooseDirections()
{
    Player* player = mGame->GetPlayer();
    // Only height counts, not walls or horizontal distance: with 8-pixel tiles a player 8 pixels
    // higher is seen, one 9 pixels higher is not.
    bool seesPlayer = player && std::abs(player->GetY() - mY) <= mGame->GetTileSize();
    bool decisionFrame = (mTicks % DECISION_FRAMES) == 0;

    if (seesPlayer)
    {
        if (player->GetX() < mX)
            mWalkDir = 0;
        else if (player->GetX() > mX)
            mWalkDir = 1;
        else
            mWalkDir = 2;
    }
    else if (decisionFrame)
    {
        // Any other draw keeps the old direction.
        int r = RandomInt(0, 2);
        if (r == 0)
            mWalkDir = 0;
        else if (r == 1)
            mWalkDir = 1;
    }

    // A climber keeps its vertical intent until a tick divisible by 180, even after passing the
    // player's height; off the ladder, a visible player renews it every frame.
    if (!decisionFrame && !(seesPlayer && mState != KNIGHT_CLIMB))
        return;

    mClimbDir = 2;
    if (!player)
        return;
    if (player->GetY() < mY)
        mClimbDir = 0;
    else if (player->GetY() > mY)
        mClimbDir = 1;
    else if (mState == KNIGHT_CLIMB)
        mClimbDir = 1;
}

// Only a knight exactly over a ladder column can take the ladder.
bool Knight::TryStartClimb()
{
    CollisionRect box;
    GetCollisionRect(box);
    if (box.x % mGame->GetTileSize() != 0)
        return false;

    // The state is not climbing yet, so the flag is set by hand to query the map as a climber.
    box.isClimbing = true;
    if (mClimbDir == 0)
    {
        if (mGame->CanMoveUp(box) && mGame->IsOnLadder(box))
        {
            mState = KNIGHT_CLIMB;
            return true;
        }
    }
    else if (mClimbDir == 1)
    {
        if (mGame->CanMoveDown(box, false))
        {
            // The ladder may begin right under the feet, so the box is tested one pixel lower.
            box.y += 1;
            if (mGame->IsOnLadder(box))
            {
                mState = KNIGHT_CLIMB;
                return true;
            }
        }
    }
    return false;
}

bool Knight::WalkStep()
{
    bool stepFrame = (mTicks % 2) == 0;
    if (mWalkDir == 0)
    {
        mFacingRight = 0;
        // A blocked knight turns round, but while it sees the player the next ChooseDirections can
        // point it straight back.
        if (stepFrame && !MoveLeft())
            mWalkDir = 1;
        return true;
    }
    if (mWalkDir == 1)
    {
        mFacingRight = 1;
        if (stepFrame && !MoveRight())
            mWalkDir = 0;
        return true;
    }
    return false;
}

void Knight::StartWalk()
{
    mState = KNIGHT_WALK;
    SetAnimation("walk.anim", true);
    ChooseDirections();
}

void Knight::UpdateWalking()
{
    if (TryStartClimb())
        return;

    if (HasNothingBelow())
        mState = KNIGHT_FALL;
    else
        WalkStep();
}

void Knight::UpdateFalling()
{
    if (TryStartClimb())
        return;

    if (HasNothingBelow())
    {
        SetPosition(mX, mY + 1);
        WalkStep();  // steers while falling
    }
    else
    {
        StartWalk();
    }
}

void Knight::UpdateClimbing()
{
    if (mTicks % 2 != 0)
        return;

    if (mClimbDir == 0)
    {
        if (MoveUp())
        {
            mAnimating = true;
            // Having risen clear of the ladder, it walks on from the top.
            if (!IsBoxOnLadder())
            {
                StartWalk();
                return;
            }
        }
        else
        {
            mAnimating = false;
        }
    }
    else if (mClimbDir == 1)
    {
        mAnimating = true;
        if (!MoveDown(false))
        {
            StartWalk();
            return;
        }
    }
    else
    {
        mAnimating = false;  // hangs still with a frozen animation
    }

    // Reached after a downward step off the ladder's lower end; the animation may have been
    // frozen, so it is switched on again.
    if (!IsBoxOnLadder())
    {
        mAnimating = true;
        mState = KNIGHT_FALL;
    }
}
