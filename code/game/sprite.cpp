// sprite.cpp -- positioned, animated game objects: shared frame update, drawing and one-pixel moves
#include "game/sprite.h"

#include "game/game.h"
#include "game/sprite_grid.h"
#include "rendering/animation.h"
#include "rendering/image.h"
#include "rendering/render_sys.h"
#include "rendering/screen_text.h"

namespace
{

const int FLASH_HUE_STEP = 11;  // degrees of hue per update of a flashing sprite

}  // namespace

// The anchor is set directly, not through SetPosition: both grid ranks start at -1, so no grid has
// to be told yet.
Sprite::Sprite(Game* game, const std::string& folder, int width, int height, int x, int y, bool facingRight)
    : GameObject(game), mFolder(folder), mWidth(width), mHeight(height), mX(x), mY(y),
      mFacingRight(facingRight ? 1 : 0), mAnimPlayer(new AnimationPlayer()), mTicks(0), mAlpha(1.0f),
      mAnimating(true), mGridRanks{-1, -1}
{
}

// Defined here because the header only forward-declares AnimationPlayer, and unique_ptr needs the
// complete type to delete it.
Sprite::~Sprite() {}

void Sprite::Update()
{
    // An animation can carry the sprite's motion: the current frame's offsets apply every update.
    if (mAnimating && mAnimPlayer->GetAnimation())
    {
        // Stepped before the frame is read, so the offsets applied are those of the frame that
        // Draw will show.
        mAnimPlayer->Update();
        const AnimationFrame* frame = mAnimPlayer->GetCurrentFrame();
        if (frame)
            SetPosition(mX + (mFacingRight ? frame->dx : -frame->dx), mY + frame->dy);
    }

    // Out of the bottom of the screen comes back in at the top, and the reverse.
    if (WrapsVertically())
    {
        // With a height of 240, row 241 becomes 1 and row -2 becomes 238, while rows -1 to 240
        // stay put. A wrapped row never meets the other test, so a sprite cannot bounce between
        // the two edges.
        const int screenHeight = RenderSys::Get()->GetVirtualSizeY();
        if (mY >= screenHeight + 1)
            SetPosition(mX, mY - screenHeight);
        if (mY < -1)
            SetPosition(mX, mY + screenHeight);
    }

    // Counts even while mAnimating is false, so a frozen sprite's flash colour keeps changing.
    mTicks++;
}

void Sprite::Draw()
{
    if (!mAnimPlayer->GetAnimation())
        return;
    const AnimationFrame* frame = mAnimPlayer->GetCurrentFrame();
    if (!frame)
        return;

    Image::SetBlendMode(BLEND_ALPHA);
    const bool mirror = (mFacingRight == 0);
    if (frame->flashImage)
    {
        float r, g, b;
        CycleColour(mTicks, FLASH_HUE_STEP, r, g, b);
        DrawAnchored(frame->flashImage, mirror, r, g, b);
    }
    if (frame->image)
        DrawAnchored(frame->image, mirror, 1.0f, 1.0f, 1.0f);
}

// Draws the image at its own size with its bottom-centre on the anchor.
void Sprite::DrawAnchored(Image* image, bool mirror, float r, float g, float b) const
{
    // The + 1 below makes the image's last row land on mY itself: 16 rows at mY 50 cover 35 to 50.
    const int left = mX - image->GetSizeX() / 2;
    const int top = mY - image->GetSizeY() + 1;
    image->Draw(left, top, mirror, false, r, g, b, mAlpha, false);
}

void Sprite::SetPosition(int x, int y)
{
    if (x == mX && y == mY)
        return;
    // SpriteGrid::Move finds the cell to leave from the old anchor and the cell to enter from GetX
    // and GetY, so the fields must change before the level is told.
    const int oldX = mX, oldY = mY;
    mX = x;
    mY = y;
    if (mGridRanks[SpriteGrid::SOLID] >= 0 || mGridRanks[SpriteGrid::HARMFUL] >= 0)
        mGame->OnSpriteMoved(this, oldX, oldY);
}

CollisionRect& Sprite::GetCollisionRect(CollisionRect& rect) const
{
    // Width 16 at mX 100 covers columns 92 to 107, one more to the left of the anchor than to the
    // right; an odd width is centred exactly.
    rect.x = mX - mWidth / 2;
    rect.y = mY - mHeight + 1;
    rect.width = mWidth;
    rect.height = mHeight;
    rect.hasKey = false;
    rect.isClimbing = false;
    rect.canPush = false;
    rect.ignore = nullptr;
    return rect;
}

bool Sprite::WrapsVertically() const { return true; }
bool Sprite::IsHarmful() const { return false; }
// Asks the virtual IsHarmful, so a class such as Slime that overrides only that one becomes
// stoppable too.
bool Sprite::IsStoppable() const { return IsHarmful(); }
bool Sprite::IsPushable() const { return false; }
bool Sprite::Push(int /*direction*/) { return false; }
bool Sprite::IsSolid() const { return false; }

void Sprite::SetAnimation(const std::string& name, bool loop)
{
    Animation* animation = RenderSys::Get()->GetAnimationCache()->GetAnimation(mFolder + name);
    if (animation)
        mAnimPlayer->Play(animation, loop ? 1 : 0);
}

bool Sprite::MoveUp()
{
    CollisionRect box;
    // GetCollisionRect is virtual, so a subclass can change the flags the level sees without
    // overriding the moves.
    if (!mGame->CanMoveUp(GetCollisionRect(box)))
        return false;
    SetPosition(mX, mY - 1);
    return true;
}

bool Sprite::HasNothingBelow() const
{
    CollisionRect box;
    // The same query as MoveDown(false), but the anchor stays where it is.
    return mGame->CanMoveDown(GetCollisionRect(box), false);
}

bool Sprite::MoveDown(bool dropThrough)
{
    CollisionRect box;
    if (!mGame->CanMoveDown(GetCollisionRect(box), dropThrough))
        return false;
    SetPosition(mX, mY + 1);
    return true;
}

bool Sprite::MoveLeft()
{
    CollisionRect box;
    if (!mGame->CanMoveLeft(GetCollisionRect(box)))
        return false;
    SetPosition(mX - 1, mY);
    return true;
}

bool Sprite::MoveRight()
{
    CollisionRect box;
    if (!mGame->CanMoveRight(GetCollisionRect(box)))
        return false;
    SetPosition(mX + 1, mY);
    return true;
}
